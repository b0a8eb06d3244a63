// The save's temporary files and their removal at a signal.
#include "transfer/work_files.h"

#include <QFile>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace transfer {
namespace {

// Fixed slots, so that the signal handler reads no memory that is being
// allocated or freed: a slot is filled first and marked in use after.
constexpr int kSlots = 16;
constexpr std::size_t kPathBytes = 4200;
constexpr const char* kSuffixes[] = {"", "-journal", "-wal", "-shm"};

struct Slot {
  std::atomic<bool> used{false};
  char path[kPathBytes] = {};
};

Slot gSlots[kSlots];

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

void onSignal(int signal) {
  removeWorkFilesNow();
  char line[64] = "vantrel: stopped by signal ";
  writeNumber(line + std::strlen(line), signal);
  std::strcat(line, "\n");
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
  ::_exit(128 + signal);
}

}  // namespace

void registerWorkFile(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= kPathBytes) return;
  for (Slot& slot : gSlots) {
    if (slot.used.load()) continue;
    std::memcpy(slot.path, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    slot.used.store(true);
    return;
  }
}

void forgetWorkFile(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  for (Slot& slot : gSlots)
    if (slot.used.load() && bytes == slot.path) slot.used.store(false);
}

void removeWorkFilesNow() noexcept {
  for (Slot& slot : gSlots)
    if (slot.used.load()) unlinkWithSuffixes(slot.path);
}

void installSignalCleanup() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace transfer
