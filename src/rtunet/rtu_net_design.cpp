// The design's arrays.
#include "rtunet/rtu_net_design.h"

#include <algorithm>

namespace rtunet {

void RtuNetDesign::resetDesign(qint16 devices, qint16 uncommissioned) {
  // One more for unused element 0: 5 devices make 6 elements, so deviceCount() gives 5; a negative
  // count is taken as 0.
  const size_t n = static_cast<size_t>(std::max<qint16>(devices, 0)) + 1;
  mDevices.assign(n, RtuNetDeviceRecord{});
  mPictureRects.assign(n, RtuPictureRect{});
  mUncomList.assign(static_cast<size_t>(std::max<qint16>(uncommissioned, 0)) + 1, RtuNetUncomRecord{});
  mExports.assign(1, RtuNetExportRecord{});
  mImports.assign(1, RtuNetImportRecord{});
}

void ClearExport(RtuNetExportRecord& e) {
  RtuNetExportRecord free;
  // A fresh record has Status 0, which would count as live, so the free mark must be set
  // explicitly.
  free.Status = -1;
  free.ImpTag = e.ImpTag;
  e = free;
}

void ClearImport(RtuNetImportRecord& m) {
  RtuNetImportRecord free;
  free.Status = -1;
  free.LineIndex = m.LineIndex;
  m = free;
}

}  // namespace rtunet
