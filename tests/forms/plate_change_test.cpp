// The plate change of a flagship meter run against the simulated device: the
// scan statuses read and frozen per point type and put back by every way out
// (shared and undefined inputs, points off scan before, a failed write), the
// orifice diameter held below the pipe diameter at the box, Apply and OK,
// the station's units, a read-only user, and the close refused while busy.
#include "calibration_fixture.h"
#include "common/press.h"
#include "common/layout_check.h"

#include <QCloseEvent>
#include <QWindow>

#include "dictionary/form_funcs_values.h"
#include "formkit/common_handlers.h"
#include "shell/form_screen.h"
#include "forms/calibration/frm_plate_change_960.h"
#include "sim_meter_calibration.h"
#include "sim_refusals.h"

using namespace formstest;

namespace {

QByteArray tlp(int type, int logical, int parameter) {
  QByteArray b;
  b.append(static_cast<char>(type)).append(static_cast<char>(logical)).append(static_cast<char>(parameter));
  return b;
}
QByteArray byte(int v) { return QByteArray(1, static_cast<char>(v)); }

// The person presses the window's close box.
void closeBox(QWidget& window) {
  QCloseEvent close;
  QApplication::sendEvent(window.windowHandle(), &close);
}

class PlateChange : public CalibrationFormsTest {
 protected:
  void SetUp() override {
    CalibrationFormsTest::SetUp();
    registerPlateChangeForm(window->registry());
  }

  void connectTo(const QString& version = QStringLiteral("3.30")) {
    connectPersona(kivsim::meterCalibrationPersona960(6, version), {});
    sim->clearRequests();
  }

  frmPlateChange_960* openRun(qint16 run, bool readOnly = false) {
    auto* screen = dynamic_cast<FormScreen<frmPlateChange_960>*>(window->registry().form(38));
    if (!screen) return nullptr;
    screen->setParentView(view);
    screen->setReadOnly(readOnly);
    screen->ShowTheForm(run, 0);
    frmPlateChange_960* f = screen->openForm();
    if (!f || !f->isVisible()) return nullptr;
    forms.emplace_back(f);
    sim->clearRequests();
    messages->clear();
    return f;
  }

  // The rows written since the requests were last cleared, as "type.point.parameter=first byte".
  QStringList written() const {
    QStringList out;
    for (const WrittenRow& r : writtenParameterRows())
      out << QStringLiteral("%1.%2.%3=%4").arg(r.pointType).arg(r.point).arg(r.parameter).arg(static_cast<quint8>(r.bytes.at(0)));
    return out;
  }
  QStringList statusesWritten() const {
    QStringList out;
    for (const QString& w : written())
      if (w.section(QLatin1Char('.'), 2, 2).startsWith(QLatin1String("2="))) out << w;
    return out;
  }
};

// Device points of the persona's inputs: analog inputs 1 to 4 at 1 to 4, RTD 1
// at 5, sensor 1 at 7, the system input at 9 and the thermocouple at 10.
TEST_F(PlateChange, EachWayOutPutsBackWhatTheFreezeTookOffScan) {
  enum Way { kOK, kCancel, kApply, kOtherRun, kCloseBox };
  struct Case {
    const char* name;
    qint16 run;
    // Values the device holds before the form opens (type, device point, parameter, value).
    std::vector<std::tuple<qint16, qint16, qint16, QByteArray>> before;
    QStringList frozen;
    Way way;
    QStringList restored;
    bool closes;
  };
  const Case cases[] = {
      // Three inputs on one sensor: one row each way; a sensor frozen at 2 goes back to 1.
      {"one sensor", 1, {}, {"108.7.2=2"}, kCancel, {"108.7.2=1"}, true},
      // A sensor that was off: it stays off.
      {"sensor off before", 1, {{108, 7, 2, byte(0)}}, {"108.7.2=2"}, kCloseBox,
       {"108.7.2=0"}, true},
      {"sensor frozen before", 1, {{108, 7, 2, byte(2)}}, {"108.7.2=2"}, kOK,
       {"108.7.2=1"}, true},
      // Analog inputs and an RTD in the inputs' order; an input off scan before stays off.
      {"analog and RTD", 2, {{103, 2, 2, byte(0)}},
       {"103.4.2=0", "103.1.2=0", "103.2.2=0", "106.5.2=0"}, kApply, {"103.4.2=1", "103.1.2=1", "106.5.2=1"}, false},
      {"another run chosen", 2, {}, {"103.4.2=0", "103.1.2=0", "103.2.2=0", "106.5.2=0"}, kOtherRun,
       {"103.4.2=1", "103.1.2=1", "103.2.2=1", "106.5.2=1"}, false},
      // A thermocouple and a system input, the others undefined: nothing was on scan to put back.
      {"thermocouple and system input", 3, {}, {"107.10.2=0", "109.9.2=0"}, kCancel, {}, true},
      // No I/O input at all: a freeze without any request.
      {"no inputs", 3,
       {{113, 3, 25, tlp(0, 0, 0)}, {113, 3, 27, tlp(0, 0, 0)}},
       {}, kCancel, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo();
    for (const auto& [type, point, parameter, bytes] : c.before) setValue(type, point, parameter, bytes);
    frmPlateChange_960* f = openRun(c.run);
    ASSERT_TRUE(f);
    ui::FormRef<frmPlateChange_960> ref(f);
    f->cmdButtonClick(frmPlateChange_960::kFreeze);
    EXPECT_TRUE(f->inputsFrozen());
    EXPECT_EQ(statusesWritten(), c.frozen);
    if (c.frozen.isEmpty()) {
      EXPECT_FALSE(wroteSomething());
    }
    EXPECT_TRUE(f->TextBox(frmPlateChange_960::kOrifice).Visible());
    EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), frmPlateChange_960::kFreeze).Enabled());
    sim->clearRequests();
    switch (c.way) {
      case kOK:
        f->TextBox(frmPlateChange_960::kOrifice).setText(QStringLiteral("1.5"));
        messages->queueAnswer(ui::Answer::Yes);
        f->cmdButtonClick(kButtonOK);
        break;
      case kCancel: f->cmdButtonClick(kButtonCancel); break;
      case kApply:
        f->TextBox(frmPlateChange_960::kOrifice).setText(QStringLiteral("1.75"));
        f->cmdButtonClick(kButtonApply);
        break;
      case kOtherRun: f->control<ui::ComboBox>(QStringLiteral("ComboBox"), 0).setListIndex(0); break;
      case kCloseBox: closeBox(*f); break;
    }
    runFor(50);
    EXPECT_EQ(statusesWritten(), c.restored);
    EXPECT_EQ(!ref, c.closes);
    if (c.way == kOK || c.way == kApply) {
      EXPECT_TRUE(written().contains(c.way == kOK ? QStringLiteral("113.1.15=0") : QStringLiteral("113.2.15=0")))
          << written().join(QLatin1Char(' ')).toStdString();
    }
    if (ref) {
      EXPECT_FALSE(f->inputsFrozen());
      // After another run is chosen the form is back in its first layout; after Apply it stays as it was.
      EXPECT_EQ(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), frmPlateChange_960::kFreeze).Enabled(),
                c.way == kOtherRun);
    }
    closeForms();
  }
}

// An Apply the form or the device refuses changes nothing on the device:
// the inputs stay frozen (no status is written back), and the next Apply
// writes the orifice with them still frozen before it puts them back.
TEST_F(PlateChange, ARefusedApplyLeavesTheInputsFrozen) {
  struct Case {
    const char* name;
    const char* orifice;
    bool deviceRefuses;
    const char* told;  // a message that holds this, or none
  };
  const std::vector<Case> cases = {
      {"a diameter no single holds", "-1e39", false, "Nothing of the changes was saved."},
      {"a write the device refuses", "1.75", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo();
    frmPlateChange_960* f = openRun(2);
    ASSERT_TRUE(f);
    ui::FormRef<frmPlateChange_960> ref(f);
    testui::press(*f, frmPlateChange_960::kFreeze);
    ASSERT_TRUE(f->inputsFrozen());
    sim->clearRequests();
    messages->clear();
    if (c.deviceRefuses) sim->setFaultChooser(kivsim::refuseParameterWrites(113, 15));
    f->TextBox(frmPlateChange_960::kOrifice).setText(QString::fromLatin1(c.orifice));
    testui::press(*f, kButtonApply);
    runFor(50);
    if (c.told) {
      EXPECT_TRUE(asked(QString::fromLatin1(c.told))) << messages->texts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(statusesWritten(), QStringList());
    EXPECT_TRUE(f->inputsFrozen());
    ASSERT_TRUE(ref);
    sim->setFaultChooser({});
    sim->clearRequests();
    messages->clear();
    f->TextBox(frmPlateChange_960::kOrifice).setText(QStringLiteral("1.75"));
    testui::press(*f, kButtonApply);
    runFor(50);
    const QStringList rows = written();
    const qsizetype orifice = rows.indexOf(QStringLiteral("113.2.15=0"));
    ASSERT_GE(orifice, 0) << rows.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(statusesWritten(), QStringList({"103.4.2=1", "103.1.2=1", "103.2.2=1", "106.5.2=1"}));
    EXPECT_LT(orifice, rows.indexOf(QStringLiteral("103.4.2=1"))) << "the orifice went in while the inputs were frozen";
    EXPECT_FALSE(f->inputsFrozen());
    closeForms();
  }
}

TEST_F(PlateChange, AFailedStatusWriteFreezesNothingAndPutsBackWhatTheDeviceTook) {
  connectTo();
  frmPlateChange_960* f = openRun(2);
  ASSERT_TRUE(f);
  // The device takes the first row (low DP's analog input) and refuses the rest.
  sim->setFaultChooser(kivsim::refuseListWritesAfterFirstRow(*store, 103, 2));
  f->cmdButtonClick(frmPlateChange_960::kFreeze);
  EXPECT_TRUE(asked(QStringLiteral("Freeze meter input points - FAILED.")));
  EXPECT_FALSE(f->inputsFrozen());
  EXPECT_EQ(value(103, 4, 2), byte(1));
  EXPECT_TRUE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), frmPlateChange_960::kFreeze).Enabled());
  // Nothing is frozen, so nothing is put back on the way out.
  sim->setFaultChooser({});
  sim->clearRequests();
  f->cmdButtonClick(kButtonCancel);
  EXPECT_TRUE(statusesWritten().isEmpty());
}

// The device refuses the undo of a refused freeze as well: the form names the
// input that may stay frozen and puts it back on the way out.
TEST_F(PlateChange, AFreezeWhoseUndoFailsNamesTheInputAndPutsItBackOnTheWayOut) {
  connectTo();
  frmPlateChange_960* f = openRun(2);
  ASSERT_TRUE(f);
  ui::FormRef<frmPlateChange_960> ref(f);
  auto firstRow = kivsim::refuseListWritesAfterFirstRow(*store, 103, 2);
  auto rest = kivsim::refuseParameterWrites(103, 2);
  sim->setFaultChooser([firstRow, rest](std::uint8_t opcode, const QByteArray& data) {
    if (auto fault = firstRow(opcode, data)) return fault;
    return rest(opcode, data);
  });
  testui::press(*f, frmPlateChange_960::kFreeze);
  sim->setFaultChooser({});
  EXPECT_TRUE(asked(QStringLiteral("Freeze meter input points - FAILED.")));
  EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(
      QStringLiteral("These input points could not be put back and may still be frozen:")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(value(103, 4, 2), byte(0));
  sim->clearRequests();
  testui::press(*f, kButtonCancel);
  EXPECT_EQ(value(103, 4, 2), byte(1));
  EXPECT_FALSE(ref);
}

TEST_F(PlateChange, AFailedRestoreKeepsTheStatusesForTheNextWayOut) {
  connectTo();
  frmPlateChange_960* f = openRun(1);
  ASSERT_TRUE(f);
  ui::FormRef<frmPlateChange_960> ref(f);
  f->cmdButtonClick(frmPlateChange_960::kFreeze);
  sim->setFaultChooser(kivsim::refuseParameterWrites(108, 2));
  messages->clear();
  // Cancel: the message, the form stays open with the inputs frozen.
  f->cmdButtonClick(kButtonCancel);
  EXPECT_TRUE(asked(QStringLiteral("Restore scan status of input points - FAILED.")));
  ASSERT_TRUE(ref);
  EXPECT_TRUE(f->inputsFrozen());
  // The close box asks before leaving them frozen (after telling the restore failed): No keeps the form.
  messages->queueAnswer(ui::Answer::OK);
  messages->queueAnswer(ui::Answer::No);
  closeBox(*f);
  ASSERT_TRUE(ref) << messages->texts().join(QLatin1Char('|')).toStdString();
  // The device takes the write again: the next way out puts the sensor back.
  sim->setFaultChooser({});
  sim->clearRequests();
  f->cmdButtonClick(kButtonCancel);
  EXPECT_EQ(statusesWritten(), QStringList{QStringLiteral("108.7.2=1")});
  EXPECT_FALSE(ref);
}

TEST_F(PlateChange, TheOrificeDiameterStaysBelowThePipeDiameter) {
  struct Case {
    const char* orifice;
    bool refused;
    bool written;
  };
  // The pipe of the persona's runs is 4.026 inches. Letters are no number:
  // the form kit refuses them before any write.
  for (const Case& c : {Case{"4.026", true, false}, Case{"5", true, false}, Case{"4.0", false, true},
                        Case{"abc", false, false}}) {
    SCOPED_TRACE(c.orifice);
    connectTo();
    frmPlateChange_960* f = openRun(1);
    ASSERT_TRUE(f);
    ui::FormRef<frmPlateChange_960> ref(f);
    f->control<ui::OptionButton>(QStringLiteral("OptionButton"), frmPlateChange_960::kNo).setValue(true);
    EXPECT_TRUE(f->TextBox(frmPlateChange_960::kOrifice).Visible());
    EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), frmPlateChange_960::kFreeze).Visible());
    // Typed or pasted, the check holds at Apply: a refused diameter is never written.
    f->TextBox(frmPlateChange_960::kOrifice).setText(QString::fromLatin1(c.orifice));
    f->cmdButtonClick(kButtonApply);
    EXPECT_EQ(asked(QStringLiteral("Orifice Diameter must be less than Pipe Size.")), c.refused);
    EXPECT_EQ(wroteSomething(), c.written);
    ASSERT_TRUE(ref);
    closeForms();
  }
}

TEST_F(PlateChange, TheStationUnitsCaptionTheDiametersAndAReadOnlyUserFreezesNothing) {
  connectTo();
  frmPlateChange_960* f = openRun(1, true);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 3).Caption(), QStringLiteral("Inches"));
  EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), frmPlateChange_960::kFreeze).Enabled());
  f->cmdButtonClick(frmPlateChange_960::kFreeze);
  EXPECT_FALSE(f->inputsFrozen());
  EXPECT_FALSE(wroteSomething());
  closeForms();
  // A station that cannot be read: the units show "?".
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 180 || data.size() < 2 || static_cast<std::uint8_t>(data[1]) != 112) return std::nullopt;
    kivsim::Fault fault;
    fault.kind = kivsim::FaultKind::ErrorReply;
    fault.errorCode = 3;
    return fault;
  });
  f = openRun(1);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 3).Caption(), QStringLiteral("?"));
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 5).Caption(), QStringLiteral("?"));
}

TEST_F(PlateChange, TheCloseBoxIsRefusedWhileTheFreezeRunsAndPutsNothingBack) {
  connectTo();
  frmPlateChange_960* f = openRun(1);
  ASSERT_TRUE(f);
  ui::FormRef<frmPlateChange_960> ref(f);
  bool shownAfterClose = false;
  qsizetype writesBeforeClose = -1, writesAfterClose = -1;
  // The close box is pressed while the status read waits for its reply.
  sim->setReplyDelay(200);
  after(100, [&] {
    writesBeforeClose = requestsOf(181).size();
    closeBox(*ref);
    writesAfterClose = requestsOf(181).size();
    shownAfterClose = ref && ref->isVisible();
  });
  f->cmdButtonClick(frmPlateChange_960::kFreeze);
  EXPECT_TRUE(shownAfterClose);
  EXPECT_EQ(writesAfterClose, writesBeforeClose);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(f->inputsFrozen());
}

TEST_F(PlateChange, OnAConfigurationFileTheInputIsFrozenAndPutBackWithTheNewPlate) {
  // A Kiv960 file: one station, one orifice run whose DP input is analog input 1.
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  std::vector<std::uint8_t> positions(240, 0);
  positions[0] = 103;
  b.position(positions);
  for (int t : {103, 112, 113}) b.configByte(cfgtest::flagshipCountIndex(t), 1);
  std::vector<QString> ai(43, QStringLiteral("0")), station(69, QStringLiteral("0")), run(43, QStringLiteral("0"));
  ai[0] = QStringLiteral("FT-101 DP");
  ai[2] = QStringLiteral("1");
  run[0] = QStringLiteral("Sales Mtr");
  run[12] = QStringLiteral("4.026");
  run[15] = QStringLiteral("2.0");
  for (int p : {24, 27, 29}) run[static_cast<size_t>(p)] = QStringLiteral("0, 0, 0");
  run[25] = QStringLiteral("103, 0, 21");
  b.point(103, 1, ai).point(112, 1, station).point(113, 1, run);
  const QString path = QDir(dir.path()).filePath(QStringLiteral("plate.960"));
  file = cfgtest::openFileView(b.write(path), true, true);
  ASSERT_TRUE(file.view);
  auto* screen = dynamic_cast<FormScreen<frmPlateChange_960>*>(window->registry().form(38));
  ASSERT_TRUE(screen);
  screen->setParentView(file.view);
  screen->ShowTheForm(1, 0);
  frmPlateChange_960* f = screen->openForm();
  ASSERT_TRUE(f && f->isVisible()) << messages->texts().join(QLatin1Char('|')).toStdString();
  forms.emplace_back(f);
  const auto stored = [&](int type, int parameter) {
    TLP_List row{{static_cast<qint16>(type), 1, static_cast<qint16>(parameter), {}}};
    return file.view->Config()->GetParameterValues(row) == 0 ? row[0].Value : QStringLiteral("<none>");
  };
  f->cmdButtonClick(frmPlateChange_960::kFreeze);
  ASSERT_TRUE(f->inputsFrozen());
  EXPECT_EQ(stored(103, 2), QStringLiteral("0"));
  f->TextBox(frmPlateChange_960::kOrifice).setText(QStringLiteral("1.5"));
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButtonClick(kButtonOK);
  EXPECT_EQ(stored(103, 2), QStringLiteral("1"));
  EXPECT_EQ(FormFuncs::StringToDouble(stored(113, 15)), 1.5);
}

TEST_F(PlateChange, BothLayoutsAreDrawnToAPicture) {
  connectTo();
  frmPlateChange_960* f = openRun(2);
  ASSERT_TRUE(f);
  QList<QPixmap> pages;
  // Under flowing conditions before the freeze, then frozen with the values and diameters.
  f->adjustSize();
  QCoreApplication::processEvents();
  pages << testui::checkedGrab(*f);
  f->cmdButtonClick(frmPlateChange_960::kFreeze);
  f->adjustSize();
  QCoreApplication::processEvents();
  pages << testui::checkedGrab(*f);
  f->cmdButtonClick(kButtonCancel);
  // Without flowing conditions: the diameters only.
  f = openRun(1);
  ASSERT_TRUE(f);
  f->control<ui::OptionButton>(QStringLiteral("OptionButton"), frmPlateChange_960::kNo).setValue(true);
  f->adjustSize();
  QCoreApplication::processEvents();
  pages << testui::checkedGrab(*f);
  for (const QPixmap& p : pages) EXPECT_GT(p.height(), 100);
  // The frozen layout is the taller one.
  EXPECT_GT(pages[1].height(), pages[0].height());
  savePagesSideBySide(pages, QStringLiteral("frmPlateChange_960.png"));
}

}  // namespace
