// The whole-file writer and the removal of its temporary files at a signal.
#include "db/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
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
  char aside[kPathBytes] = {};
  char target[kPathBytes] = {};
};

PutBack gPutBacks[kSlots];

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
  for (PutBack& back : gPutBacks) {
    if (!back.used.load()) continue;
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

void WholeFile::commit() {
  if (path_.isEmpty()) return;
  if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) == 0) {
    detail::forgetForSignal(path_);
    path_.clear();
    lock_.reset();
    return;
  }
  const int failed = errno;
  const bool notReplaceable = failed == EACCES || failed == EPERM || failed == EBUSY || failed == EISDIR;
  throw rt::Error(notReplaceable ? kPermissionDenied : kPathFileAccessError,
                  QString::fromLocal8Bit(std::strerror(failed)));
}

namespace {

void rememberPutBack(const QString& aside, const QString& target) {
  const QByteArray from = QFile::encodeName(aside);
  const QByteArray to = QFile::encodeName(target);
  if (static_cast<std::size_t>(std::max(from.size(), to.size())) >= kPathBytes) return;
  for (PutBack& back : gPutBacks) {
    if (back.used.load()) continue;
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

EarlierFile::EarlierFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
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
      rememberPutBack(aside_, target_);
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
    rememberPutBack(name, target_);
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

void removeAtSignal(const QString& path) { detail::rememberForSignal(path); }

void forgetAtSignal(const QString& path) { detail::forgetForSignal(path); }

void installSignalCleanup() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace db
