// What the tests that walk the whole program share.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "common/settle.h"
#include "common/simulator_program.h"

namespace programtest {

// Lets the event loop run for `ms` real milliseconds (windows show, resize
// and repaint).
using testwait::settle;

// Starts the simulator program with the persona on a TCP port it chooses
// and sets `port` to that port once it says it is listening.
inline void startSimulatorProgram(QProcess& simulator, const char* persona, quint16& port,
                                  const QStringList& more = {}) {
  QString said;
  simprogram::start(simulator,
                    QStringList{QStringLiteral("--no-pty"), QStringLiteral("--persona"), QString::fromLatin1(persona)} + more,
                    port, said);
}

// Ends a simulator program that still runs: asked first, stopped if it will not end.
inline void stopSimulatorProgram(QProcess& simulator) { simprogram::stop(simulator); }

}  // namespace programtest
