// The program's files: the paths of the databases the program works with,
// the four connections that stay open from start-up to shut-down (the
// dictionary kiv.mdb, the user database, the security database and the login
// look-up tables), the help file, the version texts written into every data
// file's header, and the device type names the dictionary gives at start-up.
#pragma once

#include <QString>
#include <QStringList>

#include "db/connection.h"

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

  db::Connection kivDB;
  db::Connection userDB;
  db::Connection securityDB;
  db::Connection kivTypesDB;

  // The program's version and the version of the dictionary.
  QString appVersion;
  QString kivDbVersion;
  // Device type names by code (entry 0 unused).
  QStringList kivTypeNames;
};

// The files of the program context in place now.
Files& files();

}  // namespace app
