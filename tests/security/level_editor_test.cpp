// The menu access level editor: the options in Sequence order and by level,
// the one-digit editor, the save of a changed level with its followers one
// step deep, OK and Cancel, the factory defaults, a failing write that
// leaves tMenu and the screen access table as they were, and Tab at either end.
#include "security_fixture.h"
#include "common/press.h"

#include <QCheckBox>
#include <QLineEdit>

namespace securitytest {
namespace {

using L = frmVantrelSecurity2;

// Each entry is id, ReadLevel and WriteLevel, in the order that storedLevels() is compared with.
// The cases lean on particular rows: 902 is Connect with write level 4, 101 is New, 102 is
// Open..., 112 follows 102, and 113 follows 112. Changing a number here shifts the expected grids
// and tables below.
const std::vector<StoredLevels> kFixtureLevels{{101, 2, 2}, {102, 1, 2}, {112, 2, 2}, {113, 3, 3},
                                               {902, 1, 4}, {1907, 4, 5}, {2201, 0, 0}};

// The helpers work through the form's own widgets, so a typed level passes the same key handling
// as at run time. What the user sees (gridRows), the form's working table (levelOf) and the
// database (storedLevels) are read separately, because an edit reaches them at different moments.
class LevelEditor : public SecurityFixture {
 protected:
  // The grid's rows below the header: column 0 to 3 of each.
  static std::vector<QStringList> gridRows(const L& f) {
    std::vector<QStringList> out;
    for (int r = 1; r < f.MSHFlexGrid().Rows(); ++r) {
      QStringList row;
      for (int c = 0; c < 4; ++c) row << f.MSHFlexGrid().TextMatrix(r, c);
      out.push_back(row);
    }
    return out;
  }
  // Opens the editor on the grid row and types the keys into it, as a person does.
  static void typeLevel(L& f, int row, const QString& keys) {
    // The row must be set first, since ShowCellEditor opens on the grid's current row.
    f.MSHFlexGrid().setRow(row);
    f.ShowCellEditor();
    QLineEdit* edit = f.TextBox().lineEdit();
    // Keys go in one at a time, so a string can mix typing and deleting: "\b03" is Backspace, then
    // 0, then 3.
    for (QChar ch : keys) {
      if (ch == QLatin1Char('\b'))
        keyClick(edit, Qt::Key_Backspace);
      else
        keyClicks(edit, QString(ch));
    }
  }
  static int levelOf(const L& f, qint64 id) {
    for (const L::MenuLevel& m : f.menuLevels())
      if (m.id == id) return m.accessLevel;
    // No level is negative, so an id missing from the working table fails the comparison instead
    // of passing as level 0.
    return -1;
  }
};

TEST_F(LevelEditor, OptionsAreListedInSequenceOrderOrByLevel) {
  L& f = openLevels();
  EXPECT_EQ(f.Caption(), QStringLiteral("User Access Levels"));
  // The option of an unknown menu is left out, the hidden ones are not listed;
  // each shows its write level.
  const std::vector<QStringList> menuOrder{{"1", "Device", "Connect", "4"},
                                           {"2", "File", "New", "2"},
                                           {"3", "File", "Open...", "2"},
                                           {"4", "Utilities", "VANTREL Security", "5"}};
  EXPECT_EQ(gridRows(f), menuOrder);
  // Seven rows are stored, six are held and four are listed. The two hidden options, 112 and 113,
  // stay in the working table, while 2201 is left out of it altogether.
  EXPECT_EQ(f.menuLevels().size(), 6u);
  EXPECT_FALSE(f.cmdButton(L::kApply).Enabled());

  f.Check1().checkBox()->click();
  // The highest level comes first, and New and Open..., both at 2, keep their Sequence order.
  // Column 0 moves with its option, so after sorting it no longer equals the grid row.
  const std::vector<QStringList> byLevel{{"4", "Utilities", "VANTREL Security", "5"},
                                         {"1", "Device", "Connect", "4"},
                                         {"2", "File", "New", "2"},
                                         {"3", "File", "Open...", "2"}};
  EXPECT_EQ(gridRows(f), byLevel);
  f.Check1().checkBox()->click();
  EXPECT_EQ(gridRows(f), menuOrder);
}

// Every case types into Connect on row 1, which starts at write level 4.
struct LevelKeys {
  const char* name;
  QString keys;
  const char* shown;  // the grid's level cell afterwards
  int level;          // the working table's level
  bool changed;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name rather
// than raw bytes.
std::ostream& operator<<(std::ostream& os, const LevelKeys& c) { return os << c.name; }

// A refused key leaves the 4 in place. A digit needs no Backspace before it because the editor
// opens with its text selected. In the last case Backspace empties the box, 0 goes in, and 3 finds
// the single place taken, so the level is 0.
const LevelKeys kLevelKeys[] = {
    {"SevenRefused", QStringLiteral("7"), "4", 4, false},
    {"LetterRefused", QStringLiteral("a"), "4", 4, false},
    {"BlankRefused", QStringLiteral(" "), "4", 4, false},
    {"DigitReplacesTheSelectedLevel", QStringLiteral("2"), "2", 2, true},
    {"FiveIsTheHighest", QStringLiteral("5"), "5", 5, true},
    {"BackspaceKeepsThePreviousLevel", QStringLiteral("\b"), "4", 4, false},
    {"OneDigitOnly", QStringLiteral("\b03"), "0", 0, true},
};

class LevelKeystrokes : public LevelEditor, public ::testing::WithParamInterface<LevelKeys> {};

TEST_P(LevelKeystrokes, TheEditorTakesOneDigitFromZeroToFive) {
  const LevelKeys& c = GetParam();
  L& f = openLevels();
  typeLevel(f, 1, c.keys);
  // Leaving the cell.
  f.Check1().widget()->setFocus();
  // Lets the events of the focus change run before the cell and the flags are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(f.MSHFlexGrid().TextMatrix(1, 3), QString::fromLatin1(c.shown));
  EXPECT_EQ(levelOf(f, 902), c.level);
  EXPECT_EQ(f.dataChanged(), c.changed);
  EXPECT_EQ(f.cmdButton(L::kApply).Enabled(), c.changed);
  // Even an accepted level stays in the form; tMenu changes only on a save.
  EXPECT_EQ(storedLevels(), kFixtureLevels);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Keys, LevelKeystrokes, ::testing::ValuesIn(kLevelKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelEditor, APastedTextThatIsNoLevelIsRefused) {
  L& f = openLevels();
  f.MSHFlexGrid().setRow(1);
  f.ShowCellEditor();
  for (const char* pasted : {"7", "x"}) {
    SCOPED_TRACE(pasted);
    // With the 4 selected, the pasted text would replace it, so the refusal is about its content
    // and not about the box being full.
    f.TextBox().lineEdit()->selectAll();
    f.TextBox().lineEdit()->insert(QString::fromLatin1(pasted));
    EXPECT_EQ(f.TextBox().Text(), QStringLiteral("4"));
    EXPECT_EQ(levelOf(f, 902), 4);
    EXPECT_FALSE(f.dataChanged());
  }
}

TEST_F(LevelEditor, ApplyWritesBothLevelsAndTheFollowersOneStepDeep) {
  L& f = openLevels();
  // Opening the form does not fill this entry, although row 102 stores read level 1. The 4 found
  // after Apply therefore comes from the save.
  EXPECT_EQ(gScreenAccess()[0][21], AccessLevelNone);
  typeLevel(f, 3, QStringLiteral("4"));  // Open..., followed by the hidden "1", which "2" follows
  testui::press(f, L::kApply);
  EXPECT_TRUE(messages->texts().isEmpty());
  // The new level goes into both columns: 102 turns from 1 and 2 into 4 and 4, and its follower
  // 112 likewise. 113 follows only 112, one step further on, and keeps 3.
  const std::vector<StoredLevels> expected{{101, 2, 2}, {102, 4, 4}, {112, 4, 4}, {113, 3, 3},
                                           {902, 1, 4}, {1907, 4, 5}, {2201, 0, 0}};
  EXPECT_EQ(storedLevels(), expected);
  EXPECT_EQ(levelOf(f, 112), 4);
  EXPECT_EQ(levelOf(f, 113), 3);
  EXPECT_FALSE(f.dataChanged());
  EXPECT_FALSE(f.cmdButton(L::kApply).Enabled());
  EXPECT_FALSE(f.isUnloaded());
  // The screen access table follows at once.
  EXPECT_EQ(gScreenAccess()[0][21], 4);
  // The first index picks the column, 0 for read and 1 for write: Connect, stored as 1 and 4,
  // gives [0][5] = 1 and [1][5] = 4.
  EXPECT_EQ(gScreenAccess()[1][22], 4);
  EXPECT_EQ(gScreenAccess()[1][23], 3);
  EXPECT_EQ(gScreenAccess()[0][5], 1);
  EXPECT_EQ(gScreenAccess()[1][5], 4);
}

TEST_F(LevelEditor, OkAndCancelWithAndWithoutEdits) {
  struct Case {
    const char* name;
    bool edit;
    int button;
    std::vector<ui::Answer> answers;
    QStringList texts;
    bool closed;
    int savedLevel;  // Connect's write level afterwards
  };
  const QString ask = QStringLiteral("Do you want to save changes?");
  const Case cases[] = {
      {"OkWithoutEditsCloses", false, L::kOK, {}, {}, true, 4},
      {"OkYesSavesAndCloses", true, L::kOK, {ui::Answer::Yes}, {ask}, true, 1},
      {"OkNoClosesWithoutSaving", true, L::kOK, {ui::Answer::No}, {ask}, true, 4},
      {"OkCancelStaysOpen", true, L::kOK, {ui::Answer::Cancel}, {ask}, false, 4},
      {"CancelDropsEditsWithoutAQuestion", true, L::kCancel, {}, {}, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, and the Yes case saves level 1, so Connect is put back before
    // the next form reads it.
    gcnSecurityDB().execute(QStringLiteral("UPDATE tMenu SET ReadLevel = 1, WriteLevel = 4 WHERE id = 902"));
    messages->clear();
    L& f = openLevels();
    if (c.edit) typeLevel(f, 1, QStringLiteral("1"));
    // Answers must be queued before the press, because the question is asked and answered while
    // the press is handled.
    for (ui::Answer a : c.answers) messages->queueAnswer(a);
    testui::press(f, c.button);
    EXPECT_EQ(messages->texts(), c.texts);
    EXPECT_EQ(f.isUnloaded(), c.closed);
    EXPECT_EQ(gcnSecurityDB().scalar(QStringLiteral("SELECT WriteLevel FROM tMenu WHERE id = 902")).toInt(),
              c.savedLevel);
    // Only the OkCancel case leaves its form open. Cancel closes it without a question, so no
    // further answer has to be queued.
    if (!c.closed) testui::press(f, L::kCancel);
    flushDeletes();
  }
}

TEST_F(LevelEditor, FactoryDefaultsThenCancelKeepTheDefaults) {
  L& f = openLevels();
  typeLevel(f, 2, QStringLiteral("5"));
  messages->queueAnswer(ui::Answer::No);
  testui::press(f, L::kFactoryDefaults);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Set Access Levels to Factory Defaults?")});
  EXPECT_EQ(storedLevels(), kFixtureLevels);
  // Answering No leaves the pending edit of New alone as well as the database.
  EXPECT_TRUE(f.dataChanged());

  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(f, L::kFactoryDefaults);
  // Both columns as the defaults stand, so that they may differ.
  const std::vector<StoredLevels> defaults{{101, 0, 1}, {102, 0, 2}, {112, 0, 1}, {113, 0, 1},
                                           {902, 1, 3}, {1907, 4, 5}, {2201, 0, 0}};
  EXPECT_EQ(storedLevels(), defaults);
  const std::vector<QStringList> shown{{"1", "Device", "Connect", "3"},
                                       {"2", "File", "New", "1"},
                                       {"3", "File", "Open...", "2"},
                                       {"4", "Utilities", "VANTREL Security", "5"}};
  EXPECT_EQ(gridRows(f), shown);
  EXPECT_FALSE(f.dataChanged());
  EXPECT_FALSE(f.cmdButton(L::kApply).Enabled());
  EXPECT_EQ(gScreenAccess()[1][5], 3);
  // The reset is already stored at this point, so Cancel has nothing to take back.
  testui::press(f, L::kCancel);
  EXPECT_TRUE(f.isUnloaded());
  EXPECT_EQ(storedLevels(), defaults);
}

TEST_F(LevelEditor, AFailingWriteLeavesTMenuAndTheAccessTableAsTheyWere) {
  // The follower's row refuses: the option's own row was written before it.
  gcnSecurityDB().execute(QStringLiteral("CREATE TRIGGER refuse_112 BEFORE UPDATE ON tMenu WHEN NEW.id = 112 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  L& f = openLevels();
  typeLevel(f, 3, QStringLiteral("5"));
  testui::press(f, L::kApply);
  // ASSERT rather than EXPECT, because the next line reads element 0.
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("frmVantrelSecurity2:SaveChanges Error ")));
  EXPECT_EQ(storedLevels(), kFixtureLevels);
  EXPECT_EQ(gScreenAccess()[0][21], AccessLevelNone);
  EXPECT_TRUE(f.dataChanged());
  EXPECT_TRUE(f.cmdButton(L::kApply).Enabled());
  // The typed 5 survives the failure, so the user can try again. The follower still has 2, which
  // shows that the working table takes over followers only once the write has succeeded.
  EXPECT_EQ(levelOf(f, 102), 5);
  EXPECT_EQ(levelOf(f, 112), 2);

  // OK, Yes: the form stays open with its edits.
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(f, L::kOK);
  // The first message is the question whether to save, the second the error from the write.
  EXPECT_EQ(messages->messages.size(), 2u);
  EXPECT_FALSE(f.isUnloaded());
  EXPECT_EQ(storedLevels(), kFixtureLevels);

  // The factory reset is refused whole as well.
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(f, L::kFactoryDefaults);
  ASSERT_EQ(messages->messages.size(), 2u);
  EXPECT_TRUE(
      messages->messages[1].text.startsWith(QStringLiteral("frmVantrelSecurity2:SetToFactoryDefaults Error ")));
  EXPECT_EQ(storedLevels(), kFixtureLevels);
  EXPECT_EQ(gScreenAccess()[0][21], AccessLevelNone);
  // A failed reset keeps the pending edit too, whereas a successful one drops it.
  EXPECT_EQ(levelOf(f, 102), 5);
}

TEST_F(LevelEditor, AnEmptyMenuTableIsReportedAndTheFormUnloaded) {
  gcnSecurityDB().execute(QStringLiteral("DELETE FROM tMenu"));
  // The form is built by hand here so that the result of loadLevels() can be checked directly.
  auto* f = new L;
  f->Load();
  EXPECT_FALSE(f->loadLevels());
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("frmVantrelSecurity2:ShowTheForm Error ")));
  EXPECT_TRUE(f->isUnloaded());
}

TEST_F(LevelEditor, TabStepsThroughTheRowsAndLeavesAtEitherEnd) {
  L& f = openLevels();
  f.MSHFlexGrid().setRow(1);
  f.ShowCellEditor();
  // One line edit serves all the rows, so this pointer stays good as the editor moves.
  QLineEdit* edit = f.TextBox().lineEdit();
  keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(f.MSHFlexGrid().Row(), 2);
  EXPECT_TRUE(f.TextBox().widget()->isVisible());
  EXPECT_EQ(f.TextBox().Text(), QStringLiteral("2"));
  // From row 2, two Tabs reach row 4, the last one. The next Tab leaves the grid for the check box
  // instead of wrapping round to row 1.
  keyClick(edit, Qt::Key_Tab);
  keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(f.MSHFlexGrid().Row(), 4);
  keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f.Check1().widget());

  // Shift+Tab on the first row: Cancel without edits, Apply with them.
  f.MSHFlexGrid().setRow(1);
  f.ShowCellEditor();
  // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that pair and
  // not Key_Tab.
  keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), f.cmdButton(L::kCancel).widget());
  // The 3 differs from Connect's 4, so the form counts as changed and Apply is enabled. Without an
  // edit Apply is disabled and cannot take the focus, which is why it went to Cancel above.
  typeLevel(f, 1, QStringLiteral("3"));
  keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), f.cmdButton(L::kApply).widget());
}

}  // namespace
}  // namespace securitytest
