// The RTU network window in the running program against simulated access
// points: Configure > I/O > "&Network Radio Module" opens one window per
// view, the link runs at 3 retries and 6.0 s while any is open, the auto
// scan switches its captions and tabs, and the Design tab's splitter and
// scroll bars keep their limits and shares.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "save_configuration.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <cmath>
#include <algorithm>
#include <functional>

#include "app/clock.h"
#include "app/timer.h"
#include "common/bound_control.h"
#include "common/page_sheet.h"
#include "common/network_window.h"
#include "common/press.h"
#include "link/cls_comm.h"
#include "rtunet/frm_rtu_network.h"
#include "ui/percent_scroll_area.h"
#include "ui/splitter_bar.h"
#include "ui/tab_strip.h"

namespace shelltest {
namespace {

using programtest::settle;


class RtuNetworkProgram : public PersonaProgramTest {
 protected:
  // Chooses the menu item and gives back the window of the active view.
  frmRtuNetwork* openNetwork() { return testnet::chooseNetworkRadioModule(*window); }

  // The online view of the access point the simulator plays as `persona`,
  // its every reply `replyDelayMs` late and each write and identify
  // request printed.
  // The program waits on the real clock: the simulator's delays are real.
  std::shared_ptr<clsView> connectLate(const char* persona, int replyDelayMs, const QStringList& more = {}) {
    if (replyDelayMs > 0) realClock_ = std::make_unique<RealClock>();
    QString said;
    simprogram::start(simulator,
                      QStringList{QStringLiteral("--no-pty"), QStringLiteral("--log-writes"), QStringLiteral("--persona"),
                                  QString::fromLatin1(persona), QStringLiteral("--reply-delay"),
                                  QString::number(replyDelayMs)} +
                          more,
                      port, said);
    makeComposedWindow();
    if (!window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
      return nullptr;
    window->show();
    settle(300);
    const std::shared_ptr<clsView> online = gViews().ActiveView();
    return online && online->ViewType() == 1 ? online : nullptr;
  }

  // What the simulator printed so far.
  QString simulatorSaid() {
    said_ += QString::fromLatin1(simulator.readAllStandardOutput());
    return said_;
  }

  // Runs `action` once from the event loop as soon as `ready` holds, and
  // lets the loop run until it has run and `done` holds (at most `ms`).
  static bool whenThen(const std::function<bool()>& ready, const std::function<void()>& action,
                       const std::function<bool()>& done, int ms) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (acted || !ready()) return;
      acted = true;
      action();
    });
    poll.start();
    for (int waited = 0; waited < ms && !(acted && done()); waited += 20) settle(20);
    poll.stop();
    return acted && done();
  }

  static std::vector<frmRtuNetwork*> openWindows() { return testnet::openNetworkWindows(); }

  // The window's close box pressed from the event loop that runs the job, without a loop of its own.
  static void closeBoxNow(frmRtuNetwork& f) {
    if (QWidget* frame = f.parentWidget()) frame->close();
    else f.close();
  }

  // Calls `seen` when the watched widget is hidden, while its children are still whole.
  class HideWatch : public QObject {
   public:
    HideWatch(QWidget& widget, std::function<void()> seen) : seen_(std::move(seen)) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Hide) seen_();
      return false;
    }

   private:
    std::function<void()> seen_;
  };

 private:
  struct RealClock {
    RealClock() { app::useRealClock(); }
    ~RealClock() { app::useFastForwardClock(); }
  };
  QString said_;
  std::unique_ptr<RealClock> realClock_;
};

class RtuNetworkOpen : public RtuNetworkProgram {
 public:
  void opens(const char* persona, bool accessPoint, qint16 pointType, const char* keySize = "None") {
    ASSERT_TRUE(connectTo(persona)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    const qint16 retries = gComm().NumRetries();
    const float timeout = gComm().TotalTimeoutConstant();
    frmRtuNetwork* f = openNetwork();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(f->isVisible());
    // The personas keep no station name: the caption ends at the network.
    EXPECT_EQ(f->Caption(), QStringLiteral("RTU Network 7"));
    EXPECT_EQ(f->state().mIsAccessPoint, accessPoint);
    EXPECT_TRUE(f->state().mOnline);
    EXPECT_EQ(f->state().mMaxDevices, 25);
    EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(16), ControlBinding::parameter(pointType, pointType == 20 ? 11 : 12)));
    EXPECT_EQ(f->TextBox(15).Text(), QStringLiteral("7"));
    // The key size from the network word; the 237 keeps no system mode or board health to show.
    EXPECT_EQ(f->TextBox(28).Text(), QString::fromLatin1(keySize));
    EXPECT_EQ(f->TextBox(11).Visible(), pointType != 20);
    EXPECT_EQ(f->TextBox(13).Visible(), pointType != 20);
    EXPECT_EQ(f->control<ui::ComboBox>(QStringLiteral("Combo1")).ListIndex(), 3);
    for (int t = 0; t < frmRtuNetwork::kTabCount; ++t)
      EXPECT_EQ(f->SSTab().TabVisible(t), t == 0 || t == 3 || accessPoint) << "tab " << t;
    EXPECT_EQ(gComm().NumRetries(), 3);
    EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), 6.0f);
    if (accessPoint) {
      f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
      testui::press(*f, 8);
      const auto& com = f->control<ui::Grid>(QStringLiteral("ComList"));
      EXPECT_EQ(com.TextMatrix(3, 0), QStringLiteral("3"));
      // The list as the access point keeps it: each entry in use with its
      // radio, the second without updates, the third out of touch on the
      // Kiv960 access point (and in touch on the others).
      EXPECT_EQ(com.TextMatrix(2, 1), QStringLiteral("RTU 2"));
      EXPECT_EQ(com.TextMatrix(2, 2), QStringLiteral("102"));
      EXPECT_EQ(com.TextMatrix(2, 8), QStringLiteral("NoUpdate"));
      EXPECT_EQ(com.CellBackColorAt(2, 8), 0x0000FFFFu);
      EXPECT_EQ(com.CellBackColorAt(2, 4), 0x000000FFu);  // 50 over a noise of 40
      if (QLatin1String(persona) == QLatin1String("rtunet-ap-960-3.70")) {
        EXPECT_EQ(com.TextMatrix(3, 7), QStringLiteral("Comm Fail"));
        EXPECT_EQ(com.CellBackColorAt(3, 7), 0x000000FFu);
        EXPECT_TRUE(com.TextMatrix(3, 8).isEmpty());
      } else {
        EXPECT_EQ(com.TextMatrix(3, 7), QStringLiteral("Good"));
        EXPECT_NE(com.CellBackColorAt(3, 7), 0x000000FFu);
        EXPECT_EQ(com.TextMatrix(3, 8), QStringLiteral("Good"));
      }
      EXPECT_TRUE(com.TextMatrix(1, 4).isEmpty());
      EXPECT_TRUE(com.TextMatrix(4, 1).isEmpty());
      EXPECT_EQ(f->state().mDevices[2].DeviceId, 102);
      // The values tab lists the devices with a radio in use.
      auto& devices = f->control<ui::ComboBox>(QStringLiteral("ComboBox"), 0);
      ASSERT_EQ(devices.ListCount(), 3);
      EXPECT_EQ(devices.Text(), QStringLiteral("1 - RTU 1"));
      EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
      // Auto Scan closes the other tabs and says how to stop; a second press stops it.
      testui::press(*f, 9);
      EXPECT_EQ(f->cmdButton(9).Caption(), QStringLiteral("Stop Scan"));
      EXPECT_EQ(f->cmdButton(13).Caption(), QStringLiteral("Stop Scan"));
      EXPECT_FALSE(f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab));
      EXPECT_TRUE(f->Timer1().isActive());
      // The tab's working controls are closed too, its Auto Scan left to stop the scan.
      EXPECT_FALSE(f->cmdButton(8).Enabled());
      EXPECT_FALSE(f->cmdButton(10).Enabled());
      EXPECT_FALSE(com.Enabled());
      EXPECT_TRUE(f->cmdButton(9).Enabled());
      testui::press(*f, 9);
      EXPECT_EQ(f->cmdButton(9).Caption(), QStringLiteral("Aut&o Scan"));
      EXPECT_TRUE(f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab));
      EXPECT_FALSE(f->Timer1().isActive());
      EXPECT_TRUE(f->cmdButton(8).Enabled());
      EXPECT_TRUE(com.Enabled());
    }
    // The menu again raises the open window.
    EXPECT_EQ(openNetwork(), f);
    EXPECT_EQ(openWindows().size(), 1u);
    EXPECT_TRUE(testnet::closes(*f));
    flushDeletes();
    EXPECT_EQ(gComm().NumRetries(), retries);
    EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), timeout);
  }
};

TEST_F(RtuNetworkOpen, OnTheKiv960AccessPoint) { opens("rtunet-ap-960-3.70", true, 139, "128 Bit"); }
TEST_F(RtuNetworkOpen, OnTheKiv960LAccessPoint) { opens("rtunet-ap-960l-1.50", true, 139, "256 Bit"); }
TEST_F(RtuNetworkOpen, OnTheMarlix237AccessPoint) { opens("rtunet-ap-237-1.90", true, 20); }
TEST_F(RtuNetworkOpen, OnANetworkDevice) { opens("rtunet-node-960-3.70", false, 139); }

TEST_F(RtuNetworkProgram, TheTreesClosingClosesTheWindow) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70"));
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  ASSERT_TRUE(openNetwork());
  shellServices().closeTreeWindow(view);
  flushDeletes();
  EXPECT_TRUE(openWindows().empty());
}

TEST_F(RtuNetworkProgram, SplitterKeepsItsLimitsAndTheCanvasItsScrollShare) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70"));
  // The main window at its built-in size, as on a screen that holds it (the
  // test's screen is smaller, and the window starts within it).
  window->resize(1024, 720);
  settle(50);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  ASSERT_TRUE(f->designArea()->isVisible());
  ui::SplitterBar* bar = f->splitter();
  const auto drag = [bar](int dx) {
    const QPoint at(1, 10);
    QMouseEvent down(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &down);
    const QPoint to(1 + dx, 10);
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &up);
  };
  EXPECT_DOUBLE_EQ(f->splitterLeft(), frmRtuNetwork::kSplitterStartTwips);
  const double third = f->scaleWidthTwips() / 3;
  drag(ui::twipsToPixels(-3600));  // to 400 twips
  EXPECT_DOUBLE_EQ(f->splitterLeft(), 1000);
  drag(ui::twipsToPixels(static_cast<int>(third)));
  EXPECT_DOUBLE_EQ(f->splitterLeft(), third);
  EXPECT_EQ(bar->x(), ui::twipsToPixels(static_cast<int>(third)));

  // The canvas at a scroll share stays at that share of the new distance.
  ui::PercentScrollArea* area = f->viewport();
  QWidget* canvas = f->canvas();
  EXPECT_EQ(canvas->width(), ui::twipsToPixels(frmRtuNetwork::kCanvasWidthTwips));
  area->horizontalScrollBar()->setValue(100);
  EXPECT_EQ(canvas->x() + canvas->width(), area->viewport()->width());
  area->horizontalScrollBar()->setValue(0);
  EXPECT_EQ(canvas->x(), 0);
  area->horizontalScrollBar()->setValue(50);
  f->window()->resize(f->window()->width() - 100, f->window()->height());
  settle(50);
  EXPECT_NEAR(canvas->x(), -(canvas->width() - area->viewport()->width()) / 2, 1);
  EXPECT_EQ(f->zoom()->value(), 100);
}

// A left-button drag of the splitter bar by `dx` pixels.
void dragBar(QWidget* bar, int dx) {
  const QPoint at(1, 10);
  QMouseEvent down(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &down);
  const QPoint to(1 + dx, 10);
  QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QMouseEvent up(QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &up);
}

QRect rectIn(QWidget* w, QWidget* in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); }

TEST_F(RtuNetworkProgram, TheDesignAreaFollowsTheWindowWithItsButtonsAndZoomInView) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70"));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  QWidget* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : static_cast<QWidget*>(f);
  QWidget* page = f->SSTab().page(frmRtuNetwork::kDesignTab);
  const auto sizeTo = [&](QSize size) {
    window->resize(size + QSize(200, 200));
    frame->resize(size);
    settle(100);
  };
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    SCOPED_TRACE(size.width());
    sizeTo(size);
    // The area takes the page, whatever its size.
    EXPECT_GT(f->designArea()->width(), page->width() - 10);
    EXPECT_GT(f->designArea()->height(), page->height() - 10);
    const QRect viewport = rectIn(f->viewport(), page);
    EXPECT_GT(viewport.width(), 0);
    EXPECT_TRUE(page->rect().contains(viewport)) << viewport.x() << "," << viewport.width();
    QWidget* over = f->viewport()->viewport();
    QRect row;
    for (int index : {12, 15, 21}) {
      const QRect b = f->cmdButton(index).widget()->geometry();
      EXPECT_TRUE(over->rect().contains(b)) << "button " << index;
      row |= b;
    }
    const QRect zoom = f->zoom()->parentWidget()->geometry();
    EXPECT_TRUE(over->rect().contains(zoom));
    EXPECT_FALSE(zoom.intersects(row));
  }

  // At 1600 wide a drag far right stops at a third of the area, the viewport beside it.
  ui::SplitterBar* bar = f->splitter();
  dragBar(bar, 600);
  const double third = f->scaleWidthTwips() / 3;
  EXPECT_DOUBLE_EQ(f->splitterLeft(), third);
  EXPECT_TRUE(f->designArea()->rect().contains(bar->geometry()));
  EXPECT_GT(f->viewport()->width(), 0);
  EXPECT_TRUE(page->rect().contains(rectIn(f->viewport(), page)));
  // A narrower window pulls it to a third of the narrower area; the wider one gives its place back.
  sizeTo(QSize(1000, 700));
  EXPECT_NEAR(f->splitterLeft(), f->scaleWidthTwips() / 3, 1e-6);
  EXPECT_LT(f->splitterLeft(), third);
  EXPECT_EQ(bar->x(), ui::twipsToPixels(static_cast<int>(std::lround(f->splitterLeft()))));
  EXPECT_TRUE(page->rect().contains(rectIn(f->viewport(), page)));
  sizeTo(QSize(1600, 1000));
  EXPECT_DOUBLE_EQ(f->splitterLeft(), third);
}

// --- reads that fail ------------------------------------------------------------------------------

// How many of the messages said so far contain `text`.
qsizetype said(const QStringList& messages, const QString& text) {
  return std::count_if(messages.begin(), messages.end(), [&text](const QString& m) { return m.contains(text); });
}

TEST_F(RtuNetworkProgram, AnAutoScanStopsAtItsFirstFailedTickAndSaysItOnce) {
  ASSERT_TRUE(connectLate("rtunet-ap-960-3.70", 1, {QStringLiteral("--line-drop-after"), QStringLiteral("80")}));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  testui::press(*f, 9);
  const QString failed = QStringLiteral("Read Commissioned Device List - FAILED.");
  for (int waited = 0; waited < 20000 && said(messages->texts(), failed) == 0; waited += 50) settle(50);
  ASSERT_EQ(said(messages->texts(), failed), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  settle(3000);
  EXPECT_EQ(said(messages->texts(), failed), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->cmdButton(9).Caption(), QStringLiteral("Aut&o Scan"));
  EXPECT_FALSE(f->Timer1().isActive());
  EXPECT_TRUE(f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab));
  // The line is lost: Update and Auto Scan wait for a new connect.
  EXPECT_FALSE(f->cmdButton(8).Enabled());
  EXPECT_FALSE(f->cmdButton(9).Enabled());
}

TEST_F(RtuNetworkProgram, AModuleReadThatFailsDerivesNothingAndSaysSo) {
  ASSERT_TRUE(connectLate("rtunet-ap-960-3.70", 0, {QStringLiteral("--short-point-type"), QStringLiteral("139:14")}));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const QString mark = QStringLiteral("#TLP#");
  EXPECT_EQ(said(messages->texts(), QStringLiteral("Read Network Radio Module configuration FAILED.")), 1)
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The power could not be read: its milliwatts are no number either.
  EXPECT_EQ(f->TextBox(17).Text(), mark);
  EXPECT_EQ(f->TextBox(18).Text(), mark);
  if (f->TextBox(16).Text() == mark) {
    EXPECT_EQ(f->TextBox(15).Text(), mark);
    EXPECT_EQ(f->control<ui::ComboBox>(QStringLiteral("Combo1")).ListIndex(), -1);
  } else {
    EXPECT_EQ(f->TextBox(15).Text(), QStringLiteral("7"));
  }
  // Update reads again and says it again, once (the access point opens on its Commission tab).
  EXPECT_EQ(f->SSTab().Tab(), frmRtuNetwork::kCommissionTab);
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  testui::press(*f, 3);
  EXPECT_EQ(said(messages->texts(), QStringLiteral("Read Network Radio Module configuration FAILED.")), 2);
  EXPECT_TRUE(testnet::closes(*f));
}

// --- closing while something runs, against an access point that answers late ------------------

TEST_F(RtuNetworkProgram, ACloseDuringAnAutoScanTickStopsTheScanAndClosesWhenTheTickEnds) {
  ASSERT_TRUE(connectLate("rtunet-ap-960-3.70", 200));
  const qint16 retries = gComm().NumRetries();
  const float timeout = gComm().TotalTimeoutConstant();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  QPointer<QWidget> alive(f);
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  testui::press(*f, 9);
  bool refused = false;
  bool stopAsked = false;
  EXPECT_TRUE(whenThen([f] { return f->state().mInScan; },
                       [&] {
                         closeBoxNow(*f);
                         refused = alive && f->isLoaded();
                         stopAsked = f->state().mStopScan && f->state().mUnloadPending;
                       },
                       [&] { return !alive || !f->isLoaded(); }, 10000));
  EXPECT_TRUE(refused);
  EXPECT_TRUE(stopAsked);
  flushDeletes();
  EXPECT_TRUE(openWindows().empty());
  EXPECT_EQ(gComm().NumRetries(), retries);
  EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), timeout);
}

// A close during a command never cuts it off: the command reads on to its
// end, and the window closes then.
TEST_F(RtuNetworkProgram, ACloseDuringABusyCommandWaitsForItsEnd) {
  ASSERT_TRUE(connectLate("rtunet-ap-960l-1.50", 300));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  ui::FormRef<frmRtuNetwork> held(f);
  bool waited = false;
  // What the list holds as the window goes: the close follows the command's
  // end at once, so no poll can be sure to see the list in between.
  QString read;
  HideWatch watch(*f, [&] {
    if (read.isEmpty()) read = f->control<ui::Grid>(QStringLiteral("ComList")).TextMatrix(2, 1);
  });
  app::singleShot(0, [f] { testui::press(*f, 8); });
  EXPECT_TRUE(whenThen(
      [f] { return f->operationRunning(); },
      [&] {
        if (QWidget* frame = f->parentWidget()) frame->close();
        else f->close();
        waited = held && f->isLoaded();
      },
      [&] { return !held || !f->operationRunning(); }, 10000));
  EXPECT_TRUE(waited) << "the window stays while the command runs";
  testwait::settleUntil([&] { return !held; }, 5000);
  flushDeletes();
  EXPECT_FALSE(held) << "the window closed once the command had ended";
  EXPECT_EQ(read, QStringLiteral("RTU 2")) << "the command read the list to its end";
}

TEST_F(RtuNetworkProgram, ClosingWhileADeviceIdentifiesItselfStopsItFirst) {
  ASSERT_TRUE(connectLate("rtunet-ap-960-3.70", 150));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  testui::press(*f, 8);
  auto& com = f->control<ui::Grid>(QStringLiteral("ComList"));
  EXPECT_FALSE(f->cmdButton(16).Enabled());
  testui::clickCell(com, 2, 1);
  ASSERT_TRUE(f->cmdButton(16).Enabled());

  // Identify, and stop: the device's status comes back.
  testui::press(*f, 16);
  EXPECT_EQ(f->cmdButton(16).Caption(), QStringLiteral("Stop Identifying"));
  EXPECT_EQ(com.TextMatrix(2, 8), QStringLiteral("Identifying"));
  EXPECT_FALSE(f->cmdButton(9).Enabled());
  EXPECT_FALSE(f->cmdButton(8).Enabled());
  EXPECT_FALSE(f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab));
  EXPECT_TRUE(whenThen([] { return true; }, [] {}, [this] { return simulatorSaid().contains(QStringLiteral("kivsim: identify 102\n")); }, 3000));
  testui::press(*f, 16);
  EXPECT_EQ(f->cmdButton(16).Caption(), QStringLiteral("&Identify"));
  EXPECT_EQ(com.TextMatrix(2, 8), QStringLiteral("NoUpdate"));
  EXPECT_TRUE(f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab));
  EXPECT_TRUE(f->cmdButton(9).Enabled());
  EXPECT_TRUE(simulatorSaid().contains(QStringLiteral("kivsim: identify 0\n")));

  // A close while the request is on its way is refused; once the device
  // identifies itself, a close stops it and goes ahead.
  bool refused = false;
  app::singleShot(0, [f] { testui::press(*f, 16); });
  EXPECT_TRUE(whenThen([f] { return f->operationRunning(); },
                       [&] {
                         closeBoxNow(*f);
                         refused = f->isLoaded();
                       },
                       [f] { return !f->operationRunning(); }, 5000));
  EXPECT_TRUE(refused);
  ASSERT_EQ(f->cmdButton(16).Caption(), QStringLiteral("Stop Identifying"));
  const int stopsBefore = static_cast<int>(simulatorSaid().count(QStringLiteral("kivsim: identify 0\n")));
  EXPECT_TRUE(testnet::closes(*f));
  flushDeletes();
  EXPECT_TRUE(openWindows().empty());
  EXPECT_EQ(simulatorSaid().count(QStringLiteral("kivsim: identify 0\n")), stopsBefore + 1);
}

// --- Download Changes against a slow access point -------------------------------------------------

// Every reply 200 ms late, as a radio network answers: the download reads
// the devices behind the access point (a Kiv960 and a Marlix 237) one
// request after the other and ends "Download COMPLETED.", each reply taken
// for the request it answers.
class RtuNetworkLateDownload : public RtuNetworkProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(RtuNetworkLateDownload, CompletesWhenEveryReplyIsLate) {
  const std::shared_ptr<clsView> view = connectLate(GetParam(), 200);
  ASSERT_TRUE(view) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The access point exports a value into devices 2 and 3, never downloaded.
  rtunet::RtuNetDesign design = testnet::designOfThreeDevices();
  for (int d = 1; d <= 3; ++d) design.mDevices[static_cast<size_t>(d)].DeviceId = 100 + d;
  const qint16 value = testnet::addExport(design, 1, view->KivType() == 10 ? "22,1,0" : "98,1,1", "FLOW");
  testnet::addImport(design, value, 2, 1);
  testnet::addImport(design, value, 3, 1);
  const QString file = testnet::saveNetworkFile(design, view->ConfigData()->StationName().trimmed(), false);
  frmRtuNetwork* f = testnet::openOnDesignTab(*window);
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(f->cmdButton(12).Enabled()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);  // the warm-start warning
  testui::press(*f, 12);
  testwait::settleUntil([&] { return messages->texts().size() > 1; }, 120000);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Download COMPLETED.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(said(messages->texts(), QStringLiteral("FAILED")), 0)
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  messages->queueAnswer(ui::Answer::No);
  messages->queueAnswer(ui::Answer::No);
  testnet::closeBox(*f);
  flushDeletes();
  QFile::remove(file);
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuNetworkLateDownload,
                         ::testing::Values("rtunet-ap-960l-1.50"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           QString n = QString::fromLatin1(i.param);
                           n.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return n.toStdString();
                         });

// --- the pass-through lock -------------------------------------------------------------------------

TEST_F(RtuNetworkProgram, ThePassThroughLockIsClaimedWhenFreeAndGivenBackAtTheClose) {
  ASSERT_TRUE(connectLate("rtunet-ap-960-3.70", 0));
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  const qint16 point = static_cast<qint16>(f->state().mModuleLogical + 1);
  const auto lock = [&view, point] {
    TLP_List list{{139, point, 26, {}}};
    return view->Config()->GetParameterValues(list) == 0 ? list[0].Value : QStringLiteral("failed");
  };
  const QString written = QStringLiteral("kivsim: list 139.%1.26\n").arg(point);
  simulatorSaid();

  // Each "Refresh Device Tree" on device 2 reads it through the access point, claiming the pass-through first.
  const auto readDevice2 = [&] { testnet::chooseOnDeviceNode(*window, *f, 7, 2, 5); };

  // Another host holds it: nothing is claimed, nothing written.
  TLP_List other{{139, point, 26, QStringLiteral("1030")}};
  ASSERT_EQ(view->Config()->SetParameterValues(other), 0);
  const qsizetype writes = simulatorSaid().count(written);
  readDevice2();
  EXPECT_FALSE(f->state().mPassthruLocked);
  EXPECT_EQ(simulatorSaid().count(written), writes);

  // Free: this program's address 3 and group 1 claim it and the clock runs.
  TLP_List freed{{139, point, 26, QStringLiteral("0")}};
  ASSERT_EQ(view->Config()->SetParameterValues(freed), 0);
  readDevice2();
  EXPECT_TRUE(f->state().mPassthruLocked);
  EXPECT_TRUE(f->tmrPassthruLock().isActive());
  EXPECT_EQ(lock(), QStringLiteral("769"));
  // Held: the next read asks the access point nothing of it.
  const qsizetype claimed = simulatorSaid().count(written);
  readDevice2();
  EXPECT_EQ(simulatorSaid().count(written), claimed);

  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(testnet::closes(*f));
  flushDeletes();
  EXPECT_EQ(lock(), QStringLiteral("0"));
  EXPECT_EQ(simulatorSaid().count(written), claimed + 1);
}

// --- two windows on two views of one link ------------------------------------------------------------

class RtuNetworkTwoViews : public RtuNetworkProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(RtuNetworkTwoViews, TheLinkKeepsTheWindowsSettingsUntilTheLastCloses) {
  const bool fileFirst = GetParam();
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70"));
  const qint16 retries = gComm().NumRetries();
  const float timeout = gComm().TotalTimeoutConstant();
  const QString saved = path(QStringLiteral("network.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  frmRtuNetwork* online = openNetwork();
  ASSERT_TRUE(online);
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  ASSERT_EQ(gViews().ActiveView()->ViewType(), 3);
  frmRtuNetwork* file = openNetwork();
  ASSERT_TRUE(file);
  ASSERT_NE(file, online);
  EXPECT_FALSE(file->state().mOnline);
  EXPECT_EQ(openWindows().size(), 2u);
  EXPECT_EQ(gComm().NumRetries(), 3);
  EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), 6.0f);

  EXPECT_TRUE(testnet::closes(*(fileFirst ? file : online)));
  flushDeletes();
  EXPECT_EQ(gComm().NumRetries(), 3);
  EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), 6.0f);
  EXPECT_TRUE(testnet::closes(*(fileFirst ? online : file)));
  flushDeletes();
  EXPECT_TRUE(openWindows().empty());
  EXPECT_EQ(gComm().NumRetries(), retries);
  EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), timeout);
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, RtuNetworkTwoViews, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "FileFirst" : "OnlineFirst"; });

// --- renders for review --------------------------------------------------------------------------------

class RtuNetworkRender : public RtuNetworkProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(RtuNetworkRender, EachTabAtTwoSizes) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  ASSERT_TRUE(connectTo(GetParam()));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  if (f->SSTab().TabVisible(frmRtuNetwork::kCommissionTab)) testui::press(*f, 8);
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    window->resize(size + QSize(200, 200));
    QWidget* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : static_cast<QWidget*>(f);
    frame->resize(size);
    settle(100);
    QList<QPixmap> pages;
    for (int t = 0; t < frmRtuNetwork::kTabCount; ++t) {
      if (!f->SSTab().TabVisible(t)) continue;
      f->SSTab().setTab(t);
      settle(80);
      pages << frame->grab();
    }
    const QString name = QStringLiteral("rtu-network-%1-%2x%3.png")
                             .arg(QString::fromLatin1(GetParam()))
                             .arg(size.width())
                             .arg(size.height());
    EXPECT_FALSE(testui::savePagesSideBySide(pages, name).isEmpty());
  }
}

// In the smallest window an engineer works in, every button of every tab
// lies wholly inside the network window, above its lower edge: the tallest
// tab's fields scroll rather than push the other tabs' buttons out of sight.
TEST_P(RtuNetworkRender, EveryTabsButtonsFitASmallWindow) {
  ASSERT_TRUE(connectTo(GetParam()));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  window->resize(1000, 700);
  QWidget* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : static_cast<QWidget*>(f);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) sub->showMaximized();
  settle(100);
  ASSERT_LE(frame->height(), 700);
  for (int t = 0; t < frmRtuNetwork::kTabCount; ++t) {
    if (!f->SSTab().TabVisible(t)) continue;
    f->SSTab().setTab(t);
    settle(50);
    // What the main window shows of the network window: its frame within the window's working area.
    QWidget* area = frame->parentWidget() ? frame->parentWidget() : frame;
    const QRect inside = area->rect() & QRect(frame->mapTo(area, QPoint(0, 0)), frame->size());
    for (QPushButton* b : f->SSTab().page(t)->findChildren<QPushButton*>()) {
      if (!b->isVisible()) continue;
      const QRect at(b->mapTo(area, QPoint(0, 0)), b->size());
      EXPECT_TRUE(inside.contains(at)) << "tab " << t << " button \"" << b->text().toStdString() << "\" at "
                                       << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                                       << " outside " << inside.width() << "x" << inside.height();
    }
  }
}

// The Module/Network tab's Network frame keeps the size of its rows at
// either window size, beside the module's fields: a larger window leaves
// the frame as it was instead of stretching it.
TEST_P(RtuNetworkRender, TheNetworkFrameKeepsItsOwnSize) {
  ASSERT_TRUE(connectTo(GetParam()));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  QWidget* network = f->control(QStringLiteral("frNetwork")).widget();
  QWidget* fields = f->control(QStringLiteral("frModule")).widget();
  std::vector<QRect> places;
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    window->resize(size + QSize(200, 200));
    QWidget* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : static_cast<QWidget*>(f);
    frame->resize(size);
    settle(80);
    SCOPED_TRACE(size.width());
    ASSERT_TRUE(network->isVisible());
    EXPECT_EQ(network->height(), network->sizeHint().height());
    EXPECT_EQ(network->width(), network->sizeHint().width());
    // Right of the module's fields, with no more than a gap between them.
    const int fieldsRight = fields->mapTo(f, QPoint(fields->width(), 0)).x();
    const int networkLeft = network->mapTo(f, QPoint(0, 0)).x();
    EXPECT_GE(networkLeft, fieldsRight);
    EXPECT_LT(networkLeft - fieldsRight, 40);
    places.push_back(QRect(network->mapTo(f, QPoint(0, 0)), network->size()));
  }
  EXPECT_EQ(places.front(), places.back());
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuNetworkRender,
                         ::testing::Values("rtunet-ap-960-3.70", "rtunet-ap-960l-1.50", "rtunet-ap-237-1.90",
                                           "rtunet-node-960-3.70"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           QString n = QString::fromLatin1(i.param);
                           n.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return n.toStdString();
                         });

}  // namespace
}  // namespace shelltest
