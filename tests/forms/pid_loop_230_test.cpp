// The Marlix 237's PID loop form on the simulated device: the rows of each
// loop's control type and output type, the EU range by firmware, the output
// and setpoint locks by mode and tracking, the unit labels, the pickers'
// lists, the live trend on the test clock (its period, the moving window,
// the loop statuses, pause, hide and show, a sample due during the form's
// own slow exchange, a period the timer cannot take), and closing the window
// during a read.
#include "forms_fixture.h"

#include "chart/trend_chart.h"
#include "common/form_service_fakes.h"
#include "common/press.h"
#include "common/user_input.h"
#include "forms/points/frm_pid_loop_230.h"
#include "common/file_view.h"
#include "db/connection.h"
#include "link/frame.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"

#include <QCloseEvent>
#include <QRadioButton>
#include <functional>
#include <cmath>

using namespace formstest;
using testui::press;

namespace {

constexpr const char* kPersona = "pid-237-1.09";
// The same four loops on the firmware that keeps their EU range.
constexpr const char* kEuPersona = "pid-237-1.20";
// Both sides of the EU range's firmware, each reached by identification.
constexpr const char* kBothSides[] = {kPersona, kEuPersona};

class PidLoop230 : public FormsTest {
 protected:
  // The persona's loops (on the firmware given, else its own), the form opened on `point`.
  frmPIDLoop_230* openLoop(qint16 point, const char* firmware = "", const char* persona = kPersona) {
    connectPersona(QString::fromLatin1(persona), QString::fromLatin1(firmware));
    return open<frmPIDLoop_230>(point);
  }
  static int samples(frmPIDLoop_230& f) { return f.trendChart().count(1); }
  // The trend's request: eight parameters of point type 48.
  static bool isTrendRequest(const QByteArray& frame) {
    const QByteArray d = frame.mid(frame::kPosData, frame.size() - frame::kPosData - 2);
    return d.size() == 1 + 3 * 8 && d[0] == 8 && static_cast<std::uint8_t>(d[1]) == 48 &&
           static_cast<std::uint8_t>(d[3]) == 30;
  }
  int trendRequests() const {
    int n = 0;
    for (const QByteArray& r : requestsOf(180))
      if (isTrendRequest(r)) ++n;
    return n;
  }
};

// --- the rows -----------------------------------------------------------------------------

TEST_F(PidLoop230, EachLoopShowsTheRowsOfItsControlTypeAndOutputType) {
  // The persona's four loops: Primary Only in control, Override Control with
  // its override loop in control, a disabled Override Only loop and a loop of
  // status 5 on a discrete output.
  struct Case {
    qint16 point;
    bool primary, override_, overrideControl;
    const char* loopSelected;
    bool discrete;
  };
  const Case cases[] = {{1, true, false, false, "Primary", false},
                        {2, true, true, true, "Override", false},
                        {3, false, true, false, "Disabled", false},
                        {4, true, true, true, "??", true}};
  for (const char* persona : kBothSides) {
  connectPersona(QString::fromLatin1(persona), {});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(persona) + " loop " + std::to_string(c.point));
    frmPIDLoop_230* f = open<frmPIDLoop_230>(c.point);
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    const bool eu = std::string(persona) == kEuPersona;
    EXPECT_EQ(f->euRangeShown(), eu);
    // The range is seen in the frame of each loop the control type shows.
    f->SSTab().setTab(1);
    EXPECT_EQ(f->TextBox(35).widget()->isVisibleTo(f), eu && c.primary) << "the primary High EU";
    EXPECT_EQ(f->TextBox(37).widget()->isVisibleTo(f), eu && c.override_) << "the override High EU";
    f->SSTab().setTab(0);
    EXPECT_EQ(f->Frame(7).Visible(), c.primary) << "the Primary inputs";
    EXPECT_EQ(f->Frame(11).Visible(), c.primary) << "Manual Tracking";
    EXPECT_EQ(f->TextBox(8).Visible(), c.primary) << "the primary setpoint";
    EXPECT_EQ(f->TextBox(17).Visible(), c.primary) << "the primary deadband";
    EXPECT_EQ(f->Frame(8).Visible(), c.override_) << "the Override inputs";
    EXPECT_EQ(f->TextBox(10).Visible(), c.override_) << "the override setpoint";
    EXPECT_EQ(f->TextBox(19).Visible(), c.override_) << "the override gain";
    EXPECT_EQ(f->Frame(5).Visible(), c.overrideControl) << "Override Type Select";
    EXPECT_EQ(f->TextBox(1).Visible(), c.overrideControl) << "Loop Selected";
    EXPECT_EQ(f->TextBox(28).Visible(), c.overrideControl) << "Threshold";
    EXPECT_EQ(f->TextBox(1).Text(), QString::fromLatin1(c.loopSelected));
    // The column headings stay whatever the loop's type.
    EXPECT_TRUE(f->Label(21).Visible());
    EXPECT_TRUE(f->Label(22).Visible());
    EXPECT_EQ(f->Label(3).Caption(), c.discrete ? QStringLiteral("DO Open Point :") : QStringLiteral("Output Point :"));
    EXPECT_EQ(f->TextBox(7).Visible(), c.discrete) << "DO Close Point";
    EXPECT_EQ(f->cmdButton(104).Visible(), c.discrete);
    closeForms();
  }
  disconnect();
  }
}

TEST_F(PidLoop230, ChoosingAControlTypeShowsItsRowsAndMarksTheFormChanged) {
  frmPIDLoop_230* f = openLoop(1);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->TextBox(10).Visible());
  userinput::click(f->OptionButton(7).radioButton());  // Override Control
  EXPECT_TRUE(f->TextBox(10).Visible());
  EXPECT_TRUE(f->Frame(5).Visible());
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  userinput::click(f->OptionButton(14).radioButton());  // Override Only
  EXPECT_FALSE(f->TextBox(8).Visible());
  EXPECT_FALSE(f->Frame(11).Visible());
  EXPECT_TRUE(f->Label(21).Visible()) << "the Primary heading stays";
  userinput::click(f->OptionButton(9).radioButton());  // Discrete
  EXPECT_EQ(f->Label(3).Caption(), QStringLiteral("DO Open Point :"));
  EXPECT_TRUE(f->TextBox(7).Visible());
  press(*f, kButtonApply);
  EXPECT_EQ(value(48, 1, 30), intBytes(2, 1));
  EXPECT_EQ(static_cast<std::uint8_t>(value(48, 1, 1)[0]) & 4, 4);
}

TEST_F(PidLoop230, TheEuRangeIsShownAndKeptFromItsFirmwareOn) {
  struct Case {
    const char* persona;
    const char* firmware;
    bool shown;
  };
  for (const Case& c : {Case{kPersona, "", false}, Case{kPersona, "1.10", true}, Case{kEuPersona, "", true},
                        Case{"237", "", true}}) {
    SCOPED_TRACE(std::string(c.persona) + " " + c.firmware);
    frmPIDLoop_230* f = openLoop(1, c.firmware, c.persona);
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->euRangeShown(), c.shown);
    for (int i : {34, 35, 36, 37}) EXPECT_EQ(f->TextBox(i).Visible(), c.shown) << i;
    for (int i : {30, 31, 32, 33}) EXPECT_EQ(f->Label(i).Visible(), c.shown) << i;
    if (c.shown) {
      EXPECT_EQ(f->TextBox(35).Text(), QStringLiteral("1000.0"));
    }
    // An edit written and read again names the range only where the loop keeps one.
    sim->clearRequests();
    f->TextBox(13).setText(QStringLiteral("0.75"));
    press(*f, kButtonApply);
    press(*f, kButtonUpdate);
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QString());
    EXPECT_FLOAT_EQ(floatOf(value(48, 1, 8)), 0.75f);
    for (const WrittenRow& r : writtenParameterRows()) {
      const bool range = r.pointType == 48 && r.parameter >= 35 && r.parameter <= 38;
      EXPECT_FALSE(range && !c.shown) << r.parameter;
    }
    disconnect();
  }
}

TEST_F(PidLoop230, ManualFreesTheOutputAndManualTrackingLocksThePrimarySetpoint) {
  frmPIDLoop_230* f = openLoop(1);  // Auto, tracking disabled
  ASSERT_TRUE(f);
  const auto editable = [](const ui::TextBox& b) { return !b.Locked() && b.BackColor() == ui::kColorWindow; };
  EXPECT_FALSE(editable(f->TextBox(12))) << "the output in Auto";
  EXPECT_TRUE(editable(f->TextBox(8)));
  userinput::click(f->OptionButton(0).radioButton());  // Manual
  EXPECT_TRUE(editable(f->TextBox(12)));
  EXPECT_TRUE(editable(f->TextBox(8))) << "no tracking yet";
  f->SSTab().setTab(2);
  userinput::click(f->OptionButton(3).radioButton());  // Manual Tracking enabled
  EXPECT_FALSE(editable(f->TextBox(8)));
  userinput::click(f->OptionButton(2).radioButton());  // tracking disabled
  EXPECT_TRUE(editable(f->TextBox(8)));
  userinput::click(f->OptionButton(3).radioButton());
  f->SSTab().setTab(0);
  userinput::click(f->OptionButton(1).radioButton());  // Auto
  EXPECT_TRUE(editable(f->TextBox(8)));
  EXPECT_FALSE(editable(f->TextBox(12)));

  // Loop 3 is in Manual with tracking: so it opens.
  closeForms();
  f = open<frmPIDLoop_230>(3);
  ASSERT_TRUE(f);
  EXPECT_TRUE(editable(f->TextBox(12)));
  EXPECT_FALSE(editable(f->TextBox(8)));
}

TEST_F(PidLoop230, TheUnitLabelsFollowTheUnitsTexts) {
  struct Case {
    const char* units;
    const char* label;
    const char* ramp;
  };
  for (const Case& c : {Case{" kPa ", "kPa", "kPa/Min"}, Case{"", "", ""}, Case{"m3/h", "m3/h", "m3/h/Min"}}) {
    SCOPED_TRACE(c.units);
    connectPersona(QString::fromLatin1(kPersona), {});
    setValue(48, 2, 32, textBytes(c.units));
    setValue(48, 2, 33, textBytes(c.units));
    setValue(48, 2, 34, textBytes("%"));
    frmPIDLoop_230* f = open<frmPIDLoop_230>(2);
    ASSERT_TRUE(f);
    for (int l : {50, 51, 52, 54, 55, 56, 58}) EXPECT_EQ(f->Label(l).Caption(), QString::fromLatin1(c.label)) << l;
    for (int l : {53, 57}) EXPECT_EQ(f->Label(l).Caption(), QString::fromLatin1(c.ramp)) << l;
    for (int l : {59, 60, 61}) EXPECT_EQ(f->Label(l).Caption(), QStringLiteral("%")) << l;
    disconnect();
  }
}

TEST_F(PidLoop230, EachPickerOffersItsListAndFillsItsBox) {
  std::vector<int> lists;
  FormServices::setTlpSelector(testsvc::tlpPrompt([&lists](ViewAccess*, const QString& current, int list, bool, bool) {
    lists.push_back(list);
    return current;
  }));
  frmPIDLoop_230* f = openLoop(2);  // Override Control: both loops' inputs
  ASSERT_TRUE(f);
  f->SSTab().setTab(1);
  for (int b : {101, 102, 103}) press(*f, b);
  f->SSTab().setTab(0);
  userinput::click(f->OptionButton(9).radioButton());  // Discrete
  f->SSTab().setTab(1);
  for (int b : {103, 104}) press(*f, b);
  FormServices::setTlpSelector(nullptr);
  EXPECT_EQ(lists, (std::vector<int>{39, 39, 41, 21, 21}));
  EXPECT_EQ(f->pickerTarget(101), 4);
  EXPECT_EQ(f->pickerTarget(102), 5);
  EXPECT_EQ(f->pickerTarget(103), 6);
  EXPECT_EQ(f->pickerTarget(104), 7);
}

// --- the trend ------------------------------------------------------------------------------

TEST_F(PidLoop230, TheTrendSamplesOnceALoopPeriodAndAFullStripMovesOn) {
  connectPersona(QString::fromLatin1(kPersona), {});
  setValue(48, 1, 3, floatBytes(0.5f));
  frmPIDLoop_230* f = open<frmPIDLoop_230>(1);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->cmdButton(107).Caption(), QStringLiteral("&Show Trend"));
  press(*f, 107);
  EXPECT_TRUE(f->trendShown());
  EXPECT_EQ(f->cmdButton(107).Caption(), QStringLiteral("&Hide Trend"));
  EXPECT_EQ(f->trendChart().xMin(), 1);
  EXPECT_EQ(f->trendChart().xMax(), 240);
  runFor(950);
  EXPECT_EQ(samples(*f), 0) << "the first sample a second after the trend is shown";
  runFor(100);
  ASSERT_EQ(samples(*f), 1);
  EXPECT_EQ(f->chartTimer().interval(), 500);
  EXPECT_EQ(f->trendChart().header(), QStringLiteral("Flow Ctrl - Primary Loop"));
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 1, 1)), floatOf(value(48, 1, 6)));
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 2, 1)), floatOf(value(48, 1, 13)));
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(2, 1, 1)), floatOf(value(48, 1, 25)));

  // 240 samples fill the strip; the 241st drops the first.
  app::waitUntil([f] { return samples(*f) == 240; }, 240 * 1000);
  ASSERT_EQ(samples(*f), 240);
  EXPECT_EQ(f->trendChart().xMin(), 1);
  const double second = f->trendChart().value(2, 1, 2);
  app::waitUntil([f] { return f->trendChart().xMin() == 2; }, 1000);
  ASSERT_EQ(samples(*f), 240);
  EXPECT_EQ(f->trendChart().xMin(), 2);
  EXPECT_EQ(f->trendChart().xMax(), 241);
  EXPECT_EQ(f->trendChart().xOf(1, 240), 241);
  EXPECT_EQ(f->trendChart().value(2, 1, 1), second);
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(2, 1, 240)), floatOf(value(48, 1, 25)));

  // Pause keeps the samples and takes no more; Continue goes on.
  press(*f, 108);
  EXPECT_EQ(f->cmdButton(108).Caption(), QStringLiteral("Continue"));
  const int before = trendRequests();
  runFor(3000);
  EXPECT_EQ(trendRequests(), before);
  EXPECT_EQ(f->trendChart().xMin(), 2);
  press(*f, 108);
  app::waitUntil([f] { return f->trendChart().xMin() == 3; }, 1000);
  EXPECT_EQ(f->trendChart().xMin(), 3);

  // Hide, then Show: an empty strip from 1 to 240 again.
  press(*f, 107);
  EXPECT_FALSE(f->trendShown());
  EXPECT_FALSE(f->cmdButton(108).Visible());
  press(*f, 107);
  EXPECT_EQ(samples(*f), 0);
  EXPECT_EQ(f->trendChart().xMin(), 1);
  EXPECT_EQ(f->trendChart().xMax(), 240);
}

TEST_F(PidLoop230, AnotherLoopChosenKeepsTheTrendAndGoesOnWithTheNewLoop) {
  connectPersona(QString::fromLatin1(kPersona), {});
  frmPIDLoop_230* f = open<frmPIDLoop_230>(1);
  ASSERT_TRUE(f);
  press(*f, 107);
  runFor(2050);
  ASSERT_EQ(samples(*f), 2);
  const double first = f->trendChart().value(2, 1, 1);
  f->ComboBox(0).setListIndex(1);
  app::waitUntil([f] { return f->formDef.PointNumber == 2 && !f->busy(); }, 5000);
  ASSERT_EQ(f->formDef.PointNumber, 2);
  EXPECT_EQ(samples(*f), 2) << "the samples plotted stay";
  EXPECT_EQ(f->trendChart().value(2, 1, 1), first);
  app::waitUntil([f] { return samples(*f) == 3; }, 3000);
  ASSERT_EQ(samples(*f), 3);
  EXPECT_EQ(f->trendChart().header(), QStringLiteral("Press Ctrl - Override Loop"));
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(2, 1, 3)), floatOf(value(48, 2, 25)));
}

TEST_F(PidLoop230, TheLoopStatusDecidesWhatTheTrendPlots) {
  struct Case {
    qint16 point;
    int samples;
    const char* header;
  };
  // Status 0 plots nothing and says so; status 5 plots setpoint and PV as 0
  // and leaves the header as it was; on either side of the EU range's firmware.
  for (const char* persona : kBothSides) {
  connectPersona(QString::fromLatin1(persona), {});
  for (const Case& c : {Case{1, 2, "Flow Ctrl - Primary Loop"}, Case{3, 0, "Level Ctrl - Disabled"}, Case{4, 2, ""},
                        Case{2, 2, "Press Ctrl - Override Loop"}}) {
    SCOPED_TRACE(std::string(persona) + " loop " + std::to_string(c.point));
    frmPIDLoop_230* f = open<frmPIDLoop_230>(c.point);
    ASSERT_TRUE(f);
    press(*f, 107);
    runFor(2050);
    ASSERT_EQ(samples(*f), c.samples);
    EXPECT_EQ(f->trendChart().header(), QString::fromLatin1(c.header));
    if (c.point == 4) {
      EXPECT_EQ(f->trendChart().value(1, 1, 1), 0);
      EXPECT_EQ(f->trendChart().value(1, 2, 2), 0);
      EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(2, 1, 2)), floatOf(value(48, 4, 25)));
    }
    if (c.point == 2) {
      EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 1, 1)), floatOf(value(48, 2, 16)));
    }
    if (c.point == 1) {
      EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 1, 1)), floatOf(value(48, 1, 6)));
    }
    EXPECT_TRUE(f->trendRunning());
    closeForms();
  }
  disconnect();
  }
}

TEST_F(PidLoop230, APeriodTheTimerCannotTakeKeepsAOneSecondPaceWithOneMessage) {
  for (float period : {-1.0f, 3.0e9f}) {
    SCOPED_TRACE(period);
    connectPersona(QString::fromLatin1(kPersona), {});
    setValue(48, 1, 3, floatBytes(period));
    frmPIDLoop_230* f = open<frmPIDLoop_230>(1);
    ASSERT_TRUE(f);
    press(*f, 107);
    runFor(3050);
    EXPECT_EQ(samples(*f), 3);
    EXPECT_EQ(f->chartTimer().interval(), 1000);
    EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    disconnect();
  }
}

// A loop period of 0, or one that is not a number (read as 0), stops the
// sampling after the first sample, without a message.
TEST_F(PidLoop230, APeriodOfZeroStopsSamplingAfterTheFirstSample) {
  for (float period : {0.0f, std::nanf("")}) {
    SCOPED_TRACE(period);
    connectPersona(QString::fromLatin1(kPersona), {});
    setValue(48, 1, 3, floatBytes(period));
    frmPIDLoop_230* f = open<frmPIDLoop_230>(1);
    ASSERT_TRUE(f);
    press(*f, 107);
    runFor(4050);
    EXPECT_EQ(samples(*f), 1);
    EXPECT_TRUE(f->trendRunning());
    EXPECT_EQ(messages->texts(), QStringList());
    disconnect();
  }
}

TEST_F(PidLoop230, ASampleDueDuringTheFormsOwnSlowExchangeIsSkipped) {
  frmPIDLoop_230* f = openLoop(1);
  ASSERT_TRUE(f);
  press(*f, 107);
  runFor(1050);
  ASSERT_EQ(samples(*f), 1);
  f->TextBox(13).setText(QStringLiteral("0.6"));
  sim->setReplyDelay(1500);
  sim->clearRequests();
  press(*f, kButtonApply);  // the write waits 1.5 s for its reply; a sample falls due meanwhile
  sim->setReplyDelay(0);
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QString());
  EXPECT_FLOAT_EQ(floatOf(value(48, 1, 8)), 0.6f);
  EXPECT_EQ(samples(*f), 1) << "no sample was taken during the Apply";
  EXPECT_EQ(trendRequests(), 0) << "no second exchange beside the Apply's";
  runFor(1050);
  EXPECT_EQ(samples(*f), 2);
}

TEST_F(PidLoop230, SamplesTheDeviceRefusesAreGapsTheTrendGoesOnAndTheFailureIsToldOnce) {
  // The device refuses the reads for a while, or leaves them unanswered.
  struct Case {
    const char* what;
    kivsim::Fault fault;
  };
  const Case cases[] = {{"refused", {kivsim::FaultKind::ErrorReply, 3}}, {"unanswered", {kivsim::FaultKind::NoReply}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmPIDLoop_230* f = openLoop(1);
    ASSERT_TRUE(f);
    press(*f, 107);
    runFor(1050);
    ASSERT_EQ(samples(*f), 1);
    messages->clear();
    sim->injectFault(c.fault, 1000);
    // Ten periods: whatever each failed read takes, the strip keeps its pace.
    runFor(10 * 1000);
    sim->clearFaults();
    const int during = samples(*f);
    EXPECT_GE(during, 3) << "the missed samples keep their slots";
    EXPECT_TRUE(f->trendRunning()) << "the trend is not paused";
    EXPECT_EQ(f->cmdButton(108).Caption(), QStringLiteral("Pause"));
    for (int slot = 2; slot <= during; ++slot) {
      EXPECT_TRUE(std::isnan(f->trendChart().value(1, 1, slot))) << slot;
      EXPECT_TRUE(std::isnan(f->trendChart().value(2, 1, slot))) << slot;
    }
    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages->texts()[0], QStringLiteral("The trend of Flow Ctrl could not read the loop from the device. "
                                                   "It leaves a gap for each sample missed and goes on."));
    // The device answers again: the samples go on in the next slots, quietly.
    runFor(2050);
    ASSERT_GE(samples(*f), during + 2);
    EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 1, samples(*f))), floatOf(value(48, 1, 6)));
    EXPECT_EQ(messages->texts().size(), 1);
    // A later outage is told again, once.
    sim->injectFault(c.fault, 1000);
    runFor(5000);
    sim->clearFaults();
    EXPECT_EQ(messages->texts().size(), 2) << messages->texts().join(QLatin1Char('|')).toStdString();
    disconnect();
  }
}

// --- on a configuration file the program saved --------------------------------------------

TEST_F(PidLoop230, AFileTheProgramSavedShowsItsLoopsWithoutATrendOrAWrite) {
  for (const char* persona : kBothSides) {
    SCOPED_TRACE(persona);
    const bool eu = std::string(persona) == kEuPersona;
    connectPersona(QString::fromLatin1(persona), {});
    setValue(48, 2, 8, floatBytes(0.75f));     // the override control loop's gain
    setValue(48, 2, 25, floatBytes(42.5f));    // its output
    if (eu) setValue(48, 2, 36, floatBytes(750.0f));  // its primary High EU, kept from 1.10 on
    const QString path = QDir(dir.path()).filePath(QStringLiteral("loops-%1.960").arg(QString::fromLatin1(persona)));
    ASSERT_EQ(saveConfigurationFile(view, path, SaveCaller::CommandLine), kSaveCompleted)
        << messages->texts().join(QLatin1Char('|')).toStdString();
    const auto row = [&path](int point, int parameter) {
      db::Connection cn(path, db::OpenMode::ReadOnly);
      return cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 48 AND PointNumber = ? AND "
                                      "Parameter = ?"),
                       {db::Value(point), db::Value(parameter)})
          .toString();
    };
    const QString output = row(2, 25);
    const QString period = row(1, 3);
    EXPECT_FALSE(row(2, 8).isEmpty());

    cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
    ASSERT_EQ(file.result, 0) << messages->texts().join(QLatin1Char('|')).toStdString();
    sim->clearRequests();
    frmPIDLoop_230* f = open<frmPIDLoop_230>(2, false, file.view);
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    // The values are the file's, gated by the firmware the file was saved from.
    EXPECT_EQ(f->tagBox().Text(), QStringLiteral("Press Ctrl"));
    EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("Override"));
    EXPECT_TRUE(f->TextBox(10).Visible()) << "Override Control";
    EXPECT_EQ(f->TextBox(13).Text(), QStringLiteral("0.75"));
    EXPECT_EQ(f->TextBox(12).Text(), QStringLiteral("42.5"));
    EXPECT_EQ(f->euRangeShown(), eu);
    if (eu) {
      EXPECT_EQ(f->TextBox(35).Text(), QStringLiteral("750.0"));
    }
    // No trend on a file: its values do not move.
    EXPECT_FALSE(f->cmdButton(107).Enabled());
    runFor(3000);
    EXPECT_FALSE(f->trendShown());
    // OK with nothing changed writes nothing: the rows stay as the save wrote them.
    press(*f, kButtonOK);
    EXPECT_EQ(row(2, 25), output);
    EXPECT_EQ(row(1, 3), period);
    EXPECT_TRUE(sim->requests().isEmpty()) << "the file view asked the device still connected nothing";
    EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
    releaseView(file.view);
    disconnect();
  }
}

TEST_F(PidLoop230, AnOutputRowOfAWholeNumberOpensAndStaysAsTheFileHeldIt) {
  // A ".960" file keeps each value as its text: an output row holding a whole
  // number, as one written when the output was held as a byte, reads as the
  // same number, and an Apply of another value leaves its text as it is.
  connectPersona(QString::fromLatin1(kEuPersona), {});
  const QString path = QDir(dir.path()).filePath(QStringLiteral("whole-output.960"));
  ASSERT_EQ(saveConfigurationFile(view, path, SaveCaller::CommandLine), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  {
    db::Connection cn(path);
    cn.execute(QStringLiteral("UPDATE tConfigData SET Value = '37' WHERE PointType = 48 AND PointNumber = 3 AND "
                              "Parameter = 25"));
  }
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_EQ(file.result, 0) << messages->texts().join(QLatin1Char('|')).toStdString();
  frmPIDLoop_230* f = open<frmPIDLoop_230>(3, false, file.view);  // in Manual: its output editable
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FLOAT_EQ(f->TextBox(12).Text().toFloat(), 37.0f) << f->TextBox(12).Text().toStdString();
  f->TextBox(19).setText(QStringLiteral("0.3"));  // the override gain
  press(*f, kButtonApply);
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
  releaseView(file.view);
  db::Connection cn(path, db::OpenMode::ReadOnly);
  const auto row = [&cn](int parameter) {
    return cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 48 AND PointNumber = 3 AND "
                                    "Parameter = ?"),
                     {db::Value(parameter)})
        .toString();
  };
  EXPECT_EQ(row(25), QStringLiteral("37"));
  EXPECT_FLOAT_EQ(row(18).toFloat(), 0.3f) << "the override gain written";
}

// --- closing while the form reads ---------------------------------------------------------

TEST_F(PidLoop230, AWindowClosedDuringAnUpdateReadClosesWhenTheReadEnds) {
  frmPIDLoop_230* f = openLoop(1);
  ASSERT_TRUE(f);
  ui::FormRef<frmPIDLoop_230> ref(f);
  sim->setReplyDelay(800);
  bool refused = false;
  app::singleShot(300, [f, &refused] { refused = !f->close(); });
  press(*f, kButtonUpdate);
  sim->setReplyDelay(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(refused) << "the close waits for the read";
  EXPECT_FALSE(ref) << "and is carried out when it has ended";
}

TEST_F(PidLoop230, AWindowClosedDuringAScanTickClosesWhenTheTickEnds) {
  frmPIDLoop_230* f = openLoop(1);
  ASSERT_TRUE(f);
  ui::FormRef<frmPIDLoop_230> ref(f);
  press(*f, PointForm::kButtonAutoScan);
  sim->setReplyDelay(600);
  // The window's close arrives while a tick waits for its reply.
  bool asked = false;
  bool refused = false;
  std::function<void()> closeDuringTick = [&] {
    if (!ref) return;
    if (!ref->mInScanTick) {
      app::singleShot(20, closeDuringTick);
      return;
    }
    asked = true;
    refused = !ref->close();
  };
  app::singleShot(20, closeDuringTick);
  runFor(10000);
  sim->setReplyDelay(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(refused) << "the close waits for the tick";
  EXPECT_FALSE(ref) << "and is carried out when it has ended";
}

TEST_F(PidLoop230, ACloseRefusedWhileAButtonRunsLeavesTheScanRunning) {
  frmPIDLoop_230* f = openLoop(1);
  ASSERT_TRUE(f);
  press(*f, PointForm::kButtonAutoScan);
  // The window's close arrives while "&Show Trend" lets pending events run.
  bool refused = false;
  app::singleShot(0, [f, &refused] { refused = !f->close(); });
  press(*f, 107);
  EXPECT_TRUE(refused);
  ASSERT_TRUE(f->isVisible());
  sim->clearRequests();
  runFor(3100);
  int scanReads = 0;
  for (int opcode : {167, 180})
    for (const QByteArray& r : requestsOf(opcode))
      if (!isTrendRequest(r)) ++scanReads;
  EXPECT_GE(scanReads, 2) << "the scan still reads";
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("St&op Scan"));
}

}  // namespace
