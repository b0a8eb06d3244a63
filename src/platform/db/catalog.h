// Catalog helpers for database upkeep at start-up: whether a table or column
// exists, a table's columns, adding a column. Table and column names cannot
// be bound as parameters, so they are quoted as identifiers wherever they
// enter SQL text, and looked up by bound parameters wherever they can be.
#pragma once

#include <QString>
#include <vector>

#include "db/value.h"

namespace db {

class Connection;

// `name` as an SQL identifier: in double quotes, inner double quotes doubled.
// An empty name or one holding a NUL character throws rt::Error 3001.
QString quoteIdentifier(const QString& name);

// Names are compared without regard to case, as SQLite does.
bool tableExists(const Connection& connection, const QString& table, const QString& schema = QStringLiteral("main"));
bool columnExists(const Connection& connection, const QString& table, const QString& column,
                  const QString& schema = QStringLiteral("main"));

struct ColumnInfo {
  QString name;
  QString declaredType;  // as written in the table's definition, e.g. "TEXT", "INTEGER"
  bool notNull = false;
  QString defaultExpression;  // the DEFAULT clause's SQL text; empty when none
  int primaryKeyPosition = 0;  // 1-based position in the primary key; 0 when not part of it
};

// The table's columns in their order; none when there is no such table.
std::vector<ColumnInfo> tableColumns(const Connection& connection, const QString& table,
                                     const QString& schema = QStringLiteral("main"));

// ALTER TABLE ... ADD COLUMN. `typeDeclaration` is the program's own text
// (e.g. "TEXT(50)", "INTEGER NOT NULL DEFAULT 0"); one holding ';' or a NUL
// character throws rt::Error 3001.
void addColumn(Connection& connection, const QString& table, const QString& column, const QString& typeDeclaration,
               const QString& schema = QStringLiteral("main"));

}  // namespace db
