// Data file tables: their kind and a bounded count of their rows.
#include "device/data_file_tables.h"

#include "db/statement.h"
#include "runtime/error.h"

#include <QDir>

namespace datafiletables {

qint64 rowsUpTo(const db::Connection& cn, const QString& table, qint64 most) {
  db::Statement q(cn, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(table));
  q.bind({most + 1});
  return q.step() && !q.column(0).isNull() ? q.column(0).toLongLong() : 0;
}

void requireTable(const db::Connection& cn, const QString& file, const QString& kind, const QString& table) {
  db::Statement q(cn, QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
  q.bind({table});
  if (!q.step())
    throw rt::Error(rt::kInvalidArgument,
                    QStringLiteral("The %1 %2 has no table %3.").arg(kind, QDir::toNativeSeparators(file), table));
  if (q.column(0).text() != QLatin1String("table"))
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The %1 %2 is damaged: its %3 is no table.")
                                              .arg(kind, QDir::toNativeSeparators(file), table));
}

}  // namespace datafiletables
