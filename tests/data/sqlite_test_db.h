// A small SQLite C API wrapper for the database tests: open a file, run a
// query with bound values, read the rows back as texts (Null as a marker),
// list a table's columns and dump a whole database for comparison.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <stdexcept>
#include <string>

class TestDb {
 public:
  // The text that stands for Null in query results.
  static QString null() { return QStringLiteral("<null>"); }

  explicit TestDb(const QString& path, bool writable = false) {
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
      error_ = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
    }
  }
  ~TestDb() { sqlite3_close(db_); }
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  bool ok() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }
  sqlite3* handle() const { return db_; }

  // Runs one statement with the values bound in order; returns every row,
  // each column as text. Throws std::runtime_error with the engine's message.
  QVector<QStringList> rows(const QString& sql, const QVariantList& values = {}) const {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    for (int i = 0; i < values.size(); ++i) {
      const QVariant& v = values[i];
      if (v.isNull()) sqlite3_bind_null(stmt, i + 1);
      else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
      else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(stmt, i + 1, v.toDouble());
      else {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(stmt, i + 1, b.constData(), b.size(), SQLITE_TRANSIENT);
      }
    }
    QVector<QStringList> out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      QStringList row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) row << null();
        else row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
      }
      out << row;
    }
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw std::runtime_error(message);
    return out;
  }

  // The first column of the first row, or an empty text when there is no row.
  QString value(const QString& sql, const QVariantList& values = {}) const {
    const auto r = rows(sql, values);
    return r.isEmpty() ? QString() : r.first().first();
  }

  // Runs a statement and returns the engine's error message, empty on success.
  QString exec(const QString& sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    const QString m = QString::fromUtf8(message ? message : "error");
    sqlite3_free(message);
    return m;
  }

  // The column names of a table or view, in order.
  QStringList columns(const QString& table) const {
    QStringList names;
    for (const auto& r : rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) names << r[0];
    return names;
  }

  // Every table's and view's definition and every table's rows in rowid
  // order, as one text: two databases with equal dumps hold the same content.
  QString dump() const {
    QString out;
    for (const auto& t : rows(QStringLiteral("SELECT type, name, sql FROM sqlite_schema ORDER BY type, name"))) {
      out += t.join(QLatin1Char('\t')) + QLatin1Char('\n');
      if (t[0] != QLatin1String("table")) continue;
      // quote() keeps the storage class: 1, 1.0 and '1' dump differently.
      QStringList quotedColumns;
      for (const QString& c : columns(t[1])) quotedColumns << QStringLiteral("quote(\"%1\")").arg(c);
      const QString select =
          QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(quotedColumns.join(QLatin1Char(',')), t[1]);
      for (const auto& r : rows(select)) out += r.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
  QString error_;
};
