// The RTU network window in the running program against simulated access
// points: Configure > I/O > "&Network Radio Module" opens one window per
// view, the link runs at 3 retries and 6.0 s while any is open, the auto
// scan switches its captions and tabs, and the Design tab's splitter and
// scroll bars keep their limits and shares.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <functional>

#include "app/timer.h"
#include "common/bound_control.h"
#include "common/press.h"
#include "link/cls_comm.h"
#include "rtunet/frm_rtu_network.h"
#include "ui/percent_scroll_area.h"
#include "ui/splitter_bar.h"
#include "ui/tab_strip.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kNetworkRadioItem = 18;

class RtuNetworkProgram : public PersonaProgramTest {
 protected:
  // Chooses the menu item and gives back the window of the active view.
  frmRtuNetwork* openNetwork() {
    ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
    ui::MenuItem* item = io.findItem(kNetworkRadioItem);
    if (!item || !item->Visible() || !item->Enabled()) return nullptr;
    testui::choose(io, kNetworkRadioItem);
    settle(100);
    return openWindows().empty() ? nullptr : openWindows().back();
  }

  static std::vector<frmRtuNetwork*> openWindows() {
    std::vector<frmRtuNetwork*> all;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded()) all.push_back(f);
    return all;
  }
};

class RtuNetworkOpen : public RtuNetworkProgram {
 public:
  void opens(const char* persona, bool accessPoint, qint16 pointType) {
    ASSERT_TRUE(connectTo(persona)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    const qint16 retries = gComm().NumRetries();
    const float timeout = gComm().TotalTimeoutConstant();
    frmRtuNetwork* f = openNetwork();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Caption().left(15), QStringLiteral("RTU Network 7 -"));
    EXPECT_EQ(f->state().mIsAccessPoint, accessPoint);
    EXPECT_TRUE(f->state().mOnline);
    EXPECT_EQ(f->state().mMaxDevices, 25);
    EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(16), ControlBinding::parameter(pointType, pointType == 20 ? 11 : 12)));
    EXPECT_EQ(f->TextBox(15).Text(), QStringLiteral("7"));
    EXPECT_EQ(f->control<ui::ComboBox>(QStringLiteral("Combo1")).ListIndex(), 3);
    for (int t = 0; t < frmRtuNetwork::kTabCount; ++t)
      EXPECT_EQ(f->SSTab().TabVisible(t), t == 0 || t == 3 || (accessPoint && t != 5)) << "tab " << t;
    EXPECT_EQ(gComm().NumRetries(), 3);
    EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), 6.0f);
    if (accessPoint) {
      f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
      testui::press(*f, 8);
      EXPECT_EQ(f->control<ui::Grid>(QStringLiteral("ComList")).TextMatrix(3, 0), QStringLiteral("3"));
      EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
      // Auto Scan closes the other tabs and says how to stop; a second press stops it.
      testui::press(*f, 9);
      EXPECT_EQ(f->cmdButton(9).Caption(), QStringLiteral("Stop Scan"));
      EXPECT_EQ(f->cmdButton(13).Caption(), QStringLiteral("Stop Scan"));
      EXPECT_FALSE(f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab));
      EXPECT_TRUE(f->Timer1().isActive());
      testui::press(*f, 9);
      EXPECT_EQ(f->cmdButton(9).Caption(), QStringLiteral("Aut&o Scan"));
      EXPECT_TRUE(f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab));
      EXPECT_FALSE(f->Timer1().isActive());
    }
    // The menu again raises the open window.
    EXPECT_EQ(openNetwork(), f);
    EXPECT_EQ(openWindows().size(), 1u);
    EXPECT_TRUE(f->Unload());
    flushDeletes();
    EXPECT_EQ(gComm().NumRetries(), retries);
    EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), timeout);
  }
};

TEST_F(RtuNetworkOpen, OnTheKiv960AccessPoint) { opens("rtunet-ap-960-3.70", true, 139); }
TEST_F(RtuNetworkOpen, OnTheKiv960LAccessPoint) { opens("rtunet-ap-960l-1.50", true, 139); }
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

}  // namespace
}  // namespace shelltest
