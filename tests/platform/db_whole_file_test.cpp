// The whole-file writer on real files: a failure at each step (creating the
// temporary, filling it, putting it in place) and a stop by signal leave no
// temporary behind and the older file as it was; a commit replaces it whole.
#include <gtest/gtest.h>
#include "common/error_number.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/whole_file.h"
#include "runtime/error.h"

namespace {

class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    source_ = dir_.filePath(QStringLiteral("template.mdb"));
    db::Connection t(source_, db::OpenMode::Create);
    t.execute(QStringLiteral("CREATE TABLE tNew (x)"));
    target_ = dir_.filePath(QStringLiteral("old.960"));
    db::Connection c(target_, db::OpenMode::Create);
    c.execute(QStringLiteral("CREATE TABLE tOld (x)"));
  }

  QStringList filesInDir() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  // The table the file at `path` holds: "tOld" for the older file.
  static QString tableOf(const QString& path) {
    db::Connection c(path, db::OpenMode::ReadOnly);
    return c.scalar(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'")).toString();
  }

  QTemporaryDir dir_;
  QString source_;
  QString target_;
};

TEST_F(WholeFileTest, CommitReplacesTheTargetAndLeavesNoTemporary) {
  {
    db::WholeFile file(target_);
    EXPECT_TRUE(QFile::exists(file.path()));
    EXPECT_EQ(QFileInfo(file.path()).absolutePath(), QFileInfo(target_).absolutePath());
    file.copyDatabase(source_);
    file.commit();
    EXPECT_TRUE(file.committed());
  }
  EXPECT_EQ(tableOf(target_), QStringLiteral("tNew"));
  EXPECT_EQ(filesInDir(), QStringList({"old.960", "template.mdb"}));
}

TEST_F(WholeFileTest, EachFailedStepKeepsTheOlderFileAndLeavesNoTemporary) {
  struct Case {
    const char* step;
    int error;
    std::function<void(QTemporaryDir&, const QString& target, const QString& source)> run;
  };
  const std::vector<Case> cases = {
      {"no folder for the temporary", 75,
       [](QTemporaryDir& dir, const QString&, const QString&) {
         db::WholeFile file(dir.filePath(QStringLiteral("gone/new.960")));
       }},
      {"a missing source", rt::kFileNotFound,
       [](QTemporaryDir& dir, const QString& target, const QString&) {
         db::WholeFile file(target);
         file.copyDatabase(dir.filePath(QStringLiteral("none.mdb")));
       }},
      {"no commit, with a journal beside the temporary", 0,
       [](QTemporaryDir&, const QString& target, const QString& source) {
         db::WholeFile file(target);
         file.copyDatabase(source);
         QFile journal(file.path() + QStringLiteral("-journal"));
         ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
       }},
      {"a folder where the target is", 70,
       [](QTemporaryDir& dir, const QString&, const QString& source) {
         const QString folder = dir.filePath(QStringLiteral("held.960"));
         ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
         db::WholeFile file(folder);
         file.copyDatabase(source);
         file.commit();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(errorNumberOf([&] { c.run(dir_, target_, source_); }), c.error);
    EXPECT_EQ(tableOf(target_), QStringLiteral("tOld"));
    EXPECT_EQ(filesInDir(), QStringList({"old.960", "template.mdb"}));
  }
}

TEST_F(WholeFileTest, CopyDatabaseGoesThroughTheWriter) {
  const QString junk = dir_.filePath(QStringLiteral("junk.mdb"));
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(8192, 'j'));
  f.close();
  EXPECT_NE(errorNumberOf([&] { db::Connection::copyDatabase(junk, target_); }), 0);
  EXPECT_EQ(tableOf(target_), QStringLiteral("tOld"));
  EXPECT_EQ(filesInDir(), QStringList({"junk.mdb", "old.960", "template.mdb"}));
}

using WholeFileDeathTest = WholeFileTest;

// A program stopped while it writes removes its unfinished file (and the
// journal beside it) and says why it ended.
TEST_F(WholeFileDeathTest, ASignalRemovesTheTemporaryAndKeepsTheOlderFile) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          db::installSignalCleanup();
          db::WholeFile file(target_);
          file.copyDatabase(source_);
          QFile journal(file.path() + QStringLiteral("-journal"));
          if (!journal.open(QIODevice::WriteOnly)) std::_Exit(1);
          journal.close();
          std::raise(signal);
        },
        ::testing::ExitedWithCode(128 + signal), "vantrel: stopped by signal " + std::to_string(signal));
    EXPECT_EQ(tableOf(target_), QStringLiteral("tOld"));
    EXPECT_EQ(filesInDir(), QStringList({"old.960", "template.mdb"}));
  }
}

}  // namespace
