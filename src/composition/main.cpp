// vantrel: the program. Chooses how the user is asked (unattended when a
// script started it with directives and no display), finds the folder of its databases (beside the
// program when that folder can be written, else the per-user data folder
// seeded from it), puts the feature windows in place (the configuration
// tree, the point forms, configuration transfer), runs the main window's
// start-up and then the event loop; or, asked `--list-conversions`, lists
// what the EFM conversion window offers and ends. Its own options
// (`--help`, `--version`) are answered before anything starts.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/settings.h"
#include "composition/composition.h"
#include "composition/start_options.h"
#include "db/whole_file.h"
#include "dictionary/databases.h"
#include "runtime/error.h"
#include "shell/command_line.h"
#include "shell/mdi_vantrel.h"
#include "shell/program_icons.h"
#include "shell/single_instance.h"
#include "shell/user_guide_place.h"
#include "ui/interaction.h"

int main(int argc, char** argv) {
  // The program's own options are answered before anything starts, and a
  // start without a display is told or runs unattended.
  {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const startoptions::Surroundings surroundings = startoptions::reach();
    const startoptions::Decision decision =
        startoptions::decide(arguments, surroundings, QStringLiteral(VANTREL_VERSION_TEXT), userguide::place());
    if (decision.end) {
      std::fputs(decision.standardOutput.toLocal8Bit().constData(), stdout);
      std::fputs(decision.standardError.toLocal8Bit().constData(), stderr);
      // An answer that could not be written is no answer (a full disk, a closed pipe).
      if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "vantrel: the standard output could not be written: %s\n", std::strerror(error));
        return decision.status == 0 ? 1 : decision.status;
      }
      return decision.status;
    }
    if (decision.offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  QCoreApplication::setApplicationName(exeName);
  // A step of the build: the answer of the forms' binding check, written
  // for this program (`vantrel --write-binding-check KIV.MDB FILE`).
  if (const QStringList args = QCoreApplication::arguments();
      args.size() == 4 && args[1] == QLatin1String("--write-binding-check")) {
    ui::setInteraction(std::make_shared<ui::UnattendedInteraction>());
    return composition::writeBindingCheckAnswer(args[2], args[3]);
  }
  // Every window of the program (the login, the dialogs) carries the program's
  // icon; the desktop entry installed with the program names the same one.
  QApplication::setWindowIcon(programicons::windowIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("vantrel"));
  // Started by a script without a display, nobody can answer a window: the
  // job's boxes go to the error stream and nothing waits.
  const QStringList arguments = QCoreApplication::arguments();
  const bool directivesGiven = !CommandLine::directives(arguments.mid(1)).isEmpty();
  // `vantrel --list-conversions` answers a script: no window waits.
  const bool listConversions = arguments.size() == 2 && arguments[1] == QLatin1String("--list-conversions");
  // `vantrel --convert-efm FILE FOLDER` too.
  const bool convertEfm = arguments.size() == 4 && arguments[1] == QLatin1String("--convert-efm");
  if ((directivesGiven && ui::withoutDisplay()) || listConversions || convertEfm)
    ui::setInteraction(std::make_shared<ui::UnattendedInteraction>());
  else
    ui::setInteraction(ui::newQtInteraction());
  // A file write stopped by a signal leaves no temporary file beside its target.
  db::installSignalCleanup();

  StartupEnvironment env;
  env.exeName = exeName;
  env.commandLine = CommandLine::ofThisProcess(arguments);
  env.versionMajor = VANTREL_VERSION_MAJOR;
  env.versionMinor = VANTREL_VERSION_MINOR;
  env.versionRevision = VANTREL_VERSION_PATCH;
  try {
    env.folder = resolveDatabaseFolder();
    env.installedFolder = app::programFolder();
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("vantrel: Error "), e, ui::Icon::Critical);
    return 1;
  }
  // What Utilities > Convert EFM File offers, with the plug-ins it loaded.
  if (listConversions) return composition::listConversions(env.folder, env.exeName);
  if (convertEfm) return composition::convertEfmFile(env.folder, env.exeName, arguments[2], arguments[3]);
  composition::buildProgramContext();
  SingleInstance instance(exeName);
  env.anotherInstanceRuns = [&instance] { return instance.anotherInstanceRuns(); };

  auto* window = new mdiVantrel;
  composition::attachMainWindow(*window);
  composition::registerFeatureWindows(*window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  bool ended = false;
  window->onEnd = [&ended, window] {
    ended = true;
    QCoreApplication::exit(window->exitCode());
  };
  if (!window->MDIForm_Load(env)) return window->exitCode();
  if (ended) return window->exitCode();
  window->show();
  const int exitCode = application.exec();
  composition::endProgram();
  return exitCode;
}
