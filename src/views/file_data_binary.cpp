// clsFileData: defaults, the position table read and the release of the
// data object of an older binary configuration file.
#include "views/file_data_binary.h"

#include "db/recordset.h"
#include "dictionary/user_data_points.h"
#include "runtime/error.h"

clsFileData::clsFileData() {
  LastPointType = -99;
  PointTypeBookmark = QVariant::fromValue<qint16>(0);
  rsKivPointTypes = std::make_shared<db::Recordset>();
  rsKivParameters = std::make_shared<db::Recordset>();
  setUserDataPoints(std::make_shared<clsUserDataPoints>());
}

clsFileData::~clsFileData() {
  if (hFile) hFile->close();  // closing also lifts the lock
}

std::uint8_t clsFileData::PointTypePosition(int index) const {
  if (index < 0 || index >= static_cast<int>(vPosition.size())) throw rt::Error(rt::kSubscriptOutOfRange);
  return vPosition[static_cast<std::size_t>(index)];
}
