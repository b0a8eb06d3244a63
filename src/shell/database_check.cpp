// Each shipped database opened read only and looked at: present, a database,
// sound, and holding the table the program reads first.
#include "shell/database_check.h"

#include <QDir>
#include <QFileInfo>

#include "db/catalog.h"
#include "db/connection.h"
#include "runtime/error.h"

namespace DatabaseCheck {
namespace {

// How much the program depends on a database.
enum class Need {
  Required,  // the program cannot work without it
  Named,     // the program works without it, and says so when it is missing
  Optional,  // missing is usual; a damaged one is said
};

struct Shipped {
  const char* name;
  const char* holds;   // what the file is to the person, after "the"
  const char* tables;  // tables it cannot be without, space-separated; null for a file that holds no table
  Need need;
  const char* without;  // what a person meets without it (not Required), and what to do
};

constexpr const char* kReinstall = "reinstall the program to restore it.";

constexpr Shipped kShipped[] = {
    {"kiv.mdb", "parameter dictionary", "tVersion", Need::Required, nullptr},
    {"kiv_user.mdb", "user database (device directory and accounts)", "tCommDef tPassword", Need::Required, nullptr},
    {"db960.mdb", "template of every saved configuration file", "tKivHeader", Need::Required, nullptr},
    {"vantrel.mdw", "database access file", nullptr, Need::Required, nullptr},
    {"vantrel_security.mdb", "menu security database", "tMenu", Need::Required, nullptr},
    {"display.mdb", "display database", "tProperties", Need::Required, nullptr},
    {"kiv_user_program.mdb", "user program database", "tUserProgram", Need::Required, nullptr},
    {"Kiv_Types.mdb", "login look-up database", "tTypeLookup", Need::Required, nullptr},
    {"hart.mdb", "HART device catalogue", "tUnits", Need::Named,
     "Device types and units are shown by their codes until it is put back: "},
    {"rozo.mdb", "look-up database of the ROZO file converter", "tPointTypeLookUp", Need::Optional,
     "Files cannot be converted to ROZO files until it is put back: "},
    {"Dorvex.mdb", "look-up database of the AGA and DET file converter", "tAgaFileOffsets tDetFileOffsets",
     Need::Optional, "Files cannot be converted to AGA or DET files until it is put back: "},
    {"vantrel_shipped.mdb", "list of the databases the installation ships", "tShippedVersion", Need::Optional,
     "Newer databases of an updated installation are not taken until it is put back: "},
};

// What is wrong with the database at `path`; empty when nothing is.
QString fault(const QString& path, const Shipped& s) {
  const QFileInfo info(path);
  if (!info.exists()) return s.need == Need::Optional ? QString() : QStringLiteral("is missing");
  if (!info.isFile()) return QStringLiteral("is not a file");
  if (info.size() == 0) return QStringLiteral("is empty");
  try {
    db::ConnectionOptions outside;
    outside.fromOutside = true;
    db::Connection cn(path, db::OpenMode::ReadOnly, outside);
    if (cn.scalar(QStringLiteral("PRAGMA main.quick_check")).text() != QLatin1String("ok"))
      return QStringLiteral("is damaged");
    if (!s.tables) return {};
    if (cn.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_schema")).toLongLong() == 0)
      return QStringLiteral("is empty");
    for (const QString& table : QString::fromLatin1(s.tables).split(QLatin1Char(' ')))
      if (!db::tableExists(cn, table)) return QStringLiteral("is damaged (it has no table %1)").arg(table);
  } catch (const rt::Error& e) {
    return QStringLiteral("is damaged (%1)").arg(e.description());
  }
  return {};
}

}  // namespace

std::vector<Problem> problems(const QString& folder) {
  std::vector<Problem> found;
  for (const Shipped& s : kShipped) {
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(QString::fromLatin1(s.name)));
    const QString wrong = fault(path, s);
    if (wrong.isEmpty()) continue;
    QString sentence = QStringLiteral("The %1 %2 %3. ").arg(QString::fromLatin1(s.holds), QDir::toNativeSeparators(path), wrong);
    const bool fatal = s.need == Need::Required;
    sentence += fatal ? QStringLiteral("The program cannot work without it: reinstall the program, or put back a "
                                       "copy of the file from a backup, and start it again.")
                      : QString::fromLatin1(s.without) + QString::fromLatin1(kReinstall);
    found.push_back({path, sentence, fatal});
  }
  return found;
}

}  // namespace DatabaseCheck
