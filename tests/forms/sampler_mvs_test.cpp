// The flagship sampler/odorizer and MVS calibration values forms over the
// simulated device: the duration's keys by the locale's separator, the
// pickers and the time basis; the calibration values shown and bound by
// device type and version, and the factory-default reset with the device's
// side of it (sim/sim_mvs_sensor.h) on the test clock.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "formkit/form_services.h"
#include "forms/calibration/frm_mvs_calibration_960.h"
#include "forms/points/frm_sampler_odorizer_960.h"
#include "sim_mvs_sensor.h"
#include "common/press.h"

using namespace formstest;

namespace {

// Joins the message texts in order. An empty result means that nothing was said, so the tests both
// compare it with QString() and print it when a form fails to open.
QString said(const HookedInteraction& m) { return m.texts().join(QStringLiteral(" | ")); }

// Calls the static key filter directly, without a form or a device, so the separator is passed in
// and the default locale plays no part.
TEST(SamplerDuration, TakesDigitsAndOneSeparatorOfTheLocale) {
  struct Case {
    const char* text;
    char key;
    const char* separator;
    bool kept;
  };
  // The verdict depends on the text already there: with "." as separator, '.' after "1" is kept,
  // but after "1.5" it is dropped as a second one. A ',' is kept only where it is the separator
  // itself, and backspace passes although it is no digit.
  const Case cases[] = {
      {"1", '.', ".", true},  {"1.", '5', ".", true},  {"1.5", '.', ".", false}, {"1", ',', ".", false},
      {"1", ',', ",", true},  {"1,5", ',', ",", false}, {"1", '.', ",", false},  {"", '-', ".", false},
      {"", 'a', ",", false},  {"", ' ', ".", false},    {"12", '\b', ".", true},  {"", '0', ",", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " key " + c.key + " separator " + c.separator);
    // The filter returns the key itself when it is kept and 0 when it is swallowed, so '5' after
    // "1." gives '5' and 'a' gives 0.
    const int kept = frmSamplerOdorizer_960::durationKey(QString::fromLatin1(c.text), c.key, QString::fromLatin1(c.separator));
    EXPECT_EQ(kept, c.kept ? c.key : 0);
  }
}

class SamplerOdorizer : public FormsTest {
 protected:
  void connectSamplers() {
    connectPersona(*kivsim::namedPersona(QStringLiteral("960-mvs-3.20")), {});
    // Drops whatever connecting reported, so that a later check for no messages covers the form
    // alone.
    messages->clear();
  }
};

TEST_F(SamplerOdorizer, ReadsAndWritesTheModeTimeBasisAndDuration) {
  connectSamplers();
  auto* f = open<frmSamplerOdorizer_960>(1);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  EXPECT_TRUE(f->OptionButton(0).Value());
  ui::ComboBox& basis = f->ComboBox(frmSamplerOdorizer_960::kTimeBasisList);
  EXPECT_EQ(basis.List(basis.ListIndex()), QStringLiteral("Per Hour"));
  EXPECT_EQ(f->TextBox(frmSamplerOdorizer_960::kDurationBox).Text(), QStringLiteral("1.5"));
  // Filling the controls from the device must not count as an edit, otherwise Apply would be
  // offered on a form nobody has touched.
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  f->ComboBox(frmSamplerOdorizer_960::kTimeBasisList).setListIndex(3);
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  f->OptionButton(1).setValue(true);
  f->TextBox(frmSamplerOdorizer_960::kDurationBox).setText(QStringLiteral("2.25"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(said(*messages), QString());
  // The time basis is stored as its list index in one byte: entry 3 chosen above arrives as 3 in
  // parameter 3.
  EXPECT_EQ(value(111, 1, 3), intBytes(3, 1));
  // Parameter 0 holds the mode: choosing option button 1 leaves 0 on the device.
  EXPECT_EQ(value(111, 1, 0), intBytes(0, 1));
  EXPECT_FLOAT_EQ(floatOf(value(111, 1, 5)), 2.25F);
  EXPECT_FALSE(f->mDataChanged);
  // Copy and Paste never close the form.
  testui::press(*f, kButtonCopy);
  testui::press(*f, kButtonPaste);
  EXPECT_TRUE(f->isVisible());
}

TEST_F(SamplerOdorizer, PickersOfferListsFiveAndSixAndKeepUndefined) {
  connectSamplers();
  auto* f = open<frmSamplerOdorizer_960>(1);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  struct Case {
    int button, box, list;
    bool sameAsShown;
    const char* answer;
  };
  // The rounds share one form. The first sets box 0 to "Undefined", and the third hands the
  // current text back, which must neither alter the box nor mark the form as changed.
  const Case cases[] = {{101, 0, 5, false, "Undefined"}, {102, 4, 6, false, "Undefined"}, {101, 0, 5, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ui::TextBox& box = f->TextBox(c.box);
    const QString shown = box.Text();
    // Cleared each round because an earlier pick leaves it set, which would hide whether this pick
    // marked the form.
    f->mDataChanged = false;
    // No list has number -1, so the value still standing after the press shows that the selector
    // was never called.
    int asked = -1;
    // The selector captures this round's locals by reference but is installed in the static
    // FormServices, so it must not be called after the round ends. The next round replaces it, and
    // the last one is removed after the loop.
    FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString& current, int list, bool, bool) {
      asked = list;
      return c.sameAsShown ? current : QString::fromLatin1(c.answer);
    }));
    testui::press(*f, c.button);
    EXPECT_EQ(asked, c.list);
    EXPECT_EQ(box.Text(), c.sameAsShown ? shown : QString::fromLatin1(c.answer));
    EXPECT_EQ(f->mDataChanged, !c.sameAsShown);
  }
  FormServices::setTlpSelector(nullptr);
}

class MvsCalibration : public FormsTest {
 protected:
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }
  // Tells whether the form's definition holds a control bound to this parameter of point type 108.
  // This is checked apart from visibility, since a hidden box could still be bound and read.
  static bool reads(const BoundForm& f, int parameter) {
    for (const ControlDef& d : f.formDef.Controls)
      if (d.PointType == 108 && d.Parameter == parameter) return true;
    return false;
  }
};

TEST_F(MvsCalibration, TheRtdBiasAndPressureOffsetAreShownAndReadByTypeAndVersion) {
  struct Case {
    const char* persona;
    bool offset, bias;
  };
  // The versions sit on both sides of each limit: the offset appears between 2.01 and 2.02, the
  // bias between 3.19 and 3.20. The last two personas have the offset without the bias.
  const Case cases[] = {
      {"960-mvs-2.01", false, false}, {"960-mvs-2.02", true, false}, {"960-mvs-3.19", true, false},
      {"960-mvs-3.20", true, true},   {"pv4400-mvs", true, false},   {"960l-mvs", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(c.persona)), {});
    auto* f = open<frmMVSCalibration_960>(1);
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(f->TextBox(21).Visible(), c.offset);
    EXPECT_EQ(reads(*f, 64), c.offset);
    EXPECT_EQ(f->TextBox(20).Visible(), c.bias);
    EXPECT_EQ(reads(*f, 66), c.bias);
    // Where the bias is not offered, its box must be bound to nothing, not merely hidden.
    EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(20), c.bias ? ControlBinding::parameter(108, 66) : ControlBinding::none()));
    if (c.offset) { EXPECT_EQ(f->TextBox(21).Text(), QStringLiteral("0.25")); }
    EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("1.0"));
    // Every box only shows its value; the form edits nothing.
    for (int i = 0; i <= 21; ++i) EXPECT_TRUE(f->TextBox(i).Locked()) << i;
    EXPECT_FALSE(f->cmdButton(kButtonApply).Visible());
    EXPECT_FALSE(f->cmdButton(kButtonCopy).Visible());
    EXPECT_TRUE(f->cmdButton(frmMVSCalibration_960::kFactoryDefaults).Enabled());
    // OK after looking closes without a write or a question.
    sim->clearRequests();
    // The press may destroy the form, so from here on only the reference is asked and f is no
    // longer used.
    ui::FormRef<BoundForm> ref(f);
    testui::press(*f, kButtonOK);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(wroteSomething());
    EXPECT_EQ(said(), QString());
    closeForms();
  }
}

TEST_F(MvsCalibration, ResettingIsRefusedToAReadOnlyForm) {
  connectPersona(*kivsim::namedPersona(QStringLiteral("960-mvs-3.20")), {});
  auto* f = open<frmMVSCalibration_960>(1, true);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_FALSE(f->cmdButton(frmMVSCalibration_960::kFactoryDefaults).Enabled());
  // Refused in the operation itself, not only by the button.
  MvsFactoryDefaults reset(view.get(), MvsSensorParameters{}, true);
  // The refusal comes before any question or write, and it is silent: no message is expected.
  EXPECT_EQ(reset.run(1), MvsFactoryDefaults::Outcome::Refused);
  EXPECT_FALSE(wroteSomething());
  EXPECT_EQ(said(), QString());
}

// The reset against the device's side: each wait ending each way on the
// test clock, the question by the configuration code, the answer.
TEST_F(MvsCalibration, TheFactoryDefaultResetSaysHowItEnded) {
  using Outcome = MvsFactoryDefaults::Outcome;
  struct Case {
    const char* name;
    int configuration;  // 108.68
    int configurationReads, defaultsReads;  // below 1: never
    ui::Answer answer;
    bool failDefaultsRead;
    Outcome outcome;
    QStringList messages;
    // The expected parameter 2 of the sensor afterwards. It starts at 1 and ends at 1 again unless
    // the configuration read never completes, in which case it stays at 4.
    int pollModeAfter;
  };
  // The configuration code picks the question: codes 1 and 3 get this long one, code 2 the short
  // one.
  const QString longQuestion = QStringLiteral("Set Sensor Tag, Address, and Calibration Values to factory defaults?");
  const QString shortQuestion = QStringLiteral("Set Calibration Values to factory defaults?");
  const QString done = QStringLiteral("MVS calibration set to factory defaults.");
  // A configuration that cannot be read does not end the run: the notice appears and the question
  // still follows. After Yes, a sensor that never confirms gives TimedOut, while a refused status
  // read gives WaitFailed.
  const Case cases[] = {
      {"reset", 2, 2, 2, ui::Answer::Yes, false, Outcome::Reset, {shortQuestion, done}, 1},
      {"tag and address too", 1, 2, 2, ui::Answer::Yes, false, Outcome::Reset, {longQuestion, done}, 1},
      {"code 3", 3, 2, 2, ui::Answer::Yes, false, Outcome::Reset, {longQuestion, done}, 1},
      // No leaves the poll mode as the configuration read left it.
      {"answered no", 2, 2, 2, ui::Answer::No, false, Outcome::NotConfirmed, {shortQuestion}, 1},
      {"configuration never read", 2, 0, 2, ui::Answer::No, false, Outcome::NotConfirmed,
       {QStringLiteral("Read Sensor Configuration FAILED."), shortQuestion}, 4},
      {"defaults never cleared", 2, 2, 0, ui::Answer::Yes, false, Outcome::TimedOut,
       {shortQuestion, QStringLiteral("The sensor did not confirm the factory defaults within 20 seconds.")}, 1},
      {"status not read", 2, 2, 2, ui::Answer::Yes, true, Outcome::WaitFailed,
       {shortQuestion, QStringLiteral("Read MVS calibration status FAILED: the factory defaults may not be set.")}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect({6, QStringLiteral("3.20"), 0}, {{108, 2}});
    setValue(108, 1, 0, textBytes("Sensor A"));
    setValue(108, 1, 2, intBytes(1, 1));
    // 11.0 serves as the marker: a reset on the device turns it into 0.0, which box 4 shows after
    // the form reads again.
    setValue(108, 1, 13, floatBytes(11.0F));
    setValue(108, 1, 68, intBytes(c.configuration, 1));
    // A new sensor for each case, made on the device just connected, so its reset count starts
    // from nothing.
    kivsim::MvsSensor sensor(*device, *store);
    sensor.setConfigurationReads(c.configurationReads);
    sensor.setDefaultsReads(c.defaultsReads);
    if (c.failDefaultsRead) {
      // Chooses the fault by the content of the request rather than by count, so the reads before
      // the question are still answered and only the wait after it fails.
      sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
        // The wait's read of poll mode, sensor code and command.
        if (opcode == 180 && data.size() == 10 && static_cast<std::uint8_t>(data[9]) == 60)
          return kivsim::Fault{kivsim::FaultKind::ErrorReply, 1};
        return std::nullopt;
      });
    }
    auto* f = open<frmMVSCalibration_960>(1);
    ASSERT_TRUE(f) << said().toStdString();
    // The failed configuration read's notice comes before the question.
    if (c.configurationReads < 1) messages->queueAnswer(ui::Answer::OK);
    // Answers are taken in the order queued: without the OK above, the notice would use up the
    // answer meant for the question.
    messages->queueAnswer(c.answer);
    const qint64 start = app::msecs();
    testui::press(*f, frmMVSCalibration_960::kFactoryDefaults);
    sim->setFaultChooser(nullptr);
    ASSERT_TRUE(f->lastReset());
    EXPECT_EQ(*f->lastReset(), c.outcome);
    EXPECT_EQ(messages->texts(), c.messages);
    EXPECT_EQ(value(108, 1, 2), intBytes(c.pollModeAfter, 1));
    // The sensor's index counts from 0, so 0 is point 1. A run that timed out or lost its status
    // read must leave the count at 0.
    EXPECT_EQ(sensor.resets(0), c.outcome == Outcome::Reset ? 1 : 0);
    const qint64 took = app::msecs() - start;
    // Time is taken from the application's clock, and only a lower bound is checked: a wait that
    // is never satisfied has to run its full length before the run goes on.
    if (c.configurationReads < 1) { EXPECT_GE(took, MvsFactoryDefaults::kConfigurationWaitMs); }
    if (c.defaultsReads < 1) { EXPECT_GE(took, MvsFactoryDefaults::kDefaultsWaitMs); }
    // After a run that went on past the question the form shows what the device holds.
    const bool reread = c.outcome != Outcome::NotConfirmed;
    // Only a completed reset shows 0.0. After a timeout or a failed wait the device still holds
    // 11.0, so reading again shows the old value.
    EXPECT_EQ(f->TextBox(4).Text(), reread && c.outcome == Outcome::Reset ? QStringLiteral("0.0") : QStringLiteral("11.0"));
    EXPECT_FALSE(f->busy());
    closeForms();
  }
}

// A point-list click during the reset waits for it: the reset runs on the
// sensor it began on, then the form changes to the point chosen.
TEST_F(MvsCalibration, AListClickDuringTheResetIsCarriedOutAfterIt) {
  connect({6, QStringLiteral("3.20"), 0}, {{108, 2}});
  setValue(108, 1, 0, textBytes("Sensor A"));
  setValue(108, 2, 0, textBytes("Sensor B"));
  kivsim::MvsSensor sensor(*device, *store);
  auto* f = open<frmMVSCalibration_960>(1);
  ASSERT_TRUE(f) << said().toStdString();
  messages->queueAnswer(ui::Answer::Yes);
  // 0 is no point number, so a 1 afterwards also proves that the step ran.
  int pointWhenAsked = 0;
  // Runs while the reset is under way and picks the second list entry. The point number is taken
  // straight after the click, when it must still be that of the first sensor.
  messages->step = [&] {
    f->ComboBox(0).setListIndex(1);
    pointWhenAsked = f->formDef.PointNumber;
  };
  testui::press(*f, frmMVSCalibration_960::kFactoryDefaults);
  EXPECT_EQ(pointWhenAsked, 1);
  EXPECT_EQ(*f->lastReset(), MvsFactoryDefaults::Outcome::Reset);
  // Point 1, on which the reset began, was reset once and point 2 not at all, although the list
  // already asked for point 2.
  EXPECT_EQ(sensor.resets(0), 1);
  EXPECT_EQ(sensor.resets(1), 0);
  EXPECT_EQ(f->formDef.PointNumber, 2);
  EXPECT_EQ(f->ComboBox(0).ListIndex(), 1);
  EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("Sensor B"));
}

}  // namespace
