// The RTU network window's opening on controllers whose firmware and radio
// module firmware differ, reached as a person reaches it: Configure > I/O >
// "&Network Radio Module" on the online view of the identified device.
#include "persona_program_fixture.h"

#include <QLabel>
#include <QTimer>
#include <cctype>
#include <string>

#include "common/bound_control.h"
#include "common/network_window.h"
#include "device/device_link_facts.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_network_support.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "ui/tab_strip.h"

namespace shelltest {
namespace {

const QString kWarningHead = QStringLiteral(
    "Warning there is incompatible firmware between the controller and the module. Please take action to correct "
    "this incompatiblity by upgrading the controller or the module.\r\n\r\n");

struct FirmwareCase {
  const char* persona;
  bool staleShown;
  const char* warning;  // after the head; empty: none
};

class RtuNetworkOpening : public PersonaProgramTest, public ::testing::WithParamInterface<FirmwareCase> {};

// The Stale Data Timeout row by the Kiv960's firmware, and the warning when
// the radio module's firmware is newer than the controller's can take.
TEST_P(RtuNetworkOpening, StaleTimeoutAndFirmwareWarningFollowTheIdentifiedFirmware) {
  const FirmwareCase& c = GetParam();
  ASSERT_TRUE(connectTo(c.persona)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  messages->clear();
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // Not the access point: its module and the values it exchanges.
  EXPECT_FALSE(f->state().mIsAccessPoint);
  EXPECT_TRUE(f->SSTab().TabVisible(frmRtuNetwork::kModuleTab));
  EXPECT_FALSE(f->SSTab().TabVisible(frmRtuNetwork::kDesignTab));
  ui::TextBox& stale = f->TextBox(27);
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  EXPECT_EQ(stale.widget()->isVisibleTo(f), c.staleShown);
  ASSERT_TRUE(stale.captionLabel());
  EXPECT_EQ(stale.captionLabel()->isVisibleTo(f), c.staleShown);
  EXPECT_EQ(testui::isBound(*f, stale), c.staleShown);
  const QStringList expected = *c.warning ? QStringList{kWarningHead + QString::fromLatin1(c.warning)} : QStringList{};
  EXPECT_EQ(messages->texts(), expected);
  if (*c.warning) {
    ASSERT_FALSE(messages->messages.empty());
    EXPECT_EQ(messages->messages.back().title, QStringLiteral("Warning"));
    EXPECT_EQ(messages->messages.back().icon, ui::Icon::Warning);
  }
  EXPECT_TRUE(f->Unload());
}

INSTANTIATE_TEST_SUITE_P(
    ByFirmware, RtuNetworkOpening,
    ::testing::Values(FirmwareCase{"fw-960-nrm-3.50", false, " Kiv960 Firmware: 3.50\r\n NRM Firmware: 1.10"},
                      FirmwareCase{"fw-960-nrm-3.60", true, " Kiv960 Firmware: 3.60\r\n NRM Firmware: 1.10"},
                      FirmwareCase{"fw-960-nrm-3.62", true, " Kiv960 Firmware: 3.62\r\n NRM Firmware: 1.10"},
                      FirmwareCase{"fw-960-nrm-3.70", true, ""},
                      FirmwareCase{"fw-960-nrm-1.00-3.70", true, ""},
                      // Only a module firmware above "1.00" needs the newer controller.
                      FirmwareCase{"fw-960-nrm-1.00-3.60", true, ""},
                      // The Kiv960L keeps the timeout whatever its firmware.
                      FirmwareCase{"fw-960l-nrm-1.40", true, " Kiv960L Firmware: 1.40\r\n NRM Firmware: 1.01"},
                      FirmwareCase{"fw-960l-nrm-1.50", true, ""}),
    [](const ::testing::TestParamInfo<FirmwareCase>& info) {
      std::string name = info.param.persona;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The window asked for on the command line opens in sight, as from the
// menu: the main window shows while the opening still runs, and the person
// sees the network window (its waits and their Cancel) before it ends.
TEST_F(PersonaProgramTest, TheCommandLinesNetworkWindowShowsWhileItOpens) {
  programtest::startSimulatorProgram(simulator, "rtunet-ap-960-3.70", port);
  makeComposedWindow();
  bool loading = true;
  bool seenOpening = false;  // the network window in sight while the start-up still runs
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
    if (!loading || seenOpening) return;
    for (frmRtuNetwork* f : testnet::openNetworkWindows())
      if (f->isVisible() && window->isVisible()) seenOpening = true;
  });
  watch.start();
  const bool started = window->MDIForm_Load(environment(
      QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1 \"/MENU:Configure:I/O:Network Radio Module\"").arg(port)));
  loading = false;
  watch.stop();
  ASSERT_TRUE(started) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(seenOpening) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const std::vector<frmRtuNetwork*> open = testnet::openNetworkWindows();
  ASSERT_EQ(open.size(), 1u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(open.front()->Unload());
}

// A remote network device in a view of its own, through the access point
// that passes frames addressed to the device on to it.
class RtuNetworkRemoteConnect : public PersonaProgramTest {
 protected:
  static std::shared_ptr<clsView> viewKeyed(const QString& prefix) {
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum())
      if (v->Key().startsWith(prefix)) return v;
    return nullptr;
  }
  static qint16 ownAddress(const clsView& view, bool group) {
    const RequestAddresses* from = view.as<RequestAddresses>();
    return from ? (group ? from->AppGroup() : from->AppAddress()) : qint16(0);
  }
};

TEST_F(RtuNetworkRemoteConnect, TheDeviceAnswersInAViewAndTreeWindowOfItsOwn) {
  const std::shared_ptr<clsView> ap = connectTo("rtunet-ap-960-3.70-passthru", {QStringLiteral("--silent-network-device"), QStringLiteral("3")});
  ASSERT_TRUE(ap) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const int before = gViews().Count();
  // Device 3 does not answer: nothing stays, and nothing is said but by the caller.
  messages->clear();
  EXPECT_FALSE(RtuNetworkSupport::Net_ConnectToKiv(3, 13, 2, ownAddress(*ap, false), ownAddress(*ap, true)));
  EXPECT_EQ(gViews().Count(), before);
  EXPECT_FALSE(viewKeyed(QStringLiteral("On Line - Remote Device")));
  EXPECT_EQ(gViews().ActiveView(), ap);
  EXPECT_EQ(ui::screenMousePointer(), ui::MousePointer::Default);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();

  // Device 2 answers at its own address as the Kiv960 it is.
  ASSERT_TRUE(RtuNetworkSupport::Net_ConnectToKiv(2, 12, 2, ownAddress(*ap, false), ownAddress(*ap, true)))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const std::shared_ptr<clsView> remote = viewKeyed(QStringLiteral("On Line - Remote Device 2"));
  ASSERT_TRUE(remote);
  EXPECT_EQ(gViews().Count(), before + 1);
  EXPECT_TRUE(remote->IsRemoteDeviceView());
  EXPECT_EQ(remote->ViewType(), 1);
  EXPECT_EQ(remote->KivType(), 6);
  EXPECT_EQ(remote->KivProtocolVersion(), QStringLiteral("3.70"));
  EXPECT_EQ(remote->ConfigData()->KivAddress(), 12);
  EXPECT_EQ(remote->ConfigData()->KivGroup(), 2);
  EXPECT_EQ(gViews().ActiveView(), remote);
  ShellTreeWindow* tree = treeWindowOf(*remote);
  ASSERT_TRUE(tree);
  EXPECT_TRUE(tree->Enabled());
  EXPECT_NE(tree, treeWindowOf(*ap));
  EXPECT_EQ(ui::screenMousePointer(), ui::MousePointer::Default);
  // Closing its tree window ends the view; the access point's stays.
  shellServices().closeTreeWindow(remote);
  flushDeletes();
  EXPECT_FALSE(viewKeyed(QStringLiteral("On Line - Remote Device")));
  EXPECT_EQ(gViews().Count(), before);
}

}  // namespace
}  // namespace shelltest
