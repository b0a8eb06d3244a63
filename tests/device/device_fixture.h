// Shared fixture of the device object tests: the built databases' folder (for
// the template every metadata cache copies), a fresh link settings object and
// communication form, the scripted interaction and a recording status bar, a
// simulator session (a simulated device of a chosen type on TCP loopback and
// a device object with its own metadata cache) whose device object a view of
// the tests holds, the active view.
// Helpers lay out the frames the device is expected to receive.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <memory>

#include "common/scoped_test_context.h"
#include "common/service_fakes.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"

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

using testsim::kDevice;
using testsim::kDeviceGroup;
using testsim::kProgram;
using testsim::kProgramGroup;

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

class DeviceTest : public ::testing::Test,
    protected testctx::ScopedTestContext, protected testui::ScriptedServices<>, protected testsim::SimSession {
 protected:
  void SetUp() override { setUpDevice(6); }

  // Starts over with a device of type `kivType` whose metadata says the same.
  void setUpDevice(std::uint8_t kivType) {
    tearDownDevice();
    setProgramDatabaseFolder(testdb::processDatabaseDir());
    installScriptedServices();
    unloadCommForm();
    // A device started over is a program started over: the link settings go.
    releaseLinkSettings();
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));
    app::session().setAccessLevel(3);

    startDevice(kivType);
    addProgramUser();

    newDeviceObject();
    data->KivType = kivType;
    view = std::make_unique<TestView>(kiv.get(), data.get(), kivType);
    data->mParentView(view.get());
    setViewListAccess(testsvc::viewList([this] { return activeViewPresent ? static_cast<ViewAccess*>(view.get()) : nullptr; },
                      [this] { return activeViewPresent ? 1 : 0; }));

    ASSERT_TRUE(openTcpLink());
    sim->clearRequests();
    messages->clear();
  }

  void TearDown() override { tearDownDevice(); }

  void tearDownDevice() {
    setViewListAccess(nullptr);
    unloadCommForm();
    if (data) data->mParentView(nullptr);
    view.reset();
    endSession();
  }

  QList<QByteArray> requests() const { return sim->requests(); }

  std::unique_ptr<TestView> view;
  bool activeViewPresent = true;
  frame::Buffer rx{};
  int rxLen = 0;
};

}  // namespace devicetest
