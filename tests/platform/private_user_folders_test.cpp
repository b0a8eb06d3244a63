// A test process never reaches the user's own folders: its home and its
// per-user configuration, data, cache, state and runtime folders are folders
// of its own, and the places the program derives from them (the settings
// folder, the per-user data folder, the scratch folder) lie there too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include "db/scratch.h"

namespace {

// The home folder the user database gives this user ("" when it gives none).
QString usersOwnHome() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw && pw->pw_dir ? QDir(QString::fromLocal8Bit(pw->pw_dir)).absolutePath() : QString();
}

bool within(const QString& path, const QString& folder) {
  const QString p = QDir(path).absolutePath();
  const QString f = QDir(folder).absolutePath();
  return p == f || (f != QStringLiteral("/") && p.startsWith(f + QLatin1Char('/')));
}

TEST(PrivateUserFolders, EveryPerUserFolderIsTheTestProcesssOwn) {
  const QString home = qEnvironmentVariable("HOME");
  ASSERT_FALSE(home.isEmpty());
  const QString own = usersOwnHome();
  for (const char* variable :
       {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    const QString folder = qEnvironmentVariable(variable);
    EXPECT_TRUE(QFileInfo(folder).isDir()) << variable << " = " << folder.toStdString();
    if (!own.isEmpty()) { EXPECT_FALSE(within(folder, own)) << variable << " = " << folder.toStdString(); }
  }
  EXPECT_NE(QDir::homePath(), own);
}

TEST(PrivateUserFolders, TheProgramsPerUserPlacesLieInThem) {
  const QString home = qEnvironmentVariable("HOME");
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const struct {
    const char* what;
    QString path;
    QString below;
  } places[] = {
      {"configuration", QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), home},
      {"data", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), home},
      {"scratch", db::scratchFolder(), runtime},
  };
  for (const auto& p : places) EXPECT_TRUE(within(p.path, p.below)) << p.what << ": " << p.path.toStdString();
}

}  // namespace
