// The part numbers, the newest dictionary version and the unfinished file of
// the new configuration file writers.
#include "views/new_config_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#include "app/settings.h"
#include "db/statement.h"
#include "dictionary/databases.h"
#include "runtime/error.h"
#include "runtime/version_text.h"

namespace newconfig {

QString partNumber(const QString& key, const QString& fallback) {
  const QString setting = app::getSetting(kNewConfigSection, key).trimmed();
  if (setting.size() == 6 && setting.startsWith(QLatin1Char('W'))) return setting;
  return fallback;
}

QString newestVersion(int kivType) {
  db::Statement query(gcnKivDB(), QStringLiteral("SELECT Version FROM tKivVersion WHERE KivTypeID = ?"));
  query.bind({kivType});
  QString newest;
  while (query.step()) {
    const QString version = query.column(0).text();
    if (newest.isEmpty() || rt::compareVersionText(version, newest) > 0) newest = version;
  }
  return newest;
}

QString versionText(const QString& partNumber, const QString& version) {
  return partNumber + QStringLiteral("    Ver ") + version;
}

UnfinishedFile::UnfinishedFile(const QString& target) : target_(target) {
  const QFileInfo info(target);
  QTemporaryFile file(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(info.fileName())));
  file.setAutoRemove(false);
  if (!file.open()) throw rt::Error(75, QStringLiteral("Cannot create a file in ") + info.absolutePath());
  path_ = file.fileName();
}

UnfinishedFile::~UnfinishedFile() {
  if (!path_.isEmpty()) QFile::remove(path_);
}

bool UnfinishedFile::putInPlace() {
  std::error_code failed;
  std::filesystem::rename(std::filesystem::path(path_.toStdString()), std::filesystem::path(target_.toStdString()),
                          failed);
  if (!failed) {
    path_.clear();
    return true;
  }
  if (failed == std::errc::permission_denied || failed == std::errc::operation_not_permitted ||
      failed == std::errc::device_or_resource_busy || failed == std::errc::is_a_directory)
    return false;
  throw rt::Error(75, QString::fromStdString(failed.message()));
}

}  // namespace newconfig
