// The settings store: values by section and key, and hand-written INI files.
#include <gtest/gtest.h>

#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Writes, reads and deletes values through the app's settings functions, then checks which folder
// programFolderOf picks for a given executable folder. The first test works on whichever settings
// file is in force, while the second points the store at a file of its own and puts the former
// path back as its last step. The third uses no store: it builds a temporary folder tree for each
// case and compares paths.
TEST(Settings, SavedValuesReadBackAndDefaultsApply) {
  app::saveSetting(QStringLiteral("Options"), QStringLiteral("DisplayTLP"), QStringLiteral("0"));
  EXPECT_EQ(app::getSetting(QStringLiteral("Options"), QStringLiteral("DisplayTLP"), QStringLiteral("1")),
            QStringLiteral("0"));
  EXPECT_EQ(app::getSetting(QStringLiteral("Options"), QStringLiteral("Missing"), QStringLiteral("1")),
            QStringLiteral("1"));
  app::deleteSetting(QStringLiteral("Options"), QStringLiteral("DisplayTLP"));
  EXPECT_EQ(app::getSetting(QStringLiteral("Options"), QStringLiteral("DisplayTLP"), QStringLiteral("1")),
            QStringLiteral("1"));
}

TEST(Settings, AHandWrittenValueWithACommaIsOneText) {
  const QString previous = app::settingsFile();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("hand.ini"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Modems]\nOffice=/dev/ttyUSB1,9600\n");
  // Closing writes the buffered text out, so the store finds the whole file when it is pointed at
  // the path.
  f.close();
  app::setSettingsFile(path);
  EXPECT_EQ(app::getSetting(QStringLiteral("Modems"), QStringLiteral("Office")), QStringLiteral("/dev/ttyUSB1,9600"));
  const auto all = app::getAllSettings(QStringLiteral("Modems"));
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all[0].second, QStringLiteral("/dev/ttyUSB1,9600"));
  app::setSettingsFile(previous);
}

// Where the program finds its own files: beside the executable in a build,
// in share/vantrel beside bin once installed, else the executable's folder.
TEST(Settings, TheProgramFolderIsTheOneThatHoldsTheProgramsFiles) {
  struct Case {
    const char* name;
    bool besideExecutable;
    bool inDataFolder;
    const char* expected;  // relative to the prefix
  };
  const Case cases[] = {
      {"a build", true, false, "bin"},
      {"both: the files beside the executable win", true, true, "bin"},
      {"an installed program", false, true, "share/vantrel"},
      {"neither: the executable's folder, which reports what is missing", false, false, "bin"},
  };
  for (const Case& c : cases) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir root(prefix.path());
    // Both folders exist in each case, so only the kiv.mdb files tell the cases apart.
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("share/vantrel")));
    auto touch = [&](const QString& relative) {
      QFile f(root.filePath(relative));
      // Opening for writing creates the file, which stays empty: its presence is what counts, not
      // its content.
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    if (c.besideExecutable) touch(QStringLiteral("bin/kiv.mdb"));
    if (c.inDataFolder) touch(QStringLiteral("share/vantrel/kiv.mdb"));
    EXPECT_EQ(app::programFolderOf(root.filePath(QStringLiteral("bin"))),
              QDir::cleanPath(root.filePath(QString::fromLatin1(c.expected))))
        << c.name;
  }
}
