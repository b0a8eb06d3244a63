// The flagship meter values forms over the simulated meter values devices:
// the lines, bindings and period grid by device type, series and version,
// the station's units and Zb, the linear run's mass captions, values that
// move under auto scan, a close asked during a tick and a failed Zb read.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "common/file_view.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"

#include "forms/points/frm_meter_values_960.h"
#include "sim_meter_values.h"
#include "app/timer.h"
#include "ui/grid.h"
#include "common/press.h"

#include <QTableWidget>

using namespace formstest;

namespace {

class MeterValues : public FormsTest {
 protected:
  void connectMeters(int type, const char* version, int series = 0) {
    connectPersona(kivsim::meterValuesPersona(type, QString::fromLatin1(version), series), {});
  }
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }
  // The point type and parameter each box of the Accumulated row is bound to
  // (uncorrected, corrected, energy, mass, flow time); (0, 0) for none.
  using Parameters = std::vector<std::pair<int, int>>;
  static Parameters accumulatedTags(const MeterValuesForm& f) {
    Parameters tags;
    for (int q = 0; q < MeterValuesForm::kQuantities; ++q) {
      const ControlBinding* b = f.binding(f.TextBox(MeterValuesForm::periodBox(q, MeterValuesForm::kAccumulated)));
      tags.emplace_back(b ? b->Tag.PointType : 0, b ? b->Tag.Parameter : 0);
    }
    return tags;
  }
  // The period names of column 0 and the shape of the grid.
  static QString gridShape(MeterValuesForm& f) {
    ui::Grid& g = f.PeriodGrid();
    QStringList names;
    for (int r = 0; r < g.Rows(); ++r) names << g.TextMatrix(r, 0);
    return QStringLiteral("%1x%2 %3").arg(g.Rows()).arg(g.Cols()).arg(names.join(QLatin1Char(',')));
  }
};

TEST_F(MeterValues, OrificeLinesBindingsAndGridByTypeSeriesAndVersion) {
  struct Case {
    int type;
    const char* version;
    int series;
    bool dpFpwl;
    int upstream;  // the upstream temperature's parameter of point type 114, 0 when hidden
    Parameters accumulated;
    bool maintenance;
    const char* grid;
  };
  const Parameters older = {{114, 57}, {114, 23}, {114, 33}, {114, 40}, {114, 28}};
  const char* kiv960 = "5x5 Today,Yesterday,Current Month,Previous Month,Accumulated";
  const Case cases[] = {
      {6, "3.03", 1, false, 0, older, false, kiv960},
      {6, "3.04", 1, true, 0, older, false, kiv960},
      {6, "3.09", 1, true, 0, older, false, kiv960},
      {6, "3.10", 1, true, 46, {{114, 57}, {114, 42}, {114, 44}, {114, 45}, {114, 43}}, false, kiv960},
      {6, "3.10", 2, true, 0, older, false, kiv960},
      // Versions compare as text: "10.00" comes before "3.04".
      {6, "10.00", 1, false, 0, older, false, kiv960},
      {15, "1.49", 0, false, 50, {{114, 58}, {114, 42}, {114, 44}, {114, 45}, {114, 43}}, true,
       "7x6 Current Hour,Previous Hour,Today,Yesterday,Current Month,Previous Month,Accumulated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.version + " series " + std::to_string(c.series));
    connectMeters(c.type, c.version, c.series);
    auto* f = open<frmMeterValuesOrifice_960>();
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(said(), QString());
    EXPECT_EQ(f->TextBox(46).Visible(), c.dpFpwl);
    EXPECT_EQ(f->TextBox(47).Visible(), c.upstream != 0);
    EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(47), c.upstream ? ControlBinding::parameter(114, c.upstream) : ControlBinding::none()));
    // The Kiv960 layout does not show the uncorrected column: it is not read.
    Parameters accumulated = accumulatedTags(*f);
    if (c.type == 6) accumulated[0] = {114, 57};
    EXPECT_EQ(accumulated, c.accumulated);
    EXPECT_EQ(f->SSTab().TabVisible(2), c.maintenance);
    EXPECT_EQ(gridShape(*f), QString::fromLatin1(c.grid));
    EXPECT_EQ(f->TextBox(44).Text().trimmed(), QStringLiteral("Orifice 1"));
    closeForms();
  }
}

TEST_F(MeterValues, LinearAccumulatedRowAndMassCaptionsByTypeAndVersion) {
  struct Case {
    int type;
    const char* version;
    int series;
    bool moved;
    bool massCaptionsOnMassRun;
    const char* grid;
  };
  const Case cases[] = {
      {6, "1.30", 1, false, false, "5x6"},  {6, "1.50", 1, false, true, "5x6"}, {6, "3.09", 1, false, true, "5x6"},
      {6, "3.10", 1, true, true, "5x6"},    {6, "3.10", 2, false, true, "5x6"},
      {15, "1.49", 0, true, true, "7x6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.version + " series " + std::to_string(c.series));
    connectMeters(c.type, c.version, c.series);
    auto* f = open<frmMeterValuesTurbine_960>();
    ASSERT_TRUE(f) << said().toStdString();
    const Parameters moved = {{116, 44}, {116, 41}, {116, 43}, {116, 45}, {116, 42}};
    const Parameters before = {{116, 31}, {116, 16}, {116, 26}, {116, 40}, {116, 21}};
    EXPECT_EQ(accumulatedTags(*f), c.moved ? moved : before);
    EXPECT_TRUE(gridShape(*f).startsWith(QString::fromLatin1(c.grid)));
    EXPECT_TRUE(f->TextBox(50).Visible());  // Fpwl on every type and version
    // Run 1 measures volume, run 2 mass.
    EXPECT_TRUE(f->Label(14).Visible());
    EXPECT_FALSE(f->Label(15).Visible());
    f->ComboBox(0).setListIndex(1);
    EXPECT_EQ(f->Label(15).Visible(), c.massCaptionsOnMassRun);
    EXPECT_EQ(f->Label(17).Visible(), c.massCaptionsOnMassRun);
    EXPECT_EQ(f->Label(14).Visible(), !c.massCaptionsOnMassRun);
    closeForms();
  }
}

// The grid's cells hold the bound boxes: hidden boxes leave "n/a" (or, in
// the Kiv960's first row, nothing); the heads name quantity and unit.
TEST_F(MeterValues, ThePeriodGridHoldsTheBoundBoxes) {
  connectMeters(15, "1.50");
  auto* f = open<frmMeterValuesOrifice_960>();
  ASSERT_TRUE(f) << said().toStdString();
  ui::Grid& g = f->PeriodGrid();
  // Corrected volume today is box 9, in row 2 of column 2.
  ASSERT_EQ(f->boxInCell(2, 2), &f->TextBox(9));
  // The box is bound to the corrected volume today (114.19) and shows run 1's
  // as the device held it at one of its reads (its values move on every read).
  EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(9), ControlBinding::parameter(114, 19)));
  const double shown = f->TextBox(9).Text().toDouble();
  EXPECT_GE(shown, kivsim::movingMeterValue(0, 19, 1));
  EXPECT_LE(shown, floatOf(value(114, 1, 19)));
  // The flow time of the hours has no parameter: its cells read "n/a".
  EXPECT_EQ(f->boxInCell(0, 5), nullptr);
  EXPECT_EQ(g.TextMatrix(0, 5), QStringLiteral("n/a"));
  EXPECT_EQ(g.tableWidget()->horizontalHeaderItem(2)->text(), QStringLiteral("Corrected Volume\nMCF"));
  // A locked value only shows: neither Tab nor a click stops on it.
  ASSERT_TRUE(f->TextBox(9).Locked());
  EXPECT_EQ(f->TextBox(9).widget()->focusPolicy(), Qt::NoFocus);
  closeForms();

  connectMeters(6, "3.10", 1);
  f = open<frmMeterValuesOrifice_960>();
  ASSERT_TRUE(f) << said().toStdString();
  ui::Grid& g6 = f->PeriodGrid();
  EXPECT_EQ(f->boxInCell(0, 1), &f->TextBox(9));
  EXPECT_EQ(f->boxInCell(4, 4), &f->TextBox(34));
  EXPECT_FALSE(f->TextBox(0).Visible());
  EXPECT_FALSE(f->Label(0).Visible());
  EXPECT_EQ(g6.TextMatrix(0, 1), QString());
  EXPECT_EQ(g6.TextMatrix(1, 1), QStringLiteral("n/a"));
  EXPECT_EQ(g6.tableWidget()->horizontalHeaderItem(4)->text(), QStringLiteral("Flow Time\nMinutes"));
}

// The PV4400 counts no stations and no meter runs: the forms say so and do not show.
TEST_F(MeterValues, ThePv4400HasNoMeterRunsToShow) {
  for (const char* version : {"2.19", "2.20"}) {
    SCOPED_TRACE(version);
    connectMeters(11, version);
    EXPECT_FALSE(open<frmMeterValuesOrifice_960>());
    EXPECT_FALSE(open<frmMeterValuesTurbine_960>());
    EXPECT_EQ(said(), QStringLiteral("There are no orifice meter runs on this device. | "
                                     "There are no linear meter runs on this device."));
    messages->clear();
  }
}

TEST_F(MeterValues, TheUpstreamTemperatureLineDpFpwlAndMassCaptionsByTypeSeriesAndFirmware) {
  struct Case {
    const char* persona;
    qint16 series;
    const char* firmware;
    int parameter;
    bool dpFpwl;
  };
  const Case cases[] = {{"meters-960-3.10-s1", 1, "3.03", 0, false}, {"meters-960-3.10-s1", 1, "3.04", 0, true},
                        {"meters-960-3.10-s1", 1, "3.09", 0, true},  {"meters-960-3.10-s1", 1, "3.10", 46, true},
                        {"meters-960-3.10-s2", 2, "3.10", 0, true},  {"meters-960-3.10-s1", 1, "10.00", 0, false},
                        {"meters-pv4400-2.20", 0, "2.19", 0, false}, {"meters-pv4400-2.20", 0, "2.20", 46, false},
                        {"meters-960l-1.50", 0, "1.00", 50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " running " + c.firmware);
    const clsView& v = identifiedAt(c.persona, c.firmware);
    EXPECT_EQ(frmMeterValuesOrifice_960::upstreamTemperatureParameter(v.KivType(), c.series, v.KivProtocolVersion()),
              c.parameter);
    EXPECT_EQ(frmMeterValuesOrifice_960::showsDpFpwl(v.KivProtocolVersion()), c.dpFpwl);
  }
  const clsView& pv = identifiedAt("meters-pv4400-2.20", "2.19");
  EXPECT_TRUE(frmMeterValuesTurbine_960::showsMassCaptions(pv.KivType(), pv.KivProtocolVersion(), 1));
  EXPECT_FALSE(frmMeterValuesTurbine_960::showsMassCaptions(pv.KivType(), pv.KivProtocolVersion(), 0));
}

TEST_F(MeterValues, UnitsAndZbComeFromTheRunsStation) {
  struct Case {
    int meter;
    const char* dpUnit;
    const char* spUnit;
    const char* volumeUnit;
    const char* zb;
  };
  // Run 1 on station 1 (US, gauge tap), run 2 on station 2 (kPa, absolute).
  const Case cases[] = {{1, "InH2O", "PSIG", "MCF", "0.997"}, {2, "kPa", "kPaa", "kM3", "0.996"}};
  connectMeters(6, "3.62", 1);
  auto* f = open<frmMeterValuesOrifice_960>();
  ASSERT_TRUE(f) << said().toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter);
    f->ComboBox(0).setListIndex(c.meter - 1);
    EXPECT_EQ(f->Label(40).Caption(), QString::fromLatin1(c.dpUnit));
    EXPECT_EQ(f->Label(41).Caption(), QString::fromLatin1(c.spUnit));
    EXPECT_EQ(f->Label(1).Caption(), QString::fromLatin1(c.volumeUnit));
    EXPECT_FLOAT_EQ(f->TextBox(52).Text().toFloat(), QString::fromLatin1(c.zb).toFloat());
  }
  EXPECT_EQ(said(), QString());
}

// A run whose station index names no station shows US units and no Zb,
// without a read of a station the device lacks.
TEST_F(MeterValues, ARunOnAStationTheDeviceLacksShowsUsUnitsAndNoZb) {
  connectMeters(6, "3.62", 1);
  setValue(115, 2, 10, intBytes(7, 1));
  auto* f = open<frmMeterValuesTurbine_960>(2);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_EQ(f->Label(19).Caption(), QStringLiteral("PSIA"));
  EXPECT_EQ(f->TextBox(48).Text(), QString());
  EXPECT_EQ(said(), QString());
}

// Picks of runs while a pick's read waits on the device fold into one more
// pass, for the last run picked, whose station then captions the form.
TEST_F(MeterValues, ThreePicksDuringAReadGiveOneMorePassForTheLast) {
  connectMeters(6, "3.62", 1);
  auto* f = open<frmMeterValuesOrifice_960>();
  ASSERT_TRUE(f) << said().toStdString();
  // The reads of one pass.
  f->ComboBox(0).setListIndex(1);
  f->ComboBox(0).setListIndex(0);
  const qsizetype onePass = requestsOf(180).size() / 2;
  ASSERT_GE(onePass, 2);
  sim->clearRequests();
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 300});
  app::singleShot(50, [f] { f->ComboBox(0).setListIndex(0); });
  app::singleShot(100, [f] { f->ComboBox(0).setListIndex(1); });
  f->ComboBox(0).setListIndex(1);
  runFor(1500);
  EXPECT_EQ(f->TextBox(44).Text().trimmed(), QStringLiteral("Orifice 2"));
  EXPECT_EQ(f->Label(40).Caption(), QStringLiteral("kPa"));
  EXPECT_FLOAT_EQ(f->TextBox(52).Text().toFloat(), 0.996F);
  EXPECT_EQ(requestsOf(180).size(), 2 * onePass);
  EXPECT_EQ(said(), QString());
}

TEST_F(MeterValues, AFailedZbReadWarnsOncePerOpening) {
  connectMeters(6, "3.62", 1);
  auto* f = open<frmMeterValuesOrifice_960>();
  ASSERT_TRUE(f) << said().toStdString();
  ASSERT_FALSE(f->TextBox(52).Text().isEmpty());
  // The values read; every read of a station's Zb alone is refused.
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode == 180 && data.size() == 4 && static_cast<std::uint8_t>(data[0]) == 1 &&
        static_cast<std::uint8_t>(data[1]) == 112 && static_cast<std::uint8_t>(data[3]) == 60)
      return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3};
    return std::nullopt;
  });
  for (int pass = 0; pass < 2; ++pass) {
    testui::press(*f, kButtonUpdate);
    EXPECT_EQ(f->TextBox(52).Text(), QString());
  }
  sim->setFaultChooser(nullptr);
  ASSERT_EQ(messages->texts().size(), 1) << said().toStdString();
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("UpdateCompressibility: Error 0\n")));
}

TEST_F(MeterValues, AutoScanReadsMovingValuesAndLocksTheListAndUpdate) {
  connectMeters(15, "1.50");
  auto* f = open<frmMeterValuesTurbine_960>();
  ASSERT_TRUE(f) << said().toStdString();
  const QString before = f->TextBox(36).Text();
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("St&op Scan"));
  EXPECT_FALSE(f->cmdButton(kButtonUpdate).Enabled());
  EXPECT_FALSE(f->ComboBox(0).Enabled());
  // The values page stays lit: its boxes only show.
  EXPECT_TRUE(f->frTab(0).Enabled());
  sim->clearRequests();
  runFor(2500);
  EXPECT_NE(f->TextBox(36).Text(), before);
  // Each tick: the bound values in one request, then the station's Zb.
  const int reads = static_cast<int>(requestsOf(180).size());
  EXPECT_GE(reads, 2);
  EXPECT_EQ(reads % 2, 0);
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_TRUE(f->cmdButton(kButtonUpdate).Enabled());
  EXPECT_TRUE(f->ComboBox(0).Enabled());
  EXPECT_FALSE(f->mDataChanged);
}

TEST_F(MeterValues, CancelDuringATickClosesWhenTheTickEnds) {
  connectMeters(6, "3.62", 1);
  auto* f = open<frmMeterValuesOrifice_960>();
  ASSERT_TRUE(f) << said().toStdString();
  ui::FormRef<BoundForm> form(f);
  testui::press(*f, PointForm::kButtonAutoScan);
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 300});
  bool openDuringTick = false;
  app::singleShot(50, [&] {
    f->cmdButtonClick(kButtonCancel);
    openDuringTick = static_cast<bool>(form);
  });
  f->scanTick();
  EXPECT_TRUE(openDuringTick);
  EXPECT_FALSE(form);
  sim->clearRequests();
  runFor(3000);
  EXPECT_TRUE(requestsOf(180).empty());
}

// What a values form shows: each shown box's text and each units caption, by index.
template <class F>
QStringList shownValues(F& f) {
  QStringList shown;
  for (int i = 0; i < 80; ++i) {
    if (ui::Control* c = f.findControl(QStringLiteral("TextBox"), i); c && c->Visible())
      shown << QStringLiteral("T%1=%2").arg(i).arg(static_cast<ui::TextBox*>(c)->Text().trimmed());
    if (ui::Control* c = f.findControl(QStringLiteral("Label"), i); c && c->Visible())
      shown << QStringLiteral("L%1=%2").arg(i).arg(static_cast<ui::Label*>(c)->Caption());
  }
  return shown;
}

// The device saved into a ".960" file by the program's own save: the file's
// view shows each form as the device did, the station's units and Zb included.
TEST_F(MeterValues, ADeviceAndItsSavedFileShowTheSameValues) {
  kivsim::Persona p = kivsim::meterValuesPersona(15, QStringLiteral("1.50"));
  p.movingMeterValues = false;
  connectPersona(p, {});
  auto* orifice = open<frmMeterValuesOrifice_960>(2);
  ASSERT_TRUE(orifice) << said().toStdString();
  const QStringList orificeOnDevice = shownValues(*orifice);
  auto* linear = open<frmMeterValuesTurbine_960>(2);
  ASSERT_TRUE(linear) << said().toStdString();
  const QStringList linearOnDevice = shownValues(*linear);
  closeForms();
  EXPECT_TRUE(orificeOnDevice.contains(QStringLiteral("L41=kPaa"))) << orificeOnDevice.join(QLatin1Char(' ')).toStdString();

  const QString path = QDir(dir.path()).filePath(QStringLiteral("meters.960"));
  ASSERT_EQ(saveConfigurationFile(view, path, SaveCaller::CommandLine), kSaveCompleted) << said().toStdString();
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
  ASSERT_EQ(opened.result, 0);
  orifice = open<frmMeterValuesOrifice_960>(2, false, opened.view);
  ASSERT_TRUE(orifice) << said().toStdString();
  EXPECT_EQ(shownValues(*orifice), orificeOnDevice);
  linear = open<frmMeterValuesTurbine_960>(2, false, opened.view);
  ASSERT_TRUE(linear) << said().toStdString();
  EXPECT_EQ(shownValues(*linear), linearOnDevice);
  closeForms();
  releaseView(opened.view);
}

}  // namespace
