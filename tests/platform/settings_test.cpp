// The settings store: values by section and key, and hand-written INI files.
#include <gtest/gtest.h>

#include "app/settings.h"

#include <QFile>
#include <QTemporaryDir>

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
  f.close();
  app::setSettingsFile(path);
  EXPECT_EQ(app::getSetting(QStringLiteral("Modems"), QStringLiteral("Office")), QStringLiteral("/dev/ttyUSB1,9600"));
  const auto all = app::getAllSettings(QStringLiteral("Modems"));
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all[0].second, QStringLiteral("/dev/ttyUSB1,9600"));
  app::setSettingsFile(previous);
}
