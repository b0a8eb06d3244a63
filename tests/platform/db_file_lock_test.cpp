// The lock of a file against the other copies of the program, on real files
// and a real second process (a fork): a file another process holds is
// refused with that process named, whether it is opened or written through
// the whole-file writer; a lock left by a process that ended is taken over
// and says so; one process shares its own lock. Also: paths refused by their
// kind, the code a schema holds, and the work bound of a file from outside.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/connection.h"
#include "db/work_budget.h"
#include "db/file_kind.h"
#include "db/file_lock.h"
#include "db/whole_file.h"
#include "runtime/error.h"

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    target_ = dir_.filePath(QStringLiteral("site.960"));
    db::Connection c(target_, db::OpenMode::Create);
    c.execute(QStringLiteral("CREATE TABLE tOld (x)"));
  }
  void TearDown() override {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }

  // A second process that takes the lock of `path`, tells the parent, and
  // then either lets it go when told (`release`) or ends without letting go
  // (as a copy that was killed does). `prepare` runs in it first (it may
  // take away what the process may do); `childTookOver_` is whether its
  // lock was taken over from a copy that ended (`childHeldAsItIs_`: without
  // removing its lock file, which it could not).
  void holdInChild(const QString& path, bool endWithoutRelease, const std::function<void()>& prepare = {}) {
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      if (prepare) prepare();
      std::shared_ptr<db::FileLock> lock;
      try {
        lock = db::FileLock::take(path);
      } catch (...) {
        ::_exit(3);
      }
      // 't': taken over; 'h': left by a copy that ended, held as it is (it cannot be removed); 'r': neither.
      const QString& said = lock->takenOver();
      char c = said.contains(QLatin1String("taken over"))       ? 't'
               : said.contains(QLatin1String("held as it is")) ? 'h'
                                                               : 'r';
      if (::write(ready[1], &c, 1) != 1) ::_exit(4);
      if (::read(go[0], &c, 1) != 1) ::_exit(5);
      if (endWithoutRelease) ::_exit(0);
      lock.reset();
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char c = 0;
    const ssize_t got = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    go_ = go[1];
    if (got != 1) {
      int status = 0;
      ::waitpid(child_, &status, 0);
      child_ = -1;
      FAIL() << "the second process could not take the lock (status " << WEXITSTATUS(status) << ")";
    }
    childTookOver_ = c == 't' || c == 'h';
    childHeldAsItIs_ = c == 'h';
  }
  // Tells the child to go on and waits for its end.
  void endChild() {
    char c = 'g';
    ASSERT_EQ(::write(go_, &c, 1), 1);
    ::close(go_);
    int status = 0;
    ASSERT_EQ(::waitpid(child_, &status, 0), child_);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    child_ = -1;
  }

  QStringList filesInDir() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  QTemporaryDir dir_;
  QString target_;
  pid_t child_ = -1;
  int go_ = -1;
  bool childTookOver_ = false;
  bool childHeldAsItIs_ = false;
};

// What a copy of the program run by another user may do here: the file
// permissions count for it (a process of root, as CI may run the tests,
// loses the capabilities that pass over them; its files stay its own).
void asAnotherUser() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[2] = {};
  if (::syscall(SYS_capset, &header, none) != 0) ::_exit(7);
}

// A lock file of another user: one this user may read, not write.
void makeAnotherUsers(const QString& lockFile) {
  ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), 0444), 0);
}

// Runs `body` in a second process as asAnotherUser() leaves it; its result
// is the process's exit status.
int inAnotherUsersProcess(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    asAnotherUser();
    int result = 9;
    try {
      result = body();
    } catch (...) {
    }
    ::_exit(result);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(FileLockTest, AFileAnotherProcessHoldsIsRefusedWithThatProcessNamed) {
  holdInChild(target_, false);
  const QString pid = QString::number(child_);
  // Taken for an open, and for a write of the whole file (a save to the path).
  const std::function<void()> ways[] = {[&] { db::FileLock::take(target_); },
                                        [&] { db::WholeFile whole(target_); }};
  for (const auto& way : ways) {
    try {
      way();
      ADD_FAILURE() << "the file was taken while another process holds it";
    } catch (const db::FileInUse& e) {
      EXPECT_EQ(e.number(), 70);
      EXPECT_TRUE(e.holder().startsWith(QStringLiteral("process ") + pid)) << e.holder().toStdString();
      EXPECT_TRUE(e.description().contains(target_)) << e.description().toStdString();
      EXPECT_TRUE(e.description().contains(QLatin1String("open in another copy of the program")));
    }
  }
  // Nothing of the refused write is left, and the file is as it was.
  EXPECT_EQ(filesInDir(), QStringList({".site.960.lock", "site.960"}));
  endChild();
  // Let go: the file is free, the lock file gone, and nothing was taken over.
  EXPECT_EQ(filesInDir(), QStringList({"site.960"}));
  const std::shared_ptr<db::FileLock> lock = db::FileLock::take(target_);
  EXPECT_TRUE(lock->takenOver().isEmpty());
}

// A symbolic link and the file it names are one file: whichever name a
// process took, the other name is refused to another process.
TEST_F(FileLockTest, TwoNamesOfOneFileShareItsLock) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("other")));
  const QString alias = dir_.filePath(QStringLiteral("other/alias.960"));
  ASSERT_TRUE(QFile::link(target_, alias));
  EXPECT_EQ(db::FileLock::lockFileOf(alias), db::FileLock::lockFileOf(target_));
  for (const auto& [held, asked] : {std::pair{target_, alias}, std::pair{alias, target_}}) {
    SCOPED_TRACE(held.toStdString());
    holdInChild(held, false);
    EXPECT_THROW(db::FileLock::take(asked), db::FileInUse);
    endChild();
    EXPECT_NO_THROW(db::FileLock::take(asked));
  }
}

TEST_F(FileLockTest, ALockLeftByAProcessThatEndedIsTakenOverAndSaysSo) {
  holdInChild(target_, true);
  const QString pid = QString::number(child_);
  endChild();
  EXPECT_EQ(filesInDir(), QStringList({".site.960.lock", "site.960"})) << "left behind by the ended process";
  {
    db::WholeFile whole(target_);
    EXPECT_TRUE(whole.takenOver().contains(QStringLiteral("process ") + pid)) << whole.takenOver().toStdString();
    EXPECT_TRUE(whole.takenOver().contains(QLatin1String("taken over")));
  }
  EXPECT_EQ(filesInDir(), QStringList({"site.960"}));
}

TEST_F(FileLockTest, OneProcessSharesItsLockAndLetsGoWithTheLastHolder) {
  const std::shared_ptr<db::FileLock> open = db::FileLock::take(target_);
  {
    // The program's own write of a file it has open is kept apart by the program itself.
    db::WholeFile whole(target_);
    whole.copyDatabase(target_);
    whole.commit();
  }
  // The write let go of its share; the open keeps the lock.
  EXPECT_EQ(filesInDir(), QStringList({".site.960.lock", "site.960"}));
  EXPECT_EQ(db::FileLock::take(target_), open);
}

// Two writes of one path that does not exist yet: the second is refused.
TEST_F(FileLockTest, TwoProcessesWritingOneNewPathDoNotBothSucceed) {
  const QString fresh = dir_.filePath(QStringLiteral("new.960"));
  holdInChild(fresh, false);
  EXPECT_THROW(db::WholeFile whole(fresh), db::FileInUse);
  endChild();
  EXPECT_FALSE(QFile::exists(fresh));
}

// A lock file made by another user's copy, which this user may read but not
// write: held, it refuses the file (its holder named) for an open and a
// write alike; left by a copy that ended, it is taken over, and the taker's
// lock then holds against the others, also where the folder does not let
// the taker replace the lock file with one of its own.
TEST_F(FileLockTest, ALockOfAnotherUserIsHonoured) {
  const QString lockFile = db::FileLock::lockFileOf(target_);
  holdInChild(target_, false);
  const QString pid = QString::number(child_);
  makeAnotherUsers(lockFile);
  const int refused = inAnotherUsersProcess([&] {
    try {
      db::FileLock::take(target_);
      return 1;
    } catch (const db::FileInUse& e) {
      if (!e.holder().startsWith(QStringLiteral("process ") + pid)) return 2;
    }
    try {
      db::WholeFile whole(target_);
      return 3;
    } catch (const db::FileInUse&) {
    }
    return 0;
  });
  EXPECT_EQ(refused, 0) << "1, 3: taken while held; 2: holder not named";
  endChild();
  EXPECT_EQ(filesInDir(), QStringList({"site.960"}));

  for (const bool folderWritable : {true, false}) {
    SCOPED_TRACE(folderWritable ? "the taker may replace the lock file" : "the folder takes no new file");
    holdInChild(target_, true);
    endChild();
    makeAnotherUsers(lockFile);
    if (!folderWritable) {
      ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0555), 0);
    }
    holdInChild(target_, false, asAnotherUser);
    EXPECT_TRUE(childTookOver_);
    // A lock file the taker can neither write nor remove is held as it is, its owner named to delete it.
    EXPECT_EQ(childHeldAsItIs_, !folderWritable);
    EXPECT_THROW(db::FileLock::take(target_), db::FileInUse);
    endChild();
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0700), 0);
    QFile::remove(lockFile);
  }
}

// A disk too full for the holder's name (here: a process that may write no
// byte to a file) still gives a lock that holds, and leaves nothing behind
// when let go.
TEST_F(FileLockTest, ALockWhoseTextCannotBeWrittenStillHolds) {
  holdInChild(target_, false, [] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &none) != 0) ::_exit(8);
  });
  try {
    db::FileLock::take(target_);
    ADD_FAILURE() << "the file was taken while another process holds it";
  } catch (const db::FileInUse& e) {
    EXPECT_TRUE(e.holder().isEmpty()) << e.holder().toStdString();
    EXPECT_TRUE(e.description().contains(QLatin1String("open in another copy of the program")));
  }
  EXPECT_EQ(QFileInfo(db::FileLock::lockFileOf(target_)).size(), 0);
  endChild();
  EXPECT_EQ(filesInDir(), QStringList({"site.960"}));
}

// A file whose name is about as long as a name may be has a lock and a
// temporary copy of shortened names: it is locked against the others and
// saved whole like any other; two such names that differ only at their
// ends have locks of their own.
TEST_F(FileLockTest, AFileOfALongNameIsLockedAndSaved) {
  // 251 bytes: ".<name>.lock" would be 257.
  const QString head(246, QLatin1Char('n'));
  const QString longName = dir_.filePath(head + QStringLiteral("a.960"));
  const QString twin = dir_.filePath(head + QStringLiteral("b.960"));
  EXPECT_LE(QFileInfo(db::FileLock::lockFileOf(longName)).fileName().size(), 255);
  EXPECT_NE(db::FileLock::lockFileOf(longName), db::FileLock::lockFileOf(twin));
  holdInChild(longName, false);
  EXPECT_THROW(db::FileLock::take(longName), db::FileInUse);
  EXPECT_NO_THROW(db::FileLock::take(twin));
  endChild();
  {
    db::WholeFile whole(longName);
    whole.copyDatabase(target_);
    whole.commit();
  }
  db::Connection saved(longName, db::OpenMode::ReadOnly);
  EXPECT_TRUE(saved.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'tOld'")).toLongLong() == 1);
  EXPECT_EQ(filesInDir(), QStringList({head + QStringLiteral("a.960"), "site.960"}));
}

TEST(FileKindTest, PathsThatAreNoPlainFileAreRefusedByTheirKind) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString plain = dir.filePath(QStringLiteral("plain.960"));
  {
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString folder = dir.filePath(QStringLiteral("folder.960"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString fifo = dir.filePath(QStringLiteral("pipe.960"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString device = dir.filePath(QStringLiteral("zero.960"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
  const QString linked = dir.filePath(QStringLiteral("linked.960"));
  ASSERT_TRUE(QFile::link(plain, linked));
  const QString socketPath = dir.filePath(QStringLiteral("s.960"));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray encoded = QFile::encodeName(socketPath);
  ASSERT_LT(static_cast<size_t>(encoded.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    QString path;
    const char* said;  // empty for a file that may be opened
  } cases[] = {
      {plain, ""},
      {linked, ""},
      {folder, "is a folder, not a file."},
      {fifo, "is a pipe, not a file"},
      {device, "is a device, not a file"},
      {socketPath, "is a socket, not a file"},
      {dir.filePath(QStringLiteral("missing.960")), "does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const QString said = db::notAPlainFile(c.path);
    if (*c.said == '\0') {
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    } else {
      EXPECT_TRUE(said.startsWith(c.path) && said.contains(QLatin1String(c.said))) << said.toStdString();
    }
  }
  ::close(fd);
}

// A database file shorter than its header says, or ending inside a page, is
// named as cut short with how much of it is there; a whole one, and a file
// that is no database at all, are not.
TEST(FileKindTest, ADatabaseCutShortIsNamed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString whole = dir.filePath(QStringLiteral("whole.960"));
  {
    db::Connection c(whole, db::OpenMode::Create);
    c.execute(QStringLiteral("CREATE TABLE t (x)"));
    for (int i = 0; i < 200; ++i) c.execute(QStringLiteral("INSERT INTO t VALUES (randomblob(500))"));
  }
  const qint64 size = QFileInfo(whole).size();
  ASSERT_GT(size, 8192);
  EXPECT_EQ(db::cutShort(whole), QString());
  const struct {
    qint64 at;
    bool cut;
  } cases[] = {{size, false}, {size - 1, true}, {size - 4096, true}, {4096, true}, {100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    const QString copy = dir.filePath(QStringLiteral("copy.960"));
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(whole, copy));
    ASSERT_TRUE(QFile(copy).resize(c.at));
    const QString said = db::cutShort(copy);
    EXPECT_EQ(!said.isEmpty(), c.cut) << said.toStdString();
    if (c.cut) {
      EXPECT_TRUE(said.contains(QStringLiteral("only %1 of its").arg(c.at))) << said.toStdString();
    }
  }
  const QString text = dir.filePath(QStringLiteral("text.960"));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
  }
  EXPECT_EQ(db::cutShort(text), QString());
}

TEST(SchemaCodeTest, ViewsTriggersAndVirtualTablesAreFound) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("f.960"));
  db::Connection c(path, db::OpenMode::Create);
  c.execute(QStringLiteral("CREATE TABLE tConfig (x)"));
  EXPECT_EQ(db::codeInSchema(c), QStringList());
  c.execute(QStringLiteral("CREATE VIEW tVersion AS SELECT 1 AS version"));
  c.execute(QStringLiteral("CREATE TRIGGER tr AFTER INSERT ON tConfig BEGIN DELETE FROM tConfig; END"));
  c.execute(QStringLiteral("CREATE VIRTUAL TABLE tSearch USING fts5(x)"));
  EXPECT_EQ(db::codeInSchema(c), QStringList({"view tVersion", "trigger tr", "virtual table tSearch"}));
}

// A query that would never end on a file from outside is stopped at its
// work bound with a sentence naming the file; the same connection then
// runs the next statement with a whole budget again.
TEST(WorkBudgetTest, AQueryPastItsBudgetIsStoppedAndTheNextOneRuns) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("f.960"));
  { db::Connection(path, db::OpenMode::Create).execute(QStringLiteral("CREATE TABLE t (x)")); }
  db::ConnectionOptions outside;
  outside.fromOutside = true;
  db::Connection c(path, db::OpenMode::ReadOnly, outside);
  db::setWorkBudget(c, 2'000'000);
  const QString endless =
      QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");
  try {
    c.scalar(endless);
    ADD_FAILURE() << "the endless query ended";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), db::kErrWorkBudget);
    EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
  }
  // Each statement has a budget of its own: a small one is well within it, twice.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(c.scalar(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                                      "SELECT count(*) FROM n"))
                  .toLongLong(),
              1000);
  // The program's own databases have no bound.
  db::Connection own(path, db::OpenMode::ReadOnly);
  EXPECT_EQ(own.scalar(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < "
                                      "300000) SELECT count(*) FROM n"))
                .toLongLong(),
            300000);
}

}  // namespace
