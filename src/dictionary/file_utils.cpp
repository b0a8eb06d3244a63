// File look-up in the manner of a directory search.
#include "dictionary/file_utils.h"

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "runtime/error.h"

namespace WinUtils {

namespace {

constexpr int kBadFileName = 52;

[[noreturn]] void searchFailed(const QString& path, int error) {
  if (error == ENAMETOOLONG) throw rt::Error(kBadFileName, QStringLiteral("Bad file name or number"));
  throw rt::Error(rt::kPathFileAccessError, QStringLiteral("Path/File access error: %1").arg(path));
}

// A directory search finds plain entries only: no folder, no hidden file.
bool isHiddenName(const QString& name) { return name.startsWith(QLatin1Char('.')); }

// True when `path` names an entry that is not a folder. A missing entry is
// false; any other failure of the look-up throws.
bool isFoundEntry(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    searchFailed(path, errno);
  }
  return !S_ISDIR(st.st_mode);
}

QRegularExpression globPattern(const QString& name) {
  QString pattern;
  for (const QChar c : name) {
    if (c == QLatin1Char('*')) pattern += QLatin1String(".*");
    else if (c == QLatin1Char('?')) pattern += QLatin1Char('.');
    else pattern += QRegularExpression::escape(QString(c));
  }
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                            QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  if (path.contains(QChar(0))) throw rt::Error(kBadFileName, QStringLiteral("Bad file name or number"));

  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
  const QString name = path.mid(slash + 1);
  if (name.isEmpty()) return false;  // a path ending in "/" names a folder

  const bool wildcard = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
  if (!wildcard) return !isHiddenName(name) && isFoundEntry(path);

  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    searchFailed(folder, errno);
  }
  const QRegularExpression pattern = globPattern(name);
  bool found = false;
  try {
    while (!found) {
      const dirent* entry = ::readdir(dir);
      if (!entry) break;
      const QString entryName = QFile::decodeName(entry->d_name);
      if (isHiddenName(entryName) || !pattern.match(entryName).hasMatch()) continue;
      found = isFoundEntry(folder + QLatin1Char('/') + entryName);
    }
  } catch (...) {
    ::closedir(dir);
    throw;
  }
  ::closedir(dir);
  return found;
}

}  // namespace WinUtils
