// Scratch databases: a private folder, exclusive unique files, and removal of
// only this instance's files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "db/connection.h"
#include "db/scratch.h"
#include "runtime/error.h"

namespace {

// Each test points XDG_RUNTIME_DIR at its own temporary directory, so the scratch functions build
// their folder there and not in the real session's. The variable and the list of this instance's
// files belong to the whole process, so TearDown has to reset both. The tests then compare what is
// on disk with what the list reports.
class DbScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qgetenv("XDG_RUNTIME_DIR");
    // qgetenv returns an empty array both for an unset variable and for an empty one; this flag
    // lets TearDown tell them apart.
    hadValue_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
  }
  void TearDown() override {
    // Runs first, while the variable still names this test's directory. A path left in the list
    // would break the next exact comparison of instanceScratchFiles().
    db::removeInstanceScratchFiles();
    if (hadValue_)
      qputenv("XDG_RUNTIME_DIR", saved_);
    else
      qunsetenv("XDG_RUNTIME_DIR");
  }
  static mode_t modeOf(const QString& path) {
    // Zeroed so that a failed lstat yields mode 0, which matches no expected mode. lstat also
    // reports a link itself, not its target.
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
  }

  QTemporaryDir runtime_;
  QByteArray saved_;
  bool hadValue_ = false;
};

TEST_F(DbScratch, FilesAreUniqueAndPrivate) {
  const QString folder = db::scratchFolder();
  EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(runtime_.path()).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("vantrel-")));
  EXPECT_EQ(modeOf(folder), 0700u);

  const QString a = db::createScratchDatabase();
  const QString b = db::createScratchDatabase();
  EXPECT_NE(a, b);
  EXPECT_EQ(QFileInfo(a).absolutePath(), folder);
  EXPECT_EQ(modeOf(a), 0600u);
  db::Connection c(a);
  c.execute(QStringLiteral("CREATE TABLE tPointTypesUserData (PointType INTEGER)"));
  c.close();

  const QString copy = db::createScratchDatabase(a);
  EXPECT_EQ(modeOf(copy), 0600u);
  EXPECT_EQ(db::Connection(copy, db::OpenMode::ReadOnly)
                .scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'tPointTypesUserData'"))
                .toInt(),
            1);
  EXPECT_EQ(db::instanceScratchFiles(), QStringList({a, b, copy}));
}

TEST_F(DbScratch, RemovalTouchesOnlyThisInstancesFiles) {
  const QString mine = db::createScratchDatabase();
  // Made by hand in the same folder with a similar name, so only the instance's own list can tell
  // it from a scratch file.
  const QString foreign = db::scratchFolder() + QStringLiteral("/scratch-otherinstance.db");
  QFile f(foreign);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  db::removeScratchDatabase(foreign);
  EXPECT_TRUE(QFile::exists(foreign));
  db::removeInstanceScratchFiles();
  EXPECT_FALSE(QFile::exists(mine));
  EXPECT_TRUE(QFile::exists(foreign));
  EXPECT_TRUE(db::instanceScratchFiles().isEmpty());
}

TEST_F(DbScratch, AFolderOpenToOthersIsRefused) {
  // Takes the name the code will look for, such as vantrel-1000 for user 1000, before it can
  // create the folder itself.
  const QString folder = runtime_.path() + QStringLiteral("/vantrel-") + QString::number(::geteuid());
  ASSERT_TRUE(QDir().mkdir(folder));
  ::chmod(QFile::encodeName(folder).constData(), 0777);
  try {
    db::createScratchDatabase();
    FAIL() << "used a folder open to others";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 75);
  }
  EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(DbScratch, AMissingTemplateLeavesNoFile) {
  try {
    db::createScratchDatabase(runtime_.filePath(QStringLiteral("db960.mdb")));
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), rt::kFileNotFound);
  }
  EXPECT_TRUE(QDir(db::scratchFolder()).isEmpty());
  EXPECT_TRUE(db::instanceScratchFiles().isEmpty());
}

}  // namespace
