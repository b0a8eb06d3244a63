// The program-wide values the start-up sets and the rest of the program reads:
// the paths of the databases beside the program, the three shared connections
// of the shell (the fourth, to kiv.mdb, is gcnKivDB), the options, the
// logged-in user's group, the menu path of the current screen request, the
// version texts, and the settings that hold built-in credentials.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "app/program_files.h"
#include "app/program_options.h"
#include "app/program_session.h"
#include "db/connection.h"
#include "shell/feature_context.h"

// Paths of the databases beside the program (kiv.mdb, kiv_user.mdb and
// db960.mdb are gKivDbFile(), gUserDbFile() and gTemplateDbFile() of the dictionary).
const QString& gWorkgroupFile();
const QString& gSecurityDbFile();
const QString& gDisplayDbFile();
const QString& gUserProgramDbFile();
const QString& gKivTypesDbFile();

// What a caller puts before a database file's path to open it. The files are
// SQLite databases opened by their path, so the prefix is empty: there is no
// workgroup file whose accounts a connection would log in with.
const QString& gConnectPrefix();

// Options read at start-up (the display of TLPs and the TLP tool tips are
// gDisplayTLP() and gShowTlpToolTip() of the dictionary; the auto-scan
// interval, gAutoUpdateInterval(), is in the features' context).
bool gShowAllOption();

// The user group of the logged-in program user (user name, password and
// access level are gUserName(), gPassword() and gAccessLevel() of the device layer).
qint16 gUserGroup();

// The menu path of the current screen request, gMenuTag(), is in the features' context.

// The recent-file list of the File menu, newest first (6 entries).
const QStringList& gRecentFiles();

// The program's help file.
const QString& gHelpFile();

// The shared connections that stay open from start-up to shut-down (those of
// the security database and the login look-up tables are in the features' context).
db::Connection& gcnUserDB();

namespace ProgramFiles {

// The database files the program needs beside it, in the order start-up tests them.
struct RequiredFile {
  const char* name;           // file name in the program's folder
  const char* comparedName;   // the name the missing-file message gives
};
inline constexpr RequiredFile kRequired[] = {
    {"kiv.mdb", "KIV.MDB"},
    {"kiv_user.mdb", "KIV_USER.MDB"},
    {"db960.mdb", "DB960.MDB"},
    {"vantrel.mdw", "VANTREL.MDW"},
    {"vantrel_security.mdb", "VANTREL_SECURITY.MDB"},
    {"display.mdb", "DISPLAY.MDB"},
    {"kiv_user_program.mdb", "KIV_USER_PROGRAM.MDB"},
    {"Kiv_Types.mdb", "KIV_TYPES.MDB"},
};

// Sets every path value from the program's database folder.
void setPaths(const QString& folder);

// The first of `kRequired` that `folder` lacks: the message the start-up
// gives for it (naming the program `exeName`) and the path looked for.
struct MissingFile {
  QString message;  // the file's compared name and where it should be
  QString path;
  // What to do, a sentence naming the path: shown after the message.
  QString advice() const;
  // The message and what to do, as the start-up's box shows them.
  QString boxText() const;
};
std::optional<MissingFile> firstMissing(const QString& folder, const QString& exeName);

}  // namespace ProgramFiles

namespace BuiltInSettings {

// The default operator of the login's shortcut and the program's first-run
// account: settings with their built-in defaults. Secrets: never log or show them.
QString defaultOperatorId();
QString defaultOperatorPassword();

}  // namespace BuiltInSettings

// The program's version text: the major number, ".", the minor number with at
// least two digits, then a revision letter (1 "A", 2 "B", ...; "i" and "o" in
// lower case; none for revision 0). 2, 3, 2 gives "2.03B".
QString appVersionText(int major, int minor, int revision);
