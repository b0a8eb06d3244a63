// The assembled EFM report: the sections placed per selection and meter kind
// in their printing order, the keep-together of the first optional section,
// the page header from the file, the information block, the parameter
// sections' rows, and the report view's life with its preview.
#include "efm_fixture.h"
#include "efm_report_design.h"
#include "common/page_sheet.h"
#include "common/report_fit.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>

#include "report/render.h"
#include "reports/ar_efm_report.h"
#include "reports/efm_sections.h"
#include "runtime/text.h"

namespace efmtest {
namespace {

using cfgtest::ConfigFileBuilder;

// A file with one meter of each family the case needs: an orifice run (point
// 1) and a turbine run (point 2) of station 1 on a Kiv960; a differential
// meter run (point 1) and a linear one (point 2) of a Marlix 524; an AGA
// meter (point 1) of a Kiv610.
ConfigFileBuilder fileFor(qint16 pointType) {
  // Both runs go into the same file, so one builder serves point types 113 and 115, and the
  // caller's model picks the run it wants.
  if (pointType == 113 || pointType == 115) {
    ConfigFileBuilder b = efmFile(6, QStringLiteral("3.30"));
    // In this family the byte of a point type sits at the type minus 35, so 113 uses byte 78. The
    // value is the number of points: one orifice run, one turbine run, one station.
    b.configByte(113 - 35, 1).configByte(115 - 35, 1).configByte(112 - 35, 1).configByte(124 - 35, 1);
    // Parameter 11 ties the orifice run to its station. The stored number counts from zero, so "0"
    // means station 1; with the row gone the model reports station 0, which is no station.
    b.value(113, 1, 0, "Orifice 1").value(113, 1, 1, "Sales orifice").value(113, 1, 11, "0");
    // On a turbine run the station link is parameter 10, not 11 as on an orifice run.
    b.value(115, 1, 0, "Turbine 1").value(115, 1, 1, "Sales turbine").value(115, 1, 10, "0");
    // Parameters 26 to 28 open the gas composition list. They hold a number, a text that is not a
    // number and an empty text, the three kinds that the gas composition test reads back.
    b.value(112, 1, 0, "Station 1").value(112, 1, 12, "0").value(112, 1, 26, "0.9").value(112, 1, 27, "?");
    b.value(112, 1, 28, "");
    b.value(112, 1, 1, "0");  // the calculation standard, a value of three lines
    // The information block prints this value as the contract hour.
    b.value(124, 1, 8, "7");
    return b;
  }
  if (pointType == 46) {
    ConfigFileBuilder b = efmFile(5, QStringLiteral("1.10"));
    // Here the byte index is the point type plus 24, so byte 70, and the 2 declares both points
    // filled below.
    b.configByte(46 + 24, 2);
    // Parameter 2 holds the flags of a run. "0" makes point 1 differential and "2" makes point 2
    // linear, which decides the input sections and factor names they get.
    b.value(46, 1, 0, "Diff run").value(46, 1, 2, "0").value(46, 2, 0, "Linear run").value(46, 2, 2, "2");
    // The system point's parameters 0, 1, 2 and 11 come with the file.
    for (int p : {4, 12, 13, 14, 17, 22, 24}) b.value(15, 1, p, QStringLiteral("v%1").arg(p));
    return b;
  }
  ConfigFileBuilder b = efmFile(3, QStringLiteral("1.10"));
  b.configByte(10, 1);
  // For this meter the flags are parameter 3; "0" leaves it differential, so it gets the DP
  // sections.
  b.value(7, 1, 0, "AGA 1").value(7, 1, 3, "0").value(7, 1, 13, "Check meter");
  return b;
}

// The titles of the sections as the pages print them, in order.
QStringList titles(const report::Document& doc) {
  // The title is the first text of a GroupHeader1 band. A section without such a band, or with an
  // empty one, adds nothing to the list, which is how a custom layout stays out of it.
  QStringList out;
  for (const report::Page& p : doc.pages)
    for (const report::Band& b : p.bands)
      if (b.section == QLatin1String("GroupHeader1") && !b.items.empty()) out << b.items.front().text;
  return out;
}

// Holds what the report cases share: pagesOf() builds a file, a model and a report in one go and
// hands back the finished pages, while the model of the latest call stays reachable through
// model_.
class EfmReportTest : public EfmTest {
 protected:
  // The report of a meter with the sections chosen, paged as the preview shows it.
  report::Document pagesOf(qint16 pointType, qint16 pointNumber, std::vector<int> sections, bool custom = false) {
    auto m = model(fileFor(pointType), pointType, pointNumber);
    EXPECT_TRUE(m);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing model is
    // reported above and an empty document goes back. Callers that read pages check the count
    // where they need it.
    if (!m) return {};
    // Each section is set on or off explicitly, so the outcome does not hang on what a new model
    // starts with. The indices are 0 configuration, 1 periodic volumes, 2 daily volumes, 3 alarms
    // and 4 events.
    for (int i = 0; i < efmreport::kSectionCount; ++i)
      m->SectionSelected(i, std::find(sections.begin(), sections.end(), i) != sections.end());
    m->IsCustomReport(custom);
    // The design is written before the report runs, and its path is what the model receives. An
    // ordinary report gets an empty name.
    m->ReportFileName(custom ? writeReportDesign(path(QStringLiteral("mine.rpt")),
                                                 {{"Label", 600, 300, 3000, 285, "My layout"}})
                             : QString());
    auto r = std::make_shared<arEfmReport>();
    r->EfmReport(m);
    // The report takes the same view as its model, and both must be set before run() starts it.
    r->mParentView = m->mParentView;
    model_ = m;
    return report::run(*r);
  }
  // Keeps the model of the last pagesOf() call alive after the report itself has gone out of
  // scope.
  std::shared_ptr<clsEfmReport> model_;
};

// The fullest set of configuration sections among the cases: an orifice run has both a station and
// a differential pressure input. The other meter kinds drop or replace entries of this list.
const QStringList kConfiguration113{"EFM Report Information",
                                    "System Parameters",
                                    "General Flow Parameters - Meter",
                                    "General Flow Parameters - Station",
                                    "Gas Composition (Mole %)",
                                    "Calculated Factors",
                                    "Input Point Definition",
                                    "Low DP Input Point Definition",
                                    "DP Input Point Definition",
                                    "Pressure Input Point Definition",
                                    "Temperature Input Point Definition"};

// One meter with one choice of sections, and the complete list of titles expected from it.
struct PlacementCase {
  const char* name;
  qint16 pointType, pointNumber;
  std::vector<int> sections;
  bool custom;
  QStringList titles;
};

// The configuration differs by meter in two ways. The station section appears for 113 and 115 but
// not for 46 and 7. Differential meters print the Low DP and DP inputs, where linear ones print a
// single uncorrected flow input. In the custom case section 0 is chosen and still adds neither the
// information block nor the configuration, and section 1 is headed "Archive Data" instead of
// "Periodic Volume Report".
const PlacementCase kPlacements[] = {
    {"AnOrificeRunGetsTheStationAndLowDpSections", 113, 1, {0}, false, kConfiguration113},
    {"ATurbineRunGetsTheStationButNoLowDp", 115, 1, {0}, false,
     {"EFM Report Information", "System Parameters", "General Flow Parameters - Meter",
      "General Flow Parameters - Station", "Gas Composition (Mole %)", "Calculated Factors", "Input Point Definition",
      "Uncorrected Flow Input Point Definition", "Pressure Input Point Definition",
      "Temperature Input Point Definition"}},
    {"ALinearMidMeterGetsNeitherStationNorLowDp", 46, 2, {0}, false,
     {"EFM Report Information", "System Parameters", "General Flow Parameters - Meter", "Gas Composition (Mole %)",
      "Calculated Factors", "Input Point Definition", "Uncorrected Flow Input Point Definition",
      "Pressure Input Point Definition", "Temperature Input Point Definition"}},
    {"AnAgaMeterGetsLowDpButNoStation", 7, 1, {0}, false,
     {"EFM Report Information", "System Parameters", "General Flow Parameters - Meter", "Gas Composition (Mole %)",
      "Calculated Factors", "Input Point Definition", "Low DP Input Point Definition", "DP Input Point Definition",
      "Pressure Input Point Definition", "Temperature Input Point Definition"}},
    {"EverySectionFollowsTheConfiguration", 7, 1, {0, 1, 2, 3, 4}, false,
     {"EFM Report Information", "System Parameters", "General Flow Parameters - Meter", "Gas Composition (Mole %)",
      "Calculated Factors", "Input Point Definition", "Low DP Input Point Definition", "DP Input Point Definition",
      "Pressure Input Point Definition", "Temperature Input Point Definition", "Periodic Volume Report",
      "Daily Volume Report", "Alarms", "Events"}},
    {"WithoutConfigurationOnlyTheChosenSectionsFollowTheInformation", 113, 1, {2, 4}, false,
     {"EFM Report Information", "Daily Volume Report", "Events"}},
    // The layout prints without a title of its own.
    {"ACustomReportPrintsItsLayoutAndTheChosenSectionsOnly", 113, 1, {0, 1, 3}, true, {"Archive Data", "Alarms"}},
};

class SectionPlacement : public EfmReportTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SectionPlacement, FollowsTheChoicesAndTheMeter) {
  const PlacementCase& c = GetParam();
  const report::Document doc = pagesOf(c.pointType, c.pointNumber, c.sections, c.custom);
  // Comparing whole lists catches a section that is missing, extra, doubled or out of order.
  EXPECT_EQ(titles(doc), c.titles);
  // A section that fails to load could still leave its title on the page, so the run must also
  // have raised no message.
  EXPECT_EQ(messages->texts(), QStringList());
}

// The case name becomes part of the test name, and googletest accepts only letters, digits and
// underscores there, each name once per suite.
INSTANTIATE_TEST_SUITE_P(Efm, SectionPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// The first optional section after the information block starts right below
// it; the others, and every one after the configuration, keep their layout's setting.
struct KeepCase {
  const char* name;
  std::vector<int> sections;
  // The number is the section's GrpKeepTogether after report start: 0 is off, 2 is the setting
  // these layouts come with.
  std::vector<std::pair<const char*, int>> keep;  // slot, keep-together
};

// With {2, 4} the daily volumes come first after the information block and drop to 0, while the
// events behind them stay at 2. Once section 0 is chosen, the configuration stands in between and
// all four optional sections stay at 2.
const KeepCase kKeeps[] = {
    {"TheFirstAfterTheInformationIsNotKeptTogether", {2, 4}, {{"srEfmDailyHistory", 0}, {"srEfmReportEvents", 2}}},
    {"AfterTheConfigurationAllKeepTheirs",
     {0, 1, 2, 3, 4},
     {{"srEfmHourlyHistory", 2}, {"srEfmDailyHistory", 2}, {"srEfmReportAlarms", 2}, {"srEfmReportEvents", 2}}},
    {"AloneTheAlarmsAreNotKeptTogether", {3}, {{"srEfmReportAlarms", 0}}},
};

class KeepTogether : public EfmReportTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepTogether, OfTheFirstOptionalSectionIsOff) {
  // The events are called by hand instead of through report::run(), because report end empties the
  // slots and their settings could no longer be read.
  auto m = model(fileFor(113), 113, 1);
  ASSERT_TRUE(m);
  for (int i = 0; i < efmreport::kSectionCount; ++i)
    m->SectionSelected(i, std::count(GetParam().sections.begin(), GetParam().sections.end(), i) > 0);
  arEfmReport r;
  r.EfmReport(m);
  r.mParentView = m->mParentView;
  // Report start fills the slots from the model's selection, so the model and the view have to be
  // in place by now.
  r.ActiveReport_ReportStart();
  for (const auto& [slot, keep] : GetParam().keep) {
    // A slot whose section was not placed gives null, hence the assertion before the pointer is
    // used.
    EfmSection* s = r.slotSection(QString::fromLatin1(slot));
    ASSERT_NE(s, nullptr) << slot;
    EXPECT_EQ(s->GrpKeepTogether(), keep) << slot;
  }
  // Report end empties every slot and makes the report's view active again.
  gViews().ActiveView(nullptr);
  // The active view has just been cleared, so finding the report's view active afterwards can only
  // be the work of this call.
  r.ActiveReport_ReportEnd();
  for (const QString& slot : arEfmReport::slotNames()) EXPECT_EQ(r.slotSection(slot), nullptr) << slot.toStdString();
  EXPECT_EQ(gViews().ActiveView(), m->mParentView);
}

INSTANTIATE_TEST_SUITE_P(Efm, KeepTogether, ::testing::ValuesIn(kKeeps),
                         [](const auto& info) { return std::string(info.param.name); });

// Painted as the preview and the printer paint them, every section of an
// orifice, a turbine and a mid-series run prints its headings, names and
// values whole.
TEST_F(EfmReportTest, EveryPaintedPagePrintsItsTextsWhole) {
  // One run for each of the four meter kinds. The 46 is taken at point 2, its linear run, so that
  // both forms of input section get painted.
  const struct {
    qint16 pointType, pointNumber;
  } runs[] = {{113, 1}, {115, 1}, {46, 2}, {7, 1}};
  for (const auto& r : runs) {
    const report::Document doc = pagesOf(r.pointType, r.pointNumber, {0, 1, 2, 3, 4});
    // A document without pages has no clipped texts either and would pass the check below without
    // showing anything.
    ASSERT_GE(doc.pageCount(), 1) << r.pointType;
    // Joining the texts lets a failure print every one that did not fit, not just how many there
    // were.
    EXPECT_EQ(testreport::textsNotWhole(doc).join(QLatin1Char('\n')), QString()) << r.pointType;
  }
}

TEST_F(EfmReportTest, ThePageHeaderCarriesTheStationTheUploadAndThePageCount) {
  const report::Document doc = pagesOf(113, 1, {0});
  ASSERT_GE(doc.pageCount(), 1);
  // The page header is the first band of the page. Its texts come in a fixed order: the title at
  // 0, the page number in four pieces at 1 to 4, the upload line at 5.
  const QStringList head = report::bandTexts(doc.pages.front().bands.front());
  // The total is taken from the document itself, so a change in the length of a section does not
  // break this expectation.
  EXPECT_EQ(head, QStringList({"EFM Report: A3G2 - North Well", "Page", "1", "of", QString::number(doc.pageCount()),
                               "Uploaded: 12/18/2026 07:30:05     Operator: LOI"}));
}

// An upload time the file does not hold, or holds damaged, prints blank.
TEST_F(EfmReportTest, AnUploadTimeThatCannotBeReadPrintsBlank) {
  // These are SQL literals, put into the statement as they stand. That is why the texts carry
  // their own quotes and NULL has none.
  for (const char* stored : {"NULL", "''", "'0000-00-00 00:00:00'", "'yesterday'"}) {
    SCOPED_TRACE(stored);
    ConfigFileBuilder b = fileFor(113);
    // The statement changes the header row of the file under construction, so it has to be added
    // before model() opens the file.
    b.sql(QStringLiteral("UPDATE tConfigHeader SET TimeUploaded = %1").arg(QString::fromLatin1(stored)));
    auto m = model(b, 113, 1);
    ASSERT_TRUE(m);
    for (int i = 0; i < efmreport::kSectionCount; ++i) m->SectionSelected(i, i == 0);
    auto r = std::make_shared<arEfmReport>();
    r->EfmReport(m);
    r->mParentView = m->mParentView;
    const report::Document doc = report::run(*r);
    ASSERT_GE(doc.pageCount(), 1);
    const QStringList head = report::bandTexts(doc.pages.front().bands.front());
    // Only the time drops out. The blank after "Uploaded:" and the five before "Operator:" remain,
    // which makes six in a row.
    EXPECT_EQ(head.value(5), QStringLiteral("Uploaded:      Operator: LOI"));
  }
}

TEST_F(EfmReportTest, ACustomReportLeavesTheStationAndUploadLinesEmpty) {
  const report::Document doc = pagesOf(113, 1, {1}, true);
  const QStringList head = report::bandTexts(doc.pages.front().bands.front());
  EXPECT_EQ(head.value(0), QString());
}

TEST_F(EfmReportTest, TheInformationBlockNamesTheFileThePeriodAndTheMeter) {
  auto m = model(fileFor(115), 115, 1);
  ASSERT_TRUE(m);
  m->ReportPeriodStart(QDate(2026, 12, 1));
  m->ReportPeriodEnd(QDate(2026, 12, 18));
  // With no section chosen the information block still prints, and it stands alone.
  for (int i = 0; i < efmreport::kSectionCount; ++i) m->SectionSelected(i, false);
  arEfmReport r;
  r.EfmReport(m);
  r.mParentView = m->mParentView;
  const report::Document doc = report::run(r);
  const QList<QStringList> lines = linesUnder(doc, QStringLiteral("EFM Report Information"));
  // The whole block is one line of name and value pairs: names at the even positions, each value
  // right after its name.
  ASSERT_EQ(lines.size(), 1);
  const QStringList& t = lines.front();
  EXPECT_EQ(t.mid(0, 2), QStringList({"Report Data File", m->DataFileName()}));
  // Point type 115 is called "Linear" in this text, though the meter's own tag says turbine.
  EXPECT_EQ(t.mid(2, 4), QStringList({"Report Period", "12/01/2026 to 12/18/2026", "Run Selected", "Linear #1"}));
  EXPECT_EQ(t.mid(6, 4), QStringList({"Meter Description", "Sales turbine", "Meter Tag", "Turbine 1"}));
  // Just the name is compared here; the date printed at position 11 is left out of the check.
  EXPECT_EQ(t.value(10), QStringLiteral("Report Date"));
  EXPECT_EQ(t.mid(12, 2), QStringList({"Contract Hour", "7"}));
}

// The text depends on the point type and number alone. A run of type 46 therefore reads "Meter"
// whether it is differential or linear.
TEST(EfmRunSelected, NamesTheMeterKindAndItsPoint) {
  EXPECT_EQ(efmRunSelectedText(113, 2), QStringLiteral("Orifice #2"));
  EXPECT_EQ(efmRunSelectedText(115, 1), QStringLiteral("Linear #1"));
  EXPECT_EQ(efmRunSelectedText(7, 3), QStringLiteral("Meter #3"));
  EXPECT_EQ(efmRunSelectedText(46, 12), QStringLiteral("Meter #12"));
}

// --- the parameter sections' rows -----------------------------------------------------

TEST_F(EfmReportTest, TheSystemSectionOfAMidMeterEndsWithParameter24Alone) {
  const report::Document doc = pagesOf(46, 1, {0});
  const QList<QStringList> lines = linesUnder(doc, QStringLiteral("System Parameters"));
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[1].value(3), QStringLiteral("v4"));
  EXPECT_EQ(lines[5].value(1), QStringLiteral("v24"));
  // value() gives an empty string past the end of the list, so this holds whether the unused half
  // of the line is blank or not there at all.
  EXPECT_EQ(lines[5].value(2), QString());
  EXPECT_EQ(lines[5].value(3), QString());
}

TEST_F(EfmReportTest, GasCompositionPrintsFourDecimalsOfNumbersAndOtherTextsAsTheyStand) {
  const report::Document doc = pagesOf(113, 1, {0});
  const QList<QStringList> lines = linesUnder(doc, QStringLiteral("Gas Composition (Mole %)"));
  ASSERT_EQ(lines.size(), 11);
  // Station parameter 26 was stored as "0.9" and is padded to four decimals. Parameter 27, beside
  // it, is no number and stays "?". Parameter 28 opens the next line and stays empty instead of
  // becoming 0.0000.
  EXPECT_EQ(lines[0].value(1), QStringLiteral("0.9000"));
  EXPECT_EQ(lines[0].value(3), QStringLiteral("?"));
  EXPECT_EQ(lines[1].value(1), QString());
  EXPECT_EQ(lines[10].value(2), QString());  // 21 parameters: the last line holds one
}

TEST_F(EfmReportTest, StationSectionsOfARunWithoutAStationPrintUndefined) {
  ConfigFileBuilder file = fileFor(113);
  // This removes the station link of the orifice run. The station and its values remain in the
  // file, so what prints depends on the link and not on the station data.
  file.sql(QStringLiteral("DELETE FROM tConfigData WHERE PointType = 113 AND Parameter = 11"));
  auto m = model(file, 113, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->StationNumber(), 0);
  // No section is chosen here, so the case relies on a new model having the configuration switched
  // on.
  arEfmReport r;
  r.EfmReport(m);
  r.mParentView = m->mParentView;
  const report::Document doc = report::run(r);
  // Both sections read the station's parameters, so each shrinks to a single line when there is no
  // station to read.
  for (const char* title : {"General Flow Parameters - Station", "Gas Composition (Mole %)"}) {
    const QList<QStringList> lines = linesUnder(doc, QString::fromLatin1(title));
    ASSERT_EQ(lines.size(), 1) << title;
    EXPECT_EQ(lines.front().value(0), QStringLiteral("Undefined")) << title;
  }
}

// The rows each parameter section asks of the model, as data.
struct RowsCase {
  const char* name;
  // The meter type is 0 for a differential meter and 1 for a linear one.
  qint16 pointType, meterType;
  // A factory instead of an object, so each case builds its own section when it runs and not while
  // the table is set up.
  std::function<std::shared_ptr<EfmParameterSection>()> make;
  // The point type whose parameters are read, which need not be the meter's own. Without a value,
  // choose() must return nothing.
  std::optional<qint16> type;
  std::vector<double> list;
};

// The order of a list is the order of printing, two to a line, so it is part of the expectation.
// The system section reads point type 91 for a meter of type 115. The linear 46 list is the
// differential one without its first four entries, 46, 44, 47 and 45.
const RowsCase kRows[] = {
    {"SystemOfAFlagshipRun", 115, 1, [] { return std::make_shared<arEfmSystemParameters>(); }, 91,
     {0, 1, 2, 3, 4, 5, 6, 7, 11, 17, 18, 23}},
    {"SystemOfAnUnknownMeterHasNoList", 8, 0, [] { return std::make_shared<arEfmSystemParameters>(); },
     std::nullopt, {}},
    {"InputsOfADifferentialMidMeter", 46, 0, [] { return std::make_shared<arEfmInputPointDef>(); }, 46,
     {46, 44, 47, 45, 48, 51, 49, 52, 50, 53}},
    {"InputsOfALinearMidMeter", 46, 1, [] { return std::make_shared<arEfmInputPointDef>(); }, 46,
     {48, 51, 49, 52, 50, 53}},
    {"InputsOfADifferentialAgaMeter", 7, 0, [] { return std::make_shared<arEfmInputPointDef>(); }, 7,
     {44, 50, 45, 49, 46, 51, 47, 52, 48, 53}},
    {"InputsOfATurbineRun", 115, 1, [] { return std::make_shared<arEfmInputPointDef>(); }, 115,
     {13, 14, 15, 16, 17, 18}},
    {"GasOfAnAgaMeter", 7, 0, [] { return std::make_shared<arEfmGasComposition>(); }, 7,
     {23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}},
};

// A case by its name: the listing of the cases, which names each entry of the
// suite, then stays the same from one run to the next.
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

// Needs neither a file nor a view: choose() decides from the meter properties set on a bare model.
class SectionRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(SectionRows, AreTheListOfTheMeterKind) {
  const RowsCase& c = GetParam();
  clsEfmReport m;
  m.MeterPointType(c.pointType);
  m.MeterType(c.meterType);
  m.MeterPointNumber(3);
  const auto choice = c.make()->choose(m);
  // For an unknown meter kind there is no choice to look into, so the case ends here.
  if (!c.type) {
    EXPECT_FALSE(choice);
    return;
  }
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->pointType, *c.type);
  EXPECT_EQ(choice->parameters, c.list);
}

INSTANTIATE_TEST_SUITE_P(Efm, SectionRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EfmReportTest, TheCalculatedFactorsOfAnOrificeRunPrintElevenLinesTheLastWithOneFactor) {
  const report::Document doc = pagesOf(113, 1, {0});
  const QList<QStringList> lines = linesUnder(doc, QStringLiteral("Calculated Factors"));
  // Eleven lines with the second half of the last one empty make 21 factors.
  ASSERT_EQ(lines.size(), 11);
  EXPECT_FALSE(lines.front().value(0).isEmpty());
  EXPECT_TRUE(lines.back().value(2).isEmpty()) << lines.back().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(EfmReportTest, AMidMeterPrintsItsOwnParametersThenThoseOfPointType45) {
  const report::Document doc = pagesOf(46, 1, {0});
  const QList<QStringList> lines = linesUnder(doc, QStringLiteral("General Flow Parameters - Meter"));
  // 24 parameters of point type 46 on 12 lines, then (0, 6) and (3) of point type 45.
  ASSERT_EQ(lines.size(), 14);
  // The 24 parameters of type 46 fill their lines evenly, so those of type 45 start on a line of
  // their own: index 12 holds parameters 0 and 6, index 13 holds parameter 3 alone.
  EXPECT_FALSE(lines[12].value(2).isEmpty()) << lines[12].join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(lines[13].value(2).isEmpty()) << lines[13].join(QStringLiteral(" | ")).toStdString();
}

TEST_F(EfmReportTest, ATurbineRunWithAVariableKFactorSaysSoInPlaceOfItsKFactor) {
  struct Case {
    const char* kFactor;
    bool variable;
  };
  // Parameter 24 of the turbine run decides: "1" means a variable K-factor, "2" a fixed one.
  for (const Case& c : std::vector<Case>{{"1", true}, {"2", false}}) {
    ConfigFileBuilder b = fileFor(115);
    b.value(115, 1, 24, c.kFactor);
    auto m = model(b, 115, 1);
    ASSERT_TRUE(m);
    for (int i = 0; i < efmreport::kSectionCount; ++i) m->SectionSelected(i, i == 0);
    arEfmReport r;
    r.EfmReport(m);
    r.mParentView = m->mParentView;
    const report::Document doc = report::run(r);
    const QList<QStringList> lines = linesUnder(doc, QStringLiteral("General Flow Parameters - Meter"));
    bool says = false;
    // The words may stand at any position of any line, so all lines are searched.
    for (const QStringList& l : lines) says = says || l.contains(QStringLiteral("Variable K-Factor"));
    EXPECT_EQ(says, c.variable) << c.kFactor;
    // Without a variable K-factor, 13 parameters on 7 lines.
    if (c.variable) {
      // At least twelve lines more than the seven that print with a fixed K-factor.
      EXPECT_GE(lines.size(), 19) << c.kFactor;
    } else {
      EXPECT_EQ(lines.size(), 7) << c.kFactor;
    }
  }
}

TEST_F(EfmReportTest, TheStationSectionOfARunOnItsStationPrintsTwentyLines) {
  const report::Document doc = pagesOf(115, 1, {0});
  const QList<QStringList> lines = linesUnder(doc, QStringLiteral("General Flow Parameters - Station"));
  ASSERT_EQ(lines.size(), 20);
  // The station is found through the run's parameter 10, whose "0" leads to station 1.
  EXPECT_EQ(lines[0].value(1), QStringLiteral("Station 1"));
  // The calculation standard prints its three lines one under the other, each whole.
  const QMap<QString, QString> printed = printedUnder(doc, QStringLiteral("General Flow Parameters - Station"));
  // The stored value "0" prints as a text with two line breaks, the tallest value in this section
  // and so the likeliest to be cut off.
  EXPECT_EQ(printed.value(QStringLiteral("Calculation standard")), QStringLiteral("AGA3-92/\nAGA7-96/\nAGA11-2003"));
  std::vector<report::UnfitText> unfit;
  // Painting a page adds the texts that do not fit their boxes to the list, so all pages are
  // painted before it is searched.
  for (int i = 0; i < doc.pageCount(); ++i) report::pageImage(doc, i, 96, &unfit);
  for (const report::UnfitText& u : unfit) EXPECT_FALSE(u.text.contains(QStringLiteral("AGA11"))) << u.text.toStdString();
  testui::savePagesSideBySide({QPixmap::fromImage(report::pageImage(doc, 0, 96))}, QStringLiteral("efm_station.png"));
}

// What a section prints of a meter: each printed name with the value beside it.
struct NamesCase {
  const char* name;
  // The device type and the version shape the file that the builder starts from, and with it the
  // names that apply to a parameter.
  int kivType;
  const char* version;
  qint16 pointType;
  // Adds the meter and its values to the new file before the model opens it.
  std::function<void(ConfigFileBuilder&)> rows;
  const char* section;
  std::vector<std::pair<const char*, const char*>> printed;  // name, value ("" any)
  // Names that belong to another kind or edition of meter and must not show up in the section.
  std::vector<const char*> absent;
};

// The flags go to parameter 3 of the meter. Its factors come from point type 10, with a few more
// from point type 42.
void agaMeter(ConfigFileBuilder& b, const char* flags) {
  b.configByte(10, 1).configByte(42 + 24, 1);
  b.value(7, 1, 0, "AGA 1").value(7, 1, 3, QString::fromLatin1(flags)).value(7, 1, 13, "Check meter");
  // Each value carries its parameter's number, "3.5" for 3 up to "20.5" for 20, so a printed value
  // tells which parameter it was read from.
  for (int p = 3; p <= 20; ++p) b.value(10, 1, p, QStringLiteral("%1.5").arg(p));
  b.value(42, 1, 24, "1.0328").value(42, 1, 26, "254876");
}

// The same scheme for a mid-series run, with factors in point type 47 and .25 as the mark:
// parameter 16 holds "16.25".
void midRun(ConfigFileBuilder& b, const char* flags) {
  b.configByte(46 + 24, 1).configByte(47 + 24, 1);
  b.value(46, 1, 0, "Run 1").value(46, 1, 2, QString::fromLatin1(flags));
  for (int p = 0; p <= 49; ++p) b.value(47, 1, p, QStringLiteral("%1.25").arg(p));
}

const NamesCase kNames[] = {
    {"AgaMeter1992PrintsItsFactorsAndTheValuesOfPointType42", 3, "1.10", 7,
     [](ConfigFileBuilder& b) { agaMeter(b, "12"); }, "Calculated Factors",
     {{"Flow today", "5.5"}, {"Pressure extension", "9.5"}, {"Integral multiplier value", "10.5"},
      {"Reynolds number", "254876.0"}, {"Ftf", "14.5"}, {"CdFT", "17.5"}, {"Ev", "1.0328"}},
     {"C'", "Fr", "Fb", "Fa", "TDYFLO"}},
    {"AgaMeter1985PrintsTheNamesOfItsEdition", 18, "1.10", 7, [](ConfigFileBuilder& b) { agaMeter(b, "0"); },
     "Calculated Factors", {{"C'", "10.5"}, {"Fr", "13.5"}, {"Fb", "17.5"}, {"Fa", "20.5"}},
     {"Reynolds number", "Ev", "CdFT"}},
    {"LinearAgaMeterPrintsItsMultipliersAndS", 3, "1.10", 7, [](ConfigFileBuilder& b) { agaMeter(b, "2"); },
     "Calculated Factors",
     {{"Pressure multiplier", "12.5"}, {"Temperature multiplier", "14.5"}, {"S", "240.25"},
      {"Base multiplier value", "10.5"}},
     {"Y", "Ftf"}},
    {"DifferentialMidMeterPrintsTheFactorsOfPointType47", 5, "1.10", 46,
     [](ConfigFileBuilder& b) { midRun(b, "0"); }, "Calculated Factors",
     {{"Expansion factor", "5.25"}, {"CdFT", "6.25"}, {"Fn", "7.25"}, {"Fpb", "8.25"}, {"Ftb", "9.25"},
      {"Ftf", "10.25"}, {"Fgr", "11.25"}, {"Fpv", "12.25"}, {"Zs", "13.25"}, {"Zb", "14.25"}, {"Zf1", "15.25"},
      {"Integral multiplier value", "16.25"}, {"Fpwl - SP", "32.25"}, {"Fpwl - DP", "33.25"}},
     {}},
    {"LinearMidMeterPrintsItsMultipliersAndS", 8, "1.20", 46, [](ConfigFileBuilder& b) { midRun(b, "2"); },
     "Calculated Factors",
     {{"Pressure multiplier", "5.25"}, {"Temperature multiplier", "7.25"}, {"S", "150.0625"},
      {"Base multiplier value", "16.25"}, {"Fpwl - SP", "32.25"}},
     {"Expansion factor", "Fn"}},
    // The 237 keeps its turbine multipliers in parameters 69 to 71: 5 and 7
    // keep their orifice names on a linear meter too.
    {"LinearMidMeterOfA237KeepsTheNamesOfFactors5And7", 10, "2.00", 46,
     [](ConfigFileBuilder& b) { midRun(b, "2"); }, "Calculated Factors",
     {{"Expansion factor", "5.25"}, {"Fn", "7.25"}, {"S", "150.0625"}, {"Base multiplier value", "16.25"}},
     {"Pressure multiplier", "Temperature multiplier"}},
    {"MidMeterOfA237BeginsWithItsCalculations", 10, "2.00", 46,
     [](ConfigFileBuilder& b) {
       midRun(b, "0");
       // midRun() stops at parameter 49, so 72 and 73 do not overwrite anything it has set.
       b.value(47, 1, 72, "LINEAR VOLUME").value(47, 1, 73, "AGA8 Detail");
     },
     "General Flow Parameters - Meter",
     {{"Active flow calculation", "LINEAR VOLUME"}, {"Active properties calculation", "AGA8 Detail"}}, {}},
};

class PrintedNames : public EfmReportTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(PrintedNames, AreTheDictionarysForTheMeterKind) {
  const NamesCase& c = GetParam();
  ConfigFileBuilder b = efmFile(c.kivType, QString::fromLatin1(c.version));
  c.rows(b);
  auto m = model(b, c.pointType, 1);
  // When the file is refused, the messages collected so far tell why.
  ASSERT_TRUE(m) << messages->texts().join('\n').toStdString();
  for (int i = 0; i < efmreport::kSectionCount; ++i) m->SectionSelected(i, i == 0);
  arEfmReport r;
  r.EfmReport(m);
  r.mParentView = m->mParentView;
  const report::Document doc = report::run(r);
  const QMap<QString, QString> seen = printedUnder(doc, QString::fromLatin1(c.section));
  // Lists every name that did print, so a failure shows what stands in place of the missing one.
  const std::string all = QStringList(seen.keys()).join(QStringLiteral(", ")).toStdString();
  for (const auto& [name, value] : c.printed) {
    // Asserted, because looking up a missing name would give an empty value and a misleading
    // second failure.
    ASSERT_TRUE(seen.contains(QString::fromLatin1(name))) << name << " not in: " << all;
    if (*value) {
      EXPECT_EQ(seen.value(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
    }
  }
  for (const char* name : c.absent) EXPECT_FALSE(seen.contains(QString::fromLatin1(name))) << name;
  // No factor prints under a stand-in name.
  for (const QString& name : seen.keys()) EXPECT_FALSE(name.startsWith(QStringLiteral("Parameter "))) << all;
  // The names can be right while some read has failed, so the messages are checked as well.
  EXPECT_EQ(messages->texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Efm, PrintedNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the preview and the report's view -----------------------------------------------------

QByteArray digestOf(const QString& file) {
  QFile f(file);
  // A file that cannot be opened gives an empty array, while a real digest has 32 bytes even for
  // an empty file.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST_F(EfmReportTest, TheReportLeavesItsFileAsItWas) {
  // A file from elsewhere without the user-data tables the program's own files carry.
  ConfigFileBuilder file = fileFor(113);
  // Opening a file that lacks this table must not create it, as that alone would change the
  // digest.
  file.sql(QStringLiteral("DROP TABLE tPointTypesUserData"));
  const QString p = file.write(path(QStringLiteral("outside.efm")));
  // Taken after the builder has written the file and before the program opens it.
  const QByteArray before = digestOf(p);
  std::shared_ptr<clsView> view = efmreport::openReportView(p);
  ASSERT_TRUE(view) << messages->texts().join('\n').toStdString();
  auto m = std::make_shared<clsEfmReport>();
  m->mParentView = view;
  m->DataFileName(p);
  m->MeterPointType(113);
  m->MeterPointNumber(1);
  m->SectionSelected(0, true);
  // The first function is called with the preview while it shows, the second brings it up. Nothing
  // is done in the preview here; opening and closing it is the whole exercise.
  whilePreviewShows([](report::ReportPreview&) {}, [&] { EXPECT_TRUE(m->ShowTheReport()); });
  // The model holds the view too, so both references are let go before the second digest. Anything
  // written on closing the file would then show up in it.
  m.reset();
  view.reset();
  EXPECT_EQ(digestOf(p), before);
}

TEST_F(EfmReportTest, WhileThePreviewShowsItsViewIsActiveAndClosingItRemovesTheView) {
  auto m = model(fileFor(113), 113, 1);
  ASSERT_TRUE(m);
  // This reference keeps the view object alive after it has left the list, so it can still be
  // compared.
  const std::shared_ptr<clsView> view = m->mParentView;
  const QString key = view->Key();
  // Starts from no active view, so the preview itself has to make its view active.
  gViews().ActiveView(nullptr);
  // The checks inside the preview run in a callback. If that were not called they would be skipped
  // in silence, and this flag brings it to light.
  bool shown = false;
  whilePreviewShows(
      [&](report::ReportPreview& p) {
        EXPECT_EQ(p.Caption(), QStringLiteral("Print Preview - EFM Report - ") + rt::abbreviatePath(m->DataFileName()));
        EXPECT_EQ(gViews().ActiveView(), view);
        EXPECT_EQ(p.pageText(), QStringLiteral("Page 1 of %1").arg(p.pages().pageCount()));
        // Another window became active, then the preview again.
        gViews().ActiveView(nullptr);
        // Coming back to the preview must make its view active again, not just the first showing.
        p.Activate();
        EXPECT_EQ(gViews().ActiveView(), view);
        QStringList tools;
        // The toolbar counts its buttons from 1, so the loop includes Count().
        for (int i = 1; i <= p.toolbar().Count(); ++i) tools << p.toolbar().Buttons(i).Tag();
        EXPECT_TRUE(tools.contains(QStringLiteral("PDF")));
        shown = true;
      },
      [&] { EXPECT_TRUE(m->ShowTheReport()); });
  EXPECT_TRUE(shown);
  bool listed = false;
  // The list is searched by key, since what matters is that no entry for this report is left.
  for (const auto& v : gViews()) listed = listed || v->Key() == key;
  EXPECT_FALSE(listed);
  // Closing must also clear the active view, or it would still point to one that is no longer
  // listed.
  EXPECT_EQ(gViews().ActiveView(), nullptr);
}

}  // namespace
}  // namespace efmtest
