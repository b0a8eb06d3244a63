// Start-up benchmark: the program's start-up on the offscreen platform, logged
// in from the command line ("/LOGIN:<id>:<password>"), then its main window
// closed. Prints the wall time and the processor time of the program's thread
// for the start-up and for the whole run. The start-up's fixed waits cost
// wall time but no processor time; goal: under 0.5 s of processor time.
//
//   bench_startup [--login ID:PASSWORD] [--runs N]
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
#include "ui/status_bar.h"
#include "bench_databases.h"
#include "bench_program.h"
#include "bench_cpu.h"
#include "dictionary/databases.h"
#include "shell/mdi_vantrel.h"
#include "ui/interaction.h"

namespace {

struct Outcome {
  bool started = false;
  double startWall = 0, startCpu = 0;  // the start-up, to the window ready for use
  double allWall = 0, allCpu = 0;      // start-up and shut-down
};

Outcome runOnce(const QString& folder, const QString& login) {
  Outcome out;
  StartupEnvironment env;
  env.folder = folder;
  env.exeName = QStringLiteral("vantrel");
  env.commandLine = QStringLiteral("/LOGIN:") + login;
  env.versionMajor = 1;
  env.versionMinor = 0;
  env.versionRevision = 0;
  env.anotherInstanceRuns = [] { return false; };

  bench::CpuClock clock;
  clock.start();
  auto window = std::make_unique<mdiVantrel>();
  // The window's status bar is the program's status line, as in the program.
  ui::setStatusBar(window->programStatusBar());
  window->onEnd = [] {};
  out.started = window->MDIForm_Load(env);
  if (out.started) window->show();
  out.startWall = clock.wallSeconds();
  out.startCpu = clock.cpuSeconds();
  if (out.started) window->close();
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  closeProgramDatabases();
  out.allWall = clock.wallSeconds();
  out.allCpu = clock.cpuSeconds();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bench::ProgramRun start(argc, argv, "bench_startup", "--runs", 3);
  if (!start.arguments) return 2;
  QTemporaryDir& dir = start.dir;
  const auto& [login, runs] = *start.arguments;

  std::printf("%-4s %8s %12s %12s %12s %12s\n", "run", "started", "start wall s", "start cpu s", "all wall s",
              "all cpu s");
  bool allStarted = true;
  for (int run = 1; run <= runs; ++run) {
    // Every run starts from fresh copies and settings, as a first start does.
    const QString folder = dir.filePath(QStringLiteral("run%1").arg(run));
    if (!QDir().mkpath(folder) || !bench::copyDatabases("bench_startup", folder, bench::kProgramDatabases)) return 1;
    app::setSettingsFile(QDir(folder).filePath(QStringLiteral("settings/Vantrel.ini")));
    const Outcome o = runOnce(folder, login);
    allStarted = allStarted && o.started;
    std::printf("%-4d %8s %12.3f %12.3f %12.3f %12.3f\n", run, o.started ? "yes" : "NO", o.startWall, o.startCpu,
                o.allWall, o.allCpu);
    std::fflush(stdout);
  }
  std::printf("goal: the start-up's processor time under 0.5 s (its fixed waits cost wall time only)\n");
  for (const QString& text : start.messages->texts()) std::printf("message: %s\n", qPrintable(text));
  return allStarted ? 0 : 1;
}
