// clsKivData: the metadata cache of one online device connection.
#include "device/cls_kiv_data.h"

#include <QDir>
#include <QFile>

#include "db/recordset.h"
#include "db/scratch.h"
#include "dictionary/user_data_points.h"
#include "runtime/error.h"

namespace {

constexpr int kConfigEntries = 256;
constexpr int kPositionEntries = 240;
constexpr int kNoEntry = -1;
constexpr int kDuplicateKey = 457;

[[noreturn]] void outOfRange() { throw rt::Error(rt::kSubscriptOutOfRange); }

QString textAt(const QStringList& list, int index) {
  return index >= 0 && index < list.size() ? list.at(index) : QString();
}

qint16 byteAt(const std::vector<std::uint8_t>& table, int index) {
  return index >= 0 && index < static_cast<int>(table.size()) ? table[index] : kNoEntry;
}

void closeIfOpen(const std::shared_ptr<db::Recordset>& rs) {
  if (rs && rs->State() == db::ObjectState::Open) rs->Close();
}

}  // namespace

clsKivData::clsKivData()
    : displayTypes_(kInitialDisplayCount, 255),
      displayPointTypes_(kInitialDisplayCount, 255),
      displayNames_(QList<QString>(kInitialDisplayCount)) {
  rsExtraFstParameters = std::make_shared<db::Recordset>();
  rsKivPointTypes = std::make_shared<db::Recordset>();
  rsKivParameters = std::make_shared<db::Recordset>();
  setUserDataPoints(std::make_shared<clsUserDataPoints>());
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
  parentView_ = nullptr;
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
  const int end = std::min<int>(256, static_cast<int>(pointTypeTypes_.size()));
  for (int t = 0; t < end; ++t) {
    if (pointTypeTypes_[t] == iPgm) types << QString::number(t);
  }
  return types.join(QLatin1Char(' '));
}

void clsKivData::StoreUserProgramName(const QStringList& names) { userProgramNames_ = names; }
void clsKivData::StoreUserProgramVersion(const QStringList& versions) { userProgramVersions_ = versions; }
void clsKivData::StoreUserProgramDate(const QStringList& dates) { userProgramDates_ = dates; }
void clsKivData::StoreUserProgramId(const QList<qint32>& ids) { userProgramIds_ = ids; }

// --- user displays and user point types ----------------------------------------------------

std::uint8_t clsKivData::KivDisplayType(int index) const {
  if (index < 0 || index >= static_cast<int>(displayTypes_.size())) outOfRange();
  return displayTypes_[index];
}
void clsKivData::StoreKivDisplayType(const std::vector<std::uint8_t>& table) { displayTypes_ = table; }

QString clsKivData::KivDisplayName(int index) const {
  if (index < 0 || index >= displayNames_.size()) outOfRange();
  return displayNames_.at(index);
}
void clsKivData::StoreKivDisplayName(const QStringList& names) { displayNames_ = names; }

qint16 clsKivData::KivDisplayPointType(int index) const { return byteAt(displayPointTypes_, index); }
void clsKivData::StoreKivDisplayPointType(const std::vector<std::uint8_t>& table) { displayPointTypes_ = table; }
qint16 clsKivData::KivPointTypeType(int index) const { return byteAt(pointTypeTypes_, index); }
void clsKivData::StoreKivPointTypeType(const std::vector<std::uint8_t>& table) { pointTypeTypes_ = table; }
qint16 clsKivData::KivPointTypePointType(int index) const { return byteAt(pointTypePointTypes_, index); }
void clsKivData::StoreKivPointTypePointType(const std::vector<std::uint8_t>& table) { pointTypePointTypes_ = table; }

QString clsKivData::KivDisplayMenuDef(int index) const { return textAt(menuDefs_, index); }
void clsKivData::KivDisplayMenuDef(int index, const QString& text) {
  if (index >= 0 && index < menuDefs_.size()) menuDefs_[index] = text;
}
void clsKivData::StoreKivDisplayMenuDef(const QStringList& defs) { menuDefs_ = defs; }

QString clsKivData::KivDisplayTreeDef(int index) const { return textAt(treeDefs_, index); }
void clsKivData::KivDisplayTreeDef(int index, const QString& text) {
  if (index >= 0 && index < treeDefs_.size()) treeDefs_[index] = text;
}
void clsKivData::StoreKivDisplayTreeDef(const QStringList& defs) { treeDefs_ = defs; }

// --- cached displays --------------------------------------------------------------------------

QString clsKivData::cachedDisplayFile(int iDisplayNumber) {
  return QDir(db::scratchFolder()).filePath(QString::number(iDisplayNumber) + QStringLiteral(".tmp"));
}

bool clsKivData::IsCachedDisplay(int iDisplayNumber) const { return cachedDisplays_.contains(iDisplayNumber); }

void clsKivData::CachedDisplayAdd(int iDisplayNumber) {
  if (cachedDisplays_.contains(iDisplayNumber))
    throw rt::Error(kDuplicateKey, QStringLiteral("This key is already associated with an element of this collection"));
  cachedDisplays_.append(iDisplayNumber);
}

void clsKivData::CachedDisplayRemove(int iDisplayNumber) {
  cachedDisplays_.removeAll(iDisplayNumber);
  QFile::remove(cachedDisplayFile(iDisplayNumber));
}

void clsKivData::ClearCachedDisplays() {
  const QList<int> displays = cachedDisplays_;
  cachedDisplays_.clear();
  for (int n : displays) QFile::remove(cachedDisplayFile(n));
}

// --- value conversions -----------------------------------------------------------------------

void clsKivData::KivSeries(qint16 series) {
  if (series < 0 || series > 255) throw rt::Error(rt::kOverflow);
  kivSeries_ = static_cast<std::uint8_t>(series);
}
