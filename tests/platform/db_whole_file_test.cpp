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
#include <sys/stat.h>
#include <functional>
#include <memory>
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

// The new file takes the earlier file's rights, whatever this process's
// umask would give a new file: a file others may write stays so.
TEST_F(WholeFileTest, CommitKeepsTheEarlierFilesMode) {
  const mode_t umaskBefore = ::umask(077);
  for (mode_t mode : {mode_t(0666), mode_t(0640), mode_t(0600)}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(QFile::encodeName(target_).constData(), mode), 0);
    db::WholeFile file(target_);
    file.copyDatabase(source_);
    file.commit();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target_).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode);
  }
  ::umask(umaskBefore);
  EXPECT_EQ(tableOf(target_), QStringLiteral("tNew"));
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

// A set of files landing over an earlier set (two earlier files, one new
// name), stopped by a signal after each step of its landing: before the set
// is marked landed the earlier set is back whole, the new name gone; after
// the mark the new set is there whole, nothing of the earlier one left.
// Landed to its end without a signal, the same.
TEST_F(WholeFileDeathTest, ASetStoppedWhileItLandsIsOneSetOrTheOther) {
  const QString second = dir_.filePath(QStringLiteral("old.evt"));
  const QString fresh = dir_.filePath(QStringLiteral("old.day"));
  ASSERT_TRUE(QFile::copy(target_, second));
  const QStringList earlierSet{"old.960", "old.evt", "template.mdb"};
  const QStringList newSet{"old.960", "old.day", "old.evt", "template.mdb"};
  // Three kept aside, three committed, one mark.
  constexpr int kSteps = 7;
  // Lands the set; a signal after step `stop` when it is one.
  const auto land = [&](int stop) {
    std::vector<std::shared_ptr<db::WholeFile>> news;
    for (const QString& t : {target_, second, fresh}) {
      news.push_back(std::make_shared<db::WholeFile>(t));
      news.back()->copyDatabase(source_);
    }
    db::landAsSet(news, [stop](int step) {
      if (step == stop) std::raise(SIGTERM);
    });
  };
  for (int stop = 0; stop < kSteps; ++stop) {
    SCOPED_TRACE(stop);
    EXPECT_EXIT(
        {
          db::installSignalCleanup();
          land(stop);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "stopped by signal");
    const bool landed = stop == kSteps - 1;
    EXPECT_EQ(tableOf(target_), landed ? QStringLiteral("tNew") : QStringLiteral("tOld"));
    EXPECT_EQ(tableOf(second), landed ? QStringLiteral("tNew") : QStringLiteral("tOld"));
    EXPECT_EQ(filesInDir(), landed ? newSet : earlierSet);
    if (landed) {
      // Back to the earlier set for the next stop.
      ASSERT_TRUE(QFile::remove(fresh));
      for (const QString& t : {target_, second}) {
        ASSERT_TRUE(QFile::remove(t));
        db::Connection(t, db::OpenMode::Create).execute(QStringLiteral("CREATE TABLE tOld (x)"));
      }
    }
  }
  land(kSteps);
  for (const QString& t : {target_, second, fresh}) EXPECT_EQ(tableOf(t), QStringLiteral("tNew"));
  EXPECT_EQ(filesInDir(), newSet);
  // Put back by the program itself (a file of the set that could not land).
  QTemporaryDir elsewhere;
  const QString other = elsewhere.filePath(QStringLiteral("other.mdb"));
  db::Connection(other, db::OpenMode::Create).execute(QStringLiteral("CREATE TABLE tOther (x)"));
  {
    db::EarlierFile aside(target_);
    db::WholeFile landing(target_);
    landing.copyDatabase(other);
    landing.commit();
    EXPECT_EQ(tableOf(target_), QStringLiteral("tOther"));
    EXPECT_TRUE(aside.putBack());
  }
  EXPECT_EQ(tableOf(target_), QStringLiteral("tNew"));
  EXPECT_EQ(filesInDir(), QStringList({"old.960", "old.day", "old.evt", "template.mdb"}));
}

}  // namespace
