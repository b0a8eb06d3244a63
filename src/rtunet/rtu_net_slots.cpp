// The design's export and import records: counts, free entries and clearing.
#include "rtunet/rtu_net_design.h"

#include <map>

namespace rtunet {

namespace {

template <class Slot>
bool waiting(const Slot& s) {
  return s.Status == -1 && s.Downloaded && !s.Deleted;
}

// The first free entry of `entries` given the records' (entry, slot, live, waiting) marks in slot order.
template <class Slots, class Owner, class Entry>
qint16 firstFree(const Slots& records, qint16 entries, Owner owns, Entry entryOf, std::vector<qint16>* outside) {
  if (entries <= 0) return 0;
  std::vector<int> mark(static_cast<size_t>(entries) + 1, 0);
  for (size_t i = 1; i < records.size(); ++i) {
    const auto& s = records[i];
    const qint16 e = entryOf(s);
    if (!owns(s) || e <= 0) continue;
    if (e > entries) {
      if (outside && s.Status != -1) outside->push_back(static_cast<qint16>(i));
      continue;
    }
    // A later slot of the same entry says what the entry is now.
    mark[static_cast<size_t>(e)] = s.Status != -1 ? 1 : waiting(s) ? -1 : 0;
  }
  for (qint16 e = 1; e <= entries; ++e)
    if (mark[static_cast<size_t>(e)] == 0) return e;
  return 0;
}

}  // namespace

bool RtuNetDesign::DeviceHasImports(qint16 device) const {
  for (size_t i = 1; i < mImports.size(); ++i) {
    const RtuNetImportRecord& s = mImports[i];
    if (s.Status != -1 && (s.RtuDst == device || s.RtuSrc == device)) return true;
  }
  return false;
}

qint16 RtuNetDesign::CountDeviceExports(qint16 device) const {
  qint16 n = 0;
  for (size_t i = 1; i < mExports.size(); ++i)
    if (mExports[i].RtuSrc == device && (mExports[i].Status != -1 || waiting(mExports[i]))) ++n;
  return n;
}

qint16 RtuNetDesign::CountDeviceImports(qint16 device) const {
  qint16 n = 0;
  for (size_t i = 1; i < mImports.size(); ++i)
    if (mImports[i].RtuDst == device && (mImports[i].Status != -1 || waiting(mImports[i]))) ++n;
  return n;
}

qint16 RtuNetDesign::FirstFreeExportLogical(qint16 device, qint16 entries, std::vector<qint16>* outside) const {
  return firstFree(
      mExports, entries, [device](const RtuNetExportRecord& s) { return s.RtuSrc == device; },
      [](const RtuNetExportRecord& s) { return s.ExpLogical; }, outside);
}

qint16 RtuNetDesign::FirstFreeImportLogical(qint16 device, qint16 entries, std::vector<qint16>* outside) const {
  return firstFree(
      mImports, entries, [device](const RtuNetImportRecord& s) { return s.RtuDst == device; },
      [](const RtuNetImportRecord& s) { return s.ImpLogical; }, outside);
}

void RtuNetDesign::ClearExport(qint16 slot) {
  if (slot >= 1 && slot < static_cast<int>(mExports.size())) rtunet::ClearExport(mExports[static_cast<size_t>(slot)]);
}

void RtuNetDesign::ClearImport(qint16 slot) {
  if (slot >= 1 && slot < static_cast<int>(mImports.size())) rtunet::ClearImport(mImports[static_cast<size_t>(slot)]);
}

}  // namespace rtunet
