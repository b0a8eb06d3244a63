// Connecting to a device: a saved entry over TCP/IP and over a serial line (a
// pseudo-terminal, probed first in the progress window), the entry editor's
// Connect, the refusals before any link is opened (no entry, a COM port the
// PC lacks, the modem checks), a link that does not open, a cancelled probe,
// and the direct connect that searches the PC's ports for a device that
// answers at one baud rate only.
#include "directory_fixture.h"
#include "directory/connect_notes.h"

#include "common/pty_pair.h"
#include "common/raw_error_report.h"
#include "common/refused_port.h"
#include "common/sim_session.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "common/press.h"

#include <QPushButton>
#include <QElapsedTimer>
#include <QTreeWidget>

namespace {

using namespace dirtest;

// The simulated device is the shared session's; the device object that
// connects through the directory is the directory fixture's own.
class ConnectTest : public DirectoryTest, public testsim::SimSession {
 protected:
  using DirectoryTest::kiv;

  void SetUp() override {
    DirectoryTest::SetUp();
    startDevice(6);
  }
  void TearDown() override {
    DirectoryTest::TearDown();
    endSession();
  }

  // A saved entry of the root group.
  void entry(qint32 kivId, int commPort, const QString& more = {}) {
    sql(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence) VALUES (%1, 'Entry %1', %2, 1, %1);")
            .arg(kivId)
            .arg(commPort) +
        more);
  }

  // The device object's own connect, with a fresh cache, as the connect command calls it.
  // The connect as the directory makes it: what the device object noted is told after it.
  bool connect(qint32 kivId) {
    commForm();
    kiv.ConfigData(std::make_shared<clsKivData>());
    const bool connected = kiv.Connect(kivId);
    tellConnectNotes(TakeConnectNotes(kiv));
    return connected;
  }

  static kivsim::Fault noReply() {
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::NoReply;
    return f;
  }
};

TEST_F(ConnectTest, ASavedTcpIpEntryFromTheDirectory) {
  const quint16 port = sim->listenTcp();
  ASSERT_NE(port, 0);
  entry(17, -1,
        QStringLiteral("UPDATE tCommDef SET IP_Address = ' 127.0.0.1 ', IP_PortNumber = %1, Num_Retries = 2,"
                       " Timeout = 1.5, Tx_Delay = 0, Key_Off_Delay = 0 WHERE KivID = 17;")
            .arg(port));
  frmKivDirectory& d = openDirectory();
  d.TreeView1->setSelectedItem(d.TreeView1->Nodes("o17"));
  testui::choose(d.mnuCommDirKiv, 2);

  EXPECT_EQ(host->connects, std::vector<qint32>{17});
  EXPECT_EQ(d.mConnectedKivId, 17);
  EXPECT_TRUE(kiv.hasConnected());
  EXPECT_EQ(kiv.identifications, 1);
  EXPECT_EQ(gComm().CommPort(), -1);
  EXPECT_EQ(gComm().TcpIpAddress(), "127.0.0.1");
  EXPECT_EQ(gComm().TcpIpPort(), port);
  EXPECT_EQ(gComm().NumRetries(), 2);
  EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), 1.5f);
  auto* data = kiv.kivData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->KivAddress(), 240);
  EXPECT_EQ(data->as<RequestAddresses>()->AppAddress(), 3);
  EXPECT_EQ(data->KivType, 6);
  // No probe for TCP/IP: the identification's one request.
  EXPECT_EQ(requestOpcodes(), QList<int>{6});
  EXPECT_FALSE(ui::isFormLoaded(QString::fromLatin1(frmDirectConnect::kName)));
  EXPECT_TRUE(messages->messages.empty()) << messageTexts().join('\n').toStdString();
}

TEST_F(ConnectTest, ASavedSerialEntryIsProbedInTheProgressWindowThenIdentified) {
  const QString path = sim->openPty();
  ASSERT_FALSE(path.isEmpty());
  addPort(5, path);
  entry(17, 5, QStringLiteral("UPDATE tCommDef SET Baud_Rate = 38400, Kiv_Addr = 240, Kiv_Group = 240 WHERE KivID = 17;"));
  ProgressWatcher watcher;
  EXPECT_TRUE(connect(17));
  EXPECT_EQ(kiv.identifications, 1);
  EXPECT_TRUE(kiv.hasConnected());
  EXPECT_EQ(requestOpcodes(), (QList<int>{6, 6}));
  EXPECT_EQ(gComm().CommPort(), 5);
  EXPECT_EQ(gComm().BaudRate(), 38400);
  ASSERT_FALSE(watcher.seen.isEmpty());
  EXPECT_EQ(watcher.seen.last(), "Connect|CONNECTED|5|38400");
  EXPECT_TRUE(watcher.seen.contains("Connect|Trying ...|5|38400"));
  EXPECT_FALSE(ui::isFormLoaded(QString::fromLatin1(frmDirectConnect::kName)));
  EXPECT_TRUE(messages->messages.empty()) << messageTexts().join('\n').toStdString();
}

TEST_F(ConnectTest, ASilentSerialDeviceFailsTheProbe) {
  const QString path = sim->openPty();
  addPort(2, path);
  entry(17, 2, QStringLiteral("UPDATE tCommDef SET Timeout = 0.5, Num_Retries = 0 WHERE KivID = 17;"));
  sim->injectFault(noReply(), 10);
  ProgressWatcher watcher;
  EXPECT_FALSE(connect(17));
  EXPECT_EQ(kiv.identifications, 0);
  EXPECT_FALSE(kiv.hasConnected());
  ASSERT_FALSE(watcher.seen.isEmpty());
  EXPECT_EQ(watcher.seen.last(), "Connect|Unable to connect.|2|19200");
}

TEST_F(ConnectTest, ACancelledProbe) {
  const QString path = sim->openPty();
  addPort(2, path);
  entry(17, 2, QStringLiteral("UPDATE tCommDef SET Timeout = 1, Num_Retries = 25 WHERE KivID = 17;"));
  sim->injectFault(noReply(), 100);
  ProgressWatcher watcher;
  app::Timer user;
  user.setInterval(100);
  user.onTimeout = [&] {
    if (frmDirectConnect* f = frmDirectConnect::loaded(); f && !f->Label[3]->text().isEmpty()) {
      f->cmdCancel->click();
      user.stop();
    }
  };
  user.start();
  EXPECT_FALSE(connect(17));
  EXPECT_EQ(kiv.identifications, 0);
  ASSERT_FALSE(watcher.seen.isEmpty());
  EXPECT_EQ(watcher.seen.last(), "Connect|CANCELLED|2|19200");
  // Cancelled long before the 26 attempts were made.
  EXPECT_LT(sim->requestCount(), 26);
}

TEST_F(ConnectTest, TheEntryEditorConnectsAndClosesOrComesBackOnTop) {
  const QString path = sim->openPty();
  addPort(4, path);
  entry(17, 4);
  frmKivDirectory& d = openDirectory();
  d.TreeView1->setSelectedItem(d.TreeView1->Nodes("o17"));
  bool shownAgain = false;
  const auto openAndConnect = [&](bool& stillLoaded) {
    app::singleShot(0, [&] {
      frmKivDirectoryCommSetup* e = frmKivDirectoryCommSetup::loaded();
      ASSERT_NE(e, nullptr);
      ASSERT_TRUE(e->cmdButton[3]->Enabled());
      e->cmdButton[3]->pushButton()->click();
      stillLoaded = frmKivDirectoryCommSetup::loaded() != nullptr;
      if (stillLoaded) {
        shownAgain = e->isVisible();
        e->Unload();
      }
    });
    testui::choose(d.mnuCommDirKiv, 1);
  };
  bool stillLoaded = true;
  openAndConnect(stillLoaded);
  EXPECT_FALSE(stillLoaded);  // a serial connect that worked closes the editor
  EXPECT_EQ(d.mConnectedKivId, 17);
  EXPECT_TRUE(kiv.hasConnected());

  // The device is gone: the editor comes back, on top.
  sim->injectFault(noReply(), 100);
  sql(QStringLiteral("UPDATE tCommDef SET Timeout = 0.5, Num_Retries = 0 WHERE KivID = 17;"));
  d.mrsCommDef->Requery();
  openAndConnect(stillLoaded);
  EXPECT_TRUE(stillLoaded);
  EXPECT_TRUE(shownAgain);
  EXPECT_EQ(d.mConnectedKivId, -99);
}

TEST_F(ConnectTest, RefusalsBeforeAnyLinkIsOpened) {
  addPort(1, QStringLiteral("/dev/ttyTest1"));
  addPort(3, QStringLiteral("/dev/ttyTest3"));
  struct Case {
    qint32 kivId;
    const char* setup;
    qint16 modems;
    const char* text;
    ui::Icon icon;
  } cases[] = {
      {42, "", 1, "Can't find Comm Definition in database for DeviceID 42", ui::Icon::None},
      {17, "UPDATE tCommDef SET Comm_Port = 7 WHERE KivID = 17;", 1, "COM7 is not configured on this PC.",
       ui::Icon::Warning},
      {17, "UPDATE tCommDef SET Comm_Port = 0, Modem_Name = 'Modem A' WHERE KivID = 17;", 0,
       "There are no modems available on this system.", ui::Icon::Warning},
      {17, "UPDATE tCommDef SET Comm_Port = 0, Modem_Name = NULL WHERE KivID = 17;", 0,
       "There are no modems available on this system.", ui::Icon::Warning},
      {17, "UPDATE tCommDef SET Comm_Port = 0, Modem_Name = NULL WHERE KivID = 17;", 1,
       "There is no modem specified for this connection.", ui::Icon::Warning},
      {17, "UPDATE tCommDef SET Comm_Port = 0, Modem_Name = 'modem a' WHERE KivID = 17;", 1,
       "The specified modem for this connection is not available.", ui::Icon::Warning},
  };
  for (const Case& c : cases) {
    SetUp();
    addPort(1, QStringLiteral("/dev/ttyTest1"));
    addPort(3, QStringLiteral("/dev/ttyTest3"));
    entry(17, 1, QString::fromLatin1(c.setup));
    commForm();
    app::linkState().setModems(c.modems ? QStringList{QStringLiteral("Modem A")} : QStringList{});
    gComm().BaudRate(2400);
    gComm().TcpIpAddress(QStringLiteral("before"));
    EXPECT_FALSE(connect(c.kivId)) << c.text;
    ASSERT_EQ(messages->messages.size(), 1u) << c.text;
    EXPECT_EQ(messages->messages[0].text, QString::fromLatin1(c.text));
    EXPECT_EQ(messages->messages[0].icon, c.icon) << c.text;
    EXPECT_EQ(messages->messages[0].buttons, ui::Buttons::OK);
    // Refused before the line settings were taken.
    EXPECT_EQ(gComm().BaudRate(), 2400);
    EXPECT_EQ(gComm().TcpIpAddress(), "before");
    EXPECT_EQ(kiv.identifications, 0);
    app::linkState().setModems({});
    TearDown();
  }
}

// A port the PC lists that will not open is said once, as the connect's own
// warning, in words that name the port and where to mend it; never as the
// handler's report.
TEST_F(ConnectTest, ASerialPortThatWillNotOpenIsSaidInWords) {
  const QString missing = QStringLiteral("/dev/vantrel-no-such-tty-%1").arg(QCoreApplication::applicationPid());
  addPort(1, missing);
  entry(17, 1);
  EXPECT_FALSE(connect(17));
  ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(QLatin1Char('|')).toStdString();
  const QString said = messages->messages[0].text;
  EXPECT_TRUE(said.startsWith(QStringLiteral("The serial port %1 cannot be opened").arg(missing))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("directory entry"))) << said.toStdString();
  EXPECT_FALSE(isRawErrorReport(said)) << said.toStdString();
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
  EXPECT_EQ(kiv.identifications, 0);
}

TEST_F(ConnectTest, ATcpIpLinkThatDoesNotOpen) {
  const testnet::RefusedPort closed;
  const quint16 port = closed.port();
  ASSERT_NE(port, 0);
  entry(17, -1, QStringLiteral("UPDATE tCommDef SET IP_Address = '127.0.0.1', IP_PortNumber = %1 WHERE KivID = 17;").arg(port));
  EXPECT_FALSE(connect(17));
  EXPECT_EQ(statusTexts().last(), "No Response From Device");
  EXPECT_EQ(kiv.identifications, 0);
}

// Qt's warnings while a test runs, as the program would print them.
QStringList& capturedWarnings() {
  static QStringList warnings;
  return warnings;
}
void captureWarning(QtMsgType, const QMessageLogContext&, const QString& text) { capturedWarnings() << text; }

// Events of real time for `ms` milliseconds (the click-to-edit's interval is one of the window system's).
void waitReal(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(ConnectTest, AFailedConnectByDoubleClickLeavesTheEntryAsItWas) {
  const testnet::RefusedPort closed;
  const quint16 port = closed.port();
  ASSERT_NE(port, 0);
  entry(17, -1, QStringLiteral("UPDATE tCommDef SET IP_Address = '127.0.0.1', IP_PortNumber = %1 WHERE KivID = 17;").arg(port));
  frmKivDirectory& d = openDirectory();
  QTreeWidget* tree = d.TreeView1->treeWidget();
  d.TreeView1->setSelectedItem(d.TreeView1->Nodes("o17"));
  capturedWarnings().clear();
  const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
  // Twice on the selected entry: the double click connects, and is no attempt to edit its label.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const QPoint at = pointOf(d, "o17");
    mouseEvent(tree->viewport(), QEvent::MouseMove, at + QPoint(attempt * 30, 0), Qt::NoButton, Qt::NoButton);
    mouseEvent(tree->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouseEvent(tree->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    mouseEvent(tree->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    mouseEvent(tree->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    waitReal(QApplication::doubleClickInterval() + 300);
    EXPECT_EQ(d.TreeView1->labelEditor(), nullptr) << attempt;
  }
  // Keys typed now go to the tree, not into the entry's name.
  typeText(tree, QStringLiteral("zz"));
  sendKey(tree, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  waitReal(50);
  qInstallMessageHandler(previous);
  EXPECT_EQ(host->connects.size(), 3u);  // two double clicks and the Enter
  EXPECT_EQ(d.mConnectedKivId, -99);
  EXPECT_EQ(d.TreeView1->Nodes("o17").Text(), "Entry 17");
  EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM tCommDef WHERE KivID = 17")).text(), "Entry 17");
  EXPECT_FALSE(capturedWarnings().join(QLatin1Char('\n')).contains(QStringLiteral("editing failed")))
      << capturedWarnings().join(QLatin1Char('\n')).toStdString();

  // A single click on the selected entry still opens its label on the second attempt.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const QPoint at = pointOf(d, "o17");
    mouseEvent(tree->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouseEvent(tree->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    waitReal(QApplication::doubleClickInterval() + 300);
  }
  EXPECT_NE(d.TreeView1->labelEditor(), nullptr);
}

TEST_F(ConnectTest, AFailureInsideTheConnectIsReported) {
  entry(17, -1);
  commForm();
  kiv.ConfigData(nullptr);  // no metadata cache to take the addresses
  EXPECT_FALSE(kiv.Connect(17));
  EXPECT_TRUE(messages->messages.empty()) << "the device object shows nothing";
  tellConnectNotes(TakeConnectNotes(kiv));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith("Connect: Error 91\n"));
}

TEST_F(ConnectTest, DirectConnectFindsTheDeviceAtItsOnlyBaudRateOnTheSecondPort) {
  PtyPair silent;
  ASSERT_TRUE(silent.ok());
  const QString path = sim->openPty();
  sim->answerOnlyAtLineRate(115200);
  addPort(1, silent.slavePath());
  addPort(2, path);
  sql(QStringLiteral("UPDATE tCommDef SET Timeout = 1, Num_Retries = 4, Tx_Delay = 0, Key_Off_Delay = 0 WHERE KivID = 1;"));
  frmKivDirectory& d = openDirectory();
  d.mConnectedKivId = 9;
  refreshPcCommPorts();  // the search uses the list as last refreshed
  ASSERT_EQ(gCommPortNumbers(), (QList<qint16>{1, 2}));

  ProgressWatcher watcher;
  d.TreeView1->setSelectedItem(d.TreeView1->Nodes("DC"));
  testui::choose(d.mnuCommDirKiv, 2);

  EXPECT_EQ(host->connects, std::vector<qint32>{-1});
  EXPECT_TRUE(kiv.hasConnected());
  EXPECT_EQ(d.mConnectedKivId, 9);  // a direct connect leaves it
  EXPECT_EQ(gComm().CommPort(), 2);
  EXPECT_EQ(gComm().BaudRate(), 115200);
  EXPECT_EQ(gComm().NumRetries(), 4);
  EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), 1.0f);
  auto* data = kiv.kivData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->KivAddress(), 240);
  EXPECT_EQ(data->KivGroup(), 240);
  EXPECT_EQ(data->as<RequestAddresses>()->AppAddress(), 3);
  EXPECT_EQ(data->as<RequestAddresses>()->AppGroup(), 1);
  EXPECT_EQ(data->KivConfig(frame::kPosOpcode), 6);
  // The search's request and the identification's.
  EXPECT_EQ(requestOpcodes(), (QList<int>{6, 6}));

  // Every rate on the first port, then the second port up to 115200.
  QStringList tried;
  for (const QString& s : watcher.seen) {
    const QString portRate = s.section('|', 2, 3);
    if (tried.isEmpty() || tried.last() != portRate) tried << portRate;
  }
  EXPECT_EQ(tried, (QStringList{"|", "1|19200", "1|9600", "1|115200", "1|57600", "1|38400", "1|4800", "1|2400",
                                "1|1200", "2|19200", "2|9600", "2|115200"}));
  EXPECT_EQ(watcher.seen.last().section('|', 1, 1), "CONNECTED");
  // The first attempt is made with one retry, every later one with none.
  const int frameBytes = 8;
  EXPECT_EQ(silent.read(9 * frameBytes, 500).size(), 9 * frameBytes);
  EXPECT_TRUE(messages->messages.empty()) << messageTexts().join('\n').toStdString();
}

TEST_F(ConnectTest, DirectConnectWithoutPortsTriesNothing) {
  frmKivDirectory& d = openDirectory();
  d.mConnectedKivId = 9;
  refreshPcCommPorts();
  ProgressWatcher watcher;
  commForm();
  kiv.ConfigData(std::make_shared<clsKivData>());
  EXPECT_FALSE(kiv.Connect(-1));
  EXPECT_EQ(d.mConnectedKivId, -99);
  ASSERT_FALSE(watcher.seen.isEmpty());
  EXPECT_EQ(watcher.seen.last(), "Direct Connect|Unable to connect.||");
  EXPECT_EQ(sim->requestCount(), 0);
  EXPECT_FALSE(ui::isFormLoaded(QString::fromLatin1(frmDirectConnect::kName)));
}

}  // namespace
