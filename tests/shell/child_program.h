// The program run as a script runs it: a child process on the offscreen
// platform whose home, settings, data and runtime folders lie in a scratch
// folder of the test, so a run never touches the user's own.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace shelltest {

struct ChildRun {
  int status = -1;  // the exit status, or -1 when the program had to be stopped
  QString standardError;
  QString standardOutput;
};

// Makes the private folders of `root` a child program uses (home, config, data, run).
inline bool makeChildFolders(const QString& root) {
  for (const char* sub : {"home", "config/Vantrel", "data", "run"})
    if (!QDir(root).mkpath(QString::fromLatin1(sub))) return false;
  return QFile::setPermissions(QDir(root).filePath(QStringLiteral("run")),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Runs `program` with these arguments and its private folders in `root`;
// `during` runs once it has started (to interrupt it, say). `timeoutMs` is a
// safeguard against a program that never ends, not a measure of its speed.
// `inChild` runs in the new process before the program starts (only what
// may run between fork and exec).
inline ChildRun runChildProgram(const QString& program, const QString& root, const QStringList& arguments,
                                int timeoutMs, const std::function<void(QProcess&)>& during = {},
                                const std::function<void()>& inChild = {}) {
  ChildRun run;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  env.insert(QStringLiteral("HOME"), QDir(root).filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(root).filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(root).filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(root).filePath(QStringLiteral("run")));
  p.setProcessEnvironment(env);
  if (inChild) p.setChildProcessModifier(inChild);
  p.start(program, arguments);
  if (!p.waitForStarted(30000)) return run;
  if (during) during(p);
  p.waitForFinished(timeoutMs);
  run.standardError = QString::fromLocal8Bit(p.readAllStandardError());
  run.standardOutput = QString::fromLocal8Bit(p.readAllStandardOutput());
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(10000);
    return run;
  }
  run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return run;
}

}  // namespace shelltest
