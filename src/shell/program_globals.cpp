// Program-wide values of the start-up, the shell's shared connections and
// the settings that hold built-in credentials.
#include "shell/program_globals.h"
#include "runtime/line_break.h"

#include <QDir>
#include <QFileInfo>

#include "app/program_files.h"
#include "app/program_options.h"
#include "app/program_session.h"
#include "app/settings.h"

const QString& gWorkgroupFile() { return app::files().workgroupFile(); }
const QString& gSecurityDbFile() { return app::files().securityDbFile(); }
const QString& gDisplayDbFile() { return app::files().displayDbFile(); }
const QString& gUserProgramDbFile() { return app::files().userProgramDbFile(); }
const QString& gKivTypesDbFile() { return app::files().kivTypesDbFile(); }
const QString& gConnectPrefix() { return app::files().connectPrefix(); }
float gAutoUpdateInterval() { return app::options().autoUpdateInterval(); }
bool gShowAllOption() { return app::options().showAllOption(); }
qint16 gUserGroup() { return app::session().userGroup(); }
const QString& gMenuTag() { return app::session().menuTag(); }
const QStringList& gRecentFiles() { return app::options().recentFiles(); }
const QString& gHelpFile() { return app::files().helpFile(); }

db::Connection& gcnUserDB() { return app::files().userDB(); }

db::Connection& gcnSecurityDB() { return app::files().securityDB(); }

db::Connection& gcnKivTypesDB() { return app::files().kivTypesDB(); }

namespace ProgramFiles {

void setPaths(const QString& folder) {
  const QDir dir(folder);
  auto path = [&dir](const char* name) { return QDir::cleanPath(dir.absoluteFilePath(QString::fromLatin1(name))); };
  app::files().setProgramFiles(path("vantrel.mdw"), path("vantrel_security.mdb"), path("display.mdb"),
                               path("kiv_user_program.mdb"), path("Kiv_Types.mdb"));
}

QString MissingFile::advice() const {
  return QDir::toNativeSeparators(path) + QStringLiteral(" is missing: reinstall the program to restore it.");
}

QString MissingFile::boxText() const { return message + rt::kCrLf + rt::kCrLf + advice(); }

std::optional<MissingFile> firstMissing(const QString& folder, const QString& exeName) {
  for (const RequiredFile& f : kRequired) {
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(QString::fromLatin1(f.name)));
    if (QFileInfo(path).isFile()) continue;
    return MissingFile{QString::fromLatin1(f.comparedName) + QStringLiteral(" file is not in the same path as ") +
                           exeName.toUpper() + QStringLiteral(".EXE"),
                       path};
  }
  return std::nullopt;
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
