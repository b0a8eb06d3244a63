// The SQL of a configuration file's tables.
#include "views/config_file_tables.h"

#include <algorithm>

#include "db/catalog.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/statement.h"
#include "runtime/error.h"
#include "views/config_file_format.h"

namespace {

const QString kConfig = QStringLiteral("tConfig");
const QString kConfigData = QStringLiteral("tConfigData");

// The bytes of a row's two data columns, joined; a row whose second column
// does not continue a full first one is refused, named by `what`.
QByteArray joined(const db::Value& data, const db::Value& data2, const QString& what) {
  const QByteArray first = ConfigFileFormat::bytesOf(data);
  const QByteArray rest = ConfigFileFormat::bytesOf(data2);
  if (first.size() > ConfigFileFormat::kDisplayDataBytes ||
      (!rest.isEmpty() && first.size() != ConfigFileFormat::kDisplayDataBytes))
    throw rt::Error(5, QStringLiteral("%1 is damaged: its first part holds %2 bytes, its second %3.")
                           .arg(what)
                           .arg(first.size())
                           .arg(rest.size()));
  return first + rest;
}

std::pair<db::Value, db::Value> split(const QByteArray& bytes) {
  const qsizetype n = ConfigFileFormat::kDisplayDataBytes;
  return {ConfigFileFormat::valueOf(bytes.left(n)), ConfigFileFormat::valueOf(bytes.size() > n ? bytes.mid(n) : QByteArray())};
}

qint64 rowsOf(const db::Connection& cn, const QString& table) {
  if (!db::tableExists(cn, table)) return 0;
  return cn.scalar(QStringLiteral("SELECT count(*) FROM main.") + table).toLongLong();
}

void run(db::Statement& st, const db::Values& values) {
  st.bind(values);
  st.step();
  st.reset();
}

}  // namespace

ConfigFileTables::ConfigFileTables(db::Connection& cn) : cn_(cn) {}

ConfigFileTables::~ConfigFileTables() = default;

db::Statement& ConfigFileTables::statement(std::unique_ptr<db::Statement>& held, const char* sql) {
  if (!held) held = std::make_unique<db::Statement>(cn_, QString::fromLatin1(sql));
  return *held;
}

bool ConfigFileTables::wellFormed() const {
  for (const char* column : {"Config", "Position"})
    if (!db::columnExists(cn_, kConfig, QString::fromLatin1(column))) return false;
  for (const char* column : {"ConfigHeaderID", "PointType", "PointNumber", "Parameter", "Value"})
    if (!db::columnExists(cn_, kConfigData, QString::fromLatin1(column))) return false;
  if (cn_.scalar(QStringLiteral("SELECT count(*) FROM main.tConfig")).toLongLong() < 1) return false;
  return cn_.scalar(QStringLiteral("SELECT count(*) FROM main.tConfigData")).toLongLong() >= 1;
}

bool ConfigFileTables::firstConfig(QByteArray& config, QByteArray& position) const {
  db::Statement st(cn_, QStringLiteral("SELECT Config, Position FROM tConfig ORDER BY rowid LIMIT 1"));
  if (!st.step()) return false;
  config = ConfigFileFormat::bytesOf(st.column(0));
  position = ConfigFileFormat::bytesOf(st.column(1));
  return true;
}

void ConfigFileTables::openValues(db::Recordset& rows) const {
  rows.openTable(cn_, kConfigData, db::CursorKind::Keyset, db::LockKind::Optimistic);
  rows.Sort(QStringLiteral("ConfigHeaderID, PointType, PointNumber, Parameter"));
}

void ConfigFileTables::addConfig(const db::Value& config, const db::Value& position) {
  cn_.execute(QStringLiteral("INSERT INTO tConfig (Config, Position) VALUES (?, ?)"), {config, position});
}

void ConfigFileTables::addConfig(qint32 uploadId, const db::Value& config, const db::Value& position) {
  cn_.execute(QStringLiteral("INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (?, ?, ?)"),
              {uploadId, config, position});
}

void ConfigFileTables::setFirstConfig(const db::Value& config) {
  cn_.execute(QStringLiteral("UPDATE tConfig SET Config = ? WHERE rowid = (SELECT min(rowid) FROM tConfig)"),
              {config});
}

std::optional<std::pair<qint64, QByteArray>> ConfigFileTables::onlyConfig() const {
  db::Statement read(cn_, QStringLiteral("SELECT rowid, Config FROM tConfig"));
  if (!read.step()) return std::nullopt;
  std::pair<qint64, QByteArray> row{read.column(0).toLongLong(), ConfigFileFormat::bytesOf(read.column(1))};
  if (read.step()) throw rt::Error(3001, QStringLiteral("The template holds more than one configuration record."));
  return row;
}

void ConfigFileTables::setConfigRow(qint64 row, const db::Value& config, const db::Value& position) {
  cn_.execute(QStringLiteral("UPDATE tConfig SET Config = ?, Position = ? WHERE rowid = ?"), {config, position, row});
}

void ConfigFileTables::addValue(int pointType, int pointNumber, int parameter, const QString& value) {
  run(statement(insertNew_, "INSERT INTO tConfigData (PointType, PointNumber, Parameter, Value) VALUES (?, ?, ?, ?)"),
      {pointType, pointNumber, parameter, value});
}

void ConfigFileTables::addValue(qint32 uploadId, int pointType, int pointNumber, int parameter, const QString& value) {
  run(statement(insertUpload_, "INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                               "VALUES (?, ?, ?, ?, ?)"),
      {uploadId, pointType, pointNumber, parameter, value});
}

void ConfigFileTables::removePointsAbove(int pointType, int lastPoint) {
  cn_.execute(QStringLiteral("DELETE FROM tConfigData WHERE PointType = ? AND PointNumber > ?"),
              {pointType, lastPoint});
}

void ConfigFileTables::removeAllValues() { cn_.execute(QStringLiteral("DELETE FROM tConfigData")); }

void ConfigFileTables::appendDefaults(const QString& sql) { cn_.execute(sql); }

std::optional<qint16> ConfigFileTables::firstPointHolding(int pointType, const QString& value) const {
  const db::Value n = cn_.scalar(QStringLiteral("SELECT PointNumber FROM tConfigData WHERE PointType = ? "
                                                "AND Value = ? ORDER BY rowid LIMIT 1"),
                                 {pointType, value});
  if (n.isNull()) return std::nullopt;
  return static_cast<qint16>(n.toInt());
}

bool ConfigFileTables::pointExists(int pointType, int pointNumber) const {
  return !cn_.scalar(QStringLiteral("SELECT 1 FROM tConfigData WHERE PointType = ? AND PointNumber = ? LIMIT 1"),
                     {pointType, pointNumber})
              .isNull();
}

bool ConfigFileTables::hasValues() const {
  return !cn_.scalar(QStringLiteral("SELECT 1 FROM tConfigData LIMIT 1")).isNull();
}

bool ConfigFileTables::setValue(int pointType, int pointNumber, int parameter, const QString& value) {
  cn_.execute(QStringLiteral("UPDATE tConfigData SET Value = ? WHERE PointType = ? AND PointNumber = ? "
                             "AND Parameter = ?"),
              {value, pointType, pointNumber, parameter});
  return cn_.changes() > 0;
}

std::optional<qint64> ConfigFileTables::firstRow(int pointType, int parameter) const {
  const db::Value id = cn_.scalar(QStringLiteral("SELECT rowid FROM tConfigData WHERE PointType = ? AND "
                                                 "Parameter = ? ORDER BY PointNumber, rowid LIMIT 1"),
                                  {pointType, parameter});
  if (id.isNull()) return std::nullopt;
  return id.toLongLong();
}

void ConfigFileTables::setRowValue(qint64 row, const QString& value) {
  cn_.execute(QStringLiteral("UPDATE tConfigData SET Value = ? WHERE rowid = ?"), {value, row});
}

QString ConfigFileTables::rowValue(qint64 row) const {
  return cn_.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE rowid = ?"), {row}).text();
}

std::vector<ConfigFileTables::HeaderValue> ConfigFileTables::valuesUnder(qint32 headerId, int pointType) const {
  std::vector<HeaderValue> out;
  db::Statement st(cn_, QStringLiteral("SELECT PointNumber, Parameter, Value FROM tConfigData WHERE "
                                       "ConfigHeaderID = ? AND PointType = ? ORDER BY PointNumber, Parameter, rowid"));
  st.bind({headerId, pointType});
  while (st.step()) out.push_back({st.column(0).toInt(), st.column(1).toInt(), st.column(2)});
  return out;
}

void ConfigFileTables::putValueUnder(qint32 headerId, int pointType, int pointNumber, int parameter,
                                     const QString& value) {
  cn_.execute(QStringLiteral("UPDATE tConfigData SET Value = ? WHERE ConfigHeaderID = ? AND PointType = ? AND "
                             "PointNumber = ? AND Parameter = ?"),
              {value, headerId, pointType, pointNumber, parameter});
  if (cn_.changes() == 0) addValue(headerId, pointType, pointNumber, parameter, value);
}

bool ConfigFileTables::setValueUnder(qint32 headerId, int pointType, int pointNumber, int parameter,
                                     const QString& value) {
  cn_.execute(QStringLiteral("UPDATE tConfigData SET Value = ? WHERE ConfigHeaderID = ? AND PointType = ? AND "
                             "PointNumber = ? AND Parameter = ?"),
              {value, headerId, pointType, pointNumber, parameter});
  return cn_.changes() > 0;
}

void ConfigFileTables::removeValuesUnderAbove(qint32 headerId, int pointType, int lastPoint) {
  cn_.execute(QStringLiteral("DELETE FROM tConfigData WHERE ConfigHeaderID = ? AND PointType = ? AND PointNumber > ?"),
              {headerId, pointType, lastPoint});
}

std::vector<ConfigFileTables::HeaderConfig> ConfigFileTables::configRows() const {
  std::vector<HeaderConfig> out;
  db::Statement st(cn_, QStringLiteral("SELECT ConfigHeaderID, Config, Position FROM tConfig ORDER BY rowid"));
  while (st.step()) out.push_back({st.column(0), st.column(1), st.column(2)});
  return out;
}

void ConfigFileTables::putConfigUnder(qint32 headerId, const QByteArray& config, const QByteArray& position) {
  cn_.execute(QStringLiteral("UPDATE tConfig SET Config = ?, Position = ? WHERE ConfigHeaderID = ?"),
              {ConfigFileFormat::valueOf(config), ConfigFileFormat::valueOf(position), headerId});
  if (cn_.changes() == 0) addConfig(headerId, ConfigFileFormat::valueOf(config), ConfigFileFormat::valueOf(position));
}

void ConfigFileTables::setFirstImages(const db::Value& config, const db::Value& position) {
  cn_.execute(QStringLiteral("UPDATE tConfig SET Config = ?, Position = ? WHERE rowid = (SELECT min(rowid) FROM tConfig)"),
              {config, position});
}

std::vector<ConfigFileTables::StoredValue> ConfigFileTables::valuesOf(int pointType) const {
  std::vector<StoredValue> out;
  db::Statement st(cn_, QStringLiteral("SELECT PointNumber, Parameter, Value FROM tConfigData WHERE PointType = ? "
                                       "ORDER BY ConfigHeaderID, PointNumber, Parameter"));
  st.bind({pointType});
  while (st.step()) out.push_back({st.column(0).toInt(), st.column(1).toInt(), st.column(2)});
  return out;
}

std::vector<ConfigFileTables::StoredValue> ConfigFileTables::valuesInRowOrder(int pointType, int parameter) const {
  std::vector<StoredValue> out;
  db::Statement st(cn_, QStringLiteral("SELECT PointNumber, Parameter, Value FROM tConfigData WHERE PointType = ? "
                                       "AND Parameter = ? ORDER BY rowid"));
  st.bind({pointType, parameter});
  while (st.step()) out.push_back({st.column(0).toInt(), st.column(1).toInt(), st.column(2)});
  return out;
}

void ConfigFileTables::shiftPointsAbove(int pointType, int lastStaying, int by) {
  const db::Value top = cn_.scalar(QStringLiteral("SELECT max(PointNumber) FROM tConfigData WHERE PointType = ?"),
                                   {pointType});
  if (top.isNull() || by == 0) return;
  // Each row is checked against the unique address as it moves: the rows go
  // aside past every number they will take, then down to their new place.
  const qint64 aside = top.toLongLong() + std::max(by, 0) + 1;
  cn_.execute(QStringLiteral("UPDATE tConfigData SET PointNumber = PointNumber + ? WHERE PointType = ? AND "
                             "PointNumber > ?"),
              {aside, pointType, lastStaying});
  cn_.execute(QStringLiteral("UPDATE tConfigData SET PointNumber = PointNumber - ? + ? WHERE PointType = ? AND "
                             "PointNumber > ?"),
              {aside, by, pointType, lastStaying + aside});
}

std::vector<ConfigFileTables::StoredDisplay> ConfigFileTables::displays() const {
  std::vector<StoredDisplay> out;
  db::Statement st(cn_, QStringLiteral("SELECT DisplayNumber, Type, Data, Data2 FROM tKivDisplay ORDER BY rowid"));
  while (st.step()) {
    const qint64 number = st.column(0).toLongLong();
    const QString what = QStringLiteral("User display row %1").arg(out.size() + 1);
    if (st.column(0).isNull() || number < 0 || number > 255)
      throw rt::Error(5, QStringLiteral("%1 names no display (%2).").arg(what, st.column(0).text()));
    out.push_back({static_cast<int>(number), st.column(1).toInt(), joined(st.column(2), st.column(3), what)});
  }
  return out;
}

std::vector<std::pair<int, int>> ConfigFileTables::displayNumbersAndTypes() const {
  std::vector<std::pair<int, int>> out;
  db::Statement st(cn_, QStringLiteral("SELECT DisplayNumber, Type FROM tKivDisplay ORDER BY rowid"));
  while (st.step()) out.emplace_back(st.column(0).toInt(), st.column(1).toInt());
  return out;
}

void ConfigFileTables::addResourceFile(qint32 uploadId, const QString& name, const QByteArray& bytes) {
  const auto [data, data2] = split(bytes);
  cn_.execute(QStringLiteral("INSERT INTO tZefraResourceFiles (ConfigHeaderID, Name, Data, Data2) VALUES (?, ?, ?, ?)"),
              {uploadId, name, data, data2});
}

void ConfigFileTables::addSoftPointFile(int pointId, const QString& name, const QByteArray& bytes) {
  cn_.execute(QStringLiteral("INSERT INTO tSoftPointDescriptionFiles (PointID, FileName, Data) VALUES (?, ?, ?)"),
              {pointId, name, ConfigFileFormat::valueOf(bytes)});
}

void ConfigFileTables::setNetConfigFile(const QByteArray& bytes) {
  const auto [data1, data2] = split(bytes);
  const db::Value first = cn_.scalar(QStringLiteral("SELECT min(rowid) FROM tRtuNetCfgFile"));
  if (first.isNull())
    cn_.execute(QStringLiteral("INSERT INTO tRtuNetCfgFile (Data1, Data2) VALUES (?, ?)"), {data1, data2});
  else
    cn_.execute(QStringLiteral("UPDATE tRtuNetCfgFile SET Data1 = ?, Data2 = ? WHERE rowid = ?"),
                {data1, data2, first});
}

std::vector<ConfigFileTables::DeviceFile> ConfigFileTables::resourceFiles() const {
  std::vector<DeviceFile> out;
  db::Statement st(cn_, QStringLiteral("SELECT Name, Data, Data2 FROM tZefraResourceFiles ORDER BY rowid"));
  while (st.step())
    out.push_back({st.column(0).text(),
                   joined(st.column(1), st.column(2), QStringLiteral("Resource file row %1").arg(out.size() + 1))});
  return out;
}

std::vector<ConfigFileTables::DeviceFile> ConfigFileTables::softPointFiles() const {
  std::vector<DeviceFile> out;
  db::Statement st(cn_, QStringLiteral("SELECT FileName, Data FROM tSoftPointDescriptionFiles ORDER BY rowid"));
  while (st.step()) out.push_back({st.column(0).text(), ConfigFileFormat::bytesOf(st.column(1))});
  return out;
}

std::optional<QByteArray> ConfigFileTables::netConfigFile() const {
  if (!db::tableExists(cn_, QStringLiteral("tRtuNetCfgFile"))) return std::nullopt;
  db::Statement st(cn_, QStringLiteral("SELECT Data1, Data2 FROM tRtuNetCfgFile ORDER BY rowid LIMIT 1"));
  if (!st.step()) return std::nullopt;
  return joined(st.column(0), st.column(1), QStringLiteral("The network configuration file row"));
}

qint64 ConfigFileTables::resourceFileCount() const { return rowsOf(cn_, QStringLiteral("tZefraResourceFiles")); }

qint64 ConfigFileTables::softPointFileCount() const {
  return rowsOf(cn_, QStringLiteral("tSoftPointDescriptionFiles"));
}
