// vantrel: the program. Finds the folder of its databases (beside the
// program when that folder can be written, else the per-user data folder
// seeded from it), runs the main window's start-up and then the event loop.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "dictionary/databases.h"
#include "runtime/error.h"
#include "shell/command_line.h"
#include "shell/mdi_vantrel.h"
#include "shell/single_instance.h"
#include "ui/interaction.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  QCoreApplication::setApplicationName(exeName);
  ui::setInteraction(std::make_shared<ui::QtInteraction>());

  StartupEnvironment env;
  env.exeName = exeName;
  env.commandLine = CommandLine::ofThisProcess(QCoreApplication::arguments());
  env.versionMajor = VANTREL_VERSION_MAJOR;
  env.versionMinor = VANTREL_VERSION_MINOR;
  env.versionRevision = VANTREL_VERSION_PATCH;
  try {
    env.folder = resolveDatabaseFolder();
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("vantrel: Error "), e, ui::Icon::Critical);
    return 1;
  }
  SingleInstance instance(exeName);
  env.anotherInstanceRuns = [&instance] { return instance.anotherInstanceRuns(); };

  auto* window = new mdiVantrel(true);
  window->setAttribute(Qt::WA_DeleteOnClose);
  bool ended = false;
  window->onEnd = [&ended] {
    ended = true;
    QCoreApplication::exit(0);
  };
  if (!window->MDIForm_Load(env)) return 0;
  if (ended) return 0;
  window->show();
  return application.exec();
}
