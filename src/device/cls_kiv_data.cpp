// clsKivData: the metadata cache of one online device connection.
#include "device/cls_kiv_data.h"

#include "db/recordset.h"
#include "dictionary/user_data_points.h"
#include "runtime/error.h"

namespace {

constexpr int kConfigEntries = 256;
constexpr int kPositionEntries = 240;

[[noreturn]] void outOfRange() { throw rt::Error(rt::kSubscriptOutOfRange); }

void closeIfOpen(const std::shared_ptr<db::Recordset>& rs) {
  if (rs && rs->State() == db::ObjectState::Open) rs->Close();
}

}  // namespace

clsKivData::clsKivData() {
  parts().make<RequestAddresses>();
  parts().make<DeviceLinkFacts>();
  parts().make<LogSizes>();
  parts().make<UserDisplayTables>(UserDisplayTables::Outside::AnswersNoEntry);
  parts().make<UserProgramNames>(UserProgramNames::Store::TakesAnyList);
  parts().make<UserProgramTable>();
  parts().make<CachedDisplays>();
  parts().make<DeviceIdentity>();
  rsExtraFstParameters = std::make_shared<db::Recordset>();
  rsKivPointTypes = std::make_shared<db::Recordset>();
  rsKivParameters = std::make_shared<db::Recordset>();
  setUserDataPoints(std::make_shared<clsUserDataPoints>());
  // Every device answers the broadcast address until identification says otherwise.
  KivAddress(240);
  KivGroup(240);
}

clsKivData::~clsKivData() {
  // A destructor must not throw: a file that cannot be removed is left.
  try {
    as<CachedDisplays>()->ClearCachedDisplays();
  } catch (...) {
  }
  try {
    closeIfOpen(rsKivPointTypes);
    closeIfOpen(rsKivParameters);
    closeIfOpen(rsExtraFstParameters);
  } catch (...) {
  }
  rsKivPointTypes.reset();
  rsKivParameters.reset();
  rsExtraFstParameters.reset();
  setUserDataPoints(nullptr);
  mParentView(nullptr);
}

// --- configuration reply and I/O position table --------------------------------------

std::uint8_t clsKivData::KivConfig(int index) const {
  if (index < 0 || index >= kConfigEntries) return 0;
  return mKivConfig_[index];
}

void clsKivData::StoreKivConfig(std::span<const std::uint8_t> reply) {
  if (reply.size() <= 5) outOfRange();
  const int n = reply[5];
  const int last = n >= 251 ? kConfigEntries - 1 : n + 5;
  for (int i = 0; i <= last; ++i) {
    if (i >= static_cast<int>(reply.size())) outOfRange();
    mKivConfig_[i] = reply[i];
  }
  for (int i = last + 1; i < kConfigEntries; ++i) mKivConfig_[i] = 0;
}

std::uint8_t clsKivData::PointTypePosition(int index) const {
  if (index < 0 || index >= kPositionEntries) outOfRange();
  return mPointTypePosition_[index];
}

void clsKivData::StorePointTypePosition(std::span<const std::uint8_t> table) {
  for (int i = 0; i < kPositionEntries; ++i) {
    if (i >= static_cast<int>(table.size())) outOfRange();
    mPointTypePosition_[i] = table[i];
  }
}
