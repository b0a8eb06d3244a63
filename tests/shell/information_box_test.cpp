// The information notice of each topic with its "Do not show again" flag in
// the settings, the station setup's wait after its notice, and the "please
// wait" window whose bar runs to the end and falls back to the middle.
#include "common/program_window_fixture.h"

#include "shell/frm_information_box.h"

namespace {

using namespace shelltest;

class InformationBoxTest : public ShellFixture {
 protected:
  // What the user does with the box once it is shown: tick values given to the
  // check box in turn, then OK (or the close box).
  void whenShown(std::vector<int> ticks, bool ok) {
    app::singleShot(0, [this, ticks, ok] {
      auto* box = ui::loadedFormAs<frmInformationBox>(QString::fromLatin1(frmInformationBox::kName));
      if (!box || !box->isVisible()) {
        whenShown(ticks, ok);
        return;
      }
      ++shown;
      caption = box->Caption();
      text = box->TextBox().Text();
      help = box->helpContextId();
      for (int v : ticks) box->CheckBox().setValue(v);
      if (ok)
        box->cmdButton().Click();
      else
        box->close();
    });
  }
  int shown = 0;
  QString caption, text;
  int help = -1;
};

TEST_F(InformationBoxTest, EachTopicShowsItsNoticeAndKeepsItsFlag) {
  struct Case {
    qint16 topic;
    const char* key;
    const char* stored;  // the flag before
    std::vector<int> ticks;
    bool ok;
    bool expectShown;
    const char* expectStored;  // the flag after
  };
  const Case cases[] = {
      {77, "WirelessHart", "", {1}, true, true, "True"},
      {77, "WirelessHart", "True", {}, true, false, "True"},
      {78, "RtuNetwork", "False", {}, true, true, "False"},
      {78, "RtuNetwork", "", {1, 0}, true, true, "False"},  // ticked and cleared again
      {78, "RtuNetwork", "", {1}, false, true, ""},         // the close box writes nothing
      {28, "StationSetup", "true", {}, true, true, "False"},  // only exactly "True" hides
      {28, "StationSetup", "True", {}, true, false, "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.stored);
    app::saveSetting(QStringLiteral("DisplayInformation"), QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
    shown = 0;
    // (A hidden notice gets no user action: one left pending would act on the next box.)
    if (c.expectShown) whenShown(c.ticks, c.ok);
    const qint64 before = app::msecs();
    qint16 topic = c.topic;
    frmInformationBox::ShowTheForm(topic);
    EXPECT_EQ(shown > 0, c.expectShown);
    EXPECT_EQ(app::getSetting(QStringLiteral("DisplayInformation"), QString::fromLatin1(c.key)),
              QString::fromLatin1(c.expectStored));
    // Only a shown station setup notice waits for the calculated values.
    EXPECT_EQ(app::msecs() - before >= 20000, c.topic == 28 && c.expectShown);
    flushDeletes();
    while (ui::isFormLoaded(QString::fromLatin1(frmInformationBox::kName))) {
      ui::unloadForm(QString::fromLatin1(frmInformationBox::kName));
      flushDeletes();
    }
  }
}

TEST_F(InformationBoxTest, TheNoticesTexts) {
  struct Case {
    qint16 topic;
    const char* caption;
    const char* textStart;
    int help;
  };
  const Case cases[] = {
      {28, "Station Setup", "\r\n\r\n\r\n\t\tUPDATING: Calculated Values", 0},
      {77, "IEC62591 Information", "CAUTION: Disabling integrity alarms for supported transmitters my prevent", 0},
      {78, "RTU Network Information", "Warning: You must complete specific steps after a template download", 12001},
  };
  for (const Case& c : cases) {
    frmInformationBox box;
    ASSERT_TRUE(box.SetupTopic(c.topic));
    EXPECT_EQ(box.Caption(), QString::fromLatin1(c.caption));
    EXPECT_TRUE(box.TextBox().Text().startsWith(QString::fromLatin1(c.textStart)));
    EXPECT_EQ(box.helpContextId(), c.help);
  }
  frmInformationBox box;
  EXPECT_TRUE(box.SetupTopic(78));
  EXPECT_TRUE(box.TextBox().Text().contains(QStringLiteral("\"Downloading a Network Configuration Template\"")));
  EXPECT_FALSE(box.SetupTopic(5));
}

TEST_F(InformationBoxTest, ThePleaseWaitBarRunsToTheEndAndFallsBackToTheMiddle) {
  ui::setAppTitle(QStringLiteral("VANTREL 960"));
  auto* box = new frmMyMsgBox;
  box->Label().setCaption(QStringLiteral("Please wait"));
  box->Show(false);
  EXPECT_EQ(box->Caption(), QStringLiteral("VANTREL 960"));
  EXPECT_TRUE(box->Timer1.isActive());
  struct Case {
    int before, after;
  };
  const Case cases[] = {{0, 1}, {57, 58}, {99, 100}, {100, 50}};
  for (const Case& c : cases) {
    box->ProgressBar().setValue(c.before);
    box->Timer1_Timer();
    EXPECT_EQ(box->ProgressBar().Value(), c.after);
  }
  // Its clock ticks once a second while events run.
  box->ProgressBar().setValue(10);
  app::delay(3100);
  EXPECT_EQ(box->ProgressBar().Value(), 13);
  const qint64 before = app::msecs();
  ASSERT_TRUE(box->Unload());
  EXPECT_GE(app::msecs() - before, 2000);
  flushDeletes();
}

}  // namespace
