// The device's modules as a person sees them with the whole program in place,
// connected from the command line to the simulator program: a Marlix 237
// whose two modules run one application lists that application with its
// display under "Application Module" and under each of the two module nodes,
// and the device pane counts the modules each device has installed.
#include "program_test_support.h"
#include "common/program_window_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include "composition/composition.h"
#include "device/cls_kiv.h"
#include "tree/frm_config_tree.h"
#include "tree/device_picture_pane.h"

namespace shelltest {
namespace {

using programtest::settle;

// Key=Text of each node under `node`, children in braces.
QString outlineOf(const ui::Node& node) {
  QStringList parts;
  for (ui::Node child = node.Child(); child; child = child.Next()) {
    QString part = child.Key() + QLatin1Char('=') + child.Text();
    if (child.Child()) part += QLatin1Char('{') + outlineOf(child) + QLatin1Char('}');
    parts << part;
  }
  return parts.join(QStringLiteral(", "));
}

struct ModulesCase {
  const char* persona;
  const char* applicationBranch;  // the "SAM" branch, empty when none
  const char* moduleApplications; // the application branch under each module node
  int installedModules;
};

void PrintTo(const ModulesCase& c, std::ostream* os) { *os << c.persona; }

const ModulesCase kCases[] = {
    // Slots 5 and 6 run application 1; two user program slots come before it.
    {"237-apps", "UserC3=Pump Control{UserDisplay1=Display #1, Pump Status}",
     "UserC3M6=Pump Control{UserDisplay1M6=Display #1, Pump Status}, "
     "UserC3M7=Pump Control{UserDisplay1M7=Display #1, Pump Status}",
     6},
    {"237", "", "", 0},
    // The modules the device picture finds in the flagship's slots.
    {"960-inputs", "", "", 4},
};

class DeviceModules : public ShellFixture, public ::testing::WithParamInterface<ModulesCase> {
 protected:
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    if (simulator.state() != QProcess::NotRunning) {
      simulator.terminate();
      if (!simulator.waitForFinished(10000)) simulator.kill();
    }
  }

  void startSimulator(const char* persona) {
    programtest::startSimulatorProgram(simulator, persona, port);
  }

  QProcess simulator;
  quint16 port = 0;
};

TEST_P(DeviceModules, ShowInTheTreeAndTheDevicePane) {
  const ModulesCase& c = GetParam();
  startSimulator(c.persona);
  makeComposedWindow();
  ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  window->show();
  settle(300);

  const std::shared_ptr<clsView> online = gViews().ActiveView();
  ASSERT_TRUE(online && online->ViewType() == 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  auto tree = std::dynamic_pointer_cast<frmConfigTree>(online->ConfigTree());
  ASSERT_TRUE(tree);
  const ui::Node sam = tree->TreeView1().Nodes.find(QStringLiteral("SAM"));
  if (*c.applicationBranch) {
    ASSERT_TRUE(sam);
    EXPECT_EQ(sam.Text(), QStringLiteral("Application Module"));
    EXPECT_EQ(outlineOf(sam), QString::fromLatin1(c.applicationBranch));
  } else {
    EXPECT_FALSE(sam);
  }
  // Each application module lists its application under its own node of the module branch.
  QStringList applications;
  if (const ui::Node modules = tree->TreeView1().Nodes.find(QStringLiteral("Modules"))) {
    for (ui::Node module = modules.Child(); module; module = module.Next())
      for (ui::Node child = module.Child(); child; child = child.Next())
        if (child.Key().startsWith(QLatin1String("UserC")))
          applications << child.Key() + QLatin1Char('=') + child.Text() + QLatin1Char('{') + outlineOf(child) +
                              QLatin1Char('}');
  }
  EXPECT_EQ(applications.join(QStringLiteral(", ")), QString::fromLatin1(c.moduleApplications));
  ASSERT_TRUE(tree->modulePane());
  // The slots whose module the picture found.
  int installed = 0;
  for (qint16 k = 0; k < kModuleSlotCount; ++k)
    if (tree->ModuleType(k) != 0) ++installed;
  EXPECT_EQ(installed, c.installedModules);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Simulator, DeviceModules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModulesCase>& info) {
                           QString n = QString::fromLatin1(info.param.persona);
                           n.replace(QLatin1Char('-'), QLatin1Char('_'));
                           return (QStringLiteral("Persona_") + n).toStdString();
                         });

}  // namespace
}  // namespace shelltest
