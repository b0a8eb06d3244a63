#include "shell/user_guide_place.h"

#include <QDir>
#include <QFileInfo>

namespace userguide {

QString installedPath() {
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (exe.isEmpty()) return {};
  const QString installed =
      QDir::cleanPath(QFileInfo(exe).absolutePath() + QStringLiteral("/" VANTREL_USER_GUIDE_FROM_BIN));
  return QFileInfo(installed).isFile() ? installed : QString();
}

QString place() {
  const QString installed = installedPath();
  return installed.isEmpty() ? QStringLiteral("docs/user-guide.md of the program's source") : installed;
}

}  // namespace userguide
