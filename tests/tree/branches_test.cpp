// The branches of the tree by device type and protocol version: stations
// with their meter runs, the history set-up nodes, user programs with their
// displays and points, the displays of no program, the display files kept per
// user program, the application modules of type 10 and the user programs a
// 452-family device lists in its memory.
#include "common/config_source_double.h"
#include "tree_fixture.h"

#include <QFile>
#include <tuple>

#include "app/clock.h"
#include "dictionary/user_data_points.h"
#include "shell/mdi_vantrel.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include "sim_memory.h"
#include "views/file_data_binary.h"

namespace treetest {
namespace {

// A Config object with the point counts and parameter values a test gives;
// a count can fail, a read fails when it asks for a value not given, and a
// source given no values cannot be read.
class CountsConfig : public testsupport::ConfigSourceDouble {
 public:
  qint16 NumPoints(qint16 iPointType, bool) override {
    if (iPointType == failOn) throw rt::Error(rt::kOverflow);
    const auto it = counts.find(iPointType);
    return it == counts.end() ? qint16(0) : it->second;
  }
  rt::Outcome ReadValues(ParameterList& list) override {
    // A source given no values cannot be asked at all, but for the device
    // picture's module reads and the module view's status reads, which find nothing.
    const bool pictureRead = !list.empty() && std::all_of(list.begin(), list.end(), [](const ParameterEntry& e) {
      return e.key.PointType == 87 || e.key.PointType == 95 || e.key.PointType == 139 || e.key.PointType == 20;
    });
    if (values.empty()) return pictureRead ? rt::Outcome(-1) : ConfigSourceDouble::ReadValues(list);
    for (ParameterEntry& entry : list) {
      const auto it = values.find({entry.key.PointType, entry.key.PointNumber, entry.key.Parameter});
      if (it == values.end()) return -1;
      entry.value = ParameterValue::text(it->second);
    }
    return 0;
  }
  // The module panel's read of its module finds nothing either.
  rt::Result<PointValues> GetPointData(qint16 iPointType, qint16 iPointNumber, bool saving) override {
    if (iPointType == 20) return std::nullopt;
    return ConfigSourceDouble::GetPointData(iPointType, iPointNumber, saving);
  }
  std::map<qint16, qint16> counts;
  std::map<std::tuple<qint16, qint16, qint16>, QString> values;
  qint16 failOn = -1;
};

struct DisplayRow {
  int slot;
  int type;  // the program (from 0), 254 for none
  const char* name;
  int pointType;
  const char* menu = "";
};

struct BranchCase {
  const char* name;
  qint16 kivType;
  const char* version;
  qint16 viewType;
  std::map<qint16, qint16> counts;
  QStringList programs;
  std::vector<DisplayRow> displays;
  std::vector<qint16> userPointTypes;  // PointType of user data point items 1, 2, ...
  std::vector<qint16> orificeStations;
  std::vector<qint16> turbineStations;
  const char* outline;
};

std::ostream& operator<<(std::ostream& os, const BranchCase& c) { return os << c.name; }

constexpr char kHistoryBranch[] =
    "History=History{SETHIS3=Setup, STDHIS1=Standard History, EXTHIS2=Extended History}";

const BranchCase kBranches[] = {
    {"StationsWithTheirRuns", 6, "1.10", 1, {{112, 2}, {113, 2}, {115, 1}}, {}, {}, {}, {0, 0}, {1},
     "I/O=I/O, Control=Control, STN=Meter{STN1=#1{STNCFG1=Station Configuration, OM1=#1, OM2=#2}, "
     "STN2=#2{STNCFG2=Station Configuration, TM1=#1}}, System=System"},
    // Orifice lists of an earlier device count for nothing without orifice runs;
    // a run of a station the device does not have gets no node.
    {"RunsOfNoStationOrOfAnEarlierDevice", 15, "1.10", 1, {{112, 1}, {115, 2}}, {}, {}, {}, {0, 0}, {0, 5},
     "I/O=I/O, Control=Control, STN=Meter{STN1=#1{STNCFG1=Station Configuration, TM1=#1}}, System=System, "
     "DSP=User Display{DSP9999=Administrator}"},
    {"NoStations", 6, "1.10", 1, {}, {}, {}, {}, {}, {}, "I/O=I/O, Control=Control, STN=Meter, System=System"},
    {"Type11HasNeitherMeterNorStations", 11, "1.00", 1, {{112, 1}, {113, 1}}, {}, {}, {}, {0}, {}, 
     "I/O=I/O, Control=Control, System=System, DSP=User Display{DSP9999=Administrator}"},
    {"Type8HistoryFrom120", 8, "1.20", 1, {{19, 3}}, {}, {}, {}, {}, {},
     "I/O=I/O, Control=Control, System=System{Flags=Device Flags[1]}, "
     "History=History{SETHIS3=Setup, STDHIS1=Standard History, EXTHIS2=Extended History}, "
     "UserC=User Program{UserC9999=Administrator}"},
    {"Type8HistoryPointsBefore120", 8, "1.05", 1, {{19, 3}}, {}, {}, {}, {}, {},
     "I/O=I/O, Control=Control, System=System{Flags=Device Flags[1]}, History=History[3]"},
    {"Type6ProgramsBefore120", 6, "1.10", 1, {{94, 2}}, {"GasCalc"}, {{0, 0, "Tanks", 255}}, {}, {}, {},
     "I/O=I/O, Control=Control, STN=Meter, System=System"},
    // A blank name counts as a program but gets no node; an empty display name shows "#NAME#".
    {"Type6ProgramWithItsDisplaysAndPoints", 6, "1.20", 1, {{94, 3}, {70, 3}}, {"  GasCalc  ", "", "   "},
     {{5, 0, "Tanks", 70}, {6, 0, "", 255}, {7, 1, "Other", 255}}, {71, 70}, {}, {},
     "I/O=I/O, Control=Control, STN=Meter, System=System, UserC=User Program{UserC9999=Administrator, "
     "UserC1=Program #1, GasCalc{UserDisplay6=Display #6, Tanks{UDPB1|5=#1, UDPB2|5=#2, UDPB3|5=#3}, "
     "UserDisplay7=Display #7, #NAME#}}"},
    // A file has no administrator; a display of a single point lists no point.
    {"FileProgramWithASinglePointDisplay", 6, "1.20", 3, {{94, 1}, {70, 1}}, {"GasCalc"}, {{5, 0, "Tanks", 70}},
     {70}, {}, {},
     "I/O=I/O, Control=Control, STN=Meter, System=System, "
     "UserC=User Program{UserC1=Program #1, GasCalc{UserDisplay6=Display #6, Tanks}}"},
    {"Type6WithoutProgramNames", 6, "3.30", 1, {{94, 2}}, {"", ""}, {}, {}, {}, {},
     "I/O=I/O, Control=Control, STN=Meter, System=System, UserC=User Program{UserC9999=Administrator}, "
     "DSP=User Display{DSP9999=Administrator}"},
    {"Type8ProgramsBefore110", 8, "1.05", 1, {}, {"P1"}, {}, {}, {}, {},
     "I/O=I/O, Control=Control, System=System{Flags=Device Flags[1]}"},
    // Type 8: five program slots, names as they stand, displays in slots 0 to 39.
    {"Type8FiveSlotsAndDisplaysTo39", 8, "1.10", 1, {}, {"P1", " P2 ", "", "", "", "P6"},
     {{39, 0, "Last", 255}, {40, 0, "Beyond", 255}, {3, 1, "Two", 255}}, {}, {}, {},
     "I/O=I/O, Control=Control, System=System{Flags=Device Flags[1]}, UserC=User Program{UserC9999=Administrator, "
     "UserC1=P1{UserDisplay40=Display #40, Last}, UserC2= P2 {UserDisplay4=Display #4, Two}}"},
    {"Type10SevenSlotsFrom120", 10, "1.20", 1, {{94, 7}}, {"A"}, {{89, 0, "In", 255}, {90, 0, "Out", 255}}, {},
     {}, {},
     "Modules=Modules, I/O=I/O, Control=Control, System=System{Flags=Device Flags[1]}, "
     "History=History{SETHIS3=Setup, STDHIS1=Standard History, EXTHIS2=Extended History}, "
     "UserC=User Program{UserC9999=Administrator, UserC1=A{UserDisplay90=Display #90, In}}, "
     "DSP=User Display{DSP9999=Administrator}"},
    {"Type10SevenSlotsBefore120", 10, "1.10", 1, {{94, 7}}, {"A"}, {{51, 0, "In", 255}, {52, 0, "Out", 255}}, {},
     {}, {},
     "Modules=Modules, I/O=I/O, Control=Control, System=System{Flags=Device Flags[1]}, "
     "History=History{SETHIS3=Setup, STDHIS1=Standard History, EXTHIS2=Extended History}, "
     "UserC=User Program{UserC9999=Administrator, UserC1=A{UserDisplay52=Display #52, In}}, "
     "DSP=User Display{DSP9999=Administrator}"},
    {"Type10FourSlotsFrom120", 10, "1.20", 1, {{94, 4}}, {"A"}, {{77, 0, "In", 255}, {78, 0, "Out", 255}}, {}, {},
     {},
     "Modules=Modules, I/O=I/O, Control=Control, System=System{Flags=Device Flags[1]}, "
     "History=History{SETHIS3=Setup, STDHIS1=Standard History, EXTHIS2=Extended History}, "
     "UserC=User Program{UserC9999=Administrator, UserC1=A{UserDisplay78=Display #78, In}}, "
     "DSP=User Display{DSP9999=Administrator}"},
    {"Type8DisplaysOfNoProgramFrom211", 8, "2.11", 1, {}, {}, {{12, 254, "Tanks", 255}, {40, 254, "Beyond", 255}},
     {}, {}, {},
     "I/O=I/O, Control=Control, System=System{Flags=Device Flags[1]}, "
     "History=History{SETHIS3=Setup, STDHIS1=Standard History, EXTHIS2=Extended History}, "
     "UserC=User Program{UserC9999=Administrator}, "
     "DSP=User Display{DSP9999=Administrator, DSP13=Display #13 - Tanks}"},
    {"Type8DisplaysOfNoProgramBefore211", 8, "2.10", 1, {}, {}, {{12, 254, "Tanks", 255}}, {}, {}, {},
     "I/O=I/O, Control=Control, System=System{Flags=Device Flags[1]}, "
     "History=History{SETHIS3=Setup, STDHIS1=Standard History, EXTHIS2=Extended History}, "
     "UserC=User Program{UserC9999=Administrator}"},
    {"Type6DisplaysOfNoProgramBefore122", 6, "1.21", 1, {}, {}, {{12, 254, "Tanks", 255}}, {}, {}, {},
     "I/O=I/O, Control=Control, STN=Meter, System=System"},
    // The whole table of the flagship family; an empty name has no placeholder here.
    {"Type6DisplaysOfNoProgramFrom122", 6, "1.22", 1, {}, {}, {{12, 254, "Tanks", 255}, {245, 254, "", 255}}, {},
     {}, {},
     "I/O=I/O, Control=Control, STN=Meter, System=System, "
     "DSP=User Display{DSP9999=Administrator, DSP13=Display #13 - Tanks, DSP246=Display #246 - }"},
    {"Type2FileListsNoPrograms", 2, "1.20", 3, {}, {"P1"}, {{12, 254, "Tanks", 255}}, {}, {}, {},
     "I/O=I/O, Control=Control, System=System"},
};

class OwnViewTest : public TreeTest {
 protected:
  // A view of the test's own Config and metadata; another view is active.
  void makeView(qint16 kivType, const QString& version, qint16 viewType) {
    config = std::make_shared<CountsConfig>();
    data = std::make_shared<clsKivData>();
    data->KivType = kivType;
    data->KivProtocolVersion = version;
    view = gViews().Add(QStringLiteral("view"), viewType, QStringLiteral("view"));
    view->Config(config);
    view->ConfigData(data);
    view->KivType(kivType);
    view->KivProtocolVersion(version);
    data->mParentView(view.get());
    tree = std::make_shared<frmConfigTree>(area.get());
    view->ConfigTree(tree);
    tree->mView(view);
    tree->Caption(QStringLiteral("view"));
    gViews().ActiveView(gViews().Add(QStringLiteral("other"), 1, QStringLiteral("other")));
  }

  void storeDisplays(const std::vector<DisplayRow>& rows) {
    std::vector<std::uint8_t> types(246, 255), pointTypes(246, 255);
    QStringList names, menus;
    for (int i = 0; i < 246; ++i) names << QString(), menus << QString();
    for (const DisplayRow& d : rows) {
      types[static_cast<size_t>(d.slot)] = static_cast<std::uint8_t>(d.type);
      pointTypes[static_cast<size_t>(d.slot)] = static_cast<std::uint8_t>(d.pointType);
      names[d.slot] = QString::fromLatin1(d.name);
      menus[d.slot] = QString::fromLatin1(d.menu);
    }
    data->as<UserDisplayTables>()->StoreKivDisplayType(types);
    data->as<UserDisplayTables>()->StoreKivDisplayPointType(pointTypes);
    data->as<UserDisplayTables>()->StoreKivDisplayName(names);
    data->as<UserDisplayTables>()->StoreKivDisplayMenuDef(menus);
  }

  void storeUserPoints(const std::vector<qint16>& pointTypes) {
    auto points = std::make_shared<clsUserDataPoints>();
    for (size_t i = 0; i < pointTypes.size(); ++i) {
      const auto item = points->Add(QString(QChar(char16_t(65 + i))), pointTypes[i],
                                    QStringLiteral("Type %1").arg(pointTypes[i]), 2);
      ASSERT_TRUE(item);
      item->PointType = pointTypes[i];
      item->PointTypePointType = 0;  // listed under programs and displays, not under "User Data"
    }
    data->setUserDataPoints(points);
  }

  std::shared_ptr<CountsConfig> config;
};

class Branches : public OwnViewTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(Branches, FollowTheDeviceTypeAndVersionOfTheTreesOwnView) {
  const BranchCase& c = GetParam();
  makeView(c.kivType, QString::fromLatin1(c.version), c.viewType);
  config->counts = c.counts;
  data->as<UserProgramNames>()->StoreUserProgramName(c.programs);
  storeDisplays(c.displays);
  storeUserPoints(c.userPointTypes);
  data->OrificeMeterStation = c.orificeStations;
  data->TurbineMeterStation = c.turbineStations;
  tree->BuildTree();
  EXPECT_EQ(outline(), QString::fromLatin1(c.outline));
  EXPECT_FALSE(tree->buildingTree());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, Branches, ::testing::ValuesIn(kBranches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwnViewTest, AFailingBranchIsReportedAndTheBuildGoesOn) {
  makeView(6, QStringLiteral("1.22"), 1);
  config->counts = {{112, 2}, {113, 1}, {95, 1}};
  config->failOn = 113;
  storeDisplays({{3, 254, "Tanks", 255}});
  tree->BuildTree();
  EXPECT_EQ(outline(), QStringLiteral("I/O=I/O, Control=Control, STN=Meter{STN1=#1{STNCFG1=Station Configuration}}, "
                                      "System=System{Comm=Comm Port[1]}, "
                                      "DSP=User Display{DSP9999=Administrator, DSP4=Display #4 - Tanks}"));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().at(0).startsWith(QStringLiteral("frmConfigTree:BuildStationTree Error 6")))
      << messages->texts().at(0).toStdString();
  EXPECT_FALSE(tree->buildingTree());
}

// After the device's displays changed, the branch is built again from the
// table and keeps whether it was open; a tree without the branch says so.
TEST_F(OwnViewTest, TheUserDisplayBranchIsRebuiltAndKeepsItsExpansion) {
  makeView(6, QStringLiteral("1.22"), 1);
  storeDisplays({{3, 254, "Tanks", 255}});
  tree->BuildTree();
  for (bool expanded : {true, false}) {
    SCOPED_TRACE(expanded);
    tree->TreeView1().Nodes(QStringLiteral("DSP")).setExpanded(expanded);
    storeDisplays({{3, 254, "Tanks", 255}, {7, 254, "Pumps", 255}});
    tree->RebuildUserDisplayBranch();
    EXPECT_TRUE(outline().endsWith(
        QStringLiteral("DSP=User Display{DSP9999=Administrator, DSP4=Display #4 - Tanks, DSP8=Display #8 - Pumps}")))
        << outline().toStdString();
    EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("DSP")).Expanded(), expanded);
  }
  tree->TreeView1().Nodes.Remove(QStringLiteral("DSP"));
  EXPECT_THROW(tree->RebuildUserDisplayBranch(), rt::Error);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// Runs the device reports without a list of their stations: the branch is
// reported as failed and the tree shows what was built before and after.
TEST_F(OwnViewTest, MeterRunsWithoutAStationListAreReportedWithWhatWasBuilt) {
  struct Case { const char* name; std::map<qint16, qint16> counts; std::vector<qint16> orifice, turbine; };
  const Case cases[] = {{"orifice", {{112, 2}, {113, 1}}, {}, {0}}, {"turbine", {{112, 2}, {115, 2}}, {0}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeView(6, QStringLiteral("1.10"), 1);
    config->counts = c.counts;
    data->OrificeMeterStation = c.orifice;
    data->TurbineMeterStation = c.turbine;
    messages->clear();
    tree->BuildTree();
    EXPECT_EQ(outline(), QStringLiteral("I/O=I/O, Control=Control, STN=Meter{STN1=#1{STNCFG1=Station Configuration}}, "
                                        "System=System"));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().at(0).startsWith(QStringLiteral("frmConfigTree:BuildStationTree Error 9")))
        << messages->texts().at(0).toStdString();
    EXPECT_FALSE(tree->buildingTree());
  }
}

// A meter run whose station was changed and saved moves under its new
// station's node with its caption and image, and the view's station list
// follows, so a later build puts it there too; a station the tree does not
// show leaves the tree as it was.
TEST_F(OwnViewTest, AMeterRunMovesUnderItsNewStation) {
  struct Case {
    qint16 meter, station;
    const char* outline;
    std::vector<qint16> stations;
  };
  const Case cases[] = {
      {2, 2, "I/O=I/O, Control=Control, STN=Meter{STN1=#1{STNCFG1=Station Configuration, OM1=#1}, "
             "STN2=#2{STNCFG2=Station Configuration, OM2=#2}}, System=System", {0, 1}},
      {1, 3, "I/O=I/O, Control=Control, STN=Meter{STN1=#1{STNCFG1=Station Configuration, OM1=#1, OM2=#2}, "
             "STN2=#2{STNCFG2=Station Configuration}}, System=System", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    makeView(6, QStringLiteral("1.10"), 1);
    config->counts = {{112, 2}, {113, 2}};
    data->OrificeMeterStation = {0, 0};
    tree->BuildTree();
    const int image = tree->TreeView1().Nodes.find(QStringLiteral("OM2")).Image();
    tree->MoveMeterNode(c.meter, c.station);
    EXPECT_EQ(outline(), QString::fromLatin1(c.outline));
    EXPECT_EQ(tree->TreeView1().Nodes.find(QStringLiteral("OM2")).Image(), image);
    EXPECT_EQ(data->OrificeMeterStation, c.stations);
    tree->BuildTree();
    EXPECT_EQ(outline(), QString::fromLatin1(c.outline));
  }
}

// A linear run moves by its own node key ("TM") and its own station list;
// the orifice runs of the same number stay where they are.
TEST_F(OwnViewTest, ALinearMeterRunMovesByItsOwnKeyAndStationList) {
  makeView(6, QStringLiteral("1.10"), 1);
  config->counts = {{112, 2}, {113, 2}, {115, 2}};
  data->OrificeMeterStation = {0, 0};
  data->TurbineMeterStation = {0, 0};
  tree->BuildTree();
  tree->MoveMeterNode(2, 2, 115);
  const ui::Node linear = tree->TreeView1().Nodes.find(QStringLiteral("TM2"));
  ASSERT_TRUE(linear);
  EXPECT_EQ(linear.Parent().Key(), QStringLiteral("STN2"));
  EXPECT_EQ(tree->TreeView1().Nodes.find(QStringLiteral("OM2")).Parent().Key(), QStringLiteral("STN1"));
  EXPECT_EQ(data->TurbineMeterStation, (std::vector<qint16>{0, 1}));
  EXPECT_EQ(data->OrificeMeterStation, (std::vector<qint16>{0, 0}));
  tree->BuildTree();
  EXPECT_EQ(tree->TreeView1().Nodes.find(QStringLiteral("TM2")).Parent().Key(), QStringLiteral("STN2"));
}

// A tree window that loses the focus to another window disables Save
// Configuration on the main window's toolbar, as on its File menu.
TEST_F(OwnViewTest, DeactivationDisablesTheSaveButton) {
  mdiVantrel main;
  makeView(6, QStringLiteral("1.10"), 1);
  gViews().ActiveView(view);
  tree->BuildTree();
  area->show();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(tree->window())) area->setActiveSubWindow(sub);
  main.Toolbar().Buttons(3).setEnabled(true);
  QMdiSubWindow* other = area->addSubWindow(new QWidget);
  other->show();
  area->setActiveSubWindow(other);
  app::doEvents();
  EXPECT_FALSE(main.Toolbar().Buttons(3).Enabled());
  other->close();
}

// What the tree asks of the main window's menus, recorded.
class RecordingMenuStates : public MenuStates {
 public:
  void setCommandVisible(const CommandId& id, bool visible) override {
    asked << QStringLiteral("show %1 %2").arg(id.name()).arg(visible);
  }
  void setCommandEnabled(const CommandId& id, bool enabled) override {
    asked << QStringLiteral("enable %1 %2").arg(id.name()).arg(enabled);
  }
  void EnableMenuItems() override { asked << QStringLiteral("EnableMenuItems"); }
  void EnablePassThroughMenuItems() override { asked << QStringLiteral("EnablePassThroughMenuItems"); }
  QStringList asked;
};

// The tree changes the menus and the toolbar only through the menu states of
// the program's registry: with no main window at all, the states it asks for
// are those a main window would set.
TEST_F(OwnViewTest, ActivationAndDeactivationAskTheRegistrysMenuStates) {
  auto states = std::make_shared<RecordingMenuStates>();
  services->registry.setMenuStates(states);
  makeView(6, QStringLiteral("1.10"), 1);
  storeUserPoints({200});
  tree->BuildTree();
  ASSERT_TRUE(tree->hasUserDataPoints());
  area->show();
  auto* sub = qobject_cast<QMdiSubWindow*>(tree->window());
  ASSERT_NE(sub, nullptr);
  area->setActiveSubWindow(sub);
  app::doEvents();
  // The view's user programs offer the refresh of their tree, with its separator.
  EXPECT_EQ(states->asked, (QStringList{"EnableMenuItems", "show mnuView.13 1", "show mnuView.14 1"}));

  states->asked.clear();
  QMdiSubWindow* other = area->addSubWindow(new QWidget);
  other->show();
  area->setActiveSubWindow(other);
  app::doEvents();
  EXPECT_EQ(states->asked,
            (QStringList{"enable toolbar.3 0", "enable mnuFile.6 0", "show mnuView.14 0", "show mnuView.13 0"}));
  other->close();
}

// A remote device of the RTU network, reached through the access point, gets
// the pass that keeps its firmware update closed.
TEST_F(OwnViewTest, ARemoteDevicesViewAsksForThePassThroughMenus) {
  auto states = std::make_shared<RecordingMenuStates>();
  services->registry.setMenuStates(states);
  makeView(6, QStringLiteral("3.30"), 1);
  view->IsRemoteDeviceView(true);
  tree->BuildTree();
  area->show();
  auto* sub = qobject_cast<QMdiSubWindow*>(tree->window());
  ASSERT_NE(sub, nullptr);
  area->setActiveSubWindow(sub);
  app::doEvents();
  ASSERT_FALSE(states->asked.isEmpty());
  EXPECT_EQ(states->asked.first(), QStringLiteral("EnablePassThroughMenuItems"));
  EXPECT_FALSE(states->asked.contains(QStringLiteral("EnableMenuItems")));
}

TEST_F(OwnViewTest, AnOlderBinaryFileKeepsNoProgramsOrDisplaysToList) {
  makeView(10, QStringLiteral("1.20"), 3);
  auto binary = std::make_shared<clsFileData>();
  binary->KivType = 10;
  binary->KivProtocolVersion = QStringLiteral("1.20");
  view->ConfigData(binary);
  config->counts = {{94, 2}};
  tree->BuildTree();
  EXPECT_EQ(outline(), QStringLiteral("Modules=Modules, I/O=I/O, Control=Control, System=System, ") + QString::fromLatin1(kHistoryBranch) +
                           QStringLiteral(", DSP=User Display{DSP9999=Administrator}"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// Type 10 with two user program points: slots 4 and 6 run application 1,
// slot 5 application 2, slot 7 is no application module.
class Applications : public OwnViewTest {
 protected:
  void SetUp() override {
    OwnViewTest::SetUp();
    makeView(10, QStringLiteral("1.20"), 1);
    config->counts = {{94, 2}, {20, 8}, {70, 8}};
    storeUserPoints({71, 70});
    storeDisplays({{2, 2, "Pumps", 70},
                   {4, 2, "", 255},
                   {5, 2, "Menu", 70, "MENU1"},
                   {6, 3, "Valves", 255}});
    // What the device answers for each module point (slot + 1): module
    // type, channel configuration, application and application name.
    auto slot = [this](int s, int type, int application, const char* name) {
      const auto point = static_cast<qint16>(s + 1);
      config->values[{20, point, 0}] = QString::number(type);
      config->values[{20, point, 11}] = QStringLiteral("0");
      config->values[{20, point, 16}] = QString::number(application);
      config->values[{20, point, 30}] = QString::fromLatin1(name);
    };
    for (int s = 0; s < 8; ++s) slot(s, 0, 0, "");
    slot(4, 27, 1, "Pump Ctl A  ");
    slot(5, 27, 2, "Valve Ctl");
    slot(6, 27, 1, "Pump Ctl B");
    slot(7, 12, 1, "Not an application");
  }
};

TEST_F(Applications, AreListedOnceWithTheirDisplaysAndAllPoints) {
  tree->BuildTree();
  QString points;
  for (int k = 1; k <= 8; ++k) points += QStringLiteral("%1UDPB%2|2SAM=#%2").arg(k > 1 ? ", " : "").arg(k);
  EXPECT_EQ(outline(tree->TreeView1().Nodes(QStringLiteral("SAM"))),
            QStringLiteral("UserC3=Pump Ctl A{UserDisplay3=Display #3, Pumps{%1}, UserDisplay5=Display #5, #NAME#}, "
                           "UserC4=Valve Ctl{UserDisplay7=Display #7, Valves}")
                .arg(points));
  // The application branch comes before the user programs.
  const ui::Node sam = tree->TreeView1().Nodes(QStringLiteral("SAM"));
  EXPECT_EQ(sam.Text(), QStringLiteral("Application Module"));
  EXPECT_EQ(sam.Next().Key(), QStringLiteral("UserC"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Applications, EachModuleListsItsShareOfTheDisplaysPoints) {
  tree->BuildTree();
  ui::TreeNodes& nodes = tree->TreeView1().Nodes;
  // The module branch hangs each application module's application under its own node.
  EXPECT_EQ(outline(nodes(QStringLiteral("M5"))),
            QStringLiteral("M_INFO5=Module Information, UserC3M5=Pump Ctl A{UserDisplay3M5=Display #3, Pumps{"
                           "UDPB1|2=#1, UDPB2|2=#2, UDPB3|2=#3, UDPB4|2=#4}, UserDisplay5M5=Display #5, #NAME#}"));
  EXPECT_EQ(outline(nodes(QStringLiteral("M7"))),
            QStringLiteral("M_INFO7=Module Information, UserC3M7=Pump Ctl B{UserDisplay3M7=Display #3, Pumps{"
                           "UDPB5|2=#5, UDPB6|2=#6, UDPB7|2=#7, UDPB8|2=#8}, UserDisplay5M7=Display #5, #NAME#}"));
  EXPECT_EQ(outline(nodes(QStringLiteral("M6"))),
            QStringLiteral("M_INFO6=Module Information, UserC4M6=Valve Ctl{UserDisplay7M6=Display #7, Valves}"));
  EXPECT_EQ(tree->mView()->ModuleSlots()[4].channelPointTypes[0], 70);
  EXPECT_EQ(tree->mView()->ModuleSlots()[4].channelPointTypes[1], 0);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// Points that do not divide evenly: each module its share rounded up, the
// last what is left, so that every point shows under one module only.
TEST_F(Applications, PointsThatDoNotDivideEvenlyShowOnceEach) {
  struct Case {
    qint16 total;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {7, "UDPB1|2=#1, UDPB2|2=#2, UDPB3|2=#3, UDPB4|2=#4", "UDPB5|2=#5, UDPB6|2=#6, UDPB7|2=#7"},
      {3, "UDPB1|2=#1, UDPB2|2=#2", "UDPB3|2=#3"},
      {1, "UDPB1|2=#1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    config->counts[70] = c.total;
    tree->BuildTree();
    ui::TreeNodes& nodes = tree->TreeView1().Nodes;
    QStringList shares;
    for (const char* key : {"M5", "M7"}) shares << outline(nodes(QStringLiteral("UserDisplay3") + QString::fromLatin1(key)));
    EXPECT_EQ(shares, (QStringList{QString::fromLatin1(c.first), QString::fromLatin1(c.second)}));
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  }
}

// A module has eight channels: a ninth display of its application with
// points has no channel to note and ends the module's branch with a message.
TEST_F(Applications, ANinthChannelIsReportedAndTheNodesMadeStay) {
  std::vector<DisplayRow> rows;
  for (int w = 10; w < 19; ++w) rows.push_back({w, 3, "Valves", 70});
  storeDisplays(rows);
  tree->BuildTree();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().at(0).startsWith(QStringLiteral("frmConfigTree:BuildSmartModuleTree_230 Error 9")))
      << messages->texts().at(0).toStdString();
  // What was added before the failure stays: eight displays with their points, the ninth without.
  const ui::Node application = tree->TreeView1().Nodes(QStringLiteral("UserC4M6"));
  ASSERT_TRUE(application);
  EXPECT_EQ(application.Children(), 9);
  EXPECT_EQ(outline(tree->TreeView1().Nodes(QStringLiteral("UserDisplay19M6"))), QString());
  EXPECT_EQ(tree->mView()->ModuleSlots()[5].channelPointTypes[7], 70);
  // The build went on past the failed branch.
  EXPECT_TRUE(tree->TreeView1().Nodes(QStringLiteral("SAM")));
}

// The build reads the slot table: each module's application, its place
// among the modules that run it and their number.
TEST_F(Applications, TheBuildReadsEachSlotsApplicationFromTheDevice) {
  tree->BuildTree();
  struct Expected {
    int slot;
    qint16 type, application, ordinal, count;
    const char* name;
  };
  const Expected expected[] = {{0, 0, 0, 0, 0, ""},
                               {4, 27, 1, 0, 2, "Pump Ctl A"},
                               {5, 27, 2, 0, 1, "Valve Ctl"},
                               {6, 27, 1, 1, 2, "Pump Ctl B"},
                               {7, 12, 0, 0, 0, "Not an application"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.slot);
    const ModuleSlot& m = tree->mView()->ModuleSlots()[static_cast<size_t>(e.slot)];
    EXPECT_EQ(m.moduleType, e.type);
    EXPECT_EQ(m.applicationNumber, e.application);
    EXPECT_EQ(m.ordinal(), e.ordinal);
    EXPECT_EQ(m.moduleCount(), e.count);
    EXPECT_EQ(m.moduleName, QString::fromLatin1(e.name));
  }
}

TEST_F(Applications, NoApplicationModuleNoBranch) {
  for (int s = 0; s < 8; ++s) config->values[{20, static_cast<qint16>(s + 1), 0}] = QStringLiteral("0");
  tree->BuildTree();
  EXPECT_FALSE(tree->TreeView1().Nodes.find(QStringLiteral("SAM")));
}

// Before protocol version "1.20" the device keeps no application names.
TEST_F(Applications, BeforeVersion120TheApplicationsHaveNoNames) {
  data->KivProtocolVersion = QStringLiteral("1.19");
  tree->BuildTree();
  EXPECT_EQ(tree->mView()->ModuleSlots()[4].applicationNumber, 1);
  EXPECT_TRUE(tree->mView()->ModuleSlots()[4].moduleName.isEmpty());
}

// The display files the PC keeps in a folder per user program.
class DisplayFiles : public OwnViewTest {
 protected:
  void SetUp() override {
    OwnViewTest::SetUp();
    ASSERT_TRUE(displays.isValid());
  }
  void file(const QString& relative) {
    QDir(displays.path()).mkpath(QFileInfo(relative).path());
    QFile f(QDir(displays.path()).filePath(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  DisplaysFolder displays;
};

struct FilesCase {
  const char* name;
  qint16 kivType;
  QStringList programs;
  QStringList files;
  const char* branch;  // the outline of the rPCD node, or "" for none
};

std::ostream& operator<<(std::ostream& os, const FilesCase& c) { return os << c.name; }

const FilesCase kFiles[] = {
    // An empty slot uses no letter; a named program without files still uses its own.
    {"SecondNamedProgramGetsB", 6, {"Alpha", "", " Beta "}, {"Beta/Flow.dsp", "Beta/Tank.dsp", "Beta/notes.txt"},
     "rPCD=User Program Data{nPCDB=Beta{PCDB1=Flow, PCDB2=Tank}}"},
    {"Type11", 11, {"Alpha"}, {"Alpha/Main.dsp"}, "rPCD=PV4400 Config{nPCDA=Alpha{PCDA1=Main}}"},
    {"NoFiles", 15, {"Alpha"}, {"Alpha/readme.txt"}, ""},
    // A program name naming a place outside the displays folder is not followed.
    {"NameLeavingTheFolder", 6, {"..", "Beta"}, {"x/Main.dsp", "Beta/Main.dsp"},
     "rPCD=User Program Data{nPCDB=Beta{PCDB1=Main}}"},
    {"NameWithASeparator", 6, {"Al/pha", "Beta"}, {"Al/pha/Main.dsp", "Beta/Main.dsp"},
     "rPCD=User Program Data{nPCDB=Beta{PCDB1=Main}}"},
    // The extension in any case; the files in the order of their names.
    {"AnyCaseSortedByName", 6, {"Alpha"}, {"Alpha/b.DSP", "Alpha/a.dsp", "Alpha/C.Dsp", "Alpha/d.dspx"},
     "rPCD=User Program Data{nPCDA=Alpha{PCDA1=C, PCDA2=a, PCDA3=b}}"},
};

class DisplayFileBranches : public DisplayFiles, public ::testing::WithParamInterface<FilesCase> {};

TEST_P(DisplayFileBranches, ListEachProgramsFiles) {
  const FilesCase& c = GetParam();
  for (const QString& f : c.files) file(f);
  makeView(c.kivType, QStringLiteral("1.20"), 1);
  config->counts = {{94, static_cast<qint16>(c.programs.size())}};
  data->as<UserProgramNames>()->StoreUserProgramName(c.programs);
  tree->BuildTree();
  const ui::Node branch = tree->TreeView1().Nodes.find(QStringLiteral("rPCD"));
  if (QString::fromLatin1(c.branch).isEmpty()) {
    EXPECT_FALSE(branch);
  } else {
    ASSERT_TRUE(branch);
    EXPECT_EQ(QStringLiteral("rPCD=") + branch.Text() + QLatin1Char('{') + outline(branch) + QLatin1Char('}'),
              QString::fromLatin1(c.branch));
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// A file listed with its extension in another case opens as the file it is.
TEST_F(DisplayFiles, AFileOpensWhateverTheCaseOfItsExtension) {
  file(QStringLiteral("Alpha/Flow.DSP"));
  makeView(6, QStringLiteral("1.20"), 1);
  config->counts = {{94, 1}};
  data->as<UserProgramNames>()->StoreUserProgramName({QStringLiteral("Alpha")});
  tree->BuildTree();
  tree->TreeView1().setSelectedItem(tree->TreeView1().Nodes(QStringLiteral("PCDA1")));
  tree->TreeView1_DblClick();
  EXPECT_EQ(services->calls,
            QStringList{QStringLiteral("file %1 point 1").arg(QDir(displays.path()).filePath(QStringLiteral("Alpha/Flow.DSP")))});
}

INSTANTIATE_TEST_SUITE_P(Programs, DisplayFileBranches, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A 452-family device lists its programs from the slot table in its memory.
class ProgramMemory : public TreeTest {
 protected:
  static constexpr quint32 kPointers = 0x00200000;
  static constexpr quint32 kSlotTable = 0x00300000;

  static QByteArray le32(quint32 v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
  }
  static quint32 slotAddress(int s) { return s < 8 ? 0x60000000u + quint32(s) * 0x04000000u : 0xA0000000u + quint32(s - 8) * 0x04000000u; }

  void program(int slot, int task, const QByteArray& name) {
    QByteArray block(64, ' ');
    block[19] = static_cast<char>(task);
    block.replace(32, 32, name.leftJustified(32, ' '));
    image.write(slotAddress(slot), block);
  }

  void SetUp() override {
    TreeTest::SetUp();
    connect("452");
    kivsim::installMemoryHandlers(*device, image);
    image.write(kivsim::MemoryImage::kRootAddress, le32(kPointers));
    image.write(kPointers + 204, le32(kSlotTable));
  }

  kivsim::MemoryImage image;
};

TEST_F(ProgramMemory, ListsEachProgramOnceWithItsTask) {
  QByteArray status(24, '\0');
  const std::uint8_t bytes[] = {17, 17, 0, 35, 18, 18, 0, 0, 1};
  for (int i = 0; i < 9; ++i) status[i] = static_cast<char>(bytes[i]);
  image.write(kSlotTable, status);
  program(0, 5, "MYPROG");
  program(3, 1, "SKIPPED");
  program(4, 9, "  RAW  ");
  program(8, 2, "  THIRD");
  tree->BuildTree();
  EXPECT_EQ(outline(tree->TreeView1().Nodes(QStringLiteral("UserC"))),
            QStringLiteral("UserC9999=Administrator, UserC1=MYPROG, USER2, UserC2=  RAW") + QString(27, ' ') +
                QStringLiteral(", UserC3=THIRD, LOI"));
  // The three table blocks, then slots 0, 4 and 8 only.
  QList<quint32> addresses;
  for (const QByteArray& r : requestsOf(148))
    addresses << (quint8(r[6]) | quint32(quint8(r[7])) << 8 | quint32(quint8(r[8])) << 16 | quint32(quint8(r[9])) << 24);
  EXPECT_EQ(addresses, (QList<quint32>{kivsim::MemoryImage::kRootAddress, kPointers, kSlotTable, slotAddress(0),
                                       slotAddress(4), slotAddress(8)}));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ProgramMemory, AShortTableBlockFindsNoProgram) {
  image.write(kSlotTable, QByteArray(1, char(17)));
  program(0, 5, "MYPROG");
  image.setBlockSize(200);  // too short to hold the pointer at offset 204
  tree->BuildTree();
  EXPECT_EQ(outline(tree->TreeView1().Nodes(QStringLiteral("UserC"))), QStringLiteral("UserC9999=Administrator"));
  EXPECT_EQ(requestsOf(148).size(), 2);
}

}  // namespace
}  // namespace treetest
