// Imports and exports made by a drop on a device picture.
#include "rtunet/rtu_net_drop.h"

#include "runtime/error.h"

namespace rtunet {

namespace {

// A record the design no longer holds and its device does not either: free for reuse.
template <class Slot>
bool freeSlot(const Slot& s) {
  return s.Status == -1 && (!s.Downloaded || s.Deleted);
}

// The export of `source` for `tlp` that still takes a point of the device
// (in the design, or removed but still in the device); 0 when none.
qint16 heldExport(const RtuNetDesign& design, qint16 source, const QString& tlp) {
  for (size_t e = 1; e < design.mExports.size() && e <= 32767; ++e) {
    const RtuNetExportRecord& x = design.mExports[e];
    if (x.RtuSrc == source && x.IoTlp == tlp && !freeSlot(x)) return static_cast<qint16>(e);
  }
  return 0;
}

}  // namespace

bool ImportExists(const RtuNetDesign& design, qint16 source, qint16 destination, const QString& tlp) {
  for (size_t i = 1; i < design.mImports.size(); ++i) {
    const RtuNetImportRecord& m = design.mImports[i];
    if (m.Status != -1 && m.RtuDst == destination && m.RtuSrc == source && m.IoTlp == tlp) return true;
  }
  return false;
}

DropOutcome CreateImportExport(RtuNetDesign& design, qint16 source, qint16 destination, const QString& tlp,
                               const QString& ioTag, const DropLimits& limits) {
  DropOutcome out;
  if (source == destination) {
    out.refusal = DropRefusal::SameDevice;
    return out;
  }
  if (ImportExists(design, source, destination, tlp)) {
    out.refusal = DropRefusal::AlreadyThere;
    return out;
  }
  // Both limits first: nothing changes unless the import can be made.
  qint16 e = heldExport(design, source, tlp);
  const bool needsExportPoint = e == 0 || design.mExports[static_cast<size_t>(e)].ExpLogical == 0;
  qint16 expLogical = e == 0 ? qint16(0) : design.mExports[static_cast<size_t>(e)].ExpLogical;
  if (e == 0 && design.CountDeviceExports(source) + 1 > limits.sourceExports) {
    out.refusal = DropRefusal::ExportsFull;
    return out;
  }
  if (needsExportPoint) {
    expLogical = design.FirstFreeExportLogical(source, limits.sourceExports);
    if (expLogical == 0) {
      out.refusal = DropRefusal::ExportsFull;
      return out;
    }
  }
  const qint16 impLogical = design.FirstFreeImportLogical(destination, limits.destinationImports);
  if (design.CountDeviceImports(destination) + 1 > limits.destinationImports || impLogical == 0) {
    out.refusal = DropRefusal::ImportsFull;
    return out;
  }

  // The slots; when no import slot can be made, a new export's goes back.
  const size_t exportsBefore = design.mExports.size();
  const bool newExport = e == 0;
  qint16 i = 0;
  try {
    if (newExport) e = design.NextExportIndex();
    i = design.NextImportIndex();
  } catch (const rt::Error&) {
    if (newExport && e != 0) {
      if (static_cast<size_t>(e) >= exportsBefore) design.mExports.resize(exportsBefore);
      else design.ClearExport(e);
    }
    out.refusal = DropRefusal::NoSlot;
    return out;
  }

  RtuNetExportRecord& x = design.mExports[static_cast<size_t>(e)];
  if (newExport) {
    x.Modified = true;
  } else if (x.Status == -1) {
    // Removed from the design but still in its device: taken up as it is there.
    x.Status = 0;
    x.Modified = !x.Downloaded;
  }
  x.NumImports = static_cast<qint16>(x.NumImports + 1);
  if (x.ExpLogical == 0) x.ExpLogical = expLogical;
  x.RtuSrc = source;
  x.IoTlp = tlp;
  x.IoTag = ioTag;

  RtuNetImportRecord& m = design.mImports[static_cast<size_t>(i)];
  m.Modified = true;
  m.ExportId = e;
  m.ExpLogical = x.ExpLogical;
  m.ImpLogical = impLogical;
  m.RtuSrc = source;
  m.RtuDst = destination;
  m.IoTlp = tlp;
  m.IoTag = ioTag;
  if (m.ImpTag.isEmpty()) {
    m.ImpTag = ioTag;
    x.ImpTag = ioTag;
  }
  out.importIndex = i;
  out.exportIndex = e;
  out.newExport = newExport;
  return out;
}

}  // namespace rtunet
