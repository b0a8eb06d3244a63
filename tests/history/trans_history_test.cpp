// The Kiv960L's transaction history sets and their point lists against the
// simulated "960l-transactions-1.30" and a ".960" file: the rows read, the
// unlock question, Clear and Log Now on a device and a file, read-only
// forms, the points grid's keys, the pending edits written as one list, a
// change of set with edits, quick clicks on the set list and a refused write.
#include "history_fixture.h"
#include "common/config_file_builder.h"
#include "common/enter_on_boxes.h"
#include "common/file_view.h"
#include "common/layout_check.h"
#include "common/press.h"
#include "common/user_input.h"

#include "app/timer.h"
#include "history/frm_trans_history_config.h"
#include "history/frm_trans_pt_config.h"
#include "sim_refusals.h"
#include "sim_transactions.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "db/connection.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>

using namespace historytest;

namespace {

// The last set as a control index. The forms' controls count sets from 0 and the device's points
// from 1, so loops here run to `<= kLastSet` and control 2 belongs to set 3, which is point 3 of
// types 144 and 145.
constexpr int kLastSet = 9;

// The points form shown over the configuration form, while it is up.
frmTransPtConfig* shownPointsForm() {
  // The points form is created by the code under test, so no test holds a pointer to it and it is
  // looked for among the application's windows. A form that has been unloaded may still be in that
  // list, hence the check for it beside the one for visibility.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<frmTransPtConfig*>(w); f && f->isVisible() && !f->isUnloaded()) return f;
  return nullptr;
}

// Runs `step` on the points form once it is shown (it is modal).
void whenPointsShown(std::function<void(frmTransPtConfig&)> step, int tries = 200) {
  // The button that opens the modal form does not return until the form closes, so the step has to
  // be scheduled before the press. It polls every 20 ms, one try and up to 200 more, about 4
  // seconds in all, and then gives up without a failure. A test must therefore start its captured
  // variables at values its expectations reject.
  app::singleShot(20, [step, tries] {
    if (frmTransPtConfig* f = shownPointsForm()) {
      step(*f);
      return;
    }
    if (tries > 0) whenPointsShown(step, tries - 1);
  });
}

// The setup and the helpers of both forms' tests. Type 144 holds the configuration of a set and
// type 145 its description and point list, with one point of either type per set. Tests press real
// controls and then compare what the simulated device received, what it now holds and what the
// form shows.
class TransHistory : public HistoryTest {
 protected:
  void connectDevice(const char* firmware = "") {
    connectPersona(QStringLiteral("960l-transactions-1.30"), QString::fromLatin1(firmware));
    // The device's transaction store: set 1's two transactions, as the simulator program keeps them.
    files->setTransaction(0, 1, QByteArrayLiteral("transaction 1"));
    // The first argument counts sets from 0, the second is the transaction's own number. With 1
    // and 2 stored, the next transaction logged for set 1 gets number 3, which the Log Now test
    // counts on.
    files->setTransaction(0, 2, QByteArrayLiteral("transaction 2"));
    kivsim::installTransactionHistory(*store, *files);
  }
  // Messages raised while the form opens are dropped, so a test sees those of its own actions.
  // When no form comes back they are kept, for `said()` to print as the reason; callers have to
  // assert the pointer before they use it.
  frmTransHistoryConfig* openConfig(bool readOnly = false, std::shared_ptr<clsView> on = nullptr) {
    frmTransHistoryConfig* f = openSlot<frmTransHistoryConfig>(kSlotTransHistoryConfig, readOnly, on);
    if (f) messages->clear();
    return f;
  }
  // Opens the points form directly on set 1, not through the Config button of the other form. Set
  // 1 takes edits this way although its configuration is locked on the persona; the tests of a
  // locked list have to go through Config.
  frmTransPtConfig* openPoints(bool readOnly = false, std::shared_ptr<clsView> on = nullptr) {
    frmTransPtConfig* f = openSlot<frmTransPtConfig>(kSlotTransPtConfig, readOnly, on);
    if (f) messages->clear();
    return f;
  }
  // Every row written, as "type.point.parameter=bytes in hex" (texts as they are).
  QStringList written() const {
    QStringList out;
    for (const Written& w : writtenRows()) {
      // Row r of the point list keeps its description at parameter 2r and its archive point at 2r
      // + 1: row 5's description is 10, row 2's archive point is 5. Parameter 1 is the set's own
      // description. Parameter 0 is even too but is the Log Now trigger, a number, so the even
      // rule starts at 2.
      const bool text = w.pointType == 145 && (w.parameter == 1 || (w.parameter >= 2 && w.parameter % 2 == 0));
      // Trimming makes an emptied description read as "145.1.2=" with nothing after the sign. It
      // strips blanks but not zero bytes, which is why the tests that read a value back from the
      // store remove those first.
      out << QStringLiteral("%1.%2.%3=%4")
                 .arg(w.pointType)
                 .arg(w.point)
                 .arg(w.parameter)
                 .arg(text ? QString::fromLatin1(w.bytes).trimmed() : QString::fromLatin1(w.bytes.toHex()));
    }
    return out;
  }
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }
  // Whole-point reads of set `n`'s points from their first parameter: one per grid load.
  int gridReadsOf(int n) const {
    int reads = 0;
    // Byte 6 of the request is the point type, byte 7 the set counted from 0 and byte 9 the first
    // parameter asked for. A list too long for one request is continued from a later parameter;
    // counting the requests that start at 0 makes such a load count once. The size check keeps the
    // indexes inside a short frame.
    for (const QByteArray& frame : requestsOf(167))
      if (frame.size() > 9 && quint8(frame[6]) == 145 && quint8(frame[7]) == n - 1 && quint8(frame[9]) == 0) ++reads;
    return reads;
  }
  static void typeInto(ui::TextBox& box, const QString& text) {
    // The old text is removed from code and the new one arrives as keystrokes, so the box's own
    // handling of typed characters takes part in the test.
    box.widget()->setFocus();
    box.setText(QString());
    userinput::type(box.lineEdit(), text);
  }
  // Makes cell (row, col) the current one, as a click on it does.
  static void goTo(frmTransPtConfig& f, int row, int col) {
    // Row 0 is the header, so row 1 is the first point; column 1 is the description and column 2
    // the archive point. The current cell is also set and the cell editor refreshed here, because
    // the picker button pressed after this call works on the current cell.
    testui::clickCell(f.MSHFlexGrid(), row, col);
    f.MSHFlexGrid().setRow(row);
    f.MSHFlexGrid().setCol(col);
    f.RefreshCellEditor();
  }
  static void typeInGrid(frmTransPtConfig& f, const QString& text) {
    // The keys go to the table itself, not to an edit box over the cell. Characters are added
    // after the text the cell already has.
    userinput::type(f.MSHFlexGrid().tableWidget(), text);
  }
  static void keyInGrid(frmTransPtConfig& f, int key, const QString& text = {}) {
    userinput::press(f.MSHFlexGrid().tableWidget(), key, Qt::NoModifier, text);
  }
  // A ".960" file of the ten sets, set 1's lock holding `lock1`; its path.
  QString transactionsFile(const QString& lock1) {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(15, QStringLiteral("W69001X    Ver1.30"));
    // The two count bytes tell the file how many points of types 144 and 145 it holds. They have
    // to agree with the ten points of both types written below.
    b.configByte(cfgtest::flagshipCountIndex(144), 10).configByte(cfgtest::flagshipCountIndex(145), 10);
    for (int n = 1; n <= 10; ++n) {
      // The values stand in parameter order from 0: the allocation is parameter 0, the space
      // remaining parameter 3 and the lock parameter 6. The lock is passed in as text so that a
      // test can store a value other than 0 or 1.
      b.point(144, n, {QString::number(10 * n), "0", QString::number(640 * n), "100", "0", "0",
                       n == 1 ? lock1 : QStringLiteral("0"), "0"});
      std::vector<QString> points{QStringLiteral("0"), QStringLiteral("Set %1").arg(n)};
      // A hundred pairs follow the first two values, 202 in all, which puts row 1 at parameters 2
      // and 3 and row 100 at 200 and 201.
      for (int r = 1; r <= 100; ++r) {
        points.push_back(r == 1 ? QStringLiteral("Flow") : QString());
        points.push_back(QStringLiteral("0,0,0"));
      }
      b.point(145, n, points);
    }
    return b.write(QDir(dir.path()).filePath(QStringLiteral("sets.960")));
  }
  // A click into a box as the mouse makes it, on the window made the active one.
  static void clickInto(ui::TextBox& box) {
    // Qt gives keyboard focus to a widget of the active window, so without this the click would
    // not bring the focus events that select the text.
    userinput::activate(box.widget()->window());
    userinput::click(box.lineEdit());
  }
  static void chooseSet(frmTransPtConfig& f, int index) {
    QComboBox* combo = f.SetList().comboBox();
    // Setting the index from code changes what the box shows but does not emit `activated`, which
    // Qt keeps for a choice made by the person. It is emitted by hand so that the form reacts as
    // to a real pick. The index counts from 0: 1 picks set 2.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
};

// ---- the configuration form ----------------------------------------------------------------

TEST_F(TransHistory, TheTenSetsShowWhatTheDeviceHolds) {
  connectDevice();
  frmTransHistoryConfig* f = openConfig();
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_EQ(f->Caption(), QStringLiteral("Transaction History Configuration"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::descriptionBox(0)).Text(), QStringLiteral("Truck Load"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::descriptionBox(kLastSet)).Text(), QStringLiteral("Spare"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::allocatedBox(2)).Text(), QStringLiteral("150"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::storedBox(2)).Text(), QStringLiteral("7"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::lastLoggedBox(0)).Text(), QStringLiteral("2"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::reservedBox(1)).Text(), QStringLiteral("6400"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::kSpaceRemainingBox).Text(), QStringLiteral("84800"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::kSpaceRemainingBox).BackColor(), ui::kColorButtonFace);
  // Set 2 stops when full; the others overwrite their oldest.
  EXPECT_TRUE(f->OptionButton(frmTransHistoryConfig::stopOption(1)).Value());
  EXPECT_TRUE(f->OptionButton(frmTransHistoryConfig::overwriteOption(0)).Value());
  // Set 1 is locked: its allocation is not the person's to change.
  EXPECT_EQ(f->CheckBox(0).Value(), 1);
  EXPECT_TRUE(f->TextBox(frmTransHistoryConfig::allocatedBox(0)).Locked());
  EXPECT_FALSE(f->TextBox(frmTransHistoryConfig::allocatedBox(1)).Locked());
  EXPECT_TRUE(f->TextBox(frmTransHistoryConfig::storedBox(1)).Locked());
  // On a device both buttons are on for all ten sets, whatever their lock. Log Now on an unlocked
  // set is turned down when it is pressed, not by a disabled button.
  for (int k = 0; k <= kLastSet; ++k) {
    EXPECT_TRUE(f->cmdButton_Reset(k).Enabled());
    EXPECT_TRUE(f->cmdButton_WriteTrigger(k).Enabled());
  }
  // Filling the boxes from the device must not count as an edit, or the form would open with Apply
  // on and ask about saving on the way out.
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_EQ(f->Label(0).Caption(), QString());
  EXPECT_TRUE(testui::layoutFaults(*f).isEmpty()) << testui::layoutFaults(*f).join(QStringLiteral(" | ")).toStdString();
}

// Each case runs on a newly connected device: change the controls, queue the answers, press one
// button, then compare the questions asked, the rows written and whether the form is still open.
// The unlock question comes before the save question, and a No to either keeps all the rows back,
// not just the lock.
TEST_F(TransHistory, TheUnlockQuestionGuardsEveryWriteOfTheButtons) {
  struct Case {
    const char* what;
    // The persona's set 1 is locked. Without this flag a click on its box is an unlock; with it
    // the click is a new lock.
    bool startUnlocked;                 // set 1 unlocked on the device first
    std::function<void(frmTransHistoryConfig&)> change;
    std::vector<ui::Answer> answers;    // to the questions, in order
    int button;
    QStringList questions;              // the questions' first lines
    QStringList rows;                   // written
    bool open;
    // Looked at when an unlock was answered No and the form is still open; it has no effect on the
    // other cases.
    bool otherChange;                   // a change beside the lock stays to apply
  };
  const QString unlock = QStringLiteral("Are you sure you want to unlock the configuration?");
  const QString save = QStringLiteral("Do you want to save changes?");
  const Case cases[] = {
      {"an unlock answered No writes nothing, the other change neither", false,
       [](frmTransHistoryConfig& f) {
         // Set 1's box starts ticked, so this click unlocks it. The stop option of set 4 is the
         // change beside it: after a No it is not written either, and it keeps Apply on.
         f.CheckBox(0).checkBox()->click();
         f.OptionButton(frmTransHistoryConfig::stopOption(3)).radioButton()->click();
       },
       {ui::Answer::No}, kButtonApply, {unlock}, {}, true, true},
      {"an unlock answered Yes writes the lock", false, [](frmTransHistoryConfig& f) { f.CheckBox(0).checkBox()->click(); },
       {ui::Answer::Yes}, kButtonApply, {unlock}, {QStringLiteral("144.1.6=00")}, true, false},
      {"a lock beside unchanged boxes asks nothing", false,
       [](frmTransHistoryConfig& f) { f.CheckBox(1).checkBox()->click(); }, {}, kButtonApply, {},
       {QStringLiteral("144.2.6=01")}, true, false},
      {"every box newly locked: no unlock, the command goes on", true,
       [](frmTransHistoryConfig& f) {
         // Set 1 was unlocked on the device first, so all ten clicks are ticks. Had it stayed
         // locked, the first click would be an unlock and bring up the question.
         for (int k = 0; k <= kLastSet; ++k) f.CheckBox(k).checkBox()->click();
       },
       {}, kButtonApply, {},
       {QStringLiteral("144.1.6=01"), QStringLiteral("144.2.6=01"), QStringLiteral("144.3.6=01"),
        QStringLiteral("144.4.6=01"), QStringLiteral("144.5.6=01"), QStringLiteral("144.6.6=01"),
        QStringLiteral("144.7.6=01"), QStringLiteral("144.8.6=01"), QStringLiteral("144.9.6=01"),
        QStringLiteral("144.10.6=01")},
       true, false},
      {"OK with an unlock answered Yes, then the save question No: nothing written, the form closes", false,
       [](frmTransHistoryConfig& f) { f.CheckBox(0).checkBox()->click(); }, {ui::Answer::Yes, ui::Answer::No},
       kButtonOK, {unlock, save}, {}, false, false},
      {"OK with an unlock answered No stays open", false,
       [](frmTransHistoryConfig& f) { f.CheckBox(0).checkBox()->click(); }, {ui::Answer::No}, kButtonOK, {unlock},
       {}, true, false},
      {"Update with a description saved", false,
       [](frmTransHistoryConfig& f) { typeInto(f.TextBox(frmTransHistoryConfig::descriptionBox(4)), "Tank One"); },
       {ui::Answer::Yes}, kButtonUpdate, {save}, {QStringLiteral("145.5.1=")}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connectDevice();
    // This has to happen before the form opens, since the form takes the lock's state from what it
    // reads then.
    if (c.startUnlocked) setValue(144, 1, 6, QByteArray(1, '\0'));
    frmTransHistoryConfig* f = openConfig();
    ASSERT_TRUE(f);
    // Some cases close the form, after which `f` must not be used. The reference turns false when
    // the form is gone, and the checks at the end go through it first.
    ui::FormRef<frmTransHistoryConfig> ref(f);
    c.change(*f);
    for (ui::Answer a : c.answers) messages->answers.push_back(a);
    // Opening the form sends requests of its own. Clearing them here leaves `written()` with what
    // this one press sends.
    sim->clearRequests();
    testui::press(*f, c.button);
    QStringList asked;
    for (const ui::Message& m : messages->messages) asked << m.text.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(asked, c.questions);
    QStringList rows = written();
    // A description's bytes are its text: the row is named, not spelled.
    for (QString& r : rows)
      if (r.startsWith(QStringLiteral("145."))) r = r.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(static_cast<bool>(ref), c.open);
    // Two cases get in here: Apply and OK with the unlock answered No. OK with Yes and then No
    // also writes nothing, but its form is closed, so `ref` keeps it out.
    if (ref && c.rows.isEmpty() && !c.questions.isEmpty() && c.questions.first() == unlock) {
      // No keeps the lock: its box is ticked again and Apply is left for a
      // change beside it.
      EXPECT_EQ(f->CheckBox(0).Value(), 1) << "the lock is kept on screen";
      EXPECT_TRUE(f->TextBox(frmTransHistoryConfig::allocatedBox(0)).Locked());
      // With the stop option of set 4 still changed Apply stays on; in the OK case the lock was
      // the one change, and ticking its box again leaves nothing to apply.
      EXPECT_EQ(f->cmdButton(kButtonApply).Enabled(), c.otherChange);
    }
    closeForms();
  }
}

// The unlock frees the set's memory and Clear empties its store: a stray
// Enter on either of the program's own boxes answers No and writes nothing.
TEST_F(TransHistory, EnterOnTheUnlockAndClearQuestionsWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(frmTransHistoryConfig&)> act;
  };
  const Case cases[] = {
      {"the unlock question of Apply",
       [](frmTransHistoryConfig& f) {
         // Unticks set 1, the locked one; ticking a box would ask nothing and there would be no
         // box for Enter to land on.
         f.CheckBox(0).checkBox()->click();
         testui::press(f, kButtonApply);
       }},
      {"the Clear question", [](frmTransHistoryConfig& f) { testui::press(f, 2, QStringLiteral("cmdButton_Reset")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connectDevice();
    frmTransHistoryConfig* f = openConfig();
    ASSERT_TRUE(f);
    sim->clearRequests();
    {
      // The helper presses Enter on the boxes that come up and records the button it landed on.
      // The block ends its life before the forms are closed and the next case begins.
      testui::EnterOnBoxes enter(messages);
      c.act(*f);
      // An assertion, not an expectation: with no box shown the list would be empty and `first()`
      // below would have nothing to return.
      ASSERT_EQ(enter.pressed.size(), 1) << enter.texts.join(QStringLiteral(" | ")).toStdString();
      EXPECT_EQ(enter.pressed.first(), QStringLiteral("No"));
    }
    EXPECT_FALSE(wroteSomething()) << written().join(QStringLiteral(", ")).toStdString();
    closeForms();
  }
}

// One form goes through all the stages, so their order matters: the clear of set 3 comes before
// the Update that shows it, and the logged transaction before the refused clear that has to leave
// three in the store.
TEST_F(TransHistory, ClearAndLogNowOnTheDevice) {
  connectDevice();
  frmTransHistoryConfig* f = openConfig();
  ASSERT_TRUE(f);
  // Clear answered No writes nothing.
  messages->answers.push_back(ui::Answer::No);
  testui::press(*f, 2, QStringLiteral("cmdButton_Reset"));
  EXPECT_FALSE(wroteSomething());
  // Yes clears set 3; what shows stays as read until Update.
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 2, QStringLiteral("cmdButton_Reset"));
  // Parameter 5 of type 144 is the clear command and 1 sets it off; set 3 is button index 2.
  EXPECT_EQ(written(), QStringList{QStringLiteral("144.3.5=01")});
  EXPECT_EQ(f->Label(0).Caption(), QStringLiteral("Cleared Transaction 3 SUCCESS."));
  EXPECT_EQ(f->statusLook(), frmTransHistoryConfig::StatusLook::Normal);
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::storedBox(2)).Text(), QStringLiteral("7"));
  // This reads the sets again, and Stored goes from 7 to 0. Until then the form shows the old
  // count beside its message of success.
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::storedBox(2)).Text(), QStringLiteral("0"));

  // Log Now on a set unlocked on screen is refused with the warning, whatever the device holds.
  sim->clearRequests();
  // Index 1 is set 2, which is unlocked. The earlier clear was taken off the request log first,
  // otherwise `wroteSomething()` would still find it.
  testui::press(*f, 1, QStringLiteral("cmdButton_WriteTrigger"));
  EXPECT_FALSE(wroteSomething());
  EXPECT_EQ(f->Label(0).Caption(), QStringLiteral("Logging a transaction requires a locked configuration for this point."));
  EXPECT_EQ(f->statusLook(), frmTransHistoryConfig::StatusLook::Warning);
  EXPECT_EQ(f->Label(0).label()->palette().color(QPalette::Window), QColor(255, 255, 0));

  // Set 1 is locked: a transaction is logged into the store and Stored and Last Logged move.
  messages->clear();
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 0, QStringLiteral("cmdButton_WriteTrigger"));
  // Log Now asks its one question and reports success on the status line, not in a second box.
  EXPECT_EQ(messages->messages.size(), 1u) << said().toStdString();
  EXPECT_EQ(written(), QStringList{QStringLiteral("145.1.0=01")});
  // Unlike Clear, Log Now refreshes its two boxes by itself: both show 3 with no Update pressed.
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::storedBox(0)).Text(), QStringLiteral("3"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::lastLoggedBox(0)).Text(), QStringLiteral("3"));
  EXPECT_EQ(files->transactions(0).size(), 3u);
  EXPECT_TRUE(files->transactions(0).count(3));
  EXPECT_EQ(f->Label(0).Caption(), QStringLiteral("Write Transaction 1 SUCCESS."));

  // A refused clear says so twice: on the status line in red and in a box.
  sim->setFaultChooser(kivsim::refuseParameterWrites(144, 5));
  messages->clear();
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 0, QStringLiteral("cmdButton_Reset"));
  EXPECT_EQ(f->Label(0).Caption(), QStringLiteral("Cleared Transaction 1 FAILED."));
  EXPECT_EQ(f->statusLook(), frmTransHistoryConfig::StatusLook::Error);
  EXPECT_EQ(f->Label(0).label()->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Cleared Transaction 1 FAILED.")));
  // The three transactions are still in the store, so the refusal really stopped the clear and the
  // message of failure is true.
  EXPECT_EQ(files->transactions(0).size(), 3u);
}

TEST_F(TransHistory, OnAFileTheDeviceCommandsAreOffAndTheValuesAreTheFilesOwn) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(15, QStringLiteral("W69001X    Ver1.30"));
  b.configByte(cfgtest::flagshipCountIndex(144), 10).configByte(cfgtest::flagshipCountIndex(145), 10);
  for (int n = 1; n <= 10; ++n) {
    // Set 1 gets -20 as its space remaining, the value the form shows for the whole memory, and a
    // lock of 1.
    b.point(144, n, {QString::number(10 * n), "0", QString::number(640 * n), n == 1 ? "-20" : "0", "0", "0",
                     n == 1 ? "1" : "0", "0"});
    std::vector<QString> points{QStringLiteral("0"), QStringLiteral("Set %1").arg(n)};
    for (int r = 1; r <= 100; ++r) {
      // Row 3 of set 1 holds 18 characters, where a description has room for 10. The last step of
      // the test edits this row.
      points.push_back(r == 1 ? QStringLiteral("Flow") : r == 3 && n == 1 ? QStringLiteral("LONGDESCRIPTIONXYZ") : QString());
      points.push_back(QStringLiteral("0,0,0"));
    }
    b.point(145, n, points);
  }
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("transactions.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
  ASSERT_EQ(opened.result, 0);
  frmTransHistoryConfig* f = openConfig(false, opened.view);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::descriptionBox(1)).Text(), QStringLiteral("Set 2"));
  // The allocations exceed the memory: the space left shows red, and Apply warns before it writes.
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::kSpaceRemainingBox).Text(), QStringLiteral("-20"));
  EXPECT_EQ(f->TextBox(frmTransHistoryConfig::kSpaceRemainingBox).BackColor(), ui::kColorRed);
  // A file has no device behind it to carry out a clear or log a transaction, so both buttons are
  // off for all sets.
  for (int k = 0; k <= kLastSet; ++k) {
    EXPECT_FALSE(f->cmdButton_Reset(k).Enabled());
    EXPECT_FALSE(f->cmdButton_WriteTrigger(k).Enabled());
  }
  typeInto(f->TextBox(frmTransHistoryConfig::allocatedBox(1)), "25");
  testui::press(*f, kButtonApply);
  EXPECT_EQ(messages->texts().value(0).section(QStringLiteral("\r\n"), 0, 0),
            QStringLiteral("Available space to allocate may have been exceeded."));
  // A second, read-only connection looks at the file itself while the form is still open, so the
  // values compared are the stored rows and not what the form shows.
  db::Connection cn(path, db::OpenMode::ReadOnly);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 144 AND PointNumber = 2 AND "
                                     "Parameter = 0"))
                .toString(),
            QStringLiteral("25"));

  // The point list of a set reads and writes the file's rows as well.
  frmTransPtConfig* points = openPoints(false, opened.view);
  ASSERT_TRUE(points) << said().toStdString();
  EXPECT_EQ(points->MSHFlexGrid().TextMatrix(1, 1), QStringLiteral("Flow"));
  // Row 2's description is parameter 4 by the rule of 2r, the row the query below asks for.
  goTo(*points, 2, 1);
  typeInGrid(*points, "Temp");
  testui::press(*points, kButtonApply);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 145 AND PointNumber = 1 AND "
                                     "Parameter = 4"))
                .toString()
                .trimmed(),
            QStringLiteral("Temp"));
  // A description the file holds longer than its field goes back as the field holds it.
  goTo(*points, 3, 1);
  // Backspace makes the row a pending edit and takes off the Z, leaving 17 characters, of which
  // the write keeps ten. Had the text been cut to ten when it was read, Backspace would have left
  // nine.
  keyInGrid(*points, Qt::Key_Backspace);
  testui::press(*points, kButtonApply);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 145 AND PointNumber = 1 AND "
                                     "Parameter = 6"))
                .toString()
                .trimmed(),
            QStringLiteral("LONGDESCRI"));
}

TEST_F(TransHistory, AReadOnlyFormWritesNothingAndItsPointListOpensReadOnly) {
  connectDevice();
  frmTransHistoryConfig* f = openConfig(true);
  ASSERT_TRUE(f);
  for (int k = 0; k <= kLastSet; ++k) {
    EXPECT_FALSE(f->cmdButton_Reset(k).Enabled());
    EXPECT_FALSE(f->cmdButton_WriteTrigger(k).Enabled());
    // Config stays on in a read-only form, since looking at the points writes nothing; the points
    // form is then handed the same restriction.
    EXPECT_TRUE(f->cmdButton_Config(k).Enabled());
    EXPECT_FALSE(f->CheckBox(k).Enabled());
  }
  // Both start at the opposite of what is expected below, so the test fails if the step never
  // runs.
  bool readOnly = false;
  bool typed = true;
  whenPointsShown([&](frmTransPtConfig& p) {
    readOnly = p.mReadOnly;
    goTo(p, 1, 1);
    typeInGrid(p, "X");
    typed = p.MSHFlexGrid().TextMatrix(1, 1) != QStringLiteral("Gross Vol");
    // Closing the modal form is part of the step: the press of Config below returns when the form
    // is gone.
    testui::press(p, kButtonCancel);
  });
  // Set 1 is locked: the box says so first.
  testui::press(*f, 0, QStringLiteral("cmdButton_Config"));
  EXPECT_TRUE(readOnly);
  EXPECT_FALSE(typed);
  EXPECT_FALSE(wroteSomething());
}

TEST_F(TransHistory, AnAllocationOutsideItsRangeIsRefusedAndNothingIsWritten) {
  connectDevice();
  frmTransHistoryConfig* f = openConfig();
  ASSERT_TRUE(f);
  // The allocation is written as two bytes, whose largest value is 65535, so 70000 cannot be
  // stored.
  typeInto(f->TextBox(frmTransHistoryConfig::allocatedBox(1)), "70000");
  testui::press(*f, kButtonApply);
  EXPECT_FALSE(wroteSomething());
  EXPECT_FALSE(messages->texts().isEmpty());
  // The focus goes back to the box with the wrong value, so the person can correct it at once.
  EXPECT_EQ(QApplication::focusWidget(), f->TextBox(frmTransHistoryConfig::allocatedBox(1)).lineEdit());
}

// ---- the point list of a set ---------------------------------------------------------------

TEST_F(TransHistory, ConfigOpensTheSetsPointsWithItsLockAndASaveReadsTheSetsAgain) {
  connectDevice();
  frmTransHistoryConfig* f = openConfig();
  ASSERT_TRUE(f);
  // The values are copied while the points form is up, since it has closed by the time the press
  // of Config returns. `locked` starts as true and the other members empty, so a step that never
  // ran shows up as a failure.
  struct Seen {
    bool locked = true;
    QString set, description, row1, point1;
    int rows = 0;
  } seen;
  whenPointsShown([&](frmTransPtConfig& p) {
    seen.locked = p.mConfigLocked;
    seen.set = p.SetList().Text();
    seen.description = p.DescriptionBox().Text();
    // A hundred points and the header row.
    seen.rows = p.MSHFlexGrid().Rows();
    seen.row1 = p.MSHFlexGrid().TextMatrix(1, 1);
    seen.point1 = p.MSHFlexGrid().TextMatrix(1, 2);
    testui::press(p, kButtonOK);
  });
  // Cleared after the configuration form's first read, so the read of type 144 looked for below
  // cannot be that one.
  sim->clearRequests();
  testui::press(*f, 2, QStringLiteral("cmdButton_Config"));
  EXPECT_FALSE(seen.locked);
  EXPECT_EQ(seen.set, QStringLiteral("3 - Pipeline A"));
  EXPECT_EQ(seen.description, QStringLiteral("Pipeline A"));
  EXPECT_EQ(seen.rows, 101);
  EXPECT_EQ(seen.row1, QStringLiteral("Gross Vol"));
  EXPECT_FALSE(seen.point1.isEmpty());
  EXPECT_TRUE(messages->texts().isEmpty()) << said().toStdString();
  // OK without changes still makes the configuration read again.
  bool readAgain = false;
  // In a request of opcode 180 the point type of the first parameter stands at byte 7, one further
  // on than in the whole-point reads of opcode 167 counted by `gridReadsOf`.
  for (const QByteArray& frame : requestsOf(180))
    if (frame.size() > 7 && quint8(frame[7]) == 144) readAgain = true;
  EXPECT_TRUE(readAgain);

  // A locked set: the box says so, and typing is refused.
  bool locked = false;
  QString cell;
  bool applyOn = true;
  // Set 1 is the locked one. The starting values of these three variables are again ones the
  // checks below reject.
  whenPointsShown([&](frmTransPtConfig& p) {
    locked = p.mConfigLocked;
    goTo(p, 1, 1);
    typeInGrid(p, "Z");
    cell = p.MSHFlexGrid().TextMatrix(1, 1);
    applyOn = p.cmdButton(kButtonApply).Enabled();
    testui::press(p, kButtonCancel);
  });
  messages->clear();
  testui::press(*f, 0, QStringLiteral("cmdButton_Config"));
  EXPECT_TRUE(locked);
  EXPECT_EQ(cell, QStringLiteral("Gross Vol"));
  EXPECT_FALSE(applyOn);
  EXPECT_EQ(messages->texts().value(0), QStringLiteral("The Transaction History Configuration is LOCKED.\r\nChanges will not be saved."));
}

TEST_F(TransHistory, TheGridTakesTenCharactersOfPlainTextInTheDescriptionsOnly) {
  struct Case {
    const char* what;
    int row, col;
    std::function<void(frmTransPtConfig&)> keys;
    QString cell;
    bool changed;
  };
  // "Gross Vol" has nine characters, so of "12345" just the 1 still fits. "Net Vol" loses its last
  // letter to Backspace. Where a key is refused, the cell must also not be marked as changed, or
  // Apply would come on for nothing.
  const Case cases[] = {
      {"typed after the text, up to ten characters", 1, 1,
       [](frmTransPtConfig& f) { typeInGrid(f, "12345"); }, QStringLiteral("Gross Vol1"), true},
      {"an empty cell takes ten, the eleventh is not taken", 5, 1,
       [](frmTransPtConfig& f) { typeInGrid(f, "ABCDEFGHIJK"); }, QStringLiteral("ABCDEFGHIJ"), true},
      {"Backspace removes the last character", 2, 1,
       [](frmTransPtConfig& f) { keyInGrid(f, Qt::Key_Backspace, QStringLiteral("\b")); }, QStringLiteral("Net Vo"), true},
      {"Backspace on an empty cell changes nothing", 6, 1,
       [](frmTransPtConfig& f) { keyInGrid(f, Qt::Key_Backspace, QStringLiteral("\b")); }, QString(), false},
      {"Delete empties the cell", 3, 1, [](frmTransPtConfig& f) { keyInGrid(f, Qt::Key_Delete); }, QString(), true},
      {"a character beyond code 127 is not taken", 6, 1,
       [](frmTransPtConfig& f) { keyInGrid(f, Qt::Key_Eacute, QString(QChar(0xE9))); }, QString(), false},
      {"the archive point column takes no typing", 1, 2, [](frmTransPtConfig& f) { typeInGrid(f, "ABC"); }, {}, false},
      {"nor Delete", 1, 2, [](frmTransPtConfig& f) { keyInGrid(f, Qt::Key_Delete); }, {}, false},
  };
  // One device serves all the cases because none of them presses Apply; closing the form drops its
  // edit and the next one reads the same texts.
  connectDevice();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmTransPtConfig* f = openPoints();
    ASSERT_TRUE(f);
    // The archive point's text is the persona's own, so the cases of column 2 compare with what
    // stood there before the keys instead of naming it.
    const QString before = f->MSHFlexGrid().TextMatrix(c.row, c.col);
    goTo(*f, c.row, c.col);
    f->MSHFlexGrid().tableWidget()->setFocus();
    c.keys(*f);
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(c.row, c.col), c.col == 2 ? before : c.cell);
    EXPECT_EQ(f->cmdButton(kButtonApply).Enabled(), c.changed);
    // The edits waiting to be written are kept cell by cell; a cell without one gives an empty
    // optional.
    EXPECT_EQ(f->changedCell(c.row, c.col).has_value(), c.changed);
    closeForms();
  }
}

TEST_F(TransHistory, PendingEditsAreWrittenAsOneListInRowOrder) {
  connectDevice();
  frmTransPtConfig* f = openPoints();
  ASSERT_TRUE(f);
  // The edits are made out of order on purpose: row 5 first, then row 2's archive point, then its
  // description. They have to go out as parameters 4, 5 and 10.
  goTo(*f, 5, 1);
  typeInGrid(*f, "Pressure");
  goTo(*f, 2, 2);
  FormServices::setTlpSelector(
      testsvc::tlpPrompt([](ViewAccess*, const QString&, int, bool, bool) { return QStringLiteral("103,3,14"); }));
  testui::press(*f, HistoryPointGrid::kPickerButton);
  goTo(*f, 2, 1);
  keyInGrid(*f, Qt::Key_Delete);
  // The same TLP picked again records nothing.
  goTo(*f, 3, 2);
  // Picking the value the cell already shows must not leave an edit, so row 3 is missing from the
  // rows written.
  const QString same = f->MSHFlexGrid().TextMatrix(3, 2);
  FormServices::setTlpSelector(testsvc::tlpPrompt([same](ViewAccess*, const QString&, int, bool, bool) { return same; }));
  testui::press(*f, HistoryPointGrid::kPickerButton);
  EXPECT_FALSE(f->changedCell(3, 2).has_value());
  sim->clearRequests();
  testui::press(*f, kButtonApply);
  // All three rows travel in a single request of opcode 181.
  EXPECT_EQ(requestsOf(181).size(), 1);
  EXPECT_EQ(written(), (QStringList{QStringLiteral("145.1.4="), QStringLiteral("145.1.5=67030e"),
                                    QStringLiteral("145.1.10=Pressure")}));
  EXPECT_TRUE(f->PointsSaved());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(5, 1), QStringLiteral("Pressure"));
  EXPECT_EQ(QString::fromLatin1(value(145, 1, 10)).remove(QChar(0)).trimmed(), QStringLiteral("Pressure"));
}

TEST_F(TransHistory, AChangeOfSetWithEditsAsksAndYesWritesThemNoDropsThem) {
  struct Case {
    ui::Answer answer;
    QStringList rows;
  };
  // With Yes the grid's edits go before the set's own description, so parameter 6 comes ahead of
  // parameter 1. With No nothing is sent.
  for (const Case& c : {Case{ui::Answer::Yes, {QStringLiteral("145.1.6="), QStringLiteral("145.1.1=Truck 9")}},
                        Case{ui::Answer::No, {}}}) {
    SCOPED_TRACE(c.answer == ui::Answer::Yes ? "Yes" : "No");
    connectDevice();
    frmTransPtConfig* f = openPoints();
    ASSERT_TRUE(f);
    typeInto(f->DescriptionBox(), "Truck 9");
    goTo(*f, 3, 1);
    keyInGrid(*f, Qt::Key_Delete);
    messages->answers.push_back(c.answer);
    sim->clearRequests();
    // Index 1 is set 2. The question is asked before the new set loads, so the edits are still
    // those of set 1 when they are written or dropped.
    chooseSet(*f, 1);
    EXPECT_EQ(messages->texts().value(0), QStringLiteral("Do you want to save changes?"));
    EXPECT_EQ(written(), c.rows);
    EXPECT_EQ(f->SetList().ListIndex(), 1);
    EXPECT_EQ(f->DescriptionBox().Text(), QStringLiteral("Rail Car"));
    // This "Temp" is set 2's own row 3, read after the change. The deletion made in set 1 must not
    // carry over to the new set's grid, hence the count of 0 as well.
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(3, 1), QStringLiteral("Temp"));
    EXPECT_EQ(f->changedCellCount(), 0);
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    // Set 1 on the device, which is no longer the set shown: the row is blank after Yes and
    // untouched after No.
    EXPECT_EQ(QString::fromLatin1(value(145, 1, 6)).remove(QChar(0)).trimmed(),
              c.answer == ui::Answer::Yes ? QString() : QStringLiteral("Temp"));
    closeForms();
  }
}

TEST_F(TransHistory, QuickClicksOnTheSetListEndInOneMoreLoadOfTheLastChoice) {
  connectDevice();
  frmTransPtConfig* f = openPoints();
  ASSERT_TRUE(f);
  // The slow replies keep set 2 loading while the timer below fires at 50 ms. It runs inside
  // `chooseSet(*f, 1)`, because the form handles events while it waits for the device.
  sim->setReplyDelay(200);
  // While set 2 loads, the person picks set 4 and then set 5.
  app::singleShot(50, [f] {
    chooseSet(*f, 3);
    chooseSet(*f, 4);
  });
  sim->clearRequests();
  chooseSet(*f, 1);
  sim->setReplyDelay(0);
  // The load under way is finished, the choice of set 4 is replaced by that of set 5 before it
  // starts, and the last choice is loaded once. All of this is done by the time the first choice
  // returns.
  EXPECT_EQ(gridReadsOf(2), 1);
  EXPECT_EQ(gridReadsOf(4), 0);
  EXPECT_EQ(gridReadsOf(5), 1);
  EXPECT_EQ(f->SetList().ListIndex(), 4);
  EXPECT_EQ(f->DescriptionBox().Text(), QStringLiteral("Tank 1"));
  EXPECT_FALSE(f->busy());
}

// A set picked while an Apply runs is not taken: the list shows the set the
// grid holds, and the next Apply writes that set.
TEST_F(TransHistory, ASetPickedDuringAnApplyIsNotTakenAndTheListShowsTheGridsSet) {
  connectDevice();
  frmTransPtConfig* f = openPoints();
  ASSERT_TRUE(f);
  // Moves to set 2 first, so that the list going back to index 1 cannot be mistaken for the index
  // 0 it opened with.
  chooseSet(*f, 1);
  ASSERT_EQ(f->SetList().ListIndex(), 1);
  goTo(*f, 3, 1);
  keyInGrid(*f, Qt::Key_Delete);
  sim->setReplyDelay(200);
  // The pick of set 4 arrives 50 ms into the Apply, whose reply takes 200 ms.
  app::singleShot(50, [f] { chooseSet(*f, 3); });
  testui::press(*f, kButtonApply);
  sim->setReplyDelay(0);
  EXPECT_FALSE(f->busy());
  EXPECT_EQ(f->SetList().ListIndex(), 1);
  EXPECT_EQ(f->DescriptionBox().Text(), QStringLiteral("Rail Car"));
  // Set 4 was not even read. Had the list kept showing it, the person would have gone on editing
  // set 2's points under another set's name.
  EXPECT_EQ(gridReadsOf(4), 0);
}

TEST_F(TransHistory, ARefusedWriteIsReportedAndKeepsItsEdits) {
  connectDevice();
  frmTransPtConfig* f = openPoints();
  ASSERT_TRUE(f);
  goTo(*f, 1, 1);
  keyInGrid(*f, Qt::Key_Delete);
  // Refuses writes of parameter 2 of type 145, the description of row 1 that was just emptied.
  sim->setFaultChooser(kivsim::refuseParameterWrites(145, 2));
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Write Transaction Points Configuration FAILED.")))
      << said().toStdString();
  // The edit may be dropped once the device has taken it, not before; otherwise the second Apply
  // would have nothing to send and the person's change would be lost.
  EXPECT_TRUE(f->changedCell(1, 1).has_value());
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_FALSE(f->PointsSaved());
  // Another Apply writes them once the device takes them.
  sim->setFaultChooser({});
  sim->clearRequests();
  testui::press(*f, kButtonApply);
  EXPECT_EQ(written(), QStringList{QStringLiteral("145.1.2=")});
  EXPECT_TRUE(f->PointsSaved());
}

TEST_F(TransHistory, APointsFormWhoseFirstReadFailsClosesAtOnce) {
  connectDevice();
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    // The data begins after the frame's header, so the point type is byte 0 here where
    // `gridReadsOf` finds it at byte 6. Returning no fault lets the other requests be answered as
    // usual.
    if (opcode != 167 || data.isEmpty() || quint8(data[0]) != 145) return std::nullopt;
    kivsim::Fault fault;
    fault.kind = kivsim::FaultKind::ErrorReply;
    fault.errorCode = 3;
    return fault;
  });
  // The opening is spelled out instead of going through `openPoints`, so that the screen object is
  // at hand afterwards to tell whether it still has a form.
  registry = std::make_unique<ScreenFormRegistry>();
  registerHistoryWindows(*registry);
  auto* screen = dynamic_cast<HistoryScreen*>(registry->form(kSlotTransPtConfig));
  ASSERT_TRUE(screen);
  screen->mParentView = view;
  screen->ShowTheForm(1, 0);
  EXPECT_EQ(screen->openForm(), nullptr);
  EXPECT_FALSE(shownPointsForm());
}

TEST_F(TransHistory, RenderBothFormsOnThePersona) {
  connectDevice();
  frmTransHistoryConfig* f = openConfig();
  ASSERT_TRUE(f);
  // A transaction is logged first so that the picture also has a text on the status line.
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 0, QStringLiteral("cmdButton_WriteTrigger"));
  savePagesSideBySide({testui::checkedGrab(*f)}, QStringLiteral("frmTransHistoryConfig.png"));
  frmTransPtConfig* p = openPoints();
  ASSERT_TRUE(p);
  savePagesSideBySide({testui::checkedGrab(*p)}, QStringLiteral("frmTransPtConfig.png"));
}

// ---- what the review found -------------------------------------------------------------------

TEST_F(TransHistory, ALockValueTheBoxDidNotChangeIsNeverRewritten) {
  // The lock is stored as 2, which the box can show just as ticked. Writing the box back would
  // turn it into 1, so the lock's row may go out when its box was clicked and not otherwise.
  struct Case {
    const char* what;
    bool onFile;
  };
  for (const Case& c : {Case{"from the device", false}, Case{"in a file", true}}) {
    SCOPED_TRACE(c.what);
    cfgtest::OpenedFile opened;
    QString path;
    frmTransHistoryConfig* f = nullptr;
    if (c.onFile) {
      path = transactionsFile(QStringLiteral("2"));
      opened = cfgtest::openFileView(path, true);
      ASSERT_EQ(opened.result, 0);
      f = openConfig(false, opened.view);
    } else {
      connectDevice();
      setValue(144, 1, 6, QByteArray(1, '\x02'));
      f = openConfig();
    }
    ASSERT_TRUE(f) << said().toStdString();
    // Any value but 0 shows locked.
    EXPECT_EQ(f->CheckBox(0).Value(), 1);
    // Gives Apply something to write in set 2 while set 1's lock is left alone.
    typeInto(f->TextBox(frmTransHistoryConfig::allocatedBox(1)), "25");
    if (!c.onFile) sim->clearRequests();
    testui::press(*f, kButtonApply);
    if (c.onFile) {
      db::Connection cn(path, db::OpenMode::ReadOnly);
      // Takes the lock, parameter 6, from set 1 and any other parameter from set 2, the set that
      // was edited.
      const auto stored = [&cn](int parameter) {
        return cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 144 AND PointNumber = %1 "
                                        "AND Parameter = %2")
                             .arg(parameter == 6 ? 1 : 2)
                             .arg(parameter))
            .toString();
      };
      EXPECT_EQ(stored(0), QStringLiteral("25"));
      EXPECT_EQ(stored(6), QStringLiteral("2"));
    } else {
      // 25 is 0x0019 and goes out low byte first, as 19 00. The list having this one row shows
      // that 144.1.6 was not sent.
      EXPECT_EQ(written(), QStringList{QStringLiteral("144.2.0=1900")});
      EXPECT_EQ(value(144, 1, 6), QByteArray(1, '\x02'));
    }
    EXPECT_EQ(f->CheckBox(0).Value(), 1);
    closeForms();
  }
}

TEST_F(TransHistory, ACharacterTheDeviceCannotHoldIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    bool pointsForm;
    QString typed;
    bool refused;
  };
  // The device keeps descriptions in the Windows-1252 code page. It has no Greek omega and no
  // arrow, but it has the u with diaeresis (FC), the en dash (96) and the euro sign (80).
  const Case cases[] = {
      {"the sets' form", false, QStringLiteral("Tank \u03A9"), true},
      {"the points form, with a grid edit beside it", true, QStringLiteral("Pump \u2192 Tank"), true},
      {"the code page's own characters pass", true, QStringLiteral("S\u00FCd \u2013 \u20AC"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connectDevice();
    ui::Form* form = nullptr;
    if (c.pointsForm) {
      frmTransPtConfig* p = openPoints();
      ASSERT_TRUE(p);
      typeInto(p->DescriptionBox(), c.typed);
      // A valid edit beside the refused text. It must be held back as well and stay pending,
      // because a list written in part would leave the device with half of the person's changes.
      goTo(*p, 2, 1);
      keyInGrid(*p, Qt::Key_Delete);
      form = p;
    } else {
      frmTransHistoryConfig* f = openConfig();
      ASSERT_TRUE(f);
      typeInto(f->TextBox(frmTransHistoryConfig::descriptionBox(0)), c.typed);
      form = f;
    }
    sim->clearRequests();
    testui::press(*form, kButtonApply);
    if (c.refused) {
      // Looks for the write request itself, so a list sent without the faulty row would fail here
      // too.
      EXPECT_TRUE(requestsOf(181).isEmpty()) << written().join(QLatin1Char(' ')).toStdString();
      const QString first = messages->texts().value(0);
      EXPECT_TRUE(first.contains(QStringLiteral("TLP 145,1,1"))) << first.toStdString();
      EXPECT_TRUE(first.contains(QStringLiteral("character set"))) << first.toStdString();
      // Both forms keep their buttons in an array named "cmdButton", so the shared base pointer is
      // enough to reach Apply on either.
      EXPECT_TRUE(form->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).Enabled());
      if (c.pointsForm) {
        EXPECT_TRUE(static_cast<frmTransPtConfig*>(form)->changedCell(2, 1).has_value());
      }
      EXPECT_EQ(QString::fromLatin1(value(145, 1, 1)).remove(QChar(0)).trimmed(), QStringLiteral("Truck Load"));
    } else {
      EXPECT_TRUE(messages->texts().isEmpty()) << said().toStdString();
      // The literal is in two pieces because a hexadecimal escape takes in all the hex digits that
      // follow it, and the d would become part of \xFC. The text is seven bytes long; `left(7)`
      // leaves out the rest of the field.
      EXPECT_EQ(value(145, 1, 1).left(7), QByteArray("S\xFC" "d \x96 \x80"));
    }
    closeForms();
  }
}

TEST_F(TransHistory, TwentyCharacterDescriptionsShowWhole) {
  connectDevice();
  // W is among the widest letters of a proportional font, so a box that shows a full length of
  // them has room for real descriptions.
  const QString widest(frmTransPtConfig::kSetDescriptionLength, QLatin1Char('W'));
  frmTransHistoryConfig* f = openConfig();
  ASSERT_TRUE(f);
  for (int k = 0; k <= kLastSet; ++k) f->TextBox(frmTransHistoryConfig::descriptionBox(k)).setText(widest);
  EXPECT_EQ(testui::layoutFaults(*f).join(QStringLiteral(" | ")).toStdString(), std::string());
  frmTransPtConfig* p = openPoints();
  ASSERT_TRUE(p);
  p->DescriptionBox().setText(widest);
  EXPECT_EQ(testui::layoutFaults(*p).join(QStringLiteral(" | ")).toStdString(), std::string());
}

TEST_F(TransHistory, ThePointsFormOpensWithRoomAndFollowsALargerWindow) {
  connectDevice();
  frmTransPtConfig* f = openPoints();
  ASSERT_TRUE(f);
  // Lets the pending layout and resize events run, since the sizes measured below are not final
  // before that.
  QCoreApplication::processEvents();
  const QRect screen = f->screen()->availableGeometry();
  EXPECT_LE(f->frameGeometry().height(), screen.height());
  // The smaller of the two numbers is asked for, so the check never demands more than 12 rows on
  // opening, whatever the form's constant says.
  EXPECT_GE(f->visibleRows(), std::min(frmTransPtConfig::kRowsOnOpening, 12)) << f->width() << "x" << f->height();
  QTableWidget* table = f->MSHFlexGrid().tableWidget();
  int rowsBefore = 0;
  // The sizes have to grow from one round to the next: each one is expected to show more rows than
  // the one before.
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    SCOPED_TRACE(size.width());
    f->resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->size(), size);
    // The grid takes the room: more rows in a taller window, and its columns fill its width.
    EXPECT_GE(f->visibleRows(), 12);
    EXPECT_GT(f->visibleRows(), rowsBefore);
    rowsBefore = f->visibleRows();
    int columns = 0;
    for (int c = 0; c < table->columnCount(); ++c) columns += table->columnWidth(c);
    // An exact match means neither an empty strip to the right of the last column nor a horizontal
    // scroll bar.
    EXPECT_EQ(columns, table->viewport()->width());
    EXPECT_GT(table->width(), size.width() * 8 / 10);
    // The buttons stay at the window's bottom, inside it.
    for (int b : {kButtonUpdate, kButtonOK, kButtonCancel, kButtonApply}) {
      // A button's own position is relative to its parent widget; mapping it to the form makes it
      // comparable with the form's rectangle.
      const QRect at(f->cmdButton(b).widget()->mapTo(f, QPoint(0, 0)), f->cmdButton(b).widget()->size());
      EXPECT_TRUE(f->rect().contains(at)) << b;
      // The lower edge must lie in the last 60 pixels: below 640 in the window 700 high, below 940
      // in the one 1000 high.
      EXPECT_GT(at.bottom(), size.height() - 60) << b;
    }
    EXPECT_EQ(testui::layoutFaults(*f).join(QStringLiteral(" | ")).toStdString(), std::string());
  }
}

TEST_F(TransHistory, ClearShowsTheHourglassWhileTheDeviceAnswers) {
  connectDevice();
  frmTransHistoryConfig* f = openConfig();
  ASSERT_TRUE(f);
  sim->setReplyDelay(200);
  std::optional<ui::MousePointer> during;
  // Fires inside the press, 80 ms into a reply that takes 200, and notes the pointer at that
  // moment. The optional stays empty if the timer never ran, which the assertion below tells apart
  // from a wrong pointer.
  app::singleShot(80, [&during, f] { during = ui::mousePointer(*f); });
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 2, QStringLiteral("cmdButton_Reset"));
  sim->setReplyDelay(0);
  EXPECT_EQ(f->Label(0).Caption(), QStringLiteral("Cleared Transaction 3 SUCCESS."));
  ASSERT_TRUE(during.has_value());
  EXPECT_EQ(*during, ui::MousePointer::Hourglass);
  // The pointer has to be put back once the answer is in, or the form would go on looking busy.
  EXPECT_EQ(ui::mousePointer(*f), ui::MousePointer::Default);
}

TEST_F(TransHistory, AClickIntoABoxSelectsItsText) {
  connectDevice();
  frmTransHistoryConfig* f = openConfig();
  ASSERT_TRUE(f);
  // A text box and a number box, both of sets that are unlocked on the persona.
  for (int index : {frmTransHistoryConfig::descriptionBox(2), frmTransHistoryConfig::allocatedBox(3)}) {
    SCOPED_TRACE(index);
    ui::TextBox& box = f->TextBox(index);
    clickInto(box);
    EXPECT_TRUE(box.lineEdit()->hasFocus());
    EXPECT_EQ(box.lineEdit()->selectedText(), box.Text());
    // A further click into the box that has the focus puts the caret where it lands.
    userinput::click(box.lineEdit());
    EXPECT_FALSE(box.lineEdit()->hasSelectedText());
  }
  frmTransPtConfig* p = openPoints();
  ASSERT_TRUE(p);
  clickInto(p->DescriptionBox());
  EXPECT_EQ(p->DescriptionBox().lineEdit()->selectedText(), QStringLiteral("Truck Load"));
}

TEST_F(TransHistory, TheGridsTitlesAreCentred) {
  connectDevice();
  frmTransPtConfig* f = openPoints();
  ASSERT_TRUE(f);
  QTableWidget* table = f->MSHFlexGrid().tableWidget();
  for (int c : {frmTransPtConfig::kColDescription, frmTransPtConfig::kColArchivePoint}) {
    // Qt returns null for a header item that was never set, so this has to hold before the next
    // line uses it.
    ASSERT_TRUE(table->horizontalHeaderItem(c));
    // The alignment value also carries the vertical bits; the mask leaves the horizontal part to
    // compare.
    EXPECT_EQ(table->horizontalHeaderItem(c)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << c;
  }
  // The cells of the point descriptions stay on the left.
  EXPECT_EQ(table->item(1, frmTransPtConfig::kColDescription)->textAlignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignLeft);
}

}  // namespace
