// The tree that a device of each persona produces (node keys, captions and
// order), the device picture pane by device type, the firmware update mode,
// and a build that fails on the way.
#include "common/config_source_double.h"
#include "tree_fixture.h"

namespace treetest {
namespace {

struct BuildCase {
  const char* persona;
  const char* outline;
  bool devicePicture;
};

std::ostream& operator<<(std::ostream& os, const BuildCase& c) { return os << c.persona; }

const BuildCase kBuilds[] = {
    {"452",
     "I/O=I/O{AI=Analog Input[8], AO=Analog Output[2], DI=Discrete Input[8], DO=Discrete Output[4], "
     "PI=Pulse Input[2], SP=Soft Point[6]}, Control=Control{FST=FST Registers[2]}, Meter=Meter[2], "
     "System=System{Comm=Comm Port[3], Flags=Device Flags[1], Opcode=Opcode Table[1]}, History=History[50], "
     "UserC=User Program{UserC9999=Administrator}",
     false},
    {"610",
     "I/O=I/O{AI=Analog Input[8], AO=Analog Output[2], DI=Discrete Input[8], DO=Discrete Output[4], "
     "PI=Pulse Input[2], SP=Soft Point[6]}, Control=Control{FST=FST Registers[2]}, Meter=Meter[2], "
     "System=System{Comm=Comm Port[3], Flags=Device Flags[1], Opcode=Opcode Table[1]}, History=History[70], "
     "UserC=User Program{UserC9999=Administrator}",
     false},
    // Type 8 from "1.20" keeps its history in a branch of its own, not as a
    // point-type node; its user program slots are listed from "1.10" on.
    {"523-as-233",
     "I/O=I/O{AI=Analog Input[5], DI=Discrete Input[4], DO=Discrete Output[2], PI=Pulse Input[1], "
     "SP=Soft Point[4]}, Control=Control{FST=FST Registers[2], PID=PID Loop[1]}, Meter=Meter[1], "
     "System=System{Comm=Comm Port[2], Flags=Device Flags[1], Opcode=Opcode Table[1]}, "
     "History=History{SETHIS3=Setup, STDHIS1=Standard History, EXTHIS2=Extended History}, "
     "UserC=User Program{UserC9999=Administrator}",
     false},
    // The flagship family: the station with its meter runs in place of the
    // meter node, history segments with their set-up node, the user displays.
    {"960",
     "I/O=I/O{AI=Analog Input[8], AO=Analog Output[2], DI=Discrete Input[8], DO=Discrete Output[4], "
     "PI=Pulse Input[2], RTD=RTD[3], SP=Soft Point[6]}, Control=Control{FST=FST Registers[2], PID=PID Loop[2]}, "
     "STN=Meter{STN1=#1{STNCFG1=Station Configuration, OM1=#1, OM2=#2, TM1=#1}}, "
     "System=System{Comm=Comm Port[4], Flags=Device Flags[1], Opcode=Opcode Table[1]}, "
     "History=History{SEG1=Segment Configuration, History1=General, History2=#1, History3=#2}, "
     "DSP=User Display{DSP9999=Administrator}",
     true},
    // Type 11: neither a meter node nor stations.
    {"960-as-pv4400",
     "I/O=I/O{AI=Analog Input[4], AO=Analog Output[2], DI=Discrete Input[4], DO=Discrete Output[4], "
     "PI=Pulse Input[2], RTD=RTD[3], SP=Soft Point[6]}, Control=Control{FST=FST Registers[2], PID=PID Loop[2]}, "
     "System=System{Comm=Comm Port[4], Flags=Device Flags[1], Opcode=Opcode Table[1]}, "
     "History=History{SEG1=Segment Configuration, History1=General, History2=#1, History3=#2}, "
     "DSP=User Display{DSP9999=Administrator}",
     true},
    {"960l",
     "I/O=I/O{AI=Analog Input[4], AO=Analog Output[2], DI=Discrete Input[4], DO=Discrete Output[4], "
     "PI=Pulse Input[2], RTD=RTD[3], SP=Soft Point[6]}, Control=Control{FST=FST Registers[2], PID=PID Loop[2]}, "
     "STN=Meter{STN1=#1{STNCFG1=Station Configuration, OM1=#1, OM2=#2, TM1=#1}}, "
     "System=System{Comm=Comm Port[4], Flags=Device Flags[1], Opcode=Opcode Table[1]}, "
     "History=History{SEG1=Segment Configuration, History1=General, History2=#1, History3=#2}, "
     "DSP=User Display{DSP9999=Administrator}",
     true},
    // Type 10: extended soft points, the history branch of its own, the device picture.
    // Its module slots (points of type 20, whose fourth keeps the LCD user
    // lists' BLM title) hold no module.
    {"237",
     "Modules=Modules{M1=Not Installed, M2=SENSOR - Not Installed, M3=Not Installed}, I/O=I/O{AI=Analog Input[5], DI=Discrete Input[4], DO=Discrete Output[2], PI=Pulse Input[1], "
     "SP=Soft Point[4], ESP=Extended Soft Point[2]}, Control=Control{FST=FST Registers[2], PID=PID Loop[1]}, "
     "Meter=Meter[1], System=System{Comm=Comm Port[2], Flags=Device Flags[1], Opcode=Opcode Table[1]}, "
     "History=History{SETHIS3=Setup, STDHIS1=Standard History, EXTHIS2=Extended History}, "
     "DSP=User Display{DSP9999=Administrator}",
     true},
    // Nothing is read from a device that waits for its firmware.
    {"960-update", "BootMode=Device is in Firmware Update Mode", false},
};

class PersonaTrees : public TreeTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(PersonaTrees, BuildTheirGroupsPointTypesAndPoints) {
  const BuildCase& c = GetParam();
  connect(c.persona);
  tree->BuildTree();
  EXPECT_EQ(outline(), QString::fromLatin1(c.outline));
  EXPECT_EQ(tree->TreeView1().Nodes(1).Key(), QStringLiteral("root"));
  EXPECT_EQ(tree->TreeView1().Nodes(1).Text(), QStringLiteral("On Line - Ethernet"));
  EXPECT_TRUE(tree->TreeView1().Nodes(QStringLiteral("root")).Expanded());
  EXPECT_EQ(tree->showsDevicePicture(), c.devicePicture);
  EXPECT_FALSE(tree->buildingTree());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  if (QString::fromLatin1(c.persona).endsWith(QLatin1String("-update"))) {
    EXPECT_TRUE(requestsOf(180).isEmpty());
    EXPECT_TRUE(sim->requests().isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Personas, PersonaTrees, ::testing::ValuesIn(kBuilds), [](const auto& info) {
  std::string name = info.param.persona;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

// A 237's modules, each with its channels on the logical points the
// device's I/O position table gives them, and under each application module
// the application's own branch.
TEST_F(TreeTest, The237ListsItsModulesWithTheirChannelsAndApplications) {
  connect("237-apps");
  tree->BuildTree();
  // The module panel the tree opens on the CPU reads the channels' tags, which their nodes then show.
  EXPECT_EQ(outline(tree->TreeView1().Nodes(QStringLiteral("Modules"))),
            QStringLiteral("M1=CPU{M_INFO1=Module Information, AI6M1=System AI-1, Sys 1, AI7M1=System AI-2, Sys 2, "
                           "AI8M1=System AI-3, Sys 3, AI9M1=System AI-4, Sys 4, AI10M1=System AI-5, Sys 5}, "
                           "M2=SENSOR - Integral DVS{M_INFO2=Module Information, AI1M2=DP, DP, AI2M2=SP, SP}, "
                           "M3=LCD Controller{M_INFO3=Module Information}, "
                           "M5=SLOT 0 - On-Board 6-Point IO{M_INFO5=Module Information, AI3M5=RTD, Meter Temp, "
                           "AI4M5=AI-1, AI-1, AI5M5=AI-2, AI-2, AO1M5=AO-1, DO1M5=DO-2, PI1M5=PI-1, PI2M5=PI-2}, "
                           "M6=SLOT 1 - Pump Control{M_INFO6=Module Information, UserC3M6=Pump Control{UserDisplay1M6=Display #1, Pump Status}}, "
                           "M7=SLOT 2 - Pump Control{M_INFO7=Module Information, UserC3M7=Pump Control{UserDisplay1M7=Display #1, Pump Status}}"));
  // The slot table keeps each channel's point, and each application module its place and peers.
  const auto& table = tree->mView()->ModuleSlots();
  EXPECT_EQ(table[4].channelPointTypes, (std::array<qint16, 8>{3, 3, 4, 2, 5, 5, 3, 0}));
  EXPECT_EQ(table[4].channelLogical, (std::array<qint16, 8>{4, 5, 1, 1, 1, 2, 3, 0}));
  EXPECT_EQ(table[5].ordinal(), 0);
  EXPECT_EQ(table[5].moduleCount(), 2);
  EXPECT_EQ(table[6].ordinal(), 1);
  EXPECT_EQ(table[6].moduleCount(), 2);
  EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("root")).Child().Key(), QStringLiteral("Modules"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(TreeTest, ARebuildStartsFromNothingWithTheSameKeys) {
  connect("960");
  tree->BuildTree();
  const QString first = outline();
  tree->BuildTree();
  EXPECT_EQ(outline(), first);
}

// A Config object whose point counts a test chooses; a count can fail or
// run a step of the test in the middle of the build.
class CountingConfig : public testsupport::ConfigSourceDouble {
 public:
  qint16 NumPoints(qint16 iPointType, bool) override {
    if (during) during(iPointType);
    if (failOn == iPointType) throw rt::Error(rt::kOverflow);
    const auto it = counts.find(iPointType);
    return it == counts.end() ? qint16(0) : it->second;
  }
  std::map<qint16, qint16> counts;
  qint16 failOn = -1;
  std::function<void(qint16)> during;
};

// A view of a test's own Config object (a configuration file of the given type).
std::shared_ptr<clsView> fileView(const std::shared_ptr<ConfigSource>& config, qint16 kivType,
                                  const std::shared_ptr<frmConfigTree>& tree) {
  auto view = gViews().Add(QStringLiteral("C:/site.960"), 3, QStringLiteral("C:/site.960"));
  auto data = std::make_shared<clsKivData>();
  data->KivType = kivType;
  data->KivProtocolVersion = QStringLiteral("1.20");
  view->Config(config);
  view->ConfigData(data);
  view->KivType(kivType);
  view->ConfigTree(tree);
  tree->mView(view);
  tree->Caption(QStringLiteral("site.960"));
  return view;
}

TEST_F(TreeTest, AFileViewHasNoDeviceFlagsAndCountsItsOwnPoints) {
  auto config = std::make_shared<CountingConfig>();
  config->counts = {{3, 2}, {16, 1}};
  tree = std::make_shared<frmConfigTree>(area.get());
  const auto file = fileView(config, 2, tree);
  // Another view being active changes nothing: the tree reads its own view.
  auto other = gViews().Add(QStringLiteral("other"), 3, QStringLiteral("other"));
  gViews().ActiveView(other);
  tree->BuildTree();
  EXPECT_EQ(outline(), QStringLiteral("I/O=I/O{AI=Analog Input[2]}, Control=Control{FST=FST Registers[1]}, "
                                      "System=System"));
}

TEST_F(TreeTest, ABuildErrorKeepsWhatWasBuiltInSightAndSaysWhy) {
  auto config = std::make_shared<CountingConfig>();
  config->counts = {{3, 2}, {4, 1}};
  config->failOn = 16;  // the FST registers
  tree = std::make_shared<frmConfigTree>(area.get());
  fileView(config, 2, tree);
  tree->BuildTree();
  EXPECT_EQ(outline(), QStringLiteral("I/O=I/O{AI=Analog Input[2], AO=Analog Output[1]}, Control=Control"));
  EXPECT_TRUE(tree->TreeView1().treeWidget()->isVisibleTo(tree->window()));
  EXPECT_FALSE(tree->buildingTree());
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().at(0).startsWith(QStringLiteral("frmConfigTree:BuildTree Error 6")))
      << messages->texts().at(0).toStdString();
}

TEST_F(TreeTest, ClosingIsRefusedWhileTheTreeIsBuilt) {
  auto config = std::make_shared<CountingConfig>();
  config->counts = {{3, 2}};
  tree = std::make_shared<frmConfigTree>(area.get());
  const auto file = fileView(config, 2, tree);
  bool triedClose = false;
  config->during = [&](qint16) {
    if (triedClose) return;
    triedClose = true;
    tree->Unload();
  };
  tree->BuildTree();
  ASSERT_TRUE(triedClose);
  EXPECT_TRUE(tree->loaded());
  EXPECT_TRUE(tree->FormUnloading()) << "a refused close still marks the window as closing";
  EXPECT_EQ(gViews().Count(), 1);
  tree->Unload();
  EXPECT_FALSE(tree->loaded());
  EXPECT_EQ(gViews().Count(), 0);
}

}  // namespace
}  // namespace treetest
