// The whole program connected from its command line to the simulator program
// running a persona, for the program tests that open windows as a person
// does, by their menus and tree nodes.
#pragma once

#include "program_test_support.h"
#include "common/program_window_fixture.h"

#include <QProcess>
#include <memory>

#include "forms/points/point_forms.h"

namespace shelltest {

class PersonaProgramTest : public ShellFixture {
 protected:
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    if (simulator.state() != QProcess::NotRunning) {
      simulator.terminate();
      if (!simulator.waitForFinished(10000)) simulator.kill();
    }
  }

  // The online view of the device the simulator runs as `persona`, connected
  // and logged in from the command line; null when the connect failed.
  // `more`: the simulator's further options (its faults, its logs).
  std::shared_ptr<clsView> connectTo(const char* persona, const QStringList& more = {}) {
    programtest::startSimulatorProgram(simulator, persona, port, more);
    makeComposedWindow();
    if (!window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
      return nullptr;
    window->show();
    programtest::settle(300);
    const std::shared_ptr<clsView> online = gViews().ActiveView();
    return online && online->ViewType() == 1 ? online : nullptr;
  }

  // The form open in a point screen's slot, as its class.
  template <class F>
  F* openFormOf(int slot) {
    auto* screen = dynamic_cast<PointScreen*>(window->screenForms().form(slot));
    return screen ? dynamic_cast<F*>(screen->openForm()) : nullptr;
  }

  QProcess simulator;
  quint16 port = 0;
};

}  // namespace shelltest
