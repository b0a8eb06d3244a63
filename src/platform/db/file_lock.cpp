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
constexpr int kPathFileAccessError = 75;
// The longest name a folder takes (NAME_MAX of the usual file systems).
constexpr int kMostNameBytes = 255;
// The most of a lock file that is read: it holds three short lines.
constexpr qint64 kMostRead = 1024;

// The locks this process holds, by lock file: one file opened twice in the
// program shares one lock (an advisory lock of its own would refuse it).
std::map<QString, std::weak_ptr<FileLock>>& heldLocks() {
  static std::map<QString, std::weak_ptr<FileLock>> held;
  return held;
}

QString userNameOf(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return QString::number(uid);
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
    : FileInUse(path, holder,
                QStringLiteral("%1 is open in another copy of the program%2; it cannot be opened or written here "
                               "until that copy closes it.")
                    .arg(QDir::toNativeSeparators(path),
                         holder.isEmpty() ? QString() : QStringLiteral(" (") + holder + QLatin1Char(')')),
                QStringLiteral("it is open in another copy of the program") +
                    (holder.isEmpty() ? QString() : QStringLiteral(" (") + holder + QLatin1Char(')'))) {}

FileInUse::FileInUse(const QString& path, const QString& holder, const QString& description, const QString& reason)
    : rt::Error(kPermissionDenied, description), path_(path), holder_(holder), reason_(reason) {}

FileInUse FileInUse::unreadableLock(const QString& path, const QString& lockFile) {
  struct stat there {};
  const bool owned = ::lstat(QFile::encodeName(lockFile).constData(), &there) == 0;
  const QString shownLock = QDir::toNativeSeparators(lockFile);
  const QString deleteIt = owned && there.st_uid != ::geteuid()
                               ? QStringLiteral("ask user %1, its owner, to delete %2").arg(userNameOf(there.st_uid), shownLock)
                               : QStringLiteral("delete %1").arg(shownLock);
  const QString why = QStringLiteral("its lock file %1 exists and user %2 cannot read it, so whether another copy of "
                                     "the program has it open cannot be told. If no copy has it open, %3")
                          .arg(shownLock, userName(), deleteIt);
  return FileInUse(path, QString(),
                   QStringLiteral("%1 cannot be opened or written here: %2.").arg(QDir::toNativeSeparators(path), why),
                   why);
}

QString FileLock::lockFileOf(const QString& path) {
  QFileInfo info(path);
  // Two names of one file (a symbolic link and its target) share its lock:
  // the lock lies beside the file itself.
  if (info.isSymLink() && info.exists()) {
    if (const QString target = info.canonicalFilePath(); !target.isEmpty()) info = QFileInfo(target);
  }
  const QFileInfo folder(info.absolutePath());
  const QString base = folder.exists() ? folder.canonicalFilePath() : folder.absoluteFilePath();
  // A file whose name is nearly as long as a name can be gets a lock of a
  // shortened name: ".", the name within what is left, ".lock".
  return base + QStringLiteral("/.") + detail::nameWithin(info.fileName(), kMostNameBytes - 6) +
         QStringLiteral(".lock");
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
    // Made so that every user who may write the file may take its lock too
    // (as the umask allows); a lock file another user made may be ours to
    // read only, and its advisory lock holds just the same.
    bool writable = true;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
      writable = false;
      fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0 && errno != ENOENT) {
        // A lock file that cannot even be read: whether a copy holds it is
        // unknown, and the file is refused with the lock file named. A
        // folder that cannot be looked into is the file's own open to refuse.
        struct stat there {};
        if (::lstat(name.constData(), &there) == 0) throw FileInUse::unreadableLock(lock->path_, lockFile);
        return lock;
      }
    }
    if (fd < 0) {
      // A folder that takes no file (or is on a read-only disk): nobody can
      // put a file in its place either.
      if (errno == EACCES || errno == EROFS || errno == ENOENT || errno == EPERM) return lock;
      const int failed = errno;
      const QString why = failed == ENOSPC   ? QStringLiteral("the disk is full; free some space and try again")
                          : failed == EDQUOT ? QStringLiteral("the disk quota is used up; free some space and try again")
                                             : QString::fromLocal8Bit(std::strerror(failed));
      throw rt::Error(kPathFileAccessError, QStringLiteral("Path/File access error: cannot lock %1 (%2)")
                                                .arg(QDir::toNativeSeparators(path), why));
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
    if (!left.isEmpty() && lock->takenOver_.isEmpty())
      lock->takenOver_ = QStringLiteral("%1 was left locked by a copy of the program that has ended (%2); "
                                        "its lock is taken over.")
                             .arg(QDir::toNativeSeparators(lock->path_), left);
    if (!writable) {
      // Left by another user's copy: replaced by one of this copy's own
      // where the folder allows, else held as it is (it then names the
      // copy that left it, and its owner is named to delete it).
      if (::unlink(name.constData()) == 0) {
        ::close(fd);
        continue;
      }
      if (!left.isEmpty()) {
        struct stat there {};
        const QString owner = ::fstat(fd, &there) == 0 ? userNameOf(there.st_uid) : QStringLiteral("its owner");
        lock->takenOver_ = QStringLiteral("%1 was left locked by a copy of the program that has ended (%2). Its lock "
                                          "file %3 cannot be removed by user %4, so it is held as it is; user %5, "
                                          "its owner, must delete it.")
                               .arg(QDir::toNativeSeparators(lock->path_), left, QDir::toNativeSeparators(lockFile),
                                    userName(), owner);
      }
    } else {
      // The lock is the advisory lock; the text only names its holder. A
      // disk too full for the text still gives a lock that holds, with
      // nothing half written in it.
      const QByteArray mine = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' + userName().toUtf8() +
                              '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
      if (::ftruncate(fd, 0) != 0 ||
          ::pwrite(fd, mine.constData(), static_cast<size_t>(mine.size()), 0) != mine.size()) {
        [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
      }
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
