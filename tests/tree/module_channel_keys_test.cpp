// The channels of a Marlix 237's modules in the tree for any layout the
// device can report: modules whose channels have no I/O points yet, two
// modules of one kind, and modules beside them that do have points. Every
// channel gets a node and no error box shows.
#include "tree_fixture.h"

#include "sim_personas.h"

namespace treetest {
namespace {

struct Layout {
  const char* name;
  std::map<int, kivsim::Persona::Module> modules;  // slot from 0 to its module
  // Module node ("M" slot + 1) to its channel nodes: a six-point module
  // shows each of its channels, the digital and analog modules only those
  // with a point.
  std::map<int, int> channelNodes;
};

std::ostream& operator<<(std::ostream& os, const Layout& l) { return os << l.name; }

const Layout kLayouts[] = {
    {"AuxiliarySixPointWithoutPoints", {{7, {25, 0, QString()}}}, {{5, 7}, {8, 6}}},
    {"TwoAuxiliarySixPointsWithoutPoints", {{6, {25, 0, QString()}}, {7, {25, 0, QString()}}}, {{5, 7}, {7, 6}, {8, 6}}},
    {"AiDiWithoutPoints", {{7, {29, 0, QString()}}}, {{5, 7}, {8, 0}}},
    {"TwoAoDoWithoutPoints", {{6, {31, 0, QString()}}, {7, {31, 0, QString()}}}, {{7, 0}, {8, 0}}},
    {"WellheadAndDoWithoutPoints", {{6, {37, 0, QString()}}, {7, {30, 0, QString()}}}, {{7, 0}, {8, 0}}},
};

class ModuleChannelKeys : public TreeTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(ModuleChannelKeys, EachChannelHasItsOwnNodeAndNoErrorShows) {
  const Layout& l = GetParam();
  std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("flags-237-1.31"));
  ASSERT_TRUE(p);
  p->modules.erase(7);
  for (const auto& [slot, module] : l.modules) p->modules[slot] = module;
  // Its I/O points on the first places, one after another: none on the
  // places of slots 6 and 7 (24 on).
  p->ioPositions.clear();
  connect(*p);
  tree->BuildTree();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  for (const auto& [module, channels] : l.channelNodes) {
    const ui::Node node = tree->TreeView1().Nodes.find(QStringLiteral("M") + QString::number(module));
    ASSERT_TRUE(node) << module;
    // The module's information and its channels.
    EXPECT_EQ(node.Children(), channels + 1) << module << ": " << outline(node).toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ModuleChannelKeys, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// The devices as they come, with their auxiliary module whose channels
// repeat: the tree builds whole and says nothing.
class FlagsModuleTree : public TreeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FlagsModuleTree, BuildsWithoutAWord) {
  connect(GetParam());
  messages->clear();
  tree->BuildTree();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(tree->TreeView1().Nodes.find(QStringLiteral("Modules")));
}

INSTANTIATE_TEST_SUITE_P(Personas, FlagsModuleTree, ::testing::Values("flags-237-1.31", "flags-237-1.32"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace treetest
