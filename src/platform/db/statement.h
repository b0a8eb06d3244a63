// db::Statement: one prepared SQL statement, stepped row by row, for reads
// too large to hold in a recordset. Finalized when destroyed.
#pragma once

#include <QString>
#include <memory>

#include "db/value.h"
#include "sqlite/sqlite_handles.h"

namespace db {

class Connection;
namespace detail {
struct Handle;
}

class Statement {
 public:
  // Prepares exactly one statement; more than one throws rt::Error 3001, an
  // SQL error throws the engine's error.
  Statement(const Connection& connection, const QString& sql);
  Statement(std::shared_ptr<detail::Handle> handle, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds every `?` in order; a count that differs from the statement's throws rt::Error 3001.
  void bind(const Values& params);
  // Runs to the next row: true when a row is ready, false when done.
  bool step();
  // Back to before the first row, keeping the bound values.
  void reset();

  int columnCount() const;
  QString columnName(int index) const;
  Value column(int index) const;  // of the current row

  // The table and column a result column comes from (empty for an expression).
  QString columnSchema(int index) const;
  QString columnTable(int index) const;
  QString columnOrigin(int index) const;

  sqlite3_stmt* raw() const { return stmt_.get(); }

 private:
  void checkIndex(int index) const;

  std::shared_ptr<detail::Handle> handle_;
  sqlite::Statement stmt_;
};

}  // namespace db
