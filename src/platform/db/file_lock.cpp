// The lock file of a file open for editing or being written, shared within
// the process and refused to the other copies of the program.
#include "db/file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "db/files_p.h"

namespace db {

namespace {

constexpr int kPermissionDenied = 70;
// The most of a lock file that is read: it holds three short lines.
constexpr qint64 kMostRead = 1024;

// The locks this process holds, by lock file: one file opened twice in the
// program shares one lock (an advisory lock of its own would refuse it).
std::map<QString, std::weak_ptr<FileLock>>& heldLocks() {
  static std::map<QString, std::weak_ptr<FileLock>> held;
  return held;
}

QString userName() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

// What a lock file says of its holder: "process P of user U on host H".
QString holderOf(int fd) {
  QByteArray bytes(kMostRead, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
  if (n <= 0) return {};
  bytes.truncate(static_cast<int>(n));
  const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  const QString pid = lines.value(0).trimmed();
  const QString user = lines.value(1).trimmed();
  const QString host = lines.value(2).trimmed();
  if (pid.isEmpty()) return {};
  QString text = QStringLiteral("process ") + pid;
  if (!user.isEmpty()) text += QStringLiteral(" of user ") + user;
  if (!host.isEmpty()) text += QStringLiteral(" on host ") + host;
  return text;
}

bool sameFile(int fd, const QString& path) {
  struct stat opened {}, named {};
  if (::fstat(fd, &opened) != 0) return false;
  if (::lstat(QFile::encodeName(path).constData(), &named) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

FileInUse::FileInUse(const QString& path, const QString& holder)
    : rt::Error(kPermissionDenied,
                QStringLiteral("%1 is open in another copy of the program%2; it cannot be opened or written here "
                               "until that copy closes it.")
                    .arg(QDir::toNativeSeparators(path),
                         holder.isEmpty() ? QString() : QStringLiteral(" (") + holder + QLatin1Char(')'))),
      path_(path),
      holder_(holder) {}

QString FileLock::lockFileOf(const QString& path) {
  QFileInfo info(path);
  // Two names of one file (a symbolic link and its target) share its lock:
  // the lock lies beside the file itself.
  if (info.isSymLink() && info.exists()) {
    if (const QString target = info.canonicalFilePath(); !target.isEmpty()) info = QFileInfo(target);
  }
  const QFileInfo folder(info.absolutePath());
  const QString base = folder.exists() ? folder.canonicalFilePath() : folder.absoluteFilePath();
  return base + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

std::shared_ptr<FileLock> FileLock::take(const QString& path) {
  const QString lockFile = lockFileOf(path);
  auto& held = heldLocks();
  if (auto it = held.find(lockFile); it != held.end()) {
    if (std::shared_ptr<FileLock> shared = it->second.lock()) return shared;
    held.erase(it);
  }
  std::shared_ptr<FileLock> lock(new FileLock);
  lock->path_ = QFileInfo(path).absoluteFilePath();
  lock->lockFile_ = lockFile;
  const QByteArray name = QFile::encodeName(lockFile);
  // A holder that lets go removes its lock file, which may happen between
  // this open and this lock: the file then locked is no longer the named one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      // A folder that takes no file: nobody can put a file in its place either.
      if (errno == EACCES || errno == EROFS || errno == ENOENT || errno == EPERM) return lock;
      throw rt::Error(75, QStringLiteral("Path/File access error: cannot lock %1 (%2)")
                              .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const QString holder = holderOf(fd);
      ::close(fd);
      throw FileInUse(lock->path_, holder);
    }
    if (!sameFile(fd, lockFile)) {
      ::close(fd);
      continue;
    }
    // A lock file nobody holds that names a holder was left by a copy that ended.
    const QString left = holderOf(fd);
    if (!left.isEmpty())
      lock->takenOver_ = QStringLiteral("%1 was left locked by a copy of the program that has ended (%2); "
                                        "its lock is taken over.")
                             .arg(QDir::toNativeSeparators(lock->path_), left);
    const QByteArray mine = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' + userName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, mine.constData(), static_cast<size_t>(mine.size()), 0) != mine.size()) {
      ::close(fd);
      throw rt::Error(75, QStringLiteral("Path/File access error: cannot lock %1").arg(QDir::toNativeSeparators(path)));
    }
    lock->fd_ = fd;
    detail::rememberForSignal(lockFile);
    held[lockFile] = lock;
    return lock;
  }
  throw FileInUse(lock->path_, QString());
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  // Removed while still locked, so that no other copy finds it unlocked first.
  ::unlink(QFile::encodeName(lockFile_).constData());
  detail::forgetForSignal(lockFile_);
  ::close(fd_);
  auto& held = heldLocks();
  if (auto it = held.find(lockFile_); it != held.end() && it->second.expired()) held.erase(it);
}

}  // namespace db
