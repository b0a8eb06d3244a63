// Shared fixture of the device object tests: the built databases' folder (for
// the template every metadata cache copies), a fresh link settings object and
// communication form, the scripted interaction and a recording status bar, a
// simulated device of a chosen type on TCP loopback, and a device object with
// its own metadata cache held by a view of the tests that is the active view.
// Helpers lay out the frames the device is expected to receive.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <memory>

#include "common/scoped_test_context.h"
#include "kiv_sim.h"
#include "sim_device.h"

#include "common/test_databases.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/device_view_support.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "dictionary/view_access.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "link/link_services.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"

namespace devicetest {

constexpr std::uint8_t kDevice = 240;
constexpr std::uint8_t kDeviceGroup = 240;
constexpr std::uint8_t kProgram = 3;
constexpr std::uint8_t kProgramGroup = 1;

// A view of the tests; its device type can differ from the metadata's, and
// a reconnect may change it.
class TestView : public ViewAccess, public KivTypeWritableView {
 public:
  TestView(ConfigSource* config, ConfigDataStore* data, qint16 kivType)
      : config_(config), data_(data), kivType_(kivType) {}
  qint16 ViewType() const override { return kViewOnline; }
  qint16 KivType() const override { return kivType_; }
  QString KivProtocolVersion() const override { return data_->KivProtocolVersion; }
  ConfigSource* Config() const override { return config_; }
  ConfigDataStore* ConfigData() const override { return data_; }
  void setKivType(qint16 kivType) override { kivType_ = kivType; }

 private:
  ConfigSource* config_;
  ConfigDataStore* data_;
  qint16 kivType_;
};

// A request frame from the program to the device, as the device receives it.
inline QByteArray requestFrame(std::uint8_t opcode, const QByteArray& data) {
  return frame::build(kDevice, kDeviceGroup, kProgram, kProgramGroup, opcode, data);
}

inline QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

// A metadata cache for tests that need no device: the template comes from the process's copies of the built databases.
inline std::shared_ptr<clsKivData> newKivData() {
  setProgramDatabaseFolder(testdb::processDatabaseDir());
  return std::make_shared<clsKivData>();
}

class DeviceTest : public ::testing::Test {
  // The test's own program context, released after everything the test holds.
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override { setUpDevice(6); }

  // Starts over with a device of type `kivType` whose metadata says the same.
  void setUpDevice(std::uint8_t kivType) {
    tearDownDevice();
    setProgramDatabaseFolder(testdb::processDatabaseDir());
    messages = ui::installScriptedInteraction();
    status = ui::installRecordingStatusBar();
    unloadCommForm();
    resetGComm();
    gUserName() = QStringLiteral("LOI");
    gPassword() = QStringLiteral("1000");
    gAccessLevel() = 3;

    sim = std::make_unique<kivsim::Simulator>(kDevice, kDeviceGroup);
    device = std::make_unique<kivsim::Device>(*sim, kivType);
    device->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});

    data = std::make_shared<clsKivData>();
    data->KivType = kivType;
    kiv = std::make_unique<clsKiv>();
    kiv->ConfigData(data);
    view = std::make_unique<TestView>(kiv.get(), data.get(), kivType);
    data->mParentView(view.get());
    setViewListAccess([this] { return activeViewPresent ? static_cast<ViewAccess*>(view.get()) : nullptr; },
                      [this] { return activeViewPresent ? 1 : 0; });

    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    gComm().CommPort(-1);
    gComm().TcpIpAddress(QStringLiteral("127.0.0.1"));
    gComm().TcpIpPort(port);
    ASSERT_TRUE(commForm().OpenCommPort(1, false));
    sim->clearRequests();
    messages->clear();
  }

  void TearDown() override { tearDownDevice(); }

  void tearDownDevice() {
    setViewListAccess(nullptr, nullptr);
    unloadCommForm();
    if (data) data->mParentView(nullptr);
    kiv.reset();
    view.reset();
    data.reset();
    device.reset();
    sim.reset();
  }

  QList<QByteArray> requests() const { return sim->requests(); }

  // Data bytes of the request frames the device received, in order, and their opcodes.
  QList<int> requestOpcodes() const {
    QList<int> out;
    for (const QByteArray& r : sim->requests()) out << static_cast<std::uint8_t>(r[frame::kPosOpcode]);
    return out;
  }

  QStringList statusTexts() const {
    auto it = status->textHistory.find(2);
    return it == status->textHistory.end() ? QStringList() : it->second;
  }

  std::shared_ptr<ui::ScriptedInteraction> messages;
  std::shared_ptr<ui::RecordingStatusBar> status;
  std::unique_ptr<kivsim::Simulator> sim;
  std::unique_ptr<kivsim::Device> device;
  std::shared_ptr<clsKivData> data;
  std::unique_ptr<clsKiv> kiv;
  std::unique_ptr<TestView> view;
  bool activeViewPresent = true;
  frame::Buffer rx{};
  int rxLen = 0;
};

}  // namespace devicetest
