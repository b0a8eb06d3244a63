// The link's state: the PC's serial ports and modems, whether the
// communications monitor is open, the audit-log download agreed at a login,
// the cancel of a running collection, and the meter stations the last
// identification read from the connected device.
#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>

namespace app {

struct LinkState {
  // True while the communications monitor window is open; nothing is logged otherwise.
  bool commMonitorOpen = false;
  // True after the user agreed at a login to download a full audit log.
  bool auditLogDownload = false;
  // Set by the Cancel button of a running data collection.
  bool cancelCollection = false;

  qint16 numCommPorts = 0;
  QList<qint16> commPortNumbers;
  QStringList commPortNames;
  qint16 numModems = 0;
  QStringList modemNames;
};

// The link's state in the program context in place now.
LinkState& linkState();

}  // namespace app
