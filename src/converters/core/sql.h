// The converters' reading of SQLite files, on the engine's handles of
// sqlite/sqlite_handles.h (the one library of the program they link): a
// connection, its statements and typed columns. Every fault throws
// conv::Failure with kDatabaseError + the result code.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>

#include "sqlite/sqlite_handles.h"

namespace conv::sql {

class Statement;

class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&& other) noexcept;

  // Opens an existing database file for reading only, defensively: the
  // schema is not trusted (no functions or views of the file run with the
  // program's rights, triggers and views of an outside file are off) and
  // the file is checked to be a database. `ownViews` keeps the views of a
  // database the program ships. A missing file fails with its name and
  // folder, anything but a regular file (a pipe, a device) before it is
  // opened. An outside file (not `ownViews`) is read as unchangeable, so
  // nothing is ever made beside it; one whose write-ahead log holds
  // changes is read from a working copy of the file and its log.
  void openReadOnly(const QString& path, bool ownViews = false);
  void close();
  bool isOpen() const { return static_cast<bool>(db_); }
  const QString& path() const { return path_; }

  // Attaches another existing database file, read only, as `schema`; a
  // missing or irregular file fails as openReadOnly does.
  void attachReadOnly(const QString& path, const QString& schema);
  void detach(const QString& schema);
  bool isAttached(const QString& schema);

  // Runs statements without results.
  void exec(const QString& sql);
  // Whether `schema` holds a table (or view) of that name.
  bool hasTable(const QString& schema, const QString& table);

  sqlite3* handle() const { return db_.get(); }
  [[noreturn]] void fail(int code) const;

 private:
  struct Scratch;
  sqlite::Database db_;
  QString path_;
  std::unique_ptr<Scratch> scratch_;
};

class Statement {
 public:
  Statement(Database& db, const QString& sql, std::initializer_list<QVariant> values = {});
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the value (from 1): a whole number, a number, a text or Null.
  void bind(int index, const QVariant& value);
  // The next row; false at the end.
  bool step();
  int columnCount() const;
  QString columnName(int column) const;
  bool isNull(int column) const;
  QString text(int column) const;
  qint64 integer(int column) const;
  double real(int column) const;
  // The column's bytes: a BLOB as stored, a text as its characters' low bytes.
  QByteArray bytes(int column) const;
  // Throws "Invalid use of Null" when the column is Null.
  QString requireText(int column) const;
  qint64 requireInteger(int column) const;

 private:
  Database& db_;
  sqlite::Statement st_;
};

}  // namespace conv::sql
