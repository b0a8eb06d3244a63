// The whole-file writer and the removal of its temporary files at a signal.
#include "db/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

// Only what a signal handler may call: unlink, write, _exit.
void onSignal(int signal) {
  for (Slot& slot : gSlots)
    if (slot.used.load()) unlinkWithSuffixes(slot.path);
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
  path_ = detail::createExclusiveFile(info.absolutePath(), QLatin1Char('.') + info.fileName() + QLatin1Char('.'),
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

void installSignalCleanup() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace db
