// The SQL of a configuration file's tables.
#include "views/config_file_tables.h"

#include "db/catalog.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/statement.h"
#include "runtime/error.h"
#include "views/config_file_format.h"

namespace {

const QString kConfig = QStringLiteral("tConfig");
const QString kConfigData = QStringLiteral("tConfigData");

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
