// The flagship series' multivariable sensor form over the simulated device
// (sim/sim_mvs_sensor.h) and the personas of its version gates
// (sim/sim_mvs_personas.h), opened by the main window's dispatch: what each
// device type and firmware shows and offers, the sensor module table, the
// configuration transfer's poll-mode wait on the test clock, auto scan and
// its pauses, the Calibration page (Freeze, the report file, the dialog, the
// point back on scan) and the alarm limits dialog.
#include "mvs_fixture.h"
#include "common/bound_control.h"

#include <QFileInfo>
#include <QMdiArea>

#include "app/settings.h"
#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/layout_check.h"
#include "composition/composition.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "forms/calibration/frm_multi_variable_sensor_960.h"
#include "forms/calibration/frm_mvs_alarm_limits.h"
#include "forms/window_ids.h"
#include "shell/mdi_vantrel.h"
#include "sim_mvs_sensor.h"
#include "sim_refusals.h"
#include "tree/frm_config_tree.h"

using namespace formstest;

namespace {

using Form = frmMultiVariableSensor_960;

// Joins the messages shown so far into one string. With no messages the result is empty, so tests
// compare it with QString() to check that nothing was said, and print it when an assertion fails.
QString said(const HookedInteraction& m) { return m.texts().join(QStringLiteral(" | ")); }

// connectTo must run before a test uses `sensor` or `place`. The file view test never calls it and
// so leaves both at their initial values.
class MultiVariableSensor960 : public MvsFormsTest {
 protected:
  // The base fixture is set up first. Without the saved notice setting and the access rights given
  // here, the form could ask or refuse things the tests do not expect.
  void SetUp() override {
    MvsFormsTest::SetUp();
    // The person chose earlier not to see the calibration notice again.
    app::saveSetting(QStringLiteral("CalFormInfo"), QStringLiteral("ShowState"), QStringLiteral("True"));
    // The engineer may open and write the screen.
    for (int row = 0; row < 2; ++row) app::session().setScreenAccess(row, 14, 0);
    app::session().setAccessLevel(3);
  }

  // The persona's device with its online view; its sensors take `reads`
  // reads of the poll mode for each step of a command (below 1: never).
  void connectTo(const char* name, int reads = 1) {
    // A failed ASSERT here returns from connectTo alone, not from the test that called it.
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(name));
    ASSERT_TRUE(p) << name;
    // The step and the read count are taken out of the persona because the simulated sensor is
    // made by hand below, with the caller's `reads` in place of the persona's own count.
    const float step = p->mvsInputStep;
    p->mvsSensorReads = 0;
    // The window of an earlier view goes with it.
    dropTree();
    connectPersona(*p, {});
    // Comes after connectPersona, since the sensor is built on the device and store of that
    // connection. It is configured before the tree is built, so whatever reads the device from
    // then on meets the finished sensor.
    sensor = std::make_unique<kivsim::MvsSensor>(*device, *store);
    sensor->setConfigurationReads(reads);
    sensor->setInputStep(step);
    buildTree();
    // The first sensor's place among the device's I/O points.
    place = 0;
    // Picks the lowest point number that has a parameter 2 of type 108; 0 means none found yet.
    // With such values at points 9 and 8, `place` goes from 0 to 9 and then to 8.
    for (const kivsim::Persona::Value& v : p->values)
      if (v.pointType == 108 && v.parameter == 2 && (place == 0 || v.point < place)) place = static_cast<qint16>(v.point);
    // Connecting and building the tree leave requests and perhaps messages behind. They are
    // cleared so that a test sees what the form itself causes.
    sim->clearRequests();
    messages->clear();
  }

  // Opens point number 1 of the type. That number is not `place`, which is where the same point's
  // values sit in the device store, so direct store access uses `place` and the form and its
  // dialogs use 1.
  Form* openSensor(bool readOnly = false) { return openSlot<Form>(kSlotMultiVariableSensor960, 1, readOnly); }

  // The byte is read as unsigned, so a mode of 128 or more would not come out negative.
  int pollMode() const { return static_cast<quint8>(value(108, place, 2).at(0)); }
  // Changes the store directly, as if the device had changed by itself. It does not show up in
  // pollModesWritten, which is why tests can prepare a mode first and then expect that list to be
  // empty.
  void setPollMode(int mode) { setValue(108, place, 2, intBytes(mode, 1)); }
  // Lists the modes in the order they were written, so a freeze that is later undone reads as {2,
  // 1}.
  QList<qint64> pollModesWritten() const { return pollModesWrittenTo(108, 2); }

  std::unique_ptr<kivsim::MvsSensor> sensor;
  qint16 place = 0;
};

// --- opening --------------------------------------------------------------------------------

TEST_F(MultiVariableSensor960, ConfigureIoMvsSensorOpensItOnTheFlagshipSeries) {
  for (const char* persona : {"mvs-960-3.20", "mvs-pv4400-2.20", "mvs-960l-1.10"}) {
    SCOPED_TRACE(persona);
    connectTo(persona);
    bool shown = false;
    // The modal form, once it shows (its load lets events run before).
    std::function<void()> look = [&] {
      // The slot can still be empty or hold another screen while loading. Both casts then give
      // null and the lambda schedules itself again in 50 ms.
      auto* screen = dynamic_cast<PointScreen*>(window->registry().form(kSlotMultiVariableSensor960));
      auto* f = screen ? dynamic_cast<Form*>(screen->openForm()) : nullptr;
      if (!f || !f->isVisible()) {
        app::singleShot(50, look);
        return;
      }
      shown = true;
      EXPECT_EQ(f->TextBox(1).Text().trimmed(), QStringLiteral("MVS 1"));
      // Cancel ends the modal form. Until that happens ShowTheForm does not return.
      f->cmdButton_Click(kButtonCancel);
    };
    // Must be scheduled before ShowTheForm, because that call blocks while the form is open and
    // nothing after it could look at the form.
    app::singleShot(50, look);
    window->ShowTheForm(14, 1, 0, false);
    // The expectations inside the lambda prove nothing if it never finds the form, so the flag is
    // checked separately.
    EXPECT_TRUE(shown) << said(*messages).toStdString();
  }
}

TEST_F(MultiVariableSensor960, EachDeviceTypeAndFirmwareShowsAndOffersItsParts) {
  // Each flag stands for one control: tap for option buttons 12 and 13, kindBound for the binding
  // of text box 41, bias for frame 17, label for text box 34, offset for button 33 and rtdBias for
  // button 43.
  struct Case {
    const char* persona;
    const char* version;  // the protocol version identification gives
    bool tap, kindBound, bias, label, offset, rtdBias;
    qint16 kind;
  };
  // The rows sit on both sides of each gate. On the 960, tap starts at 1.50, kindBound and offset
  // at 2.02, bias and rtdBias at 3.20 and label at 3.60. The PV4400 gets kindBound at 2.00, the
  // bias pair at 2.20 and label at 2.40; the 960L gets the bias pair at 1.10 and label at 1.40.
  // The "part" row has the 3.60 firmware but no label, because of its module's part number.
  const Case cases[] = {
      {"mvs-960-1.40", "1.40", false, false, false, false, false, false, 0},
      {"mvs-960-1.50", "1.50", true, false, false, false, false, false, 0},
      {"mvs-960-2.01", "2.01", true, false, false, false, false, false, 0},
      {"mvs-960-2.02", "2.02", true, true, false, false, true, false, 1},
      {"mvs-960-3.19", "3.10", true, true, false, false, true, false, 0},
      {"mvs-960-3.20", "3.20", true, true, true, false, true, true, 0},
      {"mvs-960-3.60", "3.60", true, true, true, true, true, true, 0},
      {"mvs-960-part", "3.60", true, true, true, false, true, true, 0},
      {"mvs-pv4400-1.99", "1.99", true, false, false, false, true, false, 0},
      {"mvs-pv4400-2.00", "2.00", true, true, false, false, true, false, 0},
      {"mvs-pv4400-2.20", "2.20", true, true, true, false, true, true, 0},
      {"mvs-pv4400-2.40", "2.40", true, true, true, true, true, true, 0},
      {"mvs-960l-1.00", "1.00", true, true, false, false, true, false, 0},
      {"mvs-960l-1.10", "1.10", true, true, true, false, true, true, 0},
      {"mvs-960l-1.40", "1.40", true, true, true, true, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectTo(c.persona);
    // Checked before anything else, since the form's gates depend on this version. The persona
    // name is not always the version: "mvs-960-3.19" identifies itself as 3.10.
    EXPECT_EQ(view->KivProtocolVersion(), QString::fromLatin1(c.version));
    // The sensor frozen already: the Calibration page offers its buttons at once.
    setPollMode(2);
    Form* f = openSensor();
    ASSERT_TRUE(f) << said(*messages).toStdString();
    EXPECT_EQ(f->Caption(), QStringLiteral("Multi-Variable Sensor"));
    EXPECT_EQ(f->SSTab().Tab(), Form::kGeneralTab);
    EXPECT_EQ(f->OptionButton(12).Enabled(), c.tap);
    EXPECT_EQ(f->OptionButton(13).Enabled(), c.tap);
    // Below the gate the box must have no binding at all; being hidden would not be enough.
    // GetSensorKind then gives 0, as the rows without kindBound show.
    EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(41), c.kindBound ? ControlBinding::parameter(108, 65) : ControlBinding::none()));
    EXPECT_EQ(f->GetSensorKind(), c.kind);
    EXPECT_EQ(f->Frame(17).Visible(), c.bias);
    // The gate decides visibility alone. The text is filled in on every row, including those where
    // the box stays hidden.
    EXPECT_EQ(f->TextBox(34).Visible(), c.label);
    // The first sensor is a "6192B".
    EXPECT_EQ(f->TextBox(34).Text(), QStringLiteral("6192B"));
    // Kinds 1 and 2 keep one RBX pair for the inputs and no DP zero shift.
    EXPECT_EQ(f->Frame(12).Visible(), c.kind == 0);
    EXPECT_EQ(f->Frame(16).Visible(), c.kind != 0);
    EXPECT_EQ(f->CheckBox(0).Visible(), c.kind == 0);
    EXPECT_EQ(f->GetMvsFirmwareVersion(), QStringLiteral("2.05"));
    EXPECT_TRUE(f->cmdButton(Form::kWrite).Enabled());
    EXPECT_TRUE(f->cmdButton(Form::kRead).Enabled());
    ASSERT_TRUE(f->SSTab().TabEnabled(Form::kCalibrationTab));
    f->SSTab().setTab(Form::kCalibrationTab);
    EXPECT_EQ(f->TextBox(38).Text(), QStringLiteral("Input Freeze"));
    // Freeze is off because the point is already in mode 2, and for the same reason the
    // calibration buttons are on without a freeze by this form.
    EXPECT_FALSE(f->cmdButton(Form::kFreeze).Enabled());
    for (int b : {11, 12, 13, 31, 32, 41, 42}) EXPECT_TRUE(f->cmdButton(b).Enabled()) << b;
    // Buttons 33 and 43 have gates of their own. In the 2.02 row 33 is enabled and 43 is not; from
    // 3.20 on both are.
    EXPECT_EQ(f->cmdButton(33).Enabled(), c.offset);
    EXPECT_EQ(f->cmdButton(43).Enabled(), c.rtdBias);
    f->SSTab().setTab(Form::kGeneralTab);
    // Found frozen, left frozen: nothing asked, nothing written.
    EXPECT_TRUE(pollModesWritten().isEmpty());
    EXPECT_EQ(said(*messages), QString());
    closeForms();
  }
}

TEST_F(MultiVariableSensor960, ASensorOfKindTwoTrimsOnlyOnAModuleOfFirmwareTwo) {
  connectTo("mvs-960-kind2");
  setPollMode(2);
  Form* f = openSensor();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->mSensorKind2);
  EXPECT_EQ(f->GetMvsFirmwareVersion(), QStringLiteral("1.90"));
  EXPECT_EQ(f->GetMvsPartNumber(), QStringLiteral("W38270X0012"));
  f->SSTab().setTab(Form::kCalibrationTab);
  for (int b : {11, 12, 31, 32, 41, 42}) EXPECT_TRUE(f->cmdButton(b).Enabled()) << b;
  // These are the buttons ending in 3. On this 1.90 module they are all off, although the device
  // firmware table enables 13 for every persona and the other two on newer firmware.
  for (int b : {13, 33, 43}) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  // The dialog gets the kind, the module's firmware and the sensor type code.
  f->cmdButton_Click(41);
  RecordingCalibrationDialog& dialog = standIn(win::frmCalibrate_230);
  ASSERT_EQ(dialog.showings.size(), 1U);
  const RecordingCalibrationDialog::Showing& s = dialog.showings[0];
  EXPECT_EQ(s.calibrationType, 2);
  EXPECT_EQ(s.pointType, 108);
  EXPECT_EQ(s.pointNumber, 1);
  EXPECT_EQ(s.calibrationPoint, 3);
  EXPECT_EQ(s.sensorType, 2);
  EXPECT_EQ(s.mvsFirmwareVersion, QStringLiteral("1.90"));
  // The value is optional, so this checks both that a kind was passed and that it is 2.
  EXPECT_EQ(s.actSensor, std::optional<qint16>(2));
  EXPECT_EQ(s.tag, QStringLiteral("MVS 1 - Temperature"));
  EXPECT_FALSE(s.createReport);
}

// The same persona hides text box 34 in the table of device types, where the default part number
// applies. Either setting here makes the box visible: the empty one switches the comparison off,
// and the other names a part that this module does not have.
TEST_F(MultiVariableSensor960, TheFixedPartNumberIsASettingAndEmptyTurnsItsRuleOff) {
  for (const char* setting : {"", "W38270X0012"}) {
    SCOPED_TRACE(setting);
    // Saved before connecting and opening, so that the form finds the setting when it decides what
    // to show.
    app::saveSetting(Form::kPartNumberSection, Form::kPartNumberKey, QString::fromLatin1(setting));
    connectTo("mvs-960-part");
    Form* f = openSensor();
    ASSERT_TRUE(f);
    // The persona's module carries the default part number, not the setting's.
    EXPECT_TRUE(f->TextBox(34).Visible());
    closeForms();
  }
  // Removes the setting again, so that the default part number counts for whatever runs
  // afterwards.
  app::deleteSetting(Form::kPartNumberSection, Form::kPartNumberKey);
}

TEST_F(MultiVariableSensor960, TheDisplayTextsFollowTheValuesRead) {
  connectTo("mvs-960-3.60");
  struct Case {
    int pollMode;
    const char* general;
    const char* calibration;
    int sensorType;
    const char* sensorText;
  };
  // Modes 3 and 9 have no name and show "?". Mode 5 is worded differently on the two pages, so
  // both are checked. Sensor type 7 has no name and falls back to its number, while type 0 gives
  // an empty text.
  const Case cases[] = {{0, "Off Scan", "Off Scan", 4, "MVS318"}, {3, "?", "?", 7, "7"},
                        {5, "Set Tag/Addr", "Set Tag/Address", 3, "2570"}, {9, "?", "?", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pollMode);
    setPollMode(c.pollMode);
    setValue(108, place, 68, intBytes(c.sensorType, 1));
    // Low alarm active on the DP input, and the sensor's own alarm bits.
    setValue(108, place, 28, intBytes(1, 1));
    // 0x21 sets bits 0 and 5, that is 1 + 32, and the form lists one text for each set bit,
    // separated by a comma.
    setValue(108, place, 10, intBytes(0x21, 1));
    Form* f = openSensor();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TextBox(29).Text(), QString::fromLatin1(c.general));
    EXPECT_EQ(f->TextBox(34).Text(), QString::fromLatin1(c.sensorText));
    EXPECT_EQ(f->TextBox(3).Visible(), c.sensorType == 4);
    EXPECT_EQ(f->TextBox(9).Text(), QStringLiteral("Low Alarm"));
    EXPECT_EQ(f->TextBox(8).Text(), QStringLiteral("DP Fail, Sensor Comm Fail"));
    // Filling the boxes from the device must not count as an edit, or merely opening the form
    // would lead to a question about saving.
    EXPECT_FALSE(f->mDataChanged);
    f->SSTab().setTab(Form::kCalibrationTab);
    EXPECT_EQ(f->TextBox(38).Text(), QString::fromLatin1(c.calibration));
    f->SSTab().setTab(Form::kGeneralTab);
    closeForms();
  }
}

TEST_F(MultiVariableSensor960, AFileViewEditsThePointButHasNoSensorTransferAndNoCalibrationPage) {
  // Builds a configuration file with a single point of type 108, since this view has no device
  // behind it.
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(108), 1);
  // One byte for each I/O position. Putting 108 at index 8 gives the single sensor a position
  // there.
  std::vector<std::uint8_t> places(240, 0);
  places[8] = 108;
  b.position(places);
  // Indexed by parameter number, 0 to 68. Index 0 is the tag, 2 the poll mode and 22 the value
  // shown in text box 12; the rest stay "0".
  std::vector<QString> mvs(69, QStringLiteral("0"));
  mvs[0] = QStringLiteral("FILE MVS");
  mvs[2] = QStringLiteral("1");
  mvs[22] = QStringLiteral("3.5");
  b.point(108, 1, mvs);
  const QString path = b.write(reportPath(QStringLiteral("sensor.960")));
  file = cfgtest::openFileView(path, true);
  ASSERT_EQ(file.result, 0) << said(*messages).toStdString();
  view = file.view;
  Form* f = openSensor();
  ASSERT_TRUE(f) << said(*messages).toStdString();
  EXPECT_EQ(f->TextBox(1).Text().trimmed(), QStringLiteral("FILE MVS"));
  EXPECT_EQ(f->TextBox(12).Text(), QStringLiteral("3.5"));
  EXPECT_FALSE(f->SSTab().TabEnabled(Form::kCalibrationTab));
  EXPECT_FALSE(f->cmdButton(Form::kWrite).Enabled());
  EXPECT_FALSE(f->cmdButton(Form::kRead).Enabled());
  EXPECT_FALSE(f->TextBox(34).Visible());
  // The module's firmware comes from the sensor itself. A file has none to ask, so the list stays
  // empty.
  EXPECT_TRUE(f->mModuleFirmware.empty());
  messages->clear();
  // Clicks that reach the sensor buttons all the same ask nothing.
  for (int b : {Form::kWrite, Form::kRead, Form::kFreeze, 12}) f->cmdButton_Click(b);
  EXPECT_EQ(said(*messages), QString());
  f->TextBox(12).setText(QStringLiteral("4.25"));
  f->cmdButton_Click(kButtonApply);
  // Reads the value back through a separate read-only connection, which shows that Apply reached
  // the file and not just the form or the view.
  db::Connection cn(path, db::OpenMode::ReadOnly);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 108 AND PointNumber = 1 AND "
                                     "Parameter = 22"))
                .toString()
                .toDouble(),
            4.25);
  // The forms are closed before the view is released, because the open form works on that view.
  closeForms();
  view.reset();
}

// --- Write and Read --------------------------------------------------------------------------

TEST_F(MultiVariableSensor960, WriteAndReadWaitEachSecondForTheDeviceToLeaveTheirModes) {
  enum Fault { kNone, kWriteRefused, kReadFailsMidWait };
  struct Case {
    const char* name;
    int button;
    int reads;  // per step of the device; 0: never done
    Fault fault;
    const char* message;
    qint64 leastMs, mostMs;
    int modeAfter;
  };
  // The time limits follow from one poll a second. A write goes 5, 7, 8, 1, so at one read per
  // step it is done at the third poll, about 3 s. A read goes 4, 1 and needs one poll, about 1 s.
  // A sensor that never finishes is given up after 10 s and stays in its mode. A refused start
  // returns at once with mode 1 unchanged.
  const Case cases[] = {
      {"write through 7 and 8", Form::kWrite, 1, kNone, "Write Sensor Configuration COMPLETED.", 2900, 3600, 1},
      {"write never done", Form::kWrite, 0, kNone, "Write Sensor Configuration FAILED.", 10000, 11200, 5},
      {"write refused", Form::kWrite, 1, kWriteRefused, "Set Poll Mode - FAILED.", 0, 500, 1},
      {"write read fails", Form::kWrite, 1, kReadFailsMidWait, "Write Sensor Configuration FAILED.", 1900, 2600, 7},
      {"read done at once", Form::kRead, 1, kNone, "Read Sensor Configuration COMPLETED.", 900, 1600, 1},
      {"read never done", Form::kRead, 0, kNone, "Read Sensor Configuration FAILED.", 10000, 11200, 4},
      {"read refused", Form::kRead, 1, kWriteRefused, "Set Poll Mode - FAILED.", 0, 500, 1},
      {"read fails", Form::kRead, 2, kReadFailsMidWait, "Read Sensor Configuration FAILED.", 1900, 2600, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo("mvs-960-3.20", c.reads);
    Form* f = openSensor();
    ASSERT_TRUE(f);
    if (c.fault == kWriteRefused) sim->setFaultChooser(kivsim::refuseParameterWrites(108, 2));
    // Lets one poll through and refuses the next, so the wait fails after about 2 s. The write has
    // reached 7 by then. The read case uses two reads per step, since with one it would be
    // complete at the first poll. The fault is set after the form has opened, so that opening does
    // not use up the permitted read.
    if (c.fault == kReadFailsMidWait) sim->setFaultChooser(kivsim::refuseParameterReadsAfter(108, 2, 1));
    const qint64 start = app::msecs();
    f->cmdButton_Click(c.button);
    // The click handler returns when the transfer has ended, so the difference is the length of
    // the whole wait.
    const qint64 took = app::msecs() - start;
    sim->setFaultChooser(nullptr);
    // A sensor still busy at the end of the wait may still be carrying the command out.
    const QStringList said_ = messages->texts().filter(QString::fromLatin1(c.message));
    ASSERT_EQ(said_.size(), 1) << said(*messages).toStdString();
    // Cases with a lower limit of 10000 ms are the ones where the wait runs out, and their message
    // alone carries the extra hint. A read failure in mid-wait reports FAILED without it.
    EXPECT_EQ(said_[0].contains(QStringLiteral("may still be in poll mode")), c.leastMs >= 10000) << said_[0].toStdString();
    EXPECT_GE(took, c.leastMs);
    EXPECT_LE(took, c.mostMs);
    // The form never puts the mode back itself: a sensor still at work stays in its mode.
    EXPECT_EQ(pollMode(), c.modeAfter);
    // One start request, and nothing after it (also when the device refused it).
    EXPECT_EQ(pollModesWritten(), QList<qint64>{c.button == Form::kWrite ? 5 : 4});
    EXPECT_FALSE(f->busy());
    closeForms();
  }
}

TEST_F(MultiVariableSensor960, PendingEditsAreSavedBeforeReadAndAskedAboutBeforeWrite) {
  struct Case {
    int button;
    std::optional<ui::Answer> answer;
    bool saved;
  };
  // Read saves pending edits without asking. Write asks first: Yes saves them and No drops them,
  // but the command is sent in both cases.
  const Case cases[] = {{Form::kRead, std::nullopt, true}, {Form::kWrite, ui::Answer::Yes, true},
                        {Form::kWrite, ui::Answer::No, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    connectTo("mvs-960-3.20");
    Form* f = openSensor();
    ASSERT_TRUE(f);
    f->TextBox(12).setText(QStringLiteral("2.5"));
    ASSERT_TRUE(f->mDataChanged);
    // Queued before the click, because the question is asked and answered inside it.
    if (c.answer) messages->queueAnswer(*c.answer);
    f->cmdButton_Click(c.button);
    EXPECT_EQ(asked(QStringLiteral("Do you want to save changes?")), c.answer.has_value());
    EXPECT_EQ(floatOf(value(108, place, 22)) == 2.5F, c.saved);
    // The edits reach the point before the command does.
    const QList<WrittenRow> rows = writtenParameterRows();
    ASSERT_FALSE(rows.isEmpty());
    // The last write is the poll mode command. When the edits are saved, parameter 22 is the first
    // write, so the sensor starts its work with the new value already in the point.
    EXPECT_EQ(rows.back().parameter, 2);
    if (c.saved) { EXPECT_EQ(rows.front().parameter, 22); }
    EXPECT_FALSE(f->mDataChanged);
    // After No the box has gone back to the device's value, so neither the edit nor the changed
    // flag survives the command.
    EXPECT_EQ(f->TextBox(12).Text() == QStringLiteral("2.5"), c.saved);
    closeForms();
  }
}

TEST_F(MultiVariableSensor960, ASensorSettingEditedWarnsAboutWriteBeforeApplyAndUpdate) {
  connectTo("mvs-960-3.20");
  Form* f = openSensor();
  ASSERT_TRUE(f);
  const QString warning = QStringLiteral("After changing the Tag, Address, Units, Pressure Tap Location, or Reference "
                                         "Temperature, \r\nyou must press the 'Write' Sensor Configuration button to "
                                         "save settings to the sensor.");
  // An alarm limit is no sensor setting.
  f->TextBox(13).setText(QStringLiteral("99"));
  f->cmdButton_Click(kButtonApply);
  EXPECT_FALSE(messages->texts().contains(warning));
  // The casts give both constants the type int, so that the list has a single element type.
  for (int button : {int(kButtonApply), int(kButtonUpdate)}) {
    SCOPED_TRACE(button);
    messages->clear();
    // The button number is part of the tag, so the second round is a real change from the tag
    // applied in the first.
    f->TextBox(1).setText(QStringLiteral("FT-20%1").arg(button));
    // Update with unsaved edits asks whether to save them. The warning must still be the first
    // message, ahead of that question.
    if (button == kButtonUpdate) messages->queueAnswer(ui::Answer::No);
    f->cmdButton_Click(button);
    ASSERT_FALSE(messages->texts().isEmpty());
    EXPECT_EQ(messages->texts().front(), warning);
  }
  // An option of the sensor's settings warns too.
  messages->clear();
  f->SSTab().setTab(Form::kAdvancedTab);
  // The expectation on parameter 3 below shows that this option is also stored as 1 by Apply,
  // besides causing the warning.
  f->OptionButton(3).setValue(true);
  f->cmdButton_Click(kButtonApply);
  EXPECT_TRUE(messages->texts().contains(warning));
  EXPECT_EQ(static_cast<quint8>(value(108, place, 3).at(0)), 1);
}

// --- auto scan ----------------------------------------------------------------------------------

TEST_F(MultiVariableSensor960, AutoScanRereadsThePointAndEditsPauseIt) {
  connectTo("mvs-960-3.20");
  Form* f = openSensor();
  ASSERT_TRUE(f);
  f->cmdButton_Click(Form::kAutoScan);
  EXPECT_EQ(f->cmdButton(Form::kAutoScan).Caption(), QStringLiteral("St&op Scan"));
  EXPECT_FALSE(f->cmdButton(kButtonUpdate).Enabled());
  EXPECT_FALSE(f->ComboBox(0).Enabled());
  // Changed behind the form's back, so the box can show 12.5 only if the scan has read the point
  // again. The 2100 ms leave room for two ticks of a second each.
  setValue(108, place, 19, floatBytes(12.5F));
  runFor(2100);
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("12.5"));
  // A key press pauses the refresh; the button still says the scan runs.
  int key = '5';
  f->TextBox(13).raiseKeyPress(key);
  setValue(108, place, 19, floatBytes(13.5F));
  runFor(2100);
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("12.5"));
  EXPECT_EQ(f->cmdButton(Form::kAutoScan).Caption(), QStringLiteral("St&op Scan"));
  // Stop and start again: it resumes.
  f->cmdButton_Click(Form::kAutoScan);
  EXPECT_EQ(f->cmdButton(Form::kAutoScan).Caption(), QStringLiteral("Aut&o Scan"));
  EXPECT_TRUE(f->cmdButton(kButtonUpdate).Enabled());
  EXPECT_TRUE(f->ComboBox(0).Enabled());
  runFor(2100);
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("12.5"));
  f->cmdButton_Click(Form::kAutoScan);
  runFor(2100);
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("13.5"));
  // Read resumes a paused scan at its end.
  f->OptionButton(4).setValue(true);
  // Changing an option pauses the scan just as a key press does.
  EXPECT_FALSE(f->mScanArmed);
  f->cmdButton_Click(Form::kRead);
  EXPECT_TRUE(f->mScanArmed);
}

TEST_F(MultiVariableSensor960, CancelDuringAnAutoScanTickClosesWhenTheTickEnds) {
  connectTo("mvs-960-3.20");
  Form* f = openSensor();
  ASSERT_TRUE(f);
  // Tells whether the form still exists. The pointer `f` must not be used once this has become
  // empty.
  ui::FormRef<Form> ref(f);
  f->cmdButton_Click(Form::kAutoScan);
  // Stretches the tick that starts after a second: its reply is not due before about 1400 ms, so
  // Cancel at 1100 ms falls in the middle of it.
  sim->setReplyDelay(400);
  bool tickRunning = false;
  qint64 cancelled = 0, closed = 0;
  const qint64 start = app::msecs();
  after(1100, [&] {
    tickRunning = f->mTimerBusy;
    cancelled = app::msecs() - start;
    f->cmdButton_Click(kButtonCancel);
  });
  while (app::msecs() - start < 3000) {
    // Keeps events running and notes the first moment the form is gone. Cancel itself has to
    // return while the tick still uses the form.
    app::doEvents();
    if (!ref && !closed) closed = app::msecs() - start;
  }
  sim->setReplyDelay(0);
  EXPECT_TRUE(tickRunning);
  EXPECT_FALSE(ref);
  // The gap shows that closing was put off until the tick ended. A form closed directly by Cancel
  // would be gone at almost the same time.
  EXPECT_GT(closed, cancelled + 100);
}

// --- the Calibration page -----------------------------------------------------------------------

TEST_F(MultiVariableSensor960, FreezeAndLeavingPutTheSensorBackAsItWas) {
  struct Case {
    int before;
    std::optional<ui::Answer> onScan;  // the answer to the question, where one comes
    QList<qint64> written;
    bool closeInstead;                 // close the form rather than leave the page
  };
  // A point found in mode 1 goes back on scan without a question. One found off scan, mode 0,
  // brings the question: Yes writes 1, while No writes nothing more and leaves it at 2. The last
  // two rows repeat this for closing the form.
  const Case cases[] = {
      {1, std::nullopt, {2, 1}, false},
      {0, ui::Answer::No, {2}, false},
      {0, ui::Answer::Yes, {2, 1}, false},
      {1, std::nullopt, {2, 1}, true},
      {0, ui::Answer::Yes, {2, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before * 10 + (c.closeInstead ? 1 : 0));
    connectTo("mvs-960-3.20");
    setPollMode(c.before);
    Form* f = openSensor();
    ASSERT_TRUE(f);
    f->SSTab().setTab(Form::kCalibrationTab);
    EXPECT_FALSE(f->ComboBox(0).Enabled());
    EXPECT_FALSE(f->cmdButton(Form::kAutoScan).Enabled());
    EXPECT_TRUE(f->cmdButton(Form::kFreeze).Enabled());
    for (int b : Form::kCalibrationButtons) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
    // The live values, once a second, move while scanned.
    runFor(1100);
    const QString live = f->TextBox(35).Text();
    runFor(1000);
    EXPECT_NE(f->TextBox(35).Text(), live);
    freeze(*f);
    EXPECT_EQ(pollMode(), 2);
    EXPECT_EQ(f->TextBox(38).Text(), QStringLiteral("Input Freeze"));
    EXPECT_FALSE(f->cmdButton(Form::kFreeze).Enabled());
    for (int b : Form::kCalibrationButtons) EXPECT_TRUE(f->cmdButton(b).Enabled()) << b;
    // Frozen: the live values stop, and the device holds the inputs.
    const QString frozen = value(108, place, 19).toHex();
    runFor(2100);
    EXPECT_EQ(value(108, place, 19).toHex(), frozen);
    messages->clear();
    if (c.onScan) messages->queueAnswer(*c.onScan);
    ui::FormRef<Form> ref(f);
    if (c.closeInstead) f->cmdButton_Click(kButtonCancel);
    else f->SSTab().setTab(Form::kGeneralTab);
    // The question must appear exactly in the rows that carry an answer, so a point found on scan
    // is put back silently.
    EXPECT_EQ(asked(QStringLiteral("The MVS point was OFF SCAN.")), c.onScan.has_value());
    EXPECT_EQ(pollModesWritten(), c.written);
    if (c.closeInstead) {
      EXPECT_FALSE(ref);
    } else {
      EXPECT_TRUE(f->ComboBox(0).Enabled());
      EXPECT_TRUE(f->cmdButton(Form::kAutoScan).Enabled());
    }
    // Put back once: closing writes nothing more.
    closeForms();
    // Repeats the check after closing, which would reveal a second attempt to restore the mode.
    EXPECT_EQ(pollModesWritten(), c.written);
  }
}

TEST_F(MultiVariableSensor960, AFailedFreezeOrACancelledFileDialogFreezesNothing) {
  struct Case {
    const char* name;
    bool cancelDialog;
    const char* message;
  };
  const Case cases[] = {{"dialog cancelled", true, nullptr},
                        {"write refused", false, "Request to set scan mode to manual FAILED."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo("mvs-960-3.20");
    Form* f = openSensor();
    ASSERT_TRUE(f);
    f->SSTab().setTab(Form::kCalibrationTab);
    if (c.cancelDialog) {
      // Yes asks for a report, and the empty file name then stands for a cancelled file dialog.
      // That ends the freeze before any mode is written.
      messages->queueAnswer(ui::Answer::Yes);
      messages->queueFileName(QString());
    } else {
      // Without a report no file name is needed, so the freeze goes straight to the write, which
      // the fault refuses.
      messages->queueAnswer(ui::Answer::No);
      sim->setFaultChooser(kivsim::refuseParameterWrites(108, 2));
    }
    f->cmdButton_Click(Form::kFreeze);
    runFor(1100);
    sim->setFaultChooser(nullptr);
    if (c.message) { EXPECT_TRUE(messages->texts().contains(QString::fromLatin1(c.message))) << said(*messages).toStdString(); }
    EXPECT_EQ(pollMode(), 1);
    // The form has had 1100 ms, more than one tick, and its timer is still off and the scan not
    // armed.
    EXPECT_FALSE(f->timer1().isActive());
    EXPECT_FALSE(f->mScanArmed);
    EXPECT_TRUE(f->cmdButton(Form::kFreeze).Enabled());
    for (int b : Form::kCalibrationButtons) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
    // Leaving puts nothing back: the form froze nothing.
    f->SSTab().setTab(Form::kGeneralTab);
    EXPECT_FALSE(asked(QStringLiteral("The MVS point was OFF SCAN.")));
    closeForms();
  }
}

TEST_F(MultiVariableSensor960, OneFreezeWithAReportWritesOneHeaderForEveryCalibration) {
  connectTo("mvs-960-3.20");
  Form* f = openSensor();
  ASSERT_TRUE(f);
  RecordingCalibrationDialog& dialog = standIn(win::frmCalibrate_230);
  const QString file = reportPath(QStringLiteral("calibration.960"));
  f->SSTab().setTab(Form::kCalibrationTab);
  freeze(*f, file);
  ASSERT_EQ(pollMode(), 2) << said(*messages).toStdString();
  // The tens digit picks the input and the last digit the calibration. 11, 32 and 43 open inputs
  // 1, 2 and 3 (1x, 3x, 4x) with types 2, 0 and 1 (x1, x2, x3).
  for (int b : {11, 32, 43}) f->cmdButton_Click(b);
  ASSERT_EQ(dialog.showings.size(), 3U);
  const int kinds[] = {2, 0, 1};
  const int inputs[] = {1, 2, 3};
  for (size_t i = 0; i < 3; ++i) {
    const RecordingCalibrationDialog::Showing& s = dialog.showings[i];
    EXPECT_EQ(s.calibrationType, kinds[i]);
    EXPECT_EQ(s.calibrationPoint, inputs[i]);
    EXPECT_EQ(s.pointType, 108);
    EXPECT_TRUE(s.createReport);
    EXPECT_EQ(s.reportFile, file);
    // All three dialogs get the header made at the freeze, so their results belong together in the
    // report.
    EXPECT_EQ(s.headerId, dialog.showings[0].headerId);
  }
  EXPECT_EQ(dialog.showings[1].tag, QStringLiteral("MVS 1 - Static Pressure"));
  closeForms();
  ASSERT_TRUE(QFileInfo::exists(file));
  db::Connection report;
  report.open(file);
  db::Recordset rs;
  rs.Open(report, QStringLiteral("SELECT MeterPoint, MeterDescription, MeterCalPoint, Operator FROM tMeterCalibrationHeader"));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields(QStringLiteral("MeterPoint")).Value().text().trimmed(), QStringLiteral("MVS 1"));
  EXPECT_EQ(rs.Fields(QStringLiteral("MeterDescription")).Value().text(), QStringLiteral("Muli-Variable Sensor"));
  // The point type and the point number, joined by a comma.
  EXPECT_EQ(rs.Fields(QStringLiteral("MeterCalPoint")).Value().text(), QStringLiteral("108,1"));
  EXPECT_EQ(rs.Fields(QStringLiteral("Operator")).Value().text(), QStringLiteral("LOI"));
  rs.MoveNext();
  // A single row for three calibrations; a header for each one would leave more rows here.
  EXPECT_TRUE(rs.Eof());
}

TEST_F(MultiVariableSensor960, AReadOnlyFormNeitherTransfersNorFreezes) {
  connectTo("mvs-960-3.20");
  Form* f = openSensor(true);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->mReadOnly);
  EXPECT_FALSE(f->cmdButton(Form::kWrite).Enabled());
  EXPECT_FALSE(f->cmdButton(Form::kRead).Enabled());
  f->SSTab().setTab(Form::kCalibrationTab);
  EXPECT_FALSE(f->cmdButton(Form::kFreeze).Enabled());
  // Calls the handlers directly, past the disabled buttons, so the handlers must refuse by
  // themselves.
  for (int b : {Form::kWrite, Form::kRead, Form::kFreeze, 12}) f->cmdButton_Click(b);
  runFor(1100);
  EXPECT_TRUE(pollModesWritten().isEmpty());
  for (int m = 0; m < 3; ++m) f->ModifyLimits(static_cast<qint16>(m));
  EXPECT_FALSE(mvsAlarmLimitsOf(window->registry())->form());
}

// --- the alarm limits dialog --------------------------------------------------------------------

TEST_F(MultiVariableSensor960, TheAlarmLimitsDialogEditsTheSetsBoxesAndRbxChecks) {
  connectTo("mvs-960-3.20");
  Form* f = openSensor();
  ASSERT_TRUE(f);
  f->SSTab().setTab(Form::kAlarmsTab);
  // The three sets are laid out regularly. The high box is 12 + 4m + 1, its parameter 23 + 15m,
  // and the RBX parameter lies 4 further on: for m = 1 that is 17, 38 and 42.
  const int highBoxes[] = {13, 17, 21};
  const int parameters[] = {23, 38, 53};
  const int rbxSet[] = {27, 42, 57};
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(m);
    bool seen = false;
    // Scheduled before the click, because the click blocks while the dialog is open. The ASSERT
    // inside returns from the lambda alone, so `seen` tells the test whether the dialog was there.
    after(10, [&] {
      ui::Form* d = mvsAlarmLimitsOf(window->registry())->form();
      ASSERT_TRUE(d);
      seen = true;
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->control<ui::TextBox>(QStringLiteral("TextBox"), i).Text(), f->TextBox(12 + 4 * m + i).Text());
      d->control<ui::TextBox>(QStringLiteral("TextBox"), 1).setText(QStringLiteral("180.5"));
      d->control<ui::CheckBox>(QStringLiteral("CheckBox"), 0).setValue(1);
      // Accepts and closes the dialog, which lets the blocked click below return.
      d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).pushButton()->click();
    });
    f->modifyLimitsButton(m).pushButton()->click();
    EXPECT_TRUE(seen);
    // The dialog changes the form's own boxes; the device gets the values at the Apply further
    // down.
    EXPECT_EQ(f->TextBox(highBoxes[m]).Text(), QStringLiteral("180.5"));
    EXPECT_EQ(f->CheckBox(2 * m).Value(), 1);
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    f->cmdButton_Click(kButtonApply);
    EXPECT_FLOAT_EQ(floatOf(value(108, place, static_cast<qint16>(parameters[m]))), 180.5F) << said(*messages).toStdString();
    EXPECT_EQ(static_cast<quint8>(value(108, place, static_cast<qint16>(rbxSet[m])).at(0)), 1);
  }
}

// --- the picture ------------------------------------------------------------------------------

TEST_F(MultiVariableSensor960, EachPageAndTheFrozenCalibrationPageAreDrawnToAPicture) {
  connectTo("mvs-960-3.60");
  Form* f = openSensor();
  ASSERT_TRUE(f);
  f->adjustSize();
  QList<QPixmap> pages;
  // Calibration comes last so that the form is on that page for the freeze. The alarms page is
  // taken later, as the page gone to on leaving the frozen one.
  for (int tab : {Form::kGeneralTab, Form::kAdvancedTab, Form::kCalibrationTab}) {
    f->SSTab().setTab(tab);
    QCoreApplication::processEvents();
    pages << testui::checkedGrab(*f);
  }
  // Gives the live values a tick before the freeze, so the frozen picture shows values that were
  // read.
  runFor(1100);
  freeze(*f);
  QCoreApplication::processEvents();
  pages << testui::checkedGrab(*f);
  messages->queueAnswer(ui::Answer::Yes);
  // Leaving the Calibration page puts the point back on scan, which accounts for the 1 after the 2
  // in the final check.
  f->SSTab().setTab(Form::kAlarmsTab);
  QCoreApplication::processEvents();
  pages << testui::checkedGrab(*f);
  // One picture of each page, the frozen Calibration page after the live one.
  const char* names[] = {"general", "advanced", "calibration", "frozen", "alarms"};
  for (int i = 0; i < pages.size(); ++i)
    savePagesSideBySide({pages[i]}, f->Name() + QStringLiteral("_%1.png").arg(QString::fromLatin1(names[i])));
  EXPECT_EQ(pollModesWritten(), (QList<qint64>{2, 1}));
}

}  // namespace
