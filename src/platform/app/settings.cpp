// Settings store over an INI file (QSettings), by section and key.
#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace app {
namespace {

// Keeps one QSettings object for the process, opened at first use on the path settingsFile()
// gives, and locates the program's folders. Reads and writes go through settings(), and
// setSettingsFile() drops the object so that the next access opens the new path. The folder
// functions do not use the store: they look for kiv.mdb to tell a build from an installed program.
QString& filePath() {
  static QString path;
  return path;
}

std::unique_ptr<QSettings>& store() {
  static std::unique_ptr<QSettings> s;
  return s;
}

QSettings& settings() {
  auto& s = store();
  if (!s) s = std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
  return *s;
}

// QSettings takes the slash as a group separator: "Window" and "Left" give "Window/Left", the key
// Left under [Window].
QString fullKey(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

// An INI value with an unquoted comma (written by hand) reads back as a list:
// it is one text to us.
QString text(const QVariant& v) {
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
  return v.toString();
}

}  // namespace

QString settingsFile() {
  // An empty path stands for the default, so setSettingsFile() with an empty text returns to it.
  if (filePath().isEmpty()) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.config");
    filePath() = dir + QStringLiteral("/Vantrel/Vantrel.ini");
  }
  return filePath();
}

void setSettingsFile(const QString& path) {
  // Destroying the old store first writes its pending changes to the old file.
  store().reset();
  filePath() = path;
}

QString getSetting(const QString& section, const QString& key, const QString& defaultValue) {
  const QVariant v = settings().value(fullKey(section, key));
  // Only a missing key gives the default; a stored empty text comes back empty.
  return v.isValid() ? text(v) : defaultValue;
}

void saveSetting(const QString& section, const QString& key, const QString& value) {
  settings().setValue(fullKey(section, key), value);
  // Written at once, not left to the event loop.
  settings().sync();
}

void deleteSetting(const QString& section, const QString& key) {
  settings().remove(fullKey(section, key));
  settings().sync();
}

QList<QPair<QString, QString>> getAllSettings(const QString& section) {
  QList<QPair<QString, QString>> result;
  QSettings& s = settings();
  // Inside the group, keys are relative, hence no fullKey(). The store is shared, so endGroup()
  // must follow or later keys would land under this section.
  s.beginGroup(section);
  const QStringList keys = s.childKeys();
  for (const QString& k : keys) result.append({k, text(s.value(k))});
  s.endGroup();
  return result;
}

// For "/usr/bin" without kiv.mdb, tries "/usr/share/vantrel"; if neither has it, the executable's
// folder stands.
QString programFolderOf(const QString& executableFolder) {
  const QString marker = QStringLiteral("kiv.mdb");
  if (QFileInfo::exists(QDir(executableFolder).filePath(marker))) return executableFolder;
  const QString installed = QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral("../share/vantrel")));
  if (QFileInfo::exists(QDir(installed).filePath(marker))) return installed;
  return executableFolder;
}

QString programFolder() {
  if (QCoreApplication::instance()) return programFolderOf(QCoreApplication::applicationDirPath());
  return QDir::currentPath();
}

QString installedPluginFolderOf(const QString& executableFolder) {
  return QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral(VANTREL_PLUGINS_FROM_BIN)));
}

QString pluginFolderFor(const QString& databaseFolder, const QString& executableFolder) {
  // Another program folder than the executable's means installed. Canonical paths keep a symbolic
  // link from making one folder look like two.
  if (!executableFolder.isEmpty() &&
      QDir(programFolderOf(executableFolder)).canonicalPath() != QDir(executableFolder).canonicalPath())
    return installedPluginFolderOf(executableFolder);
  return QDir::cleanPath(QDir(databaseFolder).absoluteFilePath(QStringLiteral("plugins")));
}

QString pluginFolderFor(const QString& databaseFolder) {
  return pluginFolderFor(databaseFolder,
                         QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

}  // namespace app
