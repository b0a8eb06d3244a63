// The program's databases: where they lie, the paths of the dictionary
// kiv.mdb, the user database kiv_user.mdb and the template db960.mdb, the
// program-wide connection to kiv.mdb, and the opening of files made from the
// template with the dictionary attached.
#pragma once

#include <QString>
#include <QStringList>

#include "app/program_files.h"
#include "db/connection.h"

// Full paths of kiv.mdb, kiv_user.mdb and db960.mdb; empty until
// openProgramDatabases (or setProgramDatabaseFolder) has run.
const QString& gKivDbFile();
const QString& gUserDbFile();
const QString& gTemplateDbFile();

// The program-wide connection to kiv.mdb, open from start-up to shut-down.
// Closed (and its queries fail with rt::Error 3704) until openProgramDatabases.
db::Connection& gcnKivDB();

namespace ProgramDatabases {

inline const QString kKivDbName = QStringLiteral("kiv.mdb");
inline const QString kUserDbName = QStringLiteral("kiv_user.mdb");
inline const QString kTemplateDbName = QStringLiteral("db960.mdb");

// The schema name under which a template-made file sees the dictionary.
inline const QString kDictionarySchema = QStringLiteral("kiv");

}  // namespace ProgramDatabases

// The folder the program's databases are used in: the program's folder when
// it and the databases in it can be written (a build tree); otherwise the
// per-user data folder, seeded from the program's folder at first start.
QString resolveDatabaseFolder();
// The same decision for a given installed folder and per-user data folder.
QString resolveDatabaseFolder(const QString& programFolder, const QString& userDataFolder);
// The per-user data folder: "vantrel" in $XDG_DATA_HOME (~/.local/share by default).
QString userDatabaseFolder();
// Copies every database (*.mdb) of `installedFolder` that `userFolder` lacks,
// each whole or not at all, making `userFolder` when missing. Databases the
// user folder has already are kept as they are. Returns the names copied.
QStringList seedDatabaseFolder(const QString& installedFolder, const QString& userFolder);

// The plug-in folder of a program whose executable lies in `executableFolder`
// (none known when empty) and whose databases are used in `databaseFolder`:
// an installed program's installed plug-in folder, whatever its database
// folder; in a build, "plugins" beside the databases, or beside the program
// when the databases are the per-user copies. Never in the per-user folder.
QString pluginFolderOf(const QString& databaseFolder, const QString& executableFolder);
// Sets the three paths to the databases of `folder` (and the plug-in folder
// of this program) without opening anything (the start-up's upkeep of the
// user database runs before the connections open).
void setProgramDatabaseFolder(const QString& folder);
// Sets the three paths and opens gcnKivDB on kiv.mdb (read-write: building a
// dictionary of device type 6 rewrites two of its rows). Throws rt::Error
// when kiv.mdb cannot be opened.
void openProgramDatabases(const QString& folder);
// Closes gcnKivDB and clears the three paths.
void closeProgramDatabases();

// Opens a database made from the template (a data file, a configuration
// file, a view's scratch database) with kiv.mdb attached under the schema
// "kiv": such a file holds no dictionary tables of its own, and its queries
// name the dictionary's tables unqualified, which SQLite finds in the
// attached dictionary when the file has no table of that name.
// `fromOutside`: the file came from outside the program (opened with the
// defensive settings). Throws rt::Error when the file or kiv.mdb cannot be opened.
db::Connection openTemplateMade(const QString& path, bool fromOutside = true,
                                db::OpenMode mode = db::OpenMode::ReadWrite);
// Attaches kiv.mdb to a template-made file's connection, as openTemplateMade
// does: for a file looked at on its own before its queries need the dictionary.
void attachDictionary(db::Connection& connection);
