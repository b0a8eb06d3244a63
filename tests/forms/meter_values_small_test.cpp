// The meter values of the 237, the mid series and the single-box series over
// the simulator's meter personas: the layout by meter kind, the 452's unit
// captions by its unit set from "1.10", the squared compressibility
// multiplier, the metric diameters of the mid series (converted once, even
// when a refresh fails), auto scan and a Cancel during a read.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "app/timer.h"
#include "common/press.h"
#include "forms/points/frm_meter_values_small.h"
#include "views/views.h"

#include <cmath>

using namespace formstest;

namespace {

class SmallMeterValuesTest : public FormsTest {
 protected:
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }
  static bool shown(PointForm& f, ui::Control& c) { return c.widget()->isVisibleTo(&f); }
};

TEST_F(SmallMeterValuesTest, SquaredFactorInSinglePrecision) {
  EXPECT_EQ(SmallMeterValues::squaredInSingle(QStringLiteral("1.002")), QStringLiteral("1.004004"));
  EXPECT_EQ(SmallMeterValues::squaredInSingle(QStringLiteral("no number")), QStringLiteral("0"));
}

TEST_F(SmallMeterValuesTest, The237LaysOutEachMeterKind) {
  connectPersona(QStringLiteral("values-237-1.20"), QString());
  auto* f = open<frmMeterValues_230>(1);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_EQ(said(), QString());
  struct Case {
    int meter;
    bool turbine;
    const char* flowCaption;
  };
  const Case cases[] = {{1, false, "Differential Pressure :"}, {2, true, "Uncorrected Flow :"}, {1, false, "Differential Pressure :"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter);
    f->ComboBox(0).setListIndex(c.meter - 1);
    EXPECT_EQ(BoundForm::rowCaption(f->TextBox(SmallMeterValues::kFlowBox)), QString::fromLatin1(c.flowCaption));
    EXPECT_EQ(f->turbineLayout(), c.turbine);
    f->SSTab().setTab(1);
    EXPECT_EQ(shown(*f, f->Frame(5)), c.turbine);
    EXPECT_EQ(shown(*f, f->Frame(4)), !c.turbine);
    f->SSTab().setTab(0);
    EXPECT_EQ(shown(*f, f->TextBox(SmallMeterValues::accumulationBox(0, 0))), c.turbine);
    EXPECT_FALSE(f->userCShown());
  }
  EXPECT_EQ(said(), QString());
}

// The mid series' diameters on a metric site are shown in millimetres, on
// types 4, 5 and 8 only; the 237 keeps them as stored.
// The ISO meter's factor rows and the upstream temperature from "1.20"
// (a textual comparison), the venturi caption by "46.88".
TEST_F(SmallMeterValuesTest, The237IsoMeterShowsItsRowsByFirmware) {
  struct Case {
    const char* persona;
    bool upstream;
  };
  const Case cases[] = {{"values-237-iso-1.19", false}, {"values-237-iso", true}, {"values-237-iso-1.9", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectPersona(QString::fromLatin1(c.persona), QString());
    auto* f = open<frmMeterValues_230>(1);
    ASSERT_TRUE(f) << said().toStdString();
    f->SSTab().setTab(1);
    EXPECT_EQ(BoundForm::rowCaption(f->TextBox(45)), QStringLiteral("sqrt(hw) :"));
    for (int b : frmMeterValues_230::kAgaOnlyBoxes) EXPECT_FALSE(shown(*f, f->TextBox(b))) << b;
    EXPECT_EQ(shown(*f, f->TextBox(frmMeterValues_230::kUpstreamTemperatureBox)), c.upstream);
    EXPECT_EQ(BoundForm::rowCaption(f->TextBox(SmallMeterValues::kOrificeDiameterBox)), QStringLiteral("Venturi Diameter :"));
    closeForms();
  }
}

// A run whose flows a User C program calculates shows only the covering panel.
TEST_F(SmallMeterValuesTest, AUserCRunShowsThePanelAndAFirmwareRunTheTabs) {
  std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("values-237-1.20"));
  ASSERT_TRUE(p);
  p->values.push_back({47, 2, 68, QByteArray(1, '\1')});
  connectPersona(*p, {});
  auto* f = open<frmMeterValues_230>(2);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_TRUE(f->userCShown());
  EXPECT_FALSE(shown(*f, f->SSTab()));
  f->ComboBox(0).setListIndex(0);
  EXPECT_FALSE(f->userCShown());
  EXPECT_TRUE(shown(*f, f->SSTab()));
}

TEST_F(SmallMeterValuesTest, TheMidSeriesShowsMetricDiametersOnceAndTheSquaredFpv) {
  connectPersona(QStringLiteral("values-523-metric"), QString());
  auto* f = open<frmMeterValuesOrifice_520>(1);
  ASSERT_TRUE(f) << said().toStdString();
  EXPECT_EQ(f->unitsSystem(), 1);
  EXPECT_EQ(f->TextBox(SmallMeterValues::kOrificeDiameterBox).Text(), QStringLiteral("50.8"));
  EXPECT_EQ(f->TextBox(SmallMeterValues::kPipeDiameterBox).Text(), QStringLiteral("101.6"));
  EXPECT_EQ(f->TextBox(SmallMeterValues::kCompressibilityBox).Text(), QStringLiteral("1.004004"));
  // A refresh the device does not answer leaves the millimetres as they were.
  sim->injectFault({kivsim::FaultKind::NoReply, 0, 0});
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(SmallMeterValues::kOrificeDiameterBox).Text(), QStringLiteral("50.8"));
  messages->clear();
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(SmallMeterValues::kOrificeDiameterBox).Text(), QStringLiteral("50.8"));
  EXPECT_EQ(f->TextBox(SmallMeterValues::kPipeDiameterBox).Text(), QStringLiteral("101.6"));
  closeForms();

  // The 237 keeps its diameters as stored whatever its units.
  EXPECT_FALSE(frmMeterValuesOrifice_520::convertsDiameters(10));
}

TEST_F(SmallMeterValuesTest, The452TakesItsUnitCaptionsFromItsUnitSetFrom110) {
  struct Case {
    const char* persona;
    int flowUnit, energyUnit, volumeUnit, energyTotalUnit;
  };
  const Case cases[] = {{"values-452-1.09", 911, 913, 916, 917}, {"values-452-1.10", 931, 932, 935, 936}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectPersona(QString::fromLatin1(c.persona), QString());
    auto* f = open<frmMeterValues_452>(1);
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_TRUE(testui::bindsTo(*f, f->Label(6), ControlBinding::parameter(42, c.flowUnit)));
    EXPECT_TRUE(testui::bindsTo(*f, f->Label(8), ControlBinding::parameter(42, c.energyUnit)));
    EXPECT_TRUE(testui::bindsTo(*f, f->Label(SmallMeterValues::kFirstHeadLabel + 1), ControlBinding::parameter(42, c.volumeUnit)));
    EXPECT_TRUE(testui::bindsTo(*f, f->Label(SmallMeterValues::kFirstHeadLabel + 2), ControlBinding::parameter(42, c.energyTotalUnit)));
    EXPECT_EQ(said(), QString());
    closeForms();
  }
}

// Each run's meter kind and units come from its own stored bits: the hidden
// selectors of units, meter type and pressure are separate groups.
TEST_F(SmallMeterValuesTest, EachRunShowsItsStoredMeterKindAndUnits) {
  struct Case {
    const char* persona;
    int run;
    bool turbine;
    int units;  // 0 US, 1 metric
    const char* energyRateUnit;  // per day
  };
  // Run 2 of the 452 counts in unit set 1 (CCF and MBTU).
  const Case cases[] = {{"values-452-1.10", 1, false, 0, "MMMBTU/Day"},
                        {"values-452-1.10", 2, true, 1, "MJ/Day"},
                        {"values-523-metric", 1, false, 1, "GJ/Day"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 run %2").arg(QString::fromLatin1(c.persona)).arg(c.run).toStdString());
    connectPersona(QString::fromLatin1(c.persona), QString());
    SmallMeterValues* f = nullptr;
    if (QByteArray(c.persona).startsWith("values-452")) f = open<frmMeterValues_452>(c.run);
    else f = open<frmMeterValuesOrifice_520>(c.run);
    ASSERT_TRUE(f) << said().toStdString();
    EXPECT_EQ(f->turbineLayout(), c.turbine);
    EXPECT_EQ(f->unitsSystem(), c.units);
    EXPECT_EQ(shown(*f, f->Frame(4)), !c.turbine);
    EXPECT_EQ(shown(*f, f->Frame(5)), c.turbine);
    EXPECT_EQ(f->Label(8).Caption(), QString::fromLatin1(c.energyRateUnit));
    closeForms();
  }
}

TEST_F(SmallMeterValuesTest, The452TurbineRowsByDeviceType) {
  struct Case {
    const char* persona;
    bool meterFactor, multipliers;
  };
  const Case cases[] = {{"values-452-1.10", true, false}, {"values-610", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectPersona(QString::fromLatin1(c.persona), QString());
    auto* f = open<frmMeterValues_452>(2);
    ASSERT_TRUE(f) << said().toStdString();
    ASSERT_TRUE(f->turbineLayout());
    EXPECT_EQ(shown(*f, f->TextBox(SmallMeterValues::kMeterFactorBox)), c.meterFactor);
    EXPECT_EQ(shown(*f, f->TextBox(70)), c.multipliers);
    EXPECT_EQ(shown(*f, f->TextBox(SmallMeterValues::kCompressibilityBox)), c.multipliers);
    EXPECT_TRUE(shown(*f, f->TextBox(76)));
    closeForms();
  }
}

// The window keeps its size whichever run and page it shows.
TEST_F(SmallMeterValuesTest, TheWindowKeepsItsSizeAcrossRunsAndPages) {
  struct Case {
    const char* persona;
    int window;  // 0: the 237, 1: the mid series, 2: the single-box series
  };
  const Case cases[] = {{"values-237-1.20", 0}, {"values-523-metric", 1}, {"values-452-1.10", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectPersona(QString::fromLatin1(c.persona), QString());
    SmallMeterValues* f = nullptr;
    if (c.window == 0) f = open<frmMeterValues_230>(1);
    else if (c.window == 1) f = open<frmMeterValuesOrifice_520>(1);
    else f = open<frmMeterValues_452>(1);
    ASSERT_TRUE(f) << said().toStdString();
    QCoreApplication::processEvents();
    const QSize first = f->size();
    for (int step = 0; step < 4; ++step) {
      f->ComboBox(0).setListIndex(step % 2 == 0 ? 1 : 0);
      if (c.window == 0) f->SSTab().setTab(step < 2 ? 1 : 0);
      QCoreApplication::processEvents();
      EXPECT_EQ(f->size(), first) << "step " << step;
    }
    closeForms();
  }
}

// The close box during an Update read is carried out when the read ends.
TEST_F(SmallMeterValuesTest, TheCloseBoxDuringAnUpdateReadClosesWhenTheReadEnds) {
  connectPersona(QStringLiteral("values-452-1.10"), QString());
  auto* f = open<frmMeterValues_452>(1);
  ASSERT_TRUE(f) << said().toStdString();
  ui::FormRef<BoundForm> form(f);
  sim->setReplyDelay(800);
  bool refused = false;
  app::singleShot(300, [f, &refused] { refused = !f->close(); });
  testui::press(*f, kButtonUpdate);
  sim->setReplyDelay(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(refused) << "the close waits for the read";
  EXPECT_FALSE(form) << "and is carried out when it has ended";
  EXPECT_EQ(said(), QString());
}

// The device reads as a flowing meter: its flow follows the differential
// pressure, static pressure and temperature it reports, today's total grows
// with that flow over the program's time, and yesterday's and last month's
// totals stay put, read after read.
TEST_F(SmallMeterValuesTest, TheFlowFollowsTheInputsAndTheTotalsGrowWithIt) {
  struct Case {
    const char* persona;
    qint16 inputType, dp, sp, temperature;
    qint16 rateType, volumeDay;
    qint16 totalsType, today, yesterday, month, previousMonth;
  };
  const Case cases[] = {
      {"values-237-1.20", 46, 51, 52, 53, 47, 0, 47, 36, 37, 38, 39},
      {"values-523-metric", 46, 51, 52, 53, 47, 0, 47, 36, 37, 38, 39},
      {"values-452-1.10", 10, 0, 1, 2, 10, 3, 42, 1, 2, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectPersona(QString::fromLatin1(c.persona), QString());
    auto readRun = [&] {
      const std::pair<qint16, qint16> rows[] = {
          {c.inputType, c.dp},          {c.inputType, c.sp},         {c.inputType, c.temperature},
          {c.rateType, c.volumeDay},    {c.totalsType, c.today},     {c.totalsType, c.yesterday},
          {c.totalsType, c.month},      {c.totalsType, c.previousMonth}};
      ParameterList list;
      for (const auto& [type, parameter] : rows) list.push_back({{type, 1, parameter}, {}});
      EXPECT_EQ(view->Config()->ReadValues(list), 0);
      std::vector<double> v;
      for (const ParameterEntry& e : list) v.push_back(e.value.as<float>() ? *e.value.as<float>() : -1.0);
      return v;
    };
    const std::vector<double> first = readRun();
    ASSERT_EQ(first.size(), 8u);
    const double dp = first[0], sp = first[1], t = first[2], flow = first[3];
    EXPECT_GT(dp, 0);
    EXPECT_GT(sp, 0);
    EXPECT_GT(t, 0);
    EXPECT_NEAR(flow, 18.0 * std::sqrt(dp * (sp + 14.73) / ((t + 459.67) / 520.0)), flow * 0.001);
    // An hour of program time on: today and the month grow by about an hour's
    // flow, yesterday and last month do not move.
    app::advance(3600 * 1000);
    const std::vector<double> later = readRun();
    ASSERT_EQ(later.size(), 8u);
    const double grown = later[4] - first[4];
    EXPECT_GT(grown, 0.8 * std::min(flow, later[3]) / 24.0);
    EXPECT_LT(grown, 1.2 * std::max(flow, later[3]) / 24.0);
    EXPECT_NEAR(later[6] - first[6], grown, grown * 0.01 + 0.01);
    EXPECT_EQ(later[5], first[5]);
    EXPECT_EQ(later[7], first[7]);
    EXPECT_EQ(said(), QString());
  }
}

TEST_F(SmallMeterValuesTest, AutoScanRefreshesAndACancelDuringATickClosesWhenItEnds) {
  connectPersona(QStringLiteral("values-237-1.20"), QString());
  auto* f = open<frmMeterValues_230>(1);
  ASSERT_TRUE(f) << said().toStdString();
  const QString before = f->TextBox(8).Text();
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("St&op Scan"));
  EXPECT_FALSE(f->cmdButton(kButtonUpdate).Enabled());
  EXPECT_FALSE(f->ComboBox(0).Enabled());
  sim->clearRequests();
  runFor(2500);
  EXPECT_GE(requestsOf(180).size(), 2u);
  EXPECT_NE(f->TextBox(8).Text(), before);
  ui::FormRef<BoundForm> form(f);
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 300});
  bool openDuringTick = false;
  app::singleShot(50, [&] {
    testui::press(*f, kButtonCancel);
    openDuringTick = static_cast<bool>(form);
  });
  f->scanTick();
  EXPECT_TRUE(openDuringTick);
  EXPECT_FALSE(form);
}

}  // namespace
