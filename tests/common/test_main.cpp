// Test entry point: a Qt application on the offscreen platform, the C locale,
// a settings file of each test's own, home, per-user and temporary folders of
// the test process's own, the scripted interaction service and a recording status bar,
// and the fast-forward clock so waits of seconds cost nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/clock.h"
#include "app/settings.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"

namespace {

// The user's home and per-user configuration, data, cache and runtime
// folders, for this process and the programs a test starts, are folders
// below `root`: a test never reads or writes the user's own.
void usePrivateUserFolders(const QString& root) {
  const struct {
    const char* variable;
    const char* folder;
  } folders[] = {{"HOME", "home"},          {"XDG_CONFIG_HOME", "home/.config"}, {"XDG_DATA_HOME", "home/.local/share"},
                 {"XDG_CACHE_HOME", "home/.cache"}, {"XDG_STATE_HOME", "home/.local/state"}, {"XDG_RUNTIME_DIR", "runtime"}};
  for (const auto& f : folders) {
    const QString path = QDir(root).filePath(QString::fromLatin1(f.folder));
    QDir().mkpath(path);
    qputenv(f.variable, QFile::encodeName(path));
  }
  // A runtime folder is the user's alone.
  QFile::setPermissions(QDir(root).filePath(QStringLiteral("runtime")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Temporary files and folders of this process and of every program it starts
// (a death test's second run of this program, the simulator, the program
// under test) go below `root`, which this process removes at its end: a child
// that ends by an abort, before its own folders are removed, leaves nothing in
// the machine's temporary folder.
void useTemporaryFolderBelow(const QString& root) {
  qputenv("TMPDIR", QFile::encodeName(root));
}

// Each test starts with a settings store of its own, empty, in a folder
// removed when the test ends: what one test saves (a window's last choice,
// a folder) never reaches the next, also when a program runs all its tests
// in one process.
class OwnSettingsPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    folder_ = std::make_unique<QTemporaryDir>();
    app::setSettingsFile(folder_->filePath(QStringLiteral("Vantrel.ini")));
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    app::setSettingsFile(betweenTests);
    folder_.reset();
  }
  // The store between tests (a suite's set-up, the program's end).
  QString betweenTests;

 private:
  std::unique_ptr<QTemporaryDir> folder_;
};

// The process's scratch folder, removed with all it holds when the process
// ends: in memory under /dev/shm where the system offers it, else in the
// temporary folder. The tests' databases are real SQLite files, and each of
// their commits flushes to the disk: on a busy machine a flush can take a
// tenth of a second or more, which would cost a case seconds of waiting for
// nothing it checks. Its path is exactly as long in memory as in the
// temporary folder ("/dev/shm/v" and four characters, "/tmp/vt-" and six):
// the paths of the tests' files, which some windows show, stay about as long
// as they are outside the tests. A second run of this program that a test
// starts (a death test's) finds the temporary folder set to its parent's
// scratch folder and keeps its own inside it, so that its parent removes it
// also when it ends by an abort.
class ScratchFolder {
 public:
  ScratchFolder() {
    const QString temporary = QDir::tempPath();
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const bool inMemory = !temporary.startsWith(QLatin1String("/dev/shm/")) && shm.isDir() && shm.isWritable();
    const QString prefix = inMemory ? QStringLiteral("/dev/shm/v") : temporary + QStringLiteral("/vt-");
    const int length = inMemory ? 4 : 6;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100 && path_.isEmpty(); ++attempt) {
      QString name = prefix;
      for (int i = 0; i < length; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters) - 1)]);
      if (QDir().mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) path_ = name;
    }
  }
  ~ScratchFolder() {
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  bool isValid() const { return !path_.isEmpty(); }
  QString path() const { return path_; }

 private:
  QString path_;
};

// Every case starts on the fast-forward clock. A case that switches to the
// real one and does not switch back fails here, by name, and the clock is
// put back: otherwise every later case of its shard would wait out its
// delays and time-outs in real time, passing, only far slower.
class FastForwardClockAfterEachTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (app::isFastForward()) return;
    ADD_FAILURE() << "The case left the real clock on: the next cases would wait in real time";
    app::useFastForwardClock();
  }
};

// A shard of the suite (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) runs its
// cases in a shuffled order: the log names the seed and how to run the
// same cases again in the same order, as a case that fails only after
// another one needs.
class ShardRepeatLine : public ::testing::EmptyTestEventListener {
 public:
  explicit ShardRepeatLine(std::string program) : program_(std::move(program)) {}
  void OnTestIterationStart(const ::testing::UnitTest& unit, int) override {
    const char* total = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    if (!GTEST_FLAG_GET(shuffle) || !total || !index) return;
    std::printf("Shard %s of %s, seed %d; to repeat: GTEST_TOTAL_SHARDS=%s GTEST_SHARD_INDEX=%s %s --gtest_shuffle "
                "--gtest_random_seed=%d\n",
                index, total, unit.random_seed(), total, index, program_.c_str(), unit.random_seed());
    std::fflush(stdout);
  }

 private:
  std::string program_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // A short name: the temporary files' paths, which some windows show, stay
  // about as long as they are outside the tests.
  ScratchFolder userFolders;
  if (userFolders.isValid()) {
    usePrivateUserFolders(userFolders.path());
    useTemporaryFolderBelow(userFolders.path());
  }
  QApplication qapp(argc, argv);
  QLocale::setDefault(QLocale::c());
  QTemporaryDir settingsDir;
  app::setSettingsFile(settingsDir.filePath(QStringLiteral("Vantrel.ini")));
  ui::installScriptedInteraction();
  ui::installRecordingStatusBar();
  app::useFastForwardClock();
  const std::string program = argc > 0 ? argv[0] : "";
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ShardRepeatLine(program));
  auto* ownSettings = new OwnSettingsPerTest;
  ownSettings->betweenTests = app::settingsFile();
  // The listeners' list owns it.
  ::testing::UnitTest::GetInstance()->listeners().Append(ownSettings);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FastForwardClockAfterEachTest);
  return RUN_ALL_TESTS();
}
