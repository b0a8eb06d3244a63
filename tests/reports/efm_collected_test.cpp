// The EFM report of a file the program collected itself: the simulated
// device connected from the command line, Device > Collect Data into a new
// file, then View > EFM Report on that file and its preview, for a flagship
// turbine run with a variable K-factor and a 237's Coriolis meter.
#include "common/program_window_fixture.h"
#include "common/collect_menu.h"
#include "common/settle.h"
#include "common/sim_session.h"
#include "efm_fixture.h"

#include <QDir>
#include <QMap>
#include <QTimer>

#include "collect/frm_collect_kiv_data.h"
#include "report/render.h"
#include "report/report_preview.h"
#include "reports/efm_history_columns.h"
#include "reports/frm_efm_report_960.h"
#include "sim_bytes.h"
#include "sim_personas.h"
#include "runtime/date_time.h"
#include "sim_clock.h"
#include "sim_history_520.h"
#include "sim_history_logs.h"
#include "ui/form_registry.h"
#include "views/views.h"
#include "common/press.h"

namespace shelltest {
namespace {

using efmtest::linesUnder;
using efmtest::printedUnder;

using testwait::settle;

struct CollectedCase;
void PrintTo(const CollectedCase& c, std::ostream* os);

struct CollectedCase {
  const char* name;
  const char* persona;
  const char* meter;  // the meter's entry in the report dialog
  int itemData;       // its point type and number
  // Names printed under a section with their values ("" any value).
  std::vector<std::tuple<const char*, const char*, const char*>> printed;
  std::vector<std::pair<const char*, int>> lines;  // a section's number of lines
};

const CollectedCase kCollected[] = {
    {"FlagshipTurbineRunWithAVariableKFactor",
     "960-efm-turbine",
     "Turbine 1",
     11501,
     {{"General Flow Parameters - Meter", "Variable K factors", "Variable K-Factor"},
      {"General Flow Parameters - Meter", "Variable K factor 1", "52.9"},
      {"General Flow Parameters - Meter", "Variable K factor frequency 12", "600.0"},
      {"General Flow Parameters - Meter", "Meter type", "Volume"},
      {"General Flow Parameters - Station", "Tag", "Station 1"},
      {"Calculated Factors", "Pressure multiplier", "1.0214"},
      {"Calculated Factors", "Uncorrected volume previous month", "719.5"},
      {"Input Point Definition", "Temperature input definition", "RTD 0-1, VALUE"}},
     {{"General Flow Parameters - Meter", 19}, {"Calculated Factors", 11}}},
    {"CoriolisMeterOfA237ByMass",
     "237-efm-coriolis",
     "Sales Mtr",
     4601,
     {{"General Flow Parameters - Meter", "Active flow calculation", "CORIOLIS"},
      {"General Flow Parameters - Meter", "Active properties calculation", "AGA8 Detail"},
      {"General Flow Parameters - Meter", "Correction for pressure effect on mass flow", "Enabled"},
      {"General Flow Parameters - Meter", "Calibration pressure", "1200.0"},
      {"Calculated Factors", "S", ""},
      {"Calculated Factors", "Expansion factor", ""},
      {"Input Point Definition", "Uncorrected volume input definition", "Manual"},
      {"Input Point Definition", "Uncorrected volume value", ""}},
     {{"General Flow Parameters - Meter", 26}, {"Calculated Factors", 12}}},
};

void PrintTo(const CollectedCase& c, std::ostream* os) { *os << c.name; }

class CollectedFixture : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    for (const char* name : {"frmEfmReport_960", "frmCollectKivData"})
      if (ui::Form* f = ui::loadedFormAs<ui::Form>(QString::fromLatin1(name))) f->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    clock.reset();
    endSession();
  }

  // The persona's device with the history kivsim gives it, connected from
  // the command line; running `firmware` where one is given.
  void connect(const QString& name, const QString& firmware = {}) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(name);
    ASSERT_TRUE(p);
    if (!firmware.isEmpty()) p = kivsim::withFirmware(*p, firmware);
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    clock = std::make_unique<kivsim::DeviceClock>(*device, kNow);
    clock->keepClockPoint(*store);
    if (device->isFlagship()) {
      kivsim::installHistoryArchive(*device, *store, archive);
      if (p->efmHistory)
        kivsim::fillEfmHistorySite(*device, *store, archive, kNow);
      else
        kivsim::fillHistorySite(*device, *store, archive, kNow);
    } else {
      mid.fill(rt::naiveDateTime(kNow.date(), QTime(kNow.time().hour(), 0)), 900, 90);
      mid.install(*device, device->kivType());
    }
    kivsim::applyPersonaValues(*store, *p);
    for (const auto& [pointType, point, parameter, value] : extraValues)
      store->setValue(pointType, point, parameter, kivsim::numberBytes(value, 1));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
  }

  // KIV > Collect Data, every meter into the new file `file`.
  bool collect(const QString& file) {
    const testcollect::Collected c = testcollect::collectEveryMeter(*window, *messages, file);
    EXPECT_TRUE(c.shown) << "Device > Collect Data showed no window";
    EXPECT_TRUE(c.collected) << c.boxes.join(QStringLiteral(" | ")).toStdString();
    return c.collected;
  }

  // View > EFM Report on `file`, the meter chosen (and the period, when
  // given), and the pages its preview shows.
  report::Document preview(const QString& file, const QString& meter, int itemData, QDate first = {}, QDate last = {}) {
    messages->queueFileName(file);
    testui::choose(window->menu(QStringLiteral("mnuView")), 2);
    auto* d = ui::loadedFormAs<frmEfmReport_960>(QStringLiteral("frmEfmReport_960"));
    EXPECT_NE(d, nullptr) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    if (!d) return {};
    auto& meters = d->control<ui::ComboBox>(QStringLiteral("ComboBox"));
    int index = -1;
    for (int i = 0; i < meters.ListCount(); ++i)
      if (meter.isEmpty() ? meters.ItemData(i) == itemData : meters.List(i) == meter) index = i;
    EXPECT_GE(index, 0) << meter.toStdString();
    if (index < 0) return {};
    EXPECT_EQ(meters.ItemData(index), itemData);
    meters.setListIndex(index);
    if (first.isValid()) d->control<ui::DatePicker>(QStringLiteral("DTPicker"), 0).setValue(rt::naiveDateTime(first));
    if (last.isValid()) d->control<ui::DatePicker>(QStringLiteral("DTPicker"), 1).setValue(rt::naiveDateTime(last));
    report::Document pages;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isVisible() && p->isLoaded()) {
          pages = p->pages();
          p->Unload();
          return;
        }
    });
    d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).pushButton()->click();
    return pages;
  }

  // Values of the device's points (point type, point from 0, parameter, a byte) set before it connects.
  std::vector<std::tuple<int, int, int, quint64>> extraValues;
  const QDateTime kNow = rt::naiveDateTime(QDate(2026, 3, 10), QTime(14, 30, 0));
  std::unique_ptr<kivsim::DeviceClock> clock;
  kivsim::HistoryArchive archive;
  kivsim::MidHistory mid;
};

class CollectedReport : public CollectedFixture, public ::testing::WithParamInterface<CollectedCase> {};

TEST_P(CollectedReport, PrintsTheMeterAsTheDeviceHoldsIt) {
  const CollectedCase& c = GetParam();
  connect(QString::fromLatin1(c.persona));
  if (HasFatalFailure()) return;
  const QString file = QDir(folder).filePath(QStringLiteral("collected.efm"));
  ASSERT_TRUE(collect(file));
  const report::Document doc = preview(file, QString::fromLatin1(c.meter), c.itemData);
  ASSERT_FALSE(doc.pages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  for (const auto& [section, name, value] : c.printed) {
    const QMap<QString, QString> seen = printedUnder(doc, QString::fromLatin1(section));
    const std::string all = QStringList(seen.keys()).join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(seen.contains(QString::fromLatin1(name))) << section << ": " << name << " not in: " << all;
    if (*value) {
      EXPECT_EQ(seen.value(QString::fromLatin1(name)), QString::fromLatin1(value)) << section << ": " << name;
    }
  }
  for (const auto& [section, count] : c.lines)
    EXPECT_EQ(linesUnder(doc, QString::fromLatin1(section)).size(), count) << section;
  // No parameter the report prints goes under a stand-in name.
  for (const char* section : {"General Flow Parameters - Meter", "Calculated Factors", "Input Point Definition"})
    for (const QString& name : printedUnder(doc, QString::fromLatin1(section)).keys())
      EXPECT_FALSE(name.startsWith(QStringLiteral("Parameter "))) << section << ": " << name.toStdString();
  EXPECT_EQ(messages->texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Efm, CollectedReport, ::testing::ValuesIn(kCollected),
                         [](const auto& info) { return std::string(info.param.name); });

// A flagship orifice run whose station segment logs every value the
// standard daily and hourly tables print: collected, each table's rows have
// a value in every one of their nine cells.
TEST_F(CollectedFixture, TheStandardTablesOfAFullyLoggedOrificeRunHaveNoBlankCell) {
  connect(QStringLiteral("960-efm-orifice"));
  if (HasFatalFailure()) return;
  const QString file = QDir(folder).filePath(QStringLiteral("collected.efm"));
  ASSERT_TRUE(collect(file));
  // The two days before the device's day, which its daily and hourly logs hold.
  const report::Document doc =
      preview(file, QStringLiteral("Orifice 1"), 11301, kNow.date().addDays(-2), kNow.date().addDays(-1));
  ASSERT_FALSE(doc.pages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  for (const char* title : {"Daily Volume Report", "Periodic Volume Report"}) {
    const QList<QStringList> rows = linesUnder(doc, QString::fromLatin1(title));
    ASSERT_FALSE(rows.isEmpty()) << title;
    for (const QStringList& row : rows) {
      ASSERT_EQ(row.size(), 9) << title << ": " << row.join(QStringLiteral(" | ")).toStdString();
      for (int k = 0; k < row.size(); ++k)
        EXPECT_FALSE(row[k].trimmed().isEmpty()) << title << ", column " << k << ": " << row.join(QStringLiteral(" | ")).toStdString();
    }
  }
  EXPECT_EQ(messages->texts(), QStringList());
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// A Marlix 452 whose meter keeps its energy in the device's scaled units
// (units type 1): the history headings name them from firmware 1.10 on;
// below it they stay in the plain units.
struct UnitsCase {
  const char* name;
  const char* firmware;  // "" the persona's own (1.20)
  const char* volume;
  const char* energy;
};

const UnitsCase kUnits[] = {
    {"ScaledFromTheGatedFirmware", "", "CCF", "MBTU"},
    {"PlainBelowIt", "1.00", "MCF", "MMBTU"},
};

void PrintTo(const UnitsCase& c, std::ostream* os) { *os << c.name; }

class CollectedUnits : public CollectedFixture, public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(CollectedUnits, HeadTheVolumeAndEnergyColumns) {
  const UnitsCase& c = GetParam();
  extraValues = {{7, 0, 43, 1}};
  connect(QStringLiteral("452-collect"), QString::fromLatin1(c.firmware));
  if (HasFatalFailure()) return;
  const QString file = QDir(folder).filePath(QStringLiteral("collected.efm"));
  ASSERT_TRUE(collect(file));
  const report::Document doc = preview(file, QString(), 701);
  ASSERT_FALSE(doc.pages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  QStringList headings;
  for (const report::Page& p : doc.pages)
    for (const report::Band& b : p.bands)
      if (b.section == QLatin1String("GroupHeader1") && !b.items.empty() &&
          b.items.front().text == QLatin1String("Daily Volume Report"))
        for (const report::Printed& item : b.items) headings << item.text;
  ASSERT_FALSE(headings.isEmpty()) << "no daily table";
  EXPECT_TRUE(headings.contains(efmreport::headingLines("Volume", "Accum", c.volume).remove(QLatin1Char('\r'))))
      << headings.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(headings.contains(efmreport::headingLines("Energy", "Accum", c.energy).remove(QLatin1Char('\r'))))
      << headings.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Efm, CollectedUnits, ::testing::ValuesIn(kUnits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
