// The link every device benchmark runs over: the simulator on a
// pseudo-terminal at the chosen line rate, named as the program's COM1 and
// opened through the communication form, as a person's serial link is.
#pragma once

#include <QString>
#include <cstdio>

#include "app/settings.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"

namespace bench {

// False, with the reason on stderr under the benchmark's name, when the
// pseudo-terminal or the link cannot be opened.
inline bool openSimulatorLink(kivsim::Simulator& sim, int baud, const char* benchName) {
  sim.setBaudRate(baud);
  const QString path = sim.openPty();
  if (path.isEmpty()) {
    std::fprintf(stderr, "%s: cannot open a pseudo-terminal\n", benchName);
    return false;
  }
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM1"), path);
  resetGComm();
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
