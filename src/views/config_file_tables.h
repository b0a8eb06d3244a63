// The tables of a configuration file: the configuration row (tConfig: the
// device's configuration bytes and its I/O position map) and the parameter
// values (tConfigData: one row per point type, point number and parameter,
// under the upload that wrote them). The one place that names them in SQL:
// the reader, the new-file writers and the save go through it.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "db/value.h"

namespace db {
class Connection;
class Recordset;
class Statement;
}  // namespace db

class ConfigFileTables {
 public:
  explicit ConfigFileTables(db::Connection& cn);
  ~ConfigFileTables();
  ConfigFileTables(const ConfigFileTables&) = delete;
  ConfigFileTables& operator=(const ConfigFileTables&) = delete;

  // --- reading ---------------------------------------------------------------
  // Both tables have the columns the reader uses and at least one row.
  bool wellFormed() const;
  // The first configuration row (in row order); false when there is none.
  bool firstConfig(QByteArray& config, QByteArray& position) const;
  // The values as an open file keeps them: the whole table, sorted by upload,
  // point type, point number and parameter.
  void openValues(db::Recordset& rows) const;

  // --- the configuration row -------------------------------------------------
  // A new file's row (no upload), or the row of a saved upload.
  void addConfig(const db::Value& config, const db::Value& position);
  void addConfig(qint32 uploadId, const db::Value& config, const db::Value& position);
  // Replaces the configuration bytes of the first row.
  void setFirstConfig(const db::Value& config);
  // The only configuration row of a template and its row id; throws rt::Error
  // 3001 when the template holds more than one.
  std::optional<std::pair<qint64, QByteArray>> onlyConfig() const;
  void setConfigRow(qint64 row, const db::Value& config, const db::Value& position);

  // --- parameter values --------------------------------------------------------
  // One value of a new file (no upload), or of a saved upload.
  void addValue(int pointType, int pointNumber, int parameter, const QString& value);
  void addValue(qint32 uploadId, int pointType, int pointNumber, int parameter, const QString& value);
  // The points of a point type above `lastPoint` go.
  void removePointsAbove(int pointType, int lastPoint);
  void removeAllValues();
  // Copies the rows of one of the template's tables of default points.
  void appendDefaults(const QString& sql);
  // The point number of the first row of `pointType` holding `value`.
  std::optional<qint16> firstPointHolding(int pointType, const QString& value) const;
  bool pointExists(int pointType, int pointNumber) const;
  // True when the file holds any parameter value.
  bool hasValues() const;
  // Sets one value; false when the row is missing.
  bool setValue(int pointType, int pointNumber, int parameter, const QString& value);
  // The first row of a point type and parameter, whatever its point number.
  std::optional<qint64> firstRow(int pointType, int parameter) const;
  void setRowValue(qint64 row, const QString& value);
  QString rowValue(qint64 row) const;

 private:
  db::Statement& statement(std::unique_ptr<db::Statement>& held, const char* sql);

  db::Connection& cn_;
  std::unique_ptr<db::Statement> insertNew_;
  std::unique_ptr<db::Statement> insertUpload_;
};
