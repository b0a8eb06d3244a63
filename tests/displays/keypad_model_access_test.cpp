// The keypad display working model (keys never reused, path escapes, lines,
// field captions) and the screen access model: the access text's grammar,
// the two grids against texts and clicks, and the users, groups and the
// extended user list read from devices on both sides of its firmware gates.
#include "keypad_fixture.h"

#include <cctype>
#include <string>

#include "displays/keypad_access.h"

namespace keypadtest {
namespace {

using keypad::KeypadAccessModel;
using keypad::KeypadDisplayModel;
using keypad::NodeKind;

class KeypadModel : public KeypadTest {};

// Numbers are handed out by the next-key calls themselves, so a key is used up even when no node
// is ever made with it. Clearing starts the counters over, which is harmless because the nodes and
// rows that held the old numbers go at the same time.
TEST_F(KeypadModel, AClearLeavesTheRootAloneAndKeysAreNeverReused) {
  KeypadDisplayModel& m = newModel(false);
  EXPECT_EQ(m.root().key, QStringLiteral("M0"));
  EXPECT_EQ(m.root().text, QStringLiteral("Main Menu"));
  EXPECT_EQ(m.nextMenuKey(), QStringLiteral("M1"));
  EXPECT_EQ(m.nextScreenKey(NodeKind::UserScreen), QStringLiteral("S1"));
  EXPECT_EQ(m.nextScreenKey(NodeKind::Events), QStringLiteral("E2"));
  EXPECT_EQ(m.nextScreenKey(NodeKind::UserScreen), QStringLiteral("S3"));
  // After S1, E2 and S3 the last id is 3 but just two user screens were numbered, so the two
  // counters part as soon as another kind of screen comes between.
  EXPECT_EQ(m.mLastUserScreenNumber, 2) << "the next user screen is titled from this counter, not the id";
  EXPECT_EQ(m.nextScreenKey(NodeKind::UserScreen), QStringLiteral("S4"));
  m.ClearDatabaseAndTree();
  EXPECT_EQ(m.nextMenuKey(), QStringLiteral("M1"));
  EXPECT_EQ(m.nextScreenKey(NodeKind::Alarms), QStringLiteral("A1"));
  // The count goes up when the key is drawn; no alarms node has been added here.
  EXPECT_EQ(m.mAlarmsCount, 1);
}

TEST_F(KeypadModel, PathsFindTheirParentsAndEscapesRoundTrip) {
  struct Case {
    const char* path;
    const char* parentText;  // of the node the new one lands under
    const char* text;
  } cases[] = {
      {"/Flow\\/Temp", "Main Menu", "Flow/Temp"},
      {"/Station/Level", "Station", "Level"},
      {"/Nowhere/Level", "Main Menu", "Level"},
      {"Station/Level", "Main Menu", "Level"},
      {"/Station/Twin/Deep", "Twin", "Deep"},
  };
  // A parent that is not found, or a path without its leading slash, puts the node under the root
  // with the last part as its name. The missing menu is not created.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    KeypadDisplayModel& m = newModel(false);
    m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Station"));
    keypad::Node* twin1 = m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Station/Twin"));
    // A second menu with the same path becomes a separate node, so a path can be ambiguous, and
    // the lookup has to settle on one of the two.
    m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Station/Twin"));
    keypad::Node* n = m.AddNodeToTree(m.nextScreenKey(NodeKind::UserScreen), QString::fromUtf8(c.path));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text, QString::fromUtf8(c.text));
    EXPECT_EQ(n->parent->text, QString::fromUtf8(c.parentText));
    if (QByteArray(c.parentText) == "Twin") {
      EXPECT_EQ(n->parent, twin1) << "the first of two namesakes";
    }
    EXPECT_EQ(n->image, QStringLiteral("screen"));
    // The path written of the node finds the same place again.
    keypad::Node* again = m.AddNodeToTree(QStringLiteral("M99"), KeypadDisplayModel::GetNodePath(*n));
    EXPECT_EQ(again->parent, n->parent);
    EXPECT_EQ(again->text, n->text);
  }
}

TEST_F(KeypadModel, TheNodePredicates) {
  KeypadDisplayModel& m = newModel(false);
  keypad::Node* menu = m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Meters"));
  // The keys are given by hand and no rows are added: kind, picture and screen id are read from
  // the key alone, so S12 yields 12 below.
  keypad::Node* screen = m.AddNodeToTree(QStringLiteral("S12"), QStringLiteral("/Meters/Flow"));
  keypad::Node* events = m.AddNodeToTree(QStringLiteral("E13"), QStringLiteral("/Meters/Events"));
  EXPECT_TRUE(m.IsRootNode(&m.root()));
  EXPECT_FALSE(m.IsRootNode(menu));
  EXPECT_TRUE(KeypadDisplayModel::IsMenuOrScreenNode(*menu));
  EXPECT_TRUE(KeypadDisplayModel::IsMenuOrScreenNode(*screen));
  // Here "screen" means a user screen; an events screen does not count as one.
  EXPECT_FALSE(KeypadDisplayModel::IsMenuOrScreenNode(*events));
  EXPECT_EQ(events->image, QStringLiteral("events"));
  m.select(screen);
  EXPECT_EQ(m.GetSelectedScreenID(), 12);
  EXPECT_TRUE(KeypadDisplayModel::SiblingNameExists(*screen, QStringLiteral("Events")));
  EXPECT_FALSE(KeypadDisplayModel::SiblingNameExists(*screen, QStringLiteral("Flow"))) << "the node itself is skipped";
  EXPECT_FALSE(KeypadDisplayModel::SiblingNameExists(*screen, QStringLiteral("events"))) << "names compare with case";
}

TEST_F(KeypadModel, ALineHoldsTwoDefaultFieldsOfTwentyOneCharacters) {
  connect(QStringLiteral("960"));
  KeypadDisplayModel& m = newModel();
  const QString key = m.nextScreenKey(NodeKind::UserScreen);
  // AddLine needs both a selected node and its row. The row's ScreenID of 1 has to match the key
  // S1, the first one a fresh model hands out.
  m.select(m.AddNodeToTree(key, QStringLiteral("/Screen 1")));
  keypad::ScreenRow row;
  row.ScreenID = 1;
  row.ObjectType = 1;
  row.title = QStringLiteral("Screen 1");
  m.addScreenRow(row);
  m.AddLine();
  m.AddLine();
  // The row was added without a line count; AddLine keeps it up to date itself.
  EXPECT_EQ(m.screenRow(1)->LineCount, 2);
  const std::vector<keypad::FieldRow> fields = m.fieldRows(1);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[2].LineNumber, 2);
  EXPECT_EQ(fields[2].length + fields[3].length, 21);
  EXPECT_EQ(fields[2].Text, QStringLiteral("Field 1"));
  EXPECT_EQ(fields[3].Justify, 2);

  struct Caption {
    int type;
    const char *text, *tlp, *caption;
  } captions[] = {
      {0, "", "", "Undefined"},        {0, "Hello", "", "Hello"},
      {2, "ignored", "103,0,3", "SCAPER"}, {1, "", "103,0,3", "Scan period"},
      {3, "", "103,0,3", "103,0,3"},
  };
  // The type decides which source counts. Type 0 shows its own text, or "Undefined" without one;
  // types 1 and 2 take the parameter's name and abbreviation and ignore the text; type 3 shows the
  // TLP in numbers. The names need the connected view.
  for (const Caption& c : captions) {
    SCOPED_TRACE(c.caption);
    keypad::FieldRow f;
    f.Type = c.type;
    f.Text = QString::fromUtf8(c.text);
    f.TLP = QString::fromUtf8(c.tlp);
    EXPECT_EQ(m.FieldCaption(f), QString::fromUtf8(c.caption));
  }
}

TEST_F(KeypadModel, TheWorkingTablesArePrivateToTheModel) {
  KeypadDisplayModel& m = newModel(false);
  // The path is copied before the reset below, after which m refers to a destroyed model.
  const QString scratch = m.connection().path();
  // Canonical paths are compared so that two spellings of one file cannot pass for two files.
  EXPECT_NE(QFileInfo(scratch).canonicalFilePath(), QFileInfo(path(QStringLiteral("display.mdb"))).canonicalFilePath());
  model.reset();
  EXPECT_FALSE(QFile::exists(scratch)) << "the scratch copy goes with its model";
}

class KeypadAccess : public KeypadTest {};

TEST_F(KeypadAccess, TheAccessTextsGrammar) {
  using keypad::AccessEntry;
  // No text is a valid list with no entries, which is different from the empty optional returned
  // for a text that breaks the grammar.
  EXPECT_EQ(keypad::parseAccessText(QString()), std::vector<AccessEntry>{});
  EXPECT_EQ(keypad::parseAccessText(QStringLiteral("G:3:0,U:12:2")),
            (std::vector<AccessEntry>{{true, 3, 0}, {false, 12, 2}}));
  // A letter other than G is not refused: X is taken as a user entry.
  EXPECT_EQ(keypad::parseAccessText(QStringLiteral("X:1:1")), (std::vector<AccessEntry>{{false, 1, 1}}));
  // Groups have rows 0 to 19, users 0 to 31 and levels 0 to 2, so 20, 32 and 3 are the first
  // values too high. The trailing comma fails because it announces an entry that is not there.
  for (const char* bad : {"G:3:3", "G:20:0", "U:32:0", "G:a:1", "G:1", "G:1:1,", "G:-1:0"})
    EXPECT_FALSE(keypad::parseAccessText(QString::fromLatin1(bad)).has_value()) << bad;
  EXPECT_EQ(keypad::accessText({{true, 0, 1}, {false, 5, 2}}), QStringLiteral("G:0:1,U:5:2"));
}

struct GateCase {
  const char* persona;
  bool extended;
  int users;  // the device's users, all read
};

class KeypadAccessGate : public KeypadTest, public ::testing::WithParamInterface<GateCase> {};

// Names and group membership are read from the device by the two Get calls, so both must succeed
// before the lookups that follow mean anything.
TEST_P(KeypadAccessGate, TheExtendedUserListComesWithItsFirmware) {
  const GateCase& c = GetParam();
  connect(QString::fromLatin1(c.persona));
  KeypadAccessModel access(view.get());
  EXPECT_EQ(access.extendedUsers(), c.extended) << view->KivType() << " " << view->KivProtocolVersion().toStdString();
  EXPECT_EQ(access.userRows(), c.extended ? 32 : 16);
  EXPECT_TRUE(access.GetGroupNames()) << messages->texts().join(u'|').toStdString();
  EXPECT_TRUE(access.GetGroupDef()) << messages->texts().join(u'|').toStdString();
  EXPECT_EQ(access.groupName(0), QStringLiteral("Operators"));
  EXPECT_EQ(access.groupName(19), QStringLiteral("Group 20"));
  // Rows count from 0 and the names from 1, so with 20 users the last one is row 19, "Operator
  // 20".
  EXPECT_EQ(access.userName(c.users - 1), QStringLiteral("Operator %1").arg(c.users));
  EXPECT_EQ(access.GetUserGroups(0), (std::vector<int>{0, 4}));
  EXPECT_EQ(access.GetUserGroups(1), (std::vector<int>{1}));
  // One user in four belongs to group 3, beginning with user 3: four of 16 users, or five of 20.
  EXPECT_EQ(access.GetGroupUsers(3).size(), static_cast<std::size_t>(c.users / 4));
}

// The personas come in pairs, one firmware below the gate and one that passes it, so a gate moved
// in either direction fails a case.
INSTANTIATE_TEST_SUITE_P(BothSidesOfEachGate, KeypadAccessGate,
                         ::testing::Values(GateCase{"keypad-960-3.20", false, 16}, GateCase{"keypad-960-3.30", true, 20},
                                           GateCase{"keypad-pv4400-2.11", false, 16},
                                           GateCase{"keypad-pv4400-2.20", true, 20},
                                           GateCase{"keypad-960l-1.00", false, 16},
                                           GateCase{"keypad-960l-1.10", true, 20}),
                         [](const ::testing::TestParamInfo<GateCase>& info) {
                           // Test names may hold just letters, digits and underscores, so
                           // keypad-960-3.20 becomes keypad_960_3_20. The cast is needed because
                           // isalnum is undefined for negative char values.
                           std::string n = info.param.persona;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(KeypadAccess, VersionsCompareAsTexts) {
  // "3.4" is later than "3.30" and "10.00" earlier.
  EXPECT_TRUE(keypad::hasExtendedUsers(6, QStringLiteral("3.4")));
  // Character by character "10.00" sorts below "3.30", as 1 comes before 3. Comparing as numbers
  // would change which devices get the longer list.
  EXPECT_FALSE(keypad::hasExtendedUsers(6, QStringLiteral("10.00")));
  EXPECT_FALSE(keypad::hasExtendedUsers(10, QStringLiteral("9.99")));
}

TEST_F(KeypadAccess, ADeviceWithMoreUsersThanItsListIsReadUpToTheList) {
  // A 3.20 device that nonetheless holds 20 users.
  kivsim::Persona p = *kivsim::namedPersona(QStringLiteral("keypad-960-3.30"));
  // The connect helper takes a named persona, and this one is altered first, so its steps are
  // repeated here by hand.
  p = kivsim::withFirmware(p, QStringLiteral("3.20"));
  startPersona(p, path(QStringLiteral("kiv.mdb")));
  ASSERT_TRUE(attachIdentifiedView({}));
  messages->clear();
  KeypadAccessModel access(view.get());
  // Too many users is a notice and not a failure: the call returns true and the first 16 users are
  // usable, the last of them in row 15.
  EXPECT_TRUE(access.GetGroupDef());
  ASSERT_EQ(messages->messages.size(), 1u);
  // Said in words, never the routine's error.
  EXPECT_EQ(messages->texts().at(0), QStringLiteral("The device has 20 users; the access lists show the first 16 of them."));
  EXPECT_EQ(access.userName(15), QStringLiteral("Operator 16"));
}

// The grids of a text: per row its three boxes as ".", "x" (checked) and "g" (grayed), r/o r/w none.
QString rowOf(const KeypadAccessModel& a, bool group, int row) {
  // Builds the three characters in the order of the boxes, so ".g." is a row that may read and
  // write by derivation, and "x.." one set explicitly to read only.
  QString s;
  for (int l = 0; l < 3; ++l) {
    const KeypadAccessModel::Box b = group ? a.groupBox(row, l) : a.userBox(row, l);
    s += b == KeypadAccessModel::Checked ? u'x' : b == KeypadAccessModel::Grayed ? u'g' : u'.';
  }
  return s;
}

TEST_F(KeypadAccess, TheGridsFollowTextsAndClicks) {
  connect(QStringLiteral("keypad-960-3.30"));
  KeypadAccessModel a(view.get());
  ASSERT_TRUE(a.GetGroupDef());
  // A click passes one running box number, row times three plus the column. Group 3 read only is
  // box 9, and group 4 read and write is box 13.
  constexpr int ro = 0, rw = 1, none = 2;
  // Nothing restricted: every row reads and writes.
  a.ShowAccessControl(QString());
  EXPECT_EQ(rowOf(a, true, 5), QStringLiteral(".g."));
  EXPECT_EQ(rowOf(a, false, 19), QStringLiteral(".g."));
  // Group 3 read only: the other groups none, its users (3, 7, ...) read only, others none.
  EXPECT_EQ(a.Check1_Click(3 * 3 + ro), QStringLiteral("G:3:0"));
  // A checked box is an entry in the text; a grayed one is worked out from the other entries and
  // is not stored.
  EXPECT_EQ(rowOf(a, true, 3), QStringLiteral("x.."));
  EXPECT_EQ(rowOf(a, true, 0), QStringLiteral("..g"));
  EXPECT_EQ(rowOf(a, false, 3), QStringLiteral("g.."));
  // User 1 is in group 1 alone, and that group became none as soon as another group had an entry.
  EXPECT_EQ(rowOf(a, false, 1), QStringLiteral("..g"));
  // User 0 is in groups 0 and 4: group 0 none and group 4 read and write gives read and write.
  a.Check1_Click(0 * 3 + none);
  // Entries are written in row order, not in the order of the clicks: group 3 was set first and
  // still follows group 0.
  EXPECT_EQ(a.Check1_Click(4 * 3 + rw), QStringLiteral("G:0:2,G:3:0,G:4:1"));
  // The most generous of a user's groups wins, so one group with no access does not shut the user
  // out.
  EXPECT_EQ(rowOf(a, false, 0), QStringLiteral(".g."));
  // A grayed box clicked becomes explicit.
  EXPECT_EQ(a.Check2_Click(7 * 3 + ro), QStringLiteral("G:0:2,G:3:0,G:4:1,U:7:0"));
  // A second box of a row takes the first's place.
  EXPECT_EQ(a.Check2_Click(7 * 3 + none), QStringLiteral("G:0:2,G:3:0,G:4:1,U:7:2"));
  // Users first in a stored text; the next click writes groups first.
  a.ShowAccessControl(QStringLiteral("U:5:2,G:0:1"));
  // The user's own entry shows as checked, ahead of anything derived from the groups.
  EXPECT_EQ(rowOf(a, false, 5), QStringLiteral("..x"));
  EXPECT_EQ(a.Check1_Click(1 * 3 + ro), QStringLiteral("G:0:1,G:1:0,U:5:2"));
  // Unchecking every box returns to nothing restricted.
  a.ShowAccessControl(QStringLiteral("G:2:1"));
  // Box 7 is the one G:2:1 has checked, so the click clears it and the text becomes empty.
  // Unrestricted access then returns to the whole grid, as the grayed boxes below show.
  EXPECT_EQ(a.Check1_Click(2 * 3 + rw), QString());
  EXPECT_EQ(rowOf(a, true, 2), QStringLiteral(".g."));
  EXPECT_EQ(rowOf(a, false, 2), QStringLiteral(".g."));
}

TEST_F(KeypadAccess, EntriesOutsideTheGridsAreRefusedNeverShownElsewhere) {
  KeypadAccessModel a(nullptr);
  a.ShowAccessControl(QStringLiteral("G:3:3"));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->texts().at(0).contains(QStringLiteral(":ShowAccessControl Error ")));
  // Taken as a plain box number, G:3:3 would be 3 * 3 + 3 = 12, the first box of group 4. The
  // level has to be checked before it is turned into an index.
  EXPECT_EQ(rowOf(a, true, 4), QStringLiteral("...")) << "G:3:3 is not group 4";
  messages->clear();
  // A row beyond the grid is treated more mildly than a bad level: the entry is dropped without a
  // message and the one after it still counts. The next text therefore no longer holds the dropped
  // entry.
  a.ShowAccessControl(QStringLiteral("U:40:1,G:1:1"));
  EXPECT_TRUE(messages->messages.empty()) << "a user row past the grid is left out";
  EXPECT_EQ(rowOf(a, true, 1), QStringLiteral(".x."));
  EXPECT_EQ(a.currentText(), QStringLiteral("G:1:1"));
  // Without any user read, every user is in no group.
  EXPECT_TRUE(a.GetUserGroups(0).empty());
}

}  // namespace
}  // namespace keypadtest
