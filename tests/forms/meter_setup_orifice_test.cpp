// The flagship orifice meter setup over the simulated device: the opening
// rules by device type, version and series with the parameters they bind,
// the station list's units and locks, the early pressure loss mode write,
// the move of the meter's tree node, the tag's refused keys and the pickers.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "common/tlp_selector_wait.h"
#include "formkit/form_services.h"
#include "formkit/frm_tlp.h"
#include "shell/main_window_services.h"
#include "ui/controls.h"
#include "forms/points/frm_meter_setup_orifice_960.h"

using namespace formstest;

namespace {

// The tree's side of a station change: the moves asked for.
class RecordingTree : public ConfigTreeWindow {
 public:
  // Records only calls for point type 113. A move reported for another point type is dropped, so
  // it would not make the comparison in the station test fail.
  void MoveMeterNode(qint16 meter, qint16 station, qint16 meterPointType) override {
    if (meterPointType == 113) moves.push_back({meter, station});
  }
  // Pairs of meter and station in the order the calls came, both counted from 1: {1, 2} is run 1
  // moved to the second station. Nothing clears the list, so each case makes its own tree.
  std::vector<std::pair<int, int>> moves;
};

class OrificeMeterSetup : public FormsTest {
 protected:
  // Two stations (units `units1` and `units2`, locks) and two meter runs, both on station 1.
  void connectMeters(const DeviceSetup& setup, int units1 = 0, int units2 = 1, int lock1 = 0, int lock2 = 1) {
    // The pairs give a point type and its number of points, so the setValue calls below fill
    // points the device counts: two each of 112, 113 and 114.
    connect(setup, {{112, 2}, {113, 2}, {114, 2}, {124, 1}});
    setValue(112, 1, 0, textBytes("STN A"));
    setValue(112, 2, 0, textBytes("STN B"));
    setValue(112, 1, 4, intBytes(units1, 1));
    setValue(112, 2, 4, intBytes(units2, 1));
    // Parameter 66 is filled for type 15 alone; with another type lock1 and lock2 have no effect.
    if (setup.kivType == 15) {
      setValue(112, 1, 66, intBytes(lock1, 1));
      setValue(112, 2, 66, intBytes(lock2, 1));
    }
    setValue(113, 1, 0, textBytes("Meter 1"));
    // Parameter 11 holds the run's station as an index from 0, the same number the station list
    // uses: 0 is station 1, and choosing list index 1 later saves 1 here.
    setValue(113, 1, 11, intBytes(0, 1));
    setValue(113, 2, 11, intBytes(0, 1));
    // Whatever was said while connecting is dropped, so that said() reports just what the form
    // under test says.
    messages->clear();
  }
  // Gives an empty text when there was no message, which is why comparing with QString() means
  // that nothing was said. On a failure the joined texts show the reason.
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }
};

// Each row opens the form on a freshly connected device and checks two things: which frames and
// buttons show, and which parameter a control reads and writes. A wrong binding would put a value
// into a neighbouring parameter without any visible sign.
TEST_F(OrificeMeterSetup, OpeningRulesShowHideAndRebindByTypeVersionAndSeries) {
  struct Case {
    qint16 kivType;
    const char* version;
    // Decides between the two rows of type 6 at "3.10", which have the same type and version but
    // differ in tap frames and bindings. The type 15 rows pass 0.
    std::uint8_t series;
    bool meterType, moreAlarming, tapFrames, maintenance, aga, materials;
    // Bindings of the temperature tap's Upstream, its check box, pressure loss
    // Enter and value, Joule-Thomson Enter and value, the AGA alarming's Enabled.
    ControlBinding tempTap;
    // Bound to a whole parameter, while the option buttons beside it are bound to bits under a
    // mask with the value that selects them.
    ControlBinding calcUpstream;
    ControlBinding lossEnter;
    ControlBinding lossValue;
    ControlBinding jtEnter;
    ControlBinding jtValue;
    // none() in the rows where the AGA frames are hidden: no parameter may be attached to the
    // button there.
    ControlBinding agaEnabled;
  };
  // The rows sit on both sides of a change. For type 6 at "3.10" series 1 the 113 bindings move
  // down by one (37 to 36, 38 to 37, 39 to 38, 40 to 39), which frees 113.40 for the AGA alarming,
  // and the 114 values go from 52 to 48 and from 51 to 47. Type 15 keeps the old numbers and has
  // the AGA alarming at 113.41. The pairs "3.10"/"3.60" and "1.29"/"1.30" differ in the materials
  // alone.
  const Case cases[] = {
      {6, "1.21", 0, false, false, false, false, false, false, ControlBinding::bits(113, 37, 255, 1), ControlBinding::parameter(113, 38), ControlBinding::bits(113, 40, 255, 1), ControlBinding::parameter(114, 52),
       ControlBinding::bits(113, 39, 255, 1), ControlBinding::parameter(114, 51), ControlBinding::none()},
      {6, "1.52", 0, true, true, false, false, false, false, ControlBinding::bits(113, 37, 255, 1), ControlBinding::parameter(113, 38), ControlBinding::bits(113, 40, 255, 1), ControlBinding::parameter(114, 52),
       ControlBinding::bits(113, 39, 255, 1), ControlBinding::parameter(114, 51), ControlBinding::none()},
      {6, "3.10", 1, true, true, true, false, true, false, ControlBinding::bits(113, 36, 255, 1), ControlBinding::parameter(113, 37), ControlBinding::bits(113, 39, 255, 1), ControlBinding::parameter(114, 48),
       ControlBinding::bits(113, 38, 255, 1), ControlBinding::parameter(114, 47), ControlBinding::bits(113, 40, 255, 1)},
      // Series 2 keeps the design bindings in its hidden frames, but the hidden
      // pressure loss mode (113.40) gives way to the shown AGA alarming.
      {6, "3.10", 2, true, true, false, false, true, false, ControlBinding::bits(113, 37, 255, 1), ControlBinding::parameter(113, 38), ControlBinding::none(), ControlBinding::parameter(114, 52), ControlBinding::bits(113, 39, 255, 1),
       ControlBinding::parameter(114, 51), ControlBinding::bits(113, 40, 255, 1)},
      {6, "3.60", 1, true, true, true, false, true, true, ControlBinding::bits(113, 36, 255, 1), ControlBinding::parameter(113, 37), ControlBinding::bits(113, 39, 255, 1), ControlBinding::parameter(114, 48),
       ControlBinding::bits(113, 38, 255, 1), ControlBinding::parameter(114, 47), ControlBinding::bits(113, 40, 255, 1)},
      {15, "1.29", 0, true, true, true, true, true, false, ControlBinding::bits(113, 37, 255, 1), ControlBinding::parameter(113, 38), ControlBinding::bits(113, 40, 255, 1), ControlBinding::parameter(114, 52),
       ControlBinding::bits(113, 39, 255, 1), ControlBinding::parameter(114, 51), ControlBinding::bits(113, 41, 255, 1)},
      {15, "1.30", 0, true, true, true, true, true, true, ControlBinding::bits(113, 37, 255, 1), ControlBinding::parameter(113, 38), ControlBinding::bits(113, 40, 255, 1), ControlBinding::parameter(114, 52),
       ControlBinding::bits(113, 39, 255, 1), ControlBinding::parameter(114, 51), ControlBinding::bits(113, 41, 255, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version + " series " + std::to_string(c.series));
    connectMeters({c.kivType, QString::fromLatin1(c.version), c.series});
    auto* f = open<frmMeterSetupOrifice_960>();
    // Must stop the test rather than go on, since f is dereferenced from here; the messages tell
    // why the form did not open.
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(said(), QString());
    EXPECT_EQ(f->Frame(0).Visible(), c.meterType);
    EXPECT_EQ(f->OptionButton(16).Visible(), c.moreAlarming);
    // The first alarming button changes its meaning with its neighbour: alone it is a plain
    // "Enabled", beside button 16 it has to name the quantity it alarms on.
    EXPECT_EQ(f->OptionButton(1).Caption(),
              c.moreAlarming ? QStringLiteral("Alarm on Volume/Day") : QStringLiteral("Enabled"));
    for (int frame : {10, 11, 12}) EXPECT_EQ(f->Frame(frame).Visible(), c.tapFrames) << frame;
    EXPECT_EQ(f->Frame(13).Visible(), c.maintenance);
    EXPECT_EQ(f->Frame(15).Visible(), c.aga);
    EXPECT_EQ(f->Frame(16).Visible(), c.aga);
    EXPECT_EQ(f->OptionButton(29).Visible(), c.materials);
    // The bindings are checked in the rows with hidden frames too, because a hidden control that
    // stays bound can still claim a parameter that a shown one uses.
    EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(19), c.tempTap));
    EXPECT_TRUE(testui::bindsTo(*f, f->CheckBox(4), c.calcUpstream));
    EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(21), c.lossEnter));
    EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(25), c.lossValue));
    EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(24), c.jtEnter));
    EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(26), c.jtValue));
    EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(27), c.agaEnabled));
    EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("Meter 1"));
    closeForms();
  }
}

// Asks the static rules directly and opens no form. The device identifies itself with the given
// firmware, and the rules see the type and protocol version that result.
TEST_F(OrificeMeterSetup, ThePv4400TakesTheNewLayoutFrom210AndNeverTheAgaFrames) {
  struct Case {
    const char* firmware;
    bool moved;
  };
  // "2.09" and "2.10" lie on either side of the change; "2.11" shows that the new layout stays
  // after it.
  for (const Case& c : {Case{"2.09", false}, Case{"2.10", true}, Case{"2.11", true}}) {
    SCOPED_TRACE(c.firmware);
    const clsView& v = identifiedAt("pv4400-meter-2.10", c.firmware);
    EXPECT_EQ(frmMeterSetupOrifice_960::newLayout(v.KivType(), v.KivProtocolVersion(), 0), c.moved);
    EXPECT_FALSE(frmMeterSetupOrifice_960::showsAgaAlarms(v.KivType(), v.KivProtocolVersion()));
    EXPECT_TRUE(frmMeterSetupOrifice_960::showsMeterType(v.KivType(), v.KivProtocolVersion()));
  }
}

TEST_F(OrificeMeterSetup, CaptionsFollowTheChosenStationsUnitsAtOnce) {
  // The stations differ in units, 0 for the first and 1 for the second, so changing the station
  // must change the captions.
  connectMeters({6, QStringLiteral("3.60"), 1}, 0, 1);
  auto* f = open<frmMeterSetupOrifice_960>();
  ASSERT_TRUE(f) << said().toStdString();
  ASSERT_EQ(f->ComboBox(frmMeterSetupOrifice_960::kStationList).ListCount(), 2);
  EXPECT_EQ(f->ComboBox(frmMeterSetupOrifice_960::kStationList).List(1).trimmed(), QStringLiteral("STN B"));
  EXPECT_EQ(f->Label(4).Caption(), QStringLiteral("Inches"));
  EXPECT_EQ(f->Label(35).Caption(), QStringLiteral("MCF/Day"));
  // Run 1 starts on list index 0. Choosing index 1 recaptions the labels with nothing saved, and
  // counts as an edit.
  f->ComboBox(frmMeterSetupOrifice_960::kStationList).setListIndex(1);
  EXPECT_EQ(f->Label(4).Caption(), QStringLiteral("mm"));
  EXPECT_EQ(f->Label(35).Caption(), QStringLiteral("kM3/Day"));
  EXPECT_TRUE(f->mDataChanged);
  // The alarming's own units follow its option.
  f->OptionButton(18).setValue(true);
  // Label 35 answers to two sources: the station turned it from MCF/Day to kM3/Day, and now the
  // alarming option turns it to kg/Hr with the station unchanged.
  EXPECT_EQ(f->Label(35).Caption(), QStringLiteral("kg/Hr"));
}

TEST_F(OrificeMeterSetup, MaintenanceCanBeEnabledOnlyOnAnUnlockedStation) {
  struct Case {
    int lock;  // 112.66 of the meter's station: 0 locked
    bool enabledChoosable;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.lock);
    // Station 2 has lock value 1 in both cases. With 0 on station 1 the button must be disabled,
    // which would fail if the form read the lock of the wrong station.
    connectMeters({15, QStringLiteral("1.30"), 0}, 0, 1, c.lock, 1);
    auto* f = open<frmMeterSetupOrifice_960>();
    ASSERT_TRUE(f) << said().toStdString();
    // The other choice stays available whatever the lock, so only switching to button 25 is held
    // back.
    EXPECT_TRUE(f->OptionButton(26).Enabled());
    EXPECT_EQ(f->OptionButton(25).Enabled(), c.enabledChoosable);
    closeForms();
  }
}

// Switching the pressure loss to "Enter" with a new value writes the mode by
// itself before the engine's save; without a new value nothing goes early.
TEST_F(OrificeMeterSetup, TheEnteredPressureLossModeGoesOutBeforeTheSave) {
  struct Case {
    qint16 kivType;
    const char* version;
    std::uint8_t series;
    // The mode is a parameter of point type 113 and the value one of 114. Their numbers depend on
    // the layout: 40 and 52, or 39 and 48 for type 6 at "3.10" series 1.
    int modeParameter;
    int valueParameter;
    bool newValue;
  };
  const Case cases[] = {
      {15, "1.30", 0, 40, 52, true},
      {15, "1.30", 0, 40, 52, false},
      {6, "3.10", 1, 39, 48, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + (c.newValue ? " new value" : " same value"));
    connectMeters({c.kivType, QString::fromLatin1(c.version), c.series});
    // Mode 0 is the state before "Enter", so the value box opens locked and button 21 has to free
    // it.
    setValue(113, 1, static_cast<qint16>(c.modeParameter), intBytes(0, 1));
    setValue(114, 1, static_cast<qint16>(c.valueParameter), floatBytes(1.5F));
    auto* f = open<frmMeterSetupOrifice_960>();
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_TRUE(f->TextBox(25).Locked());
    f->OptionButton(21).setValue(true);
    EXPECT_FALSE(f->TextBox(25).Locked());
    // In the case without a new value the box keeps the 1.5 read from the device, and the mode is
    // the only thing changed.
    if (c.newValue) f->TextBox(25).setText(QStringLiteral("2.5"));
    f->cmdButton_Click(kButtonApply);
    EXPECT_EQ(said(), QString());
    const QList<WrittenRow> rows = writtenParameterRows();
    // Guards the access to rows[0] below and shows that Apply wrote something.
    ASSERT_FALSE(rows.isEmpty());
    // A mode row in first place is not enough: with the same value the mode may be the only row,
    // written by the ordinary save. It counts as early only when another row follows it.
    const bool early = rows.size() > 1 && rows[0].pointType == 113 && rows[0].parameter == c.modeParameter;
    EXPECT_EQ(early, c.newValue);
    // Early or not, the mode must end as 1; the two cases differ only in the order of writing and
    // in the value, 2.5 against 1.5.
    EXPECT_EQ(value(113, 1, static_cast<qint16>(c.modeParameter)), intBytes(1, 1));
    EXPECT_FLOAT_EQ(floatOf(value(114, 1, static_cast<qint16>(c.valueParameter))), c.newValue ? 2.5F : 1.5F);
    closeForms();
  }
}

TEST_F(OrificeMeterSetup, ASavedChangeOfStationMovesTheMetersNode) {
  struct Case {
    int button;
    int station;  // list index chosen
    std::vector<std::pair<int, int>> moves;
  };
  // A move is expected only when a different station is really saved. Apply with index 1 gives {1,
  // 2}; Apply with index 0 saves another edit and moves nothing; Cancel drops the new station.
  const Case cases[] = {
      {kButtonApply, 1, {{1, 2}}},
      {kButtonApply, 0, {}},
      {kButtonCancel, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.station));
    connectMeters({6, QStringLiteral("3.60"), 1});
    // The test keeps its own shared pointer, so that the recorded moves can be read after the form
    // has run.
    auto tree = std::make_shared<RecordingTree>();
    view->ConfigTree(tree);
    auto* f = open<frmMeterSetupOrifice_960>();
    ASSERT_TRUE(f) << said().toStdString();
    f->ComboBox(frmMeterSetupOrifice_960::kStationList).setListIndex(c.station);
    // The station is unchanged here, so another box is edited to give Apply something to save.
    // This shows that a save alone does not move the node.
    if (c.station == 0) f->TextBox(2).setText(QStringLiteral("4.026"));
    // Queued before the click, because a question raised during the click needs its answer ready.
    // "No" keeps the changes from being saved on Cancel.
    messages->queueAnswer(ui::Answer::No);
    f->cmdButton_Click(c.button);
    EXPECT_EQ(tree->moves, c.moves);
    if (c.button == kButtonApply) {
      EXPECT_EQ(value(113, 1, 11), intBytes(c.station, 1));
    }
    closeForms();
    // Takes the recording tree off the view before the next case connects and installs its own.
    view->ConfigTree(nullptr);
  }
}

TEST_F(OrificeMeterSetup, TheTagRefusesTheCharactersOfNoFileNameAndPickersSayManual) {
  connectMeters({6, QStringLiteral("3.60"), 1});
  auto* f = open<frmMeterSetupOrifice_960>();
  ASSERT_TRUE(f) << said().toStdString();
  for (char key : {'"', '/', '\\', ':', '*', '?', '<', '>', '|'}) {
    // The handler takes the key code by reference and sets it to 0 to refuse the key, so the char
    // is first copied into an int it can change.
    int ascii = key;
    f->TextBox(0).raiseKeyPress(ascii);
    EXPECT_EQ(ascii, 0) << key;
  }
  int letter = 'A';
  f->TextBox(0).raiseKeyPress(letter);
  EXPECT_EQ(letter, 'A');

  struct Case {
    int button, box, list;
    const char* answer;
    const char* shown;
  };
  // One row for each kind of answer: "Undefined" is shown as "Manual", a chosen point is shown as
  // the selector returned it.
  const Case cases[] = {{101, 5, 7, "Undefined", "Manual"}, {103, 7, 9, "AIN 1, EU", "AIN 1, EU"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // No list has this number, so the check below also fails when the button never calls the
    // selector.
    int askedList = -1;
    FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString&, int list, bool, bool) {
      askedList = list;
      return QString::fromLatin1(c.answer);
    }));
    // This text differs from both expected ones, so the text found after the click can only come
    // from the picker.
    f->TextBox(c.box).setText(QStringLiteral("SOFT 1, F1"));
    f->cmdButton_Click(c.button);
    EXPECT_EQ(askedList, c.list);
    EXPECT_EQ(f->TextBox(c.box).Text(), QString::fromLatin1(c.shown));
    EXPECT_TRUE(f->mDataChanged);
  }
  // The selector is held outside the test and its function refers to locals of the loop, so it
  // must not stay installed.
  FormServices::setTlpSelector(nullptr);
}

// The input pickers' lists offer the flagship's own inputs: its analog
// inputs (point type 103), never the older series' (3), beside the sensors'
// and RTDs' readings.
TEST_F(OrificeMeterSetup, TheInputPickersOfferTheFlagshipsAnalogInputs) {
  connectPersona(QStringLiteral("960-meter-3.60"), QString());
  // The program's own selector, as its composition installs it.
  FormServices::setTlpSelector(tlpSelectorDialog(programTlpSelectorHost()));
  // The lists behind the form's three input pickers; the test above sees buttons 101 and 103 ask
  // for 7 and 9.
  for (const int list : {7, 8, 9}) {
    SCOPED_TRACE(list);
    QList<int> types;
    // Has to be set up before the prompt below, which shows the dialog. The callback collects the
    // point type kept as item data of each entry and then clicks a button, so that the prompt can
    // return.
    testtlp::whenShown([&types](frmTLP& t) {
      auto& offered = t.control<ui::ListBox>(QStringLiteral("ListBox"), 0);
      for (int i = 0; i < offered.ListCount(); ++i) types << offered.ItemData(i);
      t.control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).pushButton()->click();
    });
    FormServices::PromptForTLP(view.get(), QString(), list, false, false);
    // Both checks are needed: 103 must be offered, and 3 must not appear beside it. An empty list
    // would pass the second check alone.
    EXPECT_TRUE(types.contains(103)) << "the analog inputs";
    EXPECT_FALSE(types.contains(3));
  }
  FormServices::setTlpSelector(nullptr);
}

}  // namespace

namespace {

// The personas of the meter forms: their stations' units and locks and the
// runs' stations, as the forms read them.
TEST_F(OrificeMeterSetup, ThePersonasStationsAndRunsReadAsTheyAreMade) {
  struct Case {
    const char* persona;
    bool locks;
  };
  for (const Case& c : {Case{"960-meter-3.60", false}, Case{"960l-meter-1.30", true}}) {
    SCOPED_TRACE(c.persona);
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(c.persona)), {});
    // Opens run 2, which the personas place on the second of three stations: list index 1, with
    // units that caption lengths in mm.
    auto* f = open<frmMeterSetupOrifice_960>(2);
    ASSERT_TRUE(f) << said().toStdString();
    ui::ComboBox& stations = f->ComboBox(frmMeterSetupOrifice_960::kStationList);
    ASSERT_EQ(stations.ListCount(), 3);
    EXPECT_EQ(stations.ListIndex(), 1);
    EXPECT_EQ(f->Label(4).Caption(), QStringLiteral("mm"));
    // Button 25 depends on the station's lock, so it is checked only for the persona that has
    // locks; there the run's station must allow it.
    if (c.locks) {
      EXPECT_TRUE(f->OptionButton(25).Enabled());
    }
    closeForms();
  }
}

}  // namespace

namespace {

// The station list cannot be read: the form cannot caption its values, says
// so and does not show.
TEST_F(OrificeMeterSetup, AStationListThatCannotBeReadIsToldBeforeTheFormCloses) {
  connectMeters({6, QStringLiteral("3.60"), 1});
  // Injected after connecting, so that the fault meets the form's own reads and not those of the
  // connection.
  sim->injectFault({kivsim::FaultKind::ErrorReply, 3});
  auto* f = open<frmMeterSetupOrifice_960>();
  EXPECT_FALSE(f);
  // Looks for this message among all that were said, so further messages about the failed opening
  // do not matter.
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Read Station List - FAILED."))) << said().toStdString();
}

}  // namespace

namespace {

// The PV4400 counts no meter runs (nor stations): the form says so.
TEST_F(OrificeMeterSetup, ADeviceWithoutOrificeRunsIsToldNotShown) {
  connectPersona(*kivsim::namedPersona(QStringLiteral("pv4400-meter-2.10")), {});
  auto* f = open<frmMeterSetupOrifice_960>();
  EXPECT_FALSE(f);
  // Compares the whole joined text, so the form must give this one message and no read failure
  // beside it.
  EXPECT_EQ(said(), QStringLiteral("There are no orifice meter runs on this device."));
}

}  // namespace
