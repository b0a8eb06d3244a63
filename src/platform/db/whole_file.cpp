// The whole-file writer and the removal of its temporary files at a signal.
#include "db/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "db/connection_p.h"
#include "db/file_lock.h"
#include "db/files_p.h"
#include "runtime/error.h"

namespace db {

namespace {

constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;

// The temporary files and lock files a signal must remove, in fixed slots so that the
// handler reads no memory that is being allocated or freed: a slot is filled
// first and marked in use after.
constexpr int kSlots = 64;
constexpr std::size_t kPathBytes = 4200;
constexpr const char* kSuffixes[] = {"", "-journal", "-wal", "-shm"};

struct Slot {
  std::atomic<bool> used{false};
  char path[kPathBytes] = {};
};

Slot gSlots[kSlots];

// Earlier files set aside while a set of new files lands: a signal renames
// each back over its target, after the temporary files are removed.
struct PutBack {
  std::atomic<bool> used{false};
  int set = -1;  // the set it belongs to, or none
  char aside[kPathBytes] = {};
  char target[kPathBytes] = {};
};

PutBack gPutBacks[kSlots];

// New files of a set that landed where no earlier file was: a signal before
// their set is marked landed removes them.
struct NewOnly {
  std::atomic<bool> used{false};
  int set = -1;
  char path[kPathBytes] = {};
};

NewOnly gNewOnly[kSlots];

// The sets landing now: one mark, set in one step, tells the handler that
// the set is the new one whole.
struct SetMark {
  std::atomic<bool> used{false};
  std::atomic<bool> landed{false};
};

SetMark gSets[kSlots];

bool landedSet(int set) { return set >= 0 && set < kSlots && gSets[set].landed.load(); }

}  // namespace

namespace detail {

void rememberForSignal(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= kPathBytes) return;
  for (Slot& slot : gSlots) {
    if (slot.used.load()) continue;
    std::memcpy(slot.path, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    slot.used.store(true);
    return;
  }
}

void forgetForSignal(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  for (Slot& slot : gSlots)
    if (slot.used.load() && bytes == slot.path) slot.used.store(false);
}

}  // namespace detail

namespace {

void unlinkWithSuffixes(const char* path) {
  char buffer[kPathBytes + 16];
  const std::size_t n = std::strlen(path);
  for (const char* suffix : kSuffixes) {
    const std::size_t m = std::strlen(suffix);
    std::memcpy(buffer, path, n);
    std::memcpy(buffer + n, suffix, m + 1);
    ::unlink(buffer);
  }
}

void writeNumber(char* out, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && count < 11);
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  out[count] = '\0';
}

// Only what a signal handler may call: unlink, rename, write, _exit.
void onSignal(int signal) {
  for (Slot& slot : gSlots)
    if (slot.used.load()) unlinkWithSuffixes(slot.path);
  for (NewOnly& fresh : gNewOnly)
    if (fresh.used.load() && !landedSet(fresh.set)) ::unlink(fresh.path);
  for (PutBack& back : gPutBacks) {
    if (!back.used.load()) continue;
    // Of a set that has landed, the earlier file goes.
    if (landedSet(back.set)) {
      ::unlink(back.aside);
      continue;
    }
    std::rename(back.aside, back.target);
    // Renamed onto itself (nothing had landed yet), the second name stays.
    ::unlink(back.aside);
  }
  char line[64] = "vantrel: stopped by signal ";
  writeNumber(line + std::strlen(line), signal);
  std::strcat(line, "\n");
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
  ::_exit(128 + signal);
}

}  // namespace

WholeFile::WholeFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
  lock_ = FileLock::take(target_);
  const QFileInfo info(target_);
  // ".<name>.<10 letters>.tmp" and SQLite's "-journal" beside it fit in a
  // name of 255 bytes: a long name is shortened for the temporary file.
  path_ = detail::createExclusiveFile(info.absolutePath(),
                                      QLatin1Char('.') + detail::nameWithin(info.fileName(), 231) + QLatin1Char('.'),
                                      QStringLiteral(".tmp"), 0666);
  detail::rememberForSignal(path_);
}

WholeFile::~WholeFile() {
  if (path_.isEmpty()) return;
  detail::removeDatabaseFiles(path_);
  detail::forgetForSignal(path_);
}

QString WholeFile::takenOver() const { return lock_ ? lock_->takenOver() : QString(); }

void WholeFile::copyDatabase(const QString& from) { detail::backupDatabase(from, path_); }

namespace {

// The new file of a target takes the earlier file's rights, so that a file
// that others may write stays theirs to write after this user's save: its
// mode, and its owner and group where this process may give them (its group
// alone where only that is allowed).
void keepRightsOf(const QByteArray& target, const QByteArray& made) {
  struct stat earlier {};
  if (::stat(target.constData(), &earlier) != 0 || !S_ISREG(earlier.st_mode)) return;
  if (::chown(made.constData(), earlier.st_uid, earlier.st_gid) != 0) {
    [[maybe_unused]] const int grouped = ::chown(made.constData(), static_cast<uid_t>(-1), earlier.st_gid);
  }
  [[maybe_unused]] const int moded = ::chmod(made.constData(), earlier.st_mode & 0777);
}

}  // namespace

namespace {

QString userNameOf(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return QString::number(uid);
}

// The reason of ownerOnlyReason; `rootMay` when a process of user 0 counts as
// able (before trying), false once the system has refused it.
QString ownerOnly(const QString& target, bool rootMay) {
  const QFileInfo info(target);
  struct stat folder {}, file {};
  if (::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) != 0 || !(folder.st_mode & S_ISVTX))
    return {};
  if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &file) != 0) return {};
  const uid_t me = ::geteuid();
  if ((rootMay && me == 0) || file.st_uid == me || folder.st_uid == me) return {};
  return QStringLiteral("its folder %1 lets only a file's owner replace it, and the file belongs to user %2")
      .arg(QDir::toNativeSeparators(info.absolutePath()), userNameOf(file.st_uid));
}

}  // namespace

QString WholeFile::ownerOnlyReason(const QString& target) { return ownerOnly(target, true); }

void WholeFile::commit() {
  if (path_.isEmpty()) return;
  keepRightsOf(QFile::encodeName(target_), QFile::encodeName(path_));
  if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) == 0) {
    detail::forgetForSignal(path_);
    path_.clear();
    lock_.reset();
    return;
  }
  const int failed = errno;
  if (failed == EACCES || failed == EPERM) {
    if (const QString reason = ownerOnly(target_, false); !reason.isEmpty()) throw rt::Error(kPermissionDenied, reason);
  }
  const bool notReplaceable = failed == EACCES || failed == EPERM || failed == EBUSY || failed == EISDIR;
  throw rt::Error(notReplaceable ? kPermissionDenied : kPathFileAccessError,
                  QString::fromLocal8Bit(std::strerror(failed)));
}

namespace {

void rememberPutBack(const QString& aside, const QString& target, int set) {
  const QByteArray from = QFile::encodeName(aside);
  const QByteArray to = QFile::encodeName(target);
  if (static_cast<std::size_t>(std::max(from.size(), to.size())) >= kPathBytes) return;
  for (PutBack& back : gPutBacks) {
    if (back.used.load()) continue;
    back.set = set;
    std::memcpy(back.aside, from.constData(), static_cast<std::size_t>(from.size()) + 1);
    std::memcpy(back.target, to.constData(), static_cast<std::size_t>(to.size()) + 1);
    back.used.store(true);
    return;
  }
}

void forgetPutBack(const QString& aside) {
  const QByteArray bytes = QFile::encodeName(aside);
  for (PutBack& back : gPutBacks)
    if (back.used.load() && bytes == back.aside) back.used.store(false);
}

}  // namespace

EarlierFile::EarlierFile(const QString& target, int set) : target_(QFileInfo(target).absoluteFilePath()) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const QFileInfo info(target_);
  const QString prefix = info.absolutePath() + QStringLiteral("/.") + detail::nameWithin(info.fileName(), 231) +
                         QLatin1Char('.');
  const QByteArray from = QFile::encodeName(target_);
  int failed = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString name = prefix;
    for (int i = 0; i < 10; ++i)
      name += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))]);
    name += QStringLiteral(".old");
    const QByteArray to = QFile::encodeName(name);
    // A second name of the same file: made only where no name was, and the
    // target is never without its earlier file meanwhile.
    if (::link(from.constData(), to.constData()) == 0) {
      aside_ = name;
      rememberPutBack(aside_, target_, set);
      return;
    }
    failed = errno;
    if (failed == EEXIST) continue;
    if (failed != EPERM && failed != EOPNOTSUPP && failed != EMLINK && failed != ENOSYS) break;
    // A file system without second names: the earlier file is renamed
    // aside, to a name nothing has. It is put back at a signal from before
    // the rename on (a put-back of a name not there yet changes nothing).
    struct stat there {};
    if (::lstat(to.constData(), &there) == 0) continue;
    rememberPutBack(name, target_, set);
    if (std::rename(from.constData(), to.constData()) == 0) {
      aside_ = name;
      return;
    }
    failed = errno;
    forgetPutBack(name);
    break;
  }
  throw rt::Error(kPathFileAccessError, QStringLiteral("Path/File access error: cannot keep %1 aside (%2)")
                                            .arg(target_, QString::fromLocal8Bit(std::strerror(failed))));
}

bool EarlierFile::putBack() {
  if (aside_.isEmpty()) return true;
  if (std::rename(QFile::encodeName(aside_).constData(), QFile::encodeName(target_).constData()) != 0) return false;
  // Renamed onto itself (nothing had landed yet), the second name stays.
  ::unlink(QFile::encodeName(aside_).constData());
  forgetPutBack(aside_);
  aside_.clear();
  return true;
}

EarlierFile::~EarlierFile() {
  if (aside_.isEmpty()) return;
  forgetPutBack(aside_);
  ::unlink(QFile::encodeName(aside_).constData());
}

namespace {

// The mark of one set landing now, and the new files of it that had no
// earlier file; the slots go when the set has landed or been undone.
class SetLanding {
 public:
  SetLanding() {
    for (int i = 0; i < kSlots; ++i) {
      bool free = false;
      if (gSets[i].used.compare_exchange_strong(free, true)) {
        gSets[i].landed.store(false);
        set_ = i;
        return;
      }
    }
  }
  ~SetLanding() {
    for (NewOnly& fresh : gNewOnly)
      if (fresh.used.load() && fresh.set == set_ && set_ >= 0) fresh.used.store(false);
    if (set_ >= 0) gSets[set_].used.store(false);
  }
  SetLanding(const SetLanding&) = delete;
  SetLanding& operator=(const SetLanding&) = delete;

  int set() const { return set_; }
  void newOnly(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    if (set_ < 0 || static_cast<std::size_t>(bytes.size()) >= kPathBytes) return;
    for (NewOnly& fresh : gNewOnly) {
      if (fresh.used.load()) continue;
      fresh.set = set_;
      std::memcpy(fresh.path, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
      fresh.used.store(true);
      return;
    }
  }
  // The one step after which a signal leaves the new set.
  void landed() {
    if (set_ >= 0) gSets[set_].landed.store(true);
  }

 private:
  int set_ = -1;
};

}  // namespace

void landAsSet(const std::vector<std::shared_ptr<WholeFile>>& files, const std::function<void(int step)>& afterStep) {
  int step = 0;
  const auto stepped = [&] {
    if (afterStep) afterStep(step);
    ++step;
  };
  SetLanding landing;
  std::vector<std::unique_ptr<EarlierFile>> earlier;
  std::vector<QString> newOnly;  // targets that had no earlier file
  try {
    for (const std::shared_ptr<WholeFile>& work : files) {
      if (QFileInfo(work->target()).isFile()) {
        earlier.push_back(std::make_unique<EarlierFile>(work->target(), landing.set()));
      } else {
        landing.newOnly(work->target());
        newOnly.push_back(work->target());
      }
      stepped();
    }
    for (const std::shared_ptr<WholeFile>& work : files) {
      try {
        work->commit();
      } catch (const rt::Error& e) {
        throw rt::Error(e.number(), QDir::toNativeSeparators(work->target()) + QStringLiteral(": ") + e.description());
      }
      stepped();
    }
  } catch (const rt::Error&) {
    for (const QString& target : newOnly) QFile::remove(target);
    for (const std::unique_ptr<EarlierFile>& aside : earlier) aside->putBack();
    throw;
  }
  // From here on the set is the new one: the earlier files go after the mark.
  landing.landed();
  stepped();
}

void installSignalCleanup() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace db
