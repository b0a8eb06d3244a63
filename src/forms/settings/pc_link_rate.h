// What the comm port forms share when the device port the PC is connected
// through changes its baud rate: the PC's link follows it.
#pragma once

#include <QtGlobal>

namespace settingsforms {

// The link settings and the open serial line go to `newRate` at once, and
// the notice "Changing PC Comm Port baud rate from ... to ..." shows until
// it closes itself.
void followConnectedPortRate(qint32 oldRate, qint32 newRate);

// Told when the device did not take a new rate of the port the PC is
// connected through, so that the PC's link stays at `oldRate`.
void reportRateRefused(qint32 oldRate);

}  // namespace settingsforms
