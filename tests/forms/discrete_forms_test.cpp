// The discrete input and output forms on the simulated device: the older
// input form's layout by device type, the scan period key rules of both
// input forms under a point and a comma locale, the module scan period's
// range where the device has expansion backplanes, the discrete output
// form's layout by device type and version, its reshaping by output type,
// its Scanning Mode mapping and its time-on box.
#include "forms_fixture.h"

#include "forms/points/frm_discrete_input.h"
#include "forms/points/frm_discrete_output.h"
#include "common/press.h"

#include <QKeyEvent>
#include <QLocale>

using namespace formstest;

namespace {

class DiscreteForms : public FormsTest {
 protected:
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    FormsTest::TearDown();
  }

  // The captions of the tabs shown, in order.
  static QStringList shownTabs(PointForm& f) {
    QStringList out;
    for (int i = 0; i < f.SSTab().Tabs(); ++i)
      if (f.SSTab().TabVisible(i)) out << f.SSTab().TabCaption(i);
    return out;
  }

  // Types `key` into the box with the text given, all of it selected or none; true when the key passes.
  static bool keyPasses(ui::TextBox& box, const char* text, bool allSelected, char key) {
    box.setText(QString::fromLatin1(text));
    box.setSelStart(allSelected ? 0 : static_cast<int>(box.Text().size()));
    box.setSelLength(allSelected ? static_cast<int>(box.Text().size()) : 0);
    int k = key;
    box.raiseKeyPress(k);
    return k == key;
  }
};

struct KeyCase {
  QLocale::Language language;
  const char* text;
  bool allSelected;
  char key;
  bool passes;
};

// --- older discrete input form ---------------------------------------------------------

struct DiLayoutCase {
  qint16 kivType;    // the view's device type (1: a device of its own family)
  const char* filterCaption;
  bool timeDuration;  // the third DIN type, the TDI page and the alarm limits
};

TEST_F(DiscreteForms, TheOlderInputFormFollowsTheDeviceType) {
  const DiLayoutCase cases[] = {
      {1, "0.1 Seconds", true},   {2, "0.25 Seconds", true}, {3, "0.25 Seconds", true},
      {8, "0.1 Seconds", false}, {10, "0.1 Seconds", false}, {4, "0.1 Seconds", false},
  };
  for (const DiLayoutCase& c : cases) {
    SCOPED_TRACE("device type " + std::to_string(c.kivType));
    // Type 1 has no dictionary of its own here: its points are typed as the 452's, the view says type 1.
    connect({c.kivType == 1 ? qint16(2) : c.kivType, QStringLiteral("1.20")}, {{1, 2}});
    if (c.kivType == 1) view->KivType(1);
    setValue(1, 1, 3, intBytes(4, 1));  // the second filter interval
    setValue(1, 2, 3, intBytes(0, 1));  // the first
    auto* f = open<frmDiscreteInput>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Discrete Input"));
    EXPECT_EQ(f->OptionButton(9).Caption(), QString::fromLatin1(c.filterCaption));
    EXPECT_EQ(f->OptionButton(2).Visible(), c.timeDuration);
    EXPECT_EQ(f->Frame(7).Visible(), c.timeDuration);
    const QStringList tabs = c.timeDuration
                                 ? QStringList{"General", "Advanced", "TDI Parameters", "Alarms"}
                                 : QStringList{"General", "Advanced", "Alarms"};
    EXPECT_EQ(shownTabs(*f), tabs);
    // Whatever its caption, the first interval stands for bit 2 clear.
    EXPECT_TRUE(f->OptionButton(10).Value());
    f->ComboBox(0).setListIndex(1);
    EXPECT_TRUE(f->OptionButton(9).Value());
    f->OptionButton(10).setValue(true);
    testui::press(*f, kButtonApply);
    EXPECT_EQ(value(1, 2, 3), intBytes(4, 1));
    f->Unload();
  }
}

TEST_F(DiscreteForms, TheOlderInputFormsScanPeriodTakesDigitsAndOneSeparatorOfTheLocale) {
  connect({8, QStringLiteral("1.20")}, {{1, 1}});
  auto* f = open<frmDiscreteInput>();
  ASSERT_TRUE(f);
  const KeyCase cases[] = {
      {QLocale::C, "1", false, '.', true},      {QLocale::C, "1.", false, '5', true},
      {QLocale::C, "1", false, '-', false},     {QLocale::C, "1", false, 'e', false},
      {QLocale::C, "1.5", false, '.', false},   {QLocale::C, "1.5", true, '.', true},
      {QLocale::German, "1", false, '.', false}, {QLocale::German, "1", false, ',', true},
  };
  for (const KeyCase& c : cases) {
    QLocale::setDefault(QLocale(c.language));
    EXPECT_EQ(keyPasses(f->TextBox(1), c.text, c.allSelected, c.key), c.passes)
        << c.text << " key " << c.key << (c.allSelected ? " all selected" : "");
  }
}

// --- 960-series discrete input form -----------------------------------------------------

TEST_F(DiscreteForms, The960InputFormsModuleScanPeriodTakesOneSeparatorOfTheLocale) {
  connect({6, QStringLiteral("3.30")}, {{101, 1}});
  auto* f = open<frmDiscreteInput_960>();
  ASSERT_TRUE(f);
  const KeyCase cases[] = {
      {QLocale::C, "", false, '.', true},         {QLocale::C, "2", false, '.', true},
      {QLocale::C, "2.5", false, '.', false},     {QLocale::C, "2.5", true, '.', true},
      {QLocale::C, "2", false, ',', false},       {QLocale::C, "2", false, '-', false},
      {QLocale::C, "2", false, 'e', false},       {QLocale::C, "2", false, '\b', true},
      {QLocale::German, "2", false, '.', false},  {QLocale::German, "2", false, ',', true},
      {QLocale::German, "2,5", false, ',', false}, {QLocale::German, "2,5", true, ',', true},
  };
  for (const KeyCase& c : cases) {
    QLocale::setDefault(QLocale(c.language));
    EXPECT_EQ(keyPasses(f->TextBox(1), c.text, c.allSelected, c.key), c.passes)
        << c.text << " key " << c.key << (c.allSelected ? " all selected" : "");
  }
}

struct RangeCase {
  const char* text;
  bool refused;
};

TEST_F(DiscreteForms, WithExpansionBackplanesTheModuleScanPeriodKeepsToItsRange) {
  connect({6, QStringLiteral("3.30")}, {{101, 1}, {87, 2}});
  auto* f = open<frmDiscreteInput_960>();
  ASSERT_TRUE(f);
  for (const RangeCase& c : {RangeCase{"0.04", true}, RangeCase{"43201", true}, RangeCase{"0.05", false},
                             RangeCase{"43200", false}, RangeCase{"1.5", false}, RangeCase{"fast", true}}) {
    messages->clear();
    f->TextBox(1).setText(QString::fromLatin1(c.text));
    EXPECT_EQ(f->TextBox_Validate(1), c.refused) << c.text;
    if (!c.refused) {
      EXPECT_TRUE(messages->messages.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QStringLiteral("Value must be between 0.05 and 43200")) << c.text;
    // The whole text is selected for the next try.
    EXPECT_EQ(f->TextBox(1).SelStart(), 0) << c.text;
    EXPECT_EQ(f->TextBox(1).SelLength(), f->TextBox(1).Text().size()) << c.text;
  }
  // The limits are written in the user's number format.
  QLocale::setDefault(QLocale(QLocale::German));
  messages->clear();
  f->TextBox(1).setText(QStringLiteral("0,01"));
  EXPECT_TRUE(f->TextBox_Validate(1));
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QStringLiteral("Value must be between 0,05 and 43200"));
}

TEST_F(DiscreteForms, WithoutExpansionBackplanesTheParametersOwnLimitsHold) {
  // Limits of the parameter that differ from the backplanes' range show which rule ran.
  gcnKivDB().execute(QStringLiteral("UPDATE tRange SET HighLimit = 100 WHERE RangeCheckID = (SELECT RangeCheckID "
                                    "FROM tParameters WHERE PointType = 101 AND Parameter = 13 LIMIT 1)"));
  for (int backplanes : {0, 1}) {
    SCOPED_TRACE(std::to_string(backplanes) + " backplanes");
    connect({6, QStringLiteral("3.30")}, {{101, 1}, {87, backplanes}});
    auto* f = open<frmDiscreteInput_960>();
    ASSERT_TRUE(f);
    f->TextBox(1).setText(QStringLiteral("150"));
    EXPECT_EQ(f->TextBox_Validate(1), backplanes == 0);
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')),
              backplanes == 0 ? QStringLiteral("Value must be between 0.05 and 100") : QString());
    messages->clear();
    f->TextBox(1).setText(QStringLiteral("50000"));
    EXPECT_TRUE(f->TextBox_Validate(1));
    f->Unload();
  }
}

// The running form checks the box as the focus leaves it: with backplanes by
// the range rule alone, in place of the parameter's own limits.
TEST_F(DiscreteForms, LeavingTheModuleScanPeriodRunsTheFormsOwnRule) {
  gcnKivDB().execute(QStringLiteral("UPDATE tRange SET HighLimit = 100 WHERE RangeCheckID = (SELECT RangeCheckID "
                                    "FROM tParameters WHERE PointType = 101 AND Parameter = 13 LIMIT 1)"));
  struct Case {
    int backplanes;
    const char* text;
    bool kept;  // the focus stays in the box
    const char* message;
  };
  const Case cases[] = {
      {1, "150", false, ""},
      {1, "50000", true, "Value must be between 0.05 and 43200"},
      {0, "150", true, "Value must be between 0.05 and 100"},
      {0, "50", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.backplanes) + " backplanes, " + c.text);
    connect({6, QStringLiteral("3.30")}, {{101, 1}, {87, c.backplanes}});
    auto* f = open<frmDiscreteInput_960>();
    ASSERT_TRUE(f);
    f->activateWindow();
    QCoreApplication::processEvents();
    ui::TextBox& box = f->TextBox(1);
    box.SetFocus();
    box.setText(QString::fromLatin1(c.text));
    messages->clear();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(box.widget(), &tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(box.widget()->hasFocus(), c.kept);
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QString::fromLatin1(c.message));
    f->Unload();
  }
}

TEST_F(DiscreteForms, AModuleScanPeriodOutsideTheRangeIsRefusedAtApplyAndOK) {
  connect({6, QStringLiteral("3.30")}, {{101, 1}, {87, 1}});
  setValue(101, 1, 13, floatBytes(1.0f));
  auto* f = open<frmDiscreteInput_960>();
  ASSERT_TRUE(f);
  // A value that never left the box (pasted, or the focus never moved).
  f->TextBox(1).setText(QStringLiteral("50000"));
  for (int button : {int(kButtonApply), int(kButtonOK)}) {
    messages->clear();
    sim->clearRequests();
    testui::press(*f, button);
    EXPECT_FALSE(wroteSomething()) << button;
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QStringLiteral("Value must be between 0.05 and 43200"));
    EXPECT_TRUE(f->isVisible()) << button;
    EXPECT_TRUE(f->mDataChanged) << button;
    EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("50000"));
  }
  EXPECT_EQ(floatOf(value(101, 1, 13)), 1.0f);
  f->TextBox(1).setText(QStringLiteral("43200"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(floatOf(value(101, 1, 13)), 43200.0f);
}

TEST_F(DiscreteForms, TheBackplaneCountIsTheFormsOwnDevicesWhateverViewIsActive) {
  connect({6, QStringLiteral("3.30")}, {{101, 1}, {87, 1}});
  auto* f = open<frmDiscreteInput_960>();
  ASSERT_TRUE(f);
  gViews().ActiveView(nullptr);
  f->TextBox(1).setText(QStringLiteral("0.01"));
  EXPECT_TRUE(f->TextBox_Validate(1));
}

struct RbxCase {
  int onSet;
  int onClear;
};

TEST_F(DiscreteForms, The960InputFormsRbxChoicesAreIndependentAndPhysicalStatusIsNeverShown) {
  for (qint16 type : {qint16(6), qint16(11), qint16(15)}) {
    SCOPED_TRACE("device type " + std::to_string(type));
    connect({type, type == 6 ? QStringLiteral("3.30") : QStringLiteral("1.20")}, {{101, 1}});
    setValue(101, 1, 15, intBytes(1, 1));
    auto* f = open<frmDiscreteInput_960>();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->Frame(4).Visible());
    // Read with the others all the same.
    EXPECT_TRUE(f->OptionButton(11).Value());
    for (const RbxCase& c : {RbxCase{1, 1}, RbxCase{1, 0}, RbxCase{0, 1}, RbxCase{0, 0}}) {
      f->CheckBox(0).setValue(c.onSet);
      f->CheckBox(1).setValue(c.onClear);
      if (f->mDataChanged) testui::press(*f, kButtonApply);
      EXPECT_EQ(floatOf(value(101, 1, 11)), static_cast<float>(c.onSet));
      EXPECT_EQ(floatOf(value(101, 1, 10)), static_cast<float>(c.onClear));
      EXPECT_EQ(f->CheckBox(0).Value(), c.onSet);
      EXPECT_EQ(f->CheckBox(1).Value(), c.onClear);
    }
    f->Unload();
  }
}

// --- discrete output form -------------------------------------------------------------------

struct DoLayoutCase {
  qint16 kivType;
  const char* version;
  bool alarms;        // the Alarming frame and the Alarms page
  bool scanningMode;  // Scanning Mode, Manual and Physical Output in place of Scanning
};

TEST_F(DiscreteForms, TheOutputFormFollowsTheDeviceTypeAndVersion) {
  const DoLayoutCase cases[] = {
      {10, "1.29", true, false}, {10, "1.30", true, true},  {10, "1.4", true, true},
      {10, "1.200", true, false}, {2, "1.4", false, false}, {8, "1.30", false, false},
  };
  for (const DoLayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version);
    connect({c.kivType, QString::fromLatin1(c.version)}, {{2, 2}});
    setValue(2, 1, 4, intBytes(0, 1));  // Latched
    auto* f = open<frmDiscreteOutput>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Discrete Output"));
    EXPECT_EQ(f->Frame(5).Visible(), c.alarms);
    const QStringList tabs = c.alarms ? QStringList{"General", "Advanced", "Alarms"} : QStringList{"General", "Advanced"};
    EXPECT_EQ(shownTabs(*f), tabs);
    EXPECT_EQ(f->Frame(0).Caption(), QString::fromLatin1(c.scanningMode ? "Au&to Output" : "S&tate"));
    EXPECT_EQ(f->Frame(3).Visible(), !c.scanningMode);
    for (int frame : {7, 8, 9}) EXPECT_EQ(f->Frame(frame).Visible(), c.scanningMode) << frame;
    EXPECT_FALSE(f->TextBox(12).Visible());
    f->Unload();
  }
}

struct OutputTypeCase {
  int modeByte;  // parameter 4
  int option;
  bool tdoPage;
  bool timeOnLocked;
  bool momentary;
};

TEST_F(DiscreteForms, TheOutputTypeReshapesTheFormAfterEveryRead) {
  connect({2, QStringLiteral("1.20")}, {{2, 2}});
  const OutputTypeCase cases[] = {
      {8, 5, true, true, false},   // Time Duration
      {0, 4, false, false, true},  // Latched after Time Duration
      {10, 7, true, true, false},  // TDO Toggle
      {2, 6, true, false, false},  // Toggle
      {0, 4, false, false, true},
  };
  setValue(2, 2, 4, intBytes(8, 1));
  auto* f = open<frmDiscreteOutput>();
  ASSERT_TRUE(f);
  for (const OutputTypeCase& c : cases) {
    SCOPED_TRACE("mode byte " + std::to_string(c.modeByte));
    setValue(2, 1, 4, intBytes(c.modeByte, 1));
    // Read from the other point first, so that each case is a read of a point.
    f->ComboBox(0).setListIndex(1);
    f->ComboBox(0).setListIndex(0);
    EXPECT_TRUE(f->OptionButton(c.option).Value());
    EXPECT_EQ(f->SSTab().TabVisible(frmDiscreteOutput::kTdoTab), c.tdoPage);
    EXPECT_EQ(f->TextBox(1).Locked(), c.timeOnLocked);
    EXPECT_EQ(f->TextBox(1).BackColor(), c.timeOnLocked ? ui::kColorButtonFace : ui::kColorWindow);
    EXPECT_EQ(f->Frame(1).Enabled(), c.momentary);
    EXPECT_EQ(f->OptionButton(2).Enabled(), c.momentary);
    EXPECT_FALSE(f->mDataChanged);
  }
  // The user's choice reshapes the form as a read does, and is written.
  f->OptionButton(7).setValue(true);
  EXPECT_TRUE(f->SSTab().TabVisible(frmDiscreteOutput::kTdoTab));
  EXPECT_TRUE(f->TextBox(1).Locked());
  testui::press(*f, kButtonApply);
  EXPECT_EQ(static_cast<int>(value(2, 1, 4)[0]) & 10, 10);
}

struct ScanningModeCase {
  const char* name;
  int option;
  int scanningBit;  // bit 7 of parameter 4 written
  int modeValue;    // parameter 15 written
};

TEST_F(DiscreteForms, TheScanningModeMapsOntoTheScanningBitAndTheModeValue) {
  connect({10, QStringLiteral("1.30")}, {{2, 1}});
  for (const ScanningModeCase& c : {ScanningModeCase{"Manual", 20, 0, 1}, ScanningModeCase{"Auto", 18, 0, 0},
                                    ScanningModeCase{"Disabled", 19, 128, 0}}) {
    SCOPED_TRACE(c.name);
    // Scanning enabled in Manual mode, momentary on: the mapping changes only what it owns.
    setValue(2, 1, 4, intBytes(1, 1));
    setValue(2, 1, 15, intBytes(c.option == 20 ? 0 : 1, 1));
    auto* f = open<frmDiscreteOutput>();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->OptionButton(8).Value());
    f->OptionButton(c.option).setValue(true);
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    testui::press(*f, kButtonApply);
    EXPECT_EQ(static_cast<int>(static_cast<std::uint8_t>(value(2, 1, 4)[0])), 1 | c.scanningBit);
    if (c.option != 19) { EXPECT_EQ(value(2, 1, 15), intBytes(c.modeValue, 1)); }
    EXPECT_TRUE(f->OptionButton(c.option).Value());
    f->Unload();
  }
}

TEST_F(DiscreteForms, AModeValueOtherThanAutoOrManualSelectsNeither) {
  connect({10, QStringLiteral("1.30")}, {{2, 1}});
  setValue(2, 1, 4, intBytes(0, 1));
  setValue(2, 1, 15, intBytes(2, 1));
  auto* f = open<frmDiscreteOutput>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(8).Value());
  for (int i : {18, 19, 20}) EXPECT_FALSE(f->OptionButton(i).Value()) << i;
  EXPECT_FALSE(f->mDataChanged);
}

TEST_F(DiscreteForms, ThePhysicalOutputIsShownOnlyAndFollowsTheDevice) {
  connect({10, QStringLiteral("1.30")}, {{2, 1}});
  setValue(2, 1, 17, intBytes(0, 1));
  auto* f = open<frmDiscreteOutput>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(23).Value());
  EXPECT_FALSE(f->OptionButton(23).Enabled());
  EXPECT_FALSE(f->OptionButton(24).Enabled());
  setValue(2, 1, 17, intBytes(1, 1));
  testui::press(*f, kButtonUpdate);
  EXPECT_TRUE(f->OptionButton(24).Value());
  EXPECT_FALSE(wroteSomething());
}

TEST_F(DiscreteForms, TheTimeOnBoxTakesDigitsAndOneSeparatorOfTheLocale) {
  connect({2, QStringLiteral("1.20")}, {{2, 1}});
  auto* f = open<frmDiscreteOutput>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(1).MaxLength(), 7);
  const KeyCase cases[] = {
      {QLocale::C, "1", false, '.', true},       {QLocale::C, "1.5", false, '.', false},
      // A second separator is refused even when the whole text is selected.
      {QLocale::C, "1.5", true, '.', false},     {QLocale::C, "1", false, ',', false},
      {QLocale::C, "1", false, '-', false},      {QLocale::C, "1", false, 'e', false},
      {QLocale::C, "1", false, '\b', true},      {QLocale::German, "1", false, '.', false},
      {QLocale::German, "1", false, ',', true},  {QLocale::German, "1,5", true, ',', false},
  };
  for (const KeyCase& c : cases) {
    QLocale::setDefault(QLocale(c.language));
    EXPECT_EQ(keyPasses(f->TextBox(1), c.text, c.allSelected, c.key), c.passes)
        << c.text << " key " << c.key << (c.allSelected ? " all selected" : "");
  }
  // The TDO counts take one separator whatever their data type.
  QLocale::setDefault(QLocale::c());
  for (int i : {4, 5, 6}) EXPECT_TRUE(keyPasses(f->TextBox(i), "3", false, '.')) << i;
}

}  // namespace
