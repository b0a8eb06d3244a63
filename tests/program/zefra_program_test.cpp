// The programming-suite administrator and the profile download as a person
// reaches them in the whole program, connected from the command line to the
// simulator program: Configure > Control > Zefra on a 237 opens the
// administrator of slot 111 on its device, with the kernel's state read;
// Utilities > Download TOD Profiles on the district regulator opens the
// profile download.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include "common/dialog_shown_wait.h"
#include "common/press.h"
#include "devfiles/frm_download_tod_profile.h"
#include "devfiles/frm_zefra_230.h"

namespace shelltest {
namespace {

using programtest::settle;

class ZefraProgram : public PersonaProgramTest {};

TEST_F(ZefraProgram, ConfigureControlZefraOpensTheAdministratorOfA237) {
  ASSERT_TRUE(connectTo("zefra-237")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  bool seen = false;
  testui::whenShown<frmZefra_230>([&](frmZefra_230& f) {
    seen = true;
    EXPECT_EQ(f.Caption(), QStringLiteral("Zefra Administrator"));
    EXPECT_EQ(f.TextBox(frmZefra_230::kBoxKernelStatusText).Text(), QStringLiteral("Loaded, Running Normal"));
    EXPECT_EQ(f.Label(frmZefra_230::kLabelKernelName).Caption().trimmed(), QStringLiteral("ZEFRA RUNTIME 237"));
    EXPECT_TRUE(f.cmdButton(frmZefra_230::kButtonStop).Enabled());
    EXPECT_EQ(f.TextBox(4).Text(), QStringLiteral("Run in Real Time"));
    testui::press(f, frmZefra_230::kButtonCancel);
  });
  testui::choose(window->menu(QStringLiteral("mnuConfigureControl")), 5);
  settle(100);
  EXPECT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ZefraProgram, UtilitiesDownloadTodProfilesOpensTheDownloadOnARegulator) {
  ASSERT_TRUE(connectTo("lattor")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  bool seen = false;
  testui::whenShown<frmDownloadTodProfile>([&](frmDownloadTodProfile& f) {
    seen = true;
    EXPECT_TRUE(f.isModal());
    EXPECT_FALSE(f.cmdButton(frmDownloadTodProfile::kDownload).Enabled());
    testui::press(f, frmDownloadTodProfile::kCancel);
  });
  testui::choose(window->menu(QStringLiteral("mnuUtilities")), 6);
  settle(100);
  EXPECT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace shelltest
