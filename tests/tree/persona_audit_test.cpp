// Every ready-made device of the simulator, as the simulator program serves
// it, is a whole device: connected through identification, its tree builds
// without a word, and each module it reports has its points (a flagship
// module of a kind with a branch of its own has that branch; a Marlix 237
// module's channels each stand on a point). One case per persona.
#include "tree_fixture.h"

#include <QRegularExpression>

#include "dictionary/device_families.h"
#include "dictionary/parameter_value.h"
#include "sim_personas.h"
#include "sim_program_site.h"

namespace treetest {
namespace {

// The flagship family's module table (a point per slot) and its module type.
constexpr qint16 kFlagshipModules = 139;
constexpr qint16 kModuleTypeParameter = 0;

// The I/O branch a flagship module of each kind brings its points under.
const std::map<int, const char*> kFlagshipModuleBranch = {
    {1, "ACIO"}, {2, "PI"}, {3, "APM"}, {26, "MVS"}, {28, "RTD"}, {30, "DO"}, {33, "HART"}, {34, "TC"}, {36, "WIHART"},
};

class PersonaAudit : public TreeTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void TearDown() override {
    site.reset();
    TreeTest::TearDown();
  }

  // The device the simulator program makes of the persona, identified, with
  // its online view and tree window.
  void connectAsTheProgramServes(const QString& name) {
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(name);
    ASSERT_TRUE(persona.has_value()) << name.toStdString();
    // A device that reports type 9 is only taken under application identity 1.
    app::options().setAppTypeId(name == QLatin1String("type9") ? 1 : 0);
    startDevice(persona->reportedType);
    store = std::make_unique<kivsim::PointStore>();
    userData = std::make_unique<kivsim::UserData>();
    ASSERT_TRUE(kivsim::prepareProgramDevice(*device, *store, *userData, persona,
                                             QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")), 0));
    site = std::make_unique<kivsim::ProgramSite>(*device, *store, persona, name);
    addProgramUser();
    ASSERT_TRUE(openTcpLink());
    newDeviceObject();
    ASSERT_TRUE(addOnlineView(QStringLiteral("On Line - Ethernet")));
    ASSERT_TRUE(identify()) << messages->texts().join(QLatin1Char('|')).toStdString();
    tree = std::make_shared<frmConfigTree>(area.get());
    view->ConfigTree(tree);
    tree->mView(view);
    tree->Caption(QStringLiteral("On Line - Ethernet"));
    // What identification said (an old firmware, a type not supported) is its own.
    messages->clear();
  }

  // The flagship modules whose branch the tree lacks.
  QStringList flagshipModulesWithoutPoints() {
    QStringList missing;
    ConfigSource* config = view->Config();
    const qint16 slotCount = config ? config->NumPoints(kFlagshipModules, true) : 0;
    if (slotCount <= 0) return missing;
    ParameterList types;
    for (qint16 slot = 1; slot <= slotCount; ++slot) types.push_back({{kFlagshipModules, slot, kModuleTypeParameter}, {}});
    if (!config->ReadValues(types).ok()) return {QStringLiteral("the module table could not be read")};
    for (const ParameterEntry& row : types) {
      const int type = static_cast<int>(leadingNumberOf(row.value));
      const auto branch = kFlagshipModuleBranch.find(type);
      if (branch == kFlagshipModuleBranch.end()) continue;
      if (!tree->TreeView1().Nodes.find(QString::fromLatin1(branch->second)))
        missing << QStringLiteral("slot %1 holds a module of type %2, but the tree has no %3 branch")
                       .arg(row.key.PointNumber)
                       .arg(type)
                       .arg(QString::fromLatin1(branch->second));
    }
    return missing;
  }

  // The Marlix 237 module channels that stand on no point: a channel's key
  // is its kind, its logical point and its module ("AI3M5"); "**" is a
  // channel its configuration leaves without a point.
  QStringList channelsWithoutPoints() const {
    QStringList missing;
    const ui::Node modules = tree->TreeView1().Nodes.find(QStringLiteral("Modules"));
    if (!modules) return missing;
    static const QRegularExpression channel(QStringLiteral("^([A-Z]+)(-?\\d+)M(\\d+)(_\\d+)?$"));
    for (ui::Node module = modules.Child(); module; module = module.Next())
      for (ui::Node c = module.Child(); c; c = c.Next()) {
        const QRegularExpressionMatch m = channel.match(c.Key());
        if (m.hasMatch() && m.captured(2).toInt() <= 0)
          missing << module.Text() + QStringLiteral(": ") + c.Text();
      }
    return missing;
  }

  std::unique_ptr<kivsim::ProgramSite> site;
};

TEST_P(PersonaAudit, TheTreeBuildsWithoutAWordAndEachModuleHasItsPoints) {
  ASSERT_NO_FATAL_FAILURE(connectAsTheProgramServes(QString::fromStdString(GetParam())));
  tree->BuildTree();
  EXPECT_EQ(messages->texts().join(QLatin1Char('\n')).toStdString(), std::string());
  EXPECT_TRUE(tree->TreeView1().Nodes.find(QStringLiteral("root")));
  if (devfamily::isFlagship(view->KivType())) {
    EXPECT_EQ(flagshipModulesWithoutPoints().join(QLatin1Char('\n')).toStdString(), std::string());
  }
  if (devfamily::isMarlix237(view->KivType())) {
    EXPECT_EQ(channelsWithoutPoints().join(QLatin1Char('\n')).toStdString(), std::string());
  }
}

std::vector<std::string> everyPersona() {
  std::vector<std::string> names;
  for (const QString& name : kivsim::personaNames()) names.push_back(name.toStdString());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Simulator, PersonaAudit, ::testing::ValuesIn(everyPersona()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = "p" + info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace treetest
