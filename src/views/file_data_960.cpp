// clsFileData_960: defaults, index bounds and release of a ".960" file's data object.
#include "views/file_data_960.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/user_data_points.h"
#include "runtime/error.h"

namespace {

// Guards the bytes of the two stored tables and manages the resources of the object that holds
// them. Construction creates the parts, the recordsets, a connection object and a set of user data
// points, so members are there before a reader fills them. The Store methods replace a table
// whole, and the index accessors then check against its current size. Destruction closes the
// recordsets first and the connection after them.
[[noreturn]] void outOfRange() { throw rt::Error(rt::kSubscriptOutOfRange); }

// Exceptions stop here because the destructor calls this: one leaving a destructor would end the
// program.
void closeQuietly(const std::shared_ptr<db::Recordset>& rs) {
  try {
    if (rs) rs->Close();
  } catch (...) {
  }
}

}  // namespace

clsFileData_960::clsFileData_960() {
  parts().make<LogSizes>();
  parts().make<UserDisplayTables>(UserDisplayTables::Outside::Fails);
  parts().make<UserProgramNames>(UserProgramNames::Store::KeepsNamesWhenGivenNone);
  parts().make<DeviceIdentity>();
  LastPointType = -99;
  PointTypeBookmark = QVariant::fromValue<qint16>(0);
  rsKivPointTypes = std::make_shared<db::Recordset>();
  rsKivParameters = std::make_shared<db::Recordset>();
  rsExtraFstParameters = std::make_shared<db::Recordset>();
  rsConfigData = std::make_shared<db::Recordset>();
  cnConfigDB = std::make_shared<db::Connection>();
  setUserDataPoints(std::make_shared<clsUserDataPoints>());
}

clsFileData_960::~clsFileData_960() {
  // Every step runs whatever the one before it did.
  closeQuietly(rsKivPointTypes);
  closeQuietly(rsKivParameters);
  closeQuietly(rsExtraFstParameters);
  closeQuietly(rsConfigData);
  try {
    if (cnConfigDB) cnConfigDB->close();
  } catch (...) {
  }
  rsKivPointTypes.reset();
  rsKivParameters.reset();
  rsExtraFstParameters.reset();
  rsConfigData.reset();
  cnConfigDB.reset();
  setUserDataPoints(nullptr);
  mParentView(nullptr);
}

std::uint8_t clsFileData_960::KivConfig(int index) const {
  if (index < 0 || index >= static_cast<int>(vConfig.size())) outOfRange();
  return vConfig[index];
}

void clsFileData_960::KivConfig(int index, int value) {
  if (index < 0 || index >= static_cast<int>(vConfig.size())) outOfRange();
  // The check comes before the cast, which would otherwise wrap 256 to 0 and store it.
  if (value < 0 || value > 255) throw rt::Error(rt::kOverflow);
  vConfig[index] = static_cast<std::uint8_t>(value);
}

void clsFileData_960::StoreKivConfig(std::span<const std::uint8_t> reply) {
  vConfig.assign(reply.begin(), reply.end());
}

std::uint8_t clsFileData_960::PointTypePosition(int index) const {
  if (index < 0) outOfRange();
  // Before a table is stored the vector is empty, so index 0 already answers 0 here.
  if (index >= static_cast<int>(vPosition.size())) return 0;
  return vPosition[index];
}

void clsFileData_960::StorePointTypePosition(std::span<const std::uint8_t> table) {
  vPosition.assign(table.begin(), table.end());
}
