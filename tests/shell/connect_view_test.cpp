// The main window's connect against the simulated device: the online view's
// key, tree window Tag and caption over TCP/IP, a serial line and a modem
// whose call is put through after the connect; a connect that fails; a
// connect asked for while one runs; the closing of the open online view by
// the next connect, with and without other forms of it open; the audit-log
// follow-up; the directory's connect/disconnect toggle, its pop-up
// Disconnect and the main window's Connect command by the chosen entry;
// IsFormLoaded.
#include "common/program_window_fixture.h"
#include "common/service_fakes.h"
#include "shell/recording_openers.h"
#include "shell/recording_tree_windows.h"

#include "common/pty_pair.h"
#include "common/refused_port.h"
#include "common/sim_session.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "dictionary/db_support.h"
#include "kiv_sim.h"
#include "link/link_services.h"
#include "shell/tree_window.h"
#include "shell/window_ids.h"
#include "sim_device.h"
#include "common/press.h"


namespace {

using namespace shelltest;

// Records what the main window asks of the tree and of the events window.
class FormsOfView : public RecordingTreeServices {
 public:
  QStringList openFormsOfView(const clsView&) override { return openForms; }
  bool DisplayEventsFromKiv(const WindowOpenRequest& r) {
    if (r.member != QLatin1String("DisplayEventsFromKiv")) return false;
    auditDownloads.push_back(r.view);
    flags.push_back({r.args.value(0).toBool(), r.args.value(1).toBool()});
    return true;
  }
  QStringList openForms;
  std::vector<std::shared_ptr<clsView>> auditDownloads;
  std::vector<std::pair<bool, bool>> flags;
};

class ConnectViewTest : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    startDevice(6);
    services = std::make_shared<FormsOfView>();
  }
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
    endSession();
  }

  void userSql(const QString& script) {
    db::Connection c(path(QStringLiteral("kiv_user.mdb")));
    c.executeScript(script);
  }
  // A TCP/IP entry of the root group for the simulator's port.
  void tcpEntry(qint32 id, quint16 port) {
    userSql(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address, IP_PortNumber,"
                           " Num_Retries, Timeout) VALUES (%1, 'Entry %1', -1, 1, %1, '127.0.0.1', %2, 1, 1);")
                .arg(id)
                .arg(port));
  }
  void start() {
    ASSERT_TRUE(startUp());
    setShellServices(services);
    giveOpener(window->registry(), win::frmEvents,
               [s = services](const WindowOpenRequest& r) { return s->DisplayEventsFromKiv(r); });
    messages->clear();
  }

  static ShellTreeWindow* tree(const std::shared_ptr<clsView>& v) { return v ? treeWindowOf(*v) : nullptr; }

  std::shared_ptr<FormsOfView> services;
};

TEST_F(ConnectViewTest, AnEthernetEntryGetsItsOnlineViewAndTree) {
  tcpEntry(17, sim->listenTcp());
  start();
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0));
  ASSERT_EQ(gViews().Count(), 1);
  const std::shared_ptr<clsView> v = gViews().Item(1);
  EXPECT_EQ(gViews().ActiveView(), v);
  EXPECT_EQ(v->ViewType(), 1);
  EXPECT_TRUE(v->Key().startsWith(QStringLiteral("On Line - Ethernet - "))) << v->Key().toStdString();
  EXPECT_EQ(v->KivDirectoryKivId(), 17);
  EXPECT_EQ(v->Config(), static_cast<ConfigSource*>(&gKiv()));
  EXPECT_EQ(v->ConfigData(), gKiv().ConfigData().get());
  EXPECT_EQ(v->ConfigData()->mParentView(), v.get());
  EXPECT_EQ(v->KivType(), v->ConfigData()->KivType);
  ShellTreeWindow* t = tree(v);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Tag(), QStringLiteral("On Line - Ethernet"));
  // The station name follows when the device has one; no separator stands for a missing one.
  const QString station = v->ConfigData()->StationName().trimmed();
  EXPECT_EQ(t->Caption(), QStringLiteral("On Line - Ethernet - ") + DbSupport::GetKivTypeName(*v) +
                              (station.isEmpty() ? QString() : QStringLiteral(" - ") + station));
  EXPECT_TRUE(t->Enabled());
  EXPECT_EQ(t->mView(), v);
  EXPECT_EQ(status->panelPicture(3), ui::kPictureOnLine);
  EXPECT_TRUE(window->IsFormLoaded(QStringLiteral("FRMCONFIGTREE")));
  EXPECT_FALSE(window->connectInProgress());
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ConnectViewTest, ASerialLineKeysTheViewByItsComPort) {
  const QString pty = sim->openPty();
  ASSERT_FALSE(pty.isEmpty());
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM4"), pty);
  setPcSerialPortSource(testsvc::listedPorts([pty] { return std::vector<PcSerialPort>{PcSerialPort{pty, QStringLiteral("Simulated"), QStringLiteral("sim")}}; }));
  userSql(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, Num_Retries, Timeout,"
                         " Baud_Rate) VALUES (5, 'Serial', 4, 1, 5, 1, 1, 19200);"));
  start();
  ASSERT_TRUE(window->ConnectToKiv(5, 0, 0)) << messages->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(gViews().Count(), 1);
  const std::shared_ptr<clsView> v = gViews().Item(1);
  EXPECT_TRUE(v->Key().startsWith(QStringLiteral("On Line - Com4 - ")));
  ASSERT_NE(tree(v), nullptr);
  EXPECT_EQ(tree(v)->Tag(), QStringLiteral("On Line - Com4"));
  EXPECT_TRUE(tree(v)->Caption().startsWith(QStringLiteral("On Line - Com4 - ") + DbSupport::GetKivTypeName(*v)));
  EXPECT_EQ(v->KivDirectoryKivId(), 5);
}

// A link that drops while the view is online (the device stops, or its line
// goes at a request): the user is told once, in plain words, the indicator
// leaves ON-LINE, and closing the program afterwards raises no box at all
// (its logout finds the link gone and ends quietly).
class LinkDropTest : public ConnectViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LinkDropTest, IsReportedOnceAndTheProgramClosesQuietly) {
  const bool deviceStops = GetParam();  // else the line drops at the next request
  tcpEntry(31, sim->listenTcp());
  start();
  ASSERT_TRUE(window->ConnectToKiv(31, 0, 0));
  ASSERT_EQ(status->panelPicture(3), ui::kPictureOnLine);
  messages->clear();
  if (deviceStops) {
    sim->disconnectTcpClients();
  } else {
    sim->dropLineAfter(0);
    frame::Buffer rx{};
    int rxLen = 0;
    EXPECT_NE(gKiv().ReadConfig(rx, rxLen, false), 0);
  }
  app::waitUntil([&] { return !messages->messages.empty(); }, 3000);
  app::delay(200);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("The connection to the device was lost.")))
      << messages->texts()[0].toStdString();
  EXPECT_FALSE(messages->texts()[0].contains(QLatin1String("Error"))) << "no internal error text";
  EXPECT_EQ(status->panelPicture(3), ui::kPictureOffLine);
  // Whatever the program still asks of the device fails without a box.
  frame::Buffer rx{};
  int rxLen = 0;
  EXPECT_NE(gKiv().ReadConfig(rx, rxLen, false), 0);
  // Closing the program: the online view's logout and the port's close say nothing.
  messages->clear();
  window->close();
  app::delay(200);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(ends, 1);
}

INSTANTIATE_TEST_SUITE_P(Drops, LinkDropTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "TheDeviceStops" : "TheLineDropsAtARequest"; });

TEST_F(ConnectViewTest, AFailedConnectLeavesNoViewAndNoData) {
  // An entry whose address no listener serves.
  const testnet::RefusedPort closed;
  const quint16 port = closed.port();
  ASSERT_NE(port, 0);
  tcpEntry(8, port);
  start();
  window->menu(QStringLiteral("mnuFile")).item(5).setEnabled(true);
  EXPECT_FALSE(window->ConnectToKiv(8, 0, 0));
  EXPECT_EQ(gViews().Count(), 0);
  EXPECT_EQ(gKiv().ConfigData(), nullptr);
  // The menus were set for "no view" all the same.
  EXPECT_FALSE(window->menu(QStringLiteral("mnuFile")).item(5).Enabled());
  EXPECT_FALSE(window->connectInProgress());
}

TEST_F(ConnectViewTest, AddressAndGroupAreTakenOnlyForEntryZero) {
  // A device at address 3, group 2; entry 17 leads to it with the entry's own address 240, 240.
  startDevice(6, 3, 2);
  const quint16 port = sim->listenTcp();
  tcpEntry(17, port);
  start();
  struct Case {
    qint32 id;
    bool reachesTheDevice;
  };
  const Case cases[] = {{0, true}, {17, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    sim->clearRequests();
    // Entry 0 uses the link as gComm holds it: pointed at the device.
    gComm().CommPort(-1);
    gComm().TcpIpAddress(QStringLiteral("127.0.0.1"));
    gComm().TcpIpPort(port);
    EXPECT_EQ(window->ConnectToKiv(c.id, 3, 2), c.reachesTheDevice);
    EXPECT_EQ(sim->requestCount() > 0, c.reachesTheDevice);
    if (c.reachesTheDevice) {
      ASSERT_NE(gKiv().ConfigData(), nullptr);
      EXPECT_EQ(gKiv().ConfigData()->KivAddress(), 3);
      EXPECT_EQ(gKiv().ConfigData()->KivGroup(), 2);
    }
  }
  for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
}

TEST_F(ConnectViewTest, ASecondConnectWhileOneRunsIsRefused) {
  tcpEntry(17, sim->listenTcp());
  start();
  int inner = -1;
  int messagesBefore = -1;
  // The connect waits for the device through the message loop: the timer fires meanwhile.
  app::singleShot(0, [&] {
    messagesBefore = static_cast<int>(messages->messages.size());
    inner = window->ConnectToKiv(17, 0, 0) ? 1 : 0;
  });
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0));
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(gViews().Count(), 1);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ConnectViewTest, TheNextConnectClosesTheOnlineViewTellingOnlyOfOtherForms) {
  const quint16 port = sim->listenTcp();
  tcpEntry(17, port);
  start();
  struct Case {
    QStringList openForms;
    bool told;
  };
  const Case cases[] = {{{}, false}, {{QStringLiteral("frmTLP")}, false}, {{QStringLiteral("frmAIPoints")}, true}};
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openForms.join(QLatin1Char(',')).toStdString());
    const std::shared_ptr<clsView> before = gViews().Item(1);
    services->openForms = c.openForms;
    messages->clear();
    ASSERT_TRUE(window->ConnectToKiv(17, 0, 0));
    ASSERT_EQ(gViews().Count(), 1);
    EXPECT_NE(gViews().Item(1), before);
    EXPECT_EQ(before->ConfigTree(), nullptr);  // released
    const QStringList expected = c.told ? QStringList{QStringLiteral("All ON-LINE views will be closed.")} : QStringList{};
    EXPECT_EQ(messages->texts(), expected);
    if (c.told) {
      EXPECT_EQ(messages->messages[0].icon, ui::Icon::Information);
    }
  }
}

TEST_F(ConnectViewTest, TheAuditLogFollowsOnlyASuccessfulConnectOnItsView) {
  tcpEntry(17, sim->listenTcp());
  const testnet::RefusedPort closed;
  const quint16 deadPort = closed.port();
  ASSERT_NE(deadPort, 0);
  tcpEntry(8, deadPort);
  start();
  app::linkState().setAuditLogDownload(true);
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0));
  ASSERT_EQ(services->auditDownloads.size(), 1u);
  EXPECT_EQ(services->auditDownloads[0], gViews().ActiveView());
  EXPECT_EQ(services->flags[0], std::make_pair(false, true));
  // A failed connect does not download the audit log of another view.
  const std::shared_ptr<clsView> fileView = gViews().Add(QStringLiteral("/tmp/x.960"), 3, QStringLiteral("/tmp/x.960"));
  gViews().ActiveView(fileView);
  EXPECT_FALSE(window->ConnectToKiv(8, 0, 0));
  EXPECT_EQ(services->auditDownloads.size(), 1u);
  releaseView(fileView);
}

TEST_F(ConnectViewTest, AModemCallThatConnectsLateGetsItsViewAndCanBeDisconnected) {
  const QString modemPty = sim->openModemPty();
  ASSERT_FALSE(modemPty.isEmpty());
  app::saveSetting(QStringLiteral("Modems"), QStringLiteral("Field Modem"), modemPty + QStringLiteral(",115200"));
  userSql(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, Phone_Number, Modem_Name,"
                         " Use_Override_Init_String, Num_Retries, Timeout) VALUES (9, 'Dial-up', 0, 1, 9, '5551234',"
                         " 'Field Modem', 0, 1, 3);"));
  start();
  frmKivDirectory* d = frmKivDirectory::loaded();
  ASSERT_NE(d, nullptr);
  d->TreeView1->setSelectedItem(d->TreeView1->Nodes(QStringLiteral("o9")));
  window->ConnectToSelectedKiv();
  EXPECT_EQ(d->mConnectedKivId, 9) << messages->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(gViews().Count(), 1);
  const std::shared_ptr<clsView> v = gViews().Item(1);
  ASSERT_NE(tree(v), nullptr);
  EXPECT_EQ(tree(v)->Tag(), QStringLiteral("On Line - Modem"));
  EXPECT_EQ(v->KivDirectoryKivId(), 9);
  // The toggle now disconnects it.
  window->ConnectToSelectedKiv();
  EXPECT_EQ(gViews().Count(), 0);
  EXPECT_EQ(d->mConnectedKivId, -99);
}

TEST_F(ConnectViewTest, TheToggleConnectsDisconnectsAndIgnoresOtherNodes) {
  tcpEntry(17, sim->listenTcp());
  start();
  frmKivDirectory* d = frmKivDirectory::loaded();
  ASSERT_NE(d, nullptr);
  // The root group's node does nothing.
  d->TreeView1->setSelectedItem(d->TreeView1->Nodes(1));
  window->ConnectToSelectedKiv();
  EXPECT_EQ(gViews().Count(), 0);
  d->TreeView1->setSelectedItem(d->TreeView1->Nodes(QStringLiteral("o17")));
  window->ConnectToSelectedKiv();
  EXPECT_EQ(d->mConnectedKivId, 17);
  ASSERT_EQ(gViews().Count(), 1);
  // A file view opened after the online view stays when the device is disconnected.
  const std::shared_ptr<clsView> fileView = gViews().Add(QStringLiteral("/tmp/y.960"), 3, QStringLiteral("/tmp/y.960"));
  window->ConnectToSelectedKiv();
  EXPECT_EQ(d->mConnectedKivId, -99);
  ASSERT_EQ(gViews().Count(), 1);
  EXPECT_EQ(gViews().Item(1), fileView);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  releaseView(fileView);
}

TEST_F(ConnectViewTest, TheDirectorysPopupDisconnectClosesTheOnlineChildWindow) {
  tcpEntry(17, sim->listenTcp());
  start();
  frmKivDirectory* d = frmKivDirectory::loaded();
  ASSERT_NE(d, nullptr);
  d->TreeView1->setSelectedItem(d->TreeView1->Nodes(QStringLiteral("o17")));
  testui::choose(d->mnuCommDirKiv, 2);
  ASSERT_EQ(gViews().Count(), 1);
  ASSERT_EQ(d->mConnectedKivId, 17);
  // The online view's window is one of the main window's child windows, not a window of its own.
  ShellTreeWindow* t = tree(gViews().Item(1));
  ASSERT_NE(t, nullptr);
  const std::shared_ptr<clsView> fileView = gViews().Add(QStringLiteral("/tmp/y.960"), 3, QStringLiteral("/tmp/y.960"));
  testui::choose(d->mnuCommDirKiv, 3);
  flushDeletes();
  ASSERT_EQ(gViews().Count(), 1);
  EXPECT_EQ(gViews().Item(1), fileView);
  EXPECT_EQ(d->mConnectedKivId, -99);
  // With no online view left, Disconnect finds nothing and changes nothing.
  d->mConnectedKivId = 17;
  testui::choose(d->mnuCommDirKiv, 3);
  EXPECT_EQ(d->mConnectedKivId, 17);
  EXPECT_EQ(gViews().Count(), 1);
  releaseView(fileView);
}

struct CommandCase {
  const char* key;
  bool enabled;
  const char* caption;
  const char* toolTip;
};

TEST_F(ConnectViewTest, TheSelectedEntryDecidesTheMainWindowsConnectCommand) {
  tcpEntry(17, sim->listenTcp());
  tcpEntry(18, 1);
  start();
  frmKivDirectory* d = frmKivDirectory::loaded();
  ASSERT_NE(d, nullptr);
  d->TreeView1->setSelectedItem(d->TreeView1->Nodes(QStringLiteral("o17")));
  testui::choose(d->mnuCommDirKiv, 2);
  ASSERT_EQ(d->mConnectedKivId, 17);
  ui::MenuItem& command = window->menu(QStringLiteral("mnuKiv")).item(2);
  ui::ToolbarButton& button = window->Toolbar().Buttons(12);
  // While a view is on line, the menus' refresh alone says Disconnect; the
  // directory then tells it by the entry chosen.
  const CommandCase cases[] = {
      {"o17", true, "Dis&connect", "Disconnect"},
      {"o18", true, "&Connect", "Connect"},
      {"DC", false, "&Connect", "Connect/Disconnect"},
      {"G1", false, "&Connect", "Connect/Disconnect"},
  };
  for (const CommandCase& c : cases) {
    const ui::Node node = d->TreeView1->Nodes(QString::fromLatin1(c.key));
    ASSERT_TRUE(node) << c.key;
    // A click on the entry, and the directory's activation with the entry selected.
    for (int way = 0; way < 2; ++way) {
      window->EnableMenuItems();
      d->TreeView1->setSelectedItem(node);
      if (way == 0)
        d->TreeView1->NodeClick(node);
      else
        d->Form_Activate();
      EXPECT_EQ(command.Caption(), QString::fromLatin1(c.caption)) << c.key << " " << way;
      EXPECT_EQ(command.Enabled(), c.enabled) << c.key << " " << way;
      EXPECT_EQ(button.ToolTipText(), QString::fromLatin1(c.toolTip)) << c.key << " " << way;
      EXPECT_EQ(button.Enabled(), c.enabled) << c.key << " " << way;
    }
  }
  // Another window's activation refreshes the menus: the toggle, left
  // disabled by the directory's group node, is offered again for the online view.
  window->EnableMenuItems();
  EXPECT_TRUE(command.Enabled());
  EXPECT_EQ(command.Caption(), QStringLiteral("Dis&connect"));
  EXPECT_TRUE(button.Enabled());
  EXPECT_EQ(button.ToolTipText(), QStringLiteral("Disconnect"));
  // Device > Connect on the other entry, as its caption now reads, connects
  // to that entry (closing the online view) instead of disconnecting.
  d->TreeView1->setSelectedItem(d->TreeView1->Nodes(QStringLiteral("o18")));
  d->Form_Activate();
  testui::choose(window->menu(QStringLiteral("mnuKiv")), 2);
  flushDeletes();
  EXPECT_EQ(gViews().Count(), 0);
  EXPECT_EQ(d->mConnectedKivId, -99);
}

TEST_F(ConnectViewTest, AReconnectedViewTakesItsVersionAndRebuildsItsTree) {
  tcpEntry(17, sim->listenTcp());
  start();
  ASSERT_TRUE(window->ConnectToKiv(17, 0, 0));
  const std::shared_ptr<clsView> v = gViews().Item(1);
  auto* tree = dynamic_cast<RecordingTreeWindow*>(treeWindowOf(*v));
  ASSERT_NE(tree, nullptr);
  const int builds = tree->builds;
  v->ConfigData()->KivProtocolVersion = QStringLiteral("9.99");
  reconnectServices().viewIdentified(*v);
  EXPECT_EQ(v->KivProtocolVersion(), QStringLiteral("9.99"));
  EXPECT_EQ(tree->builds, builds + 1);
}

}  // namespace
