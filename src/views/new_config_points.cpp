// The point bookkeeping of the new configuration file writers: the default
// point counts of the 230 series, and AddPoint, which copies one default I/O
// point of the 233 family from its table in the new file into tConfigData.
// The append statements are fixed here, one per default point table; no SQL
// is ever read from the file.
#include "views/window_ids.h"
#include "views/new_config_state.h"

#include <QLatin1String>

#include "db/connection.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/config_file_tables.h"

namespace {

enum class Kind { DI, DO, AI, AO, PI };

struct DefaultPointTable {
  const char* key;    // compared in upper case
  const char* table;  // the default rows of one point
  const char* renumber;  // gives every row of the table one point number
  const char* append;    // copies the table's rows into tConfigData
  Kind kind;
  int countEntry;     // the header slot of the kind's count
  char positionCode;  // the point type marked in the position map
};

// Count entries follow the configuration header (1 DI, 2 AI, 3 DO, 4 AO,
// 6 PI); position codes are point type numbers.
constexpr DefaultPointTable kTables[] = {
    {"DIDEFLT1", "tDIDeflt1",
     "UPDATE tDIDeflt1 SET PointNumber = ?",
     // AppendDIDeflt1ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tDIDeflt1 ORDER BY PointType, Parameter",
     Kind::DI, 1, 1},
    {"DIDEFLT2", "tDIDeflt2",
     "UPDATE tDIDeflt2 SET PointNumber = ?",
     // AppendDIDeflt2ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tDIDeflt2 ORDER BY PointType, Parameter",
     Kind::DI, 1, 1},
    {"DIDEFLT3", "tDIDeflt3",
     "UPDATE tDIDeflt3 SET PointNumber = ?",
     // AppendDIDeflt3ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tDIDeflt3 ORDER BY PointType, Parameter",
     Kind::DI, 1, 1},
    {"DIDEFLT4", "tDIDeflt4",
     "UPDATE tDIDeflt4 SET PointNumber = ?",
     // AppendDIDeflt4ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tDIDeflt4 ORDER BY PointType, Parameter",
     Kind::DI, 1, 1},
    {"PI1PIM", "tPI1PIM",
     "UPDATE tPI1PIM SET PointNumber = ?",
     // AppendPI1PIMToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tPI1PIM ORDER BY PointType, Parameter",
     Kind::PI, 6, 5},
    {"PI2PIM", "tPI2PIM",
     "UPDATE tPI2PIM SET PointNumber = ?",
     // AppendPI2PIMToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tPI2PIM ORDER BY PointType, Parameter",
     Kind::PI, 6, 5},
    {"AUXPI1", "tAuxPI1",
     "UPDATE tAuxPI1 SET PointNumber = ?",
     // AppendAuxPI1ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tAuxPI1 ORDER BY PointType, Parameter",
     Kind::PI, 6, 5},
    {"AUXPI2", "tAuxPI2",
     "UPDATE tAuxPI2 SET PointNumber = ?",
     // AppendAuxPI2ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tAuxPI2 ORDER BY PointType, Parameter",
     Kind::PI, 6, 5},
    {"AUXAI1", "tAuxAI1",
     "UPDATE tAuxAI1 SET PointNumber = ?",
     // AppendAuxAI1ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tAuxAI1 ORDER BY PointType, Parameter",
     Kind::AI, 2, 3},
    {"AUXAI2", "tAuxAI2",
     "UPDATE tAuxAI2 SET PointNumber = ?",
     // AppendAuxAI2ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tAuxAI2 ORDER BY PointType, Parameter",
     Kind::AI, 2, 3},
    {"LOGICAI", "tLogicAI",
     "UPDATE tLogicAI SET PointNumber = ?",
     // AppendLogicAIToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tLogicAI ORDER BY PointType, Parameter",
     Kind::AI, 2, 3},
    {"BATTERYAI", "tBatteryAI",
     "UPDATE tBatteryAI SET PointNumber = ?",
     // AppendBatteryAIToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tBatteryAI ORDER BY PointType, Parameter",
     Kind::AI, 2, 3},
    {"SPAREAI1", "tSpareAI1",
     "UPDATE tSpareAI1 SET PointNumber = ?",
     // AppendSpareAI1ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tSpareAI1 ORDER BY PointType, Parameter",
     Kind::AI, 2, 3},
    {"SPAREAI2", "tSpareAI2",
     "UPDATE tSpareAI2 SET PointNumber = ?",
     // AppendSpareAI2ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tSpareAI2 ORDER BY PointType, Parameter",
     Kind::AI, 2, 3},
    {"BATTEMPAI", "tBatTempAI",
     "UPDATE tBatTempAI SET PointNumber = ?",
     // AppendBatTempAIToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tBatTempAI ORDER BY PointType, Parameter",
     Kind::AI, 2, 3},
    {"DODEFLT1", "tDODeflt1",
     "UPDATE tDODeflt1 SET PointNumber = ?",
     // AppendDODeflt1ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tDODeflt1 ORDER BY PointType, Parameter",
     Kind::DO, 3, 2},
    {"DODEFLT2", "tDODeflt2",
     "UPDATE tDODeflt2 SET PointNumber = ?",
     // AppendDODeflt2ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tDODeflt2 ORDER BY PointType, Parameter",
     Kind::DO, 3, 2},
    {"AODEFLT1", "tAODeflt1",
     "UPDATE tAODeflt1 SET PointNumber = ?",
     // AppendAODeflt1ToConfigData
     "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
     "SELECT PointType, PointNumber, Parameter, Value FROM tAODeflt1 ORDER BY PointType, Parameter",
     Kind::AO, 4, 4},
};

qint16& counter(NewConfigState& state, Kind kind) {
  switch (kind) {
    case Kind::DI: return state.mNextDI;
    case Kind::DO: return state.mNextDO;
    case Kind::AI: return state.mNextAI;
    case Kind::AO: return state.mNextAO;
    case Kind::PI: break;
  }
  return state.mNextPI;
}

qint16 plusOne(qint16 value) { return rt::cInt(static_cast<double>(value) + 1); }

}  // namespace

void NewConfigState::SetDefaultPointCounts_230(bool vu237) {
  mNumPoints.fill(0);
  mNumPoints[0] = vu237 ? 8 : 4;
  static constexpr std::array<std::pair<int, qint16>, 20> kCounts{{
      {8, 7},   {12, 1},  {13, 1},  {14, 3},  {15, 1}, {16, 4},  {17, 32},  {20, 12},  {21, 20}, {43, 4},
      {55, 1},  {57, 16}, {58, 6},  {59, 1},  {80, 2}, {86, 1},  {94, 6},   {98, 16},  {117, 5}, {118, 12},
  }};
  for (const auto& [type, count] : kCounts) mNumPoints[static_cast<std::size_t>(type)] = count;
}

void NewConfigState::AddPoint(const QString& key, qint16 position, db::Connection& cn) {
  const QString upper = key.toUpper();
  const DefaultPointTable* found = nullptr;
  for (const DefaultPointTable& t : kTables) {
    if (upper == QLatin1String(t.key)) {
      found = &t;
      break;
    }
  }
  if (!found) {
    tell(QStringLiteral("Point ") + key + QStringLiteral(" could not be added to tConfigData"), ui::Icon::Critical,
         win::frmNewConfigFile.toString() + QStringLiteral(".AddPoint"));
    return;
  }
  // The position map is checked before the file changes, so a bad position
  // leaves the file and the bookkeeping as they were.
  if (position < 0 || position >= mPosition.size())
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("I/O position %1 lies outside the position map.").arg(position));
  qint16& next = counter(*this, found->kind);
  const qint16 number = next;
  const qint16 count = plusOne(mNumPoints[static_cast<std::size_t>(found->countEntry)]);
  const qint16 following = plusOne(number);

  cn.execute(QString::fromLatin1(found->renumber), {number});
  ConfigFileTables(cn).appendDefaults(QString::fromLatin1(found->append));

  mNumPoints[static_cast<std::size_t>(found->countEntry)] = count;
  mPosition[position] = found->positionCode;
  next = following;
}
