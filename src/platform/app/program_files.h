// The program's files: the paths of the databases the program works with,
// the four connections that stay open from start-up to shut-down (the
// dictionary kiv.mdb, the user database, the security database and the login
// look-up tables), the dictionary rows kept from kiv.mdb, the help file, the
// version texts written into every data file's header, and the device type
// names the dictionary gives at start-up. The paths and texts change through
// the members below, at start-up and shut-down; everything else reads them.
#pragma once

#include <QString>
#include <QStringList>

#include "db/connection.h"
#include "db/kept_rows.h"

namespace app {

class Files {
 public:
  // kiv.mdb, kiv_user.mdb and the template of every saved file, db960.mdb.
  const QString& kivDbFile() const { return kivDbFile_; }
  const QString& userDbFile() const { return userDbFile_; }
  const QString& templateDbFile() const { return templateDbFile_; }
  const QString& workgroupFile() const { return workgroupFile_; }
  const QString& securityDbFile() const { return securityDbFile_; }
  const QString& displayDbFile() const { return displayDbFile_; }
  const QString& userProgramDbFile() const { return userProgramDbFile_; }
  const QString& kivTypesDbFile() const { return kivTypesDbFile_; }
  // What a caller puts before a database file's path to open it (empty: the
  // files are SQLite databases opened by their path).
  const QString& connectPrefix() const { return connectPrefix_; }
  const QString& helpFile() const { return helpFile_; }
  // The folder of the plug-in libraries (the converters), beside the databases.
  const QString& pluginFolder() const { return pluginFolder_; }
  // The program's version and the version of the dictionary.
  const QString& appVersion() const { return appVersion_; }
  const QString& kivDbVersion() const { return kivDbVersion_; }
  // Device type names by code (entry 0 unused).
  const QStringList& kivTypeNames() const { return kivTypeNames_; }

  // The dictionary, the user database, the template and the plug-ins'
  // folder, as the program's database folder gives them; empty texts when
  // the program's databases close.
  void setDictionaryFiles(QString kivDbFile, QString userDbFile, QString templateDbFile, QString pluginFolder);
  // The other databases of the program's folder.
  void setProgramFiles(QString workgroupFile, QString securityDbFile, QString displayDbFile,
                       QString userProgramDbFile, QString kivTypesDbFile);
  void setTemplateDbFile(QString path);
  void setConnectPrefix(QString prefix);
  void setHelpFile(QString path);
  void setAppVersion(QString version);
  void setKivDbVersion(QString version);
  void setKivTypeNames(QStringList names);

  // The shared connections and the kept dictionary rows: objects every
  // caller works with, not values of the program.
  db::Connection& kivDB() { return kivDB_; }
  db::Connection& userDB() { return userDB_; }
  db::Connection& securityDB() { return securityDB_; }
  db::Connection& kivTypesDB() { return kivTypesDB_; }
  // Dictionary rows read from kivDB for the file readers, shared by every
  // view whose own rows add nothing to them; dropped when kivDB changes.
  db::KeptRows& kivRows() { return kivRows_; }

 private:
  QString kivDbFile_;
  QString userDbFile_;
  QString templateDbFile_;
  QString workgroupFile_;
  QString securityDbFile_;
  QString displayDbFile_;
  QString userProgramDbFile_;
  QString kivTypesDbFile_;
  QString connectPrefix_;
  QString helpFile_;
  QString pluginFolder_;
  QString appVersion_;
  QString kivDbVersion_;
  QStringList kivTypeNames_;

  db::Connection kivDB_;
  db::Connection userDB_;
  db::Connection securityDB_;
  db::Connection kivTypesDB_;
  // A view's dictionary of a flagship is some 2,400 rows: the few queries kept
  // serve the device types a person works with at a time and bound the memory.
  db::KeptRows kivRows_{8};
};

// The files of the program context in place now.
Files& files();

}  // namespace app
