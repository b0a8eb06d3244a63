// Imports and exports made by dropping parameters of one device on another
// device's picture, free of the window: one import in the destination per
// parameter, fed by the source's export of that parameter (shared by every
// import of it, made when the source does not export it yet), each in the
// lowest free export or import point of its device. The limits are the
// numbers of export (point type 174) and import (175) points of the devices'
// own views; the entries a device still holds (removed from the design but
// downloaded and not yet deleted) count against them.
#pragma once

#include <QString>
#include <QtGlobal>

#include "rtunet/rtu_net_design.h"

namespace rtunet {

// Why a drop of one parameter made nothing.
enum class DropRefusal {
  None,          // an import was made
  SameDevice,    // a device does not import from itself
  AlreadyThere,  // the destination imports that parameter of that source already
  ExportsFull,   // the source has no free export point
  ImportsFull,   // the destination has no free import point
  NoSlot,        // the design holds as many records as a number can name
};

// The numbers of export and import points of the two devices.
struct DropLimits {
  qint16 sourceExports = 0;       // points of type 174 of the source device
  qint16 destinationImports = 0;  // points of type 175 of the destination device
};

struct DropOutcome {
  DropRefusal refusal = DropRefusal::None;
  qint16 importIndex = 0;  // the new import in mImports; 0 when none was made
  qint16 exportIndex = 0;  // its export in mExports
  bool newExport = false;  // the export was made for this import
};

// True when a live import of `destination` takes parameter `tlp` ("T,L,P") of `source`.
bool ImportExists(const RtuNetDesign& design, qint16 source, qint16 destination, const QString& tlp);

// One import of parameter `tlp` of device `source` into `destination`, both
// limits checked before anything changes: a refused drop leaves the design
// exactly as it was (no export made or taken up again without its import).
// `ioTag` is the parameter's description ("AIN 1, EU"); a new import takes
// it as its tag, and so does its export. The import and, when new, the export
// are marked Modified; an export removed from the design but still in its
// device is taken up again as it is there.
DropOutcome CreateImportExport(RtuNetDesign& design, qint16 source, qint16 destination, const QString& tlp,
                               const QString& ioTag, const DropLimits& limits);

}  // namespace rtunet
