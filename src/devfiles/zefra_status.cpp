// The programming-suite status texts.
#include "devfiles/zefra_status.h"

namespace zefra {

QString resourceStatusText(int code) {
  switch (code) {
    case 0: return QStringLiteral("No Resource Available");
    case 1: return QStringLiteral("Stored Resource Available");
    case 2: return QStringLiteral("Ready to Run");
    case 3: return QStringLiteral("Run in Real Time");
    case 4: return QStringLiteral("Run in Cycle by Cycle");
    case 5: return QStringLiteral("Run with Breakpoint Encountered");
    case -1: return QStringLiteral("Fatal Error");
    default: return QStringLiteral("Undefined");
  }
}

QString kernelStatusText(int code) {
  switch (code) {
    case 0: return QStringLiteral("Not Loaded, Not Running");
    case 1: return QStringLiteral("Loaded, Not Enabled");
    case 4: return QStringLiteral("Loaded, Running Normal");
    default: return QStringLiteral("Undefined");
  }
}

}  // namespace zefra
