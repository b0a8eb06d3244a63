// Program-wide values of the start-up, the shell's shared connections and
// the settings that hold built-in credentials.
#include "shell/program_globals.h"

#include <QDir>

#include "app/program_context.h"
#include "app/settings.h"

QString& gWorkgroupFile() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}
QString& gSecurityDbFile() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}
QString& gDisplayDbFile() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}
QString& gUserProgramDbFile() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}
QString& gKivTypesDbFile() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}
QString& gConnectPrefix() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}
float& gAutoUpdateInterval() {
  struct Slot {
    using Value = float;
    static Value initial() { return 1000.0f; }
  };
  return app::slot<Slot>();
}
bool& gShowAllOption() {
  struct Slot {
    using Value = bool;
    static Value initial() { return false; }
  };
  return app::slot<Slot>();
}
qint16& gUserGroup() {
  struct Slot {
    using Value = qint16;
    static Value initial() { return 0; }
  };
  return app::slot<Slot>();
}
QString& gMenuTag() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}
QStringList& gRecentFiles() {
  struct Slot {
    using Value = QStringList;
  };
  return app::slot<Slot>();
}
QString& gHelpFile() {
  struct Slot {
    using Value = QString;
  };
  return app::slot<Slot>();
}

db::Connection& gcnUserDB() {
  static db::Connection connection;
  return connection;
}

db::Connection& gcnSecurityDB() {
  static db::Connection connection;
  return connection;
}

db::Connection& gcnKivTypesDB() {
  static db::Connection connection;
  return connection;
}

namespace ProgramFiles {

void setPaths(const QString& folder) {
  const QDir dir(folder);
  auto path = [&dir](const char* name) { return QDir::cleanPath(dir.absoluteFilePath(QString::fromLatin1(name))); };
  gWorkgroupFile() = path("vantrel.mdw");
  gSecurityDbFile() = path("vantrel_security.mdb");
  gDisplayDbFile() = path("display.mdb");
  gUserProgramDbFile() = path("kiv_user_program.mdb");
  gKivTypesDbFile() = path("Kiv_Types.mdb");
}

}  // namespace ProgramFiles

namespace BuiltInSettings {

namespace {
const QString kSection = QStringLiteral("Login");
}

QString defaultOperatorId() {
  return app::getSetting(kSection, QStringLiteral("DefaultOperatorId"), QStringLiteral("SUK"));
}

QString defaultOperatorPassword() {
  return app::getSetting(kSection, QStringLiteral("DefaultOperatorPassword"), QStringLiteral("3846"));
}

}  // namespace BuiltInSettings

QString appVersionText(int major, int minor, int revision) {
  QString text = QString::number(major) + QLatin1Char('.') + QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0'));
  if (revision >= 1) {
    QChar letter(64 + revision);
    if (revision == 9 || revision == 15) letter = letter.toLower();
    text += letter;
  }
  return text;
}
