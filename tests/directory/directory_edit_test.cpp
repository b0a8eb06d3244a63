// Editing the device directory: generated names, adding entries and groups
// where their Sequence puts them, deleting entries, groups and a group's
// entries, renaming by the menu, F2 and the tree's click-to-edit, the pop-up
// menus' enabling, and the entry editor opened from the directory.
#include "directory_fixture.h"
#include "common/press.h"

#include <QLineEdit>

namespace {

using namespace dirtest;

// Runs the directory's edit commands on a real window over a small group tree and checks each
// result twice: in the tree's nodes and in the database file. A test inserts any further rows
// first, opens the window, selects a node and then calls a menu item, a key or the tree's own
// label edit, which work on the selected node. Answers to questions are queued before the command,
// because the command asks while it runs. In the group menu, item 1 adds a device, 2 adds a group,
// 3 deletes the group, 4 deletes its devices and 5 renames; in the device menu, 1 is Properties, 5
// Rename and 6 Delete.
class DirectoryEditTest : public DirectoryTest {
 protected:
  // Groups and entries of the tests:
  //   G1 Device Root: o10 A (1), o11 B (2)       + the direct-connect row (0)
  //     G5 Field (1): o20 F1 (1), o21 F2 (5)
  //       G7 North (1): o30 N1 (1)
  //         G8 Deep (1): o40 D1 (1)
  //     G6 Plant (2): subgroup G9 Empty (1) only
  void SetUp() override {
    // The base part comes first: it copies the database and sets the folder in which sql() then
    // finds it.
    DirectoryTest::SetUp();
    // F2 has Sequence 5, not 2, so that a new entry in Field tells "highest plus one" (6) from
    // "number of entries plus one" (3). Plant has a subgroup but no entries, and Empty has
    // neither. With the root this makes six groups, the number that later tests count.
    sql(QStringLiteral(
        "INSERT INTO tGroupDef VALUES (5, 'Field', 1, 1), (6, 'Plant', 1, 2), (7, 'North', 5, 1),"
        "  (8, 'Deep', 7, 1), (9, 'Empty', 6, 1);"
        "INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence) VALUES "
        "  (10, 'A', 1, 1, 1), (11, 'B', 1, 1, 2), (20, 'F1', 1, 5, 1), (21, 'F2', -1, 5, 5),"
        "  (30, 'N1', 0, 7, 1), (40, 'D1', 1, 8, 1);"));
  }

  // Call it after the test's own rows are inserted, so that the tree is loaded with them.
  // Expanding gives the nodes at every depth a place on screen, which the mouse tests need.
  frmKivDirectory& openExpanded() {
    frmKivDirectory& d = openDirectory();
    d.TreeView1->treeWidget()->expandAll();
    return d;
  }
  void select(frmKivDirectory& d, const QString& key) { d.TreeView1->setSelectedItem(d.TreeView1->Nodes(key)); }
  // Goes through scalar(), which opens its own connection to the file for each call, so it sees
  // what is stored and not what the window's recordset holds.
  qint64 count(const QString& query) { return scalar(query).toLongLong(); }

  // Finishes the label edit open in the tree with the text typed.
  void typeLabel(frmKivDirectory& d, const QString& text) {
    // A failed ASSERT here leaves only this helper; the calling test goes on to its own checks
    // with the label unchanged.
    QLineEdit* editor = d.TreeView1->labelEditor();
    ASSERT_NE(editor, nullptr);
    // setText() cuts the text to the editor's maxLength, just as typing would stop there, so a
    // longer name arrives at the end of the edit already shortened.
    editor->setText(text);
    sendKey(editor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // Lets whatever the end of the edit has posted run before the caller looks at the tree and the
    // database.
    app::doEvents();
  }
};

// Both kinds of name share one number: the highest found after "New Device", "New Group" or "New
// Kiv" at the start of a label, in either case, plus one. So 1, 4 and 7 give 8 for a device and
// for a group alike. Digits count up to the first other character ("New Device2b" is 2), and a
// label without digits adds nothing.
TEST_F(DirectoryEditTest, GeneratedNames) {
  struct Case {
    const char* labels;  // tags of further entries, separated by '|'
    const char* device;
    const char* group;
  } cases[] = {
      {"", "New Device1", "New Group1"},
      {"New Device1|New Device4|New Kiv7", "New Device8", "New Group8"},
      {"new group12|NEW DEVICE3", "New Device13", "New Group13"},
      // The number is read at its place in the label, not after the words.
      {"Meter New Device9", "New Device1", "New Group1"},
      {"New Device2b|New Device", "New Device3", "New Group3"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh database, or the labels of the case before would still raise the
    // number. The framework has already called SetUp once, so the first pass simply does it again.
    SetUp();
    int id = 100;
    // SkipEmptyParts makes the empty string of the first case mean no labels; otherwise split()
    // would return one empty label and insert a row for it. The ids start at 100, above those of
    // the fixture.
    for (const QString& label : QString::fromLatin1(c.labels).split('|', Qt::SkipEmptyParts))
      scalar(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, GroupID, Sequence) VALUES (?, ?, 1, 9) RETURNING KivID"),
             {id++, label});
    frmKivDirectory& d = openDirectory();
    EXPECT_EQ(d.nextGeneratedName(QStringLiteral("New Device")), QString::fromLatin1(c.device)) << c.labels;
    EXPECT_EQ(d.nextGeneratedName(QStringLiteral("New Group")), QString::fromLatin1(c.group)) << c.labels;
    // Unloads the window, so that the next case loads its tree from its own database. The
    // framework's TearDown after the last case then finds nothing loaded, which unloading must
    // bear.
    TearDown();
  }
}

// The next number would be 32768, one more than a signed 16-bit integer holds. The handler reports
// overflow, error 6, under its own name, and the unchanged row count shows that the name is made
// before the row is inserted.
TEST_F(DirectoryEditTest, ANameCounterBeyond16BitsFailsTheAddBeforeAnythingIsWritten) {
  sql(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, GroupID, Sequence) VALUES (99, 'New Device32767', 1, 3);"));
  frmKivDirectory& d = openExpanded();
  const qint64 rows = count(QStringLiteral("SELECT count(*) FROM tCommDef"));
  select(d, "G1");
  testui::choose(d.mnuCommDirGroup, 1);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("frmKivDirectory:mnuCommDirGroup_Click Error 6\n")));
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tCommDef")), rows);
}

TEST_F(DirectoryEditTest, AddADevicePlacesItByItsSequence) {
  struct Case {
    const char* group;
    qint64 sequence;
    QStringList children;  // the group's children afterwards ("new" for the new entry)
  } cases[] = {
      // After the entry with the highest Sequence, with that Sequence + 1.
      {"G5", 6, {"o20", "o21", "new", "G7"}},
      // A group of subgroups only: first child, Sequence 1.
      {"G6", 1, {"new", "G9"}},
      // An empty group.
      {"G9", 1, {"new"}},
  };
  // In Field the highest Sequence is 5, so the new row gets 6 and its node stands behind o21 but
  // still before the subgroup G7: entries come before groups whatever their numbers. Where a group
  // has no entries, numbering starts at 1.
  for (const Case& c : cases) {
    SetUp();
    frmKivDirectory& d = openExpanded();
    select(d, c.group);
    testui::choose(d.mnuCommDirGroup, 1);
    // The database chooses the id, so the row is found by its name; no fixture label begins with
    // "New", which makes that name "New Device1".
    const qint64 id = scalar(QStringLiteral("SELECT KivID FROM tCommDef WHERE Tag = 'New Device1'")).toLongLong();
    // Without a stored row there is no key to look for, so the whole test stops here, the
    // remaining cases included.
    ASSERT_GT(id, 0) << c.group;
    const QString key = QStringLiteral("o%1").arg(id);
    QStringList expected = c.children;
    // Puts the real key in place of the word: with id 41, "o20, o21, new, G7" becomes "o20, o21,
    // o41, G7". None of the other keys contains "new".
    expected.replaceInStrings(QStringLiteral("new"), key);
    EXPECT_EQ(childKeys(d.TreeView1->Nodes(QString::fromLatin1(c.group))), expected) << c.group;
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sequence FROM tCommDef WHERE KivID = ?"), {id}).toLongLong(), c.sequence);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GroupID FROM tCommDef WHERE KivID = ?"), {id}).toLongLong(),
              frmKivDirectory::keyNumber(QString::fromLatin1(c.group)));
    // The table's defaults: a serial entry.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Comm_Port FROM tCommDef WHERE KivID = ?"), {id}).toLongLong(), 1);
    ui::Node made = d.TreeView1->Nodes(key);
    EXPECT_EQ(made.Text(), "New Device1");
    EXPECT_EQ(made.Image(), frmKivDirectory::kPicSerial);
    EXPECT_TRUE(made.Selected());
    // Adding selects the new node but does not open its label for editing.
    EXPECT_EQ(d.TreeView1->labelEditor(), nullptr);
    EXPECT_TRUE(messages->messages.empty());
    TearDown();
  }
}

TEST_F(DirectoryEditTest, AddADeviceAfterTheDirectConnectRowGoesAfterTheGroupsLastEntry) {
  // The row with the highest Sequence of the root is the direct-connect row, which has no node.
  sql(QStringLiteral("UPDATE tCommDef SET Sequence = 9 WHERE KivID = 1;"));
  frmKivDirectory& d = openExpanded();
  // The visible entries end at Sequence 2, yet the new one must get 10, one above the hidden 9.
  // Its place in the tree has to come from o11, the last entry that does have a node under the
  // root.
  select(d, "G1");
  testui::choose(d.mnuCommDirGroup, 1);
  const qint64 id = scalar(QStringLiteral("SELECT KivID FROM tCommDef WHERE Tag = 'New Device1'")).toLongLong();
  EXPECT_EQ(childKeys(d.TreeView1->Nodes("G1")), (QStringList{"o10", "o11", QStringLiteral("o%1").arg(id), "G5", "G6"}));
  EXPECT_EQ(scalar(QStringLiteral("SELECT Sequence FROM tCommDef WHERE KivID = ?"), {id}).toLongLong(), 10);
}

// The subgroups Field and Plant have Sequence 1 and 2, so the new group gets 3 and its node comes
// last of all the root's children.
TEST_F(DirectoryEditTest, AddAGroupMakesTheLastSubgroup) {
  frmKivDirectory& d = openExpanded();
  select(d, "G1");
  testui::choose(d.mnuCommDirGroup, 2);
  const qint64 id = scalar(QStringLiteral("SELECT GroupID FROM tGroupDef WHERE GroupName = 'New Group1'")).toLongLong();
  const QString key = QStringLiteral("G%1").arg(id);
  EXPECT_EQ(childKeys(d.TreeView1->Nodes("G1")), (QStringList{"o10", "o11", "G5", "G6", key}));
  EXPECT_EQ(scalar(QStringLiteral("SELECT Sequence FROM tGroupDef WHERE GroupID = ?"), {id}).toLongLong(), 3);
  EXPECT_EQ(scalar(QStringLiteral("SELECT ParentGroupID FROM tGroupDef WHERE GroupID = ?"), {id}).toLongLong(), 1);
  EXPECT_EQ(d.TreeView1->Nodes(key).Image(), frmKivDirectory::kPicGroup);
  EXPECT_TRUE(d.TreeView1->Nodes(key).Selected());
}

TEST_F(DirectoryEditTest, DeleteGroupTakesEverythingUnderItAfterOneQuestion) {
  frmKivDirectory& d = openExpanded();
  select(d, "G5");
  messages->queueAnswer(ui::Answer::No);
  testui::choose(d.mnuCommDirGroup, 3);
  // All six groups are still there: the answer No leaves the database as it was.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tGroupDef")), 6);

  messages->queueAnswer(ui::Answer::Yes);
  testui::choose(d.mnuCommDirGroup, 3);
  // Two messages for two attempts: the nested groups North and Deep bring no questions of their
  // own.
  ASSERT_EQ(messages->messages.size(), 2u);
  EXPECT_EQ(messages->messages[1].text,
            "Do you want to delete the group\nand the Devices/Groups under the group?");
  EXPECT_EQ(messages->messages[1].title, "Confirm Delete");
  EXPECT_EQ(messages->messages[1].buttons, ui::Buttons::YesNo);
  EXPECT_EQ(messages->messages[1].icon, ui::Icon::Question);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tGroupDef WHERE GroupID IN (5, 7, 8)")), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tCommDef WHERE KivID IN (20, 21, 30, 40)")), 0);
  // KivID 1 is the direct-connect row; like A and B it belongs to the root group and is not
  // touched.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tCommDef WHERE KivID IN (1, 10, 11)")), 3);
  EXPECT_EQ(childKeys(d.TreeView1->Nodes("G1")), (QStringList{"o10", "o11", "G6"}));
}

TEST_F(DirectoryEditTest, DeleteAllDevicesKeepsSubgroupsAndTheDirectConnectRow) {
  frmKivDirectory& d = openExpanded();
  select(d, "G5");
  messages->queueAnswer(ui::Answer::Yes);
  testui::choose(d.mnuCommDirGroup, 4);
  EXPECT_EQ(messages->texts(), QStringList{"Do you want to delete the Devices under this group?"});
  EXPECT_EQ(childKeys(d.TreeView1->Nodes("G5")), QStringList{"G7"});
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tCommDef WHERE GroupID = 5")), 0);
  // N1 and D1 lie in subgroups of Field. Only entries directly in the selected group are deleted.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tCommDef WHERE KivID IN (30, 40)")), 2);

  select(d, "G1");
  messages->queueAnswer(ui::Answer::Yes);
  testui::choose(d.mnuCommDirGroup, 4);
  EXPECT_EQ(childKeys(d.TreeView1->Nodes("G1")), (QStringList{"G5", "G6"}));
  // The direct-connect row belongs to group 1 too, so a plain delete by GroupID would take it
  // along; it has to be left out.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tCommDef WHERE GroupID = 1")), 1);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM tCommDef WHERE GroupID = 1")).text(), "Direct Connect");
}

TEST_F(DirectoryEditTest, TheRootGroupIsNeverDeletedNorRenamed) {
  // Here the root's GroupID is 1: it is protected for being the root.
  frmKivDirectory& d = openExpanded();
  select(d, "G1");
  // No answer is queued, and the message list is checked to be empty below: the root is refused
  // without even a question.
  testui::choose(d.mnuCommDirGroup, 3);
  testui::choose(d.mnuCommDirGroup, 5);
  int f2 = ui::key::F2;
  d.TreeView1->KeyUp(f2, 0);
  EXPECT_EQ(d.TreeView1->labelEditor(), nullptr);
  // Rename of the device menu, chosen while a group is selected, must not open the root's label
  // either.
  testui::choose(d.mnuCommDirKiv, 5);
  EXPECT_EQ(d.TreeView1->labelEditor(), nullptr);
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tGroupDef")), 6);
}

TEST_F(DirectoryEditTest, DeletingAnEntryAsksUnlessShiftDelete) {
  frmKivDirectory& d = openExpanded();
  QWidget* tree = d.TreeView1->treeWidget();
  tree->setFocus();

  select(d, "o10");
  sendKey(tree, Qt::Key_Delete);  // plain Delete does nothing
  EXPECT_TRUE(d.TreeView1->Nodes.find("o10").isValid());
  messages->queueAnswer(ui::Answer::No);
  testui::choose(d.mnuCommDirKiv, 6);
  EXPECT_EQ(messages->texts(), QStringList{"Do you want to delete the selected device?"});
  EXPECT_TRUE(d.TreeView1->Nodes.find("o10").isValid());
  messages->queueAnswer(ui::Answer::Yes);
  testui::choose(d.mnuCommDirKiv, 6);
  EXPECT_FALSE(d.TreeView1->Nodes.find("o10").isValid());
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tCommDef WHERE KivID = 10")), 0);

  // Forgets the earlier questions, so that the next check speaks for Shift+Delete alone.
  messages->clear();
  select(d, "o11");
  sendKey(tree, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_FALSE(d.TreeView1->Nodes.find("o11").isValid());
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tCommDef WHERE KivID = 11")), 0);

  // A row already gone: the node goes all the same.
  sql(QStringLiteral("DELETE FROM tCommDef WHERE KivID = 20;"));
  // The row was deleted over another connection; Requery makes the window's recordset notice
  // before the delete is tried.
  d.mrsCommDef->Requery();
  select(d, "o20");
  // With true as second argument the handler does not ask, as the empty message list below
  // confirms.
  d.mnuCommDirKiv_Click(6, true);
  EXPECT_FALSE(d.TreeView1->Nodes.find("o20").isValid());
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DirectoryEditTest, RenameStoresTheTrimmedTextUpTo50Characters) {
  frmKivDirectory& d = openExpanded();
  select(d, "o10");
  testui::choose(d.mnuCommDirKiv, 5);
  // Blanks trim to nothing, and an empty name is refused: the old one stays in the tree and in the
  // database.
  typeLabel(d, QStringLiteral("    "));
  EXPECT_EQ(d.TreeView1->Nodes("o10").Text(), "A");
  EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM tCommDef WHERE KivID = 10")).text(), "A");

  // The editor takes no more than the column keeps: of a leading blank and
  // sixty characters, the blank and 49; the tree shows what is stored.
  const QString sixty = QStringLiteral(" ") + QString(60, QLatin1Char('x')) + QStringLiteral(" ");
  testui::choose(d.mnuCommDirKiv, 5);
  ASSERT_NE(d.TreeView1->labelEditor(), nullptr);
  EXPECT_EQ(d.TreeView1->labelEditor()->maxLength(), 50);
  // The text has 62 characters. The editor cuts it to 50 first, and trimming then removes the
  // leading blank, which leaves 49. Trimming first would have left 50.
  typeLabel(d, sixty);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM tCommDef WHERE KivID = 10")).text(), QString(49, QLatin1Char('x')));
  EXPECT_EQ(d.TreeView1->Nodes("o10").Text(), QString(49, QLatin1Char('x')));

  select(d, "G5");
  testui::choose(d.mnuCommDirGroup, 5);
  typeLabel(d, QStringLiteral(" South "));
  EXPECT_EQ(scalar(QStringLiteral("SELECT GroupName FROM tGroupDef WHERE GroupID = 5")).text(), "South");
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('\n').toStdString();
  // The Enter that ends an edit is the editor's: it connects nothing.
  EXPECT_TRUE(host->connects.empty());
}

// A name longer than the database keeps never stands in the tree: the
// tree's own click-to-edit and Rename limit the editor to 50 characters, and
// a longer text that reaches the end of an edit is cut to what is stored.
TEST_F(DirectoryEditTest, ANameNeverStandsInTheTreeLongerThanTheDatabaseKeepsIt) {
  frmKivDirectory& d = openExpanded();
  const QString long61 = QString(61, QLatin1Char('g'));
  struct Case {
    const char* key;
    bool rename;  // by the menu's Rename, else by the tree's second click
    const char* query;
  } cases[] = {{"G5", false, "SELECT GroupName FROM tGroupDef WHERE GroupID = 5"},
               {"G6", true, "SELECT GroupName FROM tGroupDef WHERE GroupID = 6"},
               {"o11", false, "SELECT Tag FROM tCommDef WHERE KivID = 11"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    select(d, QString::fromLatin1(c.key));
    if (c.rename) {
      d.mnuCommDirGroup.item(5).action()->trigger();
    } else {
      // The tree's first attempt on a node is turned down and only the second opens the editor,
      // hence two calls.
      d.TreeView1->StartLabelEdit();
      d.TreeView1->StartLabelEdit();
    }
    app::doEvents();
    QLineEdit* editor = d.TreeView1->labelEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 50);
    typeLabel(d, long61);
    EXPECT_EQ(scalar(QString::fromLatin1(c.query)).text(), QString(50, QLatin1Char('g')));
    EXPECT_EQ(d.TreeView1->Nodes(QString::fromLatin1(c.key)).Text(), QString(50, QLatin1Char('g')));
  }
  // An editor left unlimited (a paste past it, say) is cut at the end of the edit all the same.
  select(d, "G9");
  d.mnuCommDirGroup.item(5).action()->trigger();
  ASSERT_NE(d.TreeView1->labelEditor(), nullptr);
  // 32767 is QLineEdit's own default limit. With it all 61 characters reach the end of the edit,
  // so the cut to 50 has to happen there.
  d.TreeView1->labelEditor()->setMaxLength(32767);
  typeLabel(d, long61);
  EXPECT_EQ(scalar(QStringLiteral("SELECT GroupName FROM tGroupDef WHERE GroupID = 9")).text(),
            QString(50, QLatin1Char('g')));
  EXPECT_EQ(d.TreeView1->Nodes("G9").Text(), QString(50, QLatin1Char('g')));
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(DirectoryEditTest, ClickToEditOpensOnTheSecondAttemptOnTheSameNodeOnly) {
  frmKivDirectory& d = openExpanded();
  struct Case {
    const char* key;
    bool opensOnSecond;
  } cases[] = {{"o10", true}, {"G5", true}, {"G1", false}, {"DC", false}};
  // Selecting another node starts the count afresh: although o10 has just been opened, the first
  // attempt on G5 is refused again. The root and Direct Connect stay closed on both attempts.
  for (const Case& c : cases) {
    select(d, QString::fromLatin1(c.key));
    d.TreeView1->StartLabelEdit();
    EXPECT_EQ(d.TreeView1->labelEditor(), nullptr) << c.key;
    d.TreeView1->StartLabelEdit();
    EXPECT_EQ(d.TreeView1->labelEditor() != nullptr, c.opensOnSecond) << c.key;
    // Escape gives up the edit, so that no editor is open when the next node is selected.
    if (d.TreeView1->labelEditor()) sendKey(d.TreeView1->labelEditor(), Qt::Key_Escape);
    app::doEvents();
  }
}

TEST_F(DirectoryEditTest, F2RenamesEntriesAndGroupsButNotTheFixedNodes) {
  frmKivDirectory& d = openExpanded();
  QWidget* tree = d.TreeView1->treeWidget();
  tree->setFocus();
  for (const char* key : {"o21", "G7"}) {
    select(d, QString::fromLatin1(key));
    sendKey(tree, Qt::Key_F2);
    ASSERT_NE(d.TreeView1->labelEditor(), nullptr) << key;
    EXPECT_EQ(d.TreeView1->editingNode().Key(), QString::fromLatin1(key));
    sendKey(d.TreeView1->labelEditor(), Qt::Key_Escape);
    app::doEvents();
  }
  for (const char* key : {"G1", "DC"}) {
    select(d, QString::fromLatin1(key));
    sendKey(tree, Qt::Key_F2);
    EXPECT_EQ(d.TreeView1->labelEditor(), nullptr) << key;
  }
}

TEST_F(DirectoryEditTest, PopUpMenusAndTheirEnabling) {
  frmKivDirectory& d = openExpanded();
  // Makes o11 the connected device without a real connection; for it Connect must be off and
  // Disconnect on, the reverse of o10.
  d.mConnectedKivId = 11;
  const auto rightClick = [&](const char* key) {
    // Cleared for each click, so that the returned list names just the menu this click brought up.
    host->popups.clear();
    const QPoint at = pointOf(d, QString::fromLatin1(key));
    mouseEvent(viewport(d), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    mouseEvent(viewport(d), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(d.TreeView1->SelectedItem().Key(), QString::fromLatin1(key));
    return host->popups;
  };
  // One digit per item, 1 for enabled, in the order 2, 3, 5, 6: "1011" means that everything but
  // Disconnect can be chosen. Read it after the click, which sets the items for the node clicked.
  const auto kivItems = [&] {
    QString s;
    for (int i : {2, 3, 5, 6}) s += d.mnuCommDirKiv.item(i).Enabled() ? '1' : '0';
    return s;
  };
  const auto groupItems = [&] {
    QString s;
    for (int i : {3, 4, 5}) s += d.mnuCommDirGroup.item(i).Enabled() ? '1' : '0';
    return s;
  };
  // Connect, Disconnect, Rename, Delete Device.
  EXPECT_EQ(rightClick("DC"), QStringList{"mnuCommDirKiv"});
  EXPECT_EQ(kivItems(), "1000");
  EXPECT_EQ(rightClick("o10"), QStringList{"mnuCommDirKiv"});
  EXPECT_EQ(kivItems(), "1011");
  EXPECT_EQ(rightClick("o11"), QStringList{"mnuCommDirKiv"});
  EXPECT_EQ(kivItems(), "0111");
  // Delete Group, Delete All Devices, Rename.
  EXPECT_EQ(rightClick("G1"), QStringList{"mnuCommDirGroup"});
  EXPECT_EQ(groupItems(), "010");
  EXPECT_EQ(rightClick("G5"), QStringList{"mnuCommDirGroup"});
  EXPECT_EQ(groupItems(), "111");
  EXPECT_EQ(rightClick("G6"), QStringList{"mnuCommDirGroup"});
  // Plant has no entries of its own, so Delete All Devices is off; for the root, above, it is the
  // only one of the three that is on.
  EXPECT_EQ(groupItems(), "101");
  EXPECT_EQ(d.mnuCommDirKiv.item(4).Caption(), "-");

  // A click on an item reaches the handler.
  select(d, "G9");
  d.mnuCommDirGroup.item(2).action()->trigger();
  // G9 had no children, so exactly one means that the click added its group once.
  EXPECT_EQ(childKeys(d.TreeView1->Nodes("G9")).size(), 1);
}

TEST_F(DirectoryEditTest, PropertiesOfAnEntryWithoutARow) {
  frmKivDirectory& d = openExpanded();
  d.mrsCommDef->Filter(QStringLiteral("[KivID] = 10"));
  // Deletes through the window's own recordset, which leaves the node standing: the tree now shows
  // an entry that has no row.
  d.mrsCommDef->Delete();
  select(d, "o10");
  testui::choose(d.mnuCommDirKiv, 1);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, "Can't find selected Device in KIV.MDB database.");
  EXPECT_EQ(messages->messages[0].title, "Database Configuration Error");
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmKivDirectoryCommSetup")));
}

TEST_F(DirectoryEditTest, PropertiesOpensTheEditorAndTheNodeFollowsTheLink) {
  frmKivDirectory& d = openExpanded();
  select(d, "o10");
  QString seenTag;
  // The editor is modal and holds up the key press below until it closes. The work on it is
  // therefore queued beforehand and runs inside the editor's event loop.
  app::singleShot(0, [&] {
    frmKivDirectoryCommSetup* e = frmKivDirectoryCommSetup::loaded();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isModal());
    seenTag = e->txtData[0]->Text();
    e->txtData[0]->setText(QStringLiteral("Meter Ten"));
    // Chooses the network link, which is stored as Comm_Port -1 and changes the node's picture
    // once the editor has closed.
    e->OptionButton[4]->setValue(true);
    // Answers the question that the button clicked next brings up.
    messages->queueAnswer(ui::Answer::Yes);
    e->cmdButton[0]->pushButton()->click();
  });
  // Alt+P on the tree is Properties.
  d.TreeView1->treeWidget()->setFocus();
  sendKey(d.TreeView1->treeWidget(), Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(seenTag, "A");
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmKivDirectoryCommSetup")));
  EXPECT_EQ(d.TreeView1->Nodes("o10").Text(), "Meter Ten");
  EXPECT_EQ(d.TreeView1->Nodes("o10").Image(), frmKivDirectory::kPicNetwork);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Comm_Port FROM tCommDef WHERE KivID = 10")).toLongLong(), -1);
}

TEST_F(DirectoryEditTest, PropertiesOfDirectConnectEditsItsRowAndKeepsItsPicture) {
  frmKivDirectory& d = openExpanded();
  select(d, "DC");
  // Queued before Properties is chosen, because that call returns only after the modal editor has
  // closed.
  app::singleShot(0, [&] {
    frmKivDirectoryCommSetup* e = frmKivDirectoryCommSetup::loaded();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtData[0]->Text(), "Direct Connect");
    e->txtData[6]->setText(QStringLiteral("5"));
    e->txtData[8]->setText(QStringLiteral("7.5"));
    e->cmdButton[2]->pushButton()->click();  // Apply
    // Apply stores the values but leaves the editor open, so Cancel has to end it. Cancel takes
    // nothing back: the 5 retries are still in the row afterwards.
    e->cmdButton[1]->pushButton()->click();  // Cancel
  });
  testui::choose(d.mnuCommDirKiv, 1);
  // An ordinary entry takes the picture of its link; this node keeps its own whatever its row
  // says.
  EXPECT_EQ(d.TreeView1->Nodes("DC").Image(), frmKivDirectory::kPicDirect);
  EXPECT_EQ(d.TreeView1->Nodes("DC").Text(), "Direct Connect");
  EXPECT_EQ(d.DirectConnectRetries(), 5);
  EXPECT_FLOAT_EQ(d.DirectConnectTimeout(), 7.5f);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Num_Retries FROM tCommDef WHERE KivID = 1")).toLongLong(), 5);
  EXPECT_TRUE(messages->messages.empty());
}

}  // namespace
