// The link every device benchmark runs over: the simulator on a
// pseudo-terminal at the chosen line rate, named as the program's COM1 and
// opened through the communication form, as a person's serial link is. The
// simulator lives on its own thread (see bench_cpu.h).
#pragma once

#include <QString>
#include <cstdio>

#include "app/settings.h"
#include "bench_cpu.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"

namespace bench {

// False, with the reason on stderr under the benchmark's name, when the
// pseudo-terminal or the link cannot be opened.
inline bool openSimulatorLink(SimulatorThread& thread, kivsim::Simulator& sim, int baud, const char* benchName) {
  QString path;
  thread.call([&] {
    sim.setBaudRate(baud);
    path = sim.openPty();
  });
  if (path.isEmpty()) {
    std::fprintf(stderr, "%s: cannot open a pseudo-terminal\n", benchName);
    return false;
  }
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM1"), path);
  unloadCommForm();
  gComm().CommPort(1);
  gComm().BaudRate(baud);
  gComm().TotalTimeoutConstant(5.0f);
  if (!commForm().OpenCommPort(1, false)) {
    std::fprintf(stderr, "%s: cannot open the link\n", benchName);
    return false;
  }
  return true;
}

}  // namespace bench
