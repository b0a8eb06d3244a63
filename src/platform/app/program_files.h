// The program's files: the paths of the databases the program works with,
// the four connections that stay open from start-up to shut-down (the
// dictionary kiv.mdb, the user database, the security database and the login
// look-up tables), the dictionary rows kept from kiv.mdb, the help file, the
// version texts written into every data file's header, and the device type
// names the dictionary gives at start-up.
#pragma once

#include <QString>
#include <QStringList>

#include "db/connection.h"
#include "db/kept_rows.h"

namespace app {

struct Files {
  // kiv.mdb, kiv_user.mdb and the template of every saved file, db960.mdb.
  QString kivDbFile;
  QString userDbFile;
  QString templateDbFile;
  QString workgroupFile;
  QString securityDbFile;
  QString displayDbFile;
  QString userProgramDbFile;
  QString kivTypesDbFile;
  // What a caller puts before a database file's path to open it (empty: the
  // files are SQLite databases opened by their path).
  QString connectPrefix;
  QString helpFile;
  // The folder of the plug-in libraries (the converters), beside the databases.
  QString pluginFolder;

  db::Connection kivDB;
  db::Connection userDB;
  db::Connection securityDB;
  db::Connection kivTypesDB;
  // Dictionary rows read from kivDB for the file readers, shared by every
  // view whose own rows add nothing to them; dropped when kivDB changes. A
  // view's dictionary of a flagship is some 2,400 rows: the few queries kept
  // serve the device types a person works with at a time and bound the memory.
  db::KeptRows kivRows{8};

  // The program's version and the version of the dictionary.
  QString appVersion;
  QString kivDbVersion;
  // Device type names by code (entry 0 unused).
  QStringList kivTypeNames;
};

// The files of the program context in place now.
Files& files();

}  // namespace app
