// Connect benchmark: the main window, started on the offscreen platform and
// logged in from the command line, connects over TCP/IP to a simulated
// device paced at a serial line rate (the simulator on a thread of its own),
// as the command line's TCPIP directive does, until the device's
// configuration tree is shown. For each persona it prints the connect's wall
// time and the processor time of the program's thread, and the requests the
// device answered against the fewest (each distinct request once: a request
// sent again is one too many). Goal: under 0.3 s of processor time for each
// persona at any line rate, the requests at their minimum.
//
//   bench_connect [--baud RATE] [--runs N] [--persona NAME]...
//
// The personas are "960", "237" and "523-as-233" (a Marlix 233) unless named.
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/clock.h"
#include "app/settings.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "composition/composition.h"
#include "dictionary/databases.h"
#include "kiv_sim.h"
#include "shell/command_line.h"
#include "shell/mdi_vantrel.h"
#include "shell/shell_services.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

struct Options {
  int baud = 19200;
  int runs = 3;
  QStringList personas;
};

bool parse(const QStringList& args, Options& o) {
  for (int i = 1; i < args.size(); ++i) {
    bool ok = true;
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) o.baud = args[++i].toInt(&ok);
    else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) o.runs = args[++i].toInt(&ok);
    else if (args[i] == QLatin1String("--persona") && i + 1 < args.size()) o.personas << args[++i];
    else ok = false;
    if (!ok) return false;
  }
  if (o.personas.isEmpty()) o.personas = {QStringLiteral("960"), QStringLiteral("237"), QStringLiteral("523-as-233")};
  return o.baud > 0 && o.runs > 0;
}

struct Outcome {
  bool connected = false;
  double wall = 0, cpu = 0;
  int requests = 0, distinct = 0;
  QStringList opcodes;  // of the requests, in order
};

Outcome runOnce(const QString& folder, const QString& personaName, int baud) {
  Outcome out;
  const std::optional<kivsim::Persona> persona = kivsim::namedPersona(personaName);
  if (!persona) return out;
  bench::SimulatorThread simThread;
  std::unique_ptr<kivsim::Simulator> sim;
  std::unique_ptr<kivsim::Device> device;
  kivsim::PointStore store;
  kivsim::UserData userData;
  quint16 port = 0;
  simThread.call([&] {
    sim = std::make_unique<kivsim::Simulator>();
    device = std::make_unique<kivsim::Device>(*sim, persona->reportedType);
    kivsim::applyPersona(*device, store, userData, *persona, QDir(folder).filePath(QStringLiteral("kiv.mdb")));
    sim->setBaudRate(baud);
    port = sim->listenTcp(0);
  });
  if (port == 0) return out;

  StartupEnvironment env;
  env.folder = folder;
  env.exeName = QStringLiteral("vantrel");
  env.commandLine = QStringLiteral("/LOGIN:SUK:3846");
  env.anotherInstanceRuns = [] { return false; };
  // The program as main() composes it: every service and the features' windows.
  composition::buildProgramContext();
  auto window = std::make_unique<mdiVantrel>();
  composition::attachMainWindow(*window);
  composition::registerFeatureWindows(*window);
  window->onEnd = [] {};
  if (window->MDIForm_Load(env)) {
    window->show();
    simThread.call([&] { sim->clearRequests(); });
    bench::CpuClock clock;
    clock.start();
    window->RunCommandLineDirectives(
        CommandLine::directives(QStringList{QStringLiteral("/TCPIP:127.0.0.1:%1").arg(port)}));
    out.wall = clock.wallSeconds();
    out.cpu = clock.cpuSeconds();
    const std::shared_ptr<clsView> online = gViews().Count() > 0 ? gViews().ActiveView() : nullptr;
    out.connected = online && online->ViewType() == 1;
    simThread.call([&] {
      const QList<QByteArray> requests = sim->requests();
      out.requests = static_cast<int>(requests.size());
      out.distinct = static_cast<int>(QSet<QByteArray>(requests.begin(), requests.end()).size());
      // A request frame: destination and source unit and group, then the opcode.
      for (const QByteArray& r : requests)
        if (r.size() > 4) out.opcodes << QString::number(static_cast<std::uint8_t>(r[4]));
    });
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    window->close();
  }
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  closeProgramDatabases();
  composition::endProgram();
  simThread.call([&] {
    device.reset();
    sim.reset();
  });
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app::useRealClock();
  const std::shared_ptr<ui::ScriptedInteraction> messages = ui::installScriptedInteraction();
  Options options;
  if (!parse(app.arguments(), options)) {
    std::fprintf(stderr, "usage: bench_connect [--baud RATE] [--runs N] [--persona NAME]...\n");
    return 2;
  }
  QTemporaryDir dir;
  std::printf("%-12s %6s %4s %9s %8s %7s %10s %9s\n", "persona", "baud", "run", "connected", "wall s", "cpu s",
              "requests", "distinct");
  bool all = true;
  int n = 0;
  for (const QString& persona : options.personas) {
    for (int run = 1; run <= options.runs; ++run) {
      const QString folder = dir.filePath(QStringLiteral("run%1").arg(++n));
      if (!QDir().mkpath(folder) || !bench::copyDatabases("bench_connect", folder, bench::kProgramDatabases)) return 1;
      app::setSettingsFile(QDir(folder).filePath(QStringLiteral("settings/Vantrel.ini")));
      const Outcome o = runOnce(folder, persona, options.baud);
      all = all && o.connected;
      std::printf("%-12s %6d %4d %9s %8.3f %7.3f %10d %9d\n", qPrintable(persona), options.baud, run,
                  o.connected ? "yes" : "NO", o.wall, o.cpu, o.requests, o.distinct);
      if (run == 1) std::printf("  opcodes: %s\n", qPrintable(o.opcodes.join(QLatin1Char(' '))));
      std::fflush(stdout);
    }
  }
  std::printf("goal: under 0.3 s of processor time a connect, at any line rate; requests equal to distinct\n");
  for (const QString& text : messages->texts()) std::printf("message: %s\n", qPrintable(text));
  return all ? 0 : 1;
}
