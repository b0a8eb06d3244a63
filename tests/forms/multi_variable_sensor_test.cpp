// The older series' multivariable sensor forms over the simulated device
// (sim/sim_mvs_poll_modes.h), opened through their screen slots: the names
// the form spells out, the gates of each device type, version and sensor
// module, the sensor's configuration transfer on the test clock, the
// Calibration page (live values, Freeze, the report files, the dialogs and
// the point back on scan) and the calibration values' factory defaults.
#include "mvs_fixture.h"

#include <QFileInfo>
#include <QMdiArea>

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "app/settings.h"
#include "composition/composition.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "forms/calibration/frm_multi_variable_sensor.h"
#include "forms/calibration/frm_mvs_alarm_limits.h"
#include "forms/calibration/frm_calibration_information.h"
#include "forms/calibration/frm_mvs_calibration.h"
#include "forms/window_ids.h"
#include "sim_mvs_poll_modes.h"
#include "tree/frm_config_tree.h"
#include "common/press.h"
#include "common/page_sheet.h"
#include "common/layout_check.h"
#include "ui/tab_strip.h"
#include <QGroupBox>
#include <QTabWidget>

using namespace formstest;

namespace {

// With no message shown the result is the empty string, so the tests below compare it with
// QString() to check that nothing was said. Elsewhere it is streamed into a failure, to show which
// messages came instead.
QString said(const HookedInteraction& m) { return m.texts().join(QStringLiteral(" | ")); }

// The three functions are independent; one code is fed to them all just to keep the table short. A
// row therefore says nothing about a link between a poll mode, a sensor type and an alarm status
// of the same number.
TEST(MultiVariableSensorNames, PollModesSensorTypesAndAlarmBits) {
  struct Case {
    qint32 code;
    const char* pollMode;
    const char* sensorType;
    const char* alarms;
  };
  // The alarm column is a bit mask spelled from the lowest bit up. 9 is 8 + 1 and gives "DP Fail,
  // ?", since bit 8 has no name of its own; 240 is 16 + 32 + 64 + 128 and gives the four last
  // names; 256 lies above the eight bits and gives nothing. -3 has every bit set but the one worth
  // 2, so AP Fail alone is left out. An unknown sensor type comes back as its number, with a blank
  // in the sign's place unless it is negative.
  const Case cases[] = {
      {0, "Off Scan", "", ""},
      {1, "Normal Poll", "6192A", "DP Fail"},
      {2, "Input Freeze", "6192B", "AP Fail"},
      {3, "?", "2570", "DP Fail, AP Fail"},
      {4, "Poll Config", "MVS 318", "PT Fail"},
      {5, "Set Tag/Address", " 5", "DP Fail, PT Fail"},
      {9, "Poll Config2", " 9", "DP Fail, ?"},
      {10, "?", " 10", "AP Fail, ?"},
      {-3, "?", "-3", "DP Fail, PT Fail, ?, Input Frozen, Sensor Comm Fail, 485 Comm Fail, Manual Mode"},
      {240, "?", " 240", "Input Frozen, Sensor Comm Fail, 485 Comm Fail, Manual Mode"},
      {256, "?", " 256", ""},
  };
  for (const Case& c : cases) {
    // The code is the one thing that tells the rows apart, so it is put into the failure text.
    SCOPED_TRACE(c.code);
    EXPECT_EQ(frmMultiVariableSensor::PollModeName(c.code), QString::fromLatin1(c.pollMode));
    EXPECT_EQ(frmMultiVariableSensor::SensorTypeName(c.code), QString::fromLatin1(c.sensorType));
    EXPECT_EQ(frmMultiVariableSensor::SensorAlarmText(c.code), QString::fromLatin1(c.alarms));
  }
}

// Fixture of the tests below: the base class brings the device, the store, the messages and the
// window, and this class adds the simulated sensors that answer the poll mode commands. Except for
// the file view test, a test starts with connectTo, because without it there is neither a device
// nor a sensor to work on.
class MultiVariableSensor : public MvsFormsTest {
 protected:
  // The setting is written anew for each test, so a test that deletes it, as the one about the
  // notice does, has no effect on the next.
  void SetUp() override {
    MvsFormsTest::SetUp();
    // The person chose earlier not to see the calibration notice again: the
    // calibrations here go straight on (the notice's own tests show it).
    app::saveSetting(QStringLiteral("CalFormInfo"), QStringLiteral("ShowState"), QStringLiteral("True"));
  }

  // The order matters: the sensors were built from the base class's device and store, so they have
  // to be gone before the base class takes its own parts down.
  void TearDown() override {
    dropTree();
    sensors.reset();
    MvsFormsTest::TearDown();
  }

  // The persona's device with its online view, its sensors run by a machine
  // of the test's own; with `withTree` the view's tree window is built, so
  // that its module table lists the sensor modules.
  void connectTo(const char* name, bool withTree = false) {
    // A fatal assertion leaves just the function it stands in. With an unknown name connectTo
    // returns here, but the calling test goes on, which is one reason why the tests check the form
    // pointer before they use it.
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(name));
    ASSERT_TRUE(p) << name;
    p->mvsPollModeReads = 0;
    // Several tests call connectTo once per table row. The sensors of the row before refer to that
    // row's device, so they are dropped before connectPersona replaces it.
    sensors.reset();
    connectPersona(*p, {});
    sensors = std::make_unique<kivsim::MvsPollModes>(*device, *store);
    sensors->setSensorTag(0, QStringLiteral("FT-101 MVS"));
    if (withTree) buildTree();
    // Connecting and building the tree may leave requests and messages behind. Both lists are
    // emptied last, so that what a test counts afterwards comes from its own steps.
    sim->clearRequests();
    messages->clear();
  }

  // Opens the form for one sensor of the connected view. The tests assert the returned pointer
  // before use, as a form that does not open gives them nothing to work on.
  frmMultiVariableSensor* openSensor(qint16 point = 1, bool readOnly = false) {
    return openSlot<frmMultiVariableSensor>(kSlotMultiVariableSensor, point, readOnly);
  }

  // Reads a parameter of point type 40 from the simulated device, not from the form, so a test can
  // tell a saved value from one that merely stands in a box. The parameter has to be one the store
  // knows.
  qint64 numberOnDevice(qint16 point, qint16 parameter) const {
    const QByteArray b = value(40, point, parameter);
    // A parameter of type FL holds a float, whose bytes make no sense as an integer. It is
    // converted by value, and the cast cuts off the fraction: 7.9 gives 7.
    if (store->parameter(40, parameter)->dataType == QLatin1String("FL")) return static_cast<qint64>(floatOf(b));
    qint64 v = 0;
    // The lowest byte comes first, so the loop runs from the last byte down: the bytes 10 and 1
    // give 1 * 256 + 10 = 266. No sign is extended; a single byte 255 stays 255. Empty data gives
    // 0.
    for (int i = b.size() - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b[i]);
    return v;
  }
  // Changes parameter 3, the poll mode, on the device's side as one byte. It is no request of the
  // program, so it does not turn up in pollModesWritten, and a test can set the starting mode
  // without spoiling its count.
  void setPollMode(qint16 point, int mode) { setValue(40, point, 3, intBytes(mode, 1)); }
  // The modes the program wrote to parameter 3, in the order they went out since the requests were
  // last cleared. Comparing the whole list checks the order and also that nothing extra was
  // written.
  QList<qint64> pollModesWritten() const { return pollModesWrittenTo(40, 3); }

  // Owned here and rebuilt by connectTo. It is null until the first connection, and stays so in
  // the file view test.
  std::unique_ptr<kivsim::MvsPollModes> sensors;
};

// --- opening ---------------------------------------------------------------------------

TEST_F(MultiVariableSensor, EachDeviceTypeAndVersionShowsItsTrimsSensorTypeAndUnits) {
  // One flag stands for the same feature on both forms: rtdBias for button 43 here and box 20 of
  // the calibration values, offset for button 33 and box 21. sensorType is about box 30, and units
  // about whether the two unit options can be chosen.
  struct Case {
    const char* persona;
    bool rtdBias, offset, sensorType, units;
  };
  // The rows sit on both sides of each version step. On the 452 the bias comes with 1.10 and the
  // offset with 1.12; on the 237 both are there at 1.60 and the sensor type box joins at 1.61. The
  // 237 rows have no choice of units, with or without a sensor module.
  const Case cases[] = {
      {"452-mvs-1.09", false, false, false, true}, {"452-mvs-1.10", true, false, false, true},
      {"452-mvs-1.12", true, true, false, true},   {"610-mvs", false, false, false, true},
      {"233-mvs", false, false, false, true},      {"237-mvs-1.60", true, true, false, false},
      {"237-mvs-1.61", true, true, true, false},   {"237-mvs-no-module", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectTo(c.persona, true);
    frmMultiVariableSensor* f = openSensor();
    ASSERT_TRUE(f) << said(*messages).toStdString();
    EXPECT_EQ(f->Caption(), QStringLiteral("Multi-Variable Sensor"));
    EXPECT_TRUE(f->SSTab().TabVisible(frmMultiVariableSensor::kCalibrationTab));
    EXPECT_TRUE(f->cmdButton(frmMultiVariableSensor::kWrite).Enabled());
    EXPECT_TRUE(f->cmdButton(frmMultiVariableSensor::kRead).Enabled());
    EXPECT_EQ(f->cmdButton(43).Visible(), c.rtdBias);
    EXPECT_EQ(f->cmdButton(33).Visible(), c.offset);
    EXPECT_EQ(f->TextBox(30).Visible(), c.sensorType);
    // The text is compared just where the box is shown; for the other devices the content of the
    // hidden box is left open.
    if (c.sensorType) { EXPECT_EQ(f->TextBox(30).Text(), QStringLiteral("MVS 318")); }
    // Unlike the trims, the unit options are checked for being enabled, not for being visible.
    EXPECT_EQ(f->OptionButton(2).Enabled(), c.units);
    EXPECT_EQ(f->OptionButton(3).Enabled(), c.units);
    f->Unload();
    // The calibration values show the same boxes, bound only where shown.
    frmMVSCalibration* values = openSlot<frmMVSCalibration>(kSlotMvsCalibration);
    ASSERT_TRUE(values) << said(*messages).toStdString();
    // The same flags are used again on purpose: a trim that one form offers and the other hides
    // would fail here.
    EXPECT_EQ(values->TextBox(20).Visible(), c.rtdBias);
    EXPECT_EQ(values->TextBox(21).Visible(), c.offset);
    if (c.offset) { EXPECT_EQ(values->TextBox(21).Text(), QStringLiteral("0.25")); }
    EXPECT_EQ(values->TextBox(4).Text(), QStringLiteral("0.0"));
    EXPECT_EQ(values->TextBox(13).Text(), QStringLiteral("800.0"));
    EXPECT_TRUE(values->cmdButton(frmMVSCalibration::kFactoryDefaults).Enabled());
    values->Unload();
    // Nothing may have been said since connectTo cleared the list, so opening and unloading both
    // forms has to pass without any message.
    EXPECT_EQ(said(*messages), QString());
  }
}

TEST_F(MultiVariableSensor, TheFormSpellsOutItsCodesAndUnlocksValuesOnlyOffScan) {
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor(2);
  ASSERT_TRUE(f);
  // Sensor 2: a "2570" with alarm status 9 and a DP high alarm.
  EXPECT_EQ(f->TextBox(8).Text(), QStringLiteral("DP Fail, ?"));
  // Box 8 spells the status bits of the sensor, while box 9 spells the alarm on the differential
  // pressure, a separate state.
  EXPECT_EQ(f->TextBox(9).Text(), QStringLiteral("High Alarm"));
  EXPECT_EQ(f->Label(13).Caption(), QStringLiteral("Normal Poll"));
  // Box 3 belongs to sensor types with a voltage. The "2570" has none to show, and the last lines
  // of the test find the box again on the other type.
  EXPECT_FALSE(f->TextBox(3).Visible());
  EXPECT_TRUE(f->OptionButton(0).Value());
  // While the point is polled, a typed value would be overwritten by the next one from the sensor,
  // so the four value boxes stay locked.
  for (int i = 4; i <= 7; ++i) EXPECT_TRUE(f->TextBox(i).Locked()) << i;
  EXPECT_EQ(f->Label(6).Caption(), QStringLiteral("InH2O"));
  // Scanning disabled: the values can be typed and saved.
  f->OptionButton(1).setValue(true);
  // The lock follows the mode the device holds, so the new mode is applied first and the boxes are
  // looked at after that.
  testui::press(*f, kButtonApply);
  EXPECT_EQ(numberOnDevice(2, 3), 0);
  EXPECT_EQ(f->Label(13).Caption(), QStringLiteral("Off Scan"));
  for (int i = 4; i <= 7; ++i) EXPECT_FALSE(f->TextBox(i).Locked()) << i;
  // Box 4 is saved to parameter 8. A fraction that a float holds exactly is used, so no rounding
  // can blur the comparison.
  f->TextBox(4).setText(QStringLiteral("12.5"));
  testui::press(*f, kButtonApply);
  EXPECT_FLOAT_EQ(floatOf(value(40, 2, 8)), 12.5F);
  // The Apply writes no alarm texts: only the value typed went out.
  EXPECT_EQ(said(*messages), QString());
  // Sensor 1: an "MVS 318", whose voltage shows.
  f->ComboBox(0).setListIndex(0);
  // Choosing another sensor in the list has to set up the boxes anew for its type. Here the
  // voltage box appears and the alarm text turns empty, so nothing is left of sensor 2.
  EXPECT_TRUE(f->TextBox(3).Visible());
  EXPECT_EQ(f->TextBox(8).Text(), QString());
}

// Every page's frames reach across its tab instead of stopping short of its
// right edge, at the size the window opens at and in a wide window: the
// framed areas inside the page's own frame are measured, not the page's
// frame alone (which always fills the page). Pictures of every page for review.
TEST_F(MultiVariableSensor, EveryPagesFramesFillTheWidthOfItsTab) {
  // This version shows both trims, so their parts of the Calibration page are measured along with
  // the rest.
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor(1);
  ASSERT_TRUE(f);
  ui::TabStrip& tabs = f->SSTab();
  QWidget* window = f->window();
  // The size is kept before the first resize, as the loop goes back to it by value and later tells
  // the two passes apart by it.
  const QSize opened = window->size();
  QList<QPixmap> pictures;
  for (const QSize size : {opened, QSize(1500, opened.height())}) {
    window->resize(size);
    for (int t = 0; t < tabs.tabWidget()->count(); ++t) {
      // Hidden tabs have no layout worth measuring, and the tab widget counts them too.
      if (!tabs.tabWidget()->isTabVisible(t)) continue;
      tabs.setTab(t);
      // The page just shown gets its geometry while events are handled. Without this the frames
      // could be measured at the sizes of the pass before.
      QCoreApplication::processEvents();
      const QString caption = tabs.tabWidget()->tabText(t);
      SCOPED_TRACE(caption.toStdString() + " at " + std::to_string(window->width()));
      QWidget* page = tabs.page(t);
      QGroupBox* pageFrame = nullptr;
      // The page's own frame is the visible group box directly below the page. The search stops at
      // that level, so the inner frames cannot be mistaken for it.
      for (QGroupBox* g : page->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
        if (g->isVisibleTo(page)) pageFrame = g;
      ASSERT_TRUE(pageFrame);
      // -1 marks a page without inner frames, since a real right edge, measured from the left of
      // the page's frame, is not negative.
      int right = -1;
      // This search goes down through all levels, and a nested box has coordinates relative to its
      // own parent. Mapping to the page's frame makes them comparable before the largest is taken.
      for (QGroupBox* g : pageFrame->findChildren<QGroupBox*>())
        if (g->isVisibleTo(pageFrame)) right = std::max(right, g->mapTo(pageFrame, g->rect().topRight()).x());
      if (right < 0) continue;  // a page of rows without frames
      // Up to 24 pixels are left for margins. With the contents ending at 700, an inner frame
      // ending at 680 passes with a gap of 20, and one ending at 660 fails with 40.
      EXPECT_LE(pageFrame->contentsRect().right() - right, 24)
          << "the page's frame is " << pageFrame->width() << " wide, its frames end at " << right;
      // Pictures are taken in the first pass alone, so the wide window adds no second picture of a
      // page.
      if (size == opened) pictures << testui::checkedGrab(*f);
    }
  }
  testui::savePagesSideBySide(pictures, QStringLiteral("frmMultiVariableSensor.png"));
}

TEST_F(MultiVariableSensor, AFileViewEditsThePointButHasNoSensorTransferAndNoCalibrationPage) {
  // A single-box ".960" file with one sensor (its count in configuration byte 64).
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(2, QStringLiteral("W38001X    Ver1.12"));
  // The count has to be set along with the values: it is what tells the view that the file has a
  // sensor 1 at all.
  b.configByte(64, 1);
  b.value(40, 1, 0, QStringLiteral("FILE MVS"));
  // The poll mode is 1, normal polling. The following two values, parameters 36 and 52, come back
  // further down as the first alarm limit and as box 20 of the calibration values.
  b.value(40, 1, 3, QStringLiteral("1"));
  b.value(40, 1, 36, QStringLiteral("5"));
  b.value(40, 1, 52, QStringLiteral("0.5"));
  const QString path = b.write(reportPath(QStringLiteral("sensor.960")));
  file = cfgtest::openFileView(path, true);
  ASSERT_EQ(file.result, 0) << said(*messages).toStdString();
  // No device is connected here. The file's view takes the place of the connected one, so the
  // forms opened below work on the file.
  view = file.view;
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f) << said(*messages).toStdString();
  EXPECT_EQ(f->TextBox(1).Text().trimmed(), QStringLiteral("FILE MVS"));
  EXPECT_FALSE(f->SSTab().TabVisible(frmMultiVariableSensor::kCalibrationTab));
  EXPECT_FALSE(f->cmdButton(frmMultiVariableSensor::kWrite).Enabled());
  EXPECT_FALSE(f->cmdButton(frmMultiVariableSensor::kRead).Enabled());
  // A click that reaches Write all the same asks nothing and writes nothing.
  testui::press(*f, frmMultiVariableSensor::kWrite);
  EXPECT_EQ(said(*messages), QString());
  // The alarm limits save into the file.
  f->alarmLimitBox(0, 0).setText(QStringLiteral("7.5"));
  // The limit was 5 in the file as built, so finding 7.5 proves that Apply wrote it.
  testui::press(*f, kButtonApply);
  // A second, read-only connection looks into the file itself, so a value held just in the form or
  // its view would not pass.
  db::Connection cn(path, db::OpenMode::ReadOnly);
  // The column is read as text and then turned into a number, so the test does not depend on how
  // many decimals were stored.
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 40 AND PointNumber = 1 AND "
                                     "Parameter = 36"))
                .toString()
                .toDouble(),
            7.5);
  f->Unload();
  frmMVSCalibration* values = openSlot<frmMVSCalibration>(kSlotMvsCalibration);
  ASSERT_TRUE(values) << said(*messages).toStdString();
  // Box 20 is visible on a 452 from version 1.10 on, and the file carries 1.12 in its version
  // text.
  EXPECT_EQ(values->TextBox(20).Text(), QStringLiteral("0.5"));
  EXPECT_FALSE(values->cmdButton(frmMVSCalibration::kFactoryDefaults).Enabled());
  // The press goes out although the button is disabled, to check that not even the question about
  // the defaults appears.
  testui::press(*values, frmMVSCalibration::kFactoryDefaults);
  EXPECT_EQ(said(*messages), QString());
  view.reset();
}

// --- the sensor's configuration ------------------------------------------------------------

TEST_F(MultiVariableSensor, WriteAndReadWaitForTheDeviceToLeaveTheirModes) {
  // The faults are set after the form has opened, so that they strike the transfer and not the
  // reads that fill the form.
  enum Fault { kNone, kWriteRefused, kReadFailsMidWait };
  // holdAt names the mode in which the sensor stops, with 0 for no stop. leastMs and mostMs bound
  // the time the press takes, which tells a real wait from a result reported at once.
  struct Case {
    const char* name;
    int button;
    int holdAt;
    Fault fault;
    const char* message;
    qint64 leastMs, mostMs;
  };
  // The times show which path was taken. A refused command ends at once, within 500 ms; a failed
  // read ends the wait after about a second; a write held at 7 uses up the full wait of 20 s
  // before it is called failed. A normal write needs longer than a read because it passes through
  // two more modes.
  const Case cases[] = {
      {"write through 7 and 8", frmMultiVariableSensor::kWrite, 0, kNone, "Write Sensor Configuration COMPLETED.", 2500, 4500},
      {"write held at 7", frmMultiVariableSensor::kWrite, 7, kNone, "Write Sensor Configuration FAILED.", 20000, 22500},
      {"write refused", frmMultiVariableSensor::kWrite, 0, kWriteRefused, "Set Poll Mode - FAILED.", 0, 500},
      {"write read fails", frmMultiVariableSensor::kWrite, 0, kReadFailsMidWait, "Write Sensor Configuration FAILED.", 900, 3000},
      {"read done at 9", frmMultiVariableSensor::kRead, 0, kNone, "Read Sensor Configuration COMPLETED.", 900, 1500},
      {"read refused", frmMultiVariableSensor::kRead, 0, kWriteRefused, "Set Poll Mode - FAILED.", 0, 500},
      {"read fails", frmMultiVariableSensor::kRead, 0, kReadFailsMidWait, "Read Sensor Configuration FAILED.", 900, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo("452-mvs-1.10");
    sensors->holdWriteAt(c.holdAt);
    frmMultiVariableSensor* f = openSensor();
    ASSERT_TRUE(f);
    if (c.fault == kWriteRefused)
      sim->setFaultChooser([](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
        // Opcode 181 carries the write of the poll mode, so the command itself is refused and no
        // wait begins.
        if (opcode == 181) return kivsim::Fault{kivsim::FaultKind::ErrorReply, 5};
        return std::nullopt;
      });
    // The counter is declared outside the if because the fault chooser keeps a reference to it for
    // as long as it is installed. The chooser is removed before the counter goes out of scope.
    int reads = 0;
    if (c.fault == kReadFailsMidWait)
      sim->setFaultChooser([&reads](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
        // Just the first read, opcode 180, after the press fails; later ones would succeed. The
        // transfer is still expected to end as failed, so one error during the wait is enough.
        if (opcode == 180 && ++reads == 1) return kivsim::Fault{kivsim::FaultKind::ErrorReply, 5};
        return std::nullopt;
      });
    const qint64 start = app::msecs();
    // The press returns when the transfer is over, so the difference of the two clock readings is
    // the whole wait.
    testui::press(*f, c.button);
    const qint64 took = app::msecs() - start;
    sim->setFaultChooser(nullptr);
    // A sensor still busy at the end of the wait may still be carrying the command out.
    const QStringList said_ = messages->texts().filter(QString::fromLatin1(c.message));
    ASSERT_EQ(said_.size(), 1) << said(*messages).toStdString();
    // The hint belongs to a wait that ran out. The row with a least time of 20000 is the only one
    // above 10000, so the comparison picks it out without a column of its own.
    EXPECT_EQ(said_[0].contains(QStringLiteral("may still be in poll mode")), c.leastMs >= 10000) << said_[0].toStdString();
    EXPECT_GE(took, c.leastMs);
    EXPECT_LE(took, c.mostMs);
    // Mode 5 sends the point's configuration to the sensor and mode 4 fetches it. One such write
    // is expected, even where the transfer fails later.
    const qint64 mode = c.button == frmMultiVariableSensor::kWrite ? 5 : 4;
    if (c.fault != kWriteRefused) { EXPECT_EQ(pollModesWritten(), QList<qint64>{mode}); }
    // A write runs to normal polling; a read is done when the device leaves mode 4.
    if (c.fault == kNone && c.holdAt == 0) {
      // After a read the device is still in mode 9, "Poll Config2", when the form reports success:
      // leaving mode 4 was enough. A write is reported complete with the device back at 1.
      EXPECT_EQ(numberOnDevice(1, 3), c.button == frmMultiVariableSensor::kWrite ? 1 : 9);
    }
    // A form left busy after a failure would refuse further work, so this is checked on the
    // failing rows as well.
    EXPECT_FALSE(f->busy());
    closeForms();
  }
}

TEST_F(MultiVariableSensor, AReadThatBringsTheSensorsTagShowsItInTheTreeTheBoxAndTheList) {
  connectTo("452-mvs-1.12", true);
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f);
  // The device's point and the sensor start with different tags, as connectTo gave the sensor its
  // own. Just the transfer can bring the second one into the form.
  EXPECT_EQ(f->TextBox(1).Text().trimmed(), QStringLiteral("MVS 1"));
  testui::press(*f, frmMultiVariableSensor::kRead);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Read Sensor Configuration COMPLETED.")));
  EXPECT_EQ(f->TextBox(1).Text().trimmed(), QStringLiteral("FT-101 MVS"));
  EXPECT_TRUE(f->ComboBox(0).List(0).endsWith(QStringLiteral("FT-101 MVS"))) << f->ComboBox(0).List(0).toStdString();
  QStringList tags;
  ASSERT_TRUE(tree->GetPointTags(40, 2, tags));
  // The list starts at 0, so its first entry is sensor 1. The tag is trimmed because the device
  // keeps it at a fixed length.
  EXPECT_EQ(tags.value(0).trimmed(), QStringLiteral("FT-101 MVS"));
  // The box was filled by the program and not by a person. If that counted as an edit, closing the
  // form would ask about saving a change nobody made.
  EXPECT_FALSE(f->mDataChanged);
}

TEST_F(MultiVariableSensor, WriteWithEditsAsksAndNoDropsThemBeforeTheCommand) {
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f);
  // Box 2 is the address, one of the settings the sensor has to be told. That is why the second
  // flag is expected along with the ordinary mark for changed data.
  f->TextBox(2).setText(QStringLiteral("7"));
  ASSERT_TRUE(f->mDataChanged);
  ASSERT_TRUE(f->mSensorConfigChanged);
  // The answer is queued before the press, since the question is asked and answered while the
  // press is still running.
  messages->queueAnswer(ui::Answer::No);
  testui::press(*f, frmMultiVariableSensor::kWrite);
  EXPECT_EQ(messages->texts().value(0), QStringLiteral("Do you want to save changes?"));
  // No puts the device's value back into the box. The command still goes out, and so sends the
  // saved address 1 and not the typed 7.
  EXPECT_EQ(f->TextBox(2).Text().trimmed(), QStringLiteral("1"));
  EXPECT_EQ(numberOnDevice(1, 1), 1);
  EXPECT_EQ(pollModesWritten(), QList<qint64>{5});
  EXPECT_FALSE(f->mDataChanged);
  // Yes saves the address before the command goes out.
  messages->clear();
  // The first press wrote a mode 5 of its own; without clearing it would be counted among the rows
  // of the second.
  sim->clearRequests();
  f->TextBox(2).setText(QStringLiteral("7"));
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, frmMultiVariableSensor::kWrite);
  const QList<WrittenRow> rows = writtenParameterRows();
  ASSERT_EQ(rows.size(), 2);
  // Parameter 1, the address, has to come before parameter 3, the poll mode. The other way round
  // the device would start the transfer with the old address.
  EXPECT_EQ(rows[0].parameter, 1);
  EXPECT_EQ(rows[1].parameter, 3);
  EXPECT_EQ(numberOnDevice(1, 1), 7);
}

TEST_F(MultiVariableSensor, ASensorSettingChangedWarnsAboutWriteBeforeTheSaveQuestion) {
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f);
  // Changes the units, a setting that the device's point and the sensor both keep.
  f->OptionButton(3).setValue(true);
  EXPECT_TRUE(f->mSensorConfigChanged);
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, kButtonOK);
  // Fatal on purpose: the next lines index the list, which must not happen on a shorter one.
  ASSERT_GE(messages->texts().size(), 2) << said(*messages).toStdString();
  EXPECT_TRUE(messages->texts().at(0).startsWith(QStringLiteral("After changing Tag, Address, Units")));
  EXPECT_EQ(messages->texts().at(1), QStringLiteral("Do you want to save changes?"));
  // Saved in the device's point; the sensor itself waits for Write.
  EXPECT_EQ(numberOnDevice(1, 2) & 1, 1);
  // No mode 5 went out: saving the point does not start a transfer.
  EXPECT_TRUE(pollModesWritten().isEmpty());
}

TEST_F(MultiVariableSensor, AReadOnlyFormNeitherTransfersNorFreezes) {
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor(1, true);
  ASSERT_TRUE(f);
  for (int b : {frmMultiVariableSensor::kWrite, frmMultiVariableSensor::kRead, int(kButtonCopy)})
    EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  testui::press(*f, frmMultiVariableSensor::kRead);
  f->SSTab().setTab(frmMultiVariableSensor::kCalibrationTab);
  // A read-only form still shows live values, as scanning merely reads. What it withholds is the
  // freeze.
  EXPECT_TRUE(f->mScanArmed);
  EXPECT_FALSE(f->cmdButton(frmMultiVariableSensor::kFreeze).Enabled());
  // The flag is cleared by hand so that a running scan cannot be what holds back the presses
  // below. The form has to refuse them because it is read-only.
  f->mScanArmed = false;
  testui::press(*f, frmMultiVariableSensor::kFreeze);
  testui::press(*f, 12);
  EXPECT_FALSE(wroteSomething());
}

// --- the Calibration page ------------------------------------------------------------------

TEST_F(MultiVariableSensor, FreezeWaitsForTheNextTickAndLeavingPutsThePointBackAsItWas) {
  struct Case {
    int before;                 // the poll mode before the freeze
    ui::Answer onScan;          // the answer to the question, where one comes
    QList<qint64> written;      // the poll modes written, freeze and restore
    bool asked;
  };
  // A point that was polled is put back to 1 without a question. One that was off scan brings the
  // question: Yes writes 1, and No adds nothing after the freeze's 2.
  const Case cases[] = {
      {1, ui::Answer::No, {2, 1}, false},
      {0, ui::Answer::No, {2}, true},
      {0, ui::Answer::Yes, {2, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    connectTo("452-mvs-1.12");
    // Set before the form opens, because the mode the form finds is the one that decides how
    // leaving the page is handled.
    setPollMode(1, c.before);
    frmMultiVariableSensor* f = openSensor();
    ASSERT_TRUE(f);
    f->SSTab().setTab(frmMultiVariableSensor::kCalibrationTab);
    EXPECT_EQ(f->TextBox(27).Text(), frmMultiVariableSensor::PollModeName(c.before));
    // The sensor cannot be changed while the page is open, as the freeze and its undoing belong to
    // one point.
    EXPECT_FALSE(f->ComboBox(0).Enabled());
    EXPECT_TRUE(f->cmdButton(frmMultiVariableSensor::kFreeze).Enabled());
    // The trims need a steady input, so they wait for the freeze.
    for (int b : frmMultiVariableSensor::kCalibrationButtons) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
    // The live values, once a second.
    setValue(40, 1, 8, floatBytes(17.25F));
    // A little over a second lets exactly one tick of the scan pass.
    runFor(1100);
    EXPECT_EQ(f->TextBox(26).Text(), QStringLiteral("17.25"));
    // Freeze first asks whether to make a report file. No goes on without one.
    messages->queueAnswer(ui::Answer::No);
    testui::press(*f, frmMultiVariableSensor::kFreeze);
    // Nothing yet: the freeze waits for the tick.
    EXPECT_TRUE(f->mFreezeRequested);
    EXPECT_TRUE(pollModesWritten().isEmpty());
    runFor(1100);
    EXPECT_FALSE(f->mFreezeRequested);
    EXPECT_EQ(numberOnDevice(1, 3), 2);
    EXPECT_EQ(f->TextBox(27).Text(), QStringLiteral("Input Freeze"));
    // Hidden trims are skipped here, as no one can press them.
    for (int b : frmMultiVariableSensor::kCalibrationButtons)
      if (f->cmdButton(b).Visible()) { EXPECT_TRUE(f->cmdButton(b).Enabled()) << b; }
    EXPECT_FALSE(f->cmdButton(frmMultiVariableSensor::kFreeze).Enabled());
    // From here on only messages caused by leaving the page are of interest.
    messages->clear();
    // An answer is queued just where a question is expected; a leftover one could answer some
    // later question by mistake.
    if (c.asked) messages->queueAnswer(c.onScan);
    f->SSTab().setTab(frmMultiVariableSensor::kGeneralTab);
    EXPECT_EQ(asked(QStringLiteral("The MVS point was OFF SCAN.")), c.asked);
    EXPECT_EQ(pollModesWritten(), c.written);
    EXPECT_TRUE(f->ComboBox(0).Enabled());
    // Put back once: closing writes nothing more.
    f->Unload();
    // The list is compared a second time because closing is also a way to leave the page, and must
    // not restore the point again.
    EXPECT_EQ(pollModesWritten(), c.written);
  }
}

TEST_F(MultiVariableSensor, ACloseDuringALiveValueReadWaitsForTheEndOfTheTick) {
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f);
  // Turns false once the form is gone, while the plain pointer f would dangle. After the Cancel
  // only this reference may be asked.
  ui::FormRef<frmMultiVariableSensor> ref(f);
  f->SSTab().setTab(frmMultiVariableSensor::kCalibrationTab);
  ASSERT_TRUE(f->mScanArmed);
  // The tick of the first second reads on a slow line; Cancel comes during its read.
  sim->setReplyDelay(400);
  bool tickRunning = false;
  // The tick starts after about 1000 ms and its read takes 400, so 1200 falls into the middle of
  // it. mTimerBusy is noted before the press, to prove later that the Cancel really met a running
  // tick.
  after(1200, [&] {
    tickRunning = f->mTimerBusy;
    testui::press(*f, kButtonCancel);
  });
  const qint64 start = app::msecs();
  qint64 cancelled = 0, closed = 0;
  // A second callback with the same delay notes when the Cancel came.
  after(1200, [&] { cancelled = app::msecs() - start; });
  // The loop keeps handling events, as otherwise neither the ticks nor the callbacks would run,
  // and records the first moment at which the form is gone. A form that stays open leaves closed
  // at 0, which fails the comparison below.
  while (app::msecs() - start < 2500) {
    app::doEvents();
    if (!ref && !closed) closed = app::msecs() - start;
  }
  EXPECT_TRUE(tickRunning);
  // Closed once the tick's read came back, not at the Cancel.
  EXPECT_GT(closed, cancelled + 100);
  EXPECT_LT(closed, 2000);
  sim->setReplyDelay(0);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(pollModesWritten().isEmpty());
}

TEST_F(MultiVariableSensor, APointFoundFrozenCalibratesAtOnceAndIsNotPutBack) {
  connectTo("452-mvs-1.12");
  // Mode 2 is the freeze itself, so the form meets a point that is already held.
  setPollMode(1, 2);
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmMultiVariableSensor::kCalibrationTab);
  // With the input already held there is nothing to wait for: no scan is started, and the trims
  // are open without a press on Freeze.
  EXPECT_FALSE(f->mScanArmed);
  EXPECT_FALSE(f->cmdButton(frmMultiVariableSensor::kFreeze).Enabled());
  for (int b : {11, 12, 13, 31, 32, 33, 41, 42, 43}) EXPECT_TRUE(f->cmdButton(b).Enabled()) << b;
  EXPECT_EQ(said(*messages), QString());
  f->Unload();
  // The form undoes just a freeze of its own. This one was there before, so the point stays in
  // mode 2.
  EXPECT_TRUE(pollModesWritten().isEmpty());
}

TEST_F(MultiVariableSensor, CancellingTheFileDialogFreezesNothing) {
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmMultiVariableSensor::kCalibrationTab);
  messages->queueAnswer(ui::Answer::Yes);
  // An empty name is what a cancelled file dialog returns. It follows the Yes to the question
  // about a report.
  messages->queueFileName(QString());
  testui::press(*f, frmMultiVariableSensor::kFreeze);
  // Longer than one tick, so a request left standing by mistake would have been carried out by
  // now.
  runFor(1100);
  EXPECT_TRUE(pollModesWritten().isEmpty());
  // The press ends the live scan too: after the cancelled dialog neither the timer nor the flag is
  // on.
  EXPECT_FALSE(f->timer1().isActive());
  EXPECT_FALSE(f->mScanArmed);
}

TEST_F(MultiVariableSensor, TheSecondVariantTrimsOnlyOnASensorModuleOfVersionTwo) {
  // A null moduleText keeps the module text the persona brings; version is what the form should
  // make of it.
  struct Case {
    const char* persona;
    const char* moduleText;  // the module's own version text, where the test sets one
    const char* version;     // of the sensor's module, as the dialog gets it
    bool trims;
  };
  // The limit is 2.00: 1.14 and 1.99 stay below it, 2.00 and 2.10 reach it. The text "MVS  1.99 "
  // also shows that the name before the number and the blank after it are dropped. Without a
  // module the version is empty, and the trims stay closed.
  const Case cases[] = {
      {"237-mvs-1.61", nullptr, "1.14", false},
      {"237-mvs-1.61", "MVS  1.99 ", "1.99", false},
      {"237-mvs-module-2.00", nullptr, "2.00", true},
      {"237-mvs-1.61", "MVS  2.10", "2.10", true},
      {"237-mvs-no-module", nullptr, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    connectTo(c.persona, true);
    // The module of slot 4 is point 5 of point type 20.
    if (c.moduleText) setValue(20, 5, 3, textBytes(c.moduleText, store->parameter(20, 3)->length));
    // Sensor 2 is the "2570".
    frmMultiVariableSensor* f = openSensor(2);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->mIsSensorType2);
    EXPECT_EQ(f->GetModuleVersion(), QString::fromLatin1(c.version));
    f->SSTab().setTab(frmMultiVariableSensor::kCalibrationTab);
    freeze(*f);
    // These six do not depend on the module. The buttons ending in 3 are the ones held back below
    // version 2.
    for (int b : {11, 12, 31, 32, 41, 42}) EXPECT_TRUE(f->cmdButton(b).Enabled()) << b;
    for (int b : {13, 33, 43}) EXPECT_EQ(f->cmdButton(b).Enabled(), c.trims) << b;
    // The shared dialog of all series, with the variant, the module's version and the sensor type.
    testui::press(*f, 42);
    RecordingCalibrationDialog& dialog = standIn(win::frmCalibrate_230);
    ASSERT_EQ(dialog.showings.size(), 1U);
    const RecordingCalibrationDialog::Showing& s = dialog.showings[0];
    EXPECT_EQ(s.calibrationType, 0);
    EXPECT_EQ(s.pointType, 40);
    EXPECT_EQ(s.pointNumber, 2);
    EXPECT_EQ(s.calibrationPoint, 3);
    // This 2 is not the code that SensorTypeName spells; there "2570" has the code 3.
    EXPECT_EQ(s.sensorType, 2);
    EXPECT_EQ(s.mvsFirmwareVersion, QString::fromLatin1(c.version));
    EXPECT_EQ(s.actSensor, std::optional<qint16>(3));
    EXPECT_EQ(s.tag, QStringLiteral("MVS 2 - Temperature"));
    dialog.showings.clear();
    closeForms();
    // Closing the sensor form has to take the calibration dialog along, once.
    EXPECT_EQ(dialog.unloads, 1);
    dialog.unloads = 0;
  }
}

TEST_F(MultiVariableSensor, TwoFreezesMakeTwoReportFilesEachWithItsHeader) {
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f);
  RecordingCalibrationDialog& dialog = standIn(win::frmCalibrate_452);
  // Two rounds on one open form show that the second freeze starts a file and a header of its own
  // instead of going on with the first.
  const QString files[] = {reportPath(QStringLiteral("first.960")), reportPath(QStringLiteral("second.960"))};
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    f->SSTab().setTab(frmMultiVariableSensor::kCalibrationTab);
    freeze(*f, file);
    // Without the freeze the trims stay disabled and the presses below would show nothing, so the
    // round stops here.
    ASSERT_EQ(numberOnDevice(1, 3), 2) << said(*messages).toStdString();
    dialog.showings.clear();
    // The button number holds both arguments. The tens 1, 3 and 4 stand for the inputs 1, 2 and 3,
    // and the units 1, 2 and 3 for the calibration types 2, 0 and 1. So 32 gives type 0 on input
    // 2, and 43 type 1 on input 3.
    testui::press(*f, 11);
    testui::press(*f, 32);
    testui::press(*f, 12);
    testui::press(*f, 43);
    ASSERT_EQ(dialog.showings.size(), 4U);
    // The single-box dialog: the kind and the input, one header for all.
    EXPECT_EQ(dialog.showings[0].calibrationType, 2);
    EXPECT_EQ(dialog.showings[0].calibrationPoint, 1);
    EXPECT_EQ(dialog.showings[1].calibrationType, 0);
    EXPECT_EQ(dialog.showings[1].calibrationPoint, 2);
    EXPECT_EQ(dialog.showings[2].calibrationType, 0);
    EXPECT_EQ(dialog.showings[2].calibrationPoint, 1);
    EXPECT_EQ(dialog.showings[3].calibrationType, 1);
    EXPECT_EQ(dialog.showings[3].calibrationPoint, 3);
    EXPECT_EQ(dialog.showings[0].tag, QStringLiteral("MVS 1 - Diff Pressure"));
    for (const auto& s : dialog.showings) {
      EXPECT_TRUE(s.createReport);
      EXPECT_EQ(s.reportFile, file);
      // Compared with the first showing and not with a fixed number, as what matters is that the
      // four trims share one header.
      EXPECT_EQ(s.headerId, dialog.showings[0].headerId);
    }
    // Leaving the page ends the calibration and puts the point back, so the next round can freeze
    // it again.
    f->SSTab().setTab(frmMultiVariableSensor::kGeneralTab);
  }
  // The forms are closed first, so the files are read as they are left behind.
  closeForms();
  for (const QString& file : files) {
    ASSERT_TRUE(QFileInfo::exists(file));
    db::Connection report;
    report.open(file);
    db::Recordset rs;
    rs.Open(report, QStringLiteral("SELECT MeterPoint, MeterDescription, MeterCalPoint, Operator FROM tMeterCalibrationHeader"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(QStringLiteral("MeterPoint")).Value().text().trimmed(), QStringLiteral("MVS 1"));
    EXPECT_EQ(rs.Fields(QStringLiteral("MeterDescription")).Value().text(), QStringLiteral("Muli-Variable Sensor"));
    EXPECT_EQ(rs.Fields(QStringLiteral("MeterCalPoint")).Value().text(), QStringLiteral("40,1"));
    EXPECT_EQ(rs.Fields(QStringLiteral("Operator")).Value().text(), QStringLiteral("LOI"));
    // There is no second row: four calibrations went into the file, but under one header.
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
  }
}

// --- the calibration values' factory defaults ----------------------------------------------

TEST_F(MultiVariableSensor, FactoryDefaultsWaitForTheSensorAndPutItsPollModeBack) {
  // pollAfter differs from pollBefore in one case: a point that was held goes back to normal
  // polling.
  struct Case {
    const char* name;
    int pollBefore;  // after the configuration read
    int defaultsReads;  // below 1: never cleared
    const char* outcome;
    int pollAfter;
  };
  // The second row lets the device keep the request standing. The wait then runs out after 20 s,
  // but the poll mode has to be put back all the same, so the point does not stay frozen after a
  // failure.
  const Case cases[] = {
      {"cleared after 3 s", 1, 3, "Sensor values set to factory defaults.", 1},
      {"never cleared", 1, 0, "Wait for Calibrate Type to return 0 FAILED.", 1},
      {"held before", 2, 3, "Sensor values set to factory defaults.", 1},
      {"off scan before", 0, 3, "Sensor values set to factory defaults.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo("452-mvs-1.12");
    sensors->setDefaultsReads(c.defaultsReads);
    // The mode the sensor is in once its configuration was read.
    sensors->endConfigurationAt(c.pollBefore);
    frmMVSCalibration* f = openSlot<frmMVSCalibration>(kSlotMvsCalibration);
    ASSERT_TRUE(f);
    messages->queueAnswer(ui::Answer::Yes);
    const qint64 start = app::msecs();
    testui::press(*f, frmMVSCalibration::kFactoryDefaults);
    // Taken on the test clock, like the times of the configuration transfer.
    const qint64 took = app::msecs() - start;
    EXPECT_EQ(messages->texts().value(0),
              QStringLiteral("Set Sensor Tag, Address, and Calibration Values to factory defaults?"));
    EXPECT_EQ(messages->texts().last(), QString::fromLatin1(c.outcome)) << said(*messages).toStdString();
    if (c.defaultsReads < 1) { EXPECT_GE(took, 20000); }
    EXPECT_EQ(numberOnDevice(1, 3), c.pollAfter);
    // The configuration read, the request in its row order, the poll mode back.
    QStringList rows;
    // Parameter 29 is a float and is shown by its value; the others are shown by their first byte,
    // which is enough for the small codes used here.
    for (const WrittenRow& r : writtenParameterRows())
      rows << QStringLiteral("%1=%2").arg(r.parameter).arg(r.parameter == 29 ? static_cast<qint64>(floatOf(r.bytes))
                                                                              : static_cast<quint8>(r.bytes.at(0)));
    // Mode 4 reads the configuration, 2 holds the input, the two parameters ask for the defaults,
    // and the last row puts the mode back. Holding first keeps the polling out of the way while
    // the sensor is reset.
    EXPECT_EQ(rows, (QStringList{"3=4", "3=2", "28=7", "29=6", QStringLiteral("3=%1").arg(c.pollAfter)}));
    if (c.defaultsReads > 0) {
      // The index counts from 0, so this is sensor 1. One reset shows that the request was not
      // repeated during the wait.
      EXPECT_EQ(sensors->resets(0), 1);
      // The box showed 800.0 when the form opened, so the new value proves that the form read the
      // point again after the reset.
      EXPECT_EQ(f->TextBox(13).Text(), QStringLiteral("1000.0"));
    }
    closeForms();
  }
}

TEST_F(MultiVariableSensor, FactoryDefaultsAskByTheSensorTypeAndStopWhereTheyFail) {
  struct Case {
    const char* name;
    const char* persona;
    int sensorType;  // 40.55 of the sensor
    bool failConfiguration;
    ui::Answer answer;
    const char* question;  // "" when none comes
    QStringList rows;
  };
  const QString longer = QStringLiteral("Set Sensor Tag, Address, and Calibration Values to factory defaults?");
  // The short question comes just for a 237 with sensor type 2. The 237 with type 1 and the 452
  // with type 2 get the longer one, so neither the device nor the type decides alone.
  const Case cases[] = {
      {"237, type 2", "237-mvs-1.61", 2, false, ui::Answer::No, "Set Calibration Values to factory defaults?", {"3=4"}},
      {"237, type 1", "237-mvs-1.61", 1, false, ui::Answer::No, "", {"3=4"}},
      {"452, type 2", "452-mvs-1.12", 2, false, ui::Answer::No, "", {"3=4"}},
      {"configuration read fails", "452-mvs-1.12", 2, true, ui::Answer::Yes, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo(c.persona);
    // Set before the form opens, and on the device's side, so it does not appear among the rows
    // written.
    setValue(40, 1, 55, intBytes(c.sensorType, 1));
    frmMVSCalibration* f = openSlot<frmMVSCalibration>(kSlotMvsCalibration);
    ASSERT_TRUE(f);
    if (c.failConfiguration)
      sim->setFaultChooser([](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
        if (opcode == 181) return kivsim::Fault{kivsim::FaultKind::ErrorReply, 5};
        return std::nullopt;
      });
    // In the failing row this answer is not used, as the run stops before it asks.
    messages->queueAnswer(c.answer);
    testui::press(*f, frmMVSCalibration::kFactoryDefaults);
    sim->setFaultChooser(nullptr);
    // A null question marks the row that stops with the failed configuration read. An empty one
    // stands for the longer wording.
    if (!c.question) {
      EXPECT_EQ(said(*messages), QStringLiteral("Set Poll Mode - FAILED."));
      EXPECT_EQ(f->lastReset(), MvsFactoryDefaults::Outcome::ConfigurationFailed);
    } else {
      const QString question = *c.question ? QString::fromLatin1(c.question) : longer;
      EXPECT_EQ(messages->texts().value(0), question) << said(*messages).toStdString();
      QStringList rows;
      for (const WrittenRow& r : writtenParameterRows())
        rows << QStringLiteral("%1=%2").arg(r.parameter).arg(static_cast<quint8>(r.bytes.at(0)));
      // Even a No leaves one write behind: the configuration is read, with mode 4, before the
      // question is put.
      EXPECT_EQ(rows, c.rows);
    }
    closeForms();
  }
}

TEST_F(MultiVariableSensor, FactoryDefaultsOnAReadOnlyFormAreRefused) {
  connectTo("452-mvs-1.12");
  frmMVSCalibration* f = openSlot<frmMVSCalibration>(kSlotMvsCalibration, 1, true);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->cmdButton(frmMVSCalibration::kFactoryDefaults).Enabled());
  // The message list must stay empty too, so the refusal comes before the question and not after
  // it.
  testui::press(*f, frmMVSCalibration::kFactoryDefaults);
  EXPECT_FALSE(wroteSomething());
  EXPECT_EQ(said(*messages), QString());
}

// --- the alarm limits dialog and the calibration notice -----------------------------------------

TEST_F(MultiVariableSensor, ModifyLimitsEditsTheFramesBoxesAndApplyWritesThem) {
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmMultiVariableSensor::kAlarmsTab);
  // Each frame's button opens the dialog on its own four boxes.
  const char* captions[] = {"Diff Pressure Alarms", "Pressure Alarms", "Temperature Alarms"};
  // Each button has an access key of its own: none shares the sensor selector's M either.
  const char* buttonCaptions[] = {"Mod&ify Limits", "Modif&y Limits", "Modify Limit&s"};
  // The same index picks the button, the caption and the row of limit boxes, so a dialog opened on
  // another frame's boxes fails on its caption or its texts.
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    auto& button = f->modifyLimitsButton(type);
    EXPECT_EQ(button.Caption(), QString::fromLatin1(buttonCaptions[type]));
    EXPECT_TRUE(button.Enabled());
    bool seen = false;
    // The click further down does not return while the dialog is open, so the checks are scheduled
    // beforehand and run inside it. They also have to close the dialog, or the test would hang.
    after(10, [&] {
      ui::Form* d = mvsAlarmLimitsOf(window->registry())->form();
      ASSERT_TRUE(d);
      seen = true;
      EXPECT_EQ(d->Caption(), QString::fromLatin1(captions[type]));
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->control<ui::TextBox>(QStringLiteral("TextBox"), i).Text(), f->alarmLimitBox(type, i).Text());
      // Button 1 closes the dialog without taking its values over, button 0 is the OK used below.
      d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).pushButton()->click();
    });
    button.pushButton()->click();
    // A fatal assertion in the callback leaves just the callback. The flag makes sure that it ran
    // and got as far as the dialog.
    EXPECT_TRUE(seen);
  }
  // Three dialogs opened and cancelled are no edit, so there is nothing to apply.
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  // The temperature's high alarm edited and OK: the box takes it, Apply writes it.
  after(10, [&] {
    ui::Form* d = mvsAlarmLimitsOf(window->registry())->form();
    ASSERT_TRUE(d);
    d->control<ui::TextBox>(QStringLiteral("TextBox"), 1).setText(QStringLiteral("180.5"));
    d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).pushButton()->click();
  });
  f->modifyLimitsButton(2).pushButton()->click();
  // OK changes the form's box and not yet the device; the write comes with Apply.
  EXPECT_EQ(f->alarmLimitBox(2, 1).Text(), QStringLiteral("180.5"));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  testui::press(*f, kButtonApply);
  EXPECT_FLOAT_EQ(floatOf(value(40, 1, 49)), 180.5F) << said(*messages).toStdString();
}

TEST_F(MultiVariableSensor, AReadOnlyFormsModifyLimitsIsDisabledAndOpensNothing) {
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor(1, true);
  ASSERT_TRUE(f);
  for (int type = 0; type < 3; ++type) EXPECT_FALSE(f->modifyLimitsButton(type).Enabled());
  // The method is called directly, past the disabled button, so the refusal has to come from the
  // method itself.
  f->ModifyLimits(0);
  EXPECT_FALSE(mvsAlarmLimitsOf(window->registry())->form());
}

TEST_F(MultiVariableSensor, TheNoticeComesBeforeEachCalibrationUntilThePersonSuppressesIt) {
  // Takes back what SetUp stored, so the notice is due again.
  app::deleteSetting(QStringLiteral("CalFormInfo"), QStringLiteral("ShowState"));
  connectTo("452-mvs-1.12");
  frmMultiVariableSensor* f = openSensor();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmMultiVariableSensor::kCalibrationTab);
  freeze(*f);
  RecordingCalibrationDialog& dialog = standIn(win::frmCalibrate_452);
  frmCalibrationInformation& notice = *calibrationInformationOf(window->registry());
  // Up before the dialog: OK, then once more with "Do not show again".
  for (bool check : {false, true}) {
    // The first round closes the notice without the check mark, so it has to come again in the
    // second. There the mark is set, which takes effect from the next calibration on.
    SCOPED_TRACE(check);
    dialog.showings.clear();
    bool noticed = false;
    after(10, [&] {
      ui::Form* n = notice.form();
      ASSERT_TRUE(n);
      noticed = true;
      // The calibration dialog has to wait until the notice is closed; here it must not have been
      // shown yet.
      EXPECT_TRUE(dialog.showings.empty());
      if (check) n->control<ui::CheckBox>(QStringLiteral("chkDoNotShowAgain")).setValue(1);
      n->control<ui::CommandButton>(QStringLiteral("cmdOk")).pushButton()->click();
    });
    testui::press(*f, 12);
    EXPECT_TRUE(noticed);
    EXPECT_EQ(dialog.showings.size(), 1U);
  }
  // Suppressed: the calibration goes straight on.
  dialog.showings.clear();
  // No callback is scheduled this time, since no notice should come up that would have to be
  // closed.
  testui::press(*f, 32);
  EXPECT_FALSE(notice.form());
  EXPECT_EQ(dialog.showings.size(), 1U);
}

}  // namespace

