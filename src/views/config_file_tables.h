// The tables of a configuration file: the configuration row (tConfig: the
// device's configuration bytes and its I/O position map) and the parameter
// values (tConfigData: one row per point type, point number and parameter,
// under the upload that wrote them), the user displays as a download reads
// them, and the device files a configuration keeps (the programming suite's
// resource files, the soft point description files, the network file
// "net.cfg"). The one place that names them in SQL: the reader, the
// new-file writers, the save and the download go through it.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
  Q_DISABLE_COPY(ConfigFileTables)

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

  // --- rows by ConfigHeaderID ---------------------------------------------------------
  // A network configuration file keeps its device lists under ConfigHeaderID 1
  // and each device's point tags and configuration row under its number.
  struct HeaderValue {
    int pointNumber = 0;
    int parameter = 0;
    db::Value value;
  };
  // The rows of one ConfigHeaderID and point type, by point number and parameter.
  std::vector<HeaderValue> valuesUnder(qint32 headerId, int pointType) const;
  // Sets the value of that row, adding the row when it is missing.
  void putValueUnder(qint32 headerId, int pointType, int pointNumber, int parameter, const QString& value);
  // Sets the value of that row only where it exists: false when it is missing.
  bool setValueUnder(qint32 headerId, int pointType, int pointNumber, int parameter, const QString& value);
  // The rows of the point type under the ConfigHeaderID whose point number is above `lastPoint` go.
  void removeValuesUnderAbove(qint32 headerId, int pointType, int lastPoint);
  struct HeaderConfig {
    db::Value headerId;
    db::Value config;
    db::Value position;
  };
  // Every configuration row in row order.
  std::vector<HeaderConfig> configRows() const;
  // Sets both images of the configuration row of the ConfigHeaderID, adding it when missing.
  void putConfigUnder(qint32 headerId, const QByteArray& config, const QByteArray& position);

  // --- adding a module to a file ---------------------------------------------------
  // Replaces both images of the first configuration row.
  void setFirstImages(const db::Value& config, const db::Value& position);
  struct StoredValue {
    int pointNumber = 0;
    int parameter = 0;
    db::Value value;
  };
  // The rows of a point type in the open file's order (upload, point number, parameter).
  std::vector<StoredValue> valuesOf(int pointType) const;
  // The rows of a point type and parameter in stored (row) order.
  std::vector<StoredValue> valuesInRowOrder(int pointType, int parameter) const;
  // Every point of `pointType` numbered above `lastStaying` moves up by `by`,
  // all its parameters with it. The unique address index would meet a row
  // still waiting to move, so the points first step out of the way.
  void shiftPointsAbove(int pointType, int lastStaying, int by);

  // --- user displays ------------------------------------------------------------
  struct StoredDisplay {
    int number = 0;  // from 0
    int type = 0;
    QByteArray bytes;  // Data followed by Data2
  };
  // Every row of tKivDisplay in row order. A row whose display number is no
  // display (0 to 255) or whose Data2 follows a Data that is not full is
  // refused with rt::Error 5, naming the row; a file without the table
  // throws the database's error.
  std::vector<StoredDisplay> displays() const;
  // The rows of a given type, without their bytes read.
  std::vector<std::pair<int, int>> displayNumbersAndTypes() const;

  // --- device files -----------------------------------------------------------
  struct DeviceFile {
    QString name;
    QByteArray bytes;
  };
  // One resource file under the upload; bytes past the first column's go to Data2.
  void addResourceFile(qint32 uploadId, const QString& name, const QByteArray& bytes);
  // One soft point description file: its point number and name.
  void addSoftPointFile(int pointId, const QString& name, const QByteArray& bytes);
  // "net.cfg": the first row's bytes replaced, or the row added.
  void setNetConfigFile(const QByteArray& bytes);
  // In row order; Data and Data2 joined and checked as the displays' are.
  // A file without the table throws the database's error.
  std::vector<DeviceFile> resourceFiles() const;
  std::vector<DeviceFile> softPointFiles() const;
  // The first row's bytes; none when the file has no such table or no row.
  std::optional<QByteArray> netConfigFile() const;
  // Rows of a device file table; 0 when the file lacks the table.
  qint64 resourceFileCount() const;
  qint64 softPointFileCount() const;

 private:
  db::Statement& statement(std::unique_ptr<db::Statement>& held, const char* sql);

  db::Connection& cn_;
  std::unique_ptr<db::Statement> insertNew_;
  std::unique_ptr<db::Statement> insertUpload_;
};
