// clsFileData_960: defaults, index bounds and release of a ".960" file's data object.
#include "views/file_data_960.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/user_data_points.h"
#include "runtime/error.h"

namespace {

// Display numbers the flagship family has (0 to 245).
constexpr int kDisplaySlots = 246;
constexpr std::uint8_t kNoDisplay = 255;

[[noreturn]] void outOfRange() { throw rt::Error(rt::kSubscriptOutOfRange); }

template <class List>
const auto& element(const std::optional<List>& list, int index) {
  if (!list || index < 0 || index >= static_cast<int>(list->size())) outOfRange();
  return (*list)[index];
}

template <class List>
void store(std::optional<List>& kept, const List& given) {
  if (given.empty()) outOfRange();
  kept = given;
}

QString textAt(const std::optional<QStringList>& list, int index) {
  if (!list || index < 0 || index >= list->size()) return {};
  return list->at(index);
}

void setTextAt(std::optional<QStringList>& list, int index, const QString& text) {
  if (!list || index < 0 || index >= list->size()) return;
  (*list)[index] = text;
}

void closeQuietly(const std::shared_ptr<db::Recordset>& rs) {
  try {
    if (rs) rs->Close();
  } catch (...) {
  }
}

}  // namespace

clsFileData_960::clsFileData_960() {
  displayNames_ = QStringList();
  for (int i = 0; i < kDisplaySlots; ++i) displayNames_->append(QString());
  displayPointTypes_ = std::vector<std::uint8_t>(kDisplaySlots, kNoDisplay);
  displayTypes_ = std::vector<std::uint8_t>(kDisplaySlots, kNoDisplay);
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
  parentView_ = nullptr;
}

std::uint8_t clsFileData_960::KivConfig(int index) const {
  if (index < 0 || index >= static_cast<int>(vConfig.size())) outOfRange();
  return vConfig[index];
}

void clsFileData_960::KivConfig(int index, int value) {
  if (index < 0 || index >= static_cast<int>(vConfig.size())) outOfRange();
  if (value < 0 || value > 255) throw rt::Error(rt::kOverflow);
  vConfig[index] = static_cast<std::uint8_t>(value);
}

void clsFileData_960::StoreKivConfig(std::span<const std::uint8_t> reply) {
  vConfig.assign(reply.begin(), reply.end());
}

std::uint8_t clsFileData_960::PointTypePosition(int index) const {
  if (index < 0) outOfRange();
  if (index >= static_cast<int>(vPosition.size())) return 0;
  return vPosition[index];
}

void clsFileData_960::StorePointTypePosition(std::span<const std::uint8_t> table) {
  vPosition.assign(table.begin(), table.end());
}

QString clsFileData_960::UserProgramName(int iPgm) const { return textAt(userProgramNames_, iPgm); }

void clsFileData_960::StoreUserProgramName(const QStringList& sUserProgramName) {
  if (sUserProgramName.isEmpty()) return;
  userProgramNames_ = sUserProgramName;
}

std::uint8_t clsFileData_960::KivDisplayType(int index) const { return element(displayTypes_, index); }
void clsFileData_960::StoreKivDisplayType(const std::vector<std::uint8_t>& bDisplayType) {
  store(displayTypes_, bDisplayType);
}

QString clsFileData_960::KivDisplayName(int index) const { return element(displayNames_, index); }
void clsFileData_960::StoreKivDisplayName(const QStringList& sDisplayName) { store(displayNames_, sDisplayName); }

qint16 clsFileData_960::KivDisplayPointType(int index) const { return element(displayPointTypes_, index); }
void clsFileData_960::StoreKivDisplayPointType(const std::vector<std::uint8_t>& bDisplayPointType) {
  store(displayPointTypes_, bDisplayPointType);
}

qint16 clsFileData_960::KivPointTypeType(int index) const { return element(pointTypeTypes_, index); }
void clsFileData_960::StoreKivPointTypeType(const std::vector<std::uint8_t>& bPointTypeType) {
  store(pointTypeTypes_, bPointTypeType);
}

qint16 clsFileData_960::KivPointTypePointType(int index) const { return element(pointTypePointTypes_, index); }
void clsFileData_960::StoreKivPointTypePointType(const std::vector<std::uint8_t>& bPointTypePointType) {
  store(pointTypePointTypes_, bPointTypePointType);
}

QString clsFileData_960::KivDisplayMenuDef(int index) const { return textAt(menuDefs_, index); }
void clsFileData_960::KivDisplayMenuDef(int index, const QString& sText) { setTextAt(menuDefs_, index, sText); }
void clsFileData_960::StoreKivDisplayMenuDef(const QStringList& sDisplayMenuDef) { store(menuDefs_, sDisplayMenuDef); }

QString clsFileData_960::KivDisplayTreeDef(int index) const { return textAt(treeDefs_, index); }
void clsFileData_960::KivDisplayTreeDef(int index, const QString& sText) { setTextAt(treeDefs_, index, sText); }
void clsFileData_960::StoreKivDisplayTreeDef(const QStringList& sDisplayTreeDef) { store(treeDefs_, sDisplayTreeDef); }

void clsFileData_960::KivSeries(qint16 series) {
  if (series < 0 || series > 255) throw rt::Error(rt::kOverflow);
  kivSeries_ = static_cast<std::uint8_t>(series);
}
