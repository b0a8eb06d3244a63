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

struct Shipped {
  const char* name;
  const char* holds;  // what the file is to the person, after "the"
  const char* table;  // a table it cannot be without
  bool fatal;
  bool mayBeEmpty;    // a new one is filled by the program itself
};

constexpr Shipped kShipped[] = {
    {"kiv.mdb", "parameter dictionary", "tVersion", true, false},
    {"kiv_user.mdb", "user database (device directory and accounts)", nullptr, true, true},
    {"db960.mdb", "template of every saved configuration file", "tKivHeader", true, false},
    {"vantrel_security.mdb", "menu security database", "tMenu", true, false},
    {"display.mdb", "display database", "tProperties", true, false},
    {"kiv_user_program.mdb", "user program database", "tUserProgram", true, false},
    {"Kiv_Types.mdb", "login look-up database", "tTypeLookup", true, false},
    {"hart.mdb", "HART device catalogue", "tUnits", false, false},
};

// What is wrong with the database at `path`; empty when nothing is.
QString fault(const QString& path, const Shipped& s) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("is missing");
  if (!info.isFile()) return QStringLiteral("is not a file");
  if (info.size() == 0 && !s.mayBeEmpty) return QStringLiteral("is empty");
  try {
    db::ConnectionOptions outside;
    outside.fromOutside = true;
    db::Connection cn(path, db::OpenMode::ReadOnly, outside);
    if (cn.scalar(QStringLiteral("PRAGMA main.quick_check")).text() != QLatin1String("ok"))
      return QStringLiteral("is damaged");
    if (!s.mayBeEmpty && cn.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_schema")).toLongLong() == 0)
      return QStringLiteral("is empty");
    if (s.table && !db::tableExists(cn, QString::fromLatin1(s.table)))
      return QStringLiteral("is damaged (it has no table %1)").arg(QString::fromLatin1(s.table));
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
    sentence += s.fatal ? QStringLiteral("The program cannot work without it: reinstall the program, or put back a "
                                         "copy of the file from a backup, and start it again.")
                        : QStringLiteral("Device types and units are shown by their codes until it is put back: "
                                         "reinstall the program to restore it.");
    found.push_back({path, sentence, s.fatal});
  }
  return found;
}

}  // namespace DatabaseCheck
