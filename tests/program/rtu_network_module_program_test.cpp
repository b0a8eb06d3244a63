// The RTU network window's Module/Network tab and a network device's own
// imports and exports in the running program, connected from its command
// line to the simulator program: the tab's texts on each access point, a
// discovery the access point never ends stopped with the same button, a
// failed read of the device's tables said, and renders of the tab and of a
// network device's values for review.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QMdiSubWindow>
#include <QTimer>
#include <functional>

#include "common/page_sheet.h"
#include "common/press.h"
#include "common/settle.h"
#include "formkit/control_arrays.h"
#include "rtunet/frm_rtu_network.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/tab_strip.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kNetworkRadioItem = 18;

// The tests open the window with openNetwork() once connectTo() has succeeded, and read what the
// program said through shown(). Messages from the connection and the opening are still in that
// list unless a test clears them.
class RtuNetworkModuleProgram : public PersonaProgramTest {
 protected:
  // Chooses the menu item, lets events run, then searches all widgets for a loaded network window
  // belonging to the active view, so one open on another view is not returned. Returns null when
  // there is none; callers assert on it before use.
  frmRtuNetwork* openNetwork() {
    ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
    testui::choose(io, kNetworkRadioItem);
    settle(100);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded() && f->parentClsView() == gViews().ActiveView())
        return f;
    return nullptr;
  }
  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }
  static ui::Grid& grid(frmRtuNetwork& f, int index) { return f.control<ui::Grid>(QStringLiteral("FlexGrid"), index); }
};

TEST_F(RtuNetworkModuleProgram, ANetworkDevicesValuesTabShowsItsOwnExportsAndImports) {
  ASSERT_TRUE(connectTo("rtunet-node-960-3.70")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kValuesTab);
  settle(80);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  // The row count includes the heading row: 1 + 3 exports = 4.
  EXPECT_EQ(grid(*f, 0).Rows(), 4) << "three exports in use";
  EXPECT_EQ(grid(*f, 1).Rows(), 4) << "three imports in use";
  // The second import row is numbered 4, not 2: the first column does not simply count the rows.
  EXPECT_EQ(grid(*f, 1).TextMatrix(2, 0), QStringLiteral("4"));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

TEST_F(RtuNetworkModuleProgram, AFailedReadOfTheImportsIsSaidAndTheExportsStay) {
  // Only reads of 175.2, in the import table, are refused, so the exports can still be read.
  ASSERT_TRUE(connectTo("rtunet-node-960-3.70", {QStringLiteral("--refuse-reads"), QStringLiteral("175.2")}))
      << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  // Comparing the whole list also proves that the failure is said once and nothing else is.
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Read Import DataIDs from device 1 FAILED.")});
  EXPECT_EQ(f->state().exportCount(), 3);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

TEST_F(RtuNetworkModuleProgram, StopDiscoveryStopsADiscoveryTheAccessPointWouldNotEnd) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70", {QStringLiteral("--discovery"), QStringLiteral("never-ends")}))
      << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  settle(30);
  // Drops what the opening said, so the later check for silence covers the discovery alone.
  messages->clear();
  // The stop pressed while the discovery is followed.
  ui::FormRef<frmRtuNetwork> held(f);
  bool pressedWhileRunning = false;
  // Does nothing if the window has gone or the discovery is over. The flag then stays false and
  // the test fails, instead of passing without a stop having been pressed.
  std::function<void()> stopLater = [&] {
    if (!held || !held->state().mDiscovering) return;
    pressedWhileRunning = true;
    testui::press(*held, 10);
  };
  // Set before the first press, which has to handle events while it follows the discovery for this
  // timer to fire during it.
  QTimer::singleShot(50, stopLater);
  testui::press(*f, 10);
  settle(30);
  // Events ran during the press, so the window is checked through the guarded reference before the
  // plain pointer is used again.
  ASSERT_TRUE(held);
  EXPECT_TRUE(pressedWhileRunning);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString() << " (no \"still running\" after a stop)";
  EXPECT_EQ(f->cmdButton(10).Caption(), QStringLiteral("Disco&ver"));
  EXPECT_FALSE(f->state().mDiscovering);
  // With the design marked unchanged, closing has no unsaved design to ask about.
  f->state().mDesignChanged = false;
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// --- renders for review ------------------------------------------------------------------------

class RtuNetworkModuleRender : public RtuNetworkModuleProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(RtuNetworkModuleRender, TheModuleTabOrTheValuesTab) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  ASSERT_TRUE(connectTo(GetParam()));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  // Inside an MDI subwindow the subwindow is resized and grabbed, so its frame is in the picture;
  // otherwise the form itself is.
  QWidget* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : static_cast<QWidget*>(f);
  frame->resize(1200, 800);
  const bool node = QString::fromLatin1(GetParam()).contains(QLatin1String("-node-"));
  QList<QPixmap> pages;
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  settle(80);
  pages << frame->grab();
  // A network device adds its values tab. An access point adds the encryption tab only where that
  // tab is visible, so a picture has one or two pages.
  if (node) {
    f->SSTab().setTab(frmRtuNetwork::kValuesTab);
    settle(80);
    pages << frame->grab();
  } else if (f->SSTab().TabVisible(frmRtuNetwork::kEncryptionTab)) {
    f->SSTab().setTab(frmRtuNetwork::kEncryptionTab);
    settle(80);
    pages << frame->grab();
  }
  const QString name = QStringLiteral("rtu-network-module-%1.png").arg(QString::fromLatin1(GetParam()));
  EXPECT_FALSE(testui::savePagesSideBySide(pages, name).isEmpty());
  f->state().mDesignChanged = false;
  f->Unload();
  flushDeletes();
}

INSTANTIATE_TEST_SUITE_P(Devices, RtuNetworkModuleRender,
                         ::testing::Values("rtunet-ap-960-3.70", "rtunet-ap-960l-1.50", "rtunet-ap-237-1.90",
                                           "rtunet-node-960-3.70"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           // Test names may hold only letters, digits and underscores:
                           // "rtunet-ap-237-1.90" becomes "rtunet_ap_237_1_90". A new device must
                           // still give a unique name after this.
                           QString n = QString::fromLatin1(i.param);
                           n.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return n.toStdString();
                         });

}  // namespace
}  // namespace shelltest
