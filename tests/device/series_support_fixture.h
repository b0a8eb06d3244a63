// Fixture of the series support and device file tests: the device object
// fixture with a private copy of the built databases, the view's dictionary of
// a chosen device type and version, and a simulated device whose points are
// typed by the same dictionary, with its configuration reply and I/O
// position table already read into the metadata.
#pragma once

#include "device_fixture.h"

#include "sim_points.h"

#include "common/test_databases.h"
#include "dictionary/data_environments.h"
#include "dictionary/db_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <map>

namespace seriestest {

// A view of a configuration file: no device behind it.
class FileView : public ViewAccess {
 public:
  explicit FileView(ConfigSource* config) : config_(config) {}
  qint16 ViewType() const override { return kViewConfigFile960; }
  qint16 KivType() const override { return 6; }
  QString KivProtocolVersion() const override { return QStringLiteral("3.30"); }
  ConfigSource* Config() const override { return config_; }
  ConfigDataStore* ConfigData() const override { return nullptr; }

 private:
  ConfigSource* config_;
};

class SeriesTest : public devicetest::DeviceTest {
 protected:
  void SetUp() override {}
  void TearDown() override {
    devicetest::DeviceTest::TearDown();
    endDataEnvironments();
    closeProgramDatabases();
  }

  // A device of `kivType` at dictionary `version` with the given point counts
  // and I/O positions, identified as far as the routines need.
  void start(std::uint8_t kivType, const QString& version, const std::map<int, int>& numPoints = {},
             const std::map<int, std::uint8_t>& positions = {}) {
    setUpDevice(kivType);
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir->path()));
    // The environments of databases opened before close with them.
    endDataEnvironments();
    closeProgramDatabases();
    openProgramDatabases(dir->path());
    data->KivProtocolVersion = version;
    data->rsKivParameters = DbSupport::GetKivParameterDef(*data);
    data->rsKivPointTypes = DbSupport::GetKivPointTypes(*data);
    typePoints(QDir(dir->path()).filePath(QStringLiteral("kiv.mdb")), kivType, version);
    for (const auto& [type, count] : numPoints) ASSERT_TRUE(device->setNumPoints(type, count)) << type;
    for (const auto& [position, type] : positions) device->setIoPosition(position, type);
    ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    data->KivType = kivType;
    sim->clearRequests();
    messages->clear();
    status->textHistory.clear();
  }

  // A parameter value as the device keeps it, `text` padded with blanks to its length.
  void setText(int pointType, int devicePoint, int parameter, const QByteArray& text) {
    const kivsim::ParameterDef* def = store->parameter(pointType, parameter);
    ASSERT_NE(def, nullptr) << pointType << "," << parameter;
    ASSERT_TRUE(store->setValue(pointType, devicePoint, parameter, text.leftJustified(def->length, ' ', true)));
  }
  void setNumber(int pointType, int devicePoint, int parameter, quint32 value) {
    const kivsim::ParameterDef* def = store->parameter(pointType, parameter);
    ASSERT_NE(def, nullptr) << pointType << "," << parameter;
    QByteArray bytes;
    for (int b = 0; b < def->length; ++b) bytes.append(static_cast<char>((value >> (8 * b)) & 0xFF));
    ASSERT_TRUE(store->setValue(pointType, devicePoint, parameter, bytes));
  }

  // The TLPs (point type, device point, parameter) of every 180 request, in order.
  QList<QList<int>> readTlps() const {
    QList<QList<int>> out;
    for (const QByteArray& r : sim->requests()) {
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) != 180) continue;
      const int k = static_cast<std::uint8_t>(r[frame::kPosData]);
      for (int i = 0; i < k; ++i) {
        QList<int> tlp;
        for (int f = 0; f < 3; ++f) tlp << static_cast<std::uint8_t>(r[frame::kPosData + 1 + 3 * i + f]);
        out << tlp;
      }
    }
    return out;
  }

  std::unique_ptr<QTemporaryDir> dir;
};

}  // namespace seriestest
