// The flagship linear meter setup over the simulated meter values devices:
// the frames by device type and version, the layout of meter type and
// signal, the alarm units, the K factor locks, the pressure effect and tag
// checks, the pickers, read-only mode and the tree after saves.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "formkit/form_services.h"
#include "forms/points/frm_meter_setup_turbine_960.h"
#include "sim_meter_values.h"

using namespace formstest;

namespace {

// The tree's side of a station change: the moves asked for, by point type.
class RecordingTree : public ConfigTreeWindow {
 public:
  // Stores the arguments in a different order from the call: point type first, then meter, then
  // station. A move of meter 1 to station 2 is kept as {115, 1, 2}, which is the order the
  // expected values must use.
  void MoveMeterNode(qint16 meter, qint16 station, qint16 meterPointType) override {
    moves.push_back({meterPointType, meter, station});
  }
  // Kept in call order and compared as a whole, so a move asked for twice fails a test just as a
  // missing one does.
  std::vector<std::array<int, 3>> moves;
};

// Base of the tests below. Each test connects a simulated device first and opens the form
// afterwards, because the form lays itself out from the type and version of the connected device.
class LinearMeterSetup : public FormsTest {
 protected:
  void connectMeters(int type, const char* version, int series = 0) {
    connectPersona(kivsim::meterValuesPersona(type, QString::fromLatin1(version), series), {});
  }
  // Joins the messages shown so far into one line. An empty result is how a test checks that
  // opening raised no message, and the text doubles as the failure output when a form does not
  // open.
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }
  // Gives the numbers of the visible labels, joined by commas in the order they were passed, not
  // in screen order. With {8, 46, 53, 54} and only label 54 visible the result is "54"; expected
  // strings must follow the order of the list.
  static QString shownOf(frmMeterSetupTurbine_960& f, std::initializer_list<int> labels) {
    QStringList shown;
    for (int l : labels)
      if (f.Label(l).Visible()) shown << QString::number(l);
    return shown.join(QLatin1Char(','));
  }
};

TEST_F(LinearMeterSetup, FramesAndTabsByTypeAndVersion) {
  struct Case {
    int type;
    const char* version;
    bool speedOfSound, variableK, meterType, moreAlarming, maintenance, signal;
  };
  // The rows stand in pairs on both sides of a version limit, such as 1.20 and 1.30 for the
  // variable K factors or 3.61 and 3.62 for the signal frame. Versions compare as text: "10.00"
  // sorts before "3.62" because '1' is less than '3', and after "1.52" because '0' is greater than
  // '.', so it has the alarming options but no signal frame.
  const Case cases[] = {
      {6, "1.20", true, false, false, false, false, false}, {6, "1.30", true, true, false, false, false, false},
      {6, "1.50", true, true, true, false, false, false},   {6, "1.52", true, true, true, true, false, false},
      {6, "3.61", true, true, true, true, false, false},    {6, "3.62", true, true, true, true, false, true},
      // "10.00" comes before "3.62" as text, after "1.52".
      {6, "10.00", true, true, true, true, false, false},
      {15, "1.49", true, true, true, true, true, false},    {15, "1.50", true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.version);
    connectMeters(c.type, c.version, 1);
    auto* f = open<frmMeterSetupTurbine_960>();
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(said(), QString());
    EXPECT_EQ(f->SSTab().Tabs(), 6);
    EXPECT_EQ(f->Frame(6).Visible(), c.speedOfSound);
    EXPECT_EQ(f->Frame(7).Visible(), c.variableK);
    EXPECT_EQ(f->Frame(8).Visible(), c.meterType);
    // The tab follows the same condition as frame 8, so the two must appear and vanish together.
    EXPECT_EQ(f->SSTab().TabVisible(5), c.meterType);
    EXPECT_EQ(f->OptionButton(16).Visible(), c.moreAlarming);
    // Where option 16 is hidden, option 1 is not one of several alarm bases and reads simply
    // "Enabled".
    EXPECT_EQ(f->OptionButton(1).Caption(),
              c.moreAlarming ? QStringLiteral("Alarm on Volume/Day") : QStringLiteral("Enabled"));
    EXPECT_EQ(f->Frame(12).Visible(), c.maintenance);
    EXPECT_EQ(f->Frame(13).Visible(), c.signal);
    // Without the signal frame the run is laid out as a pulse or analog one.
    if (!c.signal) {
      // Option 19 must be set even though its frame is hidden, since the layout is taken from it:
      // with option 20 the row of button 104 would appear.
      EXPECT_TRUE(f->OptionButton(19).Value());
      EXPECT_FALSE(f->cmdButton(104).Visible());
      EXPECT_FALSE(f->TextBox(47).Visible());
    }
    EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("Linear 1"));
    ASSERT_EQ(f->ComboBox(frmMeterSetupTurbine_960::kStationList).ListCount(), 3);
    EXPECT_EQ(f->ComboBox(frmMeterSetupTurbine_960::kStationList).ListIndex(), 0);
    closeForms();
  }
}

TEST_F(LinearMeterSetup, ThePv4400HasEveryVersionedFrameButMaintenanceAndSignal) {
  for (const char* firmware : {"1.00", "2.19", "2.20"}) {
    SCOPED_TRACE(firmware);
    // The type and version come from the identified view rather than from constants, so the checks
    // below cover what identification yields for each firmware as well as the form's own
    // conditions.
    const clsView& v = identifiedAt("meters-pv4400-2.20", firmware);
    const qint16 type = v.KivType();
    const QString version = v.KivProtocolVersion();
    // The conditions below depend on the type; a wrong identification stops here instead of
    // showing up as six misleading failures.
    ASSERT_EQ(type, 11);
    EXPECT_TRUE(frmMeterSetupTurbine_960::showsSpeedOfSound(type, version));
    EXPECT_TRUE(frmMeterSetupTurbine_960::showsVariableKFactors(type, version));
    EXPECT_TRUE(frmMeterSetupTurbine_960::showsMeterType(type, version));
    EXPECT_TRUE(frmMeterSetupTurbine_960::showsMoreAlarming(type, version));
    EXPECT_FALSE(frmMeterSetupTurbine_960::showsMaintenance(type));
    EXPECT_FALSE(frmMeterSetupTurbine_960::showsMeterSignal(type, version));
  }
}

TEST_F(LinearMeterSetup, MeterTypeAndSignalLayTheInputsOut) {
  struct Case {
    int meterType, signal;  // option buttons
    const char* flowCaptions;
    const char* units;
    bool accumulatorRow;
    bool massTab;
    const char* accumulatorUnit;
  };
  const Case cases[] = {
      {12, 19, "8", "10,17,27", false, false, "MCF"},
      {12, 20, "54", "10,17,27", true, false, "MCF"},
      {13, 19, "46", "47,48,49", false, true, "Lb"},
      {13, 20, "53", "47,48,49", true, true, "Lb"},
  };
  connectMeters(15, "1.50");
  auto* f = open<frmMeterSetupTurbine_960>();
  ASSERT_TRUE(f) << said().toStdString();
  // The cases run on one open form, so each starts from the layout the previous one left. This
  // also proves that labels shown for one combination are hidden again by the next, as when 12
  // with 20 gives way to 13 with 19 and label 54 must make room for 46.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.meterType) + " " + std::to_string(c.signal));
    f->OptionButton(c.meterType).setValue(true);
    f->OptionButton(c.signal).setValue(true);
    EXPECT_EQ(shownOf(*f, {8, 46, 53, 54}), QString::fromLatin1(c.flowCaptions));
    EXPECT_EQ(shownOf(*f, {10, 17, 27, 47, 48, 49}), QString::fromLatin1(c.units));
    EXPECT_EQ(f->cmdButton(104).Visible(), c.accumulatorRow);
    EXPECT_EQ(f->TextBox(48).Visible(), c.accumulatorRow);
    EXPECT_EQ(f->Label(52).Visible(), c.accumulatorRow);
    // Enabled is a different matter from visible: the tab is visible on this device for both meter
    // types, but can be entered only with option 13.
    EXPECT_EQ(f->SSTab().TabEnabled(5), c.massTab);
    EXPECT_EQ(f->Label(51).Caption(), QString::fromLatin1(c.accumulatorUnit));
  }
  // Run 2 is a mass meter on an accumulator: read so.
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(shownOf(*f, {8, 46, 53, 54}), QStringLiteral("53"));
  EXPECT_TRUE(f->SSTab().TabEnabled(5));
}

TEST_F(LinearMeterSetup, AlarmingChoosesTheLimitsUnits) {
  struct Case {
    int option;
    int code;
    const char* caption;  // US units
  };
  // The last row goes from option 18 back to option 0, so the labels must return from 923 to 911
  // and not keep the unit of the option chosen before.
  const Case cases[] = {{1, 911, "MCF/Day"}, {16, 924, "Lb/Day"}, {17, 912, "MCF/Hr"}, {18, 923, "Lb/Hr"}, {0, 911, "MCF/Day"}};
  connectMeters(6, "3.62", 1);
  auto* f = open<frmMeterSetupTurbine_960>();
  ASSERT_TRUE(f) << said().toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    f->OptionButton(c.option).setValue(true);
    for (int label : {21, 19, 24}) {
      // The binding shows that the label was tied to another parameter, the caption that its text
      // was refreshed as well; either could go wrong alone.
      EXPECT_TRUE(testui::bindsTo(*f, f->Label(label), ControlBinding::parameter(115, c.code)));
      EXPECT_EQ(f->Label(label).Caption(), QString::fromLatin1(c.caption));
    }
  }
  // The other units of the form, for the station's units.
  EXPECT_EQ(f->Label(4).Caption(), QStringLiteral("Secs"));
  EXPECT_EQ(f->Label(30).Caption(), QStringLiteral("Ft/Sec"));
  EXPECT_EQ(f->Label(17).Caption(), QStringLiteral("Pulses/Cf"));
}

TEST_F(LinearMeterSetup, KFactorLocksFollowTheVariableKFactorsWhereTheDeviceHasThem) {
  struct Case {
    const char* version;
    int option;
    bool staticLocked, tableLocked;
  };
  const Case cases[] = {
      {"1.30", 6, true, false},
      {"1.30", 7, false, true},
      // Without variable K factors nothing is locked or freed by the options.
      {"1.20", 6, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.option));
    connectMeters(6, c.version, 1);
    auto* f = open<frmMeterSetupTurbine_960>();
    ASSERT_TRUE(f) << said().toStdString();
    // The opposite option is chosen first so that the wanted one is a real change whatever the
    // device had stored. For option 6 the table boxes are locked by 7 and must be freed again by
    // 6, while box 8 ends up locked.
    f->OptionButton(c.option == 6 ? 7 : 6).setValue(true);
    f->OptionButton(c.option).setValue(true);
    EXPECT_EQ(f->TextBox(8).Locked(), c.staticLocked);
    for (int box : {33, 38, 20, 43, 32, 21}) EXPECT_EQ(f->TextBox(box).Locked(), c.tableLocked) << box;
    closeForms();
  }
}

TEST_F(LinearMeterSetup, APositivePressureEffectIsRefusedAtApply) {
  struct Case {
    const char* text;
    bool refused;
    bool written;
  };
  // Letters are no number: the form kit refuses them before any write.
  const Case cases[] = {{"0", false, true}, {"-0.35", false, true}, {"0.01", true, false}, {"abc", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    connectMeters(15, "1.50");
    auto* f = open<frmMeterSetupTurbine_960>();
    ASSERT_TRUE(f) << said().toStdString();
    f->OptionButton(8).setValue(true);
    EXPECT_FALSE(f->TextBox(44).Locked());
    f->TextBox(44).setText(QString::fromLatin1(c.text));
    // Forgets the requests made by connecting and opening, so that only what Apply sends counts as
    // a write.
    sim->clearRequests();
    f->cmdButton_Click(kButtonApply);
    // Tells the two refusals apart: "0.01" is a number and brings this message, "abc" is stopped
    // without it, and neither is written. "0" lies on the limit and is accepted.
    EXPECT_EQ(messages->texts().contains(QStringLiteral("Value must be less than or equal to 0.")), c.refused)
        << said().toStdString();
    EXPECT_EQ(wroteSomething(), c.written);
    if (c.written) {
      EXPECT_EQ(value(115, 1, 50), intBytes(1, 1));
    }
    closeForms();
  }
}

TEST_F(LinearMeterSetup, TheTagRefusesFileNameCharactersByKeyAndAtSave) {
  connectMeters(6, "3.62", 1);
  auto* f = open<frmMeterSetupTurbine_960>();
  ASSERT_TRUE(f) << said().toStdString();
  for (char key : {'"', '/', '\\', ':', '*', '?', '<', '>', '|'}) {
    // The handler takes the key by reference and swallows it by setting it to 0, so each key needs
    // an int variable of its own.
    int ascii = key;
    f->TextBox(0).raiseKeyPress(ascii);
    EXPECT_EQ(ascii, 0) << key;
  }
  // A permitted key must come back unchanged; otherwise a handler that dropped every key would
  // pass the loop above.
  int letter = 'A';
  f->TextBox(0).raiseKeyPress(letter);
  EXPECT_EQ(letter, 'A');
  // Text that came another way (pasted) is refused when saved.
  f->TextBox(0).setText(QStringLiteral("Run/1"));
  sim->clearRequests();
  f->cmdButton_Click(kButtonApply);
  EXPECT_FALSE(wroteSomething());
  EXPECT_EQ(messages->texts().size(), 1);
}

TEST_F(LinearMeterSetup, PickersOfferTheirListsInOnePassAndSayManual) {
  connectMeters(6, "3.62", 1);
  auto* f = open<frmMeterSetupTurbine_960>(2);
  ASSERT_TRUE(f) << said().toStdString();
  struct Case {
    int button, box, list;
    const char* answer;
    const char* shown;
  };
  const Case cases[] = {{101, 2, 10, "PI 1, EU", "PI 1, EU"},
                        {102, 3, 11, "Undefined", "Manual"},
                        {103, 4, 12, "RTD 1, EU", "RTD 1, EU"},
                        {104, 47, 42, "PI 2, ACCUM", "PI 2, ACCUM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // No list has this number, so a button that never calls the selector fails the check below.
    int askedList = -1;
    FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString&, int list, bool, bool) {
      askedList = list;
      return QString::fromLatin1(c.answer);
    }));
    f->cmdButton_Click(c.button);
    EXPECT_EQ(askedList, c.list);
    EXPECT_EQ(f->TextBox(c.box).Text(), QString::fromLatin1(c.shown));
    EXPECT_TRUE(f->mDataChanged);
  }
  // The selector is shared beyond this test and its lambda refers to variables of the finished
  // loop pass, so it must be removed before anything else can call it.
  FormServices::setTlpSelector(nullptr);
}

TEST_F(LinearMeterSetup, AReadOnlyFormWritesNothingByAnyWay) {
  connectMeters(6, "3.62", 1);
  auto* f = open<frmMeterSetupTurbine_960>(1, true);
  ASSERT_TRUE(f) << said().toStdString();
  bool asked = false;
  // Returns the current value, so that even a wrongly opened picker would change nothing and only
  // the flag would report it.
  FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString& current, int, bool, bool) {
    asked = true;
    return current;
  }));
  f->cmdButton_Click(101);
  EXPECT_FALSE(asked);
  FormServices::setTlpSelector(nullptr);
  // Setting the text from code stands for a change that got into the form regardless; Apply must
  // still hold it back.
  f->TextBox(1).setText(QStringLiteral("changed"));
  sim->clearRequests();
  f->cmdButton_Click(kButtonApply);
  EXPECT_FALSE(wroteSomething());
}

TEST_F(LinearMeterSetup, ASavedChangeOfStationMovesTheRunsNode) {
  struct Case {
    int button;
    int station;  // list index chosen
    bool moved;
  };
  const Case cases[] = {
      {kButtonApply, 1, true},
      {kButtonApply, 0, false},
      // OK with "No" to "Do you want to save changes?": nothing is written.
      {kButtonOK, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.station));
    connectMeters(6, "3.62", 1);
    auto tree = std::make_shared<RecordingTree>();
    view->ConfigTree(tree);
    auto* f = open<frmMeterSetupTurbine_960>();
    ASSERT_TRUE(f) << said().toStdString();
    f->ComboBox(frmMeterSetupTurbine_960::kStationList).setListIndex(c.station);
    // Choosing index 0 leaves the station as it was, so another field is changed to give Apply
    // something to save. The save must then ask for no move.
    if (c.station == 0) f->TextBox(1).setText(QStringLiteral("same station"));
    messages->queueAnswer(ui::Answer::No);
    f->cmdButton_Click(c.button);
    // The list index and the stored value count stations from 0, the tree from 1: index 1 is
    // stored as 1 but moves the node to station 2, giving {115, 1, 2}.
    const std::vector<std::array<int, 3>> expected =
        c.moved ? std::vector<std::array<int, 3>>{{115, 1, c.station + 1}} : std::vector<std::array<int, 3>>{};
    EXPECT_EQ(tree->moves, expected);
    // The OK case chose index 2 and answered No, so the device must still hold 0.
    EXPECT_EQ(value(115, 1, 10), intBytes(c.button == kButtonApply ? c.station : 0, 1));
    closeForms();
    view->ConfigTree(nullptr);
  }
}

TEST_F(LinearMeterSetup, MaintenanceCanBeEnabledOnlyOnAStationThatAllowsIt) {
  connectMeters(15, "1.50");
  auto* f = open<frmMeterSetupTurbine_960>();
  ASSERT_TRUE(f) << said().toStdString();
  // Run 1 lies on station 1, which locks maintenance; run 2 on station 3.
  EXPECT_TRUE(f->OptionButton(14).Enabled());
  // Option 15 follows the station of the run shown, so it has to be worked out again when another
  // run is picked, not just once at opening.
  EXPECT_FALSE(f->OptionButton(15).Enabled());
  f->ComboBox(0).setListIndex(1);
  EXPECT_TRUE(f->OptionButton(15).Enabled());
}

TEST_F(LinearMeterSetup, ADeviceWithoutStationsOpensWithAnEmptyListAndSaysSo) {
  kivsim::Persona p = kivsim::meterValuesPersona(6, QStringLiteral("3.62"), 1);
  // The point type is removed from both maps, so that neither its tags nor its count still
  // suggests a station.
  p.tags.erase(112);
  p.numPoints.erase(112);
  connectPersona(p, {});
  // Opened as open() does, keeping what the opening said.
  auto* f = new frmMeterSetupTurbine_960();
  // The parent view has to be set before ShowTheForm, which reads the device through it.
  f->mParentView = view;
  forms.emplace_back(f);
  f->ShowTheForm(1, 0);
  ASSERT_TRUE(f->isVisible()) << said().toStdString();
  EXPECT_EQ(f->ComboBox(frmMeterSetupTurbine_960::kStationList).ListCount(), 0);
  EXPECT_TRUE(said().contains(QStringLiteral("There are no stations on this device"))) << said().toStdString();
}

}  // namespace
