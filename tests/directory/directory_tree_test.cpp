// The device directory's tree: built from the user database's groups and
// entries (nested groups, the direct-connect row wherever it lies, padded and
// case-variant tags, either root name), its keys and pictures, the hover
// texts, connecting from the tree and the state of the Connect command.
#include "directory_fixture.h"
#include "common/press.h"

#include <QCloseEvent>
#include <QWindow>
#include <QSet>
#include <QImage>

namespace {

using namespace dirtest;

class DirectoryTreeTest : public DirectoryTest {};

TEST_F(DirectoryTreeTest, NestedGroupsShowTheirEntriesThenTheirGroupsInSequenceOrder) {
  sql(QStringLiteral(
      "INSERT INTO tGroupDef (GroupID, GroupName, ParentGroupID, Sequence) VALUES "
      "  (5, 'Field', 1, 2), (6, 'Plant', 1, 1), (7, 'North', 5, 1), (8, 'Deep', 7, 1);"
      "INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence) VALUES "
      "  (10, 'Meter B', 3, 1, 2), (11, '  Meter A  ', 0, 1, 1), (12, 'Well', -1, 5, 1),"
      "  (13, 'direct connect', 2, 6, 1), (14, 'DIRECT CONNECT', -4, 6, 2);"));
  frmKivDirectory& d = openDirectory();
  EXPECT_EQ(treeLines(d), (QStringList{
                              "DC Direct Connect [5]",
                              "G1 Device Root [4]",
                              "  o11 Meter A [1]",
                              "  o10 Meter B [2]",
                              "  G6 Plant [3]",
                              "    o13 direct connect [2]",
                              "    o14 DIRECT CONNECT [6]",
                              "  G5 Field [3]",
                              "    o12 Well [6]",
                              "    G7 North [3]",
                              "      G8 Deep [3]",
                          }));
  // Direct Connect is node 2, just above the root, which is node 1 and expanded.
  EXPECT_EQ(d.TreeView1->Nodes(1).Key(), "G1");
  EXPECT_EQ(d.TreeView1->Nodes(2).Key(), "DC");
  EXPECT_TRUE(d.TreeView1->Nodes(1).Expanded());
  EXPECT_TRUE(messages->messages.empty());
}

// Each kind of node has its picture from the program's resources.
// Groups that hold each other, a group under one that is gone and an entry
// of a missing group are shown under the root, and the person is told once;
// a name with characters that turn the text's direction shows them as codes.
TEST_F(DirectoryTreeTest, EveryEntryIsReachableAndNoNameShowsAsAnother) {
  sql(QString::fromUtf8(
      "INSERT INTO tGroupDef (GroupID, GroupName, ParentGroupID, Sequence) VALUES "
      "  (5, 'Loop A', 6, 1), (6, 'Loop B', 5, 1), (7, 'Orphan', 99, 1);"
      "INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence) VALUES "
      "  (10, 'In loop', 1, 5, 1), (11, 'Lost', 1, 42, 1), (12, 'Under orphan', 1, 7, 1),"
      "  (13, 'abc\u202Efdp.exe', 1, 1, 1);"));
  frmKivDirectory& d = openDirectory();
  const QStringList lines = treeLines(d);
  for (const char* shown : {"G5 Loop A [3]", "o10 In loop [2]", "G7 Orphan [3]", "o12 Under orphan [2]",
                            "o11 Lost [2]", "o13 abc\\u202Efdp.exe [2]"}) {
    bool found = false;
    for (const QString& line : lines) found = found || line.trimmed() == QString::fromUtf8(shown);
    EXPECT_TRUE(found) << shown << "\n" << lines.join(QLatin1Char('\n')).toStdString();
  }
  for (const QString& line : lines) EXPECT_FALSE(line.contains(QChar(0x202E))) << line.toStdString();
  EXPECT_EQ(messages->texts().filter(QStringLiteral("are shown under the root")).size(), 1)
      << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DirectoryTreeTest, EveryKindOfNodeHasItsPicture) {
  frmKivDirectory& d = openDirectory();
  ASSERT_TRUE(d.ImageList1);
  ASSERT_EQ(d.ImageList1->Count(), 6);
  for (int i = 1; i <= d.ImageList1->Count(); ++i) {
    const QImage picture = d.ImageList1->Picture(i).pixmap(16, 16).toImage();
    ASSERT_FALSE(picture.isNull()) << i;
    // Drawn, not blank: more than one colour on it.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 2) << i;
  }
}

TEST_F(DirectoryTreeTest, TheDirectConnectRowIsNoNodeWhereverItLiesAndGivesItsSettings) {
  sql(QStringLiteral(
      "DELETE FROM tCommDef;"
      "INSERT INTO tGroupDef (GroupID, GroupName, ParentGroupID, Sequence) VALUES (5, 'Field', 1, 1);"
      "INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, Num_Retries, Timeout) VALUES "
      "  (20, '  Direct Connect ', 1, 5, 1, 7, 4.5), (21, 'Meter', 1, 5, 2, 3, 3);"));
  frmKivDirectory& d = openDirectory();
  EXPECT_EQ(treeLines(d),
            (QStringList{"DC Direct Connect [5]", "G1 Device Root [4]", "  G5 Field [3]", "    o21 Meter [2]"}));
  EXPECT_EQ(d.DirectConnectRetries(), 7);
  EXPECT_FLOAT_EQ(d.DirectConnectTimeout(), 4.5f);
}

TEST_F(DirectoryTreeTest, WithoutTheDirectConnectRowTheDefaultsHold) {
  sql(QStringLiteral("DELETE FROM tCommDef WHERE KivID = 1;"));
  frmKivDirectory& d = openDirectory();
  EXPECT_EQ(d.DirectConnectRetries(), 3);
  EXPECT_FLOAT_EQ(d.DirectConnectTimeout(), 3.0f);
  EXPECT_EQ(treeLines(d), (QStringList{"DC Direct Connect [5]", "G1 Device Root [4]"}));
}

TEST_F(DirectoryTreeTest, RootNames) {
  struct Case {
    const char* setup;
    QStringList tree;
    bool told;  // of groups and entries shown under the root
  } cases[] = {
      // An older user database names its root "KIV Root"; with both, it
      // wins, and the other root's group and entries are shown under it.
      {"INSERT INTO tGroupDef VALUES (20, 'KIV Root', 0, 1);"
       "INSERT INTO tCommDef (KivID, Tag, GroupID, Sequence) VALUES (30, 'Old', 20, 1), (31, 'New', 1, 1);",
       {"DC Direct Connect [5]", "G20 KIV Root [4]", "  o30 Old [2]", "  G1 Device Root [3]", "    o31 New [2]"}, true},
      // No root: an empty tree.
      {"DELETE FROM tGroupDef;", {}, false},
      // A root whose parent is itself is shown once.
      {"UPDATE tGroupDef SET ParentGroupID = 1 WHERE GroupID = 1;"
       "INSERT INTO tGroupDef VALUES (4, 'Sub', 1, 1);",
       {"DC Direct Connect [5]", "G1 Device Root [4]", "  G4 Sub [3]"}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    sql(QString::fromLatin1(c.setup));
    frmKivDirectory& d = openDirectory();
    EXPECT_EQ(treeLines(d), c.tree) << c.setup;
    EXPECT_EQ(messageTexts().filter(QStringLiteral("are shown under the root")).size(), c.told ? 1 : 0)
        << messageTexts().join('\n').toStdString();
    EXPECT_EQ(messages->messages.size(), c.told ? 1u : 0u) << messageTexts().join('\n').toStdString();
    // Load goes on with the direct-connect settings.
    EXPECT_EQ(d.DirectConnectRetries(), 3);
    TearDown();
  }
}

TEST_F(DirectoryTreeTest, ASubgroupNamedLikeARootIsAnOrdinaryGroup) {
  sql(QStringLiteral("INSERT INTO tGroupDef VALUES (4, 'kiv root', 1, 1), (5, 'Device Root', 4, 1);"));
  frmKivDirectory& d = openDirectory();
  EXPECT_EQ(treeLines(d), (QStringList{"DC Direct Connect [5]", "G1 Device Root [4]", "  G4 kiv root [3]",
                                       "    G5 Device Root [3]"}));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DirectoryTreeTest, HoverTexts) {
  sql(QStringLiteral(
      "INSERT INTO tCommDef (KivID, Tag, Kiv_Addr, Kiv_Group, Comm_Port, Baud_Rate, Parity, Data_Bits, Stop_Bits,"
      "  LongerPhoneNumber, IP_Address, IP_PortNumber, GroupID, Sequence) VALUES "
      "  (10, 'Modem', 240, 240, 0, 19200, 'N', 8, 1, '5551234', NULL, NULL, 1, 1),"
      "  (11, 'Serial', 7, 9, 3, 9600, 'Even', 7, 1.5, NULL, NULL, NULL, 1, 2),"
      "  (12, 'Network', 12, 1, -1, 19200, 'N', 8, 1, NULL, '10.0.0.5', 4000, 1, 3),"
      "  (13, 'No port', 12, 1, -1, 19200, 'N', 8, 1, NULL, '10.0.0.6', NULL, 1, 4),"
      "  (14, 'No number', 1, 2, 0, 19200, 'N', 8, 1, NULL, NULL, NULL, 1, 5),"
      "  (15, 'Gone', 1, 2, 1, 19200, 'N', 8, 1, NULL, NULL, NULL, 1, 6);"));
  frmKivDirectory& d = openDirectory();
  // An entry whose row has gone since the tree was built.
  d.mrsCommDef->Filter(QStringLiteral("[KivID] = 15"));
  d.mrsCommDef->Delete();

  struct Case {
    const char* key;
    const char* text;
  } cases[] = {
      {"o10", "Device Address: 240, Device Group: 240, Phone Number: 5551234"},
      {"o11", "Device Address: 7, Device Group: 9, PC Comm Port: 3  (9600,E,7,1.5)"},
      {"o12", "Device Address: 12, Device Group: 1, IP Address: 10.0.0.5, IP Port: 4000"},
      {"o13", "Device Address: 12, Device Group: 1, IP Address: 10.0.0.6, IP Port:"},
      {"o14", "Device Address: 1, Device Group: 2, Phone Number:"},
      {"o15", ""},
      {"DC", "Direct Connect"},
      {"G1", ""},
  };
  for (const Case& c : cases) {
    // Far from the last position first, so that the move at the node counts.
    mouseEvent(viewport(d), QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    mouseEvent(viewport(d), QEvent::MouseMove, pointOf(d, c.key), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(d.TreeView1->ToolTipText(), QString::fromLatin1(c.text)) << c.key;
  }
  // Below the last node: no text.
  mouseEvent(viewport(d), QEvent::MouseMove, QPoint(5, viewport(d)->height() - 2), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(d.TreeView1->ToolTipText(), QString());
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(DirectoryTreeTest, ASmallMoveKeepsThePositionAndTheHoverText) {
  sql(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence) VALUES (10, 'A', 1, 1, 1);"));
  frmKivDirectory& d = openDirectory();
  const QPoint at = pointOf(d, "o10");
  mouseEvent(viewport(d), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  const int x = d.mMouseX, y = d.mMouseY;
  // Under 100 twips (6 pixels) in both directions: the handler does not act.
  mouseEvent(viewport(d), QEvent::MouseMove, at + QPoint(6, 6), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(d.mMouseX, x);
  EXPECT_EQ(d.mMouseY, y);
  mouseEvent(viewport(d), QEvent::MouseMove, at + QPoint(7, 0), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(d.mMouseX, ui::pixelsToTwips(at.x() + 7 + viewport(d)->x()));
}

class DirectoryConnectTest : public DirectoryTest {
 protected:
  void SetUp() override {
    DirectoryTest::SetUp();
    sql(QStringLiteral(
        "INSERT INTO tGroupDef VALUES (5, 'Field', 1, 1);"
        "INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence) VALUES (17, 'Meter 17', 1, 1, 1),"
        "  (18, 'Meter 18', -1, 1, 2);"));
  }
  void doubleClick(frmKivDirectory& d, const QString& key) {
    mouseEvent(viewport(d), QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    mouseEvent(viewport(d), QEvent::MouseMove, pointOf(d, key), Qt::NoButton, Qt::NoButton);
    mouseEvent(viewport(d), QEvent::MouseButtonDblClick, pointOf(d, key), Qt::LeftButton, Qt::LeftButton);
    mouseEvent(viewport(d), QEvent::MouseButtonRelease, pointOf(d, key), Qt::LeftButton, Qt::NoButton);
  }
  void enterOn(frmKivDirectory& d, const QString& key) {
    d.TreeView1->setSelectedItem(d.TreeView1->Nodes(key));
    sendKey(d.TreeView1->treeWidget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
};

TEST_F(DirectoryConnectTest, DoubleClickAndEnterConnectDevicesAndDirectConnectOnly) {
  frmKivDirectory& d = openDirectory();
  host->answer = true;
  doubleClick(d, "o17");
  EXPECT_EQ(host->connects, std::vector<qint32>{17});
  EXPECT_EQ(d.mConnectedKivId, 17);

  host->answer = false;
  enterOn(d, "o18");
  EXPECT_EQ(host->connects, (std::vector<qint32>{17, 18}));
  EXPECT_EQ(d.mConnectedKivId, -99);

  // Direct Connect asks for -1 and leaves the connected entry alone.
  d.mConnectedKivId = 17;
  host->answer = true;
  doubleClick(d, "DC");
  EXPECT_EQ(host->connects.back(), -1);
  EXPECT_EQ(d.mConnectedKivId, 17);

  // Groups connect nothing; Enter on a group is consumed all the same.
  host->connects.clear();
  doubleClick(d, "G5");
  enterOn(d, "G5");
  d.TreeView1->setSelectedItem(d.TreeView1->Nodes("G5"));
  int key = 13;
  d.TreeView1->KeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(host->connects.empty());
  EXPECT_FALSE(d.mBusy);
}

TEST_F(DirectoryConnectTest, ADoubleClickActsWhereThePointerLastCounted) {
  frmKivDirectory& d = openDirectory();
  host->answer = true;
  mouseEvent(viewport(d), QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
  mouseEvent(viewport(d), QEvent::MouseMove, pointOf(d, "o17"), Qt::NoButton, Qt::NoButton);
  // A move of a few pixels is not recorded; the double click there still means Meter 17.
  mouseEvent(viewport(d), QEvent::MouseButtonDblClick, pointOf(d, "o17") + QPoint(3, 5), Qt::LeftButton,
             Qt::LeftButton);
  EXPECT_EQ(host->connects, std::vector<qint32>{17});
}

TEST_F(DirectoryConnectTest, ASecondConnectDoesNotStartWhileOneRuns) {
  frmKivDirectory& d = openDirectory();
  int nested = 0;
  // The connect yields; a double click and Enter arriving meanwhile are not connects.
  struct Host : RecordingHost {
    std::function<void()> during;
    bool ConnectToKiv(qint32 id, qint16, qint16) override {
      connects.push_back(id);
      if (during) during();
      return true;
    }
  };
  auto h = std::make_shared<Host>();
  h->during = [&] {
    ++nested;
    doubleClick(d, "o18");
    d.TreeView1->setSelectedItem(d.TreeView1->Nodes("o18"));
    int key = 13;
    d.TreeView1->KeyPress(key);
    EXPECT_EQ(key, 13);  // passed on unchanged
  };
  setDirectoryHost(h);
  doubleClick(d, "o17");
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(h->connects, std::vector<qint32>{17});
  EXPECT_FALSE(d.mBusy);
}

TEST_F(DirectoryConnectTest, TheConnectCommandFollowsTheSelectedNode) {
  frmKivDirectory& d = openDirectory();
  const auto activate = [&] {
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(&d, &e);
  };
  const auto click = [&](const char* key) {
    mouseEvent(viewport(d), QEvent::MouseButtonPress, pointOf(d, key), Qt::LeftButton, Qt::LeftButton);
    mouseEvent(viewport(d), QEvent::MouseButtonRelease, pointOf(d, key), Qt::LeftButton, Qt::NoButton);
  };
  struct Case {
    const char* key;
    qint32 connected;
    bool enabled;
    const char* caption;
    const char* toolTip;
  } cases[] = {
      {"o17", 0, true, "&Connect", "Connect"},
      {"o17", 17, true, "Dis&connect", "Disconnect"},
      {"o18", 17, true, "&Connect", "Connect"},
      {"DC", 17, false, "&Connect", "Connect/Disconnect"},
      {"G5", 17, false, "&Connect", "Connect/Disconnect"},
      {"G1", -99, false, "&Connect", "Connect/Disconnect"},
  };
  for (const Case& c : cases) {
    d.mConnectedKivId = c.connected;
    click(c.key);
    EXPECT_EQ(host->command.menuEnabled, c.enabled) << c.key;
    EXPECT_EQ(host->command.buttonEnabled, c.enabled) << c.key;
    EXPECT_EQ(host->command.caption, QString::fromLatin1(c.caption)) << c.key;
    EXPECT_EQ(host->command.toolTip, QString::fromLatin1(c.toolTip)) << c.key;
    // Activation sets the menus first, then the same state for the selected node.
    const int menus = host->menuUpdates;
    activate();
    EXPECT_EQ(host->menuUpdates, menus + 1);
    EXPECT_EQ(host->command.caption, QString::fromLatin1(c.caption)) << c.key;
    EXPECT_EQ(host->command.buttonEnabled, c.enabled) << c.key;
  }
}

TEST_F(DirectoryConnectTest, DisconnectClosesTheOnlineTreeWindow) {
  frmKivDirectory& d = openDirectory();
  auto* other = new ui::Form(QStringLiteral("frmOther"));
  other->setCaption(QStringLiteral("Online help"));
  other->Show();
  auto* online = new ui::Form(QStringLiteral("frmConfigTree"));
  online->setCaption(QStringLiteral("Meter 17 - On Line"));
  online->Show();
  ui::FormRef<> onlineRef(online), otherRef(other);
  d.mConnectedKivId = 17;
  d.TreeView1->setSelectedItem(d.TreeView1->Nodes("o17"));
  testui::choose(d.mnuCommDirKiv, 3);
  EXPECT_FALSE(onlineRef);
  EXPECT_TRUE(otherRef);
  EXPECT_EQ(d.mConnectedKivId, -99);
  other->Unload();
  flushDeletes();
}

TEST_F(DirectoryConnectTest, TheCloseBoxOnlyHidesTheWindow) {
  frmKivDirectory& d = openDirectory();
  QCloseEvent close;
  QApplication::sendEvent(d.windowHandle(), &close);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(frmKivDirectory::loaded(), &d);
  ASSERT_NE(d.mrsCommDef, nullptr);
  EXPECT_EQ(d.mrsCommDef->State(), db::ObjectState::Open);
  EXPECT_TRUE(d.Unload());
  EXPECT_EQ(frmKivDirectory::loaded(), nullptr);
  EXPECT_EQ(DataEnv2().rstCommDef.State(), db::ObjectState::Closed);
}

}  // namespace
