// The design's slot bookkeeping: handing out export and import records,
// finding an export again, removing an import with its export, and which
// devices hold changes for the next download.
#include "rtunet/rtu_net_design.h"

#include "runtime/error.h"

namespace rtunet {

namespace {

// The highest index a slot number (a 16-bit integer in the file and the tree's keys) can hold.
constexpr size_t kLastSlot = 32767;

template <class Slot>
bool reusable(const Slot& s) {
  return s.Status == -1 && (!s.Downloaded || s.Deleted);
}

template <class Slot, class Prepare>
qint16 nextSlot(std::vector<Slot>& records, Prepare prepare) {
  if (records.empty()) records.resize(1);
  for (size_t i = 1; i < records.size() && i <= kLastSlot; ++i) {
    if (!reusable(records[i])) continue;
    Slot& s = records[i];
    s.Status = 0;
    s.Downloaded = false;
    s.Deleted = false;
    prepare(s);
    return static_cast<qint16>(i);
  }
  if (records.size() > kLastSlot) throw rt::Error(rt::kOverflow);
  records.emplace_back();
  return static_cast<qint16>(records.size() - 1);
}

}  // namespace

qint16 RtuNetDesign::NextImportIndex() {
  return nextSlot(mImports, [](RtuNetImportRecord& m) {
    m.ExpLogical = 0;
    m.ImpLogical = 0;
    m.DataId = 0;
  });
}

qint16 RtuNetDesign::NextExportIndex() {
  return nextSlot(mExports, [](RtuNetExportRecord& e) {
    e.ExpLogical = 0;
    e.DataId = 0;
  });
}

qint16 RtuNetDesign::ExportIndex(qint16 device, const QString& tlp) {
  for (size_t e = 1; e < mExports.size() && e <= kLastSlot; ++e) {
    RtuNetExportRecord& x = mExports[e];
    if (x.RtuSrc != device || x.IoTlp != tlp) continue;
    // One waiting for its deletion is still in the device: taken up again, nothing to download.
    if (x.Status == -1) {
      x.Status = 0;
      x.Modified = !x.Downloaded;
    }
    return static_cast<qint16>(e);
  }
  return 0;
}

RtuNetDesign::RemovedImport RtuNetDesign::RemoveImportRecords(qint16 importNumber, qint16 device, bool decommission) {
  RemovedImport r;
  if (importNumber < 1 || importNumber >= static_cast<int>(mImports.size())) return r;
  RtuNetImportRecord& m = mImports[static_cast<size_t>(importNumber)];
  if (m.Status == -1) return r;
  r.removed = true;
  r.source = m.RtuSrc;
  r.destination = m.RtuDst;
  r.ioTlp = m.IoTlp;
  if (m.ExportId >= 1 && m.ExportId < static_cast<int>(mExports.size())) {
    RtuNetExportRecord& e = mExports[static_cast<size_t>(m.ExportId)];
    r.lastOfExport = e.NumImports < 2;
    e.NumImports = static_cast<qint16>(e.NumImports - 1);
    if (e.NumImports <= 0) {
      e.NumImports = 0;
      e.Status = -1;
      if ((decommission && e.RtuSrc == device) || !e.Downloaded || e.Deleted) rtunet::ClearExport(e);
      else e.Modified = true;  // its source device deletes it at the next download
    }
  }
  m.Status = -1;
  if ((decommission && m.RtuDst == device) || !m.Downloaded || m.Deleted) {
    rtunet::ClearImport(m);
  } else {
    // Still in its destination device until the next download deletes it there.
    m.FaultEnable = 0;
    m.FaultValue = 0;
    m.ForwardTlp.clear();
    m.ImpTag.clear();
    m.Modified = true;
  }
  return r;
}

bool RtuNetDesign::DeviceModified(qint16 device) const {
  for (size_t i = 1; i < mImports.size(); ++i)
    if (mImports[i].RtuDst == device && mImports[i].Modified) return true;
  for (size_t e = 1; e < mExports.size(); ++e)
    if (mExports[e].RtuSrc == device && mExports[e].Modified) return true;
  return false;
}

}  // namespace rtunet
