// A read-only installation over per-user copies: the shipped databases whose
// installed version is newer replace the copies at start-up, the others and
// the user's own databases stay exactly as they were.
#include "common/program_window_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <optional>

#include "common/test_databases.h"
#include "db/connection.h"
#include "shell/shipped_databases.h"

namespace shelltest {
namespace {

using Versions = std::map<QString, QString>;

// Two folders play the parts: installed is the installation and folder, from ShellFixture, holds
// the per-user copies. Whether a copy was replaced is read from the file itself: a marked copy
// loses its extra table when another file takes its place.
class ShippedUpgrade : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_TRUE(installed.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(installed.path()));
    {
      // The last test starts the program on this kiv.mdb once it has been copied over the user's,
      // so it gets the menu script as well. The inner block closes the connection before any file
      // is copied.
      db::Connection kiv(QDir(installed.path()).filePath(QStringLiteral("kiv.mdb")));
      kiv.executeScript(QString::fromLatin1(kMenuTablesSql));
    }
    const QString template233 = path(QStringLiteral("Dflt233.960"));
    ASSERT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("Dflt233.960")), template233));
    // QFile::copy carries the source's permissions along, and mark() has to write into the copy.
    QFile::setPermissions(template233, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& name : {QStringLiteral("Dorvex.mdb"), QStringLiteral("rozo.mdb")}) {
      // QFile::copy refuses to overwrite and returns false, which would fail the assertion below
      // for a file that is already there.
      if (QFileInfo::exists(path(name))) continue;
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(name), path(name)));
      QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    // Comes last because mark() opens each of the nine marked names, so all of them must be in the
    // folder by now.
    mark(folder);
  }

  // Each per-user copy carries a mark of its own, gone once it is replaced.
  void mark(const QString& userFolder) const {
    for (const QString& name : marked) {
      db::Connection cn(QDir(userFolder).filePath(name));
      // SQLite refuses a second table of the same name, so a folder is marked once; the cases
      // below each take a new folder.
      cn.execute(QStringLiteral("CREATE TABLE tUserMark (Id INTEGER) STRICT"));
    }
  }

  // Writes a whole new list, never a change to an old one: the earlier file goes first, so the
  // same folder can be given another list within a test. Removing a file that is not there does no
  // harm.
  static void writeVersions(const QString& folder, const Versions& rows) {
    const QString file = QDir(folder).filePath(ShippedDatabases::kManifestName);
    QFile::remove(file);
    db::Connection cn(file, db::OpenMode::Create);
    cn.execute(QStringLiteral("CREATE TABLE tShippedVersion (FileName TEXT PRIMARY KEY NOT NULL, "
                              "Version TEXT NOT NULL) STRICT"));
    for (const auto& [name, version] : rows)
      cn.execute(QStringLiteral("INSERT INTO tShippedVersion VALUES (?, ?)"), {name, version});
  }

  // Opened read-only, so that looking for the mark does not alter the copy. A count of 0 means
  // that the file was replaced.
  static bool stillMarked(const QString& userFolder, const QString& name) {
    db::Connection cn(QDir(userFolder).filePath(name), db::OpenMode::ReadOnly);
    return cn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'tUserMark'")).toLongLong() == 1;
  }

  // The names come back in the order of marked, and the lists they are compared with must keep
  // that order.
  QStringList keptMarks(const QString& userFolder) const {
    QStringList kept;
    for (const QString& name : marked)
      if (stillMarked(userFolder, name)) kept << name;
    return kept;
  }

  QTemporaryDir installed;
  // display.mdb, hart.mdb and vantrel.mdw carry no mark, so for those three the list that upgrade
  // returns is the evidence.
  const QStringList marked{QStringLiteral("kiv.mdb"), QStringLiteral("db960.mdb"), QStringLiteral("Dflt233.960"),
                           QStringLiteral("kiv_user.mdb"), QStringLiteral("kiv_user_program.mdb"),
                           QStringLiteral("Kiv_Types.mdb"), QStringLiteral("vantrel_security.mdb"),
                           QStringLiteral("Dorvex.mdb"), QStringLiteral("rozo.mdb")};
};

// Both texts run from year to second at fixed widths, so their order as text is their order in
// time: they first differ in the tens digit of the month, 0 against 1.
const QString kOld = QStringLiteral("2026-01-05 08:00:00");
const QString kNew = QStringLiteral("2026-11-20 17:30:00");

TEST_F(ShippedUpgrade, NewerShippedCopiesReplaceOlderOnesAndNothingElse) {
  const QStringList users{QStringLiteral("kiv_user.mdb"), QStringLiteral("kiv_user_program.mdb"),
                          QStringLiteral("Kiv_Types.mdb"), QStringLiteral("vantrel_security.mdb")};
  struct Case {
    const char* name;
    Versions installedRows;
    std::optional<Versions> userRows;  // none: the copies predate the list
    // Compared in order, capitals before small letters: Dflt233.960 and Dorvex.mdb come before
    // db960.mdb.
    QStringList replaced;
    bool builtList = false;  // the installation's list is the one the build made
  };
  // In the first case Dflt233.960 has the same version on both sides and stays, while the two
  // newer files are replaced. Without a user list even the older version replaces the copy.
  const Case cases[] = {
      {"older copies", {{"kiv.mdb", kNew}, {"db960.mdb", kNew}, {"Dflt233.960", kOld}},
       Versions{{"kiv.mdb", kOld}, {"db960.mdb", kOld}, {"Dflt233.960", kOld}}, {"db960.mdb", "kiv.mdb"}},
      {"newer copies", {{"kiv.mdb", kOld}, {"db960.mdb", kOld}}, Versions{{"kiv.mdb", kNew}, {"db960.mdb", kNew}}, {}},
      {"the same copies", {{"kiv.mdb", kNew}}, Versions{{"kiv.mdb", kNew}}, {}},
      {"copies without a list", {{"kiv.mdb", kOld}, {"Dflt233.960", kOld}}, std::nullopt, {"Dflt233.960", "kiv.mdb"}},
      // A list naming the user's own databases never reaches them.
      {"the user's own", {{"kiv_user.mdb", kNew}, {"Kiv_Types.mdb", kNew}, {"../kiv.mdb", kNew}},
       Versions{{"kiv_user.mdb", kOld}}, {}},
      // What an upgrade of the package replaces: every database it ships
      // but the user's own, the converters' lookup databases among them.
      {"the build's list over copies without one", {}, std::nullopt,
       {"Dflt233.960", "Dorvex.mdb", "db960.mdb", "display.mdb", "hart.mdb", "kiv.mdb", "rozo.mdb", "vantrel.mdw"},
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString user = path(QStringLiteral("user%1").arg(n++));
    ASSERT_TRUE(QDir().mkpath(user));
    ASSERT_TRUE(testdb::copyBuiltDatabases(user));
    // Whatever list came with the built databases goes, so that a case without userRows really has
    // none.
    QFile::remove(QDir(user).filePath(ShippedDatabases::kManifestName));
    mark(user);
    if (c.builtList) {
      const QString list = QDir(installed.path()).filePath(ShippedDatabases::kManifestName);
      // The list written for the case before is still here, and QFile::copy would not replace it.
      QFile::remove(list);
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(ShippedDatabases::kManifestName), list));
    } else {
      writeVersions(installed.path(), c.installedRows);
    }
    if (c.userRows) writeVersions(user, *c.userRows);

    EXPECT_EQ(ShippedDatabases::upgrade(installed.path(), user), c.replaced);
    // Names in replaced that were never marked are simply not found by removeAll, so the built
    // list's case needs no special treatment.
    QStringList expectedMarks = marked;
    for (const QString& name : c.replaced) expectedMarks.removeAll(name);
    EXPECT_EQ(keptMarks(user), expectedMarks);
    for (const QString& name : users) EXPECT_TRUE(stillMarked(user, name)) << name.toStdString();
    // The user folder lies inside folder, so "../kiv.mdb" in a list would lead to exactly this
    // copy.
    EXPECT_TRUE(stillMarked(folder, QStringLiteral("kiv.mdb"))) << "nothing outside the user folder";
    // The next start-up finds the copies up to date.
    EXPECT_TRUE(ShippedDatabases::upgrade(installed.path(), user).isEmpty());
  }
}

TEST_F(ShippedUpgrade, AnInstallationWithoutAListOrTheSameFolderChangesNothing) {
  QFile::remove(QDir(installed.path()).filePath(ShippedDatabases::kManifestName));
  writeVersions(folder, {{"kiv.mdb", kOld}});
  EXPECT_TRUE(ShippedDatabases::upgrade(installed.path(), folder).isEmpty());
  // The user's list is rewritten as newer before the folder is given as its own source; the last
  // call has an empty installation path.
  writeVersions(folder, {{"kiv.mdb", kNew}});
  EXPECT_TRUE(ShippedDatabases::upgrade(folder, folder).isEmpty());
  EXPECT_TRUE(ShippedDatabases::upgrade(QString(), folder).isEmpty());
  EXPECT_EQ(keptMarks(folder), marked);
}

TEST_F(ShippedUpgrade, TheStartUpOfAReadOnlyInstallationTakesTheNewerDictionary) {
  writeVersions(installed.path(), {{"kiv.mdb", kNew}, {"db960.mdb", kNew}, {"Dflt233.960", kNew}});
  writeVersions(folder, {{"kiv.mdb", kOld}, {"db960.mdb", kNew}, {"Dflt233.960", kOld}});
  // Only the files lose their write permission; the folder keeps its own.
  for (const QFileInfo& f : QDir(installed.path()).entryInfoList(QDir::Files))
    QFile::setPermissions(f.filePath(), QFile::ReadOwner);
  makeWindow();
  StartupEnvironment env = environment();
  env.installedFolder = installed.path();
  EXPECT_TRUE(window->MDIForm_Load(env)) << messages->texts().join(QLatin1Char('|')).toStdString();
  // db960.mdb has the same version in both lists and keeps its mark; kiv.mdb and Dflt233.960 were
  // older and are missing here.
  EXPECT_EQ(keptMarks(folder), (QStringList{"db960.mdb", "kiv_user.mdb", "kiv_user_program.mdb", "Kiv_Types.mdb",
                                      "vantrel_security.mdb", "Dorvex.mdb", "rozo.mdb"}));
  // Given back before the fixture deletes the temporary folder, as some systems refuse to delete a
  // read-only file. The checks above are EXPECTs, so a failed one still gets here.
  for (const QFileInfo& f : QDir(installed.path()).entryInfoList(QDir::Files))
    QFile::setPermissions(f.filePath(), QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace
}  // namespace shelltest
