// Test entry point: a Qt application on the offscreen platform, the C locale,
// a private settings file, the scripted interaction service and a recording
// status bar, and the fast-forward clock so waits of seconds cost nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include "app/clock.h"
#include "app/settings.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QLocale::setDefault(QLocale::c());
  QTemporaryDir settingsDir;
  app::setSettingsFile(settingsDir.filePath(QStringLiteral("Vantrel.ini")));
  ui::installScriptedInteraction();
  ui::installRecordingStatusBar();
  app::useFastForwardClock();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
