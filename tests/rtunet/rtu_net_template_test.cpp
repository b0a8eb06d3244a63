// A template for a new design: which files are network configuration files,
// the reset of a design loaded from one, the working copy made from a
// template for the network's own file, and the devices a network file lists
// commissioned marked as designed devices without a radio.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/scripted_services.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "db/statement.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_template.h"

namespace {

using namespace rtunet;

class TemplateTest : public ::testing::Test, public testui::ScriptedServices<> {
 protected:
  void SetUp() override {
    installScriptedServices();
    ASSERT_TRUE(dir.isValid());
    templatePath = testdb::builtDatabase(QStringLiteral("db960.mdb"));
  }

  static RtuNetDesign twoDevices() {
    RtuNetDesign d;
    d.mNetworkId = 3;
    d.resetDesign(4, 4);
    for (qint16 n : {1, 2}) {
      d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
      d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
    }
    RtuNetExportRecord& e = d.mExports.emplace_back();
    e.RtuSrc = 2;
    e.ExpLogical = 1;
    e.NumImports = 1;
    e.IoTlp = QStringLiteral("98,1,1");
    RtuNetImportRecord& m = d.mImports.emplace_back();
    m.ExportId = 1;
    m.RtuSrc = 2;
    m.RtuDst = 1;
    m.ImpLogical = 1;
    m.ExpLogical = 1;
    m.IoTlp = e.IoTlp;
    return d;
  }

  // A network file the program saved.
  QString saved(const QString& name, const RtuNetDesign& d) {
    const QString file = dir.filePath(name);
    NetConfigFile work(file, templatePath);
    WriteNetConfig(work.connection(), d, {});
    work.copyToFile();
    return file;
  }

  QTemporaryDir dir;
  QString templatePath;
};

struct FileCase {
  const char* name;
  const char* sql;  // run on a new database ("" none; null: a text file)
  bool network;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class NetworkFileCases : public TemplateTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(NetworkFileCases, IsToldApart) {
  const FileCase& c = GetParam();
  const QString file = dir.filePath(QStringLiteral("candidate.ncf"));
  if (!c.sql) {
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("RTU network notes, not a database\n");
  } else {
    db::Connection cn(file, db::OpenMode::Create);
    if (*c.sql) cn.executeScript(QString::fromLatin1(c.sql));
  }
  QString why;
  EXPECT_EQ(isNetworkFile(file, &why), c.network) << why.toStdString();
  EXPECT_EQ(why.isEmpty(), c.network);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NetworkFileCases,
    ::testing::Values(FileCase{"TextFile", nullptr, false}, FileCase{"EmptyDatabase", "", false},
                      FileCase{"ImportsMissing",
                               "CREATE TABLE tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value);"
                               "CREATE TABLE tConfig (ConfigHeaderID, Config, Position);"
                               "CREATE TABLE tRtuNetLayout (DeviceId, NetworkId, Top, Left, Initialized, FirmwareVersion);"
                               "CREATE TABLE tRtuNetExport (ExportId, RtuSrc, ExpLogical, DataId, NumImports, Status, "
                               "Downloaded, Deleted, Modified, IoTlp, IoTag)",
                               false},
                      FileCase{"ExportColumnMissing",
                               "CREATE TABLE tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value);"
                               "CREATE TABLE tConfig (ConfigHeaderID, Config, Position);"
                               "CREATE TABLE tRtuNetLayout (DeviceId, NetworkId, Top, Left, Initialized, FirmwareVersion);"
                               "CREATE TABLE tRtuNetExport (ExportId, RtuSrc)",
                               false}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(TemplateTest, ASavedNetworkFileAndTheTemplateDatabaseAreNetworkFiles) {
  EXPECT_TRUE(isNetworkFile(saved(QStringLiteral("N3D-V-A.ncf"), twoDevices())));
  EXPECT_TRUE(isNetworkFile(templatePath));
  EXPECT_FALSE(isNetworkFile(dir.filePath(QStringLiteral("missing.ncf"))));
}

// Free slots stay free; every live item is to be sent; every device is the
// window's network's, with no radio and its tables to be initialized.
TEST_F(TemplateTest, PrepareMarksEveryLiveItemForTheNextDownload) {
  RtuNetDesign d = twoDevices();
  d.mNetworkId = 7;
  d.mDevices[1].Initialized = true;
  d.mDevices[2].DeviceId = 4711;
  d.mDevices[2].NetworkId = 3;
  d.mExports[1].Downloaded = true;
  d.mExports[1].Deleted = true;
  RtuNetExportRecord& free = d.mExports.emplace_back();
  free.Status = -1;
  free.Downloaded = true;
  d.mImports[1].Downloaded = true;
  ResetTemplateDesign(d);
  for (qint16 n = 1; n <= d.deviceCount(); ++n) {
    EXPECT_FALSE(d.mDevices[static_cast<size_t>(n)].Initialized) << n;
    EXPECT_EQ(d.mDevices[static_cast<size_t>(n)].NetworkId, 7) << n;
    EXPECT_EQ(d.mDevices[static_cast<size_t>(n)].DeviceId, 0) << n;
  }
  EXPECT_TRUE(d.mExports[1].Modified);
  EXPECT_FALSE(d.mExports[1].Downloaded);
  EXPECT_FALSE(d.mExports[1].Deleted);
  EXPECT_TRUE(d.mImports[1].Modified);
  EXPECT_FALSE(d.mImports[1].Downloaded);
  EXPECT_FALSE(d.mExports[2].Modified) << "a free slot is left as it is";
  EXPECT_TRUE(d.mExports[2].Downloaded);
}

// The working copy holds the template's design; a copy over the network's
// own file replaces what it held, and the template stays as it was.
TEST_F(TemplateTest, AWorkingCopyFromATemplateSavesIntoTheNetworksFile) {
  const QString chosen = saved(QStringLiteral("N3D-V-Template.ncf"), twoDevices());
  RtuNetDesign old;
  old.mNetworkId = 7;
  old.resetDesign(4, 4);
  const QString own = saved(QStringLiteral("N7D-V-AP.ncf"), old);
  {
    std::unique_ptr<NetConfigFile> work = NetConfigFile::fromTemplateFile(own, chosen, templatePath);
    EXPECT_EQ(work->filePath(), own);
    EXPECT_TRUE(work->fileFound());
    EXPECT_FALSE(work->replacesFile());
    RtuNetDesign d;
    d.resetDesign(4, 4);
    ReadNetConfig(work->connection(), d);
    ASSERT_EQ(d.importCount(), 1);
    EXPECT_EQ(d.mImports[1].RtuSrc, 2);
    work->connection().execute(QStringLiteral("UPDATE tRtuNetImport SET ImpTag = 'CHANGED'"));
    work->copyToFile();
  }
  db::Connection ownFile(own, db::OpenMode::ReadOnly);
  EXPECT_EQ(ownFile.scalar(QStringLiteral("SELECT ImpTag FROM tRtuNetImport")).text(), QStringLiteral("CHANGED"));
  db::Connection templateFile(chosen, db::OpenMode::ReadOnly);
  EXPECT_NE(templateFile.scalar(QStringLiteral("SELECT ImpTag FROM tRtuNetImport")).text(), QStringLiteral("CHANGED"));
}

// --- devices the network file lists commissioned ------------------------------------------------

// The file's commissioned list: devices 1, 2, 5, 6 and 7 in use (6 without
// its device ID row), 3 free, 4 in another state, 8 in a state that is no
// number; each radio ID 100 + the device number.
struct FlagCase {
  const char* name;
  qint16 devices;                 // the design's array the file is read into
  std::vector<qint16> flagged;    // records and file rows set to -1
  std::vector<qint16> fileMinus;  // file rows set to -1 (beyond the array too)
  int problems;                   // lines for states that are no number
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class FlagCases : public TemplateTest, public ::testing::WithParamInterface<FlagCase> {
 protected:
  QString networkFile() {
    RtuNetDesign d;
    d.mNetworkId = 3;
    d.resetDesign(10, 4);
    const std::pair<qint16, qint16> states[] = {{1, 1}, {2, 1}, {3, 0}, {4, 3}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};
    for (const auto& [n, state] : states) {
      RtuNetDeviceRecord& r = d.mDevices[static_cast<size_t>(n)];
      r.Commissioned = state;
      r.DeviceId = 100 + n;
      r.Tag = QStringLiteral("RTU %1").arg(n);
    }
    const QString file = saved(QStringLiteral("N3D-V-Flags.ncf"), d);
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral("DELETE FROM tConfigData WHERE ConfigHeaderID = 1 AND PointType = 173 AND PointNumber = 6 "
                              "AND Parameter = 1"));
    cn.execute(QStringLiteral("UPDATE tConfigData SET Value = 'x' WHERE ConfigHeaderID = 1 AND PointType = 173 AND "
                              "PointNumber = 8 AND Parameter = 14"));
    return file;
  }
  static QString radioId(db::Connection& cn, int device) {
    db::Statement st(cn, QStringLiteral("SELECT Value FROM tConfigData WHERE ConfigHeaderID = 1 AND PointType = 173 AND "
                                        "PointNumber = ? AND Parameter = 1"));
    st.bind({device});
    return st.step() ? st.column(0).text() : QStringLiteral("<none>");
  }
};

TEST_P(FlagCases, MarksTheDevicesInUseWithoutARadio) {
  const FlagCase& c = GetParam();
  NetConfigFile work(networkFile(), templatePath);
  RtuNetDesign d;
  d.resetDesign(c.devices, 4);
  // What the window's records held before: kept wherever nothing is flagged.
  for (qint16 n = 1; n <= d.deviceCount(); ++n) {
    d.mDevices[static_cast<size_t>(n)].DeviceId = 50 + n;
    d.mDevices[static_cast<size_t>(n)].CommStatus = 0;
  }
  const FlaggedDevices done = FlagComDevicesInNcf(work.connection(), d);
  EXPECT_EQ(done.flagged, c.flagged);
  EXPECT_EQ(done.problems.size(), c.problems) << done.problems.join(QLatin1Char('|')).toStdString();
  for (qint16 n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const bool minus = std::find(c.fileMinus.begin(), c.fileMinus.end(), n) != c.fileMinus.end();
    const QString expected = n == 6 ? QStringLiteral("<none>") : minus ? QStringLiteral("-1") : QString::number(100 + n);
    EXPECT_EQ(radioId(work.connection(), n), expected);
    if (n > d.deviceCount()) continue;
    const bool flagged = std::find(c.flagged.begin(), c.flagged.end(), n) != c.flagged.end();
    const RtuNetDeviceRecord& r = d.mDevices[static_cast<size_t>(n)];
    EXPECT_EQ(r.DeviceId, flagged ? -1.0 : 50.0 + n);
    EXPECT_EQ(r.CommStatus, flagged ? 2 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FlagCases,
    ::testing::Values(FlagCase{"WholeList", 10, {2, 5, 7}, {2, 5, 7}, 1},
                      // The array ends at device 4: device 5 gets its -1 in the file and the pass ends.
                      FlagCase{"ArrayEndingAtDeviceFour", 4, {2}, {2, 5}, 0}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

}  // namespace
