// clsKivData: the metadata cache of one online device connection.
#include "device/cls_kiv_data.h"

#include <algorithm>

#include "db/recordset.h"
#include "dictionary/user_data_points.h"
#include "runtime/error.h"

namespace {

constexpr int kConfigEntries = 256;
constexpr int kPositionEntries = 240;

[[noreturn]] void outOfRange() { throw rt::Error(rt::kSubscriptOutOfRange); }

QString textAt(const QStringList& list, int index) {
  return index >= 0 && index < list.size() ? list.at(index) : QString();
}

void closeIfOpen(const std::shared_ptr<db::Recordset>& rs) {
  if (rs && rs->State() == db::ObjectState::Open) rs->Close();
}

}  // namespace

clsKivData::clsKivData() : UserDisplayTables(UserDisplayTables::Outside::AnswersNoEntry) {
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
    ClearCachedDisplays();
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

// --- user programs ------------------------------------------------------------------------

QString clsKivData::UserProgramName(int iPgm) const { return textAt(userProgramNames_, iPgm); }
QString clsKivData::UserProgramVersion(int iPgm) const { return textAt(userProgramVersions_, iPgm); }
QString clsKivData::UserProgramDate(int iPgm) const { return textAt(userProgramDates_, iPgm); }

qint32 clsKivData::UserProgramId(int iPgm) const {
  return iPgm >= 0 && iPgm < userProgramIds_.size() ? userProgramIds_.at(iPgm) : 0;
}

void clsKivData::SetUserProgramId(int iPgm, qint32 lUserProgramId) {
  if (iPgm >= 0 && iPgm < userProgramIds_.size()) userProgramIds_[iPgm] = lUserProgramId;
}

QString clsKivData::UserProgramPointTypes(int iPgm) const {
  QStringList types;
  const int end = std::min(256, KivPointTypeTypeCount());
  for (int t = 0; t < end; ++t) {
    if (KivPointTypeType(t) == iPgm) types << QString::number(t);
  }
  return types.join(QLatin1Char(' '));
}

void clsKivData::StoreUserProgramName(const QStringList& names) { userProgramNames_ = names; }
void clsKivData::StoreUserProgramVersion(const QStringList& versions) { userProgramVersions_ = versions; }
void clsKivData::StoreUserProgramDate(const QStringList& dates) { userProgramDates_ = dates; }
void clsKivData::StoreUserProgramId(const QList<qint32>& ids) { userProgramIds_ = ids; }
