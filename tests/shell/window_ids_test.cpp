// The windows' identities: no two name the same window (loaded windows are
// compared without regard to case, so neither may two differ only in case),
// and the windows of the lower folders carry the name their identity gives.
#include <gtest/gtest.h>

#include <QSet>

#include "directory/frm_kiv_directory.h"
#include "directory/frm_kiv_directory_comm_setup.h"
#include "linkmonitor/frm_diagnostics.h"
#include "link/link_dialogs.h"
#include "shell/frm_about.h"
#include "shell/frm_information_box.h"
#include "shell/frm_splash.h"
#include "shell/frm_vantrel_options.h"
#include "shell/mdi_vantrel.h"
#include "shell/tree_window.h"
#include "shell/every_window.h"
#include "directory/window_ids.h"
#include "link/window_ids.h"
#include "shell/window_ids.h"

namespace {

TEST(WindowIds, EveryIdentityNamesADifferentWindowWhateverTheCase) {
  QSet<QString> seen;
  for (const ui::WindowId& id : everyWindowId()) {
    const QString upper = id.toString().toUpper();
    EXPECT_FALSE(seen.contains(upper)) << id.c_str();
    seen.insert(upper);
    EXPECT_TRUE(id.toString().startsWith(QLatin1String("frm"))) << id.c_str();
  }
}

TEST(WindowIds, IdentitiesCompareWithoutRegardToCase) {
  EXPECT_TRUE(win::frmIoMonitor.is(QStringLiteral("FRMIOMONITOR")));
  EXPECT_TRUE(win::frmIoMonitor.is(QStringLiteral("frmIoMonitor")));
  EXPECT_FALSE(win::frmIoMonitor.is(QStringLiteral("frmIoMonitorSelect")));
  EXPECT_FALSE(win::frmIoMonitor.is(QString()));
  EXPECT_TRUE(win::frmEvents == ui::WindowId("FRMEVENTS"));
  EXPECT_FALSE(win::frmEvents == win::frmAlarms);
}

struct OwnName {
  ui::WindowId id;
  const char* name;  // the window's own constant
};

TEST(WindowIds, TheLowerFoldersWindowsCarryTheirIdentitysName) {
  const OwnName cases[] = {
      {win::frmDiagnostics, frmDiagnostics::kName},
      {win::frmDirectConnect, frmDirectConnect::kName},
      {win::frmBaudRateChange, frmBaudRateChange::kName},
      {win::frmCallProgress, frmCallProgress::kName},
      {win::frmWaitForModemDisconnect, frmWaitForModemDisconnect::kName},
      {win::frmKivDirectory, frmKivDirectory::kName},
      {win::frmKivDirectoryCommSetup, frmKivDirectoryCommSetup::kName},
      {win::frmAbout, frmAbout::kName},
      {win::frmSplash, frmSplash::kName},
      {win::frmVantrelOptions, frmVantrelOptions::kName},
      {win::frmInformationBox, frmInformationBox::kName},
      {win::frmMyMsgBox, frmMyMsgBox::kName},
      {win::frmConfigTree, ShellTreeWindow::kName},
      {win::mdiVantrel, mdiVantrel::kName},
  };
  for (const OwnName& c : cases) EXPECT_STREQ(c.id.c_str(), c.name);
}

}  // namespace
