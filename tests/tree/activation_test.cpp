// Node activation: what a double click (or Enter) on each kind of node asks
// of the screen dispatch, the user displays, the display files and the user
// data form; the status-bar hint over user data points.
#include "formkit/window_ids.h"
#include "tree_fixture.h"

#include <QFile>

#include "dictionary/user_data_points.h"
#include "formkit/frm_user_data.h"
#include "ui/form_registry.h"

namespace treetest {
namespace {

// One row of the activation table. A null text means the built tree already has the node and it is
// looked up by key; otherwise add() hangs a new node under parent first, so parent and parentText
// count only in rows that give a text.
struct ActivationCase {
  const char* name;
  const char* parent;  // the node the tested one hangs under ("root" or one added before it)
  // Caption for a parent that has to be added. Rows under "root" leave it null, because that node
  // exists already and the caption is never read.
  const char* parentText;
  const char* key;
  const char* text;
  const char* expected;  // the dispatch or opening, "" for none
};

std::ostream& operator<<(std::ostream& os, const ActivationCase& c) { return os << c.name; }

// Rows check where the numbers and names come from. "AI3M2" opens point 3 just as "AI3" does, and
// "UDPA5|3" under "UserDisplay4M3" opens display 4 at point 5. For a program's display file the
// path is made of captions: " Prog1 " and "Main" give Prog1/Main.dsp, with the blanks round the
// program name dropped and the key's number 3 playing no part.
const ActivationCase kActivations[] = {
    {"GroupOfPoints", nullptr, nullptr, "AI", nullptr, ""},
    {"GroupIO", nullptr, nullptr, "I/O", nullptr, ""},
    {"Root", nullptr, nullptr, "root", nullptr, ""},
    {"AnalogInput", nullptr, nullptr, "AI3", nullptr, "screen 1 point 3 tab 0 tag Configure.I/O.AI Points"},
    {"DiscreteOutput", nullptr, nullptr, "DO2", nullptr, "screen 8 point 2 tab 0 tag Configure.I/O.DO Points"},
    {"DeviceFlags", nullptr, nullptr, "Flags1", nullptr, "screen 23 point 1 tab 0 tag Device.Flags"},
    {"HistorySegment", nullptr, nullptr, "History2", nullptr,
     "screen 11 point 2 tab 0 tag Configure.History Points"},
    {"SegmentConfiguration", nullptr, nullptr, "SEG1", nullptr,
     "screen 33 point 1 tab 0 tag Configure.History Segments"},
    {"ModuleChannel", "root", nullptr, "AI3M2", "#3", "screen 1 point 3 tab 0 tag Configure.I/O.AI Points"},
    {"ModuleInformation", "root", nullptr, "M_INFO1", "Module", "screen 65 point 0 tab -1 tag "},
    {"WirelessHart", "root", nullptr, "WIHART1", "#1", "screen 77 point 1 tab 3 tag Configure.I/O.IEC62591 Module"},
    {"UserProgramAdministrator", "root", nullptr, "UserC9999", "Administrator",
     "screen 53 point 1 tab 0 tag Utilities.User Program Administrator"},
    {"OtherUserProgramNode", "root", nullptr, "UserC5M3", "Program", ""},
    {"DisplayAdministrator", nullptr, nullptr, "DSP9999", nullptr, "screen 61 point 1 tab 0 tag "},
    {"DeviceDisplay", "root", nullptr, "DSP7", "Display 7", "display 2 7 point 1"},
    {"UserDisplayWithoutPoints", "root", nullptr, "UserDisplay4", "Display 4", "display 2 4 point 1"},
    {"PointOfAUserDisplay", "UserDisplay4M3", "Display 4", "UDPA5|3", "#5", "display 2 4 point 5"},
    {"UserDataPointBeyondTheCollection", "UDP", "User Data", "UDPB2", "#2", ""},
    {"ProgramDisplayFile", "nPCDA", " Prog1 ", "PCDA3", "Main", "file %1/Prog1/Main.dsp point 1"},
    {"ProgramDisplayFileNotThere", "nPCDA", "Prog1", "PCDA4", "Other", ""},
    {"ProgramDisplayOutsideTheFolder", "nPCDA", "..", "PCDA5", "Main", ""},
    {"ProgramDisplayWithASeparator", "nPCDA", "Prog1", "PCDA6", "../Main", ""},
    {"ProgramDisplayUnderAnotherParent", "root", nullptr, "PCDA3", "Main", ""},
    {"StationGroup", nullptr, nullptr, "STN1", nullptr, ""},
    {"StationConfiguration", nullptr, nullptr, "STNCFG1", nullptr, "screen 28 point 1 tab 0 tag Meter.Setup.Station"},
    {"OrificeMeterRun", nullptr, nullptr, "OM2", nullptr, "screen 29 point 2 tab 0 tag Meter.Setup.Orifice Meter"},
    {"TurbineMeterRun", nullptr, nullptr, "TM1", nullptr, "screen 30 point 1 tab 0 tag Meter.Setup.Turbine Meter"},
};

class Activation : public TreeTest, public ::testing::WithParamInterface<ActivationCase> {
 protected:
  // Leaves a tree built for a connected device and a displays folder holding one empty file,
  // Prog1/Main.dsp. The folder is made before the file because opening a QFile for writing creates
  // no directories.
  void SetUp() override {
    TreeTest::SetUp();
    ASSERT_TRUE(displays.isValid());
    QDir(displays.path()).mkpath(QStringLiteral("Prog1"));
    QFile main(QDir(displays.path()).filePath(QStringLiteral("Prog1/Main.dsp")));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    connect("960");
    tree->BuildTree();
  }

  // Adds a node the built tree lacks and returns it. A missing parent is first added under the
  // root; one already there is reused with its caption unchanged.
  ui::Node add(const char* parent, const char* parentText, const char* key, const char* text) {
    ui::TreeNodes& nodes = tree->TreeView1().Nodes;
    QString under = QStringLiteral("root");
    if (parent && !nodes.find(QString::fromLatin1(parent))) {
      nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QString::fromLatin1(parent),
                QString::fromLatin1(parentText));
    }
    if (parent) under = QString::fromLatin1(parent);
    return nodes.Add(under, ui::Relationship::Child, QString::fromLatin1(key), QString::fromLatin1(text));
  }

  // Joins both records, so an opening by the wrong route shows up too. Dispatched screens come
  // first whatever the real order, which does not matter while a row expects one entry at most.
  QStringList opened() const { return dispatched + services->calls; }

  DisplaysFolder displays;
};

TEST_P(Activation, OpensWhatTheNodeStandsFor) {
  const ActivationCase& c = GetParam();
  ui::Node node = c.text ? add(c.parent, c.parentText, c.key, c.text)
                         : tree->TreeView1().Nodes(QString::fromLatin1(c.key));
  ASSERT_TRUE(node);
  tree->TreeView1().setSelectedItem(node);
  // A tag from an earlier command, so that the check for an empty tag below shows the double click
  // cleared it even when nothing opens.
  app::session().setMenuTag(QStringLiteral("left over"));
  tree->TreeView1_DblClick();
  QString expected = QString::fromLatin1(c.expected);
  // Only the display file rows carry %1, the temporary folder known at run time; QString::arg
  // warns about a string without a place marker.
  if (expected.contains(QLatin1String("%1"))) expected = expected.arg(displays.path());
  // Comparing the whole list also catches a second opening besides the expected one.
  EXPECT_EQ(opened(), expected.isEmpty() ? QStringList() : QStringList{expected});
  if (expected.isEmpty()) {
    EXPECT_TRUE(gMenuTag().isEmpty());
  }
  EXPECT_FALSE(tree->mModuleBusy);
  EXPECT_EQ(tree->TreeView1().SelectedItem(), node);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// The row names become part of the test names, so each must be unique and made of characters valid
// in an identifier.
INSTANTIATE_TEST_SUITE_P(Nodes, Activation, ::testing::ValuesIn(kActivations),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares the set-up for tests outside the table. They run without a parameter, so they must not
// call GetParam().
class Activating : public Activation {};

// The key is passed by reference: Enter (13) is consumed by setting it to 0, while another key
// keeps its value and opens nothing.
TEST_F(Activating, EnterActsAsADoubleClickAndOtherKeysPass) {
  tree->TreeView1().setSelectedItem(tree->TreeView1().Nodes(QStringLiteral("DO2")));
  int key = 'x';
  tree->TreeView1_KeyPress(key);
  EXPECT_EQ(key, 'x');
  EXPECT_TRUE(dispatched.isEmpty());
  key = 13;
  tree->TreeView1_KeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(dispatched, QStringList{QStringLiteral("screen 8 point 2 tab 0 tag Configure.I/O.DO Points")});
}

TEST_F(Activating, ASecondDoubleClickWhileTheFirstIsHandledDoesNothing) {
  tree->TreeView1().setSelectedItem(tree->TreeView1().Nodes(QStringLiteral("AI1")));
  // Runs inside the outer double click. It records no tab or tag, hence the shorter text expected
  // below; a nested double click that got through would come back here and add a second entry.
  onScreen = [this](qint16 sf, qint16 point) {
    dispatched << QStringLiteral("screen %1 point %2").arg(sf).arg(point);
    // Messages handled while the screen opens: another double click, a close.
    tree->TreeView1_DblClick();
    tree->Unload();
  };
  tree->TreeView1_DblClick();
  EXPECT_EQ(dispatched, QStringList{QStringLiteral("screen 1 point 1")});
  EXPECT_TRUE(tree->loaded()) << "the window does not close while a double click is handled";
  // The refused close is not forgotten: the form still reports that it is unloading after the
  // double click has returned.
  EXPECT_TRUE(tree->FormUnloading());
}

// 99999 does not fit a qint16, whose largest value is 32767. The overflow, error 6, must end in
// one message with no screen opened and the busy flag down again.
TEST_F(Activating, AKeyNumberBeyondSixteenBitsIsReported) {
  ui::Node node = add("root", nullptr, "AI99999", "#99999");
  tree->TreeView1().setSelectedItem(node);
  tree->TreeView1_DblClick();
  EXPECT_TRUE(dispatched.isEmpty());
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().at(0).startsWith(QStringLiteral("frmConfigTree:TreeView1_DblClick Error 6")));
  EXPECT_FALSE(tree->mModuleBusy);
}

// The view's user data point types, Tank and Well: the first with a display file, the second without.
class UserData : public Activation {
 protected:
  // The points are set after the tree was built, so the tests add the point nodes themselves.
  // Tank.dsp bears the type's description and lies directly in the displays folder, not in a
  // program's subfolder.
  void SetUp() override {
    Activation::SetUp();
    points = std::make_shared<clsUserDataPoints>();
    for (const auto& [key, pointType, description] :
         {std::tuple{"A", 22, "Tank"}, std::tuple{"B", 23, "Well"}}) {
      const auto item = points->Add(QString::fromLatin1(key), static_cast<qint16>(pointType),
                                    QString::fromLatin1(description), 2);
      ASSERT_TRUE(item);
      item->PointType = static_cast<qint16>(pointType);
      item->Description = QString::fromLatin1(description);
    }
    data->setUserDataPoints(points);
    QFile tank(QDir(displays.path()).filePath(QStringLiteral("Tank.dsp")));
    ASSERT_TRUE(tank.open(QIODevice::WriteOnly));
  }

  // The person at the user data form: what the form was opened on, as text,
  // once it shows; then the form is closed.
  void closeTheUserDataFormWhenItShows() {
    // Queued before the double click, to run once events are handled. If the form is not visible
    // yet, the check queues itself again.
    app::singleShot(0, [this] {
      auto* form = ui::loadedFormAs<frmUserData>(win::frmUserData.toString());
      if (form && form->isVisible()) {
        dispatched << QStringLiteral("user data %1 point %2%3")
                          .arg(form->mUserDataPointIndex)
                          .arg(form->formDef.PointNumber)
                          .arg(form->mReadOnly ? " read-only" : "");
        form->Unload();
      } else if (waitingForTheForm) {
        closeTheUserDataFormWhenItShows();
      }
    });
  }

  std::shared_ptr<clsUserDataPoints> points;
  // Keeps the check above repeating. It has to be cleared after the double click, or a form that
  // never shows would leave the check queuing itself without end.
  bool waitingForTheForm = false;
};

TEST_F(UserData, APointOpensItsDisplayFileOrTheUserDataForm) {
  ui::Node tank = add("UDPA", "Tank", "UDPA2", "#2");
  tree->TreeView1().setSelectedItem(tank);
  tree->TreeView1_DblClick();
  EXPECT_EQ(services->calls, QStringList{QStringLiteral("file %1/Tank.dsp point 2").arg(displays.path())});
  ui::Node well = add("UDPB", "Well", "UDPB1", "#1");
  tree->TreeView1().setSelectedItem(well);
  waitingForTheForm = true;
  closeTheUserDataFormWhenItShows();
  tree->TreeView1_DblClick();
  // Well is the second item of the collection, hence index 2, and "UDPB1" gives point 1.
  waitingForTheForm = false;
  // Without the menu security table no user may write screen function 54.
  EXPECT_EQ(dispatched, QStringList{QStringLiteral("user data 2 point 1 read-only")});
}

TEST_F(UserData, TheHintNamesThePointTypeUnderThePointer) {
  ui::Node well = add("UDPB", "Well", "UDPB1", "#1");
  tree->TreeView1_MouseMove(0, 0, well);
  EXPECT_EQ(status->panelText(2), QStringLiteral("Point Type 23"));
  // AI1 is no user data point, so a plain move onto it clears the panel, as the next move shows;
  // with a button held the old text has to stay.
  tree->TreeView1_MouseMove(1, 0, tree->TreeView1().Nodes(QStringLiteral("AI1")));
  EXPECT_EQ(status->panelText(2), QStringLiteral("Point Type 23")) << "moving with a button held changes nothing";
  tree->TreeView1_MouseMove(0, 0, tree->TreeView1().Nodes(QStringLiteral("AI1")));
  EXPECT_EQ(status->panelText(2), QString());
  // "UDPC" would be a third type where the collection holds two, so there is no point type to
  // name.
  ui::Node beyond = add("UDPC", "None", "UDPC1", "#1");
  tree->TreeView1_MouseMove(0, 0, beyond);
  EXPECT_EQ(status->panelText(2), QString());
}

}  // namespace
}  // namespace treetest
