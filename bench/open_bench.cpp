// File > Open benchmark: a ".960" configuration file opened from the main
// window as the user opens it (the file read, its view and its tree built and
// shown), then its view closed, over and over. Prints the wall and processor
// time per open, for a new 233-family file and a new Kiv960 file, both
// written by File > New.
//
//   bench_open [--login ID:PASSWORD] [--opens N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "app/settings.h"
#include "bench_program.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "composition/composition.h"
#include "shell/mdi_vantrel.h"
#include "ui/interaction.h"
#include "views/new_config_233.h"
#include "views/new_config_960.h"
#include "views/views.h"

namespace {

// A new Kiv960 file as File > New writes it: a few points of each kind.
bool writeNew960(const QString& path) {
  NewConfig960Choice choice;
  choice.deviceType = 6;
  choice.counts = {QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("2"), QStringLiteral("4"),
                   QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("4")};
  NewConfigState state;
  state.SetupPointsPerModule();
  state.SetupDefaultPoints();
  return CreateConfigFile_971(path, choice, state) && QFile::exists(path);
}

// A new 233-family file as File > New writes it, from the template the
// program ships.
bool writeNew233(const QString& path) {
  NewConfigState state;
  state.SetupDefaultPoints();
  NewConfig233Choice choice;
  return CreateConfigFile_233(path, choice, state) && QFile::exists(path);
}

void closeViews() {
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the file `opens` times; false when an open made no view.
bool measure(mdiVantrel& window, const QString& label, const QString& file, int opens) {
  window.ShowSelectedFile(file, QString());  // the first open reads what later ones share
  if (gViews().Count() != 1) {
    std::fprintf(stderr, "bench_open: %s did not open\n", qPrintable(file));
    return false;
  }
  closeViews();
  bench::CpuClock clock;
  clock.start();
  double openCpu = 0;
  for (int i = 0; i < opens; ++i) {
    const double before = bench::threadCpuSeconds();
    window.ShowSelectedFile(file, QString());
    openCpu += bench::threadCpuSeconds() - before;
    if (gViews().Count() != 1) return false;
    closeViews();
  }
  const double wall = clock.wallSeconds();
  std::printf("%s: %d opens in %.2f s; one open %.1f ms of processor time (with its close %.1f ms wall)\n",
              qPrintable(label), opens, wall, 1000.0 * openCpu / opens, 1000.0 * wall / opens);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bench::ProgramRun start(argc, argv, "bench_open", "--opens", 50);
  if (!start.arguments) return 2;
  QTemporaryDir& dir = start.dir;
  const auto& [login, opens] = *start.arguments;
  const QString folder = dir.filePath(QStringLiteral("program"));
  QStringList databases = bench::kProgramDatabases;
  databases << QStringLiteral("Dflt233.960");
  if (!QDir().mkpath(folder) || !bench::copyDatabases("bench_open", folder, databases)) return 1;
  app::setSettingsFile(QDir(folder).filePath(QStringLiteral("settings/Vantrel.ini")));

  // The program as main() composes it.
  composition::buildProgramContext();
  auto window = std::make_unique<mdiVantrel>();
  composition::attachMainWindow(*window);
  composition::registerFeatureWindows(*window);
  window->onEnd = [] {};
  StartupEnvironment env;
  env.folder = folder;
  env.exeName = QStringLiteral("vantrel");
  env.commandLine = QStringLiteral("/LOGIN:") + login;
  env.anotherInstanceRuns = [] { return false; };
  if (!window->MDIForm_Load(env)) {
    std::fprintf(stderr, "bench_open: the start-up ended\n");
    return 1;
  }

  const QString family233 = QDir(dir.path()).filePath(QStringLiteral("site233.960"));
  const QString flagship = QDir(dir.path()).filePath(QStringLiteral("site960.960"));
  if (!writeNew233(family233) || !writeNew960(flagship)) {
    std::fprintf(stderr, "bench_open: the files to open could not be written\n");
    return 1;
  }
  const bool ok = measure(*window, QStringLiteral("new 233-family file"), family233, opens) &&
                  measure(*window, QStringLiteral("new Kiv960 file"), flagship, opens);
  std::printf("goal: under 40 ms of processor time an open, below what a person notices\n");
  if (!start.messages->texts().isEmpty())
    std::printf("messages: %s\n", qPrintable(start.messages->texts().join(QStringLiteral(" | "))));
  window.reset();
  composition::endProgram();
  return ok ? 0 : 1;
}
