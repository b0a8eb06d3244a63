// View > Transaction History in the running program against the simulator
// program serving "960l-transactions-1.30": "From &Device" lists the sets of
// the device identified on firmware 1.30 and opens the viewer on a chosen
// transaction; on firmware 1.20, before the transaction history, the item
// stays off while "From &File" stays on.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "common/press.h"

#include "app/timer.h"
#include "logview/frm_transaction_history.h"
#include "logview/frm_transaction_history_select.h"
#include "shell/command_line.h"
#include "views/views.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/menu.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <functional>

namespace shelltest {
namespace {

using programtest::settle;

// Drives the transaction history submenu of the running program against a simulated device,
// checking which items are enabled and what choosing them opens. A step is queued on a timer
// before the menu item is chosen, so that it can run while that choice is being handled. The step
// finds the selection window among the top-level widgets, clicks through its two lists and presses
// OK; the test body then looks for the viewer that was opened and reads it.
frmTransactionHistorySelect* shownSelect() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<frmTransactionHistorySelect*>(w); f && f->isVisible() && !f->isUnloaded()) return f;
  return nullptr;
}

// Looks every 20 ms and queues itself again with one try fewer, so 500 tries last at least 10
// seconds. Running out is silent: the step is simply not run, and the caller has to notice from
// its results. The step is copied into each timer callback, but anything it captures by reference
// must still exist when it runs.
void whenUp(std::function<void(frmTransactionHistorySelect&)> step, int tries = 500) {
  app::singleShot(20, [step, tries] {
    if (frmTransactionHistorySelect* f = shownSelect()) {
      step(*f);
      return;
    }
    if (tries > 0) whenUp(step, tries - 1);
  });
}

// The row must exist, because its rectangle supplies the click point. That rectangle is in
// viewport coordinates, so the events go to the viewport and not to the list widget itself.
void clickLine(ui::ListBox& list, int row) {
  QListWidget* w = list.listWidget();
  const QPoint at = w->visualItemRect(w->item(row)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, w->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w->viewport(), &press);
  // The last button argument is the state after the event: left is still held on the press,
  // nothing on the release.
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w->viewport(), &release);
  // Lets queued work from the click run before the caller reads the lists.
  QCoreApplication::processEvents();
}

class TransactionViewProgram : public PersonaProgramTest {
 protected:
  void TearDown() override {
    // The viewer outlives the test body, so it is unloaded before the base fixture tears down.
    // Searching all widgets also finds one embedded in another window.
    for (QWidget* w : QApplication::allWidgets())
      if (auto* v = dynamic_cast<frmTransactionHistory*>(w); v && v->isLoaded()) v->Unload();
    PersonaProgramTest::TearDown();
  }
  bool connectOn(const char* firmware) {
    QStringList more;
    // An empty string adds no option, leaving the persona on its own firmware.
    if (*firmware) more << QStringLiteral("--firmware") << QString::fromLatin1(firmware);
    return static_cast<bool>(connectTo("960l-transactions-1.30", more));
  }
  ui::Menu& menu() { return window->menu(QStringLiteral("mnuViewTransactionHistory")); }
  // View > "Transaction Hi&story" opens, so that an item of it that is on can be chosen.
  void expectSubmenuOpens() {
    ui::MenuItem* parent = window->menu(QStringLiteral("mnuView")).findItem(5);
    ASSERT_TRUE(parent);
    EXPECT_TRUE(parent->Visible());
    EXPECT_TRUE(parent->Enabled());
  }
};

TEST_F(TransactionViewProgram, FromDeviceListsTheSetsAndShowsTheChosenTransaction) {
  ASSERT_TRUE(connectOn(""));
  ASSERT_TRUE(menu().findItem(1));
  EXPECT_TRUE(menu().findItem(1)->Enabled());
  QStringList sets, transactions;
  whenUp([&](frmTransactionHistorySelect& s) {
    for (int i = 0; i < s.setList().ListCount(); ++i) sets << s.setList().List(i);
    clickLine(s.setList(), 0);
    // Read only after a set is clicked, so the lines belong to that set.
    for (int i = 0; i < s.transactionList().ListCount(); ++i) transactions << s.transactionList().List(i);
    // Rows count from 0, so row 1 is the "Transaction #2" expected in the viewer's caption.
    clickLine(s.transactionList(), 1);
    testui::press(s, frmTransactionHistorySelect::kOK);
  });
  testui::choose(menu(), 1);
  settle(100);
  frmTransactionHistory* v = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = dynamic_cast<frmTransactionHistory*>(w); t && t->isLoaded()) v = t;
  ASSERT_TRUE(v) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(sets.size(), 10);
  EXPECT_EQ(transactions.size(), 2);
  EXPECT_EQ(v->Caption(), QStringLiteral("Transaction Description: Truck Load, Transaction #2"));
  EXPECT_EQ(v->grid().TextMatrix(3, 2), QStringLiteral("16.25"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(TransactionViewProgram, BeforeFirmware130OnlyFromFileIsOn) {
  ASSERT_TRUE(connectOn("1.20"));
  ASSERT_TRUE(menu().findItem(1));
  ASSERT_TRUE(menu().findItem(2));
  EXPECT_FALSE(menu().findItem(1)->Enabled());
  EXPECT_TRUE(menu().findItem(2)->Enabled());
  expectSubmenuOpens();
}

// Firmware 1.29 is the near side of the 1.30 boundary, and here it is the persona's own, with no
// override.
TEST_F(TransactionViewProgram, AMeterOnFirmware129ReachesFromFileThroughItsSubmenu) {
  ASSERT_TRUE(connectTo("960l-meter-1.29"));
  ASSERT_TRUE(menu().findItem(1));
  ASSERT_TRUE(menu().findItem(2));
  EXPECT_FALSE(menu().findItem(1)->Enabled());
  EXPECT_TRUE(menu().findItem(2)->Enabled());
  expectSubmenuOpens();
}

// An empty ".tdb" is refused before anything opens; the refusal leaves the
// program as it was, by the menu and from the command line alike: the
// device's view is the active one and its items (From Device, I/O Monitor)
// stay on.
TEST_F(TransactionViewProgram, ARefusedFileLeavesTheDevicesMenusAsTheyWere) {
  ASSERT_TRUE(connectOn(""));
  const std::shared_ptr<clsView> online = gViews().ActiveView();
  ASSERT_TRUE(online);
  const QString empty = path(QStringLiteral("empty.tdb"));
  {
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ui::MenuItem* monitor = window->menu(QStringLiteral("mnuView")).findItem(10);
  ASSERT_TRUE(monitor);
  // For the command line case the label is also the directive that is run.
  const struct {
    const char* how;
    bool commandLine;
  } cases[] = {{"/MENU:View:Transaction History:From File", true},
               {"View > Transaction History > From File", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Checked again on each pass, since the second case starts from whatever the first refusal
    // left behind.
    ASSERT_TRUE(menu().findItem(1)->Enabled());
    ASSERT_TRUE(monitor->Enabled());
    // Drops earlier messages, so that a text found below comes from this refusal.
    messages->clear();
    messages->queueFileName(empty);
    if (c.commandLine)
      window->RunCommandLineDirectives(CommandLine::directives(QStringList{QString::fromLatin1(c.how)}));
    else
      testui::choose(menu(), 2);
    settle(100);
    EXPECT_FALSE(messages->texts().isEmpty()) << "the file was refused in words";
    // Compares pointers: the very same view object must still be active.
    EXPECT_EQ(gViews().ActiveView(), online);
    EXPECT_TRUE(menu().findItem(1)->Enabled()) << "From Device";
    EXPECT_TRUE(monitor->Enabled()) << "I/O Monitor";
  }
}

}  // namespace
}  // namespace shelltest
