// The 233-family writer of new configuration files: a copy of the family's
// template whose tConfigData is rebuilt from the minimum configuration, the
// default points of the chosen I/O layout, the fixed values of the device
// option, and the configuration record and position map of the result.
#include "views/window_ids.h"
#include "views/new_config_233.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "db/whole_file.h"
#include "device/kiv_identify.h"
#include "dictionary/databases.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/config_file_format.h"
#include "views/new_config_support.h"
#include "views/config_file_tables.h"
#include "runtime/line_break.h"

namespace {

constexpr int kPositions = 160;
constexpr int kConfigBytesUsed = 73;  // the record must reach offset 72
constexpr std::uint8_t kRawDeviceType = 4;
// The database engine's "SQL error": a statement the template cannot run.
constexpr int kInvalidQuery = 3501;

// The template's action query, fixed here.
const QString AppendMinimumConfigToConfigData =
    QStringLiteral("INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) "
                   "SELECT PointType, PointNumber, Parameter, Value FROM tMinimumConfig "
                   "ORDER BY PointType, PointNumber, Parameter");

qint16 number(const QString& text) { return rt::cInt(rt::val(text)); }

// The rows of the new file, addressed as the update table addresses them.
class Rows {
 public:
  explicit Rows(db::Connection& cn) : tables_(cn) {}

  // The point number of the first point type 3 row holding `tag`.
  std::optional<qint16> taggedAi(const QString& tag) const { return tables_.firstPointHolding(3, tag); }
  bool pointExists(int type, int point) const { return tables_.pointExists(type, point); }
  // Sets one row's value; false when the row is missing.
  bool set(int type, int point, int parameter, const QString& value) {
    return tables_.setValue(type, point, parameter, value);
  }
  bool setFirst(int type, int parameter, const QString& value) {
    const auto id = tables_.firstRow(type, parameter);
    if (!id) return false;
    tables_.setRowValue(*id, value);
    return true;
  }
  std::optional<QString> firstValue(int type, int parameter) const {
    const auto id = tables_.firstRow(type, parameter);
    if (!id) return std::nullopt;
    return tables_.rowValue(*id);
  }

 private:
  ConfigFileTables tables_;
};

[[noreturn]] void missing(const QString& what) {
  throw rt::Error(3021, QStringLiteral("The template gives the new file no ") + what + QLatin1Char('.'));
}

void require(bool found, const QString& what) {
  if (!found) missing(what);
}

QString rowText(int type, int point, int parameter) {
  return QStringLiteral("value for point type %1, point %2, parameter %3").arg(type).arg(point).arg(parameter);
}

void addDefaultPoints(const NewConfig233Choice& c, NewConfigState& state, db::Connection& cn) {
  if (c.deviceOption == 4) {
    state.AddPoint(QStringLiteral("PI1PIM"), 4, cn);
    state.AddPoint(QStringLiteral("PI2PIM"), 5, cn);
  }
  const auto systemInputs = [&] {
    state.AddPoint(QStringLiteral("LogicAI"), 64, cn);
    state.AddPoint(QStringLiteral("BatteryAI"), 65, cn);
    state.AddPoint(QStringLiteral("SpareAI1"), 66, cn);
    state.AddPoint(QStringLiteral("SpareAI2"), 67, cn);
    state.AddPoint(QStringLiteral("BatTempAI"), 68, cn);
  };
  switch (c.layout) {
    case IoLayout233::FourPointNoIo:
    case IoLayout233::SixPointNoIo: systemInputs(); break;
    case IoLayout233::FourPointWithIo:
      state.AddPoint(QStringLiteral("AuxAI1"), 16, cn);
      systemInputs();
      state.AddPoint(QStringLiteral("DIDeflt1"), 18, cn);
      state.AddPoint(QStringLiteral("AODeflt1"), 17, cn);
      state.AddPoint(QStringLiteral("DODeflt1"), 19, cn);
      break;
    case IoLayout233::SixPointWithIo:
      state.AddPoint(QStringLiteral("DODeflt1"), 19, cn);
      if (c.optAI1 || c.optAI2) state.AddPoint(QStringLiteral("AuxAI1"), 16, cn);
      if (c.optDI1) state.AddPoint(QStringLiteral("DIDeflt1"), 24, cn);
      if (c.optAI2) state.AddPoint(QStringLiteral("AuxAI2"), 17, cn);
      if (c.optDI2) state.AddPoint(QStringLiteral("DIDeflt2"), 25, cn);
      if (c.optAO1) state.AddPoint(QStringLiteral("AODeflt1"), 18, cn);
      if (c.optDO1) state.AddPoint(QStringLiteral("DODeflt2"), 20, cn);
      if (c.optPI1) state.AddPoint(QStringLiteral("AuxPI1"), 21, cn);
      if (c.optDI3) state.AddPoint(QStringLiteral("DIDeflt3"), 26, cn);
      if (c.optPI2) state.AddPoint(QStringLiteral("AuxPI2"), 22, cn);
      if (c.optDI4) state.AddPoint(QStringLiteral("DIDeflt4"), 27, cn);
      systemInputs();
      break;
  }
}

void updateValues(const NewConfig233Choice& c, qint16 pids, db::Connection& cn) {
  Rows rows(cn);
  const bool sixPoint = c.layout == IoLayout233::SixPointNoIo || c.layout == IoLayout233::SixPointWithIo;
  const bool sixWithIo = c.layout == IoLayout233::SixPointWithIo;
  const bool mx234 = c.deviceOption == 4;
  const auto setEach = [&](int type, int point, const std::vector<std::pair<int, const char*>>& values) {
    for (const auto& [parameter, value] : values) rows.set(type, point, parameter, QString::fromLatin1(value));
  };

  if (sixPoint) {
    const auto spare = rows.taggedAi(QStringLiteral("Spare AI1"));
    require(spare.has_value(), QStringLiteral("analog input tagged \"Spare AI1\""));
    setEach(3, *spare, {{0, "Charge In"}, {1, "Volts"}, {2, "100"}, {4, "960"}, {5, "3550"}, {6, "8.0"},
                        {7, "28.0"}, {8, "7.0"}, {9, "24.0"}, {10, "6.0"}, {11, "26.0"}});
    require(rows.pointExists(3, 3), QStringLiteral("analog input 3"));
    setEach(3, 3, {{4, "7390"}, {5, "16650"}, {7, "464"}, {9, "350.0"}, {11, "400.0"}});
  }
  if (sixWithIo && (c.optAI1 || c.optAI2)) {
    if (const auto aux = rows.taggedAi(QStringLiteral("Aux In 1"))) {
      if (c.optDI1) rows.set(3, *aux, 0, QStringLiteral("Spare"));
      setEach(3, *aux, {{4, "650"}, {5, "3225"}});
    }
  }
  if (sixWithIo && c.optAO1) {
    require(rows.pointExists(4, 1), QStringLiteral("analog output 1"));
    rows.set(4, 1, 3, QStringLiteral("3250"));
  }
  if (pids == 0) require(rows.setFirst(15, 3, QStringLiteral("0")), rowText(15, 1, 3));
  require(rows.setFirst(15, 6, c.standardHistory), rowText(15, 1, 6));
  require(rows.setFirst(15, 7, c.extendedHistory), rowText(15, 1, 7));
  rows.setFirst(15, 11,
                newconfig::versionText(newconfig::partNumber(kNewConfigPartNumber233, kDefaultPartNumber233),
                                       newconfig::newestVersion(8)));
  if (gAppTypeId() == 1) {
    require(rows.setFirst(15, 2, QStringLiteral("2570FC")), rowText(15, 1, 2));
    require(rows.setFirst(15, 24, QStringLiteral("2570")), rowText(15, 1, 24));
  } else if (mx234) {
    require(rows.setFirst(15, 2, QStringLiteral("Marlix")), rowText(15, 1, 2));
    require(rows.setFirst(15, 24, QStringLiteral("234")), rowText(15, 1, 24));
  }
  if (!mx234) return;
  if (const auto options = rows.firstValue(46, 2))
    rows.setFirst(46, 2, QString::number(ConfigFileFormat::wholeNumber(*options) | 2));
  rows.setFirst(46, 48, QStringLiteral("5, 4, 13"));
  rows.setFirst(46, 49, QStringLiteral("3, 0, 14"));
  setEach(8, 1, {{4, "5, 4, 0"}, {5, "5, 4, 16"}, {6, "134"}, {7, "0"}});
  setEach(8, 1, {{20, "42, 0, 0"}, {21, "42, 0, 16"}, {22, "129"}, {23, "12"}});
  setEach(3, 1, {{0, "Line Press"}, {1, "PSIA"}, {4, "3000"}, {5, "28000"}});
  setEach(3, 2, {{0, "Aux Press"}, {4, "3000"}, {5, "28000"}});
}

// The template's point tables may leave parameters out: every point of the
// new file gets a row for each parameter its type lists in the dictionary,
// with the value a new point of that type holds, so that no form of the file
// opens on a parameter without a value.
void completePoints(db::Connection& cn) {
  ConfigFileTables tables(cn);
  const auto dictionary = newconfig::dictionaryRows(8, newconfig::newestVersion(8));
  for (const auto& [type, rows] : dictionary) {
    std::map<int, std::set<int>> held;
    for (const ConfigFileTables::StoredValue& v : tables.valuesOf(type)) held[v.pointNumber].insert(v.parameter);
    for (const auto& [point, parameters] : held)
      for (const newconfig::DictionaryRow& row : rows)
        if (!parameters.count(row.parameter))
          tables.addValue(type, point, row.parameter, newconfig::newPointRowText(row, 50));
  }
}

void storeConfigRecord(qint16 pids, NewConfigState& state, db::Connection& cn) {
  ConfigFileTables tables(cn);
  const auto only = tables.onlyConfig();
  if (!only) missing(QStringLiteral("configuration record"));
  const qint64 row = only->first;
  state.mConfig = only->second;
  if (state.mConfig.size() < kConfigBytesUsed)
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The template's configuration record is shorter than %1 bytes.").arg(kConfigBytesUsed));
  for (int i = 1; i <= 20; ++i) {
    const qint16 count = state.mNumPoints[static_cast<std::size_t>(i)];
    if (count < 0 || count > 255)
      throw rt::Error(rt::kOverflow, QStringLiteral("A count of %1 does not fit the configuration record.").arg(count));
    state.mConfig[i + 5] = static_cast<char>(count);
  }
  state.mConfig[24] = static_cast<char>(kRawDeviceType);
  if (pids < 0 || pids > 255) throw rt::Error(rt::kOverflow);
  state.mConfig[72] = static_cast<char>(pids);
  tables.setConfigRow(row, state.mConfig, state.mPosition);
}

}  // namespace

QString Dflt233TemplatePath() {
  const QString folder = QFileInfo(gTemplateDbFile()).absolutePath();
  return QDir(folder).filePath(QStringLiteral("Dflt233.960"));
}

bool CreateConfigFile_233(const QString& path, const NewConfig233Choice& choice, NewConfigState& state) {
  try {
    for (int entry : {1, 3, 4, 6}) state.mNumPoints[static_cast<std::size_t>(entry)] = 0;
    state.mNumPoints[2] = 3;
    state.mNextAI = 4;
    state.mNextAO = state.mNextDI = state.mNextDO = state.mNextPI = 1;
    state.mPosition = QByteArray(kPositions, '\0');
    for (int p = 0; p < 70; ++p) state.mPosition[p] = static_cast<char>(p < 3 ? 3 : 255);
    const qint16 pids = number(choice.pids);

    const QString templatePath = Dflt233TemplatePath();
    if (gTemplateDbFile().isEmpty() || !QFileInfo(templatePath).isFile()) {
      state.tell(QStringLiteral("Unable to create new configuration file.") + rt::kCrLf +
                     QStringLiteral("Can't find template file ") + templatePath,
                 ui::Icon::Warning, ui::appTitle());
      return false;
    }
    std::optional<db::WholeFile> file;
    try {
      file.emplace(path);
      file->copyDatabase(templatePath);
    } catch (const rt::Error&) {
      state.tell(QStringLiteral("Unable to create new configuration file.") + rt::kCrLf +
                     QStringLiteral("Make sure file ") + path + QStringLiteral(" is not currently open."),
                 ui::Icon::Warning, ui::appTitle());
      return false;
    }
    db::Connection cn(file->path(), db::OpenMode::ReadWrite);
    db::Transaction transaction(cn);
    state.status(QStringLiteral("Creating point table"));
    ConfigFileTables(cn).removeAllValues();
    ConfigFileTables(cn).appendDefaults(AppendMinimumConfigToConfigData);
    addDefaultPoints(choice, state, cn);
    state.status(QStringLiteral("Updating parameter values"));
    updateValues(choice, pids, cn);
    completePoints(cn);
    state.mNumPoints[5] = number(choice.stations);
    state.mNumPoints[7] = pids;
    state.mNumPoints[13] = number(choice.fsts);
    storeConfigRecord(pids, state, cn);
    if (newconfig::finish(*file, cn, transaction, false) == newconfig::Finished::TargetHeld) {
      state.tell(QStringLiteral("Unable to create new configuration file.") + rt::kCrLf +
                     QStringLiteral("Make sure file ") + path + QStringLiteral(" is not currently open."),
                 ui::Icon::Warning, ui::appTitle());
      return false;
    }
    state.status(QString());
    return true;
  } catch (const rt::Error& e) {
    if (e.number() == kInvalidQuery) {
      state.tell(QStringLiteral("Config file cannot be created: Invalid Query."), ui::Icon::Critical,
                 win::frmNewConfigFile.toString() + QStringLiteral(".CreateConfigFile_233"));
    } else {
      state.tell(QStringLiteral(" Error ") + QString::number(e.number()) + rt::kCrLf + e.description(),
                 ui::Icon::Warning, ui::appTitle());
    }
  }
  return false;
}
