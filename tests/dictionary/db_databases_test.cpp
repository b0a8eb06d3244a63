// Where the program's databases are used: the program's folder when it can be
// written, else the per-user data folder seeded from the installed databases;
// and the program-wide paths and kiv.mdb connection.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "app/program_files.h"
#include "app/settings.h"
#include "db_fixture.h"
#include "runtime/error.h"

namespace {

using dbtest::makeDatabase;

// Makes five databases with one table each, enough to tell a copied file from one that was there
// before, and a readme.txt that seeding has to leave behind. The assertion needs a void function,
// and its failure leaves only this helper, not the calling test.
void makeInstalledFolder(const QString& folder) {
  makeDatabase(QDir(folder).filePath(QStringLiteral("kiv.mdb")), "CREATE TABLE tKivTypes (KivTypeID INTEGER);");
  makeDatabase(QDir(folder).filePath(QStringLiteral("kiv_user.mdb")), "CREATE TABLE tCommDef (KivID INTEGER);");
  makeDatabase(QDir(folder).filePath(QStringLiteral("db960.mdb")), "CREATE TABLE tVersion (Version TEXT);");
  // The workgroup file and the default file of new 233-family configurations.
  makeDatabase(QDir(folder).filePath(QStringLiteral("vantrel.mdw")), "CREATE TABLE MSysAccounts (Name TEXT);");
  makeDatabase(QDir(folder).filePath(QStringLiteral("Dflt233.960")), "CREATE TABLE tVersion (Version TEXT);");
  QFile readme(QDir(folder).filePath(QStringLiteral("readme.txt")));
  ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
}

TEST(DatabaseFolder, AWritableProgramFolderIsUsedItself) {
  QTemporaryDir program, user;
  makeInstalledFolder(program.path());
  // The result is compared as an absolute path. The user folder is only named here and must not be
  // created as a side effect, which the next check covers.
  EXPECT_EQ(resolveDatabaseFolder(program.path(), QDir(user.path()).filePath(QStringLiteral("vantrel"))),
            QDir(program.path()).absolutePath());
  EXPECT_FALSE(QFileInfo::exists(QDir(user.path()).filePath(QStringLiteral("vantrel"))));
}

TEST(DatabaseFolder, SeedingCopiesOnlyTheMissingDatabases) {
  QTemporaryDir program, user;
  makeInstalledFolder(program.path());
  const QString folder = QDir(user.path()).filePath(QStringLiteral("vantrel"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The user's own kiv_user.mdb (the device directory) is never replaced.
  makeDatabase(QDir(folder).filePath(QStringLiteral("kiv_user.mdb")), "CREATE TABLE mine (x INTEGER);");

  // The list names just the files copied, in sorted order with the capital D before the small
  // letters. kiv_user.mdb is missing from it because the folder already had one.
  EXPECT_EQ(seedDatabaseFolder(program.path(), folder), QStringList({"Dflt233.960", "db960.mdb", "kiv.mdb", "vantrel.mdw"}));
  db::Connection mine(QDir(folder).filePath(QStringLiteral("kiv_user.mdb")), db::OpenMode::ReadOnly);
  // The table "mine" exists only in the user's file, so finding it proves that the installed
  // kiv_user.mdb was not copied over it.
  EXPECT_EQ(mine.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'mine'")).toInt(), 1);
  db::Connection kiv(QDir(folder).filePath(QStringLiteral("kiv.mdb")), db::OpenMode::ReadOnly);
  EXPECT_EQ(kiv.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'tKivTypes'")).toInt(), 1);
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("readme.txt"))));

  // Every database is present after the first call, so the second one finds nothing to do and
  // returns an empty list.
  EXPECT_TRUE(seedDatabaseFolder(program.path(), folder).isEmpty()) << "a later start copies nothing";
}

TEST(DatabaseFolder, AMissingProgramFolderTakesTheUserFolder) {
  QTemporaryDir program, user;
  // Neither "data" nor "vantrel" exists yet, so both levels have to be created. There is nothing
  // to seed from, and the folder is returned all the same.
  const QString folder = QDir(user.path()).filePath(QStringLiteral("data/vantrel"));
  EXPECT_EQ(resolveDatabaseFolder(QDir(program.path()).filePath(QStringLiteral("none")), folder),
            QDir(folder).absolutePath());
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(DatabaseFolder, AProgramFolderThatCannotBeWrittenTakesTheSeededUserFolder) {
  // The superuser can write to a folder whatever its permissions say, so the program folder would
  // be chosen and the test would fail for no reason.
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  QTemporaryDir program, user;
  makeInstalledFolder(program.path());
  const QString folder = QDir(user.path()).filePath(QStringLiteral("data/vantrel"));
  // Only writing is taken away. Reading and entering the folder stay allowed, since seeding has to
  // list and copy the files in it.
  QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_EQ(resolveDatabaseFolder(program.path(), folder), QDir(folder).absolutePath());
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("kiv.mdb"))));
  // Write permission is given back so that QTemporaryDir can delete the files in the folder when
  // the test ends.
  QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(DatabaseFolder, TheUserFolderIsVantrelInTheDataHome) {
  EXPECT_TRUE(userDatabaseFolder().endsWith(QStringLiteral("/vantrel")));
}

// Code is loaded only from the program's own folders: the per-user copies
// of the databases are the user's to write, so a plug-in put beside them is
// never the program's. An installed program loads only from its installed
// plug-in folder; a build keeps its plug-ins beside the databases, or beside
// itself when the databases are the user's copies.
TEST(ProgramDatabasePaths, ThePlugInFolderIsNeverInTheUserDataFolder) {
  const QString user = userDatabaseFolder();
  // The folder is made first, because one case names it through "..", and such a path can be
  // resolved only where the folder exists.
  ASSERT_TRUE(QDir().mkpath(user));
  QTemporaryDir prefix, build, other;
  ASSERT_TRUE(QDir().mkpath(prefix.path() + QStringLiteral("/bin")));
  ASSERT_TRUE(QDir().mkpath(prefix.path() + QStringLiteral("/share/vantrel")));
  makeInstalledFolder(prefix.path() + QStringLiteral("/share/vantrel"));
  makeInstalledFolder(build.path());
  const QString bin = prefix.path() + QStringLiteral("/bin");
  const QString installedPlugins = prefix.path() + QStringLiteral("/" VANTREL_INSTALLED_PLUGIN_DIR);
  // The executable is given as the folder it lies in. The prefix has bin and share/vantrel as an
  // installation would, while build holds program and databases in one folder.
  const struct {
    const char* name;
    QString executable;
    QString databases;
    QString plugins;
  } cases[] = {
      {"installed, the user's copies", bin, user, installedPlugins},
      {"installed, the user's copies by another path", bin, user + QStringLiteral("/../vantrel"), installedPlugins},
      {"installed, its own data folder", bin, prefix.path() + QStringLiteral("/share/vantrel"), installedPlugins},
      {"installed, another folder", bin, other.path(), installedPlugins},
      {"a build", build.path(), build.path(), build.path() + QStringLiteral("/plugins")},
      {"a build on the user's copies", build.path(), user, build.path() + QStringLiteral("/plugins")},
      {"a build, another folder", build.path(), other.path(), other.path() + QStringLiteral("/plugins")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The database folder is the first argument and the executable's folder the second, the
    // reverse of their order in the table. The path through ".." ends in the same user folder and
    // must give the same answer, so comparing the two strings alone would not do.
    EXPECT_EQ(pluginFolderOf(c.databases, c.executable), c.plugins);
  }
  // This program (a build) sets the same with its database folder.
  for (const QString& databases : {user, other.path()}) {
    // The order of the list matters: other.path() is set last, and the check after the loop
    // expects the plug-in folder that belongs to it.
    setProgramDatabaseFolder(databases);
    EXPECT_FALSE(app::files().pluginFolder().startsWith(user)) << databases.toStdString();
  }
  EXPECT_EQ(app::files().pluginFolder(), other.path() + QStringLiteral("/plugins"));
  closeProgramDatabases();
}

TEST(ProgramDatabasePaths, OpenAndClose) {
  QTemporaryDir folder;
  makeInstalledFolder(folder.path());
  openProgramDatabases(folder.path());
  EXPECT_EQ(gKivDbFile(), QDir(folder.path()).absoluteFilePath(QStringLiteral("kiv.mdb")));
  EXPECT_EQ(gUserDbFile(), QDir(folder.path()).absoluteFilePath(QStringLiteral("kiv_user.mdb")));
  EXPECT_EQ(gTemplateDbFile(), QDir(folder.path()).absoluteFilePath(QStringLiteral("db960.mdb")));
  EXPECT_TRUE(gcnKivDB().isOpen());
  closeProgramDatabases();
  // Closing undoes both parts of opening, the shared connection and the stored paths, so nothing
  // points into a folder that is about to be deleted.
  EXPECT_FALSE(gcnKivDB().isOpen());
  EXPECT_TRUE(gKivDbFile().isEmpty());

  QTemporaryDir empty;
  // The folder has no kiv.mdb. Opening must throw and not create an empty database in its place.
  EXPECT_THROW(openProgramDatabases(empty.path()), rt::Error);
  // Closing must also work after an opening that failed, and leaves no state behind for the next
  // test.
  closeProgramDatabases();
}

}  // namespace
