// Shared fixture of the parameter-list and whole-point tests: copies of the
// built databases, a device object whose metadata holds the dictionary of a
// Kiv960 at version 3.30 and belongs to a view of its own, a simulated device
// of the same type and version with its point store, and a TCP loopback link
// between them. Helpers lay out the request frames the tests expect, value
// bytes, and user point types known to both sides.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "common/pointer_view.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"

#include "common/test_databases.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/point_tag_refresh.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "link/link_services.h"
#include "link/hex_conversion.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"

namespace pointtest {

constexpr std::uint8_t kDevice = 240;
constexpr std::uint8_t kDeviceGroup = 240;
constexpr std::uint8_t kProgram = 3;
constexpr std::uint8_t kProgramGroup = 1;
constexpr qint16 kKivType = 6;
inline const QString kVersion = QStringLiteral("3.30");

using TestView = testview::PointerView;

// A request frame from the program to the device, as the device receives it.
inline QByteArray requestFrame(std::uint8_t opcode, const QByteArray& data) {
  return frame::build(kDevice, kDeviceGroup, kProgram, kProgramGroup, opcode, data);
}

inline QByteArray floatBytes(float value) {
  QByteArray b(4, '\0');
  HexConversion::put_F4(HexConversion::byteSpan(b), 0, value);
  return b;
}

inline QByteArray textBytes(const QByteArray& text, int length) {
  return text.leftJustified(length, ' ', true);
}

class PointRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    messages = ui::installScriptedInteraction();
    status = ui::installRecordingStatusBar();
    unloadCommForm();
    resetGComm();
    gAuditLogDownload() = false;

    sim = std::make_unique<kivsim::Simulator>(kDevice, kDeviceGroup);
    device = std::make_unique<kivsim::Device>(*sim, static_cast<std::uint8_t>(kKivType));
    device->setProtocolVersion(kVersion);
    store.loadDictionary(QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")), kKivType, kVersion);
    kivsim::installPointHandlers(*device, store);

    data = std::make_shared<clsKivData>();
    data->KivType = kKivType;
    data->KivProtocolVersion = kVersion;
    data->KivAddress(kDevice);
    data->KivGroup(kDeviceGroup);
    data->AppAddress(kProgram);
    data->AppGroup(kProgramGroup);
    kiv = std::make_unique<clsKiv>();
    kiv->ConfigData(data);
    view = std::make_unique<TestView>(kiv.get(), data.get());
    data->mParentView(view.get());
    loadDictionary();

    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    gComm().CommPort(-1);
    gComm().TcpIpAddress(QStringLiteral("127.0.0.1"));
    gComm().TcpIpPort(port);
    ASSERT_TRUE(commForm().OpenCommPort(1, false));
    sim->clearRequests();
    messages->clear();
  }

  void TearDown() override {
    setPointTagRefresh(nullptr);
    unloadCommForm();
    if (data) data->mParentView(nullptr);
    kiv.reset();
    view.reset();
    data.reset();
    device.reset();
    sim.reset();
    closeProgramDatabases();
  }

  // (Re)builds the view's dictionary from kiv.mdb and the user point types.
  void loadDictionary() {
    data->rsKivParameters = DbSupport::GetKivParameterDef(*data);
    data->rsKivPointTypes = DbSupport::GetKivPointTypes(*data);
    data->LastPointType = -99;
  }

  // A user point type that both the program's dictionary and the device know,
  // its parameters numbered from 0.
  void defineUserPointType(int pointType, const std::vector<kivsim::ParameterDef>& parameters) {
    db::Connection& udp = data->UserDataPoints()->cnUdpDb();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      udp.execute(QStringLiteral("INSERT INTO tParametersUserData (UdpIndex, PointType, Parameter, Access, Name, "
                                 "DataType, Length, Abbrev) VALUES (1, ?, ?, 'R/W', ?, ?, ?, ?)"),
                  {pointType, static_cast<int>(i), QStringLiteral("User %1").arg(i), parameters[i].dataType,
                   parameters[i].length, QStringLiteral("U%1").arg(i)});
    }
    store.definePointType(pointType, parameters);
    loadDictionary();
  }

  static std::vector<kivsim::ParameterDef> repeated(int count, const QString& dataType, int length) {
    return std::vector<kivsim::ParameterDef>(static_cast<std::size_t>(count), kivsim::ParameterDef{0, dataType, length});
  }

  QList<QByteArray> requests() const { return sim->requests(); }

  QTemporaryDir dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
  std::shared_ptr<ui::RecordingStatusBar> status;
  std::unique_ptr<kivsim::Simulator> sim;
  std::unique_ptr<kivsim::Device> device;
  kivsim::PointStore store;
  std::shared_ptr<clsKivData> data;
  std::unique_ptr<clsKiv> kiv;
  std::unique_ptr<TestView> view;
};

}  // namespace pointtest
