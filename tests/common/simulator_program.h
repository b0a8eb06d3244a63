// The simulator program as a child process of a test.
//
// It always listens on a TCP port it chooses itself and says which: a port a
// test picked and closed again could be taken by another test running at the
// same time before the simulator binds it.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace simprogram {

// Starts the simulator program with these arguments (besides the port) and
// sets `port` once it says it is listening; it reads on until `until` matches
// as well when it is given. `said` is what the simulator wrote meanwhile.
inline void start(QProcess& simulator, const QStringList& arguments, quint16& port, QString& said,
                  const QRegularExpression& until = {}) {
  port = 0;
  said.clear();
  simulator.setProcessChannelMode(QProcess::SeparateChannels);
  simulator.start(QStringLiteral(VANTREL_SIMULATOR), QStringList{QStringLiteral("--tcp-port"), QStringLiteral("0")} + arguments);
  ASSERT_TRUE(simulator.waitForStarted(30000));
  const QRegularExpression listening(QStringLiteral("listening on TCP 127\\.0\\.0\\.1:(\\d+)"));
  const auto ready = [&] { return listening.match(said).hasMatch() && (until.pattern().isEmpty() || until.match(said).hasMatch()); };
  QElapsedTimer guard;
  guard.start();
  while (!ready() && simulator.state() == QProcess::Running && guard.elapsed() < 30000) {
    simulator.waitForReadyRead(1000);
    said += QString::fromLocal8Bit(simulator.readAllStandardOutput());
  }
  said += QString::fromLocal8Bit(simulator.readAllStandardOutput());
  ASSERT_TRUE(ready()) << said.toStdString() << QString::fromLocal8Bit(simulator.readAllStandardError()).toStdString();
  port = listening.match(said).captured(1).toUShort();
}

// Ends a simulator program that still runs: asked first, stopped if it will not end.
inline void stop(QProcess& simulator) {
  if (simulator.state() == QProcess::NotRunning) return;
  simulator.terminate();
  if (!simulator.waitForFinished(10000)) simulator.kill();
}

}  // namespace simprogram
