// Closing a view's tree window: the logout by device type, protocol version
// and credentials, the port, the view's windows (asked to stop, closed, or
// refusing), the directory's connected entry, and a file view closed beside
// an online view.
#include "common/config_source_double.h"
#include "tree_fixture.h"

#include "app/timer.h"
#include "link/frame.h"
#include "views/view_release.h"

namespace treetest {
namespace {

struct LogoutCase {
  const char* name;
  const char* version;
  const char* user;
  const char* password;
  const char* expected;  // "none", "short <integer password>" or "long"
};

std::ostream& operator<<(std::ostream& os, const LogoutCase& c) { return os << c.name; }

const LogoutCase kLogouts[] = {
    {"ShortCredentialsFromUpperThreshold", "3.92", "LOI", "1000", "short 1000"},
    {"OtherCredentialsFromUpperThreshold", "3.92", "LOIS", "1000", "short 10000"},
    {"LongPasswordFromUpperThreshold", "3.90", "OPERATOR1", "longsecret9", "long"},
    {"BetweenThresholdsWhateverTheCredentials", "3.50", "OPERATOR1", "1234", "short 1234"},
    {"AtLowerThreshold", "3.20", "LOI", "1000", "short 1000"},
    {"PasswordThatIsNoNumber", "3.50", "LOI", "abc", "none"},
    {"BelowLowerThreshold", "3.10", "LOI", "1000", "none"},
    {"VersionsCompareAsText", "10.0", "LOI", "1000", "none"},
};

// The logouts (opcode 17) the device received, as text; the session key
// request that goes before a long logout shares the opcode and is left out.
QStringList logouts(const QList<QByteArray>& requests) {
  QStringList out;
  for (const QByteArray& r : requests) {
    const int length = static_cast<std::uint8_t>(r[frame::kPosDataLength]);
    if (length == 11) {
      const int password = static_cast<std::uint8_t>(r[9]) | (static_cast<std::uint8_t>(r[10]) << 8);
      out << QStringLiteral("short %1").arg(password);
    } else if (length == 76) {
      out << QStringLiteral("long");
    }
  }
  return out;
}

class Logout : public TreeTest, public ::testing::WithParamInterface<LogoutCase> {};

TEST_P(Logout, FollowsTheFirmwareAndTheCredentials) {
  const LogoutCase& c = GetParam();
  connect("960");
  tree->BuildTree();
  view->KivProtocolVersion(QString::fromLatin1(c.version));
  app::session().setUserName(QString::fromLatin1(c.user));
  app::session().setPassword(QString::fromLatin1(c.password));
  kivDirectoryLink().setConnectedKivId(5);
  sim->clearRequests();
  tree->Unload();

  const QString expected = QString::fromLatin1(c.expected);
  EXPECT_EQ(logouts(requestsOf(17)), expected == QLatin1String("none") ? QStringList() : QStringList{expected});
  EXPECT_FALSE(tree->loaded());
  EXPECT_FALSE(commForm().tcpConnected());
  EXPECT_EQ(gViews().Count(), 0);
  EXPECT_EQ(gViews().ActiveView(), nullptr);
  EXPECT_EQ(view->Config(), nullptr);
  EXPECT_EQ(view->ConfigTree(), nullptr);
  EXPECT_EQ(kivDirectoryLink().ConnectedKivId(), -99);
  EXPECT_EQ(status->panelPicture(3), ui::kPictureOffLine);
}

INSTANTIATE_TEST_SUITE_P(Versions, Logout, ::testing::ValuesIn(kLogouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeTest, AnOlderSeriesDeviceGetsNoLogout) {
  connect("452");
  tree->BuildTree();
  sim->clearRequests();
  tree->Unload();
  EXPECT_TRUE(requestsOf(17).isEmpty());
  EXPECT_FALSE(commForm().tcpConnected());
}

class Windows : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    connect("452");
    tree->BuildTree();
    other = gViews().Add(QStringLiteral("other"), 3, QStringLiteral("other"));
  }
  std::shared_ptr<TestViewWindow> window(const char* name, const std::shared_ptr<clsView>& of, bool refuses = false) {
    auto w = std::make_shared<TestViewWindow>(QString::fromLatin1(name), of, refuses);
    registerViewWindow(w);
    windows.push_back(w);
    return w;
  }
  std::shared_ptr<clsView> other;
  std::vector<std::shared_ptr<TestViewWindow>> windows;
};

TEST_F(Windows, OfTheViewAreAskedToStopAndClosedAndOthersStay) {
  const auto alarms = window("frmAlarms", view);
  const auto otherAlarms = window("frmAlarms", other);
  const auto form = window("frmAnalogInput", view);
  const auto network = window("frmRtuNetwork", view);
  const auto otherNetwork = window("frmRtuNetwork", other);
  const auto monitor = window("frmIoMonitor", view);
  EXPECT_EQ(TreeShellServices().openFormsOfView(*view),
            (QStringList{"frmAlarms", "frmAnalogInput", "frmRtuNetwork", "frmIoMonitor"}));

  tree->Unload();
  for (const auto& w : {alarms, monitor}) {
    EXPECT_TRUE(w->askedToClose) << w->windowName().toStdString();
    EXPECT_FALSE(w->loaded()) << w->windowName().toStdString();
  }
  EXPECT_FALSE(form->askedToClose);
  EXPECT_FALSE(form->loaded());
  EXPECT_FALSE(network->loaded());
  EXPECT_EQ(network->unloadRequests, 1);
  for (const auto& w : {otherAlarms, otherNetwork}) {
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ(w->unloadRequests, 0);
    EXPECT_FALSE(w->askedToClose);
  }
  EXPECT_EQ(view->Config(), nullptr);
}

TEST_F(Windows, ThatRefusesToCloseKeepsALiveView) {
  const auto busy = window("frmEvents", view, true);
  tree->Unload();
  EXPECT_TRUE(busy->askedToClose);
  EXPECT_TRUE(busy->loaded());
  EXPECT_FALSE(tree->loaded());
  // The view has left the list, but the window still reaches its device object and data.
  EXPECT_EQ(gViews().Count(), 1);
  EXPECT_EQ(busy->parentView()->Config(), kiv.get());
  EXPECT_EQ(busy->parentView()->ConfigData(), data.get());
  EXPECT_EQ(busy->parentView()->ConfigTree(), nullptr);
}

TEST_F(TreeTest, ClosingAFileViewLeavesTheOnlineViewAlone) {
  connect("960");
  tree->BuildTree();
  const auto onlineWindow = std::make_shared<TestViewWindow>(QStringLiteral("frmAlarms"), view);
  registerViewWindow(onlineWindow);
  kivDirectoryLink().setConnectedKivId(5);

  auto fileTree = std::make_shared<frmConfigTree>(area.get());
  auto file = gViews().Add(QStringLiteral("C:/site.960"), 3, QStringLiteral("C:/site.960"));
  auto fileData = std::make_shared<clsKivData>();
  fileData->KivType = 6;
  fileData->KivProtocolVersion = QStringLiteral("3.92");
  file->Config(std::make_shared<testsupport::ConfigSourceDouble>());
  file->ConfigData(fileData);
  file->KivType(6);
  file->KivProtocolVersion(QStringLiteral("3.92"));
  file->ConfigTree(fileTree);
  fileTree->mView(file);
  // The caption of a file may hold the words of an online view: what the view is decides.
  fileTree->Caption(QStringLiteral("On Line - Com1.960"));
  gViews().ActiveView(view);
  sim->clearRequests();

  fileTree->Unload();
  EXPECT_FALSE(fileTree->loaded());
  EXPECT_TRUE(sim->requests().isEmpty()) << "no logout for a file";
  EXPECT_TRUE(commForm().tcpConnected());
  EXPECT_EQ(kivDirectoryLink().ConnectedKivId(), 5);
  EXPECT_EQ(gViews().Count(), 1);
  EXPECT_EQ(gViews().ActiveView(), view);
  EXPECT_TRUE(onlineWindow->loaded());
  EXPECT_EQ(onlineWindow->unloadRequests, 0);
  EXPECT_EQ(view->Config(), kiv.get());
  EXPECT_TRUE(tree->loaded());
}

TEST_F(TreeTest, TheCloseBoxClosesTheViewThroughTheEventLoop) {
  connect("452");
  tree->BuildTree();
  tree->window()->close();
  app::doEvents();
  EXPECT_FALSE(tree->loaded());
  EXPECT_EQ(gViews().Count(), 0);
}

// The window's close arrives while another window's exchange waits for its
// reply: the window goes at once, the exchange is not cut off, and the logout
// and the closing of the port follow when the link is free.
class ClosingDuringAnExchange : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    connect("960");
    tree->BuildTree();
    view->KivProtocolVersion(QStringLiteral("3.50"));
    gComm().TotalTimeoutConstant(3.0f);
    sim->clearRequests();
  }
  // One exchange whose reply comes late; `duringWait` runs while it waits.
  qint16 slowExchange(const std::function<void()>& duringWait) {
    app::singleShot(100, duringWait);
    sim->injectFault({kivsim::FaultKind::LateReply, 0, 400});
    const QByteArray request = frame::build(kDevice, kDeviceGroup, 3, 1, 6, {});
    frame::Buffer tx{}, rx{};
    std::copy(request.begin(), request.end(), tx.begin());
    int received = 0;
    return gComm().Kiv_SendReceive(tx, static_cast<int>(request.size()), rx, received);
  }
};

TEST_F(ClosingDuringAnExchange, LogsOutAndClosesThePortWhenTheLinkIsFree) {
  QStringList logoutsDuringWait{QStringLiteral("not run")};
  bool connectedDuringWait = false;
  const qint16 result = slowExchange([&] {
    tree->Unload();
    logoutsDuringWait = logouts(requestsOf(17));
    connectedDuringWait = commForm().tcpConnected();
  });
  EXPECT_EQ(result, kExchangeOk);
  EXPECT_TRUE(logoutsDuringWait.isEmpty());
  EXPECT_TRUE(connectedDuringWait);
  EXPECT_FALSE(tree->loaded());
  EXPECT_EQ(gViews().Count(), 0);

  EXPECT_TRUE(app::waitUntil([&] { return !viewlink::releasePending(); }, 2000));
  EXPECT_EQ(logouts(requestsOf(17)), QStringList{QStringLiteral("short 1000")});
  EXPECT_FALSE(commForm().tcpConnected());
}

TEST_F(ClosingDuringAnExchange, ANewConnectionMeanwhileKeepsTheLinkAndGetsNoLogout) {
  std::shared_ptr<clsView> next;
  slowExchange([&] {
    tree->Unload();
    // The next connection's view, made before the exchange ended.
    next = gViews().Add(QStringLiteral("next"), 1, QStringLiteral("next"));
  });
  EXPECT_TRUE(app::waitUntil([&] { return !viewlink::releasePending(); }, 2000));
  EXPECT_TRUE(requestsOf(17).isEmpty());
  EXPECT_TRUE(commForm().tcpConnected());
}

}  // namespace
}  // namespace treetest
