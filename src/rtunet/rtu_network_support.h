// What the RTU radio network's window and the tree window's radio module
// panel share: a radio's power in milliwatts and the access point's list of
// commissioned devices.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class clsView;
class WindowRegistry;

namespace RtuNetworkSupport {

// The power `iDbm` in milliwatts, 10 ^ ((dBm - 30) / 10) * 1000, as a whole
// number; "500" above 500. rt::Error 6 below -32738 dBm.
QString DbmToMilliwatts(qint16 iDbm);

// The access point's commissioned devices: the logical numbers from 0 of the
// entries of its device list (point type 173) whose parameter 14 is 1, in
// ascending order. Empty without a request when the list has no entries; a
// failed read says "Read Commissioned Device List - FAILED." and gives none.
QList<qint16> GetCommissionedDevices(clsView& view);

// Makes the access point of `view` synchronise the clocks of its network:
// 1 written to parameter 24 of the radio module's point `modulePoint` (point
// type 139); on the Marlix 237 to (13, 1, 1). True when the write was taken;
// otherwise "Force Rtu Network Time Sync - FAILED." is said.
bool ForceTimeSync(clsView& view, qint16 modulePoint);

// A whole online view, "On Line - Remote Device n", of network device
// `iDevice`, whose requests carry its own address and group (the access
// point passes them on: the caller holds its pass-through lock) and this
// program's: the device identified, the view added to the view list with a
// tree window of its own and made the active one, and the main window's
// menus set for a view through the access point. False, with no view and
// no window left, when the device does not answer.
bool Net_ConnectToKiv(qint16 iDevice, qint16 iKivAddress, qint16 iKivGroup, qint16 iAppAddress, qint16 iAppGroup);

}  // namespace RtuNetworkSupport

// The network's windows in the program's window registry.
void registerRtuNetworkWindows(WindowRegistry& registry);
