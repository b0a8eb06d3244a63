// The program's main window as main() composes it, started with the command
// line that connects it to the simulator program playing a persona.
#pragma once

#include "program_test_support.h"
#include "common/program_window_fixture.h"

#include <QProcess>

namespace shelltest {

class ConnectedWindowFixture : public ShellFixture {
 protected:
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    programtest::stopSimulatorProgram(simulator);
  }

  // The device's view is the active one when this succeeds.
  // `more`: the simulator program's further options (the faults it plays).
  ::testing::AssertionResult connectFromCommandLine(const char* persona, const QStringList& more = {}) {
    programtest::startSimulatorProgram(simulator, persona, port, more);
    makeComposedWindow();
    const bool loaded =
        window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port)));
    window->show();
    if (mainSize.isValid()) window->resize(mainSize);
    programtest::settle(300);
    const std::shared_ptr<clsView> online = gViews().ActiveView();
    if (!loaded || !online || online->ViewType() != 1)
      return ::testing::AssertionFailure() << messages->texts().join(QStringLiteral(" | ")).toStdString();
    return ::testing::AssertionSuccess();
  }

  QProcess simulator;
  quint16 port = 0;
  // The main window's size once it shows, when one is given.
  QSize mainSize;
};

}  // namespace shelltest
