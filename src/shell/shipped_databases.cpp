// Per-user copies of the shipped databases brought up to the installation's.
#include "shell/shipped_databases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "db/connection.h"
#include "db/statement.h"
#include "runtime/error.h"
#include "dictionary/databases.h"
#include "runtime/version_text.h"

namespace ShippedDatabases {
namespace {

// The user's own data: the directory and accounts, the login look-up
// tables, the security levels an administrator set, the user programs.
bool isUsersOwn(const QString& name) {
  static const QStringList own{ProgramDatabases::kUserDbName, QStringLiteral("Kiv_Types.mdb"),
                               QStringLiteral("vantrel_security.mdb"), QStringLiteral("kiv_user_program.mdb"),
                               kManifestName};
  for (const QString& o : own)
    if (o.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// File name to version, from a folder's list; empty when it has none or it
// cannot be read (its copies then count as older than any).
QMap<QString, QString> versions(const QString& folder) {
  QMap<QString, QString> rows;
  const QString path = QDir(folder).filePath(kManifestName);
  if (!QFileInfo(path).isFile()) return rows;
  try {
    db::Connection cn(path, db::OpenMode::ReadOnly, db::ConnectionOptions{true});
    db::Statement st(cn, QStringLiteral("SELECT FileName, Version FROM tShippedVersion"));
    while (st.step()) rows.insert(st.column(0).text(), st.column(1).text());
  } catch (const rt::Error&) {
    rows.clear();
  }
  return rows;
}

// A plain file name, never a path out of the folder.
bool isPlainName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

QStringList upgrade(const QString& installedFolder, const QString& userFolder) {
  QStringList replaced;
  if (installedFolder.isEmpty() || userFolder.isEmpty()) return replaced;
  if (QFileInfo(installedFolder).canonicalFilePath() == QFileInfo(userFolder).canonicalFilePath()) return replaced;
  const QMap<QString, QString> installed = versions(installedFolder);
  if (installed.isEmpty()) return replaced;
  const QMap<QString, QString> current = versions(userFolder);

  const QDir from(installedFolder), to(userFolder);
  for (auto it = installed.constBegin(); it != installed.constEnd(); ++it) {
    const QString& name = it.key();
    if (!isPlainName(name) || isUsersOwn(name)) continue;
    const QString source = from.filePath(name);
    if (!QFileInfo(source).isFile()) continue;
    const QString target = to.filePath(name);
    const bool present = QFileInfo::exists(target);
    if (present && current.contains(name) && rt::compareVersionText(it.value(), current.value(name)) <= 0) continue;
    // A journal left by the old copy must not be played back into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(target + QLatin1String(suffix));
    db::Connection::copyDatabase(source, target);
    replaced << name;
  }
  // Last, so that a start-up stopped half way replaces the rest next time.
  if (installed != current) db::Connection::copyDatabase(from.filePath(kManifestName), to.filePath(kManifestName));
  return replaced;
}

}  // namespace ShippedDatabases
