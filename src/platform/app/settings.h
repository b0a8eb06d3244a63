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

// The folder of the program's executable (databases lie beside it).
QString programFolder();

}  // namespace app
