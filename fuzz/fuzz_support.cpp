// The set-up shared by the fuzz targets (see fuzz_support.h).
#include "fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "app/clock.h"
#include "app/settings.h"
#include "dictionary/databases.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"

namespace fuzzing {
namespace {

struct State {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<QTemporaryDir> dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
  std::shared_ptr<ui::RecordingStatusBar> status;
};

State& state() {
  // Never destroyed: libFuzzer ends the process from inside its own loop.
  static auto* s = new State;
  return *s;
}

}  // namespace

void setUp() {
  State& s = state();
  if (s.app) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vantrel-fuzz";
  static char* argv[] = {name, nullptr};
  s.app = std::make_unique<QApplication>(argc, argv);
  QLocale::setDefault(QLocale::c());
  // The databases and scratch files of the run live in memory where the
  // system offers a memory file system: an input then costs what the
  // program's code and SQLite cost, not a disk's flush per write.
  const QFileInfo shm(QStringLiteral("/dev/shm"));
  s.dir = shm.isDir() && shm.isWritable()
              ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/vantrel-fuzz-XXXXXX"))
              : std::make_unique<QTemporaryDir>();
  if (s.dir->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(s.dir->path()));
  if (!s.dir->isValid()) {
    std::fprintf(stderr, "fuzz: no temporary folder\n");
    std::abort();
  }
  app::setSettingsFile(s.dir->filePath(QStringLiteral("Vantrel.ini")));
  s.messages = ui::installScriptedInteraction();
  s.status = ui::installRecordingStatusBar();
  app::useFastForwardClock();
  const QDir built(QStringLiteral(VANTREL_DATABASE_DIR));
  for (const QString& f : built.entryList({QStringLiteral("*.mdb"), QStringLiteral("*.mdw")}, QDir::Files)) {
    const QString copy = s.dir->filePath(f);
    if (!QFile::copy(built.filePath(f), copy)) {
      std::fprintf(stderr, "fuzz: cannot copy %s\n", qPrintable(f));
      std::abort();
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  }
  openProgramDatabases(s.dir->path());
}

QString folder() { return state().dir->path(); }

ui::ScriptedInteraction& messages() { return *state().messages; }

void endInput() {
  // What an input left in the recorders goes, so a long run's memory stays flat.
  State& s = state();
  s.messages->clear();
  s.messages->fileDialogs.clear();
  s.status->textHistory.clear();
  s.status->pictureHistory.clear();
}

QString writeScratch(const QString& name, const QByteArray& bytes) {
  const QString path = QDir(folder()).filePath(name);
  QFile::remove(path);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
    std::abort();
  }
  f.write(bytes);
  return path;
}

}  // namespace fuzzing
