// The meter calibration forms of every series against the simulated device:
// the calibration buttons each device, version, sensor and module allow (one
// table per family), the rows that freeze and put back a run's inputs, the
// BLM history check of each family, the report header read back in both
// formats, the hand-over to each family's calibration dialog, closing
// during an auto scan tick, and the refusals of a read-only user and of a
// device type the form does not serve.
#include "calibration_fixture.h"

#include <QFileInfo>

#include "db/connection.h"
#include "dictionary/config_data_store.h"
#include "dictionary/tlp_text.h"
#include "forms/calibration/calibration_report_dialogs.h"
#include "forms/calibration/frm_meter_calibration.h"
#include "forms/calibration/meter_calibration_family.h"
#include "forms/window_ids.h"
#include "shell/menu_state_rules.h"
#include "sim_meter_calibration.h"
#include "sim_refusals.h"
#include "common/press.h"

using namespace formstest;

namespace {

// --- the gates of the calibration buttons, on a device identified at each firmware ------------

struct Gate {
  qint16 kivType;
  const char* version;
  int input;
  qint16 pointType;
  bool sensorType2;
  const char* moduleVersion;
  bool third;
};

// A device of each type and firmware, identified as on a connect: the gates
// see the dictionary version the program chooses for the firmware.
class MeterCalibrationGates : public FormsTest {
 protected:
  const ViewAccess& identified(qint16 kivType, const char* firmware) {
    connect({kivType, QString::fromLatin1(firmware), 0}, {});
    return *view;
  }
  void checkGates(const MeterCalibrationFamily& family, std::initializer_list<Gate> gates);
};

void MeterCalibrationGates::checkGates(const MeterCalibrationFamily& family, std::initializer_list<Gate> gates) {
  for (const Gate& g : gates) {
    if (HasFatalFailure()) return;
    const ViewAccess& view = identified(g.kivType, g.version);
    InputPointRecord r;
    r.Defined = true;
    r.PointType = g.pointType;
    r.IsSensorType2 = g.sensorType2;
    EXPECT_EQ(family.thirdButton(view, g.input, r, QString::fromLatin1(g.moduleVersion)), g.third)
        << "type " << g.kivType << " version " << g.version << " input " << g.input << " point type " << g.pointType
        << " variant 2 " << g.sensorType2 << " module " << g.moduleVersion;
  }
}

TEST_F(MeterCalibrationGates, OrificeRunsTrimByDeviceVersionSensorAndModule) {
  checkGates(orificeMeterFamily(),
             {
                 // DP and low DP: only a second-variant sensor on an old module loses its zero shift.
                 {6, "3.30", 0, 108, false, "", true},
                 {6, "3.30", 0, 108, true, "1.99", false},
                 {6, "3.30", 0, 108, true, "2.00", true},
                 {6, "3.30", 3, 108, true, "", false},
                 {6, "3.30", 0, 103, false, "", true},
                 // SP offset: analog inputs always; sensors from 2.02 on type 6, always on 11 and 15.
                 {6, "2.00", 1, 103, false, "", true},
                 {6, "2.00", 1, 108, false, "", false},
                 {6, "2.02", 1, 108, false, "", true},
                 {6, "10.00", 1, 108, false, "", false},  // a text below "2.02"
                 {11, "1.00", 1, 108, false, "", true},
                 {15, "1.00", 1, 108, true, "1.99", false},
                 {15, "1.00", 1, 108, true, "2.00", true},
                 {6, "3.30", 1, 106, false, "", false},
                 {6, "3.30", 1, 109, false, "", false},
                 // RTD bias: RTDs from 3.00 on type 6, 1.12 on type 11, always on 15.
                 {6, "2.02", 2, 106, false, "", false},
                 {6, "3.00", 2, 106, false, "", true},
                 {11, "1.11", 2, 106, false, "", false},
                 {11, "1.12", 2, 106, false, "", true},
                 {15, "1.00", 2, 106, false, "", true},
                 // ... sensors from 3.20 on type 6 (and a module for the second variant), 2.20 on 11, 1.10 on 15.
                 {6, "3.00", 2, 108, false, "", false},
                 {6, "3.20", 2, 108, false, "", true},
                 {6, "3.20", 2, 108, true, "1.99", false},
                 {11, "1.12", 2, 108, false, "", false},
                 {11, "2.20", 2, 108, true, "", true},
                 {15, "1.09", 2, 108, false, "", false},
                 {15, "1.10", 2, 108, false, "", true},
                 {6, "3.30", 2, 103, false, "", true},
                 {6, "3.30", 2, 107, false, "", false},
             });
}

TEST_F(MeterCalibrationGates, LinearRunsUseTheSpAndTemperatureRulesOnTheirOwnInputs) {
  checkGates(linearMeterFamily(), {
                                      {6, "2.00", 0, 108, false, "", false},
                                      {6, "2.02", 0, 108, false, "", true},
                                      {6, "3.30", 0, 103, false, "", true},
                                      {6, "2.02", 1, 106, false, "", false},
                                      {6, "3.00", 1, 106, false, "", true},
                                      {15, "1.10", 1, 108, false, "", true},
                                  });
}

TEST_F(MeterCalibrationGates, OlderSeriesTrimsByDeviceVersionAndSensorModule) {
  checkGates(midSeriesMeterFamily(),
             {
                 {10, "1.20", 0, 40, true, "1.99", false},
                 {10, "1.20", 0, 40, true, "2.00", true},
                 {10, "1.20", 3, 40, false, "", true},
                 {2, "1.20", 1, 3, false, "", true},
                 {2, "1.20", 1, 56, false, "", true},
                 {2, "1.11", 1, 40, false, "", false},
                 {2, "1.12", 1, 40, false, "", true},
                 {2, "1.9", 1, 40, false, "", true},  // "1.9" is later than "1.12"
                 {2, "1.09", 2, 40, false, "", false},
                 {2, "1.10", 2, 40, false, "", true},
                 {10, "1.20", 1, 40, false, "", true},
                 {10, "1.20", 2, 40, true, "1.99", false},
                 {10, "1.20", 2, 40, true, "", false},
                 {4, "1.10", 1, 40, false, "", false},
                 {8, "1.20", 2, 40, false, "", false},
             });
  // RTD Bias and Offset show on types 2 and 16 from their versions, always on the others.
  struct Shown {
    qint16 type;
    const char* version;
    bool bias, offset;
  };
  for (const Shown& s : {Shown{2, "1.09", false, false}, Shown{2, "1.10", true, false}, Shown{16, "1.11", true, false},
                         Shown{2, "1.12", true, true}, Shown{2, "1.9", true, true}, Shown{3, "1.00", true, true},
                         Shown{10, "1.00", true, true}, Shown{18, "1.00", true, true}}) {
    EXPECT_EQ(midSeriesMeterFamily().showsBiasAndOffset(identified(s.type, s.version)), std::make_pair(s.bias, s.offset))
        << s.type << " " << s.version;
  }
}

TEST(MeterModuleVersions, ModuleVersionsByTextAndBySensorNumber) {
  EXPECT_EQ(moduleVersionText(QStringLiteral("MVS  2.00 "), false), QStringLiteral("2.00"));
  EXPECT_EQ(moduleVersionText(QStringLiteral("MVS"), false), QString());
  EXPECT_EQ(moduleVersionText(QStringLiteral(" MVS "), true), QStringLiteral("MVS"));
  MeterState state;
  state.moduleVersion = {QStringLiteral("1.99"), QStringLiteral("2.00")};
  // Sensors 1 to 6 on the first module, 7 to 12 on the second, beyond: none.
  EXPECT_EQ(state.GetModuleVersion(0), QStringLiteral("1.99"));
  EXPECT_EQ(state.GetModuleVersion(5), QStringLiteral("1.99"));
  EXPECT_EQ(state.GetModuleVersion(6), QStringLiteral("2.00"));
  EXPECT_EQ(state.GetModuleVersion(12), QString());
  EXPECT_EQ(state.GetModuleVersion(-1), QString());
}

// --- freezing and putting back the inputs -------------------------------------------------------

TEST(MeterInputFreeze, OneRowPerPointByScanRuleAndTheAnswersOfThePerson) {
  const InputFreeze flagship(orificeMeterFamily().scanRules);
  const InputFreeze older(midSeriesMeterFamily().scanRules);
  auto input = [](qint16 type, qint16 number, qint32 status) {
    InputPointRecord r;
    r.Defined = true;
    r.PointType = type;
    r.LogicalNumber = number;
    r.ScanStatus = status;
    r.Description = QStringLiteral("P%1.%2").arg(type).arg(number);
    return r;
  };
  struct Case {
    const char* name;
    const InputFreeze* freeze;
    std::vector<InputPointRecord> inputs;
    bool answer;  // to the off-scan question
    QStringList manual, restored;
  };
  const std::vector<Case> cases{
      {"analog input and RTD on scan", &flagship, {input(103, 1, 1), input(106, 2, 1)}, true,
       {"103.1.2=0", "106.2.2=0"}, {"103.1.2=1", "106.2.2=1"}},
      {"one sensor for three inputs", &flagship, {input(108, 1, 1), input(108, 1, 1), input(108, 1, 1)}, true,
       {"108.1.2=2"}, {"108.1.2=1"}},
      {"logical 1 and 10 are two points", &flagship, {input(103, 1, 1), input(103, 10, 1)}, true,
       {"103.1.2=0", "103.10.2=0"}, {"103.1.2=1", "103.10.2=1"}},
      {"off-scan input left off", &flagship, {input(103, 1, 0), input(108, 2, 0)}, false,
       {"103.1.2=0", "108.2.2=2"}, {"108.2.2=0"}},
      {"off-scan input put on", &flagship, {input(103, 1, 0), input(108, 2, 0)}, true,
       {"103.1.2=0", "108.2.2=2"}, {"103.1.2=1", "108.2.2=1"}},
      {"other I/O types are never frozen", &flagship, {input(109, 1, 1), input(107, 1, 1)}, true, {}, {}},
      {"older analog input keeps its bits", &older, {input(3, 1, 0x10), input(3, 2, 0x90)}, false,
       {"3.1.15=144", "3.2.15=144"}, {"3.1.15=16"}},
      {"older off-scan analog input put on", &older, {input(3, 2, 0x190)}, true, {"3.2.15=400"}, {"3.2.15=16"}},
      {"older sensor", &older, {input(40, 1, 1), input(40, 1, 1), input(40, 1, 1), input(40, 1, 1)}, false,
       {"40.1.3=2"}, {"40.1.3=1"}},
      {"older sensor off scan", &older, {input(40, 1, 0)}, false, {"40.1.3=2"}, {"40.1.3=0"}},
  };
  auto text = [](const ParameterList& rows) {
    QStringList out;
    for (const ParameterEntry& r : rows)
      out << QStringLiteral("%1.%2.%3=%4")
                 .arg(r.key.PointType)
                 .arg(r.key.PointNumber)
                 .arg(r.key.Parameter)
                 .arg(r.value.fileRowText());
    return out;
  };
  for (const Case& c : cases) {
    std::vector<InputPointRecord> inputs = c.inputs;
    EXPECT_EQ(text(c.freeze->manualRows(inputs)), c.manual) << c.name;
    // A second freeze writes nothing for inputs already in manual.
    EXPECT_TRUE(c.freeze->manualRows(inputs).empty()) << c.name;
    QStringList asked;
    const ParameterList back = c.freeze->restoreRows(inputs, [&](const QString& name) {
      asked << name;
      return c.answer;
    });
    EXPECT_EQ(text(back), c.restored) << c.name;
    for (const QString& name : asked) EXPECT_TRUE(name.startsWith(QStringLiteral("P"))) << c.name;
  }
}

// --- the forms on the simulated device ----------------------------------------------------------

class MeterCalibration : public CalibrationFormsTest {
 protected:
  void SetUp() override {
    CalibrationFormsTest::SetUp();
    registerMeterCalibrationForms(window->registry());
  }

  void connectTo(const kivsim::Persona& p) {
    connectPersona(p, {});
    sim->clearRequests();
  }

  // Opens the screen slot's form modeless on run `point`; null when it did not open.
  MeterCalibrationForm* openSlot(int slot, qint16 point = 1, bool readOnly = false) {
    auto* screen = dynamic_cast<MeterCalibrationScreen*>(window->registry().form(slot));
    if (!screen) return nullptr;
    screen->setParentView(view);
    screen->setReadOnly(readOnly);
    screen->ShowTheForm(point, 0);
    MeterCalibrationForm* f = screen->openForm();
    if (!f || !f->isVisible()) return nullptr;
    forms.emplace_back(f);
    sim->clearRequests();
    messages->clear();
    return f;
  }

  // Freeze with the report format chosen (2: none), the file name given
  // (empty: the dialog cancelled) and, for the BLM format, the prompts'
  // answers continued (or the prompts closed when `continuePrompts` is false).
  void freeze(MeterCalibrationForm& f, int format, const QString& file = {}, bool continuePrompts = true) {
    clicked_ = std::make_shared<bool>(false);
    if (format != frmCalibrationReportFormat::kNoReport) messages->queueFileName(file);
    after(20, [this, format] {
      if (auto* d = calibrationReportFormatOf(window->registry())) d->choose(format);
    });
    if (format == frmCalibrationReportFormat::kBLMFormat) {
      // The prompts come once the history check has read what it needs
      // (a hundred history points on the 237): answered as soon as they are up.
      auto answer = std::make_shared<std::function<void(int)>>();
      *answer = [this, continuePrompts, answer, clicked = clicked_](int tries) {
        // The click is over: no prompts can come any more.
        if (*clicked) {
          *answer = nullptr;
          return;
        }
        frmBLMPrompts* p = blmPromptsOf(window->registry());
        if (!p || !p->form() || !p->form()->isVisible()) {
          if (tries > 0) after(20, [answer, tries] { (*answer)(tries - 1); });
          else *answer = nullptr;
          return;
        }
        for (int i = 0; i < frmBLMPrompts::kFields; ++i)
          p->form()->control<ui::TextBox>(QStringLiteral("tbInputs"), i).setText(QStringLiteral("A%1").arg(i));
        if (continuePrompts) p->continueToCalibration();
        else p->form()->Unload();
        *answer = nullptr;
      };
      after(40, [answer] { (*answer)(100); });
    }
    ui::FormRef<MeterCalibrationForm> ref(&f);
    ref->cmdButtonClick(MeterCalibrationForm::kFreeze);
    *clicked_ = true;
    // The steps not needed (the prompts after a failed history check) run out here.
    runFor(250);
  }

  bool enabled(MeterCalibrationForm& f, int button) const {
    return f.control<ui::CommandButton>(QStringLiteral("cmdButton"), button).Enabled();
  }
  QStringList written() const {
    QStringList out;
    for (const WrittenRow& r : writtenParameterRows())
      out << QStringLiteral("%1.%2.%3=%4").arg(r.pointType).arg(r.point).arg(r.parameter).arg(static_cast<quint8>(r.bytes.at(0)));
    return out;
  }
  // The header row of a report file.
  std::map<QString, db::Value> header(const QString& file) const {
    db::Connection c(file, db::OpenMode::ReadOnly);
    db::Recordset rs;
    rs.Open(c, QStringLiteral("SELECT * FROM tMeterCalibrationHeader"));
    std::map<QString, db::Value> row;
    if (rs.RecordCount() != 1) return row;
    for (int i = 0; i < rs.FieldCount(); ++i) row[rs.Fields(i).Name()] = rs.Fields(i).Value();
    return row;
  }
  QString reportPath(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }

  // Set once the last Freeze click has returned.
  std::shared_ptr<bool> clicked_ = std::make_shared<bool>(true);
};

TEST_F(MeterCalibration, TheMeterMenuOpensEachFormInItsSlotOnItsDeviceTypes) {
  for (qint16 type : {6, 11, 15}) {
    EXPECT_EQ(window->registry().slot(type, 41), 62) << type;
    EXPECT_EQ(window->registry().slot(type, 42), 63) << type;
  }
  for (qint16 type : {2, 3, 4, 5, 8, 10, 16, 18}) EXPECT_EQ(window->registry().slot(type, 12), 12) << type;
  EXPECT_EQ(window->registry().form(62)->formName(), QStringLiteral("frmMeterCalibrationOrifice_960"));
  EXPECT_EQ(window->registry().form(63)->formName(), QStringLiteral("frmMeterCalibrationTurbine_960"));
  EXPECT_EQ(window->registry().form(12)->formName(), QStringLiteral("frmMeterCalibration_520"));
}

// On the single-box and mid series the Meter menu offers Calibration when the
// view counts meter runs of point type 7 (the menu's rule, tested with the
// menu state): every family's device counts its runs there, and the menu's
// screen function opens the form of its slot.
TEST_F(MeterCalibration, EveryOlderFamilyCountsTheRunsTheMeterMenuLooksAt) {
  // The active view for the layers below the views, as the program installs it.
  setViewListAccess(programViewList());
  for (int type : {2, 3, 4, 5, 8, 10}) {
    connectTo(kivsim::meterCalibrationPersonaOlder(type, QStringLiteral("1.20")));
    EXPECT_TRUE(menustate::has(7)) << type;
    EXPECT_EQ(window->registry().slot(static_cast<qint16>(type), 12), 12) << type;
    MeterCalibrationForm* f = openSlot(12, 1);
    ASSERT_TRUE(f) << type;
    f->cmdButtonClick(MeterCalibrationForm::kDone);
  }
  setViewListAccess(nullptr);
}

TEST_F(MeterCalibration, AnOrificeRunOnOneSensorIsFrozenOnceCalibratedAndPutBackOnDone) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  MeterCalibrationForm* f = openSlot(62);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->control<ui::TextBox>(QStringLiteral("TextBox"), 0).Text().trimmed(), QStringLiteral("Sales Mtr"));
  EXPECT_EQ(f->control<ui::TextBox>(QStringLiteral("TextBox"), 3).Text(), QStringLiteral("42.5000"));
  EXPECT_EQ(f->control<ui::TextBox>(QStringLiteral("TextBox"), 1).Text(), QStringLiteral("350.2500"));
  EXPECT_TRUE(enabled(*f, MeterCalibrationForm::kFreeze));
  EXPECT_FALSE(enabled(*f, 12));
  freeze(*f, frmCalibrationReportFormat::kNoReport);
  ASSERT_TRUE(f->frozen());
  // DP, SP and temperature share sensor 1 (place 7): one manual row.
  EXPECT_EQ(written(), QStringList{QStringLiteral("108.7.2=2")});
  // The sensor of the second variant on a module no tree has listed: no trims.
  for (int b : {11, 12, 31, 32, 41, 42}) EXPECT_TRUE(enabled(*f, b)) << b;
  for (int b : {13, 21, 33, 43, MeterCalibrationForm::kFreeze, MeterCalibrationForm::kUpdate}) EXPECT_FALSE(enabled(*f, b)) << b;
  f->cmdButtonClick(32);
  RecordingCalibrationDialog& dialog = standIn(win::frmCalibrate_230);
  ASSERT_EQ(dialog.showings.size(), 1U);
  const auto& s = dialog.showings[0];
  EXPECT_EQ(s.calibrationType, 0);
  EXPECT_EQ(s.pointType, 108);
  EXPECT_EQ(s.pointNumber, 1);
  EXPECT_EQ(s.calibrationPoint, 2);
  EXPECT_FALSE(s.createReport);
  EXPECT_EQ(s.tag, QStringLiteral("MVS 1 Static Pressure"));
  sim->clearRequests();
  f->cmdButtonClick(MeterCalibrationForm::kDone);
  EXPECT_EQ(written(), QStringList{QStringLiteral("108.7.2=1")});
  EXPECT_EQ(dialog.unloads, 1);
}

// A sensor's pressures and its temperature are frozen by one row of their
// point; a restore the device refuses names each of them as left frozen.
TEST_F(MeterCalibration, ARefusedRestoreNamesEveryInputOfTheFrozenSensor) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  MeterCalibrationForm* f = openSlot(62);
  ASSERT_TRUE(f);
  freeze(*f, frmCalibrationReportFormat::kNoReport);
  ASSERT_TRUE(f->frozen());
  sim->setFaultChooser(kivsim::refuseParameterWrites(108, 2));
  messages->clear();
  testui::press(*f, MeterCalibrationForm::kDone);
  sim->setFaultChooser({});
  const QString said = messages->texts().join(QStringLiteral(" | "));
  ASSERT_TRUE(said.contains(QStringLiteral("Restore Meter inputs scan status FAILED."))) << said.toStdString();
  const QString listed = said.section(QStringLiteral("These input points may still be frozen (off scan):\r\n"), 1)
                             .section(QStringLiteral("\r\n\r\n"), 0, 0);
  EXPECT_EQ(listed.split(QStringLiteral("\r\n")),
            QStringList({"MVS 1 Diff Pressure", "MVS 1 Static Pressure", "MVS 1 Temperature"}))
      << said.toStdString();
}

TEST_F(MeterCalibration, AnOffScanInputIsPutBackOnlyWhenThePersonSaysSo) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  // Run 2: analog inputs 1, 2 and 4 (low DP in use) and RTD 1; analog input 2 is off scan... here input 3 is.
  MeterCalibrationForm* f = openSlot(62, 2);
  ASSERT_TRUE(f);
  freeze(*f, frmCalibrationReportFormat::kNoReport);
  ASSERT_TRUE(f->frozen());
  EXPECT_EQ(written(), (QStringList{"103.1.2=0", "103.2.2=0", "106.5.2=0", "103.4.2=0"}));
  for (int b : {11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 42, 43}) EXPECT_TRUE(enabled(*f, b)) << b;
  sim->clearRequests();
  f->cmdButtonClick(MeterCalibrationForm::kDone);
  EXPECT_EQ(written(), (QStringList{"103.1.2=1", "103.2.2=1", "106.5.2=1", "103.4.2=1"}));
}

TEST_F(MeterCalibration, InputsThatCannotBeCalibratedAreNotFrozen) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  // Run 3: a thermocouple for DP (never defined) and a system input for SP
  // (calibrated, never frozen, no offset).
  MeterCalibrationForm* f = openSlot(62, 3);
  ASSERT_TRUE(f);
  freeze(*f, frmCalibrationReportFormat::kNoReport);
  ASSERT_TRUE(f->frozen());
  EXPECT_TRUE(written().isEmpty());
  EXPECT_FALSE(enabled(*f, 11));
  EXPECT_TRUE(enabled(*f, 31));
  EXPECT_TRUE(enabled(*f, 32));
  EXPECT_FALSE(enabled(*f, 33));
}

TEST_F(MeterCalibration, TheBlmReportHeaderOfAnOrificeRunHoldsThePromptsTheRangesAndTheHistoryAverages) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  MeterCalibrationForm* f = openSlot(62);
  ASSERT_TRUE(f);
  const QString file = reportPath("orifice-blm.960");
  freeze(*f, frmCalibrationReportFormat::kBLMFormat, file);
  ASSERT_TRUE(f->frozen()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  f->cmdButtonClick(11);
  ASSERT_TRUE(QFileInfo::exists(file));
  const auto h = header(file);
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.at(QStringLiteral("MeterCalPoint")).text(), QStringLiteral("113,1,0"));
  EXPECT_EQ(h.at(QStringLiteral("DiffCalPoint")).text(), f->state.inputTlpText[0]);
  EXPECT_EQ(FormFuncs::ParseTLP(view.get(), f->state.inputTlpText[0]), (TLPRecord{108, 6, 19}));
  EXPECT_EQ(h.at(QStringLiteral("Operator")).text(), QStringLiteral("LOI"));
  EXPECT_EQ(h.at(QStringLiteral("BLM")).text(), QStringLiteral("True"));
  EXPECT_EQ(h.at(QStringLiteral("LeaseNo")).text(), QStringLiteral("A0"));
  EXPECT_EQ(h.at(QStringLiteral("WitnessContact")).text(), QStringLiteral("A23"));
  EXPECT_EQ(h.at(QStringLiteral("dpRangeLow")).text(), QStringLiteral("-250"));
  EXPECT_DOUBLE_EQ(h.at(QStringLiteral("spRangeHigh")).toDouble(), 1500.0);
  EXPECT_DOUBLE_EQ(h.at(QStringLiteral("SPNormal")).toDouble(), 349.5);
  EXPECT_EQ(h.at(QStringLiteral("DPNormal")).text(), QStringLiteral("41.75"));
  EXPECT_EQ(h.at(QStringLiteral("meterTap")).text(), QStringLiteral("Gauge"));
  EXPECT_EQ(h.at(QStringLiteral("meterPos")).text(), QStringLiteral("Invalid Value"));
  EXPECT_EQ(h.at(QStringLiteral("betaRatio")).text(), QStringLiteral("0.4967"));
  EXPECT_EQ(h.at(QStringLiteral("typeOfDevice")).text(), QStringLiteral("Kiv960"));
  // The dialog got the report and the meter run; a second calibration adds no header.
  RecordingCalibrationDialog& dialog = standIn(win::frmCalibrate_230);
  ASSERT_EQ(dialog.showings.size(), 1U);
  EXPECT_TRUE(dialog.showings[0].createReport);
  EXPECT_TRUE(dialog.showings[0].reportOpen);
  f->cmdButtonClick(31);
  EXPECT_EQ(header(file).size(), h.size());
}

TEST_F(MeterCalibration, ALinearRunWithoutATemperatureAverageFreezesAndClosesAfterTheError) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  MeterCalibrationForm* f = openSlot(63);
  ASSERT_TRUE(f);
  ui::FormRef<MeterCalibrationForm> ref(f);
  freeze(*f, frmCalibrationReportFormat::kBLMFormat, reportPath("linear.960"));
  EXPECT_TRUE(asked(QStringLiteral("BLM Reports require SP and Temperature averages")));
  EXPECT_FALSE(ref);
  // Frozen and put back at once: sensor 2 (place 8) and RTD 2 (place 6).
  EXPECT_EQ(written(), (QStringList{"108.8.2=2", "106.6.2=0", "108.8.2=1", "106.6.2=1"}));
}

TEST_F(MeterCalibration, TheOriginalHeaderOfALinearRunLeavesTheDpColumnsUnset) {
  connectTo(kivsim::meterCalibrationPersona960(15, QStringLiteral("1.20")));
  MeterCalibrationForm* f = openSlot(63);
  ASSERT_TRUE(f);
  const QString file = reportPath("linear-original.960");
  freeze(*f, frmCalibrationReportFormat::kOriginalFormat, file);
  ASSERT_TRUE(f->frozen());
  f->cmdButtonClick(42);
  const auto h = header(file);
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.at(QStringLiteral("MeterCalPoint")).text(), QStringLiteral("115,1,0"));
  EXPECT_EQ(h.at(QStringLiteral("StaticCalPoint")).text(), f->state.inputTlpText[0]);
  EXPECT_EQ(FormFuncs::ParseTLP(view.get(), f->state.inputTlpText[0]), (TLPRecord{108, 7, 35}));
  EXPECT_TRUE(h.at(QStringLiteral("DiffCalPoint")).isNull());
  EXPECT_TRUE(h.at(QStringLiteral("LowDpCalPoint")).isNull());
  EXPECT_TRUE(h.at(QStringLiteral("BLM")).isNull());
  EXPECT_EQ(standIn(win::frmCalibrate_230).showings.at(0).calibrationPoint, 3);
}

TEST_F(MeterCalibration, CancellingTheFileDialogOrThePromptsFreezesNothing) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  MeterCalibrationForm* f = openSlot(62);
  ASSERT_TRUE(f);
  freeze(*f, frmCalibrationReportFormat::kOriginalFormat, QString());
  EXPECT_FALSE(f->frozen());
  freeze(*f, frmCalibrationReportFormat::kBLMFormat, reportPath("closed.960"), false);
  EXPECT_FALSE(f->frozen());
  EXPECT_TRUE(written().isEmpty());
  EXPECT_TRUE(enabled(*f, MeterCalibrationForm::kFreeze));
}

TEST_F(MeterCalibration, AReadOnlyUserCannotFreeze) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  MeterCalibrationForm* f = openSlot(62, 1, true);
  ASSERT_TRUE(f);
  EXPECT_FALSE(enabled(*f, MeterCalibrationForm::kFreeze));
  f->cmdButtonClick(MeterCalibrationForm::kFreeze);
  EXPECT_FALSE(f->frozen());
  EXPECT_TRUE(written().isEmpty());
}

TEST_F(MeterCalibration, DoneDuringAnAutoScanTickClosesWhenTheTickEnds) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  MeterCalibrationForm* f = openSlot(62);
  ASSERT_TRUE(f);
  ui::FormRef<MeterCalibrationForm> ref(f);
  app::options().setAutoUpdateInterval(100);
  f->cmdButtonClick(MeterCalibrationForm::kAutoScan);
  EXPECT_FALSE(enabled(*f, MeterCalibrationForm::kUpdate));
  // Done while a tick waits for the device's reply.
  sim->setReplyDelay(300);
  bool pressed = false;
  after(150, [&] {
    if (!ref) return;
    EXPECT_TRUE(ref->mTimerBusy);
    ref->cmdButtonClick(MeterCalibrationForm::kDone);
    pressed = true;
    EXPECT_TRUE(ref);
  });
  runFor(1200);
  sim->setReplyDelay(0);
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(ref);
}

TEST_F(MeterCalibration, OlderSeriesRunsFreezeByFamilyAndUseTheirDialog) {
  // The 237: run 2 takes DP, low DP, SP and temperature from one sensor; the shared dialog with six arguments.
  connectTo(kivsim::meterCalibrationPersonaOlder(10, QStringLiteral("1.20")));
  MeterCalibrationForm* f = openSlot(12, 2);
  ASSERT_TRUE(f);
  freeze(*f, frmCalibrationReportFormat::kNoReport);
  ASSERT_TRUE(f->frozen());
  EXPECT_EQ(written(), QStringList{QStringLiteral("40.1.3=2")});
  // The sensor of the second variant on a module no tree has listed: no trims.
  EXPECT_FALSE(enabled(*f, 13));
  EXPECT_TRUE(enabled(*f, 22));
  f->cmdButtonClick(21);
  ASSERT_EQ(standIn(win::frmCalibrate_230).showings.size(), 1U);
  EXPECT_EQ(standIn(win::frmCalibrate_230).showings[0].calibrationPoint, 4);
  EXPECT_EQ(standIn(win::frmCalibrate_230).showings[0].tag, QStringLiteral("MVS 1 Diff Pressure"));
  sim->clearRequests();
  f->cmdButtonClick(MeterCalibrationForm::kDone);
  EXPECT_EQ(written(), QStringList{QStringLiteral("40.1.3=1")});

  // The 610: analog inputs keep their mode bits; the off-scan one is left off; the single-box dialog.
  connectTo(kivsim::meterCalibrationPersonaOlder(3, QStringLiteral("1.20")));
  f = openSlot(12, 1);
  ASSERT_TRUE(f);
  freeze(*f, frmCalibrationReportFormat::kNoReport);
  ASSERT_TRUE(f->frozen());
  EXPECT_EQ(written(), (QStringList{"3.1.15=144", "3.2.15=144", "3.3.15=144"}));
  f->cmdButtonClick(42);
  ASSERT_EQ(standIn(win::frmCalibrate_452).showings.size(), 1U);
  EXPECT_EQ(standIn(win::frmCalibrate_452).showings[0].calibrationPoint, 3);
  sim->clearRequests();
  messages->queueAnswer(ui::Answer::No);
  f->cmdButtonClick(MeterCalibrationForm::kDone);
  EXPECT_TRUE(asked(QStringLiteral("TT-101 was OFF SCAN.")));
  EXPECT_EQ(written(), (QStringList{"3.1.15=16", "3.2.15=16"}));
}

TEST_F(MeterCalibration, ALinearRunOfTheOlderSeriesHidesItsDpRows) {
  connectTo(kivsim::meterCalibrationPersonaOlder(2, QStringLiteral("1.20")));
  MeterCalibrationForm* f = openSlot(12, 2);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 11).Visible());
  EXPECT_TRUE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 31).Visible());
  EXPECT_EQ(f->state.linearMeter, 2);
}

TEST_F(MeterCalibration, EachOlderFamilysHistoryCheckFindsItsAverages) {
  struct Case {
    int type;
    qint16 run;
    bool passes;
    float dp, sp, temp;
  };
  // Type 4 reads meter run 1's flags and the fixed points 2 to 4 whichever run is shown.
  for (const Case& c : {Case{4, 2, true, 41.75F, 349.5F, 64.0F}, Case{5, 1, true, 41.75F, 349.5F, 64.0F},
                        Case{3, 1, true, 41.75F, 349.5F, 64.0F}, Case{2, 1, true, 41.75F, 349.5F, 64.0F},
                        // The 233 reads the fixed points too; the 237 finds run 1's averages among its hundred.
                        Case{8, 1, true, 41.75F, 349.5F, 64.0F}, Case{10, 1, true, 41.75F, 349.5F, 64.0F},
                        // The 237's run 2 (on the sensor) has no average in history.
                        Case{10, 2, false, 0.0F, 0.0F, 0.0F},
                        // A linear run whose SP and temperature averages are missing or zero.
                        Case{2, 2, false, 0.0F, 0.0F, 0.0F}}) {
    SCOPED_TRACE(c.type);
    connectTo(kivsim::meterCalibrationPersonaOlder(c.type, QStringLiteral("1.20")));
    MeterState state;
    state.meterPointType = c.type == 2 || c.type == 3 ? 7 : 46;
    state.meterPointNumber = c.run;
    const std::optional<bool> found = midSeriesMeterFamily().historyAverages(*view, state);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, c.passes);
    if (!c.passes) continue;
    EXPECT_FLOAT_EQ(state.blm.dpNormal, c.dp);
    EXPECT_FLOAT_EQ(state.blm.spNormal, c.sp);
    EXPECT_FLOAT_EQ(state.blm.tempNormal, c.temp);
  }
}

TEST_F(MeterCalibration, TheOlderFormRefusesADeviceTypeItDoesNotServe) {
  connectTo(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")));
  EXPECT_FALSE(openSlot(12));
  EXPECT_TRUE(asked(QStringLiteral("This feature is not implemented for this device type.6")));
}

}  // namespace

namespace {

TEST_F(MeterCalibration, TheFlagshipHistoryCheckFindsTheRunsAveragesInEverySegment) {
  struct Case {
    int type;
    const char* version;
    qint16 meterType, run;
    std::array<qint16, 3> parameters;
    bool passes;
  };
  for (const Case& c : {Case{6, "3.20", 113, 1, {26, 28, 30}, true}, Case{6, "3.30", 113, 1, {26, 28, 30}, true},
                        Case{15, "1.10", 113, 1, {26, 28, 30}, true},
                        // Run 2's DP is archived as a current value only.
                        Case{6, "3.30", 113, 2, {26, 28, 30}, false},
                        // Linear run 1: its SP average is there, its temperature average zero.
                        Case{6, "3.30", 115, 1, {0, 16, 18}, false}}) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.version + " run " + std::to_string(c.run));
    connectTo(kivsim::meterCalibrationPersona960(c.type, QString::fromLatin1(c.version)));
    MeterState state;
    state.meterPointType = c.meterType;
    state.meterPointNumber = c.run;
    const auto& family = c.meterType == 113 ? orificeMeterFamily() : linearMeterFamily();
    EXPECT_EQ(family.historyAverages(*view, state), std::optional<bool>(c.passes));
    if (c.passes) {
      EXPECT_FLOAT_EQ(state.blm.dpNormal, 41.75F);
      EXPECT_FLOAT_EQ(state.blm.tempNormal, 64.0F);
    }
    // One request per history point type with points, and none for the others.
    int reads = 0;
    for (const QByteArray& r : sim->requests())
      if (r.size() > 4 && static_cast<std::uint8_t>(r[4]) == 180) ++reads;
    EXPECT_LE(reads, 2);
  }
}

}  // namespace

namespace {

TEST_F(MeterCalibration, OlderSeriesBlmHeadersByDeviceTypeWithThePromptsOnEveryType) {
  struct Case {
    int type;
    const char* typeOfDevice;
    const char* meterPoint;
    const char* tap;
    const char* orifice;
    const char* dpNormal;
    ui::WindowId dialog;
  };
  // The 610 checks its history by configuration; the Measurement Canada 610
  // makes no check but asks the prompts all the same; the 233 checks its
  // fixed history points and the 237 its segment of a hundred.
  for (const Case& c : {Case{3, "Kiv610 VL", "7,1,0", "Absolute", "2", "41.75", win::frmCalibrate_452},
                        Case{18, "Unknown", "7,1,0", "Absolute", "2", "0", win::frmCalibrate_452},
                        Case{8, "MX233/4", "46,1,0", "Gauge", "0", "41.75", win::frmCalibrate_452},
                        Case{10, "VU237", "46,1,0", "Gauge", "0", "41.75", win::frmCalibrate_230}}) {
    SCOPED_TRACE(c.type);
    connectTo(kivsim::meterCalibrationPersonaOlder(c.type, QStringLiteral("1.20")));
    MeterCalibrationForm* f = openSlot(12, 1);
    ASSERT_TRUE(f);
    const QString file = reportPath((std::to_string(c.type) + ".960").c_str());
    freeze(*f, frmCalibrationReportFormat::kBLMFormat, file);
    ASSERT_TRUE(f->frozen()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    f->cmdButtonClick(12);
    const auto h = header(file);
    ASSERT_FALSE(h.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(h.at(QStringLiteral("MeterCalPoint")).text(), QString::fromLatin1(c.meterPoint));
    EXPECT_EQ(h.at(QStringLiteral("LeaseNo")).text(), QStringLiteral("A0"));
    EXPECT_EQ(h.at(QStringLiteral("typeOfDevice")).text(), QString::fromLatin1(c.typeOfDevice));
    EXPECT_EQ(h.at(QStringLiteral("meterTap")).text(), QString::fromLatin1(c.tap));
    EXPECT_EQ(h.at(QStringLiteral("meterPos")).text(), QStringLiteral("Downstream"));
    EXPECT_EQ(h.at(QStringLiteral("orificeSize")).text(), QString::fromLatin1(c.orifice));
    EXPECT_EQ(h.at(QStringLiteral("DPNormal")).text(), QString::fromLatin1(c.dpNormal));
    ASSERT_FALSE(standIn(c.dialog).showings.empty());
    EXPECT_TRUE(standIn(c.dialog).showings.back().createReport);
    closeForms();
  }
}

}  // namespace
