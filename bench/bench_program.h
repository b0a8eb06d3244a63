// What the benchmarks of the whole program share: their start (the offscreen
// platform, the Qt application, a temporary folder, the real clock and the
// scripted messages) and their command line, a login ("--login ID:PASSWORD",
// the program's first account by default) and how many times to do the work
// ("--runs N", "--passes N", "--opens N").
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/clock.h"
#include "ui/interaction.h"

namespace bench {


struct ProgramArguments {
  QString login = QStringLiteral("SUK:3846");
  int count = 0;
};

// The arguments; nothing, after the usage line on stderr, when they are wrong.
inline std::optional<ProgramArguments> programArguments(const QStringList& args, const char* program,
                                                        const char* countOption, int count) {
  ProgramArguments parsed;
  parsed.count = count;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--login") && i + 1 < args.size()) parsed.login = args[++i];
    else if (args[i] == QLatin1String(countOption) && i + 1 < args.size()) parsed.count = args[++i].toInt();
  }
  if (parsed.count < 1 || !parsed.login.contains(QLatin1Char(':'))) {
    std::fprintf(stderr, "usage: %s [--login ID:PASSWORD] [%s N]\n", program, countOption);
    return std::nullopt;
  }
  return parsed;
}

// The start of a benchmark: `arguments` is empty when the command line is wrong.
struct ProgramRun {
  ProgramRun(int& argc, char** argv, const char* program, const char* countOption, int count)
      : app(offscreen(argc), argv) {
    app::useRealClock();
    messages = ui::installScriptedInteraction();
    arguments = programArguments(app.arguments(), program, countOption, count);
  }
  static int& offscreen(int& argc) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
  }
  QApplication app;
  QTemporaryDir dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
  std::optional<ProgramArguments> arguments;
};

}  // namespace bench
