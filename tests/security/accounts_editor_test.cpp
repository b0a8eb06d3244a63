// The user accounts editor: the accounts as loaded (every stored password a
// placeholder), a table of saves against both account tables, the typing
// rules of each column, the moves of Enter and Tab, a failing write that
// leaves both tables as they were, more accounts than the classic 64 rows,
// read-only use, and the login round trip through the program's login.
#include "security_fixture.h"

#include <QComboBox>
#include <QTableWidget>
#include <QApplication>
#include <QMouseEvent>
#include <functional>

#include "shell/frm_splash.h"
#include "common/press.h"

namespace securitytest {
namespace {

using Col = frmVantrelSecurity::Column;
// The value a password cell holds once its account is stored as a digest. A save that meets a
// placeholder keeps the stored password.
const QString kMasked = frmVantrelSecurity::kStoredPlaceholder;
const QString kRefusedText = QStringLiteral("Passwords must be 4 or less or 8 more more characters.");
const QString kDuplicateText = QStringLiteral("Duplicate User IDs are not allowed.");
// The note of a save whose accounts took the default level or group, one line each.
QString defaultsText(const QStringList& accounts) {
  return QStringLiteral("Saved without an Access Level or a User Group, these accounts took the defaults:\r\n") +
         accounts.join(QStringLiteral("\r\n"));
}
// One line of the note for an account that took both defaults, such as "Zed": Access Level 0, User
// Group 0. The name is quoted as it was stored, without blanks around it.
QString bothDefaults(const char* name) {
  return QLatin1Char('"') + QLatin1String(name) + QStringLiteral("\": Access Level 0, User Group 0");
}
const QString kIncompleteText =
    QStringLiteral("Operator IDs without a Password or \r\nPasswords without an Operator ID will not be saved.");

// The accounts every test here starts from, in grid order: index 0 is row 1, so row 5 is the first
// free one. Bob alone has a digest and the others a short password kept as typed, which lets the
// cases cover both forms. A change here must go with the accounts the fixture stores.
const std::vector<StoredAccount> kFixtureAccounts{{"Ann", "Ab1c", 3, 2},
                                                  {"Bob", digestOf(kBobPassword), 4, 1},
                                                  {"Eve", "12", 1, 0},
                                                  {"Ivy", "xyz", 2, 3}};

class AccountsEditor : public SecurityFixture {};

TEST_F(AccountsEditor, EveryAccountLoadsWithItsPasswordHidden) {
  frmVantrelSecurity& f = openAccounts();
  EXPECT_EQ(f.Caption(), ui::appTitle() + QStringLiteral(" Security"));
  EXPECT_EQ(f.accountRows(), frmVantrelSecurity::kMinAccountRows);
  const ui::Grid& g = f.MSHFlexGrid();
  EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Operator ID"));
  EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Password"));
  EXPECT_EQ(g.TextMatrix(0, 3), QStringLiteral("Access Level"));
  EXPECT_EQ(g.TextMatrix(0, 4), QStringLiteral("User Group"));
  // A short password shows one asterisk a stored character, a digest eight.
  const char* rows[][4] = {{"Ann", "3", "2", "****"}, {"Bob", "4", "1", "********"}, {"Eve", "1", "0", "**"},
                           {"Ivy", "2", "3", "***"}};
  // Row 0 of the grid holds the headings, hence r + 1 for account r.
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(g.TextMatrix(r + 1, 1), QString::fromLatin1(rows[r][0]));
    // Short or digest, no stored password reaches the grid.
    const QString value = f.cellValue(r + 1, Col::kColPassword);
    EXPECT_TRUE(frmVantrelSecurity::isStoredPlaceholder(value));
    for (const char* secret : {"Ab1c", "12", "xyz"}) EXPECT_FALSE(value.contains(QLatin1String(secret)));
    EXPECT_EQ(g.TextMatrix(r + 1, 2), QString::fromLatin1(rows[r][3]));
    EXPECT_EQ(g.TextMatrix(r + 1, 3), QString::fromLatin1(rows[r][1]));
    EXPECT_EQ(g.TextMatrix(r + 1, 4), QString::fromLatin1(rows[r][2]));
    // A loaded row is tied to its stored account, which is how a later rename still finds it. The
    // free row below has no such tie.
    EXPECT_TRUE(f.rowAccount(r + 1).has_value());
  }
  EXPECT_TRUE(g.TextMatrix(5, 1).isEmpty());
  EXPECT_FALSE(f.rowAccount(5).has_value());
  // Save stays disabled until something is edited.
  EXPECT_FALSE(f.cmdButton(0).Enabled());
  EXPECT_EQ(f.ComboBox().ListCount(), 16);
  EXPECT_EQ(f.ComboBox().List(15), QStringLiteral("15"));
}

// One save from a freshly opened editor: edit changes the form, then Save is pressed once and the
// boxes, both tables and the state of the form are compared with the rest of the record.
struct SaveCase {
  const char* name;
  std::function<void(frmVantrelSecurity&)> edit;
  std::vector<ui::Answer> answers;   // to the boxes the save shows, in order
  QStringList messages;              // the texts shown
  std::vector<StoredAccount> after;  // every account afterwards
  bool saved;                        // the edits count as saved (Save disabled again)
};

// Lets the test framework print a case by its name when it reports a parameter.
std::ostream& operator<<(std::ostream& os, const SaveCase& c) { return os << c.name; }

std::vector<SaveCase> saveCases() {
  // New accounts are expected behind the loaded ones, since the comparison with the stored
  // accounts takes order into account.
  auto with = [](std::vector<StoredAccount> extra) {
    std::vector<StoredAccount> all = kFixtureAccounts;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  using F = frmVantrelSecurity;
  return {
      {"NewAccountShortPasswordAsTyped",
       [](F& f) {
         // All four cells are filled, so no note about defaults is expected. Four characters is
         // the longest password that is stored as typed.
         SecurityFixture::typeInto(f, 5, 1, QStringLiteral("Zed"));
         SecurityFixture::typeInto(f, 5, 2, QStringLiteral("pw4!"));
         SecurityFixture::typeInto(f, 5, 3, QStringLiteral("6"));
         SecurityFixture::typeInto(f, 5, 4, QStringLiteral("15"));
       },
       {}, {}, with({{"Zed", "pw4!", 6, 15}}), true},
      {"NewAccountLongPasswordAsDigest",
       [](F& f) {
         // Eight characters, the blank included, is the shortest password stored as a digest.
         // Level and group are left empty, so the account takes 0 for both and the save says so.
         SecurityFixture::typeInto(f, 5, 1, QStringLiteral("Zed"));
         SecurityFixture::typeInto(f, 5, 2, QStringLiteral("eight ch"));
       },
       {}, {defaultsText({bothDefaults("Zed")})}, with({{"Zed", digestOf(QStringLiteral("eight ch")), 0, 0}}), true},
      {"NewAccountThirtyTwoCharacters",
       [](F& f) {
         // The longest password the column accepts; it must go into the digest whole.
         SecurityFixture::typeInto(f, 5, 1, QStringLiteral("Zed"));
         SecurityFixture::typeInto(f, 5, 2, QString(32, QLatin1Char('p')));
       },
       {}, {defaultsText({bothDefaults("Zed")})}, with({{"Zed", digestOf(QString(32, QLatin1Char('p'))), 0, 0}}), true},
      {"NewAccountFiveCharactersRefused",
       [](F& f) {
         // Five is the lower end of the refused lengths, 5 to 7. The row is left out of the
         // tables, yet the save as a whole counts as done.
         SecurityFixture::typeInto(f, 5, 1, QStringLiteral("Zed"));
         SecurityFixture::typeInto(f, 5, 2, QStringLiteral("12345"));
       },
       {}, {kRefusedText}, kFixtureAccounts, true},
      {"NewAccountSevenCharactersRefusedOthersSaved",
       [](F& f) {
         // Seven is the upper end. The refusal holds for this row alone: the new level of the
         // account in row 1 is written by the same save.
         SecurityFixture::typeInto(f, 5, 1, QStringLiteral("Zed"));
         SecurityFixture::typeInto(f, 5, 2, QStringLiteral("1234567"));
         SecurityFixture::typeInto(f, 1, 3, QStringLiteral("5"));
       },
       {}, {kRefusedText}, [] {
         // A function called on the spot, so that the expected list can be a changed copy of the
         // loaded accounts inside the table.
         auto a = kFixtureAccounts;
         a[0].level = 5;
         return a;
       }(), true},
      {"PlaceholderKeepsTheStoredDigest",
       [](F& f) {
         // The password cell is not touched and still holds its placeholder. Were that text taken
         // for a new password, the eight asterisks would be long enough to be digested and would
         // replace the real one. The level of 0 is typed here, not a default, so no note is shown.
         SecurityFixture::typeInto(f, 2, 3, QStringLiteral("0"));
         SecurityFixture::deleteCells(f, 2, 4, 4);
         SecurityFixture::typeInto(f, 2, 4, QStringLiteral("9"));
       },
       {}, {}, [] {
         auto a = kFixtureAccounts;
         a[1].level = 0;
         a[1].group = 9;
         return a;
       }(), true},
      {"PlaceholderKeepsAShortPassword",
       [](F& f) { SecurityFixture::typeInto(f, 1, 3, QStringLiteral("1")); },
       {}, {}, [] {
         // The placeholder of this account shows four asterisks, a length that would pass as a
         // short password, so it has to be recognised as a placeholder and not judged by its
         // length.
         auto a = kFixtureAccounts;
         a[0].level = 1;
         return a;
       }(), true},
      {"NewShortPasswordOfAnAccount",
       [](F& f) { SecurityFixture::typeInto(f, 2, 2, QStringLiteral("zz")); },
       {}, {}, [] {
         auto a = kFixtureAccounts;
         // Going from a long password to a short one replaces the digest by the plain characters.
         a[1].password = QStringLiteral("zz");
         return a;
       }(), true},
      {"ExistingAccountSixCharactersRefusedAndKept",
       [](F& f) { SecurityFixture::typeInto(f, 1, 2, QStringLiteral("sixsix")); },
       {}, {kRefusedText}, kFixtureAccounts, true},
      {"RenameKeepsTheDigest",
       [](F& f) { SecurityFixture::typeInto(f, 2, 1, QStringLiteral("Robert")); },
       {}, {}, [] {
         // The account is found through its row and not through its name, so it keeps its
         // password, level and group.
         auto a = kFixtureAccounts;
         a[1].userName = QStringLiteral("Robert");
         return a;
       }(), true},
      {"RenameOfARefusedRowKeepsTheAccount",
       [](F& f) {
         // The new name is valid by itself, but a row refused for its password is skipped whole,
         // so the old name stays too.
         SecurityFixture::typeInto(f, 1, 1, QStringLiteral("Anna"));
         SecurityFixture::typeInto(f, 1, 2, QStringLiteral("12345"));
       },
       {}, {kRefusedText}, kFixtureAccounts, true},
      {"EmptiedRowDeletesTheAccount",
       [](F& f) { SecurityFixture::deleteCells(f, 3, 1, 2); },
       {}, {}, {kFixtureAccounts[0], kFixtureAccounts[1], kFixtureAccounts[3]}, true},
      {"IncompleteRowAnsweredOkIsEmptiedAndDeleted",
       [](F& f) { SecurityFixture::deleteCells(f, 1, 2, 2); },
       {ui::Answer::OK}, {kIncompleteText},
       {kFixtureAccounts[1], kFixtureAccounts[2], kFixtureAccounts[3]}, true},
      {"IncompleteNewRowAnsweredOkIsNotSaved",
       [](F& f) {
         // The new row has a name without a password. Answering OK drops that row and goes on with
         // the others, so the level typed for row 2 is still stored.
         SecurityFixture::typeInto(f, 5, 1, QStringLiteral("Zed"));
         SecurityFixture::typeInto(f, 2, 3, QStringLiteral("2"));
       },
       {ui::Answer::OK}, {kIncompleteText}, [] {
         auto a = kFixtureAccounts;
         a[1].level = 2;
         return a;
       }(), true},
      {"IncompleteRowAnsweredCancelSavesNothing",
       [](F& f) {
         // Cancel gives up the entire save: the level typed in row 2 is not written either, and
         // the edits stay unsaved.
         SecurityFixture::deleteCells(f, 1, 2, 2);
         SecurityFixture::typeInto(f, 2, 3, QStringLiteral("2"));
       },
       {ui::Answer::Cancel}, {kIncompleteText}, kFixtureAccounts, false},
      {"BlanksAroundAnOperatorIdAreNotStored",
       [](F& f) {
         // The blanks are taken off before the name is stored, and the note names the account in
         // its trimmed form.
         SecurityFixture::typeInto(f, 5, 1, QStringLiteral("  Zed "));
         SecurityFixture::typeInto(f, 5, 2, QStringLiteral("abc"));
       },
       {}, {defaultsText({bothDefaults("Zed")})}, with({{"Zed", "abc", 0, 0}}), true},
      {"OtherCaseInAFreeRowIsRefusedOnSave",
       // Saved without leaving the Operator ID cell, where the duplicate check runs.
       [](F& f) {
         // The Operator ID goes in last, so that it is the cell still being edited when Save is
         // pressed. The save therefore needs a duplicate check of its own.
         SecurityFixture::typeInto(f, 5, 2, QStringLiteral("qq"));
         SecurityFixture::typeInto(f, 5, 3, QStringLiteral("4"));
         SecurityFixture::typeInto(f, 5, 1, QStringLiteral("ann"));
       },
       {}, {kDuplicateText}, kFixtureAccounts, false},
      {"RenamedOntoAnotherAccountIsRefusedOnSave",
       [](F& f) { SecurityFixture::typeInto(f, 3, 1, QStringLiteral("BOB")); },
       {}, {kDuplicateText}, kFixtureAccounts, false},
      {"TwoAccountsTradeTheirNames",
       // Through a name of neither, as the check on leaving a cell asks.
       [](F& f) {
         // When Save is pressed, each of the two names is still held by the other account in the
         // table. Writing the first row straight away would break the unique index on the name,
         // since the second row has not yet let go of it, so the save has to get round that
         // moment.
         SecurityFixture::typeInto(f, 1, 1, QStringLiteral("Tmp"));
         SecurityFixture::typeInto(f, 2, 1, QStringLiteral("Ann"));
         SecurityFixture::typeInto(f, 1, 1, QStringLiteral("Bob"));
       },
       {}, {}, [] {
         auto a = kFixtureAccounts;
         std::swap(a[0].userName, a[1].userName);
         return a;
       }(), true},
      {"ANameFreedByARenameIsTakenByANewRow",
       [](F& f) {
         // The name Ann is free in the grid but still stored for row 1 when the save begins, so
         // the rename must reach the table before the new account is added.
         SecurityFixture::typeInto(f, 1, 1, QStringLiteral("Anna"));
         SecurityFixture::typeInto(f, 5, 1, QStringLiteral("Ann"));
         SecurityFixture::typeInto(f, 5, 2, QStringLiteral("n3w"));
       },
       {}, {defaultsText({bothDefaults("Ann")})}, [] {
         auto a = kFixtureAccounts;
         a[0].userName = QStringLiteral("Anna");
         a.push_back({"Ann", "n3w", 0, 0});
         return a;
       }(), true},
      {"NoAccountLeftIsRefused",
       [](F& f) {
         // All four columns of the four loaded rows are emptied, which would delete the last
         // account. The save stops before it writes, and the edits remain unsaved.
         for (int r = 1; r <= 4; ++r) SecurityFixture::deleteCells(f, r, 1, 4);
       },
       {}, {QStringLiteral("The accounts were not saved: at least one Operator ID with a Password must remain.")},
       kFixtureAccounts, false},
  };
}

class AccountSaves : public AccountsEditor, public ::testing::WithParamInterface<SaveCase> {};

// Drives one case through the form as a user would: edit, answer the boxes, press Save. The tables
// are then read back independently of the grid, so a save that looks right on screen but stores
// something else fails here.
TEST_P(AccountSaves, SaveWritesBothTables) {
  const SaveCase& c = GetParam();
  frmVantrelSecurity& f = openAccounts();
  c.edit(f);
  // Without an unsaved change Save would be disabled, and the checks after the press would say
  // nothing about the edit.
  ASSERT_TRUE(f.dataChanged());
  ASSERT_TRUE(f.cmdButton(0).Enabled());
  // Answers are queued before the press, because the boxes appear while the press is still being
  // handled.
  for (ui::Answer a : c.answers) messages->queueAnswer(a);
  testui::press(f, 0);
  EXPECT_EQ(messages->texts(), c.messages);
  EXPECT_EQ(storedAccounts(), c.after);
  // Deleting an account takes both of its rows: no password row is left behind.
  EXPECT_EQ(rowsOf("tTypeLookup2"), static_cast<int>(c.after.size()));
  EXPECT_EQ(rowsOf("tTypeLookup"), static_cast<int>(c.after.size()));
  // The unsaved state and the Save button move together: both are off after a save, and both stay
  // on after one that was cancelled or refused as a whole.
  EXPECT_EQ(f.dataChanged(), !c.saved);
  EXPECT_EQ(f.cmdButton(0).Enabled(), !c.saved);
  EXPECT_FALSE(f.isUnloaded());
  // A digest is never shown: a password saved as one reads as the placeholder.
  for (int r = 1; r <= f.accountRows(); ++r) {
    const QString value = f.cellValue(r, Col::kColPassword);
    // Up to seven characters covers empty cells, short passwords and the refused lengths. A
    // password of eight or more must have turned into the placeholder after the save.
    EXPECT_TRUE(value.size() <= 7 || value == kMasked) << r;
  }
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, AccountSaves, ::testing::ValuesIn(saveCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The first save must tie row 5 to the account it adds. Without that tie the second save would add
// Zoe as another account and could not find the digest behind the placeholder.
TEST_F(AccountsEditor, ASecondSaveUpdatesTheAccountsTheFirstMade) {
  frmVantrelSecurity& f = openAccounts();
  typeInto(f, 5, 1, QStringLiteral("Zed"));
  typeInto(f, 5, 2, QStringLiteral("Password9"));
  testui::press(f, 0);
  EXPECT_EQ(f.cellValue(5, Col::kColPassword), kMasked);
  ASSERT_TRUE(f.rowAccount(5).has_value());
  // Renamed after its save: still the same account, with its digest.
  typeInto(f, 5, 1, QStringLiteral("Zoe"));
  typeInto(f, 5, 3, QStringLiteral("2"));
  testui::press(f, 0);
  auto expected = kFixtureAccounts;
  // The level comes from the second save, while the group of 0 is the default stored by the first.
  expected.push_back({"Zoe", digestOf(QStringLiteral("Password9")), 2, 0});
  EXPECT_EQ(storedAccounts(), expected);
  // The first save filled the defaults in: the second has none to take.
  EXPECT_EQ(messages->texts(), QStringList{defaultsText({bothDefaults("Zed")})});
}

TEST_F(AccountsEditor, AFailingWriteLeavesBothTablesAsTheyWereAndTheFormOpen) {
  // The trigger makes the database refuse one particular name, which brings a write error into the
  // middle of a save whose other rows are in order.
  gcnKivTypesDB().execute(QStringLiteral("CREATE TRIGGER refuse_boom BEFORE INSERT ON tTypeLookup "
                                         "WHEN NEW.User_Name = 'Boom' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  frmVantrelSecurity& f = openAccounts();
  typeInto(f, 1, 3, QStringLiteral("5"));        // an update before the failure
  deleteCells(f, 3, 1, 2);                       // a deletion
  typeInto(f, 5, 1, QStringLiteral("Zed"));      // an account added before it
  typeInto(f, 5, 2, QStringLiteral("abcd"));
  typeInto(f, 6, 1, QStringLiteral("Boom"));     // the write that fails
  typeInto(f, 6, 2, QStringLiteral("abcd"));
  testui::press(f, 0);
  ASSERT_EQ(messages->messages.size(), 1u);
  // Just the start of the text is compared, since the error details follow it.
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("frmVantrelSecurity:SaveAccounts Error ")));
  // The update, the deletion and the account added before the error are all undone, which takes
  // one transaction around the whole save.
  EXPECT_EQ(storedAccounts(), kFixtureAccounts);
  EXPECT_EQ(rowsOf("tTypeLookup2"), 4);
  EXPECT_TRUE(f.dataChanged());
  EXPECT_TRUE(f.cmdButton(0).Enabled());
  EXPECT_EQ(f.MSHFlexGrid().TextMatrix(5, 1), QStringLiteral("Zed"));
  // Zed was added and then undone, so its row must not keep a tie to that account. A later save
  // would otherwise try to update an account that does not exist.
  EXPECT_FALSE(f.rowAccount(5).has_value());

  // Close, Yes: the save fails again and the form stays open with its edits.
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(f, 1);
  // Two boxes: the question whether to save and then the error of the repeated save.
  EXPECT_EQ(messages->messages.size(), 2u);
  EXPECT_FALSE(f.isUnloaded());
  EXPECT_EQ(storedAccounts(), kFixtureAccounts);
}

// Three ways to close: without edits there is no question, No closes and leaves the tables alone,
// and Yes saves first and then closes.
TEST_F(AccountsEditor, CloseAsksOnlyWhenThereAreEdits) {
  {
    frmVantrelSecurity& f = openAccounts();
    testui::press(f, 1);
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_TRUE(f.isUnloaded());
    flushDeletes();
  }
  {
    frmVantrelSecurity& f = openAccounts();
    typeInto(f, 1, 3, QStringLiteral("0"));
    messages->queueAnswer(ui::Answer::No);
    testui::press(f, 1);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
    EXPECT_TRUE(f.isUnloaded());
    EXPECT_EQ(storedAccounts(), kFixtureAccounts);
    flushDeletes();
  }
  {
    messages->clear();
    frmVantrelSecurity& f = openAccounts();
    typeInto(f, 1, 3, QStringLiteral("0"));
    // The account in row 1 goes from level 3 to 0, so the stored level shows that Yes really saved
    // before the form went.
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, 1);
    EXPECT_TRUE(f.isUnloaded());
    EXPECT_EQ(storedAccounts()[0].level, 0);
  }
}

// --- typing ---------------------------------------------------------------------------------

struct KeystrokeCase {
  const char* name;
  int col;
  // An empty text sends the case to free row 5, any other text to row 1.
  const char* before;  // the cell's value when reached
  QString typed;       // characters typed after reaching it (\b for Backspace)
  QString after;       // the cell's value afterwards
  bool changed;        // an unsaved change exists
};

std::ostream& operator<<(std::ostream& os, const KeystrokeCase& c) { return os << c.name; }

// The first character typed into a cell just reached replaces its value and the next ones are
// added: "Jo" over "Ann" gives J, then Jo. Backspace is the exception and takes one character off
// the old value, leaving "An". Characters a column does not accept are dropped one by one, so
// "7a6" in the level column leaves 6.
const KeystrokeCase kKeystrokes[] = {
    {"OperatorIdReplacedByFirstCharacter", 1, "Ann", QStringLiteral("Jo"), QStringLiteral("Jo"), true},
    {"OperatorIdPrintableOnly", 1, "", QStringLiteral("a\tb~\x7f"), QStringLiteral("ab~"), true},
    {"OperatorIdThirtyCharacters", 1, "", QString(31, QLatin1Char('x')), QString(30, QLatin1Char('x')), true},
    {"OperatorIdBackspace", 1, "Ann", QStringLiteral("\b"), QStringLiteral("An"), true},
    {"OperatorIdBackspaceOnEmptyChangesNothing", 1, "", QStringLiteral("\b"), QString(), false},
    {"PasswordThirtyTwoCharacters", 2, "", QString(33, QLatin1Char('p')), QString(32, QLatin1Char('p')), true},
    {"PasswordReplacesThePlaceholder", 2, "********", QStringLiteral("ab c"), QStringLiteral("ab c"), true},
    {"AccessLevelDigitsZeroToSix", 3, "", QStringLiteral("7a6"), QStringLiteral("6"), true},
    {"AccessLevelOneDigit", 3, "3", QStringLiteral("45"), QStringLiteral("4"), true},
    {"AccessLevelSevenRefused", 3, "3", QStringLiteral("7"), QStringLiteral("3"), false},
    {"UserGroupTwoDigits", 4, "", QStringLiteral("123"), QStringLiteral("12"), true},
    {"UserGroupDigitsOnly", 4, "", QStringLiteral("x-9"), QStringLiteral("9"), true},
};

class Keystrokes : public AccountsEditor, public ::testing::WithParamInterface<KeystrokeCase> {};

TEST_P(Keystrokes, EachColumnTakesItsCharacters) {
  const KeystrokeCase& c = GetParam();
  frmVantrelSecurity& f = openAccounts();
  const int row = QString::fromLatin1(c.before).isEmpty() ? 5 : 1;
  // Types the starting level of the row in, so that the case does not depend on the loaded one.
  // This may count as an edit itself, which is why the changed state is noted after it.
  if (c.col == 3 && row == 1) typeInto(f, 1, 3, QString::fromLatin1(c.before));
  if (row == 1 && c.col == 1) {
    EXPECT_EQ(f.cellValue(1, 1), QString::fromLatin1(c.before));
  }
  const bool changedBefore = f.dataChanged();
  // Reached anew: the first character replaces the whole value.
  f.MSHFlexGrid().setRow(row == 1 ? 2 : 6);
  typeInto(f, row, c.col, c.typed);
  EXPECT_EQ(f.cellValue(row, c.col), c.after);
  // A refused character, or Backspace on an empty cell, must not turn a form without edits into
  // one with edits.
  EXPECT_EQ(f.dataChanged(), changedBefore || c.changed);
  if (c.col == 2) {
    // A typed password is shown as one asterisk a character, while the cell value holds the text
    // itself.
    EXPECT_EQ(f.MSHFlexGrid().TextMatrix(row, 2), QString(c.after.size(), QLatin1Char('*')));
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, Keystrokes, ::testing::ValuesIn(kKeystrokes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountsEditor, EscapeGivesBackWhatTheCellHeldWhenEntered) {
  frmVantrelSecurity& f = openAccounts();
  // The first character has already replaced the old name, so the name has to be remembered from
  // the moment the cell was entered.
  typeInto(f, 1, 1, QStringLiteral("Zz"));
  pressKey(f, ui::key::Escape);
  EXPECT_EQ(f.cellValue(1, 1), QStringLiteral("Ann"));
  // A cell that was empty keeps what was typed.
  typeInto(f, 5, 1, QStringLiteral("New"));
  pressKey(f, ui::key::Escape);
  EXPECT_EQ(f.cellValue(5, 1), QStringLiteral("New"));
}

// Columns 1 to 4 form one path through the rows: past column 4 it goes on in column 1 of the next
// row, and backwards from column 1 to column 4 of the row above. At either end of the grid the
// position stays where it is.
TEST_F(AccountsEditor, EnterAndTabMoveThroughTheCells) {
  frmVantrelSecurity& f = openAccounts();
  ui::Grid& g = f.MSHFlexGrid();
  struct Move {
    int fromRow, fromCol, key, shift, toRow, toCol;
  };
  const int last = f.accountRows();
  const Move moves[] = {
      {1, 1, ui::key::Return, 0, 1, 2},
      {1, 4, ui::key::Return, 0, 2, 1},
      {2, 1, ui::key::Return, ui::kShiftMask, 1, 4},
      {1, 1, ui::key::Return, ui::kShiftMask, 1, 1},  // nothing before the first cell
      {last, 4, ui::key::Return, 0, last, 4},         // nothing after the last
      {3, 2, ui::key::Tab, 0, 3, 3},
      {2, 1, ui::key::Tab, ui::kShiftMask, 1, 4},
      {last, 4, ui::key::Tab, 0, last, 4},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(testing::Message() << m.fromRow << "," << m.fromCol << " key " << m.key << " shift " << m.shift);
    g.setRow(m.fromRow);
    g.setCol(m.fromCol);
    // The handler takes the key by reference and sets it to 0 to mark it as used, so each move
    // needs a variable of its own.
    int key = m.key;
    f.MSHFlexGrid_KeyDown(key, m.shift);
    // The key counts as used even where the position could not move, or Tab in the last cell would
    // go on to the next control.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(g.Row(), m.toRow);
    EXPECT_EQ(g.Col(), m.toCol);
  }
  // Real keys on the grid: Tab stays in the grid.
  g.setRow(1);
  g.setCol(1);
  // Calling the handler directly skips the event handling of the toolkit, which normally uses Tab
  // to move the focus. Real key events show that the grid gets the key first.
  g.widget()->setFocus();
  keyClick(g.widget(), Qt::Key_Tab);
  EXPECT_EQ(g.Col(), 2);
  // Qt reports Shift and Tab together as Key_Backtab, a different key from Key_Tab.
  keyClick(g.widget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(g.Col(), 1);
}

TEST_F(AccountsEditor, TheUserGroupListLiesOverItsCell) {
  frmVantrelSecurity& f = openAccounts();
  ui::Grid& g = f.MSHFlexGrid();
  g.setRow(1);
  // The test starts one column to the left and presses Return, so that the group cell is entered
  // by a move and brings up its list.
  g.setCol(3);
  int enter = ui::key::Return;
  f.MSHFlexGrid_KeyDown(enter, 0);
  ASSERT_EQ(g.Col(), 4);
  EXPECT_TRUE(f.ComboBox().widget()->isVisible());
  EXPECT_EQ(f.ComboBox().Text(), QStringLiteral("2"));
  // Setting the list to the value of the cell is not an edit. If it were, merely walking through
  // the column would enable Save.
  EXPECT_FALSE(f.dataChanged());
  f.ComboBox().comboBox()->setCurrentIndex(7);
  // Setting the index in code does not send the activated signal, which stands for a choice by the
  // user, so the test sends it itself.
  emit f.ComboBox().comboBox()->activated(7);
  EXPECT_EQ(f.cellValue(1, 4), QStringLiteral("7"));
  EXPECT_TRUE(f.dataChanged());
  // Another column hides it again.
  int tab = ui::key::Tab;
  // From column 4 the move goes to column 1 of the next row, where the list has no place.
  f.MSHFlexGrid_KeyDown(tab, 0);
  EXPECT_FALSE(f.ComboBox().widget()->isVisible());
  // A value no item has shows the first item and keeps the value.
  typeInto(f, 2, 4, QStringLiteral("42"));
  g.setRow(2);
  g.setCol(3);
  int next = ui::key::Return;
  f.MSHFlexGrid_KeyDown(next, 0);
  EXPECT_EQ(f.ComboBox().Text(), QStringLiteral("0"));
  // The first item is shown for want of a better one and must not be written back, or passing
  // through the cell would change the group.
  EXPECT_EQ(f.cellValue(2, 4), QStringLiteral("42"));
}

TEST_F(AccountsEditor, ADuplicateOperatorIdInAnyCaseIsRefusedOnLeavingTheCell) {
  frmVantrelSecurity& f = openAccounts();
  typeInto(f, 5, 1, QStringLiteral("bob"));
  int enter = ui::key::Return;
  f.MSHFlexGrid_KeyDown(enter, 0);
  EXPECT_EQ(messages->texts(), QStringList{kDuplicateText});
  // The move is refused: the position stays on the duplicate name so that it can be corrected.
  EXPECT_EQ(f.MSHFlexGrid().Row(), 5);
  EXPECT_EQ(f.MSHFlexGrid().Col(), 1);
}

// An account saved without a level or a group says which default it took,
// one line an account, and its cells then show what was stored; an account
// given both says nothing.
TEST_F(AccountsEditor, AnAccountSavedWithoutALevelOrGroupSaysWhichDefaultsItTook) {
  frmVantrelSecurity& f = openAccounts();
  typeInto(f, 5, 1, QStringLiteral("Zed"));
  typeInto(f, 5, 2, QStringLiteral("abcd"));
  // Zed gets a group but no level, Kim a level but no group, and Lee both. Each account should
  // therefore be noted for what it lacks, and Lee not at all.
  typeInto(f, 5, 4, QStringLiteral("7"));
  typeInto(f, 6, 1, QStringLiteral("Kim"));
  typeInto(f, 6, 2, QStringLiteral("wxyz"));
  typeInto(f, 6, 3, QStringLiteral("2"));
  typeInto(f, 7, 1, QStringLiteral("Lee"));
  typeInto(f, 7, 2, QStringLiteral("lmno"));
  typeInto(f, 7, 3, QStringLiteral("1"));
  typeInto(f, 7, 4, QStringLiteral("3"));
  testui::press(f, 0);
  // One box for the whole save, its lines in row order.
  EXPECT_EQ(messages->texts(),
            QStringList{defaultsText({QStringLiteral("\"Zed\": Access Level 0"), QStringLiteral("\"Kim\": User Group 0")})});
  // The default of 0 is filled into the empty cell, while the group that was typed stays 7.
  EXPECT_EQ(f.cellValue(5, Col::kColAccessLevel), QStringLiteral("0"));
  EXPECT_EQ(f.cellValue(5, Col::kColUserGroup), QStringLiteral("7"));
  EXPECT_EQ(f.cellValue(6, Col::kColUserGroup), QStringLiteral("0"));
  auto expected = kFixtureAccounts;
  expected.push_back({"Zed", "abcd", 0, 7});
  expected.push_back({"Kim", "wxyz", 2, 0});
  expected.push_back({"Lee", "lmno", 1, 3});
  EXPECT_EQ(storedAccounts(), expected);
}

// After the duplicate warning the grid goes on taking what a person does
// with the mouse and the keyboard: the refused cell is fixed by typing, a
// click moves to another cell, and what is typed there lands in it.
TEST_F(AccountsEditor, TheGridGoesOnTakingEditsAfterADuplicateOperatorId) {
  frmVantrelSecurity& f = openAccounts();
  QTableWidget* table = f.MSHFlexGrid().tableWidget();
  const auto clickCell = [&](int row, int col) { testui::clickCell(f.MSHFlexGrid(), row, col); };
  clickCell(5, 1);
  keyClicks(table, QStringLiteral("ann"));
  // The click leaves the duplicate name, which brings up the warning and returns the position to
  // row 5, column 1, in place of the clicked cell.
  clickCell(6, 2);
  EXPECT_EQ(messages->texts(), QStringList{kDuplicateText});
  EXPECT_EQ(f.MSHFlexGrid().Row(), 5);
  EXPECT_EQ(f.MSHFlexGrid().Col(), 1);
  // The refused cell takes a new name, and the click after it goes through.
  keyClicks(table, QStringLiteral("Zed"));
  // The new name replaces "ann" entirely, so the refused cell counts as entered anew after the
  // warning.
  EXPECT_EQ(f.cellValue(5, Col::kColOperatorId), QStringLiteral("Zed"));
  clickCell(5, 2);
  EXPECT_EQ(f.MSHFlexGrid().Col(), 2);
  keyClicks(table, QStringLiteral("abcd"));
  // Return moves on to the Access Level column, where the 4 typed next has to land.
  keyClick(table, Qt::Key_Return);
  keyClicks(table, QStringLiteral("4"));
  EXPECT_EQ(f.cellValue(5, Col::kColPassword), QStringLiteral("abcd"));
  EXPECT_EQ(f.cellValue(5, Col::kColAccessLevel), QStringLiteral("4"));
  // Still the one warning from before: the corrected name raised no second one.
  EXPECT_EQ(messages->texts(), QStringList{kDuplicateText});
  testui::press(f, 0);
  auto expected = kFixtureAccounts;
  expected.push_back({"Zed", "abcd", 4, 0});
  EXPECT_EQ(storedAccounts(), expected);
}

TEST_F(AccountsEditor, TheTableRefusesASecondAccountOfOneOperatorId) {
  // A password row is made first, so that the account row below points at something that exists
  // and fails for its name alone.
  gcnKivTypesDB().execute(QStringLiteral("INSERT INTO tTypeLookup2 (ID, Password) VALUES (9, 'x')"));
  EXPECT_THROW(gcnKivTypesDB().execute(QStringLiteral("INSERT INTO tTypeLookup (User_Name, PasswordID) VALUES "
                                                      "('bOB', 9)")),
               rt::Error);
}

// A database written before the unique index, holding two accounts of one
// Operator ID: the editor says so, shows both and saves nothing until one goes.
TEST_F(AccountsEditor, AnExistingDuplicateIsReportedAndKeptUntilResolved) {
  db::Connection& types = gcnKivTypesDB();
  // The index would refuse the second account, so it is dropped to build the older state.
  types.execute(QStringLiteral("DROP INDEX tTypeLookup_User_Name"));
  types.execute(QStringLiteral("INSERT INTO tTypeLookup2 (ID, Password, Access_Level) VALUES (5, 'dup', 5)"));
  types.execute(QStringLiteral("INSERT INTO tTypeLookup (User_Name, PasswordID) VALUES ('EVE', 5)"));
  auto before = kFixtureAccounts;
  // The index ignores letter case, so EVE and Eve are the same Operator ID although the texts
  // differ.
  before.push_back({"EVE", "dup", 5, 0});

  frmVantrelSecurity& f = openAccounts();
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("More than one account has the Operator ID \"Eve\" (letter case ignored), and "
                                       "each of their passwords logs in under it. Rename or delete all but one of "
                                       "them, then save.")});
  EXPECT_EQ(f.MSHFlexGrid().TextMatrix(3, 1), QStringLiteral("Eve"));
  EXPECT_EQ(f.MSHFlexGrid().TextMatrix(5, 1), QStringLiteral("EVE"));
  // The index cannot be made while both are there.
  EXPECT_EQ(types.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tTypeLookup_User_Name'"))
                .toInt(),
            0);

  messages->clear();
  // An edit that has nothing to do with the duplicate, there to make Save available.
  typeInto(f, 1, 3, QStringLiteral("1"));
  testui::press(f, 0);
  EXPECT_EQ(messages->texts(), QStringList{kDuplicateText});
  // The save leads the user to the later of the two rows.
  EXPECT_EQ(f.MSHFlexGrid().Row(), 5);
  // The new level of row 1 is not stored either: a duplicate anywhere holds back the whole save.
  EXPECT_EQ(storedAccounts(), before);

  // Resolved by a rename: both accounts are kept, and the table has its index.
  messages->clear();
  typeInto(f, 5, 1, QStringLiteral("Eva"));
  testui::press(f, 0);
  EXPECT_TRUE(messages->texts().isEmpty());
  auto after = before;
  // The level typed before the refused save was kept in the grid and is stored now, together with
  // the rename.
  after[0].level = 1;
  after[4].userName = QStringLiteral("Eva");
  EXPECT_EQ(storedAccounts(), after);
  // The save that ends the duplicate also makes the index, without the editor being opened again.
  EXPECT_EQ(types.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tTypeLookup_User_Name'"))
                .toInt(),
            1);
}

// An older database without the index and without a duplicate gains the
// index when the editor opens.
TEST_F(AccountsEditor, AnOlderDatabaseGainsTheIndexOnOpening) {
  gcnKivTypesDB().execute(QStringLiteral("DROP INDEX tTypeLookup_User_Name"));
  // Opening is enough; no edit or save is needed for the index to be made.
  openAccounts();
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(gcnKivTypesDB()
                .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tTypeLookup_User_Name'"))
                .toInt(),
            1);
}

TEST_F(AccountsEditor, AReaderMovesButChangesNothing) {
  // The argument opens the editor for reading: moving through the cells works, while typing,
  // Delete, Save and the way to the level editor have no effect.
  frmVantrelSecurity& f = openAccounts(true);
  typeInto(f, 1, 1, QStringLiteral("Zed"));
  deleteCells(f, 2, 1, 2);
  EXPECT_EQ(f.cellValue(1, 1), QStringLiteral("Ann"));
  EXPECT_EQ(f.cellValue(2, 1), QStringLiteral("Bob"));
  EXPECT_FALSE(f.dataChanged());
  EXPECT_FALSE(f.cmdButton(0).Enabled());
  f.MSHFlexGrid().setRow(1);
  f.MSHFlexGrid().setCol(1);
  int tab = ui::key::Tab;
  f.MSHFlexGrid_KeyDown(tab, 0);
  EXPECT_EQ(f.MSHFlexGrid().Col(), 2);
  testui::press(f, 0);
  testui::press(f, 2);
  EXPECT_EQ(ui::loadedForm(QString::fromLatin1(frmVantrelSecurity2::kName)), nullptr);
  EXPECT_EQ(storedAccounts(), kFixtureAccounts);
  // With no edits possible there is nothing to ask about, so the form closes without a box.
  testui::press(f, 1);
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_TRUE(f.isUnloaded());
}

TEST_F(AccountsEditor, MoreAccountsThanTheClassicRowsAreAllShownAndKept) {
  for (int i = 1; i <= 70; ++i) {
    gcnKivTypesDB().execute(QStringLiteral("INSERT INTO tTypeLookup2 (Password, Access_Level, UsrGrp) VALUES ('p', 1, 0)"));
    // The account takes the ID of the password row added just before it, so no other insert may
    // come between the two. The number is padded to two digits, giving user01 to user70.
    gcnKivTypesDB().execute(QStringLiteral("INSERT INTO tTypeLookup (User_Name, PasswordID) VALUES (?, ?)"),
                            {QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0')),
                             gcnKivTypesDB().lastInsertRowId()});
  }
  frmVantrelSecurity& f = openAccounts();
  // Four loaded accounts and seventy added ones make 74, and free rows follow them so that new
  // accounts can still be typed in.
  EXPECT_EQ(f.accountRows(), 74 + frmVantrelSecurity::kFreeRows);
  EXPECT_EQ(f.MSHFlexGrid().TextMatrix(74, 1), QStringLiteral("user70"));
  // Row 75 is the first free row behind the 74 accounts.
  typeInto(f, 75, 1, QStringLiteral("last"));
  typeInto(f, 75, 2, QStringLiteral("1"));
  testui::press(f, 0);
  EXPECT_EQ(messages->texts(), QStringList{defaultsText({bothDefaults("last")})});
  const std::vector<StoredAccount> after = storedAccounts();
  ASSERT_EQ(after.size(), 75u);
  EXPECT_EQ(after[73].userName, QStringLiteral("user70"));
  EXPECT_EQ(after[74].userName, QStringLiteral("last"));
}

TEST_F(AccountsEditor, UserAccessLevelsOpensTheLevelEditor) {
  frmVantrelSecurity& f = openAccounts();
  bool seen = false;
  // The press below does not return while the level editor is open, so the look at it and the
  // Cancel that closes it have to be queued beforehand.
  app::singleShot(0, [&seen] {
    auto* levels = ui::loadedFormAs<frmVantrelSecurity2>(QString::fromLatin1(frmVantrelSecurity2::kName));
    seen = levels && levels->isVisible();
    if (levels) testui::press(*levels, frmVantrelSecurity2::kCancel);
  });
  testui::press(f, 2);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(f.isUnloaded());
}

// --- the login round trip ---------------------------------------------------------------------

struct LoginCase {
  const char* name;
  const char* typedId;
  QString typedPassword;
  bool ok;
  // Compared for a successful login only.
  qint16 level;
};

std::ostream& operator<<(std::ostream& os, const LoginCase& c) { return os << c.name; }

// The Operator ID is matched without regard to letter case, but a long password is not, since its
// digest depends on the exact characters. The last two rows show that a rename carries the stored
// digest along and leaves no login under the old name.
const LoginCase kLogins[] = {
    {"ShortPassword", "Kim", QStringLiteral("k1"), true, 2},
    {"DigestPassword", "Lee", QStringLiteral("Long Password 2"), true, 5},
    {"OperatorIdInOtherCase", "kIM", QStringLiteral("k1"), true, 2},
    {"LongPasswordInOtherCaseFails", "Lee", QStringLiteral("long password 2"), false, 0},
    {"RenamedAccountKeepsItsPassword", "Robert", kBobPassword, true, 4},
    {"OldNameIsGone", "Bob", kBobPassword, false, 0},
};

class LoginRoundTrip : public AccountsEditor, public ::testing::WithParamInterface<LoginCase> {};

// Saves two new accounts and a rename through the editor, then logs in through the separate login
// code. This proves that both sides agree on how short and long passwords are stored, which
// comparing the tables alone cannot show.
TEST_P(LoginRoundTrip, SavedAccountsLogInThroughTheProgramLogin) {
  const LoginCase& c = GetParam();
  {
    frmVantrelSecurity& f = openAccounts();
    typeInto(f, 5, 1, QStringLiteral("Kim"));
    typeInto(f, 5, 2, QStringLiteral("k1"));
    typeInto(f, 5, 3, QStringLiteral("2"));
    typeInto(f, 6, 1, QStringLiteral("Lee"));
    typeInto(f, 6, 2, QStringLiteral("Long Password 2"));
    typeInto(f, 6, 3, QStringLiteral("5"));
    typeInto(f, 2, 1, QStringLiteral("Robert"));
    testui::press(f, 0);
    testui::press(f, 1);
    ASSERT_TRUE(f.isUnloaded());
    flushDeletes();
  }
  auto* splash = new frmSplash;
  splash->Load();
  splash->Setup();
  // The login waits for the user, so the button press is arranged before the call that would
  // otherwise not return.
  whenLoginWaits([](frmSplash& w) { testui::press(w, 1); });
  QString user = QString::fromLatin1(c.typedId);
  QString password = c.typedPassword;
  // Starting at -1 shows whether the login really filled the level in, as 0 is a valid level.
  qint16 level = -1, group = -1;
  EXPECT_EQ(splash->GetUserLogin(user, password, level, group), c.ok);
  if (c.ok) {
    EXPECT_EQ(level, c.level);
  }
}

INSTANTIATE_TEST_SUITE_P(Accounts, LoginRoundTrip, ::testing::ValuesIn(kLogins),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace securitytest

namespace securitytest {
namespace {

// The current cell is one corner of the selection and RowSel and ColSel the opposite one. Clearing
// runs from the current cell down and to the right, so a selection that reaches up or left covers
// no cells and changes nothing, even where its other direction would: from row 2, column 3 to row
// 3, column 1 clears nothing.
TEST_F(AccountsEditor, DeleteEmptiesTheSelectionFromTheCurrentCellOnward) {
  struct Case {
    const char* name;
    int row, col, rowSel, colSel;
    QStringList after;  // Operator ID of rows 1 to 3, then the Access Level of rows 1 to 3
    bool changed;
  };
  const Case cases[] = {
      {"OneCell", 2, 1, 2, 1, {"Ann", "", "Eve", "3", "4", "1"}, true},
      {"ABlock", 1, 1, 2, 3, {"", "", "Eve", "", "", "1"}, true},
      {"ReachingLeftClearsNothing", 2, 3, 3, 1, {"Ann", "Bob", "Eve", "3", "4", "1"}, false},
      {"ReachingUpClearsNothing", 3, 1, 1, 3, {"Ann", "Bob", "Eve", "3", "4", "1"}, false},
      {"EmptyCellsChangeNothing", 6, 1, 7, 4, {"Ann", "Bob", "Eve", "3", "4", "1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmVantrelSecurity& f = openAccounts();
    ui::Grid& g = f.MSHFlexGrid();
    g.setRow(c.row);
    g.setCol(c.col);
    g.setRowSel(c.rowSel);
    g.setColSel(c.colSel);
    pressKey(f, ui::key::Delete);
    QStringList after;
    for (int col : {1, 3})
      for (int r = 1; r <= 3; ++r) after << f.cellValue(r, col);
    EXPECT_EQ(after, c.after);
    // Emptying cells that are already empty is not an edit.
    EXPECT_EQ(f.dataChanged(), c.changed);
    // The edits are dropped with the form, so the next case loads the same accounts again.
    f.Unload();
    flushDeletes();
  }
}

}  // namespace
}  // namespace securitytest
