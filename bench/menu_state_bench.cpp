// Menu-state benchmark: one whole pass of the main window's menu state
// (every menu, the toolbar, the access levels and the device's display menu
// definitions) on an online flagship view with 246 user displays, each with a
// menu definition, and points of every point type the pass asks about. The
// pass runs at every activation of a child window, so it must not be felt.
// Prints the wall and processor time per pass.
//
//   bench_menu_state [--login ID:PASSWORD] [--passes N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "app/clock.h"
#include "app/settings.h"
#include "ui/status_bar.h"
#include "bench_databases.h"
#include "bench_program.h"
#include "bench_cpu.h"
#include "device/cls_kiv_data.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "shell/mdi_vantrel.h"
#include "shell/menu_support.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

// Every point type the pass counts.
constexpr qint16 kPointTypes[] = {0,  1,  2,  3,   4,   5,   6,   7,   9,   16,  17,  40,  41,  43,  44,  53,  54, 82, 85,
                                  88, 89, 94, 98, 106, 107, 109, 111, 112, 113, 115, 117, 122, 140, 141, 156, 173, 176, 177};


// A flagship device's source: a few points of every point type.
class Points : public ConfigSource {
 public:
  qint16 NumPoints(qint16 pointType, bool) override {
    for (qint16 t : kPointTypes)
      if (t == pointType) return 4;
    return 0;
  }
  std::shared_ptr<ConfigDataStore> ConfigData() const override { return data; }
  void ConfigData(std::shared_ptr<ConfigDataStore> d) override { data = std::move(d); }
  // The pass reads no values and no numbering.
  rt::Outcome ReadValues(ParameterList&) override { return -1; }
  rt::Outcome WriteValues(const ParameterList&) override { return qint16(-1); }
  rt::Result<PointValues> GetPointData(qint16, qint16, bool) override { return std::nullopt; }
  qint16 IoPointNumber(qint16, qint16 logical) override { return static_cast<qint16>(logical - 1); }
  qint16 LogicalPointNumber(qint16, qint16 io) override { return static_cast<qint16>(io + 1); }
  QString PhysicalLocation(qint16, qint16, qint16) override { return {}; }
  std::shared_ptr<ConfigDataStore> data;
};

// Its metadata, the device's metadata cache as identification fills it:
// 246 user displays, each with a name and a menu definition.
std::shared_ptr<clsKivData> displays() {
  auto data = std::make_shared<clsKivData>();
  QStringList names, definitions;
  for (int i = 0; i < 246; ++i) {
    names << QStringLiteral("Display %1").arg(i + 1);
    switch (i % 4) {
      case 0: definitions << QStringLiteral("H:View.EFM Report,N:Meter.Plate Change:Orifice Plate"); break;
      case 1: definitions << QStringLiteral("A:M1.S%1:Site.Pump %2").arg(i % 12 + 1).arg(i); break;
      case 2: definitions << QStringLiteral("A:M2.S%1:Tanks.Tank %2").arg(i % 12 + 1).arg(i); break;
      default: definitions << QStringLiteral("R:Meter.Values.Orifice Meter"); break;
    }
  }
  data->as<UserDisplayTables>()->StoreKivDisplayType(std::vector<std::uint8_t>(246, 254));
  data->as<UserDisplayTables>()->StoreKivDisplayName(names);
  data->as<UserDisplayTables>()->StoreKivDisplayMenuDef(definitions);
  data->as<LogSizes>()->NumEvents_WM(3);
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  bench::ProgramRun start(argc, argv, "bench_menu_state", "--passes", 200);
  if (!start.arguments) return 2;
  QTemporaryDir& dir = start.dir;
  const auto& [login, passes] = *start.arguments;
  const QString folder = dir.filePath(QStringLiteral("program"));
  if (!QDir().mkpath(folder) || !bench::copyDatabases("bench_menu_state", folder, bench::kProgramDatabases)) return 1;
  app::setSettingsFile(QDir(folder).filePath(QStringLiteral("settings/Vantrel.ini")));

  StartupEnvironment env;
  env.folder = folder;
  env.exeName = QStringLiteral("vantrel");
  env.commandLine = QStringLiteral("/LOGIN:") + login;
  env.anotherInstanceRuns = [] { return false; };
  auto window = std::make_unique<mdiVantrel>();
  // The window's status bar is the program's status line, as in the program.
  ui::setStatusBar(window->programStatusBar());
  window->onEnd = [] {};
  if (!window->MDIForm_Load(env)) {
    std::fprintf(stderr, "bench_menu_state: the start-up ended\n");
    return 1;
  }

  std::shared_ptr<clsKivData> data = displays();
  data->KivType = 6;
  data->KivProtocolVersion = QStringLiteral("3.30");
  auto source = std::make_shared<Points>();
  source->data = data;
  std::shared_ptr<clsView> view = gViews().Add(QStringLiteral("On Line - Ethernet"), 1, QStringLiteral("On Line"));
  view->KivType(6);
  view->KivProtocolVersion(data->KivProtocolVersion);
  view->Config(source);
  view->ConfigData(data);
  gViews().ActiveView(view);

  window->EnableMenuItems();  // the first pass builds what later ones reuse
  bench::CpuClock clock;
  clock.start();
  for (int i = 0; i < passes; ++i) window->EnableMenuItems();
  const double wall = clock.wallSeconds();
  const double cpu = clock.cpuSeconds();
  std::printf("%d passes: %.3f s wall, %.3f s processor\n", passes, wall, cpu);
  std::printf("one pass: %.3f ms wall, %.3f ms processor\n", 1000.0 * wall / passes, 1000.0 * cpu / passes);
  // What shows the pass did its whole work: the device's displays listed and its custom menus filled.
  int listed = 0;
  for (const ui::MenuItem* item : window->menu(QStringLiteral("mnuKivDisplay")).Items()) listed += item->Visible();
  std::printf("displays listed: %d, custom menu M1 shown: %s\n", listed,
              MenuSupport::topMenuVisible(*window, QStringLiteral("mnuM1_")) ? "yes" : "no");
  std::printf("goal: one pass under 20 ms, below what a person notices when a window comes to the front\n");
  for (const QString& text : start.messages->texts()) std::printf("message: %s\n", qPrintable(text));

  releaseView(view);
  window->close();
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  closeProgramDatabases();
  return start.messages->texts().isEmpty() ? 0 : 1;
}
