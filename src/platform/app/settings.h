// The per-user settings store: values by section and key in an INI file in
// the user's configuration folder under the program's name.
#pragma once

#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

namespace app {

// The value of key in section, or `defaultValue` when there is none.
QString getSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void saveSetting(const QString& section, const QString& key, const QString& value);
void deleteSetting(const QString& section, const QString& key);
// Every key of a section with its value, in the order the store keeps them.
QList<QPair<QString, QString>> getAllSettings(const QString& section);

// The INI file in use. Tests point it at a file of their own.
QString settingsFile();
void setSettingsFile(const QString& path);

// The folder of the program's own files (databases, displays, pictures):
// the executable's folder when they lie beside it, as in a build; for an
// installed program, the data folder "share/vantrel" beside its "bin".
QString programFolder();
// The same choice for an executable in `executableFolder`.
QString programFolderOf(const QString& executableFolder);

// The folder of the program's plug-ins (the converters). In a build it lies
// beside the databases, "plugins" of `databaseFolder`; an installed program
// finds them where they are installed, in the multiarch library folder of
// its prefix ("lib/<triplet>/vantrel/plugins"), whatever folder its
// databases are used in.
QString pluginFolderFor(const QString& databaseFolder);
// The same for a program whose executable lies in `executableFolder` (none
// known when empty: a build's choice).
QString pluginFolderFor(const QString& databaseFolder, const QString& executableFolder);
// The installed plug-in folder of a program whose executable lies in `executableFolder`.
QString installedPluginFolderOf(const QString& executableFolder);

}  // namespace app
