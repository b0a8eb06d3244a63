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

}  // namespace RtuNetworkSupport

// The network's windows in the program's window registry.
void registerRtuNetworkWindows(WindowRegistry& registry);
