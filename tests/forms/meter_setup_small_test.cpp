// The meter setups of the 237 and of the mid series over the simulator's
// personas: what each firmware shows and allows, the calculation standard
// against DPy and the hidden bits, a liquid ISO meter kept as stored, the
// composition's total, the unit system after a saved change, a read-only
// form, the tag and the out-of-range values refused at Apply and OK, the
// pickers' lists and the list clicks folded into one further read.
#include "forms_fixture.h"

#include "common/bound_control.h"
#include "common/press.h"
#include "common/user_input.h"
#include "common/file_view.h"
#include "formkit/form_services.h"
#include "formkit/meter_stations.h"
#include "views/new_config_230.h"
#include "views/new_config_state.h"
#include "forms/points/frm_meter_setup_230.h"
#include "forms/points/frm_meter_setup_520.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>

using namespace formstest;

namespace {

class SmallMeterSetupTest : public FormsTest {
 protected:
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }

  // A person's click of an option button or a check box: one they cannot
  // see fails the case, a disabled one takes no click.
  static void clickOption(PointForm& f, int index) {
    QRadioButton* b = f.OptionButton(index).radioButton();
    if (!b->isVisibleTo(&f)) {
      ADD_FAILURE() << "OptionButton(" << index << ") is not shown";
      return;
    }
    b->click();
    QCoreApplication::processEvents();
  }
  static void clickCheck(PointForm& f, int index) {
    QAbstractButton* b = f.CheckBox(index).checkBox();
    if (!b->isVisibleTo(&f)) {
      ADD_FAILURE() << "CheckBox(" << index << ") is not shown";
      return;
    }
    b->click();
    QCoreApplication::processEvents();
  }
  // Shows the page that holds the control, as a person chooses its tab.
  static void showPage(PointForm& f, int page) {
    f.SSTab().setTab(page);
    QCoreApplication::processEvents();
  }
  // Types `text` over the box's text, as a person selecting it all first.
  static void typeInto(PointForm& f, int box, const QString& text) {
    QLineEdit* edit = f.TextBox(box).lineEdit();
    userinput::click(edit);
    edit->selectAll();
    userinput::type(edit, text);
  }
  // Leaves the box: the focus goes to the point's tag box.
  static void leaveBox(PointForm& f) {
    userinput::click(f.TextBox(SmallMeterSetup::kTagBox).lineEdit());
  }
  static bool shown(PointForm& f, ui::Control& c) { return c.widget()->isVisibleTo(&f); }
  // Every control's own visibility, enabled state and lock, one line each.
  static QStringList layoutOf(PointForm& f) {
    QStringList lines;
    for (ui::Control* c : f.controls()) {
      QString line = c->Name() + QLatin1Char('(') + QString::number(c->Index()) + QStringLiteral(") ") +
                     (c->Visible() ? QStringLiteral("shown") : QStringLiteral("hidden")) +
                     (c->Enabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
      if (auto* box = dynamic_cast<ui::TextBox*>(c); box && box->Locked()) line += QStringLiteral(" locked");
      lines << line;
    }
    return lines;
  }
  // The lines of `switched` that differ from `fresh`, for a readable failure.
  static std::string layoutDifference(const QStringList& fresh, const QStringList& switched) {
    QStringList out;
    for (qsizetype i = 0; i < std::max(fresh.size(), switched.size()); ++i) {
      const QString a = i < fresh.size() ? fresh[i] : QString();
      const QString b = i < switched.size() ? switched[i] : QString();
      if (a != b) out << QStringLiteral("fresh: ") + a + QStringLiteral("  switched: ") + b;
    }
    return out.join(QLatin1Char('\n')).toStdString();
  }
  // Opens `form` on run `to` afresh, then on run `from` and picks `to` in the
  // point list: both layouts must be the same.
  template <class Form>
  void expectSwitchLaysOutAsFresh(int from, int to) {
    SCOPED_TRACE("from run " + std::to_string(from) + " to run " + std::to_string(to));
    auto* fresh = open<Form>(static_cast<qint16>(to));
    ASSERT_TRUE(fresh) << said().toStdString();
    showPage(*fresh, 0);
    const QStringList expected = layoutOf(*fresh);
    closeForms();
    auto* f = open<Form>(static_cast<qint16>(from));
    ASSERT_TRUE(f) << said().toStdString();
    f->ComboBox(0).setListIndex(to - 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(f->formDef.PointNumber, to);
    showPage(*f, 0);
    EXPECT_EQ(layoutDifference(expected, layoutOf(*f)), std::string());
    EXPECT_EQ(said(), QString());
    closeForms();
  }
};

// --- the 237 -------------------------------------------------------------------------------

TEST_F(SmallMeterSetupTest, The237sFirmwareGatesTheOptionsOf2013AndTheHeatingValueTable) {
  struct Case {
    const char* persona;
    const char* firmware;
    bool options2013, table;
  };
  const Case cases[] = {
      {"meter-237-1.39", "", false, false},
      {"meter-237-1.40", "", true, false},
      {"meter-237-1.40", "1.50", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + c.firmware);
    connectPersona(QString::fromLatin1(c.persona), QString::fromLatin1(c.firmware));
    auto* f = open<frmMeterSetup_230>(1);
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(f->has2013Options(), c.options2013);
    showPage(*f, 2);
    for (int o = 85; o <= 90; ++o) EXPECT_EQ(shown(*f, f->OptionButton(o)), c.options2013) << o;
    EXPECT_EQ(f->OptionButton(95).Enabled(), c.options2013);
    // Flow Dependent Linear: DPy can be chosen from "1.40" on.
    EXPECT_TRUE(f->OptionButton(4).Value());
    EXPECT_EQ(f->CheckBox(1).Enabled(), c.options2013);
    // The heating value entered: no table; calculated, its table from "1.50".
    showPage(*f, 3);
    EXPECT_FALSE(shown(*f, f->TextBox(99)));
    clickOption(*f, 13);
    EXPECT_EQ(shown(*f, f->TextBox(99)), c.table);
    if (c.table) { EXPECT_EQ(f->TextBox(99).Text(), QStringLiteral("GPA 2145-09 at 60 F")); }
    EXPECT_EQ(said(), QString());
    closeForms();
  }
}

// The standard's frames: orifice runs with stacked DP and materials, the
// turbine run with its K factors and base multiplier period, ISO with the
// primary element, pressure loss and temperature tap.
TEST_F(SmallMeterSetupTest, TheCalculationStandardShowsItsFramesAndSetsItsHiddenBits) {
  connectPersona(QStringLiteral("meter-237-1.40"), QString());
  auto* f = open<frmMeterSetup_230>(1);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_TRUE(f->OptionButton(55).Value());
  struct Case {
    int clicked;
    bool orificeFrames, turbineFrames, iso;
    int expansion;  // the hidden expansion factor option selected
    const char* flowCaption;
  };
  const Case cases[] = {
      {54, false, true, false, 92, "&Uncorrected Volume :"},
      {95, true, false, false, 91, "&Differential Pressure :"},
      {56, true, false, true, 92, "&Differential Pressure :"},
      {55, true, false, false, 92, "&Differential Pressure :"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    showPage(*f, 0);
    clickOption(*f, c.clicked);
    EXPECT_TRUE(f->OptionButton(c.expansion).Value());
    EXPECT_EQ(f->OptionButton(69).Value(), c.turbineFrames);
    EXPECT_EQ(f->OptionButton(45).Value(), c.iso);
    EXPECT_EQ(shown(*f, f->Frame(5)), c.orificeFrames);  // integral multiplier period
    EXPECT_EQ(shown(*f, f->Frame(6)), c.turbineFrames);  // base multiplier period
    showPage(*f, 1);
    EXPECT_EQ(shown(*f, f->Frame(8)), c.orificeFrames);   // stacked DP
    EXPECT_EQ(shown(*f, f->Frame(14)), c.turbineFrames);  // variable K factors
    EXPECT_EQ(shown(*f, f->Frame(10)), c.iso);            // primary element
    EXPECT_EQ(BoundForm::rowCaption(f->TextBox(6)), QString::fromLatin1(c.flowCaption));
    showPage(*f, 2);
    EXPECT_EQ(shown(*f, f->Frame(20)), c.orificeFrames);  // orifice material
    EXPECT_EQ(shown(*f, f->Frame(26)), c.iso);            // pressure loss
    EXPECT_EQ(shown(*f, f->Frame(27)), c.iso);            // temperature tap
    EXPECT_FALSE(shown(*f, f->Frame(25)));                // flange or pipe: never
  }
  // ISO with a venturi tube: its diameter and material, the discharge coefficient.
  showPage(*f, 0);
  clickOption(*f, 56);
  showPage(*f, 1);
  clickOption(*f, 59);
  EXPECT_EQ(BoundForm::rowCaption(f->TextBox(3)), QStringLiteral("&Venturi Diameter :"));
  EXPECT_TRUE(shown(*f, f->Frame(11)));
  EXPECT_EQ(f->Frame(20).Caption(), QStringLiteral("&Venturi Material"));
  showPage(*f, 2);
  EXPECT_FALSE(shown(*f, f->OptionButton(79)));
  EXPECT_FALSE(f->TextBox(94).Locked());
  // Downstream tap: the upstream temperature, with it the Joule-Thomson coefficient.
  clickOption(*f, 82);
  EXPECT_TRUE(shown(*f, f->CheckBox(0)));
  EXPECT_FALSE(shown(*f, f->Frame(28)));
  clickCheck(*f, 0);
  EXPECT_TRUE(shown(*f, f->Frame(28)));
  clickOption(*f, 81);
  EXPECT_FALSE(shown(*f, f->Frame(28)));
}

TEST_F(SmallMeterSetupTest, DpyFollowsTheAveragingTechniqueAndTheApiBit) {
  connectPersona(QStringLiteral("meter-237-1.40"), QString());
  // Run 2 averages Flow Weighted Linear and is stored API 21.1 compliant.
  setValue(46, 2, 93, intBytes(1, 1));
  auto* f = open<frmMeterSetup_230>(2);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_EQ(f->CheckBox(1).Value(), 1);
  EXPECT_FALSE(f->CheckBox(1).Enabled());
  for (int o : {5, 6, 7}) EXPECT_FALSE(f->OptionButton(o).Enabled()) << o;
  EXPECT_TRUE(f->OptionButton(6).Value());
  EXPECT_FALSE(f->mDataChanged);
  // Flow Dependent Linear frees DPy; unchecking it frees the other techniques.
  ui::FormRef<frmMeterSetup_230> ref(f);
  f->OptionButton(4).radioButton()->click();
  EXPECT_TRUE(f->CheckBox(1).Enabled());
  clickCheck(*f, 1);
  EXPECT_EQ(f->CheckBox(1).Value(), 0);
  EXPECT_TRUE(f->OptionButton(93).Value());
  for (int o : {5, 6, 7}) EXPECT_TRUE(f->OptionButton(o).Enabled()) << o;
  // Checking it again keeps the technique chosen.
  clickCheck(*f, 1);
  EXPECT_TRUE(f->OptionButton(94).Value());
  EXPECT_TRUE(f->OptionButton(4).Value());
  for (int o : {5, 6, 7}) EXPECT_FALSE(f->OptionButton(o).Enabled()) << o;
  // Another standard computes the expansion factor as of 1992 again.
  clickOption(*f, 55);
  EXPECT_TRUE(f->OptionButton(92).Value());
}

// Below "1.40" a meter stored as AGA3-2013 opens as AGA3-1992 and a save
// keeps the stored expansion factor and API bits as read.
TEST_F(SmallMeterSetupTest, BelowTheGateTheStoredBitsOf2013StayAsRead) {
  connectPersona(QStringLiteral("meter-237-1.39"), QString());
  setValue(46, 1, 93, intBytes(2 | 1, 1));
  auto* f = open<frmMeterSetup_230>(1);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_TRUE(f->OptionButton(55).Value());
  EXPECT_FALSE(f->OptionButton(95).Enabled());
  typeInto(*f, 1, QStringLiteral("Edited run"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(said(), QString());
  EXPECT_EQ(value(46, 1, 1).left(10), QByteArray("Edited run"));
  EXPECT_EQ(value(46, 1, 93), intBytes(3, 1));
}

// An ISO meter of liquid keeps its fluid bit through a read and a save: no
// group bound to the bit was changed by the person.
TEST_F(SmallMeterSetupTest, ALiquidIsoMeterIsReadSavedAndReadBackUnchanged) {
  connectPersona(QStringLiteral("meter-237-1.40"), QString());
  setValue(46, 1, 2, intBytes(128 | 16, 1));
  setValue(46, 1, 86, intBytes(1, 1));
  auto* f = open<frmMeterSetup_230>(1);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_TRUE(f->OptionButton(56).Value());
  EXPECT_TRUE(f->OptionButton(71).Value());  // liquid, as stored
  EXPECT_TRUE(f->OptionButton(80).Value());  // pressure loss entered: the same bit
  typeInto(*f, 1, QStringLiteral("Liquid run"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(said(), QString());
  EXPECT_EQ(value(46, 1, 86), intBytes(1, 1));
  EXPECT_TRUE(f->OptionButton(71).Value());
}

// The pressure loss choice shares its bit with the fluid: on an ISO meter it
// follows the fluid and takes no click, so a save keeps a gas meter gas and
// a liquid meter liquid whatever the person tries on the Advanced page.
TEST_F(SmallMeterSetupTest, ThePressureLossChoiceNeverChangesTheFluidOfAnIsoMeter) {
  struct Case {
    int stored;  // bit 0 of 46.86: 0 gas, 1 liquid
    int shown, other;
  };
  for (const Case& c : {Case{0, 79, 80}, Case{1, 80, 79}}) {
    SCOPED_TRACE(c.stored);
    connectPersona(QStringLiteral("meter-237-1.40"), QString());
    setValue(46, 1, 2, intBytes(128 | 16, 1));
    setValue(46, 1, 86, intBytes(c.stored, 1));
    auto* f = open<frmMeterSetup_230>(1);
    ASSERT_TRUE(f) << said().toStdString();
    showPage(*f, 2);
    EXPECT_TRUE(shown(*f, f->Frame(26)));
    EXPECT_TRUE(f->OptionButton(c.shown).Value());
    EXPECT_FALSE(f->OptionButton(c.other).Enabled());
    EXPECT_EQ(f->TextBox(94).Locked(), c.stored == 0);
    clickOption(*f, c.other);
    typeInto(*f, 1, QStringLiteral("ISO run"));
    testui::press(*f, kButtonApply);
    EXPECT_EQ(said(), QString());
    EXPECT_EQ(value(46, 1, 86), intBytes(c.stored, 1));
    EXPECT_TRUE(f->OptionButton(c.stored ? 71 : 70).Value());
    closeForms();
  }
  // A meter made ISO by the person is a gas meter with the pressure loss calculated.
  connectPersona(QStringLiteral("meter-237-1.40"), QString());
  setValue(46, 1, 86, intBytes(1, 1));
  auto* f = open<frmMeterSetup_230>(1);
  ASSERT_TRUE(f) << said().toStdString();
  clickOption(*f, 56);
  EXPECT_TRUE(f->OptionButton(70).Value());
  EXPECT_TRUE(f->OptionButton(79).Value());
  testui::press(*f, kButtonApply);
  EXPECT_EQ(said(), QString());
  EXPECT_EQ(value(46, 1, 86), intBytes(0, 1));
}

// A run picked in the point list lays out as the form opened on it: the
// frames, options and locks of the run shown before leave nothing behind.
TEST_F(SmallMeterSetupTest, ARunPickedInThePointListLaysOutAsTheFormOpenedOnIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> run1;  // 46.p of run 1 (47.68 as -68)
  };
  const Case cases[] = {
      {"orifice and turbine", {}},
      {"User C and turbine", {{-68, 3}}},
      {"ISO venturi and turbine", {{2, 128 | 16}, {88, 10}}},
      {"ISO liquid downstream and turbine", {{2, 128 | 16}, {86, 1 | 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectPersona(QStringLiteral("meter-237-1.40"), QString());
    for (const auto& [parameter, v] : c.run1) {
      if (parameter < 0) setValue(47, 1, static_cast<qint16>(-parameter), intBytes(v, 1));
      else setValue(46, 1, static_cast<qint16>(parameter), intBytes(v, 1));
    }
    expectSwitchLaysOutAsFresh<frmMeterSetup_230>(2, 1);
    expectSwitchLaysOutAsFresh<frmMeterSetup_230>(1, 2);
  }
  for (const char* persona : {"meter-523-2.40", "meter-523-2.48", "meter-524-2.41"}) {
    SCOPED_TRACE(persona);
    connectPersona(QString::fromLatin1(persona), QString());
    expectSwitchLaysOutAsFresh<frmMeterSetup_520>(2, 1);
    expectSwitchLaysOutAsFresh<frmMeterSetup_520>(1, 2);
  }
}

// Coming from a run of another averaging technique, a Flow Dependent Linear
// run can take DPy; a User C run left behind hides no pressure tap.
TEST_F(SmallMeterSetupTest, DpyAndThePressureTapAfterAnotherRun) {
  connectPersona(QStringLiteral("meter-237-1.40"), QString());
  setValue(47, 2, 68, intBytes(3, 1));
  setValue(46, 2, 2, intBytes(16, 1));
  auto* f = open<frmMeterSetup_230>(2);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_TRUE(f->OptionButton(6).Value());
  EXPECT_FALSE(f->CheckBox(1).Enabled());
  f->ComboBox(0).setListIndex(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(f->OptionButton(4).Value());
  EXPECT_TRUE(f->CheckBox(1).Enabled());
  clickCheck(*f, 1);
  EXPECT_TRUE(f->OptionButton(94).Value());
  showPage(*f, 2);
  EXPECT_TRUE(shown(*f, f->Frame(22)));
  EXPECT_TRUE(shown(*f, f->OptionButton(33)));
}

TEST_F(SmallMeterSetupTest, AUserCProgramCoversThePagesItCalculates) {
  connectPersona(QStringLiteral("meter-237-1.40"), QString());
  struct Case {
    int flags;  // 47.68: bit 0 the flows, bit 1 the properties by User C
    bool flows, properties;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{3, true, true}}) {
    SCOPED_TRACE(c.flags);
    setValue(47, 1, 68, intBytes(c.flags, 1));
    auto* f = open<frmMeterSetup_230>(1);
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(f->OptionButton(74).Value(), c.flows);
    for (int o : {55, 54, 56, 95}) EXPECT_EQ(f->OptionButton(o).Enabled(), !c.flows) << o;
    EXPECT_FALSE(f->OptionButton(74).Enabled());
    for (int page : {1, 2, 3, 5}) {
      showPage(*f, page);
      const bool covered = page == 3 ? c.properties : c.flows;
      EXPECT_EQ(shown(*f, f->coverPanel(page)), covered) << page;
      for (int frame : frmMeterSetup_230::pageFrames(page)) {
        if (covered) { EXPECT_FALSE(shown(*f, f->Frame(frame))) << page << " " << frame; }
      }
      if (!covered) { EXPECT_TRUE(shown(*f, f->Frame(page == 3 ? 38 : page == 5 ? 51 : page == 1 ? 7 : 17))) << page; }
    }
    closeForms();
  }
}

// The turbine run's flow input is a pulse input: its no flow time shows in
// place of the low flow cutoff; the heating value table keeps its text for
// a table number it does not know; a set alarm bit without a name reads
// "Active Alarm".
TEST_F(SmallMeterSetupTest, TheTurbineInputTheTableTextAndTheUnnamedAlarms) {
  connectPersona(QStringLiteral("meter-237-1.40"), QStringLiteral("1.50"));
  setValue(46, 1, 54, intBytes(4, 1));
  setValue(46, 1, 4, intBytes(0, 1));
  setValue(47, 1, 75, intBytes(1, 1));
  auto* f = open<frmMeterSetup_230>(1);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_EQ(f->TextBox(58).Text(), QStringLiteral("Active Alarm"));
  EXPECT_EQ(f->TextBox(99).Text(), QStringLiteral("ISO 6976 at 15 C"));
  showPage(*f, 3);
  typeInto(*f, 98, QStringLiteral("3"));
  clickOption(*f, 14);
  clickOption(*f, 13);
  EXPECT_EQ(f->TextBox(99).Text(), QStringLiteral("ISO 6976 at 15 C"));
  closeForms();

  connectPersona(QStringLiteral("meter-237-1.40"), QString());
  for (int point : {1, 2}) {
    SCOPED_TRACE(point);
    auto* g = open<frmMeterSetup_230>(static_cast<qint16>(point));
    ASSERT_TRUE(g) << said().toStdString();
    const bool pulses = point == 2;
    EXPECT_EQ(g->TextBox(52).Visible(), pulses);
    EXPECT_EQ(g->TextBox(93).Visible(), !pulses);
    closeForms();
  }
}

// A new configuration file of the 237 with two meter runs opens in the
// setup on its first run; an edit saved goes into the file.
TEST_F(SmallMeterSetupTest, TheSetupOpensOnAConfigurationFileOfThe237) {
  // A device is connected as well; the form works on the file's view it is given.
  connectPersona(QStringLiteral("meter-237-1.40"), QString());
  NewConfig230Choice choice;
  choice.meterRuns = QStringLiteral("2");
  NewConfigState state;
  state.SetupDefaultPoints();
  const QString path = QDir(dir.path()).filePath(QStringLiteral("meters.960"));
  ASSERT_TRUE(CreateConfigFile_230(path, choice, state)) << said().toStdString();
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
  ASSERT_TRUE(opened.view) << said().toStdString();
  auto* f = open<frmMeterSetup_230>(1, false, opened.view);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_EQ(f->ComboBox(0).ListCount(), 2);
  typeInto(*f, 1, QStringLiteral("File run"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(said(), QString());
  TLP_List rows{{46, 1, 1, {}}};
  ASSERT_EQ(opened.view->Config()->GetParameterValues(rows), 0);
  EXPECT_EQ(rows[0].Value.trimmed(), QStringLiteral("File run"));
  closeForms();
  releaseView(opened.view);
}

// --- the mid series --------------------------------------------------------------------------

TEST_F(SmallMeterSetupTest, TheMidSeriesFramesFollowDeviceTypeAndFirmware) {
  struct Case {
    const char* persona;
    int point;  // the turbine run where there is one
    bool gasQuality, limitEvents, turbineChoosable, kFactors, api55, sensorAlarms, standardBound;
  };
  const Case cases[] = {
      {"meter-523-2.40", 2, false, false, true, true, true, false, true},
      {"meter-523-2.41", 2, true, false, true, true, true, false, true},
      {"meter-523-2.48", 2, true, true, true, true, true, false, true},
      {"meter-524-2.41", 2, true, false, true, true, true, true, true},
      {"233-setup-1.19", 1, false, false, false, false, false, false, false},
      {"233-io", 1, true, true, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectPersona(QString::fromLatin1(c.persona), QString());
    auto* f = open<frmMeterSetup_520>(static_cast<qint16>(c.point));
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(f->OptionButton(54).Enabled(), c.turbineChoosable);
    if (!f->OptionButton(54).Value() && c.turbineChoosable) clickOption(*f, 54);
    EXPECT_EQ(f->OptionButton(54).Value(), c.turbineChoosable);
    EXPECT_EQ(shown(*f, f->Frame(7)), c.kFactors);
    EXPECT_EQ(shown(*f, f->Frame(4)), c.sensorAlarms);
    EXPECT_EQ(shown(*f, f->TextBox(75)), c.sensorAlarms);
    EXPECT_EQ(shown(*f, f->OptionButton(57)), c.sensorAlarms);
    EXPECT_EQ(testui::isBound(*f, f->OptionButton(56)), c.standardBound);
    showPage(*f, 2);
    EXPECT_EQ(shown(*f, f->Frame(12)), c.gasQuality);
    showPage(*f, 3);
    EXPECT_EQ(shown(*f, f->Frame(18)), c.limitEvents);
    EXPECT_EQ(shown(*f, f->Frame(19)), c.api55);
    closeForms();
  }
}

// "1993 ISO9951" is a choice of a 524's turbine meter only; an orifice
// meter always shows AGA.
TEST_F(SmallMeterSetupTest, TheMeterTypeLaysOutTheFormAndChoosesTheStandard) {
  connectPersona(QStringLiteral("meter-524-2.41"), QString());
  auto* f = open<frmMeterSetup_520>(2);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_TRUE(f->OptionButton(57).Enabled());
  EXPECT_EQ(f->OptionButton(56).Caption(), QStringLiteral("1996 AGA7"));
  EXPECT_EQ(BoundForm::rowCaption(f->TextBox(6)), QStringLiteral("&Uncorrected Volume :"));
  clickOption(*f, 57);
  clickOption(*f, 55);
  EXPECT_TRUE(f->OptionButton(56).Value());
  EXPECT_EQ(f->OptionButton(56).Caption(), QStringLiteral("1992 AGA3"));
  EXPECT_FALSE(f->OptionButton(57).Enabled());
  EXPECT_EQ(BoundForm::rowCaption(f->TextBox(6)), QStringLiteral("&Differential Pressure :"));
  showPage(*f, 1);
  EXPECT_TRUE(shown(*f, f->Frame(8)));
  showPage(*f, 3);
  EXPECT_TRUE(shown(*f, f->TextBox(44)));
  EXPECT_TRUE(shown(*f, f->Frame(25)));
}

// A saved change of the unit system captions the form in the new system at once.
TEST_F(SmallMeterSetupTest, AfterASavedUnitsChangeTheLabelsFollowTheNewSystem) {
  connectPersona(QStringLiteral("meter-523-2.41"), QString());
  auto* f = open<frmMeterSetup_520>(1);
  ASSERT_TRUE(f) << said().toStdString();
  const QString usPipe = f->Label(22).Caption();
  showPage(*f, 3);
  clickOption(*f, SmallMeterSetup::kMetricOption);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(said(), QString());
  EXPECT_EQ(value(15, 1, 25), intBytes(1, 1));
  EXPECT_EQ(f->unitsSystem(), 1);
  EXPECT_NE(f->Label(22).Caption(), usPipe);
  EXPECT_EQ(f->Label(22).Caption(), QStringLiteral("mm"));
  EXPECT_EQ(f->OptionButton(60).Caption(), QStringLiteral("MJ/kg"));
}

// --- what both forms share -------------------------------------------------------------------

TEST_F(SmallMeterSetupTest, TheTotalMolePercentIsRoundedAndShownRedAbove100) {
  struct Case {
    std::vector<const char*> components;
    const char* total;
    bool red;
  };
  const Case cases[] = {
      {{"20", "30", "50.00004"}, "100", false},
      {{"20", "30", "50.0001"}, "100.0001", true},
      {{"60", "abc", "15"}, "75", false},
  };
  for (const char* persona : {"meter-237-1.40", "meter-523-2.41"}) {
    SCOPED_TRACE(persona);
    connectPersona(QString::fromLatin1(persona), QString());
    const bool is237 = QString::fromLatin1(persona).contains(QLatin1String("237"));
    PointForm* f = is237 ? static_cast<PointForm*>(open<frmMeterSetup_230>(1)) : open<frmMeterSetup_520>(1);
    ASSERT_TRUE(f) << said().toStdString();
    const int first = 15, last = is237 ? 35 : 34, totalBox = is237 ? 77 : 35;
    showPage(*f, is237 ? 3 : 2);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.total);
      for (int i = first; i <= last; ++i) f->TextBox(i).setText(QStringLiteral("0"));
      int box = first;
      for (const char* v : c.components) typeInto(*f, box++, QString::fromLatin1(v));
      leaveBox(*f);
      ui::TextBox& total = f->TextBox(totalBox);
      EXPECT_EQ(total.Text(), QString::fromLatin1(c.total));
      EXPECT_EQ(total.BackColor(), c.red ? ui::kColorRed : ui::kColorButtonFace);
      EXPECT_EQ(total.ForeColor(), c.red ? ui::kColorWhite : ui::kColorWindowText);
    }
    closeForms();
  }
}

TEST_F(SmallMeterSetupTest, PickersOfferTheirListsAndSayManual) {
  struct Case {
    const char* persona;
    int point, button, box, list;
    const char* undefined = "Manual";  // what the undefined point reads
  };
  const Case cases[] = {
      {"meter-237-1.40", 1, 101, 6, 25}, {"meter-237-1.40", 2, 101, 6, 28}, {"meter-237-1.40", 1, 102, 7, 26},
      {"meter-237-1.40", 1, 103, 8, 27}, {"meter-237-1.40", 2, 105, 60, 37},
      {"meter-237-1.40", 1, 106, 92, 34, "Undefined"},  // the sampler output: none, not a hand value
      {"meter-523-2.41", 1, 101, 6, 18}, {"meter-523-2.41", 2, 101, 6, 36}, {"meter-523-2.41", 1, 103, 8, 18},
      {"meter-523-2.41", 2, 105, 60, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.button));
    connectPersona(QString::fromLatin1(c.persona), QString());
    const bool is237 = QString::fromLatin1(c.persona).contains(QLatin1String("237"));
    const qint16 point = static_cast<qint16>(c.point);
    PointForm* f = is237 ? static_cast<PointForm*>(open<frmMeterSetup_230>(point)) : open<frmMeterSetup_520>(point);
    ASSERT_TRUE(f) << said().toStdString();
    int asked = -1;
    FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString&, int list, bool, bool) {
      asked = list;
      return QStringLiteral("Undefined");
    }));
    for (int page = 0; page < f->SSTab().Tabs(); ++page) {
      showPage(*f, page);
      if (f->cmdButton(c.button).widget()->isVisibleTo(f)) break;
    }
    const QString opened = f->TextBox(c.box).Text();
    testui::press(*f, c.button);
    FormServices::setTlpSelector(nullptr);
    EXPECT_EQ(asked, c.list);
    EXPECT_EQ(f->TextBox(c.box).Text(), QString::fromLatin1(c.undefined));
    // An undefined point reads after the pick as it read when the form opened.
    if (opened == QLatin1String("Manual") || opened == QLatin1String("Undefined")) {
      EXPECT_EQ(opened, QString::fromLatin1(c.undefined));
      EXPECT_FALSE(f->mDataChanged);
    } else {
      EXPECT_TRUE(f->mDataChanged);
    }
    closeForms();
  }
}

// A read-only form writes nothing: its pickers take no click and Paste
// puts nothing of a copied run into it.
TEST_F(SmallMeterSetupTest, AReadOnlyFormRefusesEveryWritePickersAndPasteIncluded) {
  for (const char* persona : {"meter-237-1.40", "meter-523-2.41"}) {
    SCOPED_TRACE(persona);
    connectPersona(QString::fromLatin1(persona), QString());
    const bool is237 = QString::fromLatin1(persona).contains(QLatin1String("237"));
    auto openOn = [&](qint16 point, bool readOnly) -> PointForm* {
      if (is237) return open<frmMeterSetup_230>(point, readOnly);
      return open<frmMeterSetup_520>(point, readOnly);
    };
    PointForm* source = openOn(1, false);
    ASSERT_TRUE(source) << said().toStdString();
    testui::press(*source, kButtonCopy);
    closeForms();
    PointForm* f = openOn(2, true);
    ASSERT_TRUE(f) << said().toStdString();
    int asked = 0;
    FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString& current, int, bool, bool) {
      ++asked;
      return current + QStringLiteral("x");
    }));
    const QString description = f->TextBox(1).Text();
    // The clipboard holds a run of the same kind; Paste takes nothing of it.
    EXPECT_FALSE(f->cmdButton(kButtonPaste).Enabled());
    testui::press(*f, kButtonPaste);
    userinput::accessKey(f->cmdButton(kButtonPaste).widget(), Qt::Key_P);
    for (int page = 0; page < f->SSTab().Tabs(); ++page) {
      showPage(*f, page);
      for (int button : {101, 102, 103, 104, 105})
        if (f->cmdButton(button).widget()->isVisibleTo(f)) testui::press(*f, button);
    }
    FormServices::setTlpSelector(nullptr);
    for (int button : {101, 102, 103, 104, 105}) EXPECT_FALSE(f->cmdButton(button).Enabled()) << button;
    // The K factors of the turbine run are entered, yet no box takes an edit.
    for (int box : {61, 66, 71}) EXPECT_TRUE(f->TextBox(box).Locked() || !f->TextBox(box).Enabled()) << box;
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(f->TextBox(1).Text(), description);
    testui::press(*f, kButtonApply);
    EXPECT_FALSE(wroteSomething());
    closeForms();
  }
}

// A tag that could not name the meter's files is refused at Apply and at
// OK, however it came into the box (a paste here); the edit stays for
// correction. So is a value out of its parameter's range.
TEST_F(SmallMeterSetupTest, ABadTagOrAValueOutOfRangeIsRefusedAtApplyAndOk) {
  struct Case {
    const char* persona;
    int box, page;
    const char* text;
  };
  const Case cases[] = {
      {"meter-237-1.40", SmallMeterSetup::kTagBox, 0, "Mtr/1"},
      {"meter-523-2.41", SmallMeterSetup::kTagBox, 0, "Mtr|1"},
      {"meter-237-1.40", 98, 3, "300"},   // the heating value table, one byte
      {"meter-524-2.41", 76, 6, "300"},   // the sensor alarm deadband time, one byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + c.text);
    connectPersona(QString::fromLatin1(c.persona), QString());
    const bool is237 = QString::fromLatin1(c.persona).contains(QLatin1String("237"));
    PointForm* f = is237 ? static_cast<PointForm*>(open<frmMeterSetup_230>(1)) : open<frmMeterSetup_520>(1);
    ASSERT_TRUE(f) << said().toStdString();
    ui::FormRef<PointForm> ref(f);
    showPage(*f, c.page);
    QLineEdit* edit = f->TextBox(c.box).lineEdit();
    userinput::click(edit);
    edit->selectAll();
    if (c.box == SmallMeterSetup::kTagBox) {
      // Typed, the characters are refused; pasted, they reach the box.
      QApplication::clipboard()->setText(QString::fromLatin1(c.text));
      userinput::press(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
      userinput::type(edit, QString::fromLatin1(c.text));
    }
    ASSERT_EQ(f->TextBox(c.box).Text(), QString::fromLatin1(c.text));
    for (int button : {int(kButtonApply), int(kButtonOK)}) {
      SCOPED_TRACE(button);
      messages->clear();
      testui::press(*f, button);
      ASSERT_TRUE(ref);
      EXPECT_TRUE(f->isVisible());
      if (c.box == SmallMeterSetup::kTagBox) {
        EXPECT_EQ(said(), meterruns::kRefusedTagMessage);
      } else {
        EXPECT_FALSE(said().isEmpty());
      }
      EXPECT_FALSE(wroteSomething());
      EXPECT_EQ(f->TextBox(c.box).Text(), QString::fromLatin1(c.text));
    }
    closeForms();
  }
}

TEST_F(SmallMeterSetupTest, ThreeQuickListClicksDuringASlowReadGiveOneFurtherRead) {
  connectPersona(QStringLiteral("meter-523-2.41"), QString());
  auto* f = open<frmMeterSetup_520>(1);
  ASSERT_TRUE(f) << said().toStdString();
  // The requests of one point change.
  f->ComboBox(0).setListIndex(1);
  const int one = static_cast<int>(sim->requests().size());
  ASSERT_GT(one, 0);
  f->ComboBox(0).setListIndex(0);
  sim->clearRequests();
  sim->setReplyDelay(200);
  app::singleShot(50, [f] { f->ComboBox(0).setListIndex(0); });
  app::singleShot(100, [f] { f->ComboBox(0).setListIndex(1); });
  app::singleShot(150, [f] { f->ComboBox(0).setListIndex(0); });
  f->ComboBox(0).setListIndex(1);
  sim->setReplyDelay(0);
  EXPECT_EQ(static_cast<int>(sim->requests().size()), 2 * one);
  EXPECT_EQ(f->formDef.PointNumber, 1);
  EXPECT_FALSE(f->busy());
}

}  // namespace
