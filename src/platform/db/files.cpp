// Exclusive creation of uniquely named files, and removal of database files.
#include "db/files_p.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/error.h"

namespace db::detail {

namespace {
constexpr int kPathFileAccessError = 75;
}

QString createExclusiveFile(const QString& folder, const QString& prefix, const QString& suffix, mode_t mode) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  int lastErrno = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString name;
    // bounded() excludes its upper limit and the - 1 leaves out the string's closing zero, so the
    // index runs from 0 to 35.
    for (int i = 0; i < 10; ++i)
      name += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))]);
    const QString path = folder + QLatin1Char('/') + prefix + name + suffix;
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Saved at once, since later calls may change errno; after the loop it goes into the error
    // text.
    lastErrno = errno;
    // Only a name already taken leads to another draw; a missing folder, say, would fail for the
    // next name as well.
    if (lastErrno != EEXIST) break;
  }
  throw rt::Error(kPathFileAccessError, QStringLiteral("Path/File access error: cannot create a file in %1 (%2)")
                                            .arg(folder, QString::fromLocal8Bit(std::strerror(lastErrno))));
}

QString nameWithin(const QString& name, int mostBytes) {
  const QByteArray encoded = QFile::encodeName(name);
  if (encoded.size() <= mostBytes) return name;
  const QString digest = QString::fromLatin1(
      QCryptographicHash::hash(encoded, QCryptographicHash::Sha256).toHex().left(16));
  // With mostBytes 100, the "~" and the 16 hex digits leave 83 bytes for the head.
  const int room = mostBytes - 1 - static_cast<int>(digest.size());
  // Cut between characters, never inside one.
  QString head;
  for (int i = 0; i < name.size();) {
    const int next = (name[i].isHighSurrogate() && i + 1 < name.size()) ? i + 2 : i + 1;
    // The prefix is measured in its encoded form, because one character can take several bytes and
    // a count of QString units could overshoot.
    if (QFile::encodeName(name.left(next)).size() > room) break;
    i = next;
    head = name.left(i);
  }
  return head + QLatin1Char('~') + digest;
}

void removeDatabaseFiles(const QString& path) {
  // A missing journal only makes QFile::remove return false, which is ignored, so the remaining
  // names are still tried.
  for (const char* extra : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(extra));
}

}  // namespace db::detail
