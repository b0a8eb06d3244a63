// Scratch databases in the private per-user folder, and their removal.
#include "db/scratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "db/connection.h"
#include "db/connection_p.h"
#include "db/errors.h"
#include "db/files_p.h"
#include "runtime/error.h"

namespace db {

namespace {

constexpr int kPathFileAccessError = 75;

QStringList& createdFiles() {
  static QStringList files;
  return files;
}

[[noreturn]] void folderError(const QString& folder, const QString& why) {
  throw rt::Error(kPathFileAccessError, QStringLiteral("Path/File access error: %1 %2").arg(folder, why));
}

}  // namespace

QString scratchFolder() {
  QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (base.isEmpty() || !QFileInfo(base).isDir()) base = QDir::tempPath();
  const QString folder = base + QStringLiteral("/vantrel-") + QString::number(::geteuid());
  const QByteArray encoded = QFile::encodeName(folder);
  if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) folderError(folder, QStringLiteral("cannot be made."));
  // The folder may have been there before us, in a place others can write to:
  // use it only when it is a real folder of this user's that others cannot enter.
  struct stat st {};
  if (::lstat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    folderError(folder, QStringLiteral("is not a folder."));
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
    folderError(folder, QStringLiteral("is not private to this user."));
  return folder;
}

QString createScratchDatabase(const QString& templatePath) {
  const QString folder = scratchFolder();
  if (!templatePath.isEmpty() && !QFileInfo(templatePath).isFile())
    detail::throwFileNotFound(detail::absolutePath(templatePath));
  const QString path = detail::createExclusiveFile(folder, QStringLiteral("scratch-"), QStringLiteral(".db"), 0600);
  createdFiles() << path;
  try {
    if (!templatePath.isEmpty()) {
      Connection::copyDatabase(templatePath, path);
      // The copy replaced the file made above: close it to others again.
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
  } catch (...) {
    removeScratchDatabase(path);
    throw;
  }
  return path;
}

QStringList instanceScratchFiles() { return createdFiles(); }

void removeScratchDatabase(const QString& path) {
  if (!createdFiles().removeAll(path)) return;
  detail::removeDatabaseFiles(path);
}

void removeInstanceScratchFiles() {
  const QStringList files = createdFiles();
  for (const QString& path : files) removeScratchDatabase(path);
}

}  // namespace db
