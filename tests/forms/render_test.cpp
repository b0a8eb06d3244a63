// Renders each analog, discrete, pulse, RTD, thermocouple, system input, soft point and FST form, filled from the
// simulated device, to a PNG
// beside the test program (frmAnalogInput_960.png, ...), so that a person
// can look at the layouts; every page of the tab control is drawn in turn.
#include "forms_fixture.h"
#include "common/layout_check.h"

#include "forms/points/frm_discrete_input.h"
#include "forms/points/frm_discrete_output.h"
#include "forms/points/frm_fst_parameter.h"
#include "forms/points/frm_pulse_input.h"
#include "forms/points/frm_rtd_960.h"
#include "forms/points/frm_soft_point.h"
#include "sim_discrete.h"
#include "sim_rtd.h"
#include "chart/trend_chart.h"
#include "forms/points/frm_pid_loop.h"
#include "forms/points/frm_pid_loop_960.h"
#include "forms/points/frm_pid_loop_230.h"
#include "forms/modules/frm_pim_data_234.h"
#include "forms/points/frm_pulse_input_960.h"
#include "forms/points/frm_system_analog_input_960.h"
#include "forms/points/frm_thermocouple_960.h"
#include "forms/points/frm_meter_setup_orifice_960.h"
#include "forms/points/frm_station_setup_960.h"
#include "forms/points/frm_meter_setup_452.h"
#include "forms/points/frm_meter_setup_230.h"
#include "forms/points/frm_meter_setup_520.h"
#include "forms/points/frm_sampler_odorizer_960.h"
#include "forms/calibration/frm_mvs_calibration_960.h"
#include "common/dialog_shown_wait.h"
#include "common/press.h"
#include "forms/settings/frm_history_select_chart_230.h"
#include "forms/settings/frm_user_list_230.h"
#include "forms/settings/frm_user_list_chart_230.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSet>

using namespace formstest;

namespace {

class RenderForms : public FormsTest {
 public:
  template <class F>
  F* openForm(qint16 point = 1) {
    return open<F>(point);
  }

 protected:
  // Draws the form with each of its pages shown, each page's layout checked;
  // side by side into one picture when pictures are asked for.
  void render(PointForm& f, const QString& name = {}) {
    f.adjustSize();
    QList<QPixmap> pages;
    if (!f.hasTabs()) {
      QCoreApplication::processEvents();
      pages << testui::checkedGrab(f);
    }
    for (int tab = 0; f.hasTabs() && tab < f.SSTab().Tabs(); ++tab) {
      f.SSTab().setTab(tab);
      QCoreApplication::processEvents();
      pages << testui::checkedGrab(f);
    }
    pages_ = pages;
    savePagesSideBySide(pages, (name.isEmpty() ? f.Name() : name) + QStringLiteral(".png"));
  }

  // Every page of the form was drawn: one page a tab, each with something
  // drawn on it, and no two tabs showing the same page.
  void expectEveryPageDrawn(const PointForm& f) const {
    ASSERT_EQ(pages_.size(), f.hasTabs() ? f.SSTab().Tabs() : 1);
    for (int i = 0; i < pages_.size(); ++i) {
      SCOPED_TRACE(i);
      const QImage page = pages_[i].toImage();
      // Labels, fields and frames: a page of one or two colours drew nothing.
      QSet<QRgb> colours;
      for (int y = 0; y < page.height() && colours.size() < 16; y += 2)
        for (int px = 0; px < page.width() && colours.size() < 16; px += 2) colours.insert(page.pixel(px, y));
      EXPECT_GE(colours.size(), 16) << "page " << i << " is nearly blank";
      for (int j = 0; j < i; ++j) EXPECT_NE(pages_[j].toImage(), pages_[i].toImage()) << "pages " << j << " and " << i;
    }
  }

  const QPixmap& firstPage() const { return pages_.front(); }

 private:
  QList<QPixmap> pages_;
};

struct RenderCase {
  qint16 kivType;
  const char* version;
  std::uint8_t series;
  int pointType;
};

TEST_F(RenderForms, EachAnalogFormIsDrawnToAPicture) {
  const RenderCase cases[] = {
      {15, "1.20", 1, 103}, {6, "3.30", 0, 104}, {8, "1.20", 0, 3}, {10, "1.30", 0, 4},
  };
  for (const RenderCase& c : cases) {
    connect({c.kivType, QString::fromLatin1(c.version), c.series}, {{c.pointType, 2}});
    if (c.pointType == 3 || c.pointType == 4) {
      device->setIoPosition(0, static_cast<std::uint8_t>(c.pointType));
      device->setIoPosition(1, static_cast<std::uint8_t>(c.pointType));
      frame::Buffer rx{};
      int rxLen = 0;
      ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    }
    setValue(c.pointType, 1, 0, textBytes("INLET"));
    setValue(c.pointType, 1, 1, textBytes("PSIG"));
    PointForm* f = nullptr;
    switch (c.pointType) {
      case 103: f = open<frmAnalogInput_960>(); break;
      case 104: f = open<frmAnalogOutput_960>(); break;
      case 3: f = open<frmAnalogInput>(); break;
      default: f = open<frmAnalogOutput>(); break;
    }
    ASSERT_TRUE(f) << c.pointType;
    render(*f);
    expectEveryPageDrawn(*f);
    EXPECT_EQ(f->tagBox().Text(), QStringLiteral("INLET")) << c.pointType;
  }
}

struct SiteRenderCase {
  qint16 kivType;
  const char* version;
  int pointType;
  std::function<PointForm*(RenderForms&)> open;
};

TEST_F(RenderForms, EachDiscretePulseAndFstFormIsDrawnFilledFromTheSimulator) {
  const std::vector<SiteRenderCase> cases = {
      {2, "1.20", 1, [](RenderForms& t) -> PointForm* { return t.openForm<frmDiscreteInput>(); }},
      {6, "3.30", 101, [](RenderForms& t) -> PointForm* { return t.openForm<frmDiscreteInput_960>(); }},
      {10, "1.30", 2, [](RenderForms& t) -> PointForm* { return t.openForm<frmDiscreteOutput>(2); }},
      {10, "1.20", 5, [](RenderForms& t) -> PointForm* { return t.openForm<frmPulseInput>(2); }},
      {2, "1.20", 16, [](RenderForms& t) -> PointForm* { return t.openForm<frmFSTParameter>(); }},
      {15, "1.20", 96, [](RenderForms& t) -> PointForm* { return t.openForm<frmFSTParameter_960>(); }},
      {15, "1.20", 106, [](RenderForms& t) -> PointForm* { return t.openForm<frmRTD_960>(); }},
  };
  for (const SiteRenderCase& c : cases) {
    SCOPED_TRACE(c.pointType);
    std::vector<std::pair<int, int>> counts{{c.pointType, 2}};
    if (c.pointType == 96) counts.push_back({97, 2});
    connect({c.kivType, QString::fromLatin1(c.version)}, counts);
    if (c.pointType <= 5) {
      // The second point at I/O place 8, where a Marlix 237 pulse input has its filter.
      device->setIoPosition(0, static_cast<std::uint8_t>(c.pointType));
      device->setIoPosition(8, static_cast<std::uint8_t>(c.pointType));
      frame::Buffer rx{};
      int rxLen = 0;
      ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    }
    kivsim::fillDiscreteSite(*device, *store);
    kivsim::fillRtdSite(*device, *store);
    for (int point : kivsim::devicePointsOf(*device, c.pointType))
      store->setValue(c.pointType, point, 0, textBytes(QStringLiteral("SITE %1").arg(point).toLatin1().constData()));
    PointForm* f = c.open(*this);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->tagBox().Text().startsWith(QStringLiteral("SITE"))) << f->tagBox().Text().toStdString();
    render(*f);
    expectEveryPageDrawn(*f);
  }
}

// The PID loop forms of each series, the older ones with their Tuning panel
// shown, and the 960 form once more with its trend running.
TEST_F(RenderForms, EachPidLoopFormIsDrawnToAPicture) {
  const struct {
    const char* persona;
    int pointType;
  } cases[] = {{"452", 6}, {"523", 48}, {"960", 110}};
  for (const auto& c : cases) {
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(c.persona)), {{c.pointType, 3}});
    setValue(static_cast<qint16>(c.pointType), 1, 0, textBytes("FLOW CTRL"));
    PointForm* f = nullptr;
    switch (c.pointType) {
      case 6: f = open<frmPIDLoop>(); break;
      case 48: f = open<frmPIDLoop_520>(); break;
      default: f = open<frmPIDLoop_960>(); break;
    }
    ASSERT_TRUE(f) << c.pointType << messages->texts().join(QLatin1Char('|')).toStdString();
    if (c.pointType != 110) f->cmdButtonClick(PidLoopFormBase::kButtonTuning);
    render(*f);
    EXPECT_EQ(f->tagBox().Text(), QStringLiteral("FLOW CTRL")) << c.pointType;
    if (c.pointType != 110) continue;

    auto* loop = static_cast<frmPIDLoop_960*>(f);
    loop->cmdButtonClick(frmPIDLoop_960::kButtonTrend);
    runFor(20 * 1000 + 100);
    EXPECT_EQ(loop->trendChart().count(1), 20);
    loop->SSTab().setTab(0);
    loop->adjustSize();
    QCoreApplication::processEvents();
    const int before = firstPage().height();
    const QPixmap trend = testui::checkedGrab(*loop);
    savePagesSideBySide({trend}, QStringLiteral("frmPIDLoop_960_trend.png"));
    EXPECT_GT(trend.height(), before) << "the trend strip lies below the buttons";
  }
}

// The Marlix 237's PID loop form on its override control loop, its trend
// running for 20 samples; and the Marlix 234's pulse interface module
// diagnostic with its dial.
TEST_F(RenderForms, TheMarlix237PidLoopWithItsTrendAndThePimDialAreDrawn) {
  connectPersona(QStringLiteral("237"), {});
  auto* loop = open<frmPIDLoop_230>();
  ASSERT_TRUE(loop) << messages->texts().join(QLatin1Char('|')).toStdString();
  render(*loop);
  loop->cmdButtonClick(frmPIDLoop_230::kButtonTrend);
  runFor(20 * 1000 + 100);
  EXPECT_EQ(loop->trendChart().count(1), 20);
  loop->SSTab().setTab(0);
  loop->adjustSize();
  QCoreApplication::processEvents();
  savePagesSideBySide({testui::checkedGrab(*loop)}, QStringLiteral("frmPIDLoop_230_trend.png"));
  // The window as a person sizes it on a small and on a large screen, each page in turn.
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    loop->resize(size);
    QList<QPixmap> pages;
    for (int tab = 0; tab < loop->SSTab().Tabs(); ++tab) {
      loop->SSTab().setTab(tab);
      QCoreApplication::processEvents();
      pages << testui::checkedGrab(*loop);
    }
    savePagesSideBySide(pages, QStringLiteral("frmPIDLoop_230_trend_%1x%2.png").arg(size.width()).arg(size.height()));
  }
  closeForms();

  connectPersona(QStringLiteral("pim-234-2.00"), {});
  auto* pim = new frmPIMdata_234();
  ui::FormRef<frmPIMdata_234> ref(pim);
  pim->mParentView = view;
  pim->ShowTheForm(1, 0);
  ASSERT_TRUE(ref && pim->isVisible());
  EXPECT_EQ(pim->TextBox(0).Text(), QStringLiteral("2.05"));
  pim->adjustSize();
  QCoreApplication::processEvents();
  savePagesSideBySide({testui::checkedGrab(*pim)}, QStringLiteral("frmPIMdata_234.png"));
  pim->Unload();
}

// The soft point forms: the older one on a Marlix 237 with its descriptions
// and event logging, the flagship one with its extended set and as the
// Marlix 237's extended soft point.
TEST_F(RenderForms, EachSoftPointFormIsDrawnFilledFromTheSimulator) {
  connect({10, QStringLiteral("1.40")}, {{17, 2}});
  setValue(17, 1, 0, textBytes("TOTALS"));
  for (int p = 1; p <= 21; ++p) setValue(17, 1, static_cast<qint16>(p), p == 1 ? intBytes(3, 1) : floatBytes(p * 1.5f));
  files->setFile(QString(), QStringLiteral("d1.sfp"),
                 "Run flag,Gas today,Gas yday,Water,Oil,Hours,Starts,,,,Line press,,,,,,,,,,Spare");
  auto* older = open<frmSoftPoint>();
  ASSERT_TRUE(older);
  EXPECT_EQ(older->TextBox(frmSoftPoint::kFirstDescriptionBox + 1).Text(), QStringLiteral("Gas today"));
  render(*older, QStringLiteral("frmSoftPoint"));

  struct Case {
    qint16 kivType;
    const char* version;
    const char* file;
  };
  for (const Case& c : {Case{6, "3.30", "frmSoftPoint_960"}, Case{10, "1.40", "frmSoftPoint_960_extended"}}) {
    connect({c.kivType, QString::fromLatin1(c.version)}, {{98, 2}});
    setValue(98, 1, 0, textBytes("EXT CALC"));
    for (int p = 1; p <= 20; ++p) setValue(98, 1, static_cast<qint16>(p), floatBytes(p * 0.25f));
    auto* f = open<frmSoftPoint_960>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("EXT CALC"));
    render(*f, QString::fromLatin1(c.file));
    expectEveryPageDrawn(*f);
  }
}

// The 960-series pulse, thermocouple and system analog input forms on the
// persona with its input site: the thermocouple form once on its
// thermocouple module (all ten types) and once on a pulse module (J and K),
// the system inputs on the fifth point (temperature units).
TEST_F(RenderForms, EachInputFormOfThe960SeriesIsDrawnFilledFromTheSimulator) {
  connectPersona(*kivsim::namedPersona(QStringLiteral("960-inputs")), {});
  const struct {
    const char* picture;
    qint16 point;
    const char* tag;
    std::function<PointForm*(RenderForms&, qint16)> open;
  } cases[] = {
      {"frmPulseInput_960", 1, "Turbine 1", [](RenderForms& t, qint16 p) -> PointForm* { return t.openForm<frmPulseInput_960>(p); }},
      {"frmThermocouple_960", 1, "Gas Temp", [](RenderForms& t, qint16 p) -> PointForm* { return t.openForm<frmThermocouple_960>(p); }},
      {"frmThermocouple_960_JK", 4, "Ambient", [](RenderForms& t, qint16 p) -> PointForm* { return t.openForm<frmThermocouple_960>(p); }},
      {"frmSystemAnalogInput_960", 5, "OnBoardTmp",
       [](RenderForms& t, qint16 p) -> PointForm* { return t.openForm<frmSystemAnalogInput_960>(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    PointForm* f = c.open(*this, c.point);
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->tagBox().Text(), QString::fromLatin1(c.tag));
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    render(*f, QString::fromLatin1(c.picture));
    expectEveryPageDrawn(*f);
    closeForms();
  }
}

}  // namespace

namespace {

// The station and orifice meter setup on a Kiv960 at 3.60 and a Kiv960L at
// 1.30, filled from the persona's stations and runs.
TEST_F(RenderForms, TheStationAndOrificeMeterSetupAreDrawnToPictures) {
  for (const char* persona : {"960-meter-3.60", "960l-meter-1.30"}) {
    SCOPED_TRACE(persona);
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(persona)), {});
    const QString suffix = QLatin1Char('_') + QString::fromLatin1(persona);
    auto* station = openForm<frmStationSetup_960>(2);
    ASSERT_TRUE(station) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    render(*station, station->Name() + suffix);
    expectEveryPageDrawn(*station);
    closeForms();
    auto* meter = openForm<frmMeterSetupOrifice_960>(2);
    ASSERT_TRUE(meter) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    render(*meter, meter->Name() + suffix);
    expectEveryPageDrawn(*meter);
    closeForms();
  }
}

}  // namespace

namespace {

// The single-box meter setup in its orifice and turbine layouts, the
// sampler/odorizer and the MVS calibration values, filled from the
// simulator's personas.
TEST_F(RenderForms, TheMeterSetupSamplerAndMvsFormsAreDrawnToPictures) {
  connectPersona(*kivsim::namedPersona(QStringLiteral("452-meter-1.10")), {});
  for (int point : {1, 2}) {
    auto* meter = openForm<frmMeterSetup_452>(static_cast<qint16>(point));
    ASSERT_TRUE(meter) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    render(*meter, meter->Name() + (point == 1 ? QStringLiteral("_orifice") : QStringLiteral("_turbine")));
    expectEveryPageDrawn(*meter);
    closeForms();
  }
  connectPersona(*kivsim::namedPersona(QStringLiteral("960-mvs-3.20")), {});
  auto* sampler = openForm<frmSamplerOdorizer_960>(1);
  ASSERT_TRUE(sampler) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  render(*sampler);
  expectEveryPageDrawn(*sampler);
  closeForms();
  auto* mvs = openForm<frmMVSCalibration_960>(1);
  ASSERT_TRUE(mvs) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  render(*mvs);
  expectEveryPageDrawn(*mvs);
  closeForms();
}

// The 237's meter setup under each calculation standard and a User C
// calculation, and the mid series' in its orifice and turbine layouts on a
// 523 and a 524, filled from the simulator's personas.
TEST_F(RenderForms, TheSmallSeriesMeterSetupsAreDrawnPerMeterKindAndStandard) {
  connectPersona(*kivsim::namedPersona(QStringLiteral("meter-237-1.40")), {});
  struct Standard {
    int point, option;
    const char* name;
  };
  for (const Standard& st : {Standard{1, 55, "aga3_1992"}, Standard{1, 95, "aga3_2013"}, Standard{2, 54, "aga7"},
                             Standard{1, 56, "iso5167"}}) {
    auto* meter = openForm<frmMeterSetup_230>(static_cast<qint16>(st.point));
    ASSERT_TRUE(meter) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    meter->OptionButton(st.option).radioButton()->click();
    render(*meter, meter->Name() + QStringLiteral("_") + QString::fromLatin1(st.name));
    expectEveryPageDrawn(*meter);
    closeForms();
  }
  ASSERT_TRUE(store->setValue(47, 0, 68, QByteArray(1, '\3')));
  auto* userC = openForm<frmMeterSetup_230>(1);
  ASSERT_TRUE(userC) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  render(*userC, userC->Name() + QStringLiteral("_user_c"));
  closeForms();
  for (const char* persona : {"meter-523-2.48", "meter-524-2.41"}) {
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(persona)), {});
    for (int point : {1, 2}) {
      auto* meter = openForm<frmMeterSetup_520>(static_cast<qint16>(point));
      ASSERT_TRUE(meter) << messages->texts().join(QStringLiteral(" | ")).toStdString();
      render(*meter, meter->Name() + QStringLiteral("_") + QString::fromLatin1(persona).mid(6, 3) +
                         (point == 1 ? QStringLiteral("_orifice") : QStringLiteral("_turbine")));
      expectEveryPageDrawn(*meter);
      closeForms();
    }
  }
}

TEST_F(RenderForms, TheUserListsOfThe237AreDrawnOnBothSidesOfTheirUnitsGate) {
  for (const char* persona : {"userlist-237-1.00", "userlist-237-1.10"}) {
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(persona)), {});
    const QString side = QString::fromLatin1(persona).mid(13);
    auto* standard = openForm<frmUserList_230>(1);
    ASSERT_TRUE(standard) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    render(*standard, standard->Name() + QStringLiteral("_") + side);
    expectEveryPageDrawn(*standard);
    closeForms();
    auto* blm = openForm<frmUserListBLM_230>(1);
    ASSERT_TRUE(blm) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    render(*blm, blm->Name() + QStringLiteral("_") + side);
    expectEveryPageDrawn(*blm);
    closeForms();
    auto* chart = openForm<frmUserListChart_230>(1);
    ASSERT_TRUE(chart) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    render(*chart, chart->Name() + QStringLiteral("_") + side);
    closeForms();
  }
  // The history point picker as the chart's first standard entry shows it.
  auto* chart = openForm<frmUserListChart_230>(1);
  ASSERT_TRUE(chart);
  bool shown = false;
  auto live = std::make_shared<bool>(true);
  testui::whenShown<frmHistorySelectChart_230>(
      [&](frmHistorySelectChart_230& picker) {
        shown = true;
        QCoreApplication::processEvents();
        savePagesSideBySide({testui::checkedGrab(picker)}, picker.Name() + QStringLiteral(".png"));
        testui::press(picker, 1);
      },
      live);
  testui::press(*chart, frmUserListChart_230::kFirstPicker);
  *live = false;
  EXPECT_TRUE(shown);
  closeForms();
}

}  // namespace
