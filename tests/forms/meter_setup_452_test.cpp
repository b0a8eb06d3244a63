// The single-box meter setup over the simulated device: what device type
// and version show, the option reactions on frames, locks and captions, the
// bit fields of both point types merged on save, the total mole percent,
// parameter 21 written from the box the layout shows, the pickers and the
// tag's refused keys.
#include "forms_fixture.h"

#include "formkit/form_services.h"
#include "forms/points/frm_meter_setup_452.h"

using namespace formstest;

namespace {

class MeterSetup452 : public FormsTest {
 protected:
  // Two meter runs with their calculation settings: point 1 an orifice
  // meter, point 2 a turbine meter with CCF/MBTU energy units.
  void connectMeters(qint16 kivType, const char* version) {
    connect({kivType, QString::fromLatin1(version), 0}, {{7, 2}, {41, 2}});
    setValue(7, 1, 0, textBytes("Orifice"));
    setValue(7, 2, 0, textBytes("Turbine"));
    setValue(7, 1, 3, intBytes(4, 1));
    setValue(7, 2, 3, intBytes(2 | 4, 1));
    setValue(7, 2, 43, intBytes(1, 1));
    messages->clear();
  }
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }
};

TEST_F(MeterSetup452, DeviceTypeAndVersionChooseTheFramesAndTheMeterFactor) {
  struct Case {
    qint16 kivType;
    const char* version;
    bool energyUnits, button1985, meterFactor;
    const char* turbineVolumeUnit;  // with CCF/MBTU chosen
  };
  const Case cases[] = {
      {2, "1.09", false, false, false, "MCF/Day"},
      {2, "1.10", true, false, true, "CCF/Day"},
      // Versions compare as texts: "1.9" comes after "1.10".
      {2, "1.9", true, false, true, "CCF/Day"},
      {16, "1.10", false, false, true, "MCF/Day"},
      {3, "1.20", false, true, false, "MCF/Day"},
      {18, "1.10", false, false, false, "MCF/Day"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version);
    connectMeters(c.kivType, c.version);
    auto* f = open<frmMeterSetup_452>(2);
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(f->Frame(18).Visible(), c.energyUnits);
    EXPECT_EQ(f->OptionButton(41).Visible(), c.button1985);
    // The turbine layout of point 2.
    EXPECT_TRUE(f->OptionButton(38).Value());
    EXPECT_EQ(BoundForm::rowCaption(f->TextBox(6)), QStringLiteral("&Uncorrected Volume :"));
    EXPECT_EQ(f->TextBox(53).Visible(), c.meterFactor);
    EXPECT_FALSE(f->Frame(2).Visible());
    EXPECT_FALSE(f->TextBox(44).Visible());
    EXPECT_EQ(f->Label(16).Caption(), QString::fromLatin1(c.turbineVolumeUnit));
    // The orifice layout of point 1.
    f->ComboBox(0).setListIndex(0);
    EXPECT_TRUE(f->OptionButton(39).Value());
    EXPECT_EQ(BoundForm::rowCaption(f->TextBox(6)), QStringLiteral("&Differential Pressure :"));
    EXPECT_FALSE(f->TextBox(53).Visible());
    EXPECT_TRUE(f->Frame(2).Visible());
    EXPECT_TRUE(f->TextBox(44).Visible());
    EXPECT_FALSE(f->Frame(11).Visible());
    EXPECT_EQ(f->Label(16).Caption(), QStringLiteral("InH2O"));
    EXPECT_EQ(said(), QString());
    closeForms();
  }
}

// The calculation standard's frames on the Kiv610 and its Measurement
// Canada variant, against the single-box series.
TEST_F(MeterSetup452, TheStandardsFramesFollowTheClickedStandard) {
  struct Case {
    qint16 kivType;
    const char* version;
    int clicked;
    bool nx19Frame, aga8Frame, pipeMaterial, tapsChoosable;
  };
  const Case cases[] = {
      {3, "1.20", 41, true, false, false, true},  {3, "1.20", 40, false, true, true, false},
      {18, "1.10", 41, true, false, false, true}, {18, "1.10", 40, false, true, true, false},
      {2, "1.20", 41, false, true, true, false},  {2, "1.20", 40, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " clicked " + std::to_string(c.clicked));
    connectMeters(c.kivType, c.version);
    // The other standard than the one clicked, and a pipe tap.
    setValue(7, 1, 3, intBytes(c.clicked == 40 ? 0 : 4, 1));
    setValue(7, 1, 4, intBytes(1, 1));
    auto* f = open<frmMeterSetup_452>(1);
    ASSERT_TRUE(f) << said().toStdString();
    f->OptionButton(c.clicked).setValue(true);
    EXPECT_EQ(f->Frame(20).Visible(), c.nx19Frame);
    EXPECT_EQ(f->Frame(8).Visible(), c.aga8Frame);
    EXPECT_EQ(f->Frame(13).Visible(), c.pipeMaterial);
    EXPECT_EQ(f->OptionButton(32).Enabled(), c.tapsChoosable);
    EXPECT_EQ(f->OptionButton(33).Enabled(), c.tapsChoosable);
    // The 1992 standard of the 610 family measures with flange taps only.
    if ((c.kivType == 3 || c.kivType == 18) && c.clicked == 40) { EXPECT_TRUE(f->OptionButton(32).Value()); }
    EXPECT_TRUE(f->mDataChanged);
    closeForms();
  }
}

TEST_F(MeterSetup452, CalculateLocksAndEnterFreesItsBoxAndStackedDpItsSetPoints) {
  connectMeters(2, "1.20");
  auto* f = open<frmMeterSetup_452>(1);
  ASSERT_TRUE(f) << said().toStdString();
  struct Case {
    int clicked;
    int box;
    bool locked;
  };
  const Case cases[] = {{10, 36, false}, {9, 36, true}, {12, 37, false}, {11, 37, true},
                        {19, 38, false}, {18, 38, true}, {21, 39, false}, {20, 39, true},
                        {3, 13, false},  {2, 13, true},  {3, 14, false},  {2, 14, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    f->OptionButton(c.clicked).setValue(true);
    EXPECT_EQ(f->TextBox(c.box).Locked(), c.locked);
    EXPECT_EQ(f->TextBox(c.box).BackColor(), c.locked ? ui::kColorButtonFace : ui::kColorWindow);
  }
  EXPECT_TRUE(f->cmdButton(104).Enabled() == false);
  f->OptionButton(3).setValue(true);
  EXPECT_TRUE(f->cmdButton(104).Enabled());
  // The units follow the Units buttons at once, the tap type only at the next refresh.
  f->OptionButton(17).setValue(true);
  EXPECT_EQ(f->Label(3).Caption(), QStringLiteral("mm"));
  EXPECT_EQ(f->unitsSystem(), 1);
  const QString pressure = f->Label(17).Caption();
  f->OptionButton(f->OptionButton(28).Value() ? 29 : 28).setValue(true);
  EXPECT_EQ(f->Label(17).Caption(), pressure);
  // The heating value's unit buttons take the captions of the units system.
  EXPECT_EQ(f->OptionButton(42).Caption(), QStringLiteral("MJ/kg"));
  EXPECT_EQ(f->OptionButton(43).Caption(), QStringLiteral("MJ/m3"));
}

// The option buttons of both point types are read from their bits and
// saved into them, the other bits of each parameter kept.
TEST_F(MeterSetup452, BitFieldsOfBothPointTypesAreMergedOnSave) {
  connectMeters(3, "1.20");
  // AGA8, 1985, alarming, RBX on set; pipe tap, upstream, log methane disabled.
  setValue(7, 1, 3, intBytes(1 | 16 | 64, 1));
  setValue(7, 1, 4, intBytes(1 | 4 | 128, 1));
  // Gross2 FPV method, wet basis.
  setValue(41, 1, 2, intBytes(1 | 8, 1));
  auto* f = open<frmMeterSetup_452>(1);
  ASSERT_TRUE(f) << said().toStdString();
  struct Read {
    int option;
    bool selected;
  };
  for (const Read& r : {Read{44, true}, Read{41, true}, Read{1, true}, Read{35, true}, Read{33, true},
                        Read{30, true}, Read{5, true}, Read{15, true}, Read{7, true}, Read{18, true}}) {
    EXPECT_EQ(f->OptionButton(r.option).Value(), r.selected) << r.option;
  }
  f->OptionButton(17).setValue(true);  // metric
  f->OptionButton(29).setValue(true);  // absolute
  f->OptionButton(8).setValue(true);   // as delivered
  f->OptionButton(19).setValue(true);  // atmospheric pressure entered
  f->cmdButton_Click(kButtonApply);
  EXPECT_EQ(said(), QString());
  EXPECT_EQ(value(7, 1, 3), intBytes(1 | 8 | 16 | 64, 1));
  EXPECT_EQ(value(7, 1, 4), intBytes(1 | 4 | 8 | 128, 1));
  EXPECT_EQ(value(41, 1, 2), intBytes(1 | 4 | 16, 1));
}

TEST_F(MeterSetup452, TheTotalMolePercentIsRoundedAndShownRedAbove100) {
  connectMeters(2, "1.20");
  auto* f = open<frmMeterSetup_452>(1);
  ASSERT_TRUE(f) << said().toStdString();
  struct Case {
    std::vector<const char*> components;
    const char* total;
    bool red;
  };
  const Case cases[] = {
      {{"90", "10"}, "100", false},
      {{"100.0001"}, "100.0001", true},
      {{"33.33333", "33.33333", "33.33334"}, "100", false},
      {{"50", "abc", "25"}, "75", false},
      {{"100", "0.00004"}, "100", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    for (int i = frmMeterSetup_452::kFirstComponent; i <= frmMeterSetup_452::kLastComponent; ++i)
      f->TextBox(i).setText(QStringLiteral("0"));
    int box = frmMeterSetup_452::kFirstComponent;
    for (const char* v : c.components) f->TextBox(box++).setText(QString::fromLatin1(v));
    // Typing alone does not add up; leaving a component box does.
    f->TextBox(frmMeterSetup_452::kFirstComponent).LostFocus();
    ui::TextBox& total = f->TextBox(frmMeterSetup_452::kTotalBox);
    EXPECT_EQ(total.Text(), QString::fromLatin1(c.total));
    EXPECT_EQ(total.BackColor(), c.red ? ui::kColorRed : ui::kColorButtonFace);
    EXPECT_EQ(total.ForeColor(), c.red ? ui::kColorWhite : ui::kColorWindowText);
  }
  // The last total stays until a component box loses the focus.
  f->TextBox(frmMeterSetup_452::kFirstComponent).setText(QStringLiteral("60"));
  EXPECT_EQ(f->TextBox(frmMeterSetup_452::kTotalBox).Text(), QStringLiteral("100"));
  f->TextBox(frmMeterSetup_452::kLastComponent).LostFocus();
  EXPECT_EQ(f->TextBox(frmMeterSetup_452::kTotalBox).Text(), QStringLiteral("60"));
}

// Parameter 21 is the low flow cutoff of an orifice meter and the meter
// factor of a turbine meter: only the box the layout shows writes it.
TEST_F(MeterSetup452, ParameterTwentyOneGoesOutFromTheBoxShown) {
  struct Case {
    int point;
    int edited;
    const char* text;
    float held;
  };
  const Case cases[] = {
      {1, 5, "7.5", 7.5F},    // the low flow cutoff of the orifice meter
      {1, 53, "2.5", 1.25F},  // the hidden meter factor's text is no edit
      {2, 53, "1.005", 1.005F},
      {2, 5, "9.5", 1.25F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point) + " box " + std::to_string(c.edited));
    connectMeters(2, "1.10");
    setValue(7, static_cast<qint16>(c.point), 21, floatBytes(1.25F));
    auto* f = open<frmMeterSetup_452>(static_cast<qint16>(c.point));
    ASSERT_TRUE(f) << said().toStdString();
    f->TextBox(c.edited).setText(QString::fromLatin1(c.text));
    f->TextBox(1).setText(QStringLiteral("Edited"));
    f->cmdButton_Click(kButtonApply);
    EXPECT_EQ(said(), QString());
    EXPECT_FLOAT_EQ(floatOf(value(7, static_cast<qint16>(c.point), 21)), c.held);
    closeForms();
  }
}

TEST_F(MeterSetup452, PickersOfferTheListsOfTheMeterTypeAndSayManual) {
  connectMeters(2, "1.10");
  // Point 1 takes its differential pressure from an analog input.
  setValue(7, 1, 46, QByteArray("\3\0\16", 3));
  struct Case {
    int point, button, box, list;
    const char* answer;
    const char* shown;
  };
  const Case cases[] = {
      {1, 101, 6, 25, "Undefined", "Manual"}, {1, 103, 8, 27, "AIN 1, EU", "AIN 1, EU"},
      {2, 101, 6, 28, "AIN 1, EU", "AIN 1, EU"}, {2, 102, 7, 29, "Undefined", "Manual"},
      {2, 103, 8, 30, "AIN 2, EU", "AIN 2, EU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* f = open<frmMeterSetup_452>(static_cast<qint16>(c.point));
    ASSERT_TRUE(f) << said().toStdString();
    int askedList = -1;
    FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString&, int list, bool, bool) {
      askedList = list;
      return QString::fromLatin1(c.answer);
    }));
    const QString before = f->TextBox(c.box).Text();
    f->cmdButton_Click(c.button);
    EXPECT_EQ(askedList, c.list);
    EXPECT_EQ(f->TextBox(c.box).Text(), QString::fromLatin1(c.shown));
    // A choice the box already shows changes nothing.
    EXPECT_EQ(f->mDataChanged, before != f->TextBox(c.box).Text());
    closeForms();
  }
  // "Manual" goes out as the undefined point.
  setValue(7, 1, 46, QByteArray("\3\0\16", 3));
  auto* f = open<frmMeterSetup_452>(1);
  ASSERT_TRUE(f) << said().toStdString();
  FormServices::setTlpSelector(testsvc::tlpPrompt([](ViewAccess*, const QString&, int, bool, bool) {
    return QStringLiteral("Undefined");
  }));
  f->cmdButton_Click(101);
  FormServices::setTlpSelector(nullptr);
  EXPECT_EQ(f->TextBox(6).Text(), QStringLiteral("Manual"));
  f->cmdButton_Click(kButtonApply);
  EXPECT_EQ(said(), QString());
  EXPECT_EQ(value(7, 1, 46), QByteArray(3, '\0'));
}

TEST_F(MeterSetup452, TheTagRefusesTheCharactersOfNoFileName) {
  connectMeters(2, "1.20");
  auto* f = open<frmMeterSetup_452>(1);
  ASSERT_TRUE(f) << said().toStdString();
  for (char key : {'"', '/', '\\', ':', '*', '?', '<', '>', '|'}) {
    int ascii = key;
    f->TextBox(frmMeterSetup_452::kTagBox).raiseKeyPress(ascii);
    EXPECT_EQ(ascii, 0) << key;
  }
  for (char key : {'A', '-', ' ', '1'}) {
    int ascii = key;
    f->TextBox(frmMeterSetup_452::kTagBox).raiseKeyPress(ascii);
    EXPECT_EQ(ascii, key);
  }
}

// The simulator's meter personas: the orifice run's composition adds up to
// exactly 100 and the turbine run shows its meter factor from "1.10" on.
TEST_F(MeterSetup452, ThePersonasMetersReadAsTheyAreMade) {
  struct Case {
    const char* persona;
    bool meterFactor;
  };
  for (const Case& c : {Case{"452-meter-1.09", false}, Case{"452-meter-1.10", true}, Case{"610-meter", false},
                        Case{"452-mc-meter", true}, Case{"610-mc-meter", false}}) {
    SCOPED_TRACE(c.persona);
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(c.persona)), {});
    auto* f = open<frmMeterSetup_452>(1);
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(f->TextBox(frmMeterSetup_452::kTotalBox).Text(), QStringLiteral("100"));
    EXPECT_EQ(f->TextBox(frmMeterSetup_452::kTotalBox).BackColor(), ui::kColorButtonFace);
    EXPECT_TRUE(f->OptionButton(7).Value());  // wet
    EXPECT_FALSE(f->TextBox(36).Locked());    // heating value entered
    f->ComboBox(0).setListIndex(1);
    EXPECT_TRUE(f->OptionButton(38).Value());
    EXPECT_EQ(f->TextBox(53).Visible(), c.meterFactor);
    EXPECT_EQ(said(), QString());
    closeForms();
  }
}

}  // namespace
