// Files the program cannot trust, met the way a person or a script meets
// them. A configuration file that one copy of the program has open, or is
// saving, is refused to another copy (two real program processes on one
// file, in each order), and a lock left by a copy that was killed is taken
// over with a word. OPENCONFIG of every kind of bad file ends the run with
// status 4 and its reason as the last line on the error stream. Each
// database the program ships that is empty or damaged is named once at
// start-up with its path and what to do.
#include "child_program.h"
#include "common/program_window_fixture.h"
#include "common/simulator_program.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "db/connection.h"
#include "shell/tree_window.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"

namespace shelltest {
namespace {

QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray bytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the program as another user runs it: the file permissions count
// for it. A copy of root (CI may run the tests as root) starts without the
// capabilities that pass over them; its files stay its own.
void asAnotherUsersCopy() {
  for (int capability = 0; capability < 64; ++capability) ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
}

// Opens `folder` and every folder above it that this user owns to be
// passed through by other users (a scratch folder is its maker's alone).
void openToOthers(const QString& folder) {
  for (QDir dir(folder);; ) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(dir.absolutePath());
    if (::stat(name.constData(), &info) == 0 && info.st_uid == ::geteuid() && !(info.st_mode & S_IXOTH))
      ::chmod(name.constData(), (info.st_mode & 07777) | S_IXOTH);
    if (dir.isRoot() || !dir.cdUp()) break;
  }
}

// Gives a folder and all it holds to `uid`.
void giveTo(const QString& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
  if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink()) return;
  for (const QString& f : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    giveTo(QDir(path).filePath(f), uid, gid);
}

QString modeOf(const QString& file) {
  struct stat info {};
  if (::stat(QFile::encodeName(file).constData(), &info) != 0) return QStringLiteral("none");
  return QString::number(info.st_mode & 07777, 8);
}

void writeBytes(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

class FileGuard : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_TRUE(scratch_.isValid());
    root = scratch_.path();
    ASSERT_TRUE(makeChildFolders(root));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("prog")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("out")));
    out = QDir(root).filePath(QStringLiteral("out"));
    program = QDir(root).filePath(QStringLiteral("prog/vantrel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_PROGRAM), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& name : programDatabaseNames())
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(name), QDir(root).filePath(QStringLiteral("prog/") + name)));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BINDING_CHECK),
                            QDir(root).filePath(QStringLiteral("prog/vantrel_binding_check.txt"))));
  }
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
    simprogram::stop(simulator);
  }

  // The simulator program with the flagship device, replies paced at `baud` when given.
  void startSimulator(int baud = 0) {
    simprogram::stop(simulator);
    QString said;
    QStringList arguments{QStringLiteral("--persona"), QStringLiteral("960")};
    if (baud > 0) arguments << QStringLiteral("--baud") << QString::number(baud);
    simprogram::start(simulator, arguments, tcpPort, said);
  }

  QStringList saveArguments(const QString& file) const {
    return {QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/MULTI"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
            QStringLiteral("/SAVE:") + file};
  }

  // A run of the other copy of the program: its status (-1 when it had to be stopped).
  int runProgram(const QStringList& arguments, const std::function<void(QProcess&)>& during = {},
                 const std::function<void()>& inChild = {}) {
    const ChildRun run = runChildProgram(program, root, arguments, 120000, during, inChild);
    errors = run.standardError;
    return run.status;
  }

  // Why no copy can run as another user here (empty when one can): the
  // tests must run as root to start one as `nobody`.
  static QString noOtherUser() {
    if (::geteuid() != 0) return QStringLiteral("the tests do not run as root, so no copy can run as another user");
    if (!::getpwnam("nobody")) return QStringLiteral("this machine has no user nobody");
    return {};
  }

  // A copy of the program as user `nobody` runs it: a program folder, home,
  // settings and data folders of its own, owned by that user; the shared
  // folder `out` open to every user (`sticky`: each user's files there
  // replaced only by their owner).
  void prepareOtherUser(bool sticky) {
    const passwd* pw = ::getpwnam("nobody");
    ASSERT_NE(pw, nullptr);
    otherUid = pw->pw_uid;
    otherGid = pw->pw_gid;
    otherRoot = QDir(root).filePath(QStringLiteral("other"));
    ASSERT_TRUE(makeChildFolders(otherRoot));
    ASSERT_TRUE(QDir(otherRoot).mkpath(QStringLiteral("prog")));
    otherProgram = QDir(otherRoot).filePath(QStringLiteral("prog/vantrel"));
    ASSERT_TRUE(QFile::copy(program, otherProgram));
    for (const QString& f : QDir(QDir(root).filePath(QStringLiteral("prog"))).entryList(QDir::Files)) {
      if (f == QLatin1String("vantrel")) continue;
      ASSERT_TRUE(QFile::copy(QDir(root).filePath(QStringLiteral("prog/") + f),
                              QDir(otherRoot).filePath(QStringLiteral("prog/") + f)));
    }
    giveTo(otherRoot, otherUid, otherGid);
    openToOthers(otherRoot);
    ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), sticky ? 01777 : 0777), 0);
    openToOthers(out);
  }

  // A run of the program as user nobody, in its own folders.
  int runAsOther(const QStringList& arguments) {
    const uid_t uid = otherUid;
    const gid_t gid = otherGid;
    const ChildRun run = runChildProgram(otherProgram, otherRoot, arguments, 120000, {}, [uid, gid] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(126);
    });
    errors = run.standardError;
    return run.status;
  }

  QString lastErrorLine() const {
    const QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
  }

  // A configuration file the other copy saved from the device.
  QString savedFile(const QString& name) {
    startSimulator();
    const QString file = QDir(out).filePath(name);
    const int status = runProgram(saveArguments(file));
    EXPECT_EQ(status, 0) << errors.toStdString();
    return file;
  }

  // Opens the file in this process, as File > Open does: the view, or null.
  std::shared_ptr<clsView> openHere(const QString& file) {
    if (!window) {
      makeWindow();
      if (!window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /MULTI")))) return nullptr;
    }
    messages->clear();
    const QString canonical = QFileInfo(file).canonicalFilePath();
    window->ShowSelectedFile(file, QString());
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
      const ShellTreeWindow* tree = v ? treeWindowOf(*v) : nullptr;
      if (tree && !canonical.isEmpty() && QFileInfo(tree->Tag()).canonicalFilePath() == canonical) return v;
    }
    return nullptr;
  }

  // Waits while the other copy runs until its save's temporary file shows.
  bool waitForSaveUnderWay(QProcess& p) {
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
      for (const QString& f : filesIn(out))
        if (f.endsWith(QLatin1String(".tmp"))) return true;
      QThread::msleep(50);
    }
    return false;
  }

  QString root;
  QString out;
  QString program;
  QString otherRoot;
  QString otherProgram;
  uid_t otherUid = 0;
  gid_t otherGid = 0;
  QString errors;
  QProcess simulator;
  quint16 tcpPort = 0;

 private:
  QTemporaryDir scratch_;
};

// --- two copies on one file ------------------------------------------------------------------

// This copy has the file open; the other copy's save to it is refused with
// its status and the file named, and this copy's file stays as it was.
TEST_F(FileGuard, ASaveOfAFileAnotherCopyHasOpenIsRefused) {
  const QString file = savedFile(QStringLiteral("site.960"));
  std::shared_ptr<clsView> view = openHere(file);
  ASSERT_NE(view, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
  const QByteArray before = bytesOf(file);
  const int status = runProgram(saveArguments(file));
  EXPECT_EQ(status, 3) << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(QLatin1String("SAVE directive failed"))) << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(QStringLiteral("because it is open in another copy of the program (process ") +
                                       QString::number(QCoreApplication::applicationPid())))
      << errors.toStdString();
  EXPECT_EQ(bytesOf(file), before);
  EXPECT_EQ(filesIn(out), QStringList({".site.960.lock", "site.960"})) << "no temporary file of the refused save";
  // This copy goes on working on its file: a value written reaches it.
  auto* data = dynamic_cast<clsFileData_960*>(view->ConfigData());
  ASSERT_NE(data, nullptr);
  EXPECT_NO_THROW(data->cnConfigDB->execute(QStringLiteral("UPDATE tKivHeader SET KivAddress = KivAddress")));
  // Closed here, the file is free for the other copy.
  shellServices().closeTreeWindow(view);
  view.reset();
  flushDeletes();
  EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("site.960")});
  EXPECT_EQ(runProgram(saveArguments(file)), 0) << errors.toStdString();
}

// The same when the other copy is another user's, for whom this copy's lock
// file may be read but not written (its umask made it so).
TEST_F(FileGuard, ASaveByAnotherUsersCopyOfAFileOpenHereIsRefused) {
  const QString file = savedFile(QStringLiteral("site.960"));
  QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                 QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup | QFile::WriteGroup |
                                 QFile::ExeGroup);
  std::shared_ptr<clsView> view = openHere(file);
  ASSERT_NE(view, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
  const QString lockFile = QDir(out).filePath(QStringLiteral(".site.960.lock"));
  ASSERT_TRUE(QFile::setPermissions(lockFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const QByteArray before = bytesOf(file);
  EXPECT_EQ(runProgram(saveArguments(file), {}, asAnotherUsersCopy), 3) << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(QStringLiteral("because it is open in another copy of the program (process ") +
                                       QString::number(QCoreApplication::applicationPid())))
      << errors.toStdString();
  EXPECT_EQ(bytesOf(file), before);
  EXPECT_EQ(filesIn(out), QStringList({".site.960.lock", "site.960"}));
  shellServices().closeTreeWindow(view);
  view.reset();
  flushDeletes();
  // Closed here, the other user's copy saves it.
  EXPECT_EQ(runProgram(saveArguments(file), {}, asAnotherUsersCopy), 0) << errors.toStdString();
  EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("site.960")});
}

// The other copy is saving the file; this copy's open of it is refused with
// that copy named, and succeeds once the save has ended.
TEST_F(FileGuard, AnOpenOfAFileAnotherCopyIsSavingIsRefused) {
  startSimulator(9600);
  const QString file = QDir(out).filePath(QStringLiteral("site.960"));
  bool underWay = false;
  QString refused;
  const int status = runProgram(saveArguments(file), [&](QProcess& p) {
    underWay = waitForSaveUnderWay(p);
    // The save holds the path while the file does not exist yet: an open is refused by its lock.
    const QString pid = QString::number(p.processId());
    QFile placeholder(file);
    if (!QFileInfo::exists(file) && placeholder.open(QIODevice::WriteOnly)) placeholder.close();
    const std::shared_ptr<clsView> none = openHere(file);
    refused = messages->texts().join(QLatin1Char('|'));
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(refused.contains(QStringLiteral("is open in another copy of the program (process ") + pid))
        << refused.toStdString();
  });
  EXPECT_TRUE(underWay);
  EXPECT_EQ(status, 0) << errors.toStdString();
  EXPECT_NE(openHere(file), nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// Two saves to one path at once: one lands, the other is refused.
TEST_F(FileGuard, TwoSavesToOnePathAtOnceDoNotBothSucceed) {
  startSimulator(9600);
  const QString file = QDir(out).filePath(QStringLiteral("site.960"));
  int second = -2;
  QString secondErrors;
  const int first = runProgram(saveArguments(file), [&](QProcess& p) {
    if (!waitForSaveUnderWay(p)) return;
    // A second copy with folders of its own, saving to the same path.
    QTemporaryDir other;
    ASSERT_TRUE(makeChildFolders(other.path()));
    const ChildRun run = runChildProgram(program, other.path(), saveArguments(file), 120000);
    second = run.status;
    secondErrors = run.standardError;
  });
  EXPECT_EQ(first, 0) << errors.toStdString();
  EXPECT_EQ(second, 3) << secondErrors.toStdString();
  EXPECT_TRUE(secondErrors.contains(QLatin1String("because it is open in another copy of the program")))
      << secondErrors.toStdString();
  EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("site.960")});
}

// A copy killed while it saved leaves its lock behind; this copy takes it
// over, says so, and opens the file.
TEST_F(FileGuard, ALockLeftByAKilledCopyIsTakenOverWithAWord) {
  const QString file = savedFile(QStringLiteral("site.960"));
  const QByteArray before = bytesOf(file);
  startSimulator(9600);
  qint64 killed = 0;
  const int status = runProgram(saveArguments(file), [&](QProcess& p) {
    if (!waitForSaveUnderWay(p)) return;
    killed = p.processId();
    ::kill(static_cast<pid_t>(killed), SIGKILL);
  });
  EXPECT_EQ(status, -1);
  ASSERT_TRUE(filesIn(out).contains(QStringLiteral(".site.960.lock")));
  EXPECT_EQ(bytesOf(file), before);
  const std::shared_ptr<clsView> view = openHere(file);
  EXPECT_NE(view, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(messages->texts().filter(QStringLiteral("its lock is taken over")).size(), 1)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(QStringLiteral("process ") + QString::number(killed)));
}

// --- OPENCONFIG of bad files ---------------------------------------------------------------

TEST_F(FileGuard, OpenConfigOfEachKindOfBadFileEndsWithStatusFourAndItsReason) {
  const QString good = savedFile(QStringLiteral("good.960"));
  const qint64 size = QFileInfo(good).size();
  ASSERT_GT(size, 16384);
  const QString bad = QDir(out).filePath(QStringLiteral("bad.960"));
  const auto copyGood = [&] {
    QFile::remove(bad);
    ASSERT_TRUE(QFile::copy(good, bad));
    QFile::setPermissions(bad, QFile::ReadOwner | QFile::WriteOwner);
  };
  const auto cutAt = [&](qint64 at) {
    copyGood();
    QFile f(bad);
    ASSERT_TRUE(f.resize(at));
  };
  const auto edit = [&](const QString& sql) {
    copyGood();
    db::Connection c(bad);
    c.executeScript(sql);
  };
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;  // within the last line, after the path where it names it
  } cases[] = {
      {"an empty file", [&] { writeBytes(bad, {}); }, "is not a valid configuration file."},
      {"a file of garbage", [&] { writeBytes(bad, QByteArray(8192, 'x')); }, "is not a valid database file."},
      {"a database of another schema",
       [&] {
         QFile::remove(bad);
         ASSERT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("display.mdb")), bad));
         QFile::setPermissions(bad, QFile::ReadOwner | QFile::WriteOwner);
       },
       "is not a valid configuration file."},
      {"a file cut at 4 KB", [&] { cutAt(4096); }, "is cut short: only 4096 of its"},
      {"a file cut in half", [&] { cutAt(size / 2 / 4096 * 4096); }, "is cut short"},
      {"a file cut inside a page", [&] { cutAt(size - 1000); }, "is cut short"},
      {"a version table that is a recursive view",
       [&] {
         edit(QStringLiteral("DROP TABLE tVersion; CREATE VIEW tVersion AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                             "SELECT x + 1 FROM n) SELECT x AS version FROM n;"));
       },
       "holds view tVersion, and a configuration file holds tables only."},
      {"a trigger",
       [&] { edit(QStringLiteral("CREATE TRIGGER tAudit AFTER UPDATE ON tConfigData BEGIN SELECT 1; END;")); },
       "holds trigger tAudit"},
      {"value texts replaced by letters",
       [&] { edit(QStringLiteral("UPDATE tConfigData SET Value = 'xyz' WHERE Value GLOB '[0-9]*'")); },
       "could not be read whole, so it is not opened"},
      {"a configuration record cut short",
       [&] { edit(QStringLiteral("UPDATE tConfig SET Config = substr(Config, 1, 85);")); },
       "The stored device configuration: it holds 85 of its 255 bytes, so it was cut short"},
      {"a version table without rows", [&] { edit(QStringLiteral("DELETE FROM tVersion;")); },
       "could not be read whole, so it is not opened"},
      {"a version that is no number", [&] { edit(QStringLiteral("UPDATE tVersion SET Version = 'zz.yy';")); },
       "its version \"zz.yy\" is not a version number"},
      {"a header naming an unknown device type", [&] { edit(QStringLiteral("UPDATE tKivHeader SET KivType = 999;")); },
       "names device type 999, which this program does not know"},
      {"a folder", [&] { ASSERT_TRUE(QDir(out).mkpath(QStringLiteral("bad.960"))); }, "is a folder, not a file."},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0); }, "is a pipe, not a file"},
      {"a link to a device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), bad)); },
       "is a device, not a file"},
      {"a link to a file that is gone",
       [&] { ASSERT_TRUE(QFile::link(QDir(out).filePath(QStringLiteral("gone.960")), bad)); },
       "gone.960, which does not exist."},
      {"no file", [] {}, "does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(bad);
    QDir(bad).removeRecursively();
    c.make();
    const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/OPENCONFIG:") + bad});
    EXPECT_EQ(status, 4) << errors.toStdString();
    const QString reason = lastErrorLine();
    EXPECT_TRUE(reason.contains(QLatin1String("OPENCONFIG directive failed")) && reason.contains(bad) &&
                reason.contains(QLatin1String(c.reason)))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(QRegularExpression(QStringLiteral("Error \\d+")))) << errors.toStdString();
  }
  QFile::remove(bad);
  QDir(bad).removeRecursively();
  // The good file opens, and the run ends well.
  EXPECT_EQ(runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/OPENCONFIG:") + good}), 0)
      << errors.toStdString();
}

// A file whose name leaves no room for the journal kept beside it while it
// changes is refused at its opening, in words that say what to do; the
// file stays as it was.
TEST_F(FileGuard, AFileWhoseNameIsTooLongToEditInPlaceIsRefusedAtItsOpening) {
  const QString good = savedFile(QStringLiteral("good.960"));
  const QString longName = QDir(out).filePath(QString(246, QLatin1Char('a')) + QStringLiteral(".960"));
  ASSERT_TRUE(QFile::copy(good, longName));
  const QByteArray before = bytesOf(longName);
  EXPECT_EQ(runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/OPENCONFIG:") + longName}), 4)
      << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(longName + QStringLiteral(" has a name too long to be edited in place")) &&
              lastErrorLine().contains(QLatin1String("Copy or rename the file to a shorter name")))
      << errors.toStdString();
  EXPECT_FALSE(errors.contains(QLatin1String("disk"))) << errors.toStdString();
  EXPECT_EQ(bytesOf(longName), before);
  // File > Open says the same, once, and opens nothing.
  EXPECT_EQ(openHere(longName), nullptr);
  EXPECT_EQ(messages->texts().filter(QLatin1String("has a name too long to be edited in place")).size(), 1)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  // A name four bytes shorter leaves room for the journal: it opens.
  const QString shorter = QDir(out).filePath(QString(242, QLatin1Char('a')) + QStringLiteral(".960"));
  ASSERT_TRUE(QFile::copy(good, shorter));
  EXPECT_EQ(runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/OPENCONFIG:") + shorter}), 0)
      << errors.toStdString();
}

// --- other users' copies ---------------------------------------------------------------------

// A save by another user over a shared file keeps the file's rights: the
// next user may save over it too.
TEST_F(FileGuard, ASaveByAnotherUserKeepsTheSharedFilesRights) {
  if (const QString why = noOtherUser(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString file = savedFile(QStringLiteral("site.960"));
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
  prepareOtherUser(false);
  EXPECT_EQ(runAsOther(saveArguments(file)), 0) << errors.toStdString();
  EXPECT_EQ(modeOf(file), QStringLiteral("666"));
  // A third user (this one, without the rights that pass over a file's) saves over it as well.
  EXPECT_EQ(runProgram(saveArguments(file), {}, asAnotherUsersCopy), 0) << errors.toStdString();
  EXPECT_EQ(modeOf(file), QStringLiteral("666"));
  EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("site.960")});
}

// In a shared folder that lets only a file's owner replace it, another
// user's save over the file is refused naming the file, its owner and why;
// a lock file another user left there, that this user cannot remove, is
// held as it is and its owner named to delete it, on each run alike.
TEST_F(FileGuard, InAStickySharedFolderAnotherUsersFileAndStaleLockAreNamed) {
  if (const QString why = noOtherUser(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString file = savedFile(QStringLiteral("site.960"));
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
  prepareOtherUser(true);
  const QByteArray before = bytesOf(file);
  EXPECT_EQ(runAsOther(saveArguments(file)), 3) << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(file) &&
              lastErrorLine().contains(QStringLiteral("because its folder ") + out +
                                       QStringLiteral(" lets only a file's owner replace it, and the file belongs to "
                                                      "user root")))
      << errors.toStdString();
  EXPECT_FALSE(errors.contains(QRegularExpression(QStringLiteral("Error \\d+")))) << errors.toStdString();
  EXPECT_EQ(bytesOf(file), before);
  EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("site.960")});

  // The other user's own file, with a lock left by a copy of this user's that ended.
  const QString own = QDir(out).filePath(QStringLiteral("own.960"));
  EXPECT_EQ(runAsOther(saveArguments(own)), 0) << errors.toStdString();
  const QString lockFile = QDir(out).filePath(QStringLiteral(".own.960.lock"));
  writeBytes(lockFile, "12345\nroot\nvm\n");
  ASSERT_TRUE(QFile::setPermissions(lockFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(runAsOther(saveArguments(own)), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("Its lock file ") + lockFile +
                                QStringLiteral(" cannot be removed by user nobody, so it is held as it is; user root, "
                                               "its owner, must delete it.")))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(QLatin1String("its lock is taken over"))) << errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(lockFile));
  }
}

// A lock file this user cannot read (left by a copy that ended under a
// strict umask) refuses the file naming the lock file, never a copy that
// is not there.
TEST_F(FileGuard, ALockFileThisUserCannotReadIsNamed) {
  if (const QString why = noOtherUser(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString file = savedFile(QStringLiteral("site.960"));
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
  prepareOtherUser(false);
  const QString lockFile = QDir(out).filePath(QStringLiteral(".site.960.lock"));
  writeBytes(lockFile, "12345\nroot\nvm\n");
  ASSERT_TRUE(QFile::setPermissions(lockFile, QFile::ReadOwner | QFile::WriteOwner));
  EXPECT_EQ(runAsOther({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/OPENCONFIG:") + file}), 4)
      << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(QStringLiteral("its lock file ") + lockFile +
                                       QStringLiteral(" exists and user nobody cannot read it")) &&
              lastErrorLine().contains(QStringLiteral("ask user root, its owner, to delete ") + lockFile))
      << errors.toStdString();
  EXPECT_FALSE(errors.contains(QLatin1String("is open in another copy"))) << errors.toStdString();
  // A save says the same.
  EXPECT_EQ(runAsOther(saveArguments(file)), 3) << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(QStringLiteral("because its lock file ") + lockFile)) << errors.toStdString();
}

// --- a full disk -------------------------------------------------------------------------------

// A save onto a disk too full for the file names the file and says to free
// space; the run ends with the save's status.
TEST_F(FileGuard, ASaveOntoAFullDiskNamesTheFileAndSaysToFreeSpace) {
  startSimulator();
  const QString full = QDir(root).filePath(QStringLiteral("full"));
  ASSERT_TRUE(QDir().mkpath(full));
  const QByteArray where = QFile::encodeName(full);
  // A disk of 64 KB of its own, in a mount space of the run's own.
  const ChildRun run = runChildProgram(program, root, saveArguments(QDir(full).filePath(QStringLiteral("site.960"))),
                                       120000, {}, [where] {
                                         if (::unshare(CLONE_NEWNS) != 0 ||
                                             ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                                             ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
                                           ::_exit(125);
                                       });
  if (run.status == 125) GTEST_SKIP() << "this machine lets no test mount a small disk of its own";
  errors = run.standardError;
  EXPECT_EQ(run.status, 3) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("Can't save ") + QDir(full).filePath(QStringLiteral("site.960"))) &&
              errors.contains(QLatin1String("because the disk is full. Free some space on it")))
      << errors.toStdString();
  EXPECT_FALSE(errors.contains(QRegularExpression(QStringLiteral("Error \\d+")))) << errors.toStdString();
}

// --- the program's databases at start-up -----------------------------------------------------

// Each database the program ships, empty, damaged or cut, is named once by
// its path with what to do, and the program does not start without it; the
// HART catalogue alone may be missing, and the program runs on after saying so.
TEST_F(FileGuard, EachShippedDatabaseEmptyOrDamagedIsNamedOnceAtStartUp) {
  const QStringList needed{QStringLiteral("kiv.mdb"),       QStringLiteral("kiv_user.mdb"),
                           QStringLiteral("db960.mdb"),     QStringLiteral("vantrel.mdw"),
                           QStringLiteral("vantrel_security.mdb"), QStringLiteral("display.mdb"),
                           QStringLiteral("kiv_user_program.mdb"), QStringLiteral("Kiv_Types.mdb")};
  // A database of another schema: a table, not the one the program reads.
  const auto otherSchema = [](const QString& f) {
    QFile::remove(f);
    db::Connection(f, db::OpenMode::Create).execute(QStringLiteral("CREATE TABLE tOther (x)"));
  };
  const struct {
    const char* what;
    std::function<void(const QString&)> spoil;
    const char* said;
  } damages[] = {
      {"empty", [](const QString& f) { writeBytes(f, {}); }, "is empty."},
      {"garbage", [](const QString& f) { writeBytes(f, QByteArray(8192, 'x')); }, "is damaged"},
      {"cut", [](const QString& f) { QFile(f).resize(QFileInfo(f).size() / 2 / 4096 * 4096 + 100); }, "is damaged"},
      {"another schema", otherSchema, "is damaged (it has no table"},
  };
  for (const QString& name : needed) {
    for (const auto& d : damages) {
      // The access file holds no table: any sound database will do.
      if (name == QLatin1String("vantrel.mdw") && std::string(d.what) == "another schema") continue;
      SCOPED_TRACE(name.toStdString() + " " + d.what);
      const QString db = path(name);
      const QString aside = db + QStringLiteral(".aside");
      ASSERT_TRUE(QFile::copy(db, aside));
      d.spoil(db);
      makeWindow();
      EXPECT_FALSE(window->MDIForm_Load(environment()));
      EXPECT_EQ(window->exitCode(), 1);
      const QStringList named = messages->texts().filter(db);
      EXPECT_EQ(named.size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
      if (!named.isEmpty()) {
        EXPECT_TRUE(named.first().contains(QLatin1String(d.said))) << named.first().toStdString();
        EXPECT_TRUE(named.first().contains(QLatin1String("reinstall the program"))) << named.first().toStdString();
      }
      EXPECT_TRUE(messages->texts().filter(QRegularExpression(QStringLiteral("Error \\d+"))).isEmpty())
          << messages->texts().join(QLatin1Char('|')).toStdString();
      window.reset();
      flushDeletes();
      closeSharedConnections();
      messages->clear();
      ASSERT_TRUE(QFile::remove(db));
      ASSERT_TRUE(QFile::rename(aside, db));
    }
  }
  // The converters' look-ups and the list of shipped databases may be
  // missing; damaged, each is said once, and the program starts.
  for (const char* name : {"rozo.mdb", "Dorvex.mdb", "vantrel_shipped.mdb"}) {
    SCOPED_TRACE(name);
    const QString db = path(QString::fromLatin1(name));
    writeBytes(db, QByteArray(8192, 'x'));
    makeWindow();
    EXPECT_TRUE(window->MDIForm_Load(environment()));
    const QStringList named = messages->texts().filter(db);
    ASSERT_EQ(named.size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(named.first().contains(QLatin1String("is damaged")) &&
                named.first().contains(QLatin1String("reinstall the program to restore it.")))
        << named.first().toStdString();
    window.reset();
    flushDeletes();
    closeSharedConnections();
    messages->clear();
    ASSERT_TRUE(QFile::remove(db));
  }
  // Without the HART catalogue: said once, by its path, and the program starts.
  ASSERT_TRUE(QFile::remove(path(QStringLiteral("hart.mdb"))));
  makeWindow();
  EXPECT_TRUE(window->MDIForm_Load(environment()));
  const QStringList named = messages->texts().filter(path(QStringLiteral("hart.mdb")));
  EXPECT_EQ(named.size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages->texts().filter(QRegularExpression(QStringLiteral("Error \\d+"))).isEmpty())
      << messages->texts().join(QLatin1Char('|')).toStdString();
}

// A script meets the same: the run ends with status 1 and the database named
// last, with no routine error and no login said to have failed.
TEST_F(FileGuard, AStartUpOnADamagedDatabaseEndsTheRunNamingIt) {
  const struct {
    const char* name;
    QByteArray bytes;
    const char* said;
  } cases[] = {
      {"db960.mdb", QByteArray(8192, 'x'), " is damaged"},
      {"kiv_user.mdb", QByteArray(), " is empty"},
      {"kiv_user.mdb", QByteArray(8192, 'x'), " is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.bytes.isEmpty() ? " empty" : " garbage"));
    const QString db = QDir(root).filePath(QStringLiteral("prog/") + QString::fromLatin1(c.name));
    const QString aside = db + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::copy(db, aside));
    writeBytes(db, c.bytes);
    const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/OPENCONFIG:") + db});
    EXPECT_EQ(status, 1) << errors.toStdString();
    EXPECT_TRUE(lastErrorLine().contains(QDir::cleanPath(db) + QLatin1String(c.said))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QRegularExpression(QStringLiteral("Error \\d+")))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QLatin1String("Password is incorrect"))) << errors.toStdString();
    ASSERT_TRUE(QFile::remove(db));
    ASSERT_TRUE(QFile::rename(aside, db));
  }
}

}  // namespace
}  // namespace shelltest
