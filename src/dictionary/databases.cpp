// The program's database folder and paths, the shared kiv.mdb connection,
// and template-made files opened with the dictionary attached.
#include "dictionary/databases.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

#include "app/program_files.h"
#include "app/settings.h"
#include "runtime/error.h"

const QString& gKivDbFile() { return app::files().kivDbFile(); }
const QString& gUserDbFile() { return app::files().userDbFile(); }
const QString& gTemplateDbFile() { return app::files().templateDbFile(); }

db::Connection& gcnKivDB() { return app::files().kivDB(); }

namespace {

bool canWrite(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

const QStringList& programDatabaseNames() {
  static const QStringList names{ProgramDatabases::kKivDbName, ProgramDatabases::kUserDbName,
                                 ProgramDatabases::kTemplateDbName};
  return names;
}

// SQLite writes its journal beside a database, so the folder itself must be
// writable, and so must every database in it.
bool isWritableDatabaseFolder(const QString& folder) {
  if (!QFileInfo(folder).isDir() || !canWrite(folder)) return false;
  for (const QString& name : programDatabaseNames()) {
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo::exists(path) && !canWrite(path)) return false;
  }
  return true;
}

}  // namespace

QString userDatabaseFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("vantrel"));
}

QStringList seedDatabaseFolder(const QString& installedFolder, const QString& userFolder) {
  if (!QDir().mkpath(userFolder))
    throw rt::Error(75, QStringLiteral("Path/File access error: cannot make the folder %1").arg(userFolder));
  QStringList copied;
  const QStringList names =
      QDir(installedFolder)
          .entryList({QStringLiteral("*.mdb"), QStringLiteral("*.mdw"), QStringLiteral("Dflt233.960")},
                     QDir::Files | QDir::Readable, QDir::Name);
  for (const QString& name : names) {
    const QString target = QDir(userFolder).filePath(name);
    if (QFileInfo::exists(target)) continue;
    db::Connection::copyDatabase(QDir(installedFolder).filePath(name), target);
    copied << name;
  }
  return copied;
}

QString resolveDatabaseFolder(const QString& programFolder, const QString& userDataFolder) {
  if (isWritableDatabaseFolder(programFolder)) return QDir(programFolder).absolutePath();
  seedDatabaseFolder(programFolder, userDataFolder);
  return QDir(userDataFolder).absolutePath();
}

QString resolveDatabaseFolder() {
  const QString folder = app::programFolder();
  // An installed program's data folder is shared by every user of the
  // machine: each works on copies of their own, even one who could write it.
  if (QCoreApplication::instance() &&
      QDir(folder).canonicalPath() != QDir(QCoreApplication::applicationDirPath()).canonicalPath()) {
    seedDatabaseFolder(folder, userDatabaseFolder());
    return QDir(userDatabaseFolder()).absolutePath();
  }
  return resolveDatabaseFolder(folder, userDatabaseFolder());
}

namespace {

// The plug-in folder of a program whose databases are used in `databaseFolder`.
// The per-user copies are the user's to write: code is never loaded from
// there, but from the program's own folder (an installed program's, or a
// build's whose program folder could not be written).
QString pluginFolderOf(const QString& databaseFolder) {
  const QString user = QDir(userDatabaseFolder()).canonicalPath();
  if (!user.isEmpty() && QDir(databaseFolder).canonicalPath() == user) return app::pluginFolderFor(app::programFolder());
  return app::pluginFolderFor(QDir(databaseFolder).absolutePath());
}

}  // namespace

void setProgramDatabaseFolder(const QString& folder) {
  const QDir dir(folder);
  app::files().setDictionaryFiles(QDir::cleanPath(dir.absoluteFilePath(ProgramDatabases::kKivDbName)),
                                  QDir::cleanPath(dir.absoluteFilePath(ProgramDatabases::kUserDbName)),
                                  QDir::cleanPath(dir.absoluteFilePath(ProgramDatabases::kTemplateDbName)),
                                  pluginFolderOf(folder));
}

void openProgramDatabases(const QString& folder) {
  setProgramDatabaseFolder(folder);
  gcnKivDB().open(gKivDbFile(), db::OpenMode::ReadWrite);
}

void closeProgramDatabases() {
  gcnKivDB().close();
  app::files().setDictionaryFiles({}, {}, {}, {});
}

db::Connection openTemplateMade(const QString& path, bool fromOutside, db::OpenMode mode) {
  db::Connection connection(path, mode, db::ConnectionOptions{fromOutside});
  attachDictionary(connection);
  return connection;
}

void attachDictionary(db::Connection& connection) {
  if (gKivDbFile().isEmpty()) throw rt::Error(rt::kFileNotFound, QStringLiteral("Could not find file 'kiv.mdb'."));
  connection.attach(gKivDbFile(), ProgramDatabases::kDictionarySchema);
}
