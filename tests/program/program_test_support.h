// What the tests that walk the whole program share.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "common/settle.h"

namespace programtest {

// Lets the event loop run for `ms` real milliseconds (windows show, resize
// and repaint).
using testwait::settle;

// Starts the simulator program with the persona on a TCP port it chooses
// and sets `port` to that port once it says it is listening.
inline void startSimulatorProgram(QProcess& simulator, const char* persona, quint16& port) {
  simulator.start(QStringLiteral(VANTREL_SIMULATOR),
                  {QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--no-pty"),
                   QStringLiteral("--persona"), QString::fromLatin1(persona)});
  ASSERT_TRUE(simulator.waitForStarted(30000));
  const QRegularExpression listening(QStringLiteral("listening on TCP 127\\.0\\.0\\.1:(\\d+)"));
  QString said;
  QElapsedTimer guard;
  guard.start();
  while (!listening.match(said).hasMatch() && guard.elapsed() < 30000) {
    simulator.waitForReadyRead(1000);
    said += QString::fromLocal8Bit(simulator.readAllStandardOutput());
  }
  const QRegularExpressionMatch m = listening.match(said);
  ASSERT_TRUE(m.hasMatch()) << said.toStdString();
  port = m.captured(1).toUShort();
}

// Ends a simulator program that still runs: asked first, stopped if it will not end.
inline void stopSimulatorProgram(QProcess& simulator) {
  if (simulator.state() == QProcess::NotRunning) return;
  simulator.terminate();
  if (!simulator.waitForFinished(10000)) simulator.kill();
}

}  // namespace programtest
