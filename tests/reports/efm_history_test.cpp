// The EFM history tables and the lists under them: the column model by meter
// kind (captions, headings, segment, selections, totals), value formats,
// contract days, the daily and hourly tables of EFM files whose history is
// written as the collection writes it (three contract days, an hour recorded
// twice, a missing record), the input point definitions, and the alarm and
// event lists, through the assembled report and its text export.
#include "efm_fixture.h"
#include "efm_history_fixture.h"
#include "common/page_sheet.h"
#include "common/report_fit.h"
#include "golden_file.h"

#include <QFile>
#include <QPixmap>
#include <QRegularExpression>

#include "db/connection.h"
#include "report/render.h"
#include "reports/ar_efm_report.h"
#include "reports/efm_history_columns.h"
#include "reports/efm_sections.h"
#include "runtime/date_time.h"

namespace efmtest {
namespace {

using cfgtest::ConfigFileBuilder;
using namespace efmreport;

// Builds the expected headings with the same function as the column model. An empty upper line is
// passed as " ", which is how the expected headings hold it.
QString lines(const QString& a, const QString& b, const QString& c) { return headingLines(a, b, c); }

// --- the column model -----------------------------------------------------------------

struct ColumnCase {
  const char* name;
  HistoryMeter meter;
  // The history segment counted from 0, whereas the meter counts from 1: an orifice run in segment
  // 3 reads segment 2. The run of type 46 on device type 6 is the exception, where segment 3 still
  // gives 0.
  int segment;
  // Just the headings that matter to the case are listed. Index 0 is the date and time, so
  // Header_i belongs to value column i.
  std::vector<std::pair<int, QString>> headers;       // Header_i and its text
  std::vector<std::pair<int, QString>> firstSource;   // column k (1-8): the TLP of its first source ("#n": point n; "": none)
  // Compared in full, unlike the headings and sources. It stays empty for custom columns, whose
  // totals the test does not ask for.
  std::vector<int> totalled;                          // 1-based
};

// The defaults describe run 1 in segment 1 with type and input 0, so a case names just what
// differs from that.
HistoryMeter meterOf(qint16 type, qint16 kiv, qint16 number = 1, qint16 meterType = 0, qint16 input = 0,
                     qint16 segment = 1, qint16 units = 0) {
  HistoryMeter m;
  m.meterPointType = type;
  m.kivType = kiv;
  m.meterPointNumber = number;
  m.meterType = meterType;
  m.meterInputType = input;
  m.historySegment = segment;
  m.stationUnits = units;
  // Station 2 shows up as 1 in a TLP, since those count from 0: the turbine by mass is expected to
  // take its gravity from "112, 1, 23". Its own run number 2 likewise gives "116, 1, 40".
  m.stationNumber = 2;
  return m;
}

// An absent header list and a given one are different inputs: with nullopt the design has no
// headers, while a given list has to match the archive points in number.
HistoryMeter customOf(QStringList points, std::optional<QStringList> headers) {
  HistoryMeter m = meterOf(113, 6);
  m.custom = true;
  m.archivePoints = std::move(points);
  m.columnHeaders = std::move(headers);
  return m;
}

// Linear meter, run 2, whose pulses come from the input named by its TLP. The raw pulses are read
// from that TLP and the volume from the same input two parameters on: 5, 3, 16 for column 2 and 5,
// 3, 18 for column 6.
HistoryMeter pulseMeter(qint16 type, qint16 kiv, TLPRecord tlp, QString pulseCaption = {}) {
  HistoryMeter m = meterOf(type, kiv, 2, 1);
  m.meterTlp = tlp;
  m.pulseVolumeCaption = std::move(pulseCaption);
  return m;
}

// In the custom case "MH.LTS.3" has no numeric point type, so column 3 selects nothing but keeps
// its heading. The design names ten points for eight value columns, and the eighth still takes the
// eighth point, "MH.1.4", as "1, 0, 4". The turbine of an unknown input selects nothing either,
// yet its totalled columns stay as they are.
const ColumnCase kColumns[] = {
    {"OrificeRunOfSegmentThreeReadsSegmentTwo", meterOf(113, 6, 1, 0, 0, 3), 2,
     {{2, lines("Avg", "(hw)", "In H2O")},
      {6, lines(" ", "Pressure", "Extension")}, {7, lines("Volume", "Accum", "MCF")}},
     {{1, "114, 0, 28"}, {7, "114, 0, 23"}, {8, "114, 0, 33"}}, {1, 7, 8}},
    {"MetricBarUnitsHeadThePressures", meterOf(113, 6, 1, 0, 0, 1, 2), 0,
     {{2, lines("Avg", "(hw)", "mbar")}, {3, lines("Avg", "(Pf)", "bar")}, {4, lines("Avg", "(Tf)", "DEG C")}},
     {}, {1, 7, 8}},
    {"TurbineByMassTakesGravityAndKFactor", meterOf(115, 6, 2, 1, 1, 1, 1), 0,
     {{4, lines("Avg", "Specific", "Gravity")}, {5, lines(" ", "Avg", "K-Factor")}, {6, lines("Mass", "Accum", "Tonnes")}},
     {{4, "112, 1, 23"}, {6, "116, 1, 40"}}, {1, 2, 6, 7, 8}},
    {"TurbineOfAnUnknownInputSelectsNothing", meterOf(115, 6, 1, 1, 2), 0, {{2, lines(" ", "Raw", "Pulses")}},
     {{1, ""}, {8, ""}}, {1, 2, 6, 7, 8}},
    {"MidRunOnType6TakesHistoryPointsInOrder", meterOf(46, 6, 2, 1, 0, 3), 0, {},
     {{1, "#0"}, {5, "#4"}, {8, "#7"}}, {1, 2, 6, 7, 8}},
    {"MidRunOnType10BySelections", meterOf(46, 10, 1), 0, {{6, lines(" ", "Pressure", "Extension")}},
     {{1, "47, 0, 41"}, {2, "46, 0, 51"}, {7, "47, 0, 0"}}, {1, 7, 8}},
    {"LinearMidRunOnType10CountsItsPulseInput", pulseMeter(46, 10, {5, 3, 16}, "CF"), 0,
     {{6, lines("Uncorrected", "Volume", "CF")}}, {{2, "5, 3, 16"}, {6, "5, 3, 18"}}, {1, 2, 6, 7, 8}},
    {"LinearAgaMeterCountsItsPulseInput", pulseMeter(7, 2, {5, 0, 16}), 0, {{2, lines(" ", "Raw", "Pulses")}},
     {{2, "5, 0, 16"}, {6, "5, 0, 18"}, {7, "10, 1, 3"}}, {1, 2, 6, 7, 8}},
    {"OtherMeterKindHasTheDefaultsOnly", meterOf(12, 6), 0, {{2, " "}, {6, " "}}, {{1, ""}}, {}},
    {"CustomColumnsFollowTheDesign",
     customOf({"MH.114.28", "MH.113.26", "MH.LTS.3", "MH.114.23", "MH.1.1", "MH.1.2", "MH.1.3", "MH.1.4", "MH.1.5",
               "MH.1.6"},
              QStringList{"Flow", "DP", "Third", "Volume", "a", "b", "c", "d", "e", "f"}),
     0, {{1, "Flow"}, {3, "Third"}, {8, "d"}}, {{1, "114, 0, 28"}, {3, ""}, {8, "1, 0, 4"}}, {}},
};

// Without this overload GoogleTest would describe a failing parameter by its raw bytes. It has to
// stay in the struct's namespace to be found.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class ColumnModel : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnModel, DerivesTheColumnsOfTheMeter) {
  const ColumnCase& c = GetParam();
  const HistoryColumnSet set = historyColumns(c.meter);
  EXPECT_EQ(set.segment, c.segment);
  // Expected of every case in the table, the custom design and the unknown meter kind included.
  EXPECT_EQ(set.headers[0], lines(" ", " ", "Date/Time"));
  for (const auto& [i, text] : c.headers) EXPECT_EQ(set.headers[i].toStdString(), text.toStdString()) << "Header_" << i;
  for (const auto& [k, tlp] : c.firstSource) {
    // Columns are numbered from 1 in the cases and from 0 in ColumnCriteria, hence k - 1. The
    // headings above need no such shift because Header_0 is the time column.
    const HistorySelection& s = set.ColumnCriteria[k - 1];
    if (tlp.isEmpty()) {
      // An empty selection matches no record, so the column prints blank.
      EXPECT_TRUE(s.empty()) << "column " << k;
      continue;
    }
    ASSERT_FALSE(s.empty()) << "column " << k;
    // Just the first of a column's alternatives is compared. How the others are matched is covered
    // by ColumnModelSelections.
    EXPECT_EQ(s.front().byPointNumber ? QStringLiteral("#%1").arg(s.front().pointNumber) : s.front().tlp, tlp)
        << "column " << k;
  }
  std::vector<int> totalled;
  // Custom columns are skipped, so a custom case expects an empty list.
  for (int k = 0; k < kValueColumns; ++k)
    if (!set.custom && set.totalled(k)) totalled.push_back(k + 1);
  EXPECT_EQ(totalled, c.totalled);
}

INSTANTIATE_TEST_SUITE_P(Efm, ColumnModel, ::testing::ValuesIn(kColumns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnModelCustom, AnArchivePointWithoutParameterIsAnError) {
  // "MH.114" names a point type but no parameter, so no TLP can be formed from it.
  EXPECT_THROW(historyColumns(customOf({"MH.114"}, std::nullopt)), rt::Error);
  // Two well-formed points with one heading are an error as well: the two lists must agree in
  // length.
  EXPECT_THROW(historyColumns(customOf({"MH.114.2", "MH.114.3"}, QStringList{"one"})), rt::Error);
  // Without a design's archive points the standard selections stay and no column shows.
  const HistoryColumnSet none = historyColumns(customOf({}, std::nullopt));
  EXPECT_EQ(none.customColumns, 0);
  // The date and time heading remains although no value column shows.
  EXPECT_TRUE(none.headerShown[0]);
  EXPECT_FALSE(none.headerShown[1]);
}

TEST(ColumnModelSelections, MatchArchiveAndRateTypes) {
  // Index 6 is column 7, the accumulated volume of orifice run 1.
  const HistorySelection volume = historyColumns(meterOf(113, 6)).ColumnCriteria[6];
  auto row = [](const char* tlp, int archive, int rate) {
    HistoryRow r;
    r.tlp = QString::fromLatin1(tlp);
    r.archiveType = archive;
    r.rateType = rate;
    return r;
  };
  EXPECT_TRUE(selects(volume, row("114, 0, 23", 134, 0)));
  // An alternative is matched on TLP, archive type and rate type together. Parameter 0 archived as
  // 129 needs rate type 13 and is refused with 12, while parameter 2 archived as 129 is accepted
  // with 12.
  EXPECT_TRUE(selects(volume, row("114, 0, 0", 129, 13)));
  EXPECT_FALSE(selects(volume, row("114, 0, 0", 129, 12)));
  EXPECT_TRUE(selects(volume, row("114, 0, 2", 129, 12)));
  // The right TLP under another archive type is not the accumulated volume.
  EXPECT_FALSE(selects(volume, row("114, 0, 23", 128, 0)));
  // The middle number is the run counted from 0, so this record belongs to run 2 and must not end
  // up in run 1's column.
  EXPECT_FALSE(selects(volume, row("114, 1, 23", 134, 0)));
  EXPECT_FALSE(selects({}, row("114, 0, 23", 134, 0)));
}

// --- values, formats and contract days -------------------------------------------------------

TEST(ColumnFormats, FollowTheValuesOfTheColumn) {
  // One format serves a whole column. The more digits stand before the point, the fewer decimals
  // follow: 1.5 gets six, 12.25 with 99.5 gets five, five-digit values get three and 1234567 none.
  // A column that holds 0.5 gets seven for its larger values as well, and an empty column gets a
  // format without decimals.
  const struct {
    int column;  // from 0
    std::vector<double> values;
    const char* format;
  } cases[] = {
      {0, {0.5, 3.75, 12.25}, "0.0000000"},
      {2, {12.25, 99.5}, "0.00000"},
      {6, {12345.0, 54321.5, 99999.0}, "0.000"},
      {6, {1.5}, "0.000000"},
      {1, {1234567.0}, "0."},
      {3, {}, "0."},
  };
  for (const auto& c : cases) {
    HistoryColumnSet set;
    // Gives each column the history point with its own index, so the values of a case land in the
    // tested column and leave the others empty.
    for (int k = 0; k < kValueColumns; ++k) set.ColumnCriteria[k] = {HistorySource{true, static_cast<qint16>(k), {}, 0, 0}};
    std::vector<HistoryRow> rows;
    int hour = 0;
    for (double v : c.values) {
      HistoryRow r;
      // Each value gets an hour of its own, because values of one point at the same time stamp
      // would compete for one cell.
      r.timeStamp = rt::naiveDateTime(QDate(2026, 3, 2), QTime(hour++, 0));
      r.pointNumber = static_cast<qint16>(c.column);
      r.value = v;
      rows.push_back(r);
    }
    EXPECT_EQ(dailyTable(set, rows).formats[c.column], QString::fromLatin1(c.format)) << c.format;
  }
}

TEST(ContractDays, BeginAfterTheContractHour) {
  const struct {
    // The offset is the contract hour less the sort value, wrapped into 0 to 23: 0 - 1 gives 23, 0
    // - 3 gives 21 and 5 - 5 gives 0.
    int contractHour, sort, h;
  } offsets[] = {{7, 0, 7}, {0, 1, 23}, {0, 3, 21}, {5, 5, 0}};
  for (const auto& o : offsets) EXPECT_EQ(contractDayOffset(o.contractHour, o.sort), o.h) << o.contractHour << o.sort;

  // Hides the fixture's function of the same name, which takes no minutes; the 07:30 stamp below
  // needs them.
  auto at = [](int day, int hour, int minute = 0) -> QDateTime { return rt::naiveDateTime(QDate(2026, 3, day), QTime(hour, minute)); };
  using Stamps = std::vector<QDateTime>;
  // A stamp exactly on the contract hour still closes the day before: 07:00 on the 2nd is in day 1
  // and 08:00 opens day 2. Half past seven on the 3rd is past the hour and opens day 3.
  EXPECT_EQ(contractDays(Stamps{at(1, 8), at(2, 7), at(2, 8), at(2, 9), at(3, 7, 30)}, 7), (std::vector<int>{1, 1, 2, 2, 3}));
  // The days are numbered from 1 in the order they appear, not by date. The stamp at 23:00 on the
  // 1st ends day 1, so midnight, one hour later, already opens day 2.
  EXPECT_EQ(contractDays(Stamps{at(1, 23), at(2, 0), at(2, 1), at(3, 0)}, 23), (std::vector<int>{1, 2, 2, 3}));
  const auto [start, end] = hourlyPeriod(QDate(2026, 3, 1), QDate(2026, 3, 3), 7);
  // The period starts one second after the contract hour, because the record stamped 07:00:00
  // belongs to the day before.
  EXPECT_EQ(start, rt::naiveDateTime(QDate(2026, 3, 1), QTime(7, 0, 1)));
  // The last day asked for, 3 March, runs until the contract hour of the 4th, whose record is
  // included.
  EXPECT_EQ(end, at(4, 7));
  const auto [dayStart, dayEnd] = dailyPeriod(QDate(2026, 3, 1), QDate(2026, 3, 3), 7);
  // A daily record is stamped at the end of its day. Starting an hour after the contract hour
  // drops the record of 1 March 07:00 and keeps those of the 2nd, 3rd and 4th, one for each day
  // asked for.
  EXPECT_EQ(dayStart, at(1, 8));
  EXPECT_EQ(dayEnd, at(4, 7));
}

// --- the sections on EFM files ----------------------------------------------------------------------

using reporttest::expectGolden;

// The bands of the section headed `title` as the text export writes them.
QByteArray sectionText(const report::Document& doc, const QString& title) {
  // Works on a copy, so the caller can still read the whole document or cut another section from
  // it.
  report::Document part = doc;
  bool inside = false;
  for (report::Page& p : part.pages)
    std::erase_if(p.bands, [&](const report::Band& b) {
      // The flag is captured by reference and declared outside the page loop, so a section that
      // runs on to the next page stays included until a group header with another title appears.
      if (b.section == QLatin1String("GroupHeader1")) inside = !b.items.empty() && b.items.front().text == title;
      return !inside;
    });
  // Pages left without bands are dropped; otherwise pages that hold other sections would still be
  // part of the exported text.
  std::erase_if(part.pages, [](const report::Page& p) { return p.bands.empty(); });
  return report::toText(part);
}

class HistorySections : public EfmTest {
 protected:
  // The report of the meter with only `section` chosen, over 1 to 3 March.
  report::Document pagesOf(const std::shared_ptr<clsEfmReport>& m, int section) {
    // The model comes with its sections switched on, so the others must be switched off here as
    // well as the wanted one on.
    for (int i = 0; i < kSectionCount; ++i) m->SectionSelected(i, i == section);
    // The period is given in plain dates. With contract hour 7 the hourly table then covers 1
    // March 07:00:01 to 4 March 07:00:00.
    m->ReportPeriodStart(QDate(2026, 3, 1));
    m->ReportPeriodEnd(QDate(2026, 3, 3));
    arEfmReport r;
    r.EfmReport(m);
    // The report needs the view as well as the model. Both are set before the run, which reads the
    // file and lays out the pages.
    r.mParentView = m->mParentView;
    return report::run(r);
  }
  // The written file of the last model.
  QString lastFile() const { return QDir(dir.path()).filePath(QStringLiteral("m%1.efm").arg(files_)); }

  std::shared_ptr<clsEfmReport> orificeModel() {
    auto m = model(orificeFile(), 113, 1);
    // ASSERT_TRUE cannot be used in a function that returns a value. The failure is recorded here
    // and the calling test stops on the null model itself.
    EXPECT_TRUE(m);
    return m;
  }
};

// Three contract days of daily records, the one before the period left out;
// the static pressure of the second day was not recorded.
TEST_F(HistorySections, DailyTablePlacesEachValueAtItsTimeStamp) {
  auto m = orificeModel();
  ASSERT_TRUE(m);
  // The order of the values is that of kOrificePoints; the three constants fill the points that
  // these rows do not vary.
  auto day = [](double flow, double dp, double pf, double volume, double energy) {
    return std::vector<double>{flow, dp, pf, 60.5, 1.0021, 31.25, volume, energy};
  };
  // The record of 1 March 07:00 carries nines that occur in no other record, so it would stand out
  // if the period let it in. The third record stores a static pressure of 0 that is then deleted,
  // which tells a blank cell from a printed zero.
  writeHistory(lastFile(), kOrificePoints, historytype::kDaily, {at(1, 7), at(2, 7), at(3, 7), at(4, 7)},
               {day(9, 9, 9, 9, 9), day(1440, 41.5, 512.25, 12345.5, 13.375), day(1440, 40.25, 0, 23456.25, 25.5),
                day(1200, 39.0, 498.5, 34567.125, 36.0)});
  // The second day's static pressure is missing: its cell stays blank.
  db::Connection(lastFile()).execute(QStringLiteral(
      "DELETE FROM tHistoryData WHERE HistoryPointID = (SELECT HistoryPointID FROM tHistoryPointParameters "
      "WHERE PointNumber = 2) AND TimeStampID = (SELECT TimeStampID FROM tTimeStamps WHERE TimeStamp = ?)"),
      {QStringLiteral("2026-03-03 07:00:00")});
  const report::Document doc = pagesOf(m, kDailySection);
  const QList<QStringList> rows = linesUnder(doc, QStringLiteral("Daily Volume Report"));
  // The records of 2, 3 and 4 March at 07:00, which close the three contract days of 1 to 3 March.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].first(), QStringLiteral("03/02/2026 07:00"));
  // Cell 0 is the time stamp, so cell 3 is value column 3, the static pressure.
  EXPECT_EQ(rows[1][3], QString()) << "a missing record is a blank cell";
  EXPECT_EQ(rows[2][3], QStringLiteral("498.5000"));
  expectGolden(QStringLiteral("efm_daily_orifice.txt"), sectionText(doc, QStringLiteral("Daily Volume Report")));
  // The report passes its run errors to the scripted messages, so an empty list means that the run
  // met none.
  EXPECT_EQ(messages->texts(), QStringList());
}

// Hourly records of three contract days with an hour recorded twice and an
// hour without a flow-minutes record.
TEST_F(HistorySections, HourlyTableGroupsByContractDay) {
  auto m = orificeModel();
  ASSERT_TRUE(m);
  std::vector<QDateTime> stamps;
  std::vector<std::vector<double>> values;
  // A fourth day is needed because the last contract day ends at 07:00 on the 4th. The hours 6 and
  // 7 fall at the end of a contract day, 8 and 20 in the next one.
  for (int d = 1; d <= 4; ++d)
    for (int hour : {6, 7, 8, 20}) {
      stamps.push_back(at(d, hour));
      // The differential pressure depends on the hour and the volume on the day, so a row or total
      // in the wrong place shows up in the golden file.
      values.push_back({60, 40.0 + hour, 500.25, 60.5, 1.0021, 31.25, 512.5 + d, 5.125});
      if (d == 2 && hour == 20) {
        stamps.push_back(at(d, hour));  // the device recorded 20:00 twice
        // The repeated hour has values of its own. Two rows with the same time must print, and
        // merging them would change both the row count and the totals.
        values.push_back({30, 41.0, 501.5, 60.25, 1.0, 30.5, 256.25, 2.5});
      }
    }
  writeHistory(lastFile(), kOrificePoints, historytype::kPeriodic, stamps, values);
  db::Connection(lastFile()).execute(QStringLiteral(
      "DELETE FROM tHistoryData WHERE HistoryPointID = (SELECT HistoryPointID FROM tHistoryPointParameters "
      "WHERE PointNumber = 0) AND TimeStampID = (SELECT TimeStampID FROM tTimeStamps WHERE TimeStamp = ?)"),
      {QStringLiteral("2026-03-03 08:00:00")});
  const report::Document doc = pagesOf(m, kHourlySection);
  const QList<QStringList> rows = linesUnder(doc, QStringLiteral("Periodic Volume Report"));
  // From 1 March 07:00:01 to 4 March 07:00:00: 8:00 and 20:00 of the 1st, then
  // 6, 7, 8, 20 (twice) of the 2nd and 3rd, and 6 and 7 of the 4th.
  ASSERT_EQ(rows.size(), 2 + 5 + 4 + 2);
  int footers = 0;
  for (const report::Page& p : doc.pages)
    for (const report::Band& b : p.bands) footers += b.section == QLatin1String("GroupFooter3");
  // One footer closes each contract day, however many calendar dates or pages its rows touch.
  EXPECT_EQ(footers, 3);
  expectGolden(QStringLiteral("efm_hourly_orifice.txt"), sectionText(doc, QStringLiteral("Periodic Volume Report")));
  EXPECT_EQ(messages->texts(), QStringList());
}

// An hour whose time stamp the file holds damaged is named under the table
// and counted in no day; a value beyond a single's range prints as the mark,
// with its note, in the cell and in no total.
TEST_F(HistorySections, UnreadHoursAreNamedAndValuesBeyondRangePrintTheMark) {
  auto m = orificeModel();
  ASSERT_TRUE(m);
  std::vector<QDateTime> stamps;
  std::vector<std::vector<double>> values;
  for (int hour : {8, 9, 10}) {
    stamps.push_back(at(2, hour));
    // The three hours differ in their differential pressure alone, so the damage done below is
    // what sets them apart in the report.
    values.push_back({60, 40.0 + hour, 500.25, 60.5, 1.0021, 31.25, 512.5, 5.125});
  }
  writeHistory(lastFile(), kOrificePoints, historytype::kPeriodic, stamps, values);
  db::Connection cn(lastFile());
  // Damaged stamps that sort after the period and before it are named too.
  cn.execute(QStringLiteral("UPDATE tTimeStamps SET TimeStamp = ? WHERE TimeStamp = ?"),
             {QStringLiteral("X6-03-02 10:00"), QStringLiteral("2026-03-02 09:00:00")});
  // A letter O stands where the zero of the hour was, so the stamp looks right at a glance but
  // cannot be read as a time.
  cn.execute(QStringLiteral("UPDATE tTimeStamps SET TimeStamp = ? WHERE TimeStamp = ?"),
             {QStringLiteral("2026-03-02 1O:00:00"), QStringLiteral("2026-03-02 10:00:00")});
  // Point 6 is the accumulated volume. The file's double holds 1e308, but a single ends at about
  // 3.4E+38. The value goes into 08:00, the one hour whose stamp is still readable.
  cn.execute(QStringLiteral(
                 "UPDATE tHistoryData SET Value = 1e308 WHERE HistoryPointID = (SELECT HistoryPointID FROM "
                 "tHistoryPointParameters WHERE PointNumber = 6) AND TimeStampID = (SELECT TimeStampID FROM tTimeStamps "
                 "WHERE TimeStamp = ?)"),
             {QStringLiteral("2026-03-02 08:00:00")});
  const report::Document doc = pagesOf(m, kHourlySection);
  const QString text = QString::fromLatin1(sectionText(doc, QStringLiteral("Periodic Volume Report")));
  const QList<QStringList> rows = linesUnder(doc, QStringLiteral("Periodic Volume Report"));
  QStringList stampsShown;
  // Table lines can also hold notes, so just those whose first cell looks like a March date are
  // counted as hours.
  for (const QStringList& r : rows)
    if (!r.isEmpty() && r.first().startsWith(QStringLiteral("03/"))) stampsShown << r.first();
  EXPECT_EQ(stampsShown, QStringList({"03/02/2026 08:00"}));
  // The unread stamps are listed in text order, not in the order of the records: "2026-03-02
  // 1O:00:00" was the later hour but comes first.
  EXPECT_TRUE(text.contains(QStringLiteral("Not in this table or its totals: 2 entries whose time stamp could not be "
                                           "read (\"2026-03-02 1O:00:00\", \"X6-03-02 10:00\").")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("#RANGE#: the file holds a value beyond the range")));
  // Once in the cell and once at the head of the note that explains it.
  EXPECT_GE(text.count(QStringLiteral("#RANGE#")), 2);
  // The word boundaries keep ordinary words that contain "inf" from matching. A value too large
  // for a single would turn into an infinity if it were simply converted.
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\binf(inity)?\\b"),
                                                QRegularExpression::CaseInsensitiveOption)))
      << text.toStdString();
  EXPECT_EQ(messages->texts(), QStringList());
}

// A value near the single's limit (-3E+38) is a number the device can hold:
// it prints in the exponent form, in its cell and in its day's total, never
// as a row of 39 digits.
TEST_F(HistorySections, ValuesNearTheSinglesLimitPrintInTheExponentForm) {
  auto m = orificeModel();
  ASSERT_TRUE(m);
  std::vector<QDateTime> stamps;
  std::vector<std::vector<double>> values;
  for (int hour : {8, 9}) {
    stamps.push_back(at(2, hour));
    // Both hours lie in the same contract day. Adding 512.5 to -3E+38 does not change its leading
    // digits, so the cell and the day's total are expected to print alike, which gives the count
    // of two below.
    values.push_back({60, 40.0 + hour, 500.25, 60.5, 1.0021, 31.25, hour == 8 ? -3e38 : 512.5, 5.125});
  }
  writeHistory(lastFile(), kOrificePoints, historytype::kPeriodic, stamps, values);
  const report::Document doc = pagesOf(m, kHourlySection);
  const QString text = QString::fromLatin1(sectionText(doc, QStringLiteral("Periodic Volume Report")));
  // In the column's decimals, in its cell and in the day's total.
  EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\t-3\\.0+E\\+38\\t"))), 2) << text.toStdString();
  // A run of 16 digits would mean that the value had been written out in full somewhere.
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[0-9]{16}")))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("#RANGE#"))) << "a single holds it";
}

// A mid-series run on a device of type 10 takes its columns by TLP, each
// from whichever alternative the device archives; a point the columns do not
// name prints nowhere.
TEST_F(HistorySections, MidRunOnType10TakesItsColumnsByTlp) {
  ConfigFileBuilder b = efmFile(10, QStringLiteral("1.30"));
  // One run of point type 46, counted at 46 + 24 = 70.
  b.configByte(46 + 24, 1);
  b.value(46, 1, 0, "Run 1").value(46, 1, 2, "0").value(15, 1, 10, "7").value(15, 1, 25, "0");
  auto m = model(b, 46, 1);
  ASSERT_TRUE(m);
  // The column choice depends on the meter type: with type 1 the run would be linear and count its
  // pulse input instead.
  ASSERT_EQ(m->MeterType(), 0);
  // Points 1 and 5 are archived under point type 10, as alternatives to the "46, 0, 51" and "47,
  // 0, 0" that the model names first for columns 2 and 7. The value 7 of "99, 0, 1" matches no
  // column.
  writeHistory(lastFile(),
               {{0, "47, 0, 41", 134}, {1, "10, 0, 0", 128}, {2, "46, 0, 52", 128}, {3, "99, 0, 1", 128},
                {4, "46, 0, 53", 128}, {5, "10, 0, 3", 129, 13}, {6, "47, 0, 50", 134}},
               historytype::kDaily, {at(2, 7), at(3, 7)},
               {{1440, 42.5, 512.25, 7, 61.5, 1234.5, 45.25}, {1380, 41.0, 510.5, 7, 60.25, 2345.25, 46.5}});
  const QList<QStringList> rows = linesUnder(pagesOf(m, kDailySection), QStringLiteral("Daily Volume Report"));
  ASSERT_EQ(rows.size(), 2);
  // Columns 5 and 6 stay blank because the device archives no point for them. The 7 of the
  // unmatched point is absent, and 61.5 stands in column 4 although it was the fifth value
  // written: the placing goes by TLP, not by position.
  EXPECT_EQ(rows[0], QStringList({"03/02/2026 07:00", "1440.000", "42.50000", "512.2500", "61.50000", "", "",
                                  "1234.500", "45.25000"}));
  EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(HistorySections, EmptyHistoryPrintsTheHeadingsAndNoValues) {
  auto m = orificeModel();
  ASSERT_TRUE(m);
  const report::Document daily = pagesOf(m, kDailySection);
  // Without records the daily table still prints one detail line of nine blank cells, the time and
  // eight values. The hourly table below prints no detail line at all.
  EXPECT_EQ(linesUnder(daily, QStringLiteral("Daily Volume Report")),
            (QList<QStringList>{QStringList(9, QString())}));
  const report::Document hourly = pagesOf(m, kHourlySection);
  EXPECT_TRUE(linesUnder(hourly, QStringLiteral("Periodic Volume Report")).isEmpty());
  EXPECT_EQ(messages->texts(), QStringList());
}

// Renders of the first page of a flagship meter's daily and hourly tables,
// and of the hourly table's second page, for review.
TEST_F(HistorySections, RenderOfTheFirstPages) {
  auto m = orificeModel();
  ASSERT_TRUE(m);
  std::vector<QDateTime> stamps;
  std::vector<std::vector<double>> values;
  // Gives 72 hourly records, of which the 64 from 08:00 on the 1st fall in the period.
  for (int d = 1; d <= 3; ++d)
    for (int hour = 0; hour < 24; ++hour) {
      stamps.push_back(at(d, hour));
      values.push_back({60, 38.5 + hour / 4.0, 512.75, 61.5, 1.0214, 31.625, 520.125 + hour, 4.875});
    }
  writeHistory(lastFile(), kOrificePoints, historytype::kPeriodic, stamps, values);
  // Hourly and daily records share one file and the same points. Their history type keeps them
  // apart, so each section finds its own.
  writeHistory(lastFile(), kOrificePoints, historytype::kDaily, {at(2, 7), at(3, 7), at(4, 7)},
               {{1440, 41.5, 512.25, 60.5, 1.0021, 31.25, 12345.5, 13.375},
                {1440, 40.25, 511.0, 60.5, 1.0021, 31.25, 23456.25, 25.5},
                {1200, 39.0, 498.5, 60.5, 1.0021, 31.25, 34567.125, 36.0}});
  QList<QPixmap> pages;
  for (int section : {kDailySection, kHourlySection}) {
    const report::Document doc = pagesOf(m, section);
    ASSERT_GE(doc.pageCount(), 1);
    // Lists the texts that do not print whole. Comparing the joined text with an empty string
    // makes a failure show which ones they are.
    EXPECT_EQ(testreport::textsNotWhole(doc).join(QLatin1Char('\n')), QString());
    pages << QPixmap::fromImage(report::pageImage(doc, 0, 96));
    // The hourly table runs on to a second page, headed again.
    if (section == kHourlySection && doc.pageCount() > 1) pages << QPixmap::fromImage(report::pageImage(doc, 1, 96));
  }
  testui::savePagesSideBySide(pages, QStringLiteral("efm_history_tables.png"));
  EXPECT_EQ(messages->texts(), QStringList());
}

// --- input point definitions, alarms and events -------------------------------------------------

TEST_F(HistorySections, InputDefinitionsFollowTheMeter) {
  // The rows flag says whether the definition has lines under its heading. For point type 46 with
  // meter type 2 the heading is expected to stand alone.
  const struct {
    qint16 meterPointType, meterType;
    const char* heading;
    bool rows;
  } cases[] = {
      {46, 2, "Meter Input Point Definition", false},
      {115, 0, "Uncorrected Flow Input Point Definition", true},
      {115, 1, "Uncorrected Flow Input Point Definition", true},
      {113, 0, "DP Input Point Definition", true},
  };
  for (const auto& c : cases) {
    // A new model and file for each case, so the types set below do not carry over into the next.
    auto m = orificeModel();
    ASSERT_TRUE(m);
    // The types are changed after the model has read its file, so the headings follow the model's
    // members while the file still describes an orifice run.
    m->MeterPointType(c.meterPointType);
    m->MeterType(c.meterType);
    const report::Document doc = pagesOf(m, kConfigurationSection);
    QStringList headings;
    for (const report::Page& p : doc.pages)
      for (const report::Band& b : p.bands)
        if (b.section == QLatin1String("GroupHeader1") && !b.items.empty()) headings << b.items.front().text;
    const QString heading = QString::fromLatin1(c.heading);
    EXPECT_TRUE(headings.contains(heading)) << c.meterPointType << "/" << c.meterType << ": "
                                            << headings.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(!linesUnder(doc, heading).isEmpty(), c.rows) << c.meterPointType << "/" << c.meterType;
    // The messages are not checked in this test; clearing them keeps one case's output away from
    // the next.
    messages->clear();
  }
}

TEST_F(HistorySections, AlarmsAndEventsListNewestFirst) {
  auto m = orificeModel();
  ASSERT_TRUE(m);
  {
    // The block ends the connection before the report reads the file.
    db::Connection cn(lastFile());
    cn.execute(QStringLiteral("INSERT INTO tAlarms (AlarmTimeRaw, AlarmTime, Tag, SetClear, Value, Description) "
                              "VALUES (5, '3/1/2026 08:00:05', 'PT-101', 'SET', '912.5', 'Hi Alarm'), "
                              "(6, '3/1/2026 09:00:06', 'TT-101', 'CLEAR', '61.2', 'Lo Alarm')"));
    // The newer event is inserted first, whereas the newer alarm above was inserted last. With
    // both lists expected newest first, neither insertion order nor its reverse can explain the
    // result.
    cn.execute(QStringLiteral("INSERT INTO tEvents (EventTimeRaw, EventTime, Type, OperatorId, OldValue, NewValue, "
                              "Description) VALUES (6, '3/1/2026 09:10:00', 'Param Change', 'LOI', '7', '8', "
                              "'Contract hour'), (5, '3/1/2026 09:00:00', 'Power Up', '', '', '', 'Cold start')"));
  }
  const report::Document alarms = pagesOf(m, kAlarmSection);
  // The times print as the log stores them, "3/1/2026" without padding, unlike the history tables,
  // which write "03/02/2026".
  EXPECT_EQ(linesUnder(alarms, QStringLiteral("Alarms")),
            (QList<QStringList>{{"3/1/2026 09:00:06", "TT-101", "CLEAR", "61.2", "Lo Alarm"},
                                {"3/1/2026 08:00:05", "PT-101", "SET", "912.5", "Hi Alarm"}}));
  const report::Document events = pagesOf(m, kEventSection);
  EXPECT_EQ(linesUnder(events, QStringLiteral("Events")),
            (QList<QStringList>{{"3/1/2026 09:10:00", "Param Change", "LOI", "7", "8", "Contract hour"},
                                {"3/1/2026 09:00:00", "Power Up", "", "", "", "Cold start"}}));
  expectGolden(QStringLiteral("efm_alarms_events.txt"), sectionText(alarms, QStringLiteral("Alarms")) + sectionText(events, QStringLiteral("Events")));
  EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(HistorySections, AnEmptyAlarmLogPrintsItsCaptionsAlone) {
  auto m = orificeModel();
  ASSERT_TRUE(m);
  const report::Document doc = pagesOf(m, kAlarmSection);
  // An empty log gives no blank detail line, unlike the daily table without history.
  EXPECT_TRUE(linesUnder(doc, QStringLiteral("Alarms")).isEmpty());
  EXPECT_TRUE(report::toText(doc).contains("Date/Time\tTag\tSet/Clear\tValue\tDescription"));
}

TEST_F(HistorySections, ALogTheFileLacksEndsItsSectionWithItsMessage) {
  auto m = orificeModel();
  ASSERT_TRUE(m);
  db::Connection(lastFile()).execute(QStringLiteral("DROP TABLE tEvents"));
  const report::Document doc = pagesOf(m, kEventSection);
  // The missing table ends the section but not the run: the document still has a page.
  ASSERT_GE(doc.pageCount(), 1);
  ASSERT_EQ(messages->texts().size(), 1);
  // Just the start is compared, because the rest is the error's own text.
  EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("arEfmReportEvents:ActiveReport_ReportStart Error ")));
}

}  // namespace
}  // namespace efmtest
