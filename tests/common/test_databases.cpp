// The program's databases for tests: where the build put them and copies of them.
#include "common/test_databases.h"

#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/databases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace testdb {

// copyBuiltDatabases goes through this list, so a database that is not named here reaches no test
// folder, and a named one that was not built makes every copy fail.
QStringList builtDatabaseNames() {
  return {QStringLiteral("kiv.mdb"), QStringLiteral("kiv_user.mdb"), QStringLiteral("db960.mdb"),
          QStringLiteral("kiv_user_program.mdb"), QStringLiteral("Kiv_Types.mdb"),
          QStringLiteral("vantrel_security.mdb"), QStringLiteral("vantrel.mdw"),
          QStringLiteral("display.mdb"),          QStringLiteral("hart.mdb"),
          QStringLiteral("Dflt233.960"),          QStringLiteral("vantrel_shipped.mdb"),
          QStringLiteral("Dorvex.mdb"),           QStringLiteral("rozo.mdb")};
}

QString builtDatabaseDir() { return QStringLiteral(VANTREL_DATABASE_DIR); }

// Only joins the path; whether the file exists is not checked.
QString builtDatabase(const QString& name) { return QDir(builtDatabaseDir()).filePath(name); }

// The folder must already exist. Stops at the first file that fails and leaves the copies made
// before it in place.
bool copyBuiltDatabases(const QString& folder) {
  const QDir target(folder);
  for (const QString& name : builtDatabaseNames()) {
    const QString to = target.filePath(name);
    // QFile::copy does not overwrite, so a copy from an earlier call has to go first.
    QFile::remove(to);
    if (!QFile::copy(builtDatabase(name), to)) return false;
    // The copy is the test's own: writable whatever the source's permissions.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
  }
  return true;
}

::testing::AssertionResult openDatabaseCopies(const QTemporaryDir& folder) {
  if (!folder.isValid()) return ::testing::AssertionFailure() << "no temporary folder for the databases";
  if (!copyBuiltDatabases(folder.path()))
    return ::testing::AssertionFailure() << "the built databases did not copy into " << folder.path().toStdString();
  // Reached only when every file was copied. The caller's QTemporaryDir must outlive the use of
  // the databases, because by default its destructor deletes the folder.
  openProgramDatabases(folder.path());
  return ::testing::AssertionSuccess();
}

// The copies are made on the first call, and every later call returns the same folder, so what one
// test writes there the next one in the process sees.
QString processDatabaseDir() {
  static QTemporaryDir* folder = [] {
    // Left to the process's end on purpose: tests keep connections open to
    // these files until the very end, after static objects would be gone.
    auto* dir = new QTemporaryDir;
    if (!dir->isValid() || !copyBuiltDatabases(dir->path())) {
      std::fprintf(stderr, "test databases: cannot copy the built databases into %s\n",
                   qPrintable(dir->path()));
      std::abort();
    }
    // The lambda needs no capture because `folder` is static; it is read only at exit, when it has
    // long been set.
    std::atexit([] { delete folder; });
    return dir;
  }();
  return folder->path();
}

QString mkdbProgram() { return QStringLiteral(VANTREL_MKDB); }
QString schemaDir() { return QStringLiteral(VANTREL_SCHEMA_DIR); }
QString dictionaryDir() { return QStringLiteral(VANTREL_DICTIONARY_DIR); }

// Each row becomes one list of its columns as text, in the order of the query: two rows of three
// columns give two lists of three strings, and no match gives an empty list. The statement is
// declared after its connection and so is destroyed before it.
QList<QStringList> rows(const QString& file, const QString& sql) {
  db::Connection cn(file, db::OpenMode::ReadOnly);
  db::Statement st(cn, sql);
  QList<QStringList> out;
  while (st.step()) {
    QStringList row;
    for (int i = 0; i < st.columnCount(); ++i) row << st.column(i).text();
    out << row;
  }
  return out;
}

}  // namespace testdb
