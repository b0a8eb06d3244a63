// What a device benchmark runs in: the program's settings in a temporary
// folder, the real clock (the benchmark times the wire), every message
// recorded instead of shown, and copies of the device databases of its own,
// so a run never changes the built ones or the user's settings.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "app/settings.h"
#include "bench_databases.h"
#include "ui/interaction.h"

namespace bench {

class Sandbox {
 public:
  // Made once the application object exists.
  explicit Sandbox(const char* program) : program_(program) {
    app::setSettingsFile(dir_.filePath(QStringLiteral("bench.ini")));
    app::useRealClock();
    messages = ui::installScriptedInteraction();
    databases = dir_.filePath(QStringLiteral("db"));
  }

  // Copies the device databases (and `extra` ones) into `databases`; false
  // with a message when one is missing.
  bool copyDeviceDatabases(const QStringList& extra = {}) const {
    return QDir().mkpath(databases) && copyDatabases(program_, databases, kDeviceDatabases + extra);
  }

  // True, after printing them to the error stream, when the run met a
  // message: a run whose windows said something failed is no measure.
  bool metMessages() const {
    if (messages->texts().isEmpty()) return false;
    std::fprintf(stderr, "%s: the run met messages, so its figures do not count:\n", program_);
    printMessages(stderr);
    return true;
  }

  // A file of the run's temporary folder.
  QString file(const QString& name) const { return dir_.filePath(name); }

  // Prints every message the run recorded, one a line.
  void printMessages(std::FILE* to = stdout) const {
    for (const QString& text : messages->texts()) std::fprintf(to, "message: %s\n", qPrintable(text));
  }

 private:
  const char* program_;
  QTemporaryDir dir_;

 public:
  std::shared_ptr<ui::ScriptedInteraction> messages;
  QString databases;
};

// The line rate a benchmark's "--baud RATE" argument asks for, `fallback`
// when none is given; 0, after the usage line on stderr, when it is no
// positive number.
inline int baudArgument(const QStringList& args, int fallback, const char* benchName) {
  int baud = fallback;
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
  if (baud > 0) return baud;
  std::fprintf(stderr, "usage: %s [--baud RATE]\n", benchName);
  return 0;
}

}  // namespace bench
