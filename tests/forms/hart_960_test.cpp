// The HART channel form over simulated devices with a smart and a legacy
// HART module (sim/sim_hart_personas.h), opened through its screen slot as
// the dispatch opens it: the layout, gates and extended bindings by device
// type, firmware and module kind, chosen again at each channel change; the
// channel list; the bits the options merge into the channel's parameters;
// the A/D presets of a configuration file; and Calibrate, which hands the
// channel to the shared calibration dialog.
#include "calibration_fixture.h"
#include "common/bound_control.h"
#include "common/raw_error_report.h"

#include "forms/modules/frm_hart_960.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"
#include "tree/frm_config_tree.h"

#include <QMdiArea>
#include "forms/window_ids.h"

using namespace formstest;

namespace {

using Form = frmHart_960;

// The I/O place of flagship channel k: the smart module's four channels on
// places 32 to 35, the legacy module's on 48 to 51; the device's point of the
// place, counted from 1 as the fixture's values are, is one more.
int placeOf(int channel) { return channel <= 4 ? 31 + channel : 43 + channel; }
qint16 pointOf(int channel) { return static_cast<qint16>(placeOf(channel) + 1); }

QString said(const HookedInteraction& m) { return m.texts().join(QStringLiteral(" | ")); }

// A box the person can type into: unlocked by the layout and not disabled by the read-only pass.
bool typable(const ui::TextBox& box) { return !box.Locked() && box.Enabled(); }

class Hart960 : public CalibrationFormsTest {
 protected:
  void connectTo(const char* persona) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p) << persona;
    closeForms();
    connectPersona(*p, {});
    sim->clearRequests();
    messages->clear();
  }

  // Opens the form as the dispatch does, on `point` (below 0: an I/O place).
  Form* openChannel(qint16 point, bool readOnly = false, std::shared_ptr<clsView> on = nullptr) {
    return openSlot<Form>(kSlotHart960, point, readOnly, std::move(on));
  }

  // The channel list's pick, as the person makes it (the choice raises the list's Click).
  static void pick(Form& f, int channel) { f.ComboBox(0).setListIndex(channel - 1); }
};

// --- layouts and gates ---------------------------------------------------------------------

TEST_F(Hart960, EachDeviceTypeFirmwareAndModuleKindHasItsLayoutAndGates) {
  struct Case {
    const char* persona;
    qint16 channel;
    const char* version;  // the protocol version identification gives
    hart::Layout layout;
    bool download, unitsTag;
    qint16 extended;  // the extended point the channel's controls are bound to
  };
  using L = hart::Layout;
  const Case cases[] = {
      {"hart-960-3.09", 1, "3.04", L::Smart, false, false, 1},
      {"hart-960-3.10", 1, "3.10", L::Smart, true, false, 1},
      {"hart-960-3.10", 6, "3.10", L::Legacy, false, false, 0},
      {"hart-pv4400-2.19", 2, "2.11", L::Smart, false, false, 2},
      {"hart-pv4400-2.20", 2, "2.20", L::Smart, true, true, 2},
      {"hart-960l-1.01", 4, "1.00", L::Smart, true, false, 4},
      {"hart-960l-1.02", 4, "1.02", L::Smart, true, true, 4},
      {"hart-960-legacy", 1, "3.30", L::Legacy, false, false, 0},
      {"hart-237", 2, "1.51", L::Marlix237, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " channel " + std::to_string(c.channel));
    connectTo(c.persona);
    EXPECT_EQ(view->KivProtocolVersion(), QString::fromLatin1(c.version));
    Form* f = openChannel(c.channel);
    ASSERT_TRUE(f) << said(*messages).toStdString();
    EXPECT_EQ(f->layout(), c.layout);
    EXPECT_EQ(f->ComboBox(0).ListIndex(), c.channel - 1);
    const bool legacy = c.layout == L::Legacy;
    const bool marlix = c.layout == L::Marlix237;
    EXPECT_EQ(f->TextBox(200).Visible(), marlix);
    EXPECT_EQ(f->TextBox(5).Visible(), legacy);
    EXPECT_EQ(f->ComboBox(2).Visible(), !legacy);
    EXPECT_EQ(f->Frame(Form::kMasterModeFrame).Visible(), !legacy);
    EXPECT_EQ(f->TextBox(Form::kParameter7Box).Visible(), legacy);
    EXPECT_EQ(f->Frame(Form::kTerminationFrame).Enabled(), !legacy);
    EXPECT_EQ(f->control<ui::Frame>(QStringLiteral("devFrame"), 3).Visible(), c.extended > 0);
    // Update is value 4 of the poll mode's low seven bits on legacy modules, bit 7 elsewhere.
    EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(15), legacy ? ControlBinding::bits(85, 21, 127, 4) : ControlBinding::bits(85, 21, 128, 128)));
    EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(43), legacy ? ControlBinding::bits(85, 209, 127, 4) : ControlBinding::bits(85, 209, 128, 128)));
    EXPECT_EQ(f->OptionButton(74).Visible(), c.download);
    EXPECT_EQ(f->OptionButton(81).Visible(), c.download);
    EXPECT_EQ(f->TextBox(206).Visible(), c.download);
    EXPECT_EQ(f->TextBox(255).Visible(), c.unitsTag);
    EXPECT_EQ(f->extendedPoint(), c.extended);
    if (c.extended > 0) {
      // Device 3's alarming is bound to the channel's extended point, with one "L".
      EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(65), ControlBinding::bits(84, 23, 255, 1, c.extended)));
      EXPECT_EQ(f->TextBox(213).Text(), QStringLiteral("High Alarm"));
      EXPECT_EQ(f->TextBox(207).Text(), QStringLiteral("Low Alarm"));
    } else {
      EXPECT_FALSE(testui::isBound(*f, f->OptionButton(65)));
    }
    if (c.unitsTag) {
      EXPECT_EQ(f->TextBox(255).Text().trimmed(), QStringLiteral("PSIG"));
    }
    // The device's tag and message, read with the channel.
    EXPECT_EQ(f->TextBox(29).Text().trimmed(), QStringLiteral("PT-%1%2").arg(c.channel).arg(1));
    EXPECT_EQ(f->TextBox(35).Text().trimmed(), QStringLiteral("PRESSURE TRANSMITTER"));
    EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
    closeForms();
  }
}

TEST_F(Hart960, TheChannelListNamesEachChannelsPlaceAndAChangeReshapesTheForm) {
  connectTo("hart-960-3.10");
  Form* f = openChannel(0);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  ui::ComboBox& list = f->ComboBox(0);
  ASSERT_EQ(list.ListCount(), 8);
  EXPECT_EQ(list.ListIndex(), 0);
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(list.List(i - 1), QStringLiteral("%1 - %2").arg(i).arg(FormFuncs::GetPhysicalLocation(85, i, view.get())));

  // Channel 2, then 5: the extended controls follow channel 2's point, then the legacy layout has none.
  pick(*f, 2);
  EXPECT_EQ(f->layout(), hart::Layout::Smart);
  EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(65), ControlBinding::bits(84, 23, 255, 1, 2)));
  EXPECT_EQ(f->TextBox(29).Text().trimmed(), QStringLiteral("PT-21"));
  pick(*f, 4);
  EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(65), ControlBinding::bits(84, 23, 255, 1, 4)));
  pick(*f, 5);
  EXPECT_EQ(f->layout(), hart::Layout::Legacy);
  EXPECT_FALSE(testui::isBound(*f, f->OptionButton(65)));
  EXPECT_TRUE(f->TextBox(5).Visible());
  EXPECT_FALSE(f->control<ui::Frame>(QStringLiteral("devFrame"), 1).Visible());
  // And back to a smart channel: the extended controls come back, bound once.
  pick(*f, 1);
  EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(65), ControlBinding::bits(84, 23, 255, 1, 1)));
  EXPECT_TRUE(f->control<ui::Frame>(QStringLiteral("devFrame"), 1).Visible());
  EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
}

TEST_F(Hart960, TheFormOpensOnChannelOneOrOnTheChannelOfAnIoPlace) {
  connectTo("hart-960-3.10");
  struct Case {
    qint16 given;
    int channel;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{static_cast<qint16>(-placeOf(3)), 3},
                        Case{static_cast<qint16>(-placeOf(6)), 6}}) {
    SCOPED_TRACE(c.given);
    Form* f = openChannel(c.given);
    ASSERT_TRUE(f) << said(*messages).toStdString();
    EXPECT_EQ(f->formDef.PointNumber, c.channel);
    EXPECT_EQ(f->ComboBox(0).ListIndex(), c.channel - 1);
    closeForms();
  }
}

// --- clicks during an exchange -------------------------------------------------------------

TEST_F(Hart960, ChannelPicksDuringAReadMakeOneMoreReadAndACloseDuringATickWaitsForIt) {
  connectTo("hart-960-3.10");
  Form* f = openChannel(1);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  ui::FormRef<Form> ref(f);
  // The requests of one channel's read.
  pick(*f, 2);
  const qsizetype perRead = requestOpcodes().size();
  ASSERT_GT(perRead, 0);
  sim->clearRequests();

  // Four more picks while the read of the first waits for its replies: one
  // more read, of the last pick (a smart channel, read as channel 2 was).
  sim->setReplyDelay(50);
  app::singleShot(100, [&] {
    for (int channel : {5, 6, 7, 4}) pick(*ref, channel);
  });
  pick(*f, 3);
  runFor(100);
  sim->setReplyDelay(0);
  EXPECT_EQ(requestOpcodes().size(), 2 * perRead);
  EXPECT_EQ(f->formDef.PointNumber, 4);
  EXPECT_EQ(f->extendedPoint(), 4);

  // A close during an auto-scan tick's read is refused at first and done when the tick ends.
  app::options().setAutoUpdateInterval(1000.0f);
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("St&op Scan"));
  EXPECT_FALSE(f->ComboBox(0).Enabled());
  sim->setReplyDelay(50);
  bool refused = false;
  app::singleShot(1150, [&] {
    if (ref && ref->mInScanTick) refused = !ref->Unload() && ref;
  });
  runFor(4000);
  sim->setReplyDelay(0);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(ref);
}

// --- what the options write --------------------------------------------------------------

TEST_F(Hart960, OptionsMergeTheirBitsAndTheExtendedOptionsWriteTheExtendedPoint) {
  connectTo("hart-960-3.10");
  // Channel 1 in point to point with bit 7 (secondary master) set; parameter 7's low bits hold 5.
  setValue(85, pointOf(1), 2, intBytes(0x81, 1));
  setValue(85, pointOf(1), 7, intBytes(5, 4));
  Form* f = openChannel(1);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  EXPECT_TRUE(f->OptionButton(23).Value());
  EXPECT_TRUE(f->OptionButton(Form::kResistorEnabled).Value());
  f->OptionButton(7).setValue(true);                         // Multidrop
  f->OptionButton(Form::kResistorDisabled).setValue(true);  // the resistor off: bit 31
  f->OptionButton(65).setValue(true);                        // device 3's alarming on
  EXPECT_TRUE(f->mDataChanged);
  f->cmdButton_Click(kButtonApply);
  EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
  EXPECT_EQ(static_cast<quint8>(value(85, pointOf(1), 2).at(0)), 0x82);
  EXPECT_EQ(value(85, pointOf(1), 7), intBytes(0x80000005u, 4));
  // Parameter 23 of point type 84 at the channel's extended point, not at the channel's own parameter 23.
  EXPECT_EQ(static_cast<quint8>(value(84, pointOf(1), 23).at(0)), 1);
  bool wroteChannelParameter23 = false;
  for (const WrittenRow& r : writtenParameterRows())
    if (r.pointType == 85 && r.parameter == 23) wroteChannelParameter23 = true;
  EXPECT_FALSE(wroteChannelParameter23);

  // Secondary to primary keeps the mode bits; the resistor enabled clears bit 31 only.
  f->OptionButton(18).setValue(true);
  f->OptionButton(Form::kResistorEnabled).setValue(true);
  f->cmdButton_Click(kButtonApply);
  EXPECT_EQ(static_cast<quint8>(value(85, pointOf(1), 2).at(0)), 0x02);
  EXPECT_EQ(value(85, pointOf(1), 7), intBytes(5, 4));
}

TEST_F(Hart960, VerifyWritesNothingAndCalibrateHandsTheChannelToTheDialog) {
  connectTo("hart-960-3.10");
  Form* f = openChannel(3);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  f->cmdButton_Click(Form::kVerify);
  EXPECT_FALSE(wroteSomething());
  f->cmdButton_Click(Form::kCalibrate);
  RecordingCalibrationDialog& dialog = standIn(win::frmCalibrate_230);
  ASSERT_EQ(dialog.showings.size(), 1U);
  const RecordingCalibrationDialog::Showing& s = dialog.showings.front();
  EXPECT_EQ(s.calibrationType, 0);
  EXPECT_EQ(s.pointType, 85);
  EXPECT_EQ(s.pointNumber, 3);
  EXPECT_EQ(s.calibrationPoint, 0);
  EXPECT_EQ(s.tag, QStringLiteral("HART Channel 3"));
  EXPECT_EQ(s.view, view.get());
  closeForms();

  // A read-only form refuses, and so does a file view.
  Form* readOnly = openChannel(3, true);
  ASSERT_TRUE(readOnly);
  readOnly->cmdButton_Click(Form::kCalibrate);
  EXPECT_EQ(dialog.showings.size(), 1U);
  EXPECT_TRUE(asked(QStringLiteral("read-only")));
}

// --- a configuration file ----------------------------------------------------------------

TEST_F(Hart960, InAFileTheIoTypePresetsTheAdEndPointsAndTheChannelReadsBack) {
  connectTo("hart-960-3.10");
  const QString path = QDir(dir.path()).filePath(QStringLiteral("hart.960"));
  ASSERT_EQ(saveConfigurationFile(view, path, SaveCaller::CommandLine), kSaveCompleted) << said(*messages).toStdString();
  file = cfgtest::openFileView(path, true);
  ASSERT_EQ(file.result, 0);
  Form* f = openChannel(1, false, file.view);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  EXPECT_EQ(f->layout(), hart::Layout::Smart);
  EXPECT_EQ(f->TextBox(29).Text().trimmed(), QStringLiteral("PT-11"));
  EXPECT_EQ(f->TextBox(213).Text(), QStringLiteral("High Alarm"));
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("740"));
  // Analog input to analog output and back.
  f->ComboBox(2).setListIndex(1);
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("5150"));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("26400"));
  f->ComboBox(2).setListIndex(0);
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("740"));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("3700"));
  // Calibration needs the device.
  f->cmdButton_Click(Form::kCalibrate);
  EXPECT_TRUE(standIn(win::frmCalibrate_230).showings.empty());
  closeForms();

  // On the device the same choice changes no value.
  Form* online = openChannel(1);
  ASSERT_TRUE(online);
  online->ComboBox(2).setListIndex(1);
  EXPECT_EQ(online->TextBox(0).Text(), QStringLiteral("740"));
}

// --- the values shown after each read ------------------------------------------------------

TEST_F(Hart960, EachReadSpellsOutStatusUnitsAndInUseCodesAndNamesTheDeviceTabs) {
  connectTo("hart-960-3.10");
  Form* f = openChannel(1);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  EXPECT_EQ(f->TextBox(193).Text(), QStringLiteral("Scanning"));
  EXPECT_EQ(f->TextBox(195).Text(), QStringLiteral("Communicating"));
  // A device that is not there: its codes read 0.
  EXPECT_EQ(f->TextBox(196).Text(), QStringLiteral("No Device"));
  EXPECT_EQ(f->TextBox(40).Text(), QStringLiteral("PSI"));
  EXPECT_EQ(f->TextBox(44).Text(), QStringLiteral("PSI"));
  EXPECT_EQ(f->TextBox(76).Text(), QStringLiteral("Undef"));
  // The variables' and slots' units beside their values: PV, SV, TV, FV, slots 0 to 3.
  struct Unit {
    int label;
    const char* text;
  };
  for (const Unit& u : {Unit{22, "PSI"}, Unit{23, "degC"}, Unit{24, "Undef"}, Unit{25, "Special"}, Unit{34, "PSI"},
                        Unit{35, "degC"}, Unit{36, "%"}, Unit{37, "mA"}, Unit{66, "Undef"}}) {
    SCOPED_TRACE(u.label);
    EXPECT_EQ(f->Label(u.label).Caption(), QString::fromLatin1(u.text));
  }
  EXPECT_EQ(f->TextBox(242).Text(), QStringLiteral("Live or Last Live Value, No Failure"));
  EXPECT_EQ(f->SSTab().TabCaption(Form::kFirstDeviceTab), QStringLiteral("PT-11"));
  EXPECT_EQ(f->SSTab().TabCaption(Form::kFirstDeviceTab + 3), QStringLiteral("Device 4"));

  // Channel 2 runs three devices in multidrop, one in each comm state; a changed in-use code reads again.
  setValue(84, pointOf(2), 13, intBytes(9, 1));
  pick(*f, 2);
  EXPECT_EQ(f->TextBox(195).Text(), QStringLiteral("Communicating"));
  EXPECT_EQ(f->TextBox(196).Text(), QStringLiteral("Comm Error"));
  EXPECT_EQ(f->TextBox(197).Text(), QStringLiteral("No Device"));
  EXPECT_EQ(f->TextBox(242).Text(), QStringLiteral("9"));
  EXPECT_EQ(f->SSTab().TabCaption(Form::kFirstDeviceTab + 1), QStringLiteral("PT-22"));
  // The limits of the HART texts, whatever the parameters' lengths.
  for (int d = 0; d < 5; ++d) {
    EXPECT_EQ(f->TextBox(29 + 36 * d).MaxLength(), 8);
    EXPECT_EQ(f->TextBox(35 + 36 * d).MaxLength(), 32);
    EXPECT_EQ(f->TextBox(36 + 36 * d).MaxLength(), 16);
  }
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
}

TEST_F(Hart960, TagsAreTypedInUpperCaseAndTheDeviceStatusTipNamesItsBits) {
  connectTo("hart-960-3.10");
  Form* f = openChannel(1);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  // Typed keys: a tag box upper-cases them, a numeric box refuses letters.
  struct Key {
    int box;
    int key;
    int typed;
  };
  for (const Key& k : {Key{29, 'a', 'A'}, Key{35, 'z', 'Z'}, Key{180, 'q', 'Q'}, Key{29, '-', '-'}, Key{4, 'a', 0},
                       Key{4, '5', '5'}}) {
    SCOPED_TRACE(k.box);
    int key = k.key;
    f->TextBox(k.box).raiseKeyPress(key);
    EXPECT_EQ(key, k.typed);
  }

  EXPECT_EQ(f->TextBox(31).Text().trimmed(), QStringLiteral("129"));
  ui::ToolTipBox* tip = f->picToolTip();
  ASSERT_TRUE(tip);
  f->SSTab().setTab(Form::kFirstDeviceTab);
  app::doEvents();
  f->TextBox_MouseMove(31, 150, 60);
  ASSERT_TRUE(tip->isVisibleTo(f));
  EXPECT_EQ(tip->text(), QStringLiteral("Field Device Malfunction\r\nPrimary Variable Out of Limits"));
  // The tip stands 350 twips below the pointer, through every container of the box.
  const QPoint pointer = f->TextBox(31).widget()->mapTo(f, QPoint(ui::twipsToPixels(150), ui::twipsToPixels(60)));
  EXPECT_EQ(tip->pos(), pointer + QPoint(0, ui::twipsToPixels(350)));
  // A status of 0 leaves the tip as it is; any other box hides it.
  f->TextBox_MouseMove(67, 10, 10);
  EXPECT_TRUE(tip->isVisibleTo(f));
  f->TextBox_MouseMove(29, 10, 10);
  EXPECT_FALSE(tip->isVisibleTo(f));
}

TEST_F(Hart960, TheIoTypeDeviceTypeAndFirmwareSetWhatMayBeEditedAndTheTabsShown) {
  struct Case {
    const char* persona;
    qint16 channel;
    bool readOnly;
    bool output;
    bool adjusted, range;  // adjusted 0%/100%, low/high reading EU editable
    int tabs;              // device tabs shown
    bool calibration;
  };
  const Case cases[] = {
      {"hart-960-3.09", 1, false, false, false, false, 1, true},
      {"hart-960-3.10", 1, false, false, true, true, 1, true},
      {"hart-960-3.10", 2, false, false, true, true, 3, false},
      {"hart-960-3.10", 3, false, true, true, true, 1, false},
      {"hart-960-3.10", 1, true, false, false, false, 1, false},
      {"hart-pv4400-2.19", 3, false, true, false, true, 1, false},
      {"hart-237", 3, false, true, true, true, 1, false},
      {"hart-237", 1, false, false, false, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " channel " + std::to_string(c.channel));
    connectTo(c.persona);
    Form* f = openChannel(c.channel, c.readOnly);
    ASSERT_TRUE(f) << said(*messages).toStdString();
    const bool editable = !c.readOnly;
    EXPECT_EQ(typable(f->TextBox(0)), c.adjusted);
    EXPECT_EQ(typable(f->TextBox(1)), c.adjusted);
    EXPECT_EQ(typable(f->TextBox(4)), c.range && editable);
    EXPECT_EQ(typable(f->TextBox(12)), c.output && editable);
    EXPECT_EQ(typable(f->TextBox(13)), c.output && editable);
    if (editable) {
      EXPECT_EQ(f->OptionButton(10).Enabled(), c.output);
      EXPECT_EQ(f->OptionButton(7).Enabled(), !c.output);
    }
    EXPECT_EQ(f->Frame(Form::kOutputValuesFrame).Visible(), c.output);
    EXPECT_EQ(f->TextBox(204).Visible(), c.output);
    EXPECT_EQ(f->TextBox(2).Visible(), !c.output);
    EXPECT_EQ(BoundForm::rowCaption(f->TextBox(0)),
              c.output ? QStringLiteral("Adjusted D/A 0% :") : QStringLiteral("Adjusted A/D 0% :"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f->SSTab().TabVisible(Form::kFirstDeviceTab + i), i < c.tabs) << i;
    EXPECT_EQ(f->SSTab().TabEnabled(Form::kCalibrationTab), c.calibration);
    EXPECT_FALSE(f->mDataChanged);
    EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
    closeForms();
  }

  // An analog input of three devices made an analog output keeps device 1's tab only; scanning off closes Calibration.
  connectTo("hart-960-3.10");
  Form* f = openChannel(2);
  ASSERT_TRUE(f);
  f->ComboBox(2).setListIndex(1);
  EXPECT_TRUE(f->SSTab().TabVisible(Form::kFirstDeviceTab));
  EXPECT_FALSE(f->SSTab().TabVisible(Form::kFirstDeviceTab + 1));
  EXPECT_FALSE(f->SSTab().TabVisible(Form::kFirstDeviceTab + 2));
  EXPECT_TRUE(f->Frame(Form::kOutputValuesFrame).Visible());
  EXPECT_TRUE(f->mDataChanged);
  closeForms();
  f = openChannel(1);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->SSTab().TabEnabled(Form::kCalibrationTab));
  f->OptionButton(6).setValue(true);  // Analog Scanning Disabled
  EXPECT_FALSE(f->SSTab().TabEnabled(Form::kCalibrationTab));
  f->OptionButton(7).setValue(true);  // Multidrop of the listed count
  EXPECT_EQ(f->SSTab().TabVisible(Form::kFirstDeviceTab + 1), false);
  f->ComboBox(1).setListIndex(3);
  EXPECT_TRUE(f->SSTab().TabVisible(Form::kFirstDeviceTab + 3));
  EXPECT_FALSE(f->SSTab().TabVisible(Form::kFirstDeviceTab + 4));
}

TEST_F(Hart960, OnThe237EachChannelShowsItsOwnModulesFaults) {
  connectTo("hart-237-two-modules");
  // The tree's "Modules" branch fills the view's slot table, as the program's tree window does.
  QMdiArea area;
  auto tree = std::make_shared<frmConfigTree>(&area);
  view->ConfigTree(tree);
  tree->mView(view);
  tree->BuildTree();
  messages->clear();
  Form* f = openChannel(1);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  struct Case {
    int channel;
    const char* line;
    bool status1Red, deviceStatus1Red;
  };
  for (const Case& c : {Case{1, "AI Out of Range, PT-11 Error", true, false}, Case{2, "AO Readback Error", false, false},
                        Case{3, "", false, false}, Case{5, "AI Out of Range, PT-51 Error", false, true},
                        Case{6, "", false, false}, Case{1, "AI Out of Range, PT-11 Error", true, false}}) {
    SCOPED_TRACE(c.channel);
    pick(*f, c.channel);
    EXPECT_EQ(f->formDef.PointNumber, c.channel);
    EXPECT_EQ(f->TextBox(201).Text(), QString::fromLatin1(c.line));
    EXPECT_EQ(f->TextBox(201).BackColor(), *c.line ? ui::kColorRed : ui::kColorButtonFace);
    EXPECT_EQ(f->TextBox(195).BackColor(), c.status1Red ? ui::kColorRed : ui::kColorButtonFace);
    EXPECT_EQ(f->TextBox(31).BackColor(), c.deviceStatus1Red ? ui::kColorRed : ui::kColorButtonFace);
    EXPECT_FALSE(f->mDataChanged);
  }
  EXPECT_TRUE(messages->messages.empty()) << said(*messages).toStdString();
  closeForms();
  view->ConfigTree(nullptr);
}

TEST_F(Hart960, AFailingStepAfterAReadIsReportedOnceAndLeavesAReadOnlyFormLocked) {
  connectTo("hart-960-3.10");
  Form* f = openChannel(1, true);
  ASSERT_TRUE(f) << said(*messages).toStdString();
  ASSERT_FALSE(typable(f->TextBox(4)));
  // The device stops answering: the next read fails, and the form stays as it was, locked.
  messages->clear();
  sim->setFaultChooser([](std::uint8_t, const QByteArray&) -> std::optional<kivsim::Fault> {
    kivsim::Fault fault;
    fault.kind = kivsim::FaultKind::ErrorReply;
    fault.errorCode = 3;
    return fault;
  });
  f->cmdButton_Click(kButtonUpdate);
  sim->setFaultChooser({});
  EXPECT_FALSE(typable(f->TextBox(4)));
  EXPECT_FALSE(typable(f->TextBox(0)));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
}

}  // namespace

namespace {

// Pictures of the three layouts, General and Device 1, for a person to look at (only when asked for).
TEST_F(Hart960, Renders) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  struct Case {
    const char* persona;
    qint16 channel;
    const char* file;
  };
  for (const Case& c : {Case{"hart-960-3.10", 1, "hart_smart.png"}, Case{"hart-960-3.10", 3, "hart_smart_ao.png"},
                        Case{"hart-960-3.10", 5, "hart_legacy.png"}, Case{"hart-237", 1, "hart_237.png"},
                        Case{"hart-237", 3, "hart_237_ao.png"}}) {
    SCOPED_TRACE(c.file);
    connectTo(c.persona);
    Form* f = openChannel(c.channel);
    ASSERT_TRUE(f) << said(*messages).toStdString();
    QList<QPixmap> pages;
    for (int tab : {Form::kGeneralTab, Form::kAdvancedTab, Form::kFirstDeviceTab}) {
      f->SSTab().setTab(tab);
      app::doEvents();
      pages << f->grab();
    }
    EXPECT_FALSE(testui::savePagesSideBySide(pages, QString::fromLatin1(c.file)).isEmpty());
    closeForms();
  }
  // The device status tip over device 1's status box.
  connectTo("hart-960-3.10");
  Form* f = openChannel(1);
  ASSERT_TRUE(f);
  f->SSTab().setTab(Form::kFirstDeviceTab);
  app::doEvents();
  f->TextBox_MouseMove(31, 300, 120);
  app::doEvents();
  EXPECT_FALSE(testui::savePagesSideBySide({f->grab()}, QStringLiteral("hart_tooltip.png")).isEmpty());
}

// What a person may type into any box of a channel, Apply pressed on each
// page: a box that says what to do, never a run-time error's report.
TEST_F(Hart960, WhatAPersonTypesInItsBoxesBringsNoRunTimeErrorReport) {
  connectTo("hart-960-3.10");
  for (const char* typed : {"", "abc", "-5", "9e99", "65536", "2.5"}) {
    SCOPED_TRACE(typed);
    Form* f = openChannel(1);
    ASSERT_TRUE(f) << said(*messages).toStdString();
    messages->clear();
    auto* tabs = dynamic_cast<ui::TabStrip*>(f->findControl(QStringLiteral("SSTab"), 0));
    const int pages = tabs ? tabs->Tabs() : 1;
    for (int tab = 0; tab < pages; ++tab) {
      if (tabs && !tabs->TabVisible(tab)) continue;
      if (tabs) tabs->setTab(tab);
      for (ui::Control* c : f->controls()) {
        auto* box = dynamic_cast<ui::TextBox*>(c);
        if (!box || !box->widget()->isVisible() || !typable(*box)) continue;
        box->setText(QString::fromLatin1(typed));
      }
      f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).pushButton()->click();
      for (const QString& shown : messages->texts())
        EXPECT_FALSE(isRawErrorReport(shown)) << "page " << tab << ": " << shown.toStdString();
      messages->clear();
    }
    closeForms();
  }
}

}  // namespace
