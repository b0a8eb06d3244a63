// Refusing paths by their kind, and finding the code a schema holds.
#include "db/file_kind.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "db/connection.h"
#include "db/statement.h"

namespace db {

QString notAPlainFile(const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
    return shown + QStringLiteral(" does not exist.");
  if (S_ISREG(info.st_mode)) return {};
  if (S_ISDIR(info.st_mode)) return shown + QStringLiteral(" is a folder, not a file.");
  if (S_ISFIFO(info.st_mode)) return shown + QStringLiteral(" is a pipe, not a file: it is not opened.");
  if (S_ISSOCK(info.st_mode)) return shown + QStringLiteral(" is a socket, not a file: it is not opened.");
  return shown + QStringLiteral(" is a device, not a file: it is not opened.");
}

QStringList codeInSchema(const Connection& connection) {
  QStringList found;
  Statement st(connection, QStringLiteral("SELECT type, name FROM main.sqlite_schema WHERE type IN ('view', 'trigger') "
                                          "OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%') ORDER BY rowid"));
  while (st.step()) {
    const QString type = st.column(0).text();
    found << (type == QLatin1String("table") ? QStringLiteral("virtual table") : type) + QLatin1Char(' ') +
                 st.column(1).text();
  }
  return found;
}

}  // namespace db
