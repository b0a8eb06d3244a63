// The advanced pulse module form over simulated flagship devices with
// advanced pulse module points (sim/sim_io_module_personas.h), opened through
// its screen slot as the dispatch opens it: the firmware gates by device
// type, series and version, the status texts, level layout and alarm colours
// after a read, the one-shot commands, and the checks of its own boxes.
#include "calibration_fixture.h"

#include "forms/modules/frm_advanced_pulse_module_960.h"
#include "common/layout_check.h"

using namespace formstest;

namespace {

using Form = frmAdvancedPulseModule_960;

QString said(const HookedInteraction& m) { return m.texts().join(QStringLiteral(" | ")); }

class AdvancedPulseModule : public CalibrationFormsTest {
 protected:
  void connectTo(const char* persona) {
    closeForms();
    connectPersona(QString::fromLatin1(persona), QString());
  }
  Form* openPoint(qint16 point, bool readOnly = false) {
    return openSlot<Form>(kSlotAdvancedPulseModule960, point, readOnly);
  }
  // The rows written, as "parameter=value" of point type 141, in order.
  QStringList writes() const {
    QStringList out;
    for (const WrittenRow& r : writtenParameterRows())
      if (r.pointType == Form::kApmPointType)
        out << QStringLiteral("%1=%2").arg(r.parameter).arg(r.bytes.isEmpty() ? 0 : static_cast<std::uint8_t>(r.bytes.at(0)));
    return out;
  }
};

TEST_F(AdvancedPulseModule, GatesFollowTheIdentifiedDevice) {
  struct Case {
    const char* persona;
    bool levelA, marker, bits, eu, seriesOne;
  };
  const Case cases[] = {
      {"apm-960-3.20", false, false, false, false, false},  {"apm-960-3.60", false, false, false, true, false},
      {"apm-960s1-3.10", true, true, true, false, true},    {"apm-960s1-3.70", true, true, true, true, true},
      {"apm-pv4400-2.20", true, true, true, false, true},   {"apm-pv4400-2.40", true, true, true, true, true},
      {"apm-960l-1.30", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectTo(c.persona);
    Form* f = openPoint(1);
    ASSERT_TRUE(f) << said(*messages).toStdString();
    EXPECT_EQ(f->Caption(), QStringLiteral("Advanced Pulse Module"));
    EXPECT_EQ(f->SSTab().Tabs(), apm::kPageCount);
    EXPECT_EQ(f->OptionButton(Form::kPair1LevelA).Visible(), c.levelA);
    EXPECT_FALSE(f->OptionButton(Form::kPair2LevelA).Visible());
    EXPECT_EQ(f->OptionButton(Form::kPair1Marker).Visible(), c.marker);
    EXPECT_EQ(f->OptionButton(Form::kPair2Marker).Visible(), c.marker);
    EXPECT_EQ(f->CheckBox(Form::kPair1Bit0 + 6).Visible(), c.bits);
    EXPECT_EQ(f->alarmLabel(7).Visible(), c.bits);
    EXPECT_EQ(f->alarmLabel(15).Visible(), c.bits);
    EXPECT_FALSE(f->alarmLabel(14).Visible());
    EXPECT_EQ(f->SSTab().TabEnabled(apm::kEuData), c.eu);
    EXPECT_EQ(f->TextBox(Form::kPiTagBox).Visible(), c.seriesOne);
    EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
    closeForms();
  }
}

TEST_F(AdvancedPulseModule, AReadShowsStatusTextsLayoutAndActiveAlarms) {
  connectTo("apm-960s1-3.70");
  Form* f = openPoint(1);
  ASSERT_TRUE(f);
  // Point 1: pair 1 at Level B, pair 2 at Level A, input 4 a pulse input.
  EXPECT_TRUE(f->OptionButton(1).Value());
  EXPECT_TRUE(f->OptionButton(Form::kPair2LevelA).Value());
  EXPECT_EQ(f->TextBox(Form::kPi4ConfigBox).Text(), QStringLiteral("PULSE INPUT"));
  EXPECT_EQ(f->TextBox(Form::kPoPi4ConfigBox).Text(), QStringLiteral("PULSE INPUT"));
  EXPECT_TRUE(f->Frame(Form::kLevel2Frame).Visible());
  EXPECT_TRUE(f->Frame(Form::kFlow1Frame).Visible());
  EXPECT_EQ(f->TextBox(Form::kFlowText1).Text(), QStringLiteral("REVERSE"));
  EXPECT_FALSE(f->Frame(Form::kFlow2Frame).Visible());
  // Level B on series 1: the bad-pulse frame with only the inhibit frequency.
  EXPECT_TRUE(f->Frame(Form::kBadPulseFrame).Visible());
  EXPECT_FALSE(f->TextBox(Form::kBadPulseCounter).Visible());
  EXPECT_TRUE(f->TextBox(Form::kInhibitFrequency).Visible());
  EXPECT_TRUE(f->TextBox(Form::kTotalAccum1).Visible());
  EXPECT_TRUE(f->TextBox(Form::kTotalAccum2).Visible());
  EXPECT_EQ(f->detectorLabel(0).Caption(), QStringLiteral("CONTACT CLOSED"));
  EXPECT_EQ(f->detectorLabel(1).Caption(), QStringLiteral("CONTACT OPEN"));
  EXPECT_EQ(f->detectorLabel(2).Caption(), QStringLiteral("1st Detector Tripped, Counting Pulses"));
  EXPECT_EQ(f->TextBox(Form::kMeterInterpolated).Text(), QStringLiteral("12.346"));
  EXPECT_EQ(f->TextBox(Form::kMasterInterpolated).Text(), QStringLiteral("98.765"));
  // Pair 1 bit 1 and pair 2 bit 4 are set.
  for (int k = 0; k < Form::kAlarmLabels; ++k) EXPECT_EQ(f->alarmLabelActive(k), k == 1 || k == 12) << k;
  EXPECT_FALSE(f->mDataChanged);

  // The bit clears on the device: its label returns to the system colours at the next read.
  setValue(141, 1, 28, intBytes(0, 1));
  f->cmdButton_Click(kButtonUpdate);
  EXPECT_FALSE(f->alarmLabelActive(1));
  EXPECT_TRUE(f->alarmLabelActive(12));

  // Point 2: pair 1 on marker pulses, input 4 a pulse output.
  f->ComboBox(0).setListIndex(1);
  f->ComboBox_Click(0);
  EXPECT_TRUE(f->OptionButton(Form::kPair1Marker).Value());
  EXPECT_EQ(f->TextBox(Form::kPi4ConfigBox).Text(), QStringLiteral("PULSE OUTPUT"));
  EXPECT_TRUE(f->pi4IsOutput());
  EXPECT_FALSE(f->Frame(Form::kLevel2Frame).Visible());
  EXPECT_FALSE(f->TextBox(Form::kTotalAccum2).Visible());
  EXPECT_FALSE(f->TextBox(Form::kTotalAccum1).Visible());
  EXPECT_FALSE(f->Frame(Form::kBadPulseFrame).Visible());
  EXPECT_TRUE(f->Frame(Form::kMarker1Frame).Visible());
  EXPECT_EQ(f->detectorLabel(2).Caption(), QStringLiteral("Invalid Data"));
  EXPECT_TRUE(f->alarmLabelActive(7));
  EXPECT_TRUE(f->alarmLabelActive(16));
}

TEST_F(AdvancedPulseModule, ALevelClickedLaysOutItsPair) {
  connectTo("apm-960-3.20");
  Form* f = openPoint(1);
  ASSERT_TRUE(f);
  // Series 0: the bad-pulse group of Level A holds nothing shown, so it takes no room.
  f->OptionButton(0).setValue(true);
  EXPECT_FALSE(f->TextBox(Form::kBadPulseCounter).Visible());
  EXPECT_FALSE(f->TextBox(Form::kAlarmThreshold).Visible());
  EXPECT_FALSE(f->Frame(Form::kInhibitActionFrame).Visible());
  EXPECT_FALSE(f->TextBox(Form::kInhibitFrequency).Visible());
  EXPECT_FALSE(f->Frame(Form::kFlow1Frame).Visible());
  f->OptionButton(3).setValue(true);
  EXPECT_FALSE(f->TextBox(Form::kTotalAccum1).Visible());
  EXPECT_FALSE(f->Frame(Form::kBadPulseFrame).Visible());
  EXPECT_TRUE(f->mDataChanged);
  f->OptionButton(Form::kPair2LevelA + 4).setValue(true);
  EXPECT_FALSE(f->TextBox(Form::kTotalAccum2).Visible());
  // Pair 2's level never moves pair 1's bad-pulse frame.
  f->OptionButton(1).setValue(true);
  f->OptionButton(Form::kPair2LevelA + 2).setValue(true);
  EXPECT_TRUE(f->Frame(Form::kFlow1Frame).Visible());
  EXPECT_TRUE(f->TextBox(Form::kTotalAccum2).Visible());
  // Level D read from the device: the totals go at the refresh as well.
  f->cmdButton_Click(kButtonCancel);
  connectTo("apm-960-3.20");
  setValue(141, 1, 1, intBytes(3, 1));
  f = openPoint(1);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->TextBox(Form::kTotalAccum1).Visible());
}

TEST_F(AdvancedPulseModule, CommandsWriteOneShotParametersAndReadThePointAgain) {
  struct Case {
    int button;
    qint16 point;
    QStringList writes;
  };
  const Case cases[] = {
      {Form::kDetectorReset, 1, {"34=1"}},
      {Form::kMarkerReset1, 1, {"81=1"}},
      {Form::kMarkerReset2, 2, {"86=1"}},
      // Point 1's switch is enabled on the device, point 2's is not.
      {Form::kSwDetectorSwitch, 1, {"40=1"}},
      {Form::kSwDetectorSwitch, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " point " + std::to_string(c.point));
    connectTo("apm-960s1-3.70");
    Form* f = openPoint(c.point);
    ASSERT_TRUE(f);
    // The option shown but not applied does not count for the switch.
    if (c.button == Form::kSwDetectorSwitch && c.point == 2) {
      f->OptionButton(Form::kSwSwitchEnabled).setValue(true);
      f->cmdButton(Form::kSwDetectorSwitch).setEnabled(true);
    }
    setValue(141, c.point, 37, intBytes(2, 1));
    f->cmdButton_Click(c.button);
    EXPECT_EQ(writes(), c.writes);
    if (!c.writes.isEmpty()) {
      EXPECT_EQ(f->detectorLabel(2).Caption(), QStringLiteral("2nd Detector Tripped, Pulse Counts Complete"));
    }
    EXPECT_FALSE(asked(QStringLiteral("FAILED"))) << said(*messages).toStdString();
    closeForms();
  }
}

TEST_F(AdvancedPulseModule, CommandsOnAReadOnlyFormWriteNothingAndSaySo) {
  connectTo("apm-960s1-3.70");
  Form* f = openPoint(1, true);
  ASSERT_TRUE(f);
  f->cmdButton_Click(Form::kDetectorReset);
  EXPECT_TRUE(writes().isEmpty());
  EXPECT_TRUE(asked(QStringLiteral("Reset - FAILED."))) << said(*messages).toStdString();
}

TEST_F(AdvancedPulseModule, OwnBoxesRefuseWhatTheirRulesRefuse) {
  struct Case {
    const char* persona;
    int box;
    const char* text;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"apm-960s1-3.69", Form::kMaxTime, "1600", "Value must be between 0 and 1500"},
      {"apm-960s1-3.69", Form::kMaxTime, "1500", ""},
      {"apm-960s1-3.70", Form::kMaxTime, "1200", ""},
      {"apm-960s1-3.70", Form::kPoScanPeriod, "0.4", "Value must be between 0.5 and 43200"},
      {"apm-960s1-3.70", Form::kPoScanPeriod, "0", ""},
      {"apm-960s1-3.70", Form::kBufferWarning, "100", "Buffer Warning Set Point must be less than Maximum Buffered Pulses."},
      {"apm-960s1-3.70", Form::kBufferWarning, "99", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.box) + " " + c.text);
    connectTo(c.persona);
    Form* f = openPoint(1);
    ASSERT_TRUE(f);
    f->TextBox(c.box).setText(QString::fromLatin1(c.text));
    const bool refused = f->TextBox_Validate(c.box);
    EXPECT_EQ(refused, *c.message != '\0');
    if (*c.message) {
      EXPECT_TRUE(asked(QString::fromLatin1(c.message))) << said(*messages).toStdString();
    }
    // Apply holds a box to its range as well.
    if (c.box != Form::kBufferWarning) {
      messages->clear();
      f->cmdButton_Click(kButtonApply);
      EXPECT_EQ(writes().isEmpty(), refused);
    }
    closeForms();
  }
}

// Every page of both points is laid out without cut or overlapping
// controls; pictures of them for a person to look at when asked for.
TEST_F(AdvancedPulseModule, EveryPageIsLaidOutAndRenders) {
  connectTo("apm-960s1-3.70");
  for (const qint16 point : {1, 2}) {
    Form* f = openPoint(point);
    ASSERT_TRUE(f) << said(*messages).toStdString();
    QList<QPixmap> pages;
    for (int tab = 0; tab < apm::kPageCount; ++tab) {
      f->SSTab().setTab(tab);
      app::doEvents();
      pages << testui::checkedGrab(*f);
    }
    if (!testui::rendersFolder().isEmpty()) {
      EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("apm_point%1.png").arg(point)).isEmpty());
    }
    closeForms();
  }
}

}  // namespace
