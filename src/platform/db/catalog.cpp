// Catalog helpers: table and column look-ups through bound parameters, and
// quoted identifiers where a name must enter SQL text.
#include "db/catalog.h"

#include "db/connection.h"
#include "db/connection_p.h"
#include "db/errors.h"
#include "db/statement.h"

namespace db {

QString quoteIdentifier(const QString& name) { return detail::quoted(name); }

namespace detail {

QString tableList(const QString& table, Values& params) {
  // Named, SQLite lists that table alone instead of describing every table
  // and view of every attached database (a view's columns cost a parse of its
  // query); SQLite's own schema tables are listed only unnamed.
  if (table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) return QStringLiteral("pragma_table_list");
  params.insert(params.begin(), table);
  return QStringLiteral("pragma_table_list(?)");
}

}  // namespace detail

bool tableExists(const Connection& connection, const QString& table, const QString& schema) {
  Values params{schema, table};
  const QString list = detail::tableList(table, params);
  return !connection
              .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE schema = ? COLLATE NOCASE "
                                     "AND name = ? COLLATE NOCASE AND type = 'table'")
                          .arg(list),
                      params)
              .isNull();
}

bool columnExists(const Connection& connection, const QString& table, const QString& column, const QString& schema) {
  return !connection
              .scalar(QStringLiteral("SELECT 1 FROM pragma_table_info(?, ?) WHERE name = ? COLLATE NOCASE"),
                      {table, schema, column})
              .isNull();
}

std::vector<ColumnInfo> tableColumns(const Connection& connection, const QString& table, const QString& schema) {
  Statement statement(connection, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                                 "FROM pragma_table_info(?, ?) ORDER BY cid"));
  statement.bind({table, schema});
  std::vector<ColumnInfo> columns;
  while (statement.step()) {
    ColumnInfo c;
    c.name = statement.column(0).text();
    c.declaredType = statement.column(1).text();
    c.notNull = statement.column(2).toInt() != 0;
    c.defaultExpression = statement.column(3).text();
    c.primaryKeyPosition = statement.column(4).toInt();
    columns.push_back(c);
  }
  return columns;
}

void addColumn(Connection& connection, const QString& table, const QString& column, const QString& typeDeclaration,
               const QString& schema) {
  if (typeDeclaration.contains(QLatin1Char(';')) || typeDeclaration.contains(QChar(0)))
    throwError(kErrInvalidArgument, QStringLiteral("Invalid column type: \"%1\".").arg(typeDeclaration));
  connection.execute(QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3 %4")
                         .arg(quoteIdentifier(schema), quoteIdentifier(table), quoteIdentifier(column), typeDeclaration));
}

}  // namespace db
