// Program-wide values of the start-up, the shell's shared connections and
// the settings that hold built-in credentials.
#include "shell/program_globals.h"

#include <QDir>

#include "app/settings.h"

QString gWorkgroupFile;
QString gSecurityDbFile;
QString gDisplayDbFile;
QString gUserProgramDbFile;
QString gKivTypesDbFile;
QString gConnectPrefix;
float gAutoUpdateInterval = 1000.0f;
bool gShowAllOption = false;
qint16 gUserGroup = 0;
QString gMenuTag;
QStringList gRecentFiles;
QString gHelpFile;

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
  gWorkgroupFile = path("vantrel.mdw");
  gSecurityDbFile = path("vantrel_security.mdb");
  gDisplayDbFile = path("display.mdb");
  gUserProgramDbFile = path("kiv_user_program.mdb");
  gKivTypesDbFile = path("Kiv_Types.mdb");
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
