// The options dialog: the four options shown from their globals and stored
// on OK (globals and settings), an interval the scan timers cannot run with
// refused with its range, Cancel storing nothing, the read-only state, and
// the restoring of hidden notices.
#include "common/program_window_fixture.h"

#include "dictionary/options.h"
#include "runtime/convert.h"
#include "shell/frm_vantrel_options.h"
#include "common/press.h"

namespace {

using namespace shelltest;

class OptionsDialogTest : public ShellFixture {
 protected:
  void TearDown() override {
    ui::unloadForm(QString::fromLatin1(frmVantrelOptions::kName));
    flushDeletes();
    ShellFixture::TearDown();
  }
  QString option(const char* key) { return app::getSetting(QStringLiteral("Options"), QString::fromLatin1(key)); }
};

TEST_F(OptionsDialogTest, OkStoresWhatIsShownAndRefusesAnIntervalOutOfRange) {
  struct Case {
    const char* name;
    qint16 displayTlp;   // the global before
    int chooseButton;    // -1: leave the option buttons alone
    const char* typed;   // the interval as typed
    bool tick0, tick1;
    bool accepted;
    qint16 expectTlp;
    float expectInterval;
  };
  const Case cases[] = {
      {"TextAndSeconds", 2, 0, "2.5", true, false, true, 1, 2500.0f},
      {"Number", 1, 1, "0.001", false, true, true, 2, 1.0f},
      {"NeitherButtonKeepsTheValue", 7, -1, "1", true, true, true, 7, 1000.0f},
      {"ZeroRefused", 1, 1, "0", false, false, false, 1, 1000.0f},
      {"NegativeRefused", 1, 1, "-3", false, false, false, 1, 1000.0f},
      {"NotANumberRefused", 1, 1, "soon", false, false, false, 1, 1000.0f},
      {"TooLongRefused", 1, 1, "86401", false, false, false, 1, 1000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::options().setDisplayTlp(c.displayTlp);
    app::options().setAutoUpdateInterval(1000.0f);
    app::saveSetting(QStringLiteral("Options"), QStringLiteral("DisplayTLP"), QStringLiteral("before"));
    messages->clear();
    auto* f = new frmVantrelOptions;
    f->fillFromOptions();
    EXPECT_EQ(f->TextBox().Text(), QStringLiteral("1.000"));
    EXPECT_EQ(f->OptionButton(0).Value(), c.displayTlp == 1);
    EXPECT_EQ(f->OptionButton(1).Value(), c.displayTlp == 2);
    if (c.chooseButton >= 0) f->OptionButton(c.chooseButton).setValue(true);
    f->TextBox().setText(QString::fromLatin1(c.typed));
    f->CheckBox(0).setValue(c.tick0 ? 1 : 0);
    f->CheckBox(1).setValue(c.tick1 ? 1 : 0);
    testui::press(*f, 0);
    EXPECT_EQ(gDisplayTLP(), c.expectTlp);
    EXPECT_EQ(gAutoUpdateInterval(), c.expectInterval);
    if (c.accepted) {
      EXPECT_TRUE(messages->messages.empty());
      EXPECT_TRUE(f->isUnloaded());
      EXPECT_EQ(option("DisplayTLP"), QString::number(c.expectTlp));
      EXPECT_EQ(rt::val(option("AutoUpdateInterval")), c.expectInterval);
      EXPECT_EQ(option("ShowAllOption"), c.tick0 ? QStringLiteral("True") : QStringLiteral("False"));
      EXPECT_EQ(option("ShowTlpToolTip"), c.tick1 ? QStringLiteral("True") : QStringLiteral("False"));
      EXPECT_EQ(gShowAllOption(), c.tick0);
      EXPECT_EQ(gShowTlpToolTip(), c.tick1);
    } else {
      EXPECT_EQ(messages->texts(),
                QStringList{QStringLiteral("The Auto Scan Interval must be from 0.001 to 86400 seconds.")});
      EXPECT_FALSE(f->isUnloaded());
      EXPECT_EQ(option("DisplayTLP"), QStringLiteral("before"));
      testui::press(*f, 1);
    }
    flushDeletes();
  }
}

TEST_F(OptionsDialogTest, CancelStoresNothingAndReadOnlyStillWrites) {
  auto* f = new frmVantrelOptions;
  f->fillFromOptions();
  f->CheckBox(0).setValue(1);
  testui::press(*f, 1);
  EXPECT_FALSE(gShowAllOption());
  EXPECT_EQ(option("ShowAllOption"), QString());
  flushDeletes();

  app::options().setShowTlpToolTip(true);
  auto* r = new frmVantrelOptions;
  r->mReadOnly = true;
  r->fillFromOptions();
  EXPECT_FALSE(r->TextBox().Enabled());
  EXPECT_FALSE(r->OptionButton(0).Enabled());
  EXPECT_FALSE(r->CheckBox(1).Enabled());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(r->cmdButton(i).Enabled());
  testui::press(*r, 0);
  EXPECT_EQ(option("ShowTlpToolTip"), QStringLiteral("True"));
  EXPECT_EQ(option("AutoUpdateInterval"), QStringLiteral("1000"));
  flushDeletes();
}

TEST_F(OptionsDialogTest, RestoringHiddenNoticesLeavesTheStationSetupAndTheOptions) {
  for (const char* key : {"WirelessHart", "RtuNetwork", "StationSetup"})
    app::saveSetting(QStringLiteral("DisplayInformation"), QString::fromLatin1(key), QStringLiteral("True"));
  app::saveSetting(QStringLiteral("CalFormInfo"), QStringLiteral("ShowState"), QStringLiteral("True"));
  auto* f = new frmVantrelOptions;
  f->fillFromOptions();
  f->CheckBox(0).setValue(1);
  testui::press(*f, 2);
  EXPECT_EQ(app::getSetting(QStringLiteral("DisplayInformation"), QStringLiteral("WirelessHart")), QStringLiteral("False"));
  EXPECT_EQ(app::getSetting(QStringLiteral("DisplayInformation"), QStringLiteral("RtuNetwork")), QStringLiteral("False"));
  EXPECT_EQ(app::getSetting(QStringLiteral("CalFormInfo"), QStringLiteral("ShowState")), QStringLiteral("False"));
  EXPECT_EQ(app::getSetting(QStringLiteral("DisplayInformation"), QStringLiteral("StationSetup")), QStringLiteral("True"));
  EXPECT_FALSE(gShowAllOption());
  EXPECT_EQ(option("ShowAllOption"), QString());
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("VANTREL 960 defaults have been restored"));
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("VANTREL 960"));
  EXPECT_TRUE(f->isUnloaded());
  flushDeletes();
}

}  // namespace
