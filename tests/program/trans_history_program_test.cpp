// Configure > Transaction History in the running program against the
// simulated Kiv960L of "960l-transactions-1.30": the sets' window and the
// point list of a set from its row, and the menu item off on firmware 1.20,
// before the transaction history.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "common/press.h"
#include "common/settle.h"
#include "common/window_layout_check.h"

#include "app/timer.h"
#include "history/frm_trans_history_config.h"
#include "history/frm_trans_pt_config.h"
#include "ui/grid.h"
#include "ui/menu.h"

#include <QApplication>
#include <functional>

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kTransactionHistoryItem = 14;

template <class F>
F* shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<F*>(w); f && f->isVisible() && !f->isUnloaded()) return f;
  return nullptr;
}

// Runs `step` on the modal window F once it is up.
template <class F>
void whenUp(std::function<void(F&)> step, int tries = 500) {
  app::singleShot(20, [step, tries] {
    if (F* f = shown<F>()) {
      step(*f);
      return;
    }
    if (tries > 0) whenUp<F>(step, tries - 1);
  });
}

class TransHistoryProgram : public PersonaProgramTest {
 protected:
  // Connects to the persona running `firmware` (empty: its own) from the command line.
  bool connectOn(const char* firmware) {
    QStringList args{QStringLiteral("--no-pty"), QStringLiteral("--persona"), QStringLiteral("960l-transactions-1.30")};
    if (*firmware) args << QStringLiteral("--firmware") << QString::fromLatin1(firmware);
    QString said;
    simprogram::start(simulator, args, port, said);
    makeComposedWindow();
    if (!window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
      return false;
    window->show();
    settle(300);
    const std::shared_ptr<clsView> online = gViews().ActiveView();
    return online && online->ViewType() == 1;
  }
  ui::MenuItem* menuItem() { return window->menu(QStringLiteral("mnuConfigure")).findItem(kTransactionHistoryItem); }
};

TEST_F(TransHistoryProgram, ConfigureTransactionHistoryOpensTheSetsAndTheirPoints) {
  ASSERT_TRUE(connectOn(""));
  ui::MenuItem* item = menuItem();
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->Visible());
  EXPECT_TRUE(item->Enabled());
  messages->clear();
  struct Seen {
    QString caption, description, stored, set, row;
    bool modal = false;
  } seen;
  whenUp<frmTransHistoryConfig>([&seen](frmTransHistoryConfig& f) {
    seen.caption = f.Caption();
    seen.modal = f.isModal();
    seen.description = f.TextBox(frmTransHistoryConfig::descriptionBox(2)).Text();
    seen.stored = f.TextBox(frmTransHistoryConfig::storedBox(2)).Text();
    whenUp<frmTransPtConfig>([&seen](frmTransPtConfig& p) {
      seen.set = p.SetList().Text();
      seen.row = p.MSHFlexGrid().TextMatrix(2, 1);
      testui::press(p, kButtonCancel);
    });
    testui::press(f, 2, QStringLiteral("cmdButton_Config"));
    testui::press(f, kButtonCancel);
  });
  testui::choose(window->menu(QStringLiteral("mnuConfigure")), kTransactionHistoryItem);
  settle(50);
  EXPECT_EQ(seen.caption, QStringLiteral("Transaction History Configuration"));
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.description, QStringLiteral("Pipeline A"));
  EXPECT_EQ(seen.stored, QStringLiteral("7"));
  EXPECT_EQ(seen.set, QStringLiteral("3 - Pipeline A"));
  EXPECT_EQ(seen.row, QStringLiteral("Net Vol"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();

}

// The sets' window, opened from the menu with the main window at a small and
// at a large size: every control in sight, nothing cut, and no wider than the
// main window it opens over.
TEST_F(TransHistoryProgram, TheSetsWindowFitsTheMainWindow) {
  ASSERT_TRUE(connectOn(""));
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    SCOPED_TRACE(size.width());
    window->resize(size);
    settle(50);
    QStringList faults;
    int width = 0;
    bool up = false;
    whenUp<frmTransHistoryConfig>([&](frmTransHistoryConfig& f) {
      up = true;
      width = f.frameGeometry().width();
      faults = testui::windowLayoutFaults(&f);
      testui::press(f, kButtonCancel);
    });
    testui::choose(window->menu(QStringLiteral("mnuConfigure")), kTransactionHistoryItem);
    settle(50);
    ASSERT_TRUE(up);
    EXPECT_LE(width, size.width());
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), std::string());
  }
}

// No menu item names the points form: screen function 80 opens it through
// the dispatcher, with the write access of the Transaction History item.
TEST_F(TransHistoryProgram, ScreenFunction80OpensThePointsThroughTheDispatcher) {
  ASSERT_TRUE(connectOn(""));
  messages->clear();
  struct Seen {
    bool up = false, readOnly = true;
    QString set, row;
  } seen;
  whenUp<frmTransPtConfig>([&seen](frmTransPtConfig& p) {
    seen.up = true;
    seen.readOnly = p.mReadOnly;
    seen.set = p.SetList().Text();
    seen.row = p.MSHFlexGrid().TextMatrix(1, 1);
    testui::press(p, kButtonCancel);
  });
  window->ShowTheForm(80, 1);
  EXPECT_TRUE(testwait::settleUntil([&seen] { return seen.up; }, 10000));
  settle(50);
  EXPECT_FALSE(seen.readOnly);
  EXPECT_EQ(seen.set, QStringLiteral("1 - Truck Load"));
  EXPECT_EQ(seen.row, QStringLiteral("Gross Vol"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(TransHistoryProgram, BeforeFirmware130TheMenuItemStaysOff) {
  ASSERT_TRUE(connectOn("1.20"));
  ui::MenuItem* item = menuItem();
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->Visible());
  EXPECT_FALSE(item->Enabled());
}

}  // namespace
}  // namespace shelltest
