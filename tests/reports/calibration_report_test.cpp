// The calibration report of files the calibration file writer made from a
// simulated Kiv960: the title block, the groups in recording order with
// their point headings from the configuration snapshot, the step lines with
// their captions, the chosen run of a file of two, unknown steps, files
// without a snapshot; the BLM layout's site block with its "NA" rule,
// missing and Null columns, its one-line headings and its titles; the
// layout a file's version and header ask for; each layout's text export.
#include "calibration_fixture.h"

#include <QFile>

#include "db/statement.h"
#include "common/report_fit.h"
#include "golden_file.h"

namespace caltest {
namespace {

using reporttest::expectGolden;

// The orifice run: zero and span of the DP, a verify, the SP verified, then
// the DP again with a cancel, and the temperature verified.
CalRun orificeRun() {
  CalRun r;
  r.header = orificeHeader();
  // The report derives the last two columns from these numbers: deviation is found minus left, and
  // the percentage is that over the span. The first step gives 0.1 - 0 = 0.100 and 0.1 / 250 =
  // 0.0400 %; the fourth gives 500 - 500.25 = -0.250 and -0.0250 % of 1000. The points run 1, 1,
  // 1, 2, 1, 3, so grouping by consecutive equal points yields four groups, not three.
  r.steps = {{1, 1, 0.1, 0, 250},      {1, 2, 250.5, 250, 250}, {1, 7, 50.5, 50, 250},
             {2, 7, 500, 500.25, 1000}, {1, 0, 12, 10, 250},     {3, 7, 60, 60, 240}};
  // Type and number name the same meter as the "113,1,0" in the header's MeterCalPoint, so the
  // snapshot holds the meter that the run refers to.
  r.meterType = 113;
  r.meterNumber = 1;
  // Inputs are counted from 1 within their type, whereas the header's points give the place in the
  // device from 0. The RTD is therefore {106, 1} here, "106,2,21" in the header and point 3 in the
  // fixture's setValue calls.
  r.inputs = {{103, 1}, {103, 2}, {106, 1}};
  return r;
}

// The snapshot's values print as the file holds them.
const QString kDpHeading = QStringLiteral(
    "Differential Pressure (103,0,21)\n     Tag: FT-101     Range: 0.0 - 250.0     End-Element Diameter: 2.5     Pipe "
    "Diameter: 4.026");

// Covers the whole path for the Standard layout: device values go into the snapshot, the snapshot
// into the headings, and the recorded steps into the detail lines. The other tests vary one part
// of this run.
TEST_F(CalReportTest, TheStandardReportPrintsTheTitleBlockAGroupPerStretchAndALinePerStep) {
  // Has to come before writeFile, which reads the configuration through the online view that this
  // sets up.
  connectFlagship();
  arCalibrationReport::Layout layout{};
  const QString file = writeFile(QStringLiteral("orifice.960"), orificeRun());
  const report::Document d = reportOf(file, 0, &layout);
  EXPECT_EQ(layout, arCalibrationReport::Layout::Standard);
  // connectFlagship empties the message list as its last act, so a message found here was raised
  // while writing or reporting the file, and each one fails the test with its text.
  for (const ui::Message& m : messages->messages) ADD_FAILURE() << m.text.toStdString();
  ASSERT_EQ(d.pageCount(), 1);
  EXPECT_EQ(bandsOf(d, QStringLiteral("PageHeader")),
            QStringList({"Calibration Report:  " + DbSupport::GetKivTypeName(*view) + " - " + stationOf(file) +
                         " | Page | 1 | of | 1 | Meter ID:  Orifice 1 | Meter Description:  Sales Meter | Operator:  LOI"}));
  // The DP calibrated in two stretches: two groups with the same heading, in recording order.
  EXPECT_EQ(bandsOf(d, QStringLiteral("GroupHeader1")),
            QStringList({kDpHeading,
                         "Static Pressure (103,1,21)\n     Tag: PT-101     Range: 0.0 - 1000.0     Pressure: Absolute     Tap "
                         "Location: Downstream",
                         kDpHeading, "Temperature (106,2,21)\n     Tag: TT-101     Range: -40.0 - 200.0"}));
  // addRun stamps each entry with 09:30 plus its ID in minutes, and IDs in a new file start at 1,
  // so the six steps read 09:31 to 09:36. The cancelled step was recorded with 12 found and 10
  // left, yet its line carries the caption alone.
  EXPECT_EQ(bandsOf(d, QStringLiteral("Detail")),
            QStringList({"12/18/2026 09:31:00 | Set Zero | As Found: | 0.100 | As Left: | 0.000 | Deviation: | 0.100 | 0.0400 %",
                         "12/18/2026 09:32:00 | Set Span | As Found: | 250.500 | As Left: | 250.000 | Deviation: | 0.500 | "
                         "0.2000 %",
                         "12/18/2026 09:33:00 | Verify | Actual: | 50.500 | Expected: | 50.000 | Deviation: | 0.500 | 0.2000 %",
                         "12/18/2026 09:34:00 | Verify | Actual: | 500.000 | Expected: | 500.250 | Deviation: | -0.250 | "
                         "-0.0250 %",
                         "12/18/2026 09:35:00 | Calibration Cancelled",
                         "12/18/2026 09:36:00 | Verify | Actual: | 60.000 | Expected: | 60.000 | Deviation: | 0.000 | 0.0000 %"}));
  // The heading of two lines grows its band.
  for (const report::Band& b : d.pages[0].bands) {
    if (b.section == QLatin1String("GroupHeader1")) {
      EXPECT_GT(b.box.height(), 540);
    }
  }
}

// Every case writes its own file from the same connected device, so the differences in titles and
// headings come from the run's header, steps and snapshot inputs alone.
TEST_F(CalReportTest, TitleLinesAndHeadingsFollowTheRunsPointAndTheSnapshot) {
  struct Case {
    const char* name;
    // A function rather than a value, so that a case can start from orificeRun() and change single
    // fields before returning the run.
    std::function<CalRun()> run;
    QStringList titleLines;  // lblMeterPoint, lblMeterDescription, lblOperator
    QStringList headings;
  };
  const std::vector<Case> cases = {
      {"a linear meter's static pressure names the pressure kind without a tap",
       [] {
         // The same input, 103,1, heads its group differently by meter. Parameter 2 of the linear
         // meter 115,1 holds 0 and the heading reads Gauge; for the orifice meter 113,1 it holds 1
         // and the heading reads Absolute, followed by the tap location.
         CalRun r;
         r.header = {{"MeterPoint", "Turbine 1"}, {"MeterDescription", "Check Meter"}, {"StaticCalPoint", "103,1,21"},
                     {"MeterCalPoint", "115,1,0"}};
         r.steps = {{2, 7, 100, 100, 1000}};
         r.meterType = 115, r.meterNumber = 1, r.inputs = {{103, 2}};
         return r;
       },
       {"Meter ID:  Turbine 1", "Meter Description:  Check Meter", "Operator:  LOI"},
       {"Static Pressure (103,1,21)\n     Tag: PT-101     Range: 0.0 - 1000.0     Pressure: Gauge"}},
      {"a sensor's run names its point and reads its ranges by the quantity",
       [] {
         CalRun r;
         // All three quantities name the one sensor at place 3 (point 4 in setValue) and differ
         // only in the parameter, which selects the range. Parameter 13 leads to 0 and 250
         // (parameters 13 and 17), 29 to 0 and 1500 (29 and 33), and 44 to -40 and 300 (44 and
         // 48).
         r.header = {{"MeterPoint", "MVS-1"}, {"MeterDescription", "Sensor"}, {"DiffCalPoint", "108,3,13"},
                     {"StaticCalPoint", "108,3,29"}, {"TempCalPoint", "108,3,44"}, {"MeterCalPoint", "108,1,0"}};
         // One step per quantity gives one group each. The temperature's span of 340 is its range
         // from -40 to 300.
         r.steps = {{1, 7, 1, 1, 250}, {2, 7, 1, 1, 1500}, {3, 7, 1, 1, 340}};
         r.meterType = 108, r.meterNumber = 1, r.inputs = {{108, 1}};
         return r;
       },
       {"Point ID:  MVS-1", "Point Description:  Sensor", "Operator:  LOI"},
       {"Differential Pressure (108,3,13)\n     Tag: MVS-1     Range: 0.0 - 250.0",
        "Static Pressure (108,3,29)\n     Tag: MVS-1     Range: 0.0 - 1500.0",
        "Temperature (108,3,44)\n     Tag: MVS-1     Range: -40.0 - 300.0"}},
      {"an analog input's run is known by its first step and shows its point only",
       [] {
         CalRun r;
         // There is no MeterCalPoint column, and the run's meter type and number stay 0, so only
         // the step's calibration point 5 marks this as an analog input.
         r.header = {{"MeterPoint", "FT-101"}, {"MeterDescription", "Analog Input"}};
         r.steps = {{5, 1, 4, 4, 250}};
         r.inputs = {{103, 1}};
         return r;
       },
       {"Point ID:  FT-101", "Point Description:  Analog Input", "Operator:  LOI"},
       {"Analog Input (FT-101)"}},
      {"a parameter the snapshot lacks leaves its part out",
       [] {
         CalRun r = orificeRun();
         r.steps = {{3, 7, 60, 60, 240}};
         // The header still points the temperature at 106,2,21, so the heading keeps the point but
         // has no tag or range to add.
         r.inputs = {{103, 1}};  // the RTD's point is not in the file
         return r;
       },
       {"Meter ID:  Orifice 1", "Meter Description:  Sales Meter", "Operator:  LOI"},
       {"Temperature (106,2,21)"}},
      {"without a snapshot the headings keep the point alone",
       [] {
         CalRun r = orificeRun();
         r.steps = {{1, 7, 1, 1, 250}};
         // addRun then ignores the inputs and saves no configuration. reportOf finds tConfigData
         // empty and gives the report no view, so tag, range and diameters have no source.
         r.snapshot = false;
         return r;
       },
       {"Meter ID:  Orifice 1", "Meter Description:  Sales Meter", "Operator:  LOI"},
       {"Differential Pressure (103,0,21)"}},
  };
  connectFlagship();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case, so that a message is reported under the trace of the case that raised it.
    messages->clear();
    // The counter gives each case a file of its own, c1.960, c2.960 and so on, because writeFile
    // creates a new calibration file each time.
    const report::Document d = reportOf(writeFile(QStringLiteral("c%1.960").arg(++n), c.run()));
    EXPECT_EQ(QStringList({textOf(d, "lblMeterPoint"), textOf(d, "lblMeterDescription"), textOf(d, "lblOperator")}),
              c.titleLines);
    EXPECT_EQ(bandsOf(d, QStringLiteral("GroupHeader1")), c.headings);
    for (const ui::Message& m : messages->messages) ADD_FAILURE() << m.text.toStdString();
  }
  // Without a report view the title has no device type.
  CalRun bare = orificeRun();
  // With no view the title goes straight from its prefix to the station text, where the first test
  // has the type name and " - " in between.
  bare.snapshot = false;
  const QString bareFile = writeFile(QStringLiteral("bare.960"), bare);
  EXPECT_EQ(textOf(reportOf(bareFile), "lblKivID"), QStringLiteral("Calibration Report:  ") + stationOf(bareFile));
}

// Uses another device type, whose inputs and meters have other point types and parameter numbers
// than the Kiv960: the input's range sits in parameters 6 and 7 instead of 13 and 17.
TEST_F(CalReportTest, AMidSeriesMeterShowsItsDiametersAndNoTapWhenItsOptionSaysSo) {
  connect(10, QStringLiteral("1.20"), {{3, 1}, {40, 1}, {46, 1}, {47, 1}});
  // One input is numbered in three ways in this test: place 4 here and in the header's "3,4,0",
  // point 5 in setValue (place + 1), and number 1 of its type in the run's inputs.
  place({{4, 3}});
  // textBytes pads the tag with spaces to 10 characters; the heading is expected to show it
  // without them.
  setValue(3, 5, 0, textBytes("DP-1"));
  setValue(3, 5, 6, floatBytes(0));
  setValue(3, 5, 7, floatBytes(100));
  setValue(46, 1, 10, floatBytes(1.5F));
  setValue(46, 1, 7, floatBytes(3.068F));
  setValue(46, 1, 2, QByteArray(1, '\2'));  // bit 1: no tap location
  setValue(46, 1, 4, QByteArray(1, '\x08'));
  messages->clear();
  CalRun r;
  // Both pressures name the same input, so tag and range agree in the two headings, and only the
  // parts that depend on the quantity differ: diameters for the DP, the pressure kind for the SP.
  r.header = {{"MeterPoint", "CalRun 1"}, {"MeterDescription", "Mid"}, {"DiffCalPoint", "3,4,0"},
              {"StaticCalPoint", "3,4,0"}, {"MeterCalPoint", "46,1,0"}};
  // The groups follow the calibration point (1, then 2), not the input, so two headings appear
  // although one input serves both.
  r.steps = {{1, 7, 1, 1, 100}, {2, 7, 1, 1, 100}};
  r.meterType = 46, r.meterNumber = 1, r.inputs = {{3, 1}};
  const report::Document d = reportOf(writeFile(QStringLiteral("mid.960"), r));
  EXPECT_EQ(bandsOf(d, QStringLiteral("GroupHeader1")),
            QStringList({"Differential Pressure (3,4,0)\n     Tag: DP-1     Range: 0.0 - 100.0     End-Element Diameter: 1.5     "
                         "Pipe Diameter: 3.068",
                         "Static Pressure (3,4,0)\n     Tag: DP-1     Range: 0.0 - 100.0     Pressure: Absolute"}));
  for (const ui::Message& m : messages->messages) ADD_FAILURE() << m.text.toStdString();
}

// A file can hold several runs under separate header rows. The header ID given to the report has
// to select the title block, the groups and the steps alike.
TEST_F(CalReportTest, TheChosenRunOfAFileOfTwoIsPrintedWithItsOwnHeaderAndSteps) {
  connectFlagship();
  const QString file = writeFile(QStringLiteral("two.960"), orificeRun());
  CalRun second;
  second.header = {{"MeterPoint", "FT-101"}, {"MeterDescription", "Analog Input"}};
  // 20 found against 20.5 left gives the deviation of -0.500 that is looked for below, a value
  // that no step of the first run has.
  second.steps = {{5, 7, 20, 20.5, 250}};
  qint32 secondId = 0;
  {
    db::Connection cn(file);
    // Selecting from the table's only row copies its KivHeaderID, so the second run belongs to the
    // same device header. The other operator name shows which row the title block was read from.
    cn.execute(QStringLiteral("INSERT INTO tMeterCalibrationHeader (KivHeaderID, MeterPoint, MeterDescription, Operator) "
                              "SELECT KivHeaderID, 'FT-101', 'Analog Input', 'JDS' FROM tMeterCalibrationHeader"));
    // Read before addRun, whose own inserts would change the last row ID.
    secondId = static_cast<qint32>(cn.lastInsertRowId());
    // With no inputs listed, this adds steps but no configuration. The time stamp update runs over
    // all entries again, which leaves the first run's times as they were, since they depend on the
    // entry IDs alone.
    addRun(cn, secondId, second);
  }
  const report::Document d = reportOf(file, secondId);
  EXPECT_EQ(textOf(d, "lblMeterPoint"), QStringLiteral("Point ID:  FT-101"));
  EXPECT_EQ(textOf(d, "lblOperator"), QStringLiteral("Operator:  JDS"));
  EXPECT_EQ(bandsOf(d, QStringLiteral("GroupHeader1")), QStringList({"Analog Input (FT-101)"}));
  // Asserted, not just expected, because the next line indexes the first element.
  ASSERT_EQ(bandsOf(d, QStringLiteral("Detail")).size(), 1);
  EXPECT_TRUE(bandsOf(d, QStringLiteral("Detail"))[0].contains(QStringLiteral("| -0.500 |")));
  // The first run keeps its six steps.
  EXPECT_EQ(bandsOf(reportOf(file), QStringLiteral("Detail")).size(), 6);
}

// An entry's action and its calibration point are looked up separately: the first step lacks only
// its action and the second only its point, so each line or heading falls back to "Unknown" on its
// own.
TEST_F(CalReportTest, StepsTheLookupsLackStillPrintAsUnknown) {
  connectFlagship();
  const QString p = path(QStringLiteral("old.960"));
  CalibrationHeaderColumns header;
  header.columns = orificeHeader();
  // Done here instead of through writeFile, because the lookup table has to be changed after the
  // file is created and before the entries are written.
  std::optional<CalibrationReport> report = createCalibrationReport(*view, p, header, [] { return true; });
  ASSERT_TRUE(report);
  // A file of an older template: no "Set Offset" step; the writer records ID 0.
  report->connection->execute(QStringLiteral("DELETE FROM tMeterCalibrationEntryType WHERE MeterCalEntryTypeName = 'SetZero'"));
  CalRun r = orificeRun();
  // Calibration point 9 lies outside the known 1 to 5, so the second group's heading is "Unknown",
  // while its action 7 still prints as Verify.
  r.steps = {{1, 6, 0.5, 0, 250}, {9, 7, 1, 1, 1}};
  addRun(*report->connection, report->headerId, r);
  // Lets go of the writing connection before reportOf opens the same file read-only.
  report->connection.reset();
  const report::Document d = reportOf(p);
  EXPECT_EQ(bandsOf(d, QStringLiteral("Detail")),
            QStringList({"12/18/2026 09:31:00 | Unknown | As Found: | 0.500 | As Left: | 0.000 | Deviation: | 0.500 | 0.2000 %",
                         "12/18/2026 09:32:00 | Verify | Actual: | 1.000 | Expected: | 1.000 | Deviation: | 0.000 | 0.0000 %"}));
  // value(1) yields an empty string when there are fewer than two headings, so a missing group
  // fails the comparison instead of indexing past the end.
  EXPECT_EQ(bandsOf(d, QStringLiteral("GroupHeader1")).value(1), QStringLiteral("Unknown"));
}

// The title block comes from the header row and not from the entries, so one page is printed even
// with nothing to group.
TEST_F(CalReportTest, AFileWithoutStepsPrintsItsTitleBlockAlone) {
  connectFlagship();
  CalRun r = orificeRun();
  r.steps.clear();
  const report::Document d = reportOf(writeFile(QStringLiteral("empty.960"), r));
  ASSERT_EQ(d.pageCount(), 1);
  EXPECT_TRUE(bandsOf(d, QStringLiteral("GroupHeader1")).isEmpty());
  EXPECT_TRUE(bandsOf(d, QStringLiteral("Detail")).isEmpty());
  EXPECT_EQ(textOf(d, "lblMeterPoint"), QStringLiteral("Meter ID:  Orifice 1"));
}

// --- the BLM layout ---------------------------------------------------------------------------

// The BLM columns as the meter calibration writes them for an orifice run.
std::vector<std::pair<QString, db::Value>> blmHeader() {
  std::vector<std::pair<QString, db::Value>> h = orificeHeader();
  // Texts, numbers and a Null are mixed to cover each way a label is filled. 0.6F * 1.0 is a
  // double with a float's precision, about 0.60000002, and has to print as 0.6; likewise 14.73F
  // must print as 14.73. An "NA" in the low DP value empties the whole range label, although the
  // high value is 250.
  const std::vector<std::pair<QString, db::Value>> blm = {
      {"BLM", "True"},          {"LeaseNo", "NA"},         {"MeterNo", "M-7"},         {"Producer", db::Value()},
      {"Purchaser", "Gas Co"},  {"MeterLastInspDate", "1/5/2026"}, {"MeterLastInspCond", "Good"},
      {"MeterLastCalibDate", "6/1/2026"}, {"DPTransInfo", "DP-T"}, {"SPTransInfo", "SP-T"}, {"TempTransInfo", "RTD"},
      {"DPTransUL", "250"},     {"SPTransUL", "1000"},     {"TempTransUL", "300"},     {"CEMake", "Acme"},
      {"CEModel", "C1"},        {"CERange", "0-300"},      {"CEAccuracy", "0.05%"},    {"CELastCertDate", "2/2/2026"},
      {"TesterName", "Pat"},    {"TesterAffiliation", "Field Co"}, {"TesterContact", "555-0100"},
      {"WitnessName", "Lee"},   {"WitnessAffiliation", "BLM"}, {"WitnessContact", "555-0199"},
      {"dpRangeLow", "NA"},     {"dpRangeHigh", "250"},    {"spRangeLow", 0.0},        {"spRangeHigh", 1000.0},
      {"tempRangeLow", -40.0},  {"tempRangeHigh", 200.0},  {"specGrav", 0.6F * 1.0},   {"orificeSize", "2.5"},
      {"pipeSize", "4.026"},    {"betaRatio", "0.621"},    {"orifRefTemp", "68"},      {"meterTap", "Absolute"},
      {"meterPos", "Downstream"}, {"atmPress", 14.73F * 1.0}, {"TimeStamp", "12/17/2026 10:00:00"},
      {"DPNormal", "42.5"},     {"SPNormal", 512.0},       {"TempNormal", 61.5},       {"typeOfDevice", "Kiv960"}};
  // None of these names repeats a column of orificeHeader(), so each column is given once in the
  // joined list.
  h.insert(h.end(), blm.begin(), blm.end());
  return h;
}

CalRun blmRun() {
  CalRun r = orificeRun();
  r.header = blmHeader();
  // One stretch per pressure, so the report has two step groups inside the single site block.
  // Meter, inputs and snapshot remain those of the orifice run.
  r.steps = {{1, 7, 50.5, 50, 250}, {2, 7, 500, 500, 1000}};
  return r;
}

TEST_F(CalReportTest, TheBlmReportPrintsItsSiteBlockOneLineHeadingsAndTheTesterBlock) {
  connectFlagship();
  arCalibrationReport::Layout layout{};
  // Starts as false, so the check for true below depends on reportOf having set it.
  bool blm = false;
  const QString file = writeFile(QStringLiteral("blm.960"), blmRun());
  const report::Document d = reportOf(file, 0, &layout, &blm);
  EXPECT_EQ(layout, arCalibrationReport::Layout::Blm);
  EXPECT_TRUE(blm);
  for (const ui::Message& m : messages->messages) ADD_FAILURE() << m.text.toStdString();
  const QString station = stationOf(file);
  // stationOf gives the address, " - " and the station name. Skipping 3 characters from the first
  // " - " leaves the name, which is all this title shows, even if the name itself contains a dash.
  EXPECT_EQ(textOf(d, "lblCalibrationHeader"), "Calibration Report:  " + station.mid(station.indexOf(" - ") + 3));
  // This is the header row's own TimeStamp. addRun rewrites the times of the entries only, so the
  // title shows December 17 while the steps are dated the 18th.
  EXPECT_EQ(textOf(d, "lblCalTime"), QStringLiteral("12/17/2026 10:00:00"));
  const struct {
    const char* control;
    const char* text;
  } labels[] = {
      {"lblMake", "Make:  Halvorne"},          {"lblModel", "Model:  Kiv960"},
      {"lblMeterPoint", "Meter ID:  Orifice 1"}, {"lblOperator", "Operator:  LOI"},
      {"lblBLMVer", "BLM Version:  43 CFR 3175"},
      {"lblLeaseNo", ""},                       // "NA"
      {"lblProducer", "Producer:  "},           // Null
      {"lblMeterNo", "Meter #:  M-7"},          {"lblMeterLastInspCond", "Last Inspection Cond:  Good"},
      {"lblDPCalRange", ""},                    // low "NA"
      {"lblSPCalRange", "SP Range:  0 - 1000"}, {"lblTempCalRange", "Temp Range:  -40 - 200"},
      {"lblSpecGrav", "Specific Gravity:  0.6"}, {"lblAtmPress", "Atmospheric Pressure:  14.73"},
      {"lblSPNormal", "SP Normal:  512"},       {"lblMeterPosition", "SP Tap:  Downstream"},
      {"lblMeterTap", "Tap Type:  Flange"},     {"lblSPUnits", "SP Units:  Absolute"},
      {"lblSiteInfo", "Site Information:"},     {"lblTesterName", "Tester:  Pat"},
      {"lblContact2", "Contact:  555-0199"},    {"lblRemarks", "Remarks:"},
      {"ggggg", "Tester/Witness Information"},
  };
  for (const auto& l : labels) EXPECT_EQ(textOf(d, l.control), QString::fromUtf8(l.text)) << l.control;
  // The site block once before the first group, the tester block once after the last.
  EXPECT_EQ(bandsOf(d, QStringLiteral("GroupHeader1")).size(), 1);
  EXPECT_EQ(bandsOf(d, QStringLiteral("GroupFooter1")).size(), 1);
  const auto& bands = d.pages.back().bands;
  // Guards the index below: the page needs at least the page header, the site block and the tester
  // block.
  ASSERT_GE(bands.size(), 3u);
  EXPECT_EQ(bands[1].section, QStringLiteral("GroupHeader1"));
  EXPECT_EQ(bands.back().section, QStringLiteral("GroupFooter1"));
  // In this layout GroupHeader1 is the site block, so the step groups are headed by GroupHeader2.
  // Their headings stay on one line and leave out the range, which the site block shows.
  EXPECT_EQ(bandsOf(d, QStringLiteral("GroupHeader2")),
            QStringList({"Differential Pressure (103,0,21)     Tag: FT-101     End-Element Diameter: 2.5     Pipe Diameter: "
                         "4.026",
                         "Static Pressure (103,1,21)     Tag: PT-101     Pressure: Absolute     Tap Location: Downstream"}));
}

TEST_F(CalReportTest, TheBlmFillOfColumnsAFileLacks) {
  struct Case {
    const char* name;
    const char* sql;  // the file as an older program left it
    std::vector<std::pair<const char*, const char*>> labels;
  };
  // The second label in a case shows that the fill did not stop at the missing column. The rename
  // changes only the letter case: SQLite itself would still match MeterNo to meterno, so the empty
  // label shows that the columns are searched by exact name.
  const std::vector<Case> cases = {
      {"a column the table lacks leaves its label empty and the fill goes on",
       "ALTER TABLE tMeterCalibrationHeader DROP COLUMN LeaseNo",
       {{"lblLeaseNo", ""}, {"lblMeterNo", "Meter #:  M-7"}}},
      {"a missing high range column empties its range and the fill goes on",
       "ALTER TABLE tMeterCalibrationHeader DROP COLUMN spRangeHigh",
       {{"lblSPCalRange", ""}, {"lblTempCalRange", "Temp Range:  -40 - 200"}, {"lblContact2", "Contact:  555-0199"}}},
      {"an empty text prints the prefix alone", "UPDATE tMeterCalibrationHeader SET Purchaser = ''",
       {{"lblPurchaser", "Purchaser:  "}}},
      {"the search is by the exact name", "ALTER TABLE tMeterCalibrationHeader RENAME COLUMN MeterNo TO meterno",
       {{"lblMeterNo", ""}, {"lblProducer", "Producer:  "}}},
  };
  connectFlagship();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = writeFile(QStringLiteral("b%1.960").arg(++n), blmRun());
    {
      // The inner scope closes this connection before reportOf opens the altered file.
      db::Connection cn(file);
      cn.execute(QString::fromLatin1(c.sql));
    }
    // Drops what writing the file may have raised, so the loop at the end reports only the
    // messages of the report itself.
    messages->clear();
    const report::Document d = reportOf(file);
    for (const auto& [control, text] : c.labels)
      EXPECT_EQ(textOf(d, QString::fromLatin1(control)), QString::fromUtf8(text)) << control;
    for (const ui::Message& m : messages->messages) ADD_FAILURE() << m.text.toStdString();
  }
}

// A BLM file's run of a multivariable sensor, one verify of its DP.
CalRun blmSensorRun() {
  CalRun r = blmRun();
  // Overwrites values in place and leaves the column list as it was. The static and temperature
  // points still name the orifice run's inputs, which does no harm here because the single step is
  // a DP verify.
  for (auto& [column, value] : r.header) {
    if (column == QLatin1String("MeterCalPoint")) value = QStringLiteral("108,1,0");
    if (column == QLatin1String("MeterPoint")) value = QStringLiteral("MVS-1");
    if (column == QLatin1String("DiffCalPoint")) value = QStringLiteral("108,3,13");
  }
  r.steps = {{1, 7, 1, 1, 250}};
  // The meter number stays 1 from orificeRun(), matching "108,1,0".
  r.meterType = 108, r.inputs = {{108, 1}};
  return r;
}

// The layout and the header style are separate decisions. The file's mark and version select the
// Blm layout, but for a sensor the report does not fill the site block and isBlmHeader() is false.
TEST_F(CalReportTest, ABlmFilesSensorRunKeepsTheLongTitleAndTheHeadingsOfTwoLines) {
  connectFlagship();
  const CalRun r = blmSensorRun();
  // Starts as true, so the check for false below shows that reportOf really wrote the result.
  bool blm = true;
  arCalibrationReport::Layout layout{};
  const QString file = writeFile(QStringLiteral("mvs.960"), r);
  const report::Document d = reportOf(file, 0, &layout, &blm);
  EXPECT_EQ(layout, arCalibrationReport::Layout::Blm);
  EXPECT_FALSE(blm);
  EXPECT_EQ(textOf(d, "lblMeterPoint"), QStringLiteral("Point ID:  MVS-1"));
  EXPECT_EQ(textOf(d, "lblOperator"), QStringLiteral("Operator:"));
  // The bare caption shows that the label was left untouched: had the block been filled, the
  // column's "NA" would have emptied it, as in the orifice report.
  EXPECT_EQ(textOf(d, "lblLeaseNo"), QStringLiteral("Lease #:"));
  EXPECT_EQ(textOf(d, "lblCalTime"), QString());
  EXPECT_EQ(textOf(d, "lblCalibrationHeader"),
            "Calibration Report:  " + DbSupport::GetKivTypeName(*view) + " - " + stationOf(file));
  EXPECT_EQ(bandsOf(d, QStringLiteral("GroupHeader2")),
            QStringList({"Differential Pressure (108,3,13)\n     Tag: MVS-1     Range: 0.0 - 250.0"}));
}

// Versions compare as text, character by character. "10.00" sorts before "2.60" because '1' is
// less than '2', so it gets the Standard layout, while "3.00" sorts after it and gets Blm. Without
// the mark the version makes no difference.
TEST(CalibrationReportLayout, FollowsTheTemplateVersionAsTextAndTheBlmMark) {
  const struct {
    const char* version;
    bool blm;
    arCalibrationReport::Layout layout;
  } cases[] = {
      {"2.51", true, arCalibrationReport::Layout::Standard},  {"2.50", true, arCalibrationReport::Layout::Standard},
      {"2.60", true, arCalibrationReport::Layout::Blm},       {"2.60", false, arCalibrationReport::Layout::Standard},
      {"10.00", true, arCalibrationReport::Layout::Standard}, {"3.00", true, arCalibrationReport::Layout::Blm},
  };
  for (const auto& c : cases)
    EXPECT_EQ(calreport::reportLayoutFor(QString::fromLatin1(c.version), c.blm), c.layout) << c.version << c.blm;
}

TEST_F(CalReportTest, AFileOfAnOlderTemplateGetsTheStandardReportEvenWhenMarkedBlm) {
  connectFlagship();
  const QString file = writeFile(QStringLiteral("old.960"), blmRun());
  {
    db::Connection cn(file);
    // Changed after the snapshot is written, so the file keeps its BLM columns and its
    // configuration and differs from a current one in the version alone.
    cn.execute(QStringLiteral("UPDATE tVersion SET Version = '2.51'"));
  }
  arCalibrationReport::Layout layout{};
  const report::Document d = reportOf(file, 0, &layout);
  EXPECT_EQ(layout, arCalibrationReport::Layout::Standard);
  EXPECT_EQ(textOf(d, "lblMeterPoint"), QStringLiteral("Meter ID:  Orifice 1"));
  // Without a snapshot the BLM mark alone chooses.
  CalRun bare = blmRun();
  // With no snapshot there is no version to read, so reportOf skips reportLayoutFor and goes by
  // the header's BLM column.
  bare.snapshot = false;
  // Only the layout is of interest, so the document is dropped. The variable still holds Standard
  // from the check above, so Blm must come from this call.
  reportOf(writeFile(QStringLiteral("bare.960"), bare), 0, &layout);
  EXPECT_EQ(layout, arCalibrationReport::Layout::Blm);
}

// Comparing whole texts works because the variable parts are pinned: addRun fixes the step times,
// the BLM header carries its own time stamp, and the fixture sets the operator.
TEST_F(CalReportTest, EachLayoutsTextExportMatchesItsGoldenFile) {
  connectFlagship();
  const QString type = DbSupport::GetKivTypeName(*view);
  // Going through Latin-1 maps each byte to one character and back, so nothing but the type name
  // changes in the exported text.
  auto text = [&](const report::Document& d) {
    // The device type's name is the dictionary's, not the layout's.
    return QString::fromLatin1(report::toText(d)).replace(type, QStringLiteral("<type>")).toLatin1();
  };
  expectGolden(QStringLiteral("calibration_standard.txt"),
               text(reportOf(writeFile(QStringLiteral("std.960"), orificeRun()))));
  expectGolden(QStringLiteral("calibration_blm.txt"), text(reportOf(writeFile(QStringLiteral("blm.960"), blmRun()))));
}

// Painted as the preview and the printer paint them, both layouts print
// every heading, caption and value whole: "As Found:" and "Calibration
// Cancelled" fit their boxes at the report's font.
TEST_F(CalReportTest, EachLayoutsPaintedPagesPrintEveryTextWhole) {
  connectFlagship();
  const struct {
    const char* name;
    CalRun run;
  } cases[] = {{"standard", orificeRun()}, {"blm", blmRun()}, {"blm sensor", blmSensorRun()}};
  int n = 0;
  for (const auto& c : cases) {
    const report::Document d = reportOf(writeFile(QStringLiteral("fit%1.960").arg(++n), c.run));
    // A document without pages would have no texts to find fault with and could pass the next
    // check without testing anything.
    ASSERT_GE(d.pageCount(), 1) << c.name;
    // Joining the list and comparing it with an empty string makes a failure print the very texts
    // that did not fit.
    EXPECT_EQ(testreport::textsNotWhole(d).join(QLatin1Char('\n')), QString()) << c.name;
  }
}

}  // namespace
}  // namespace caltest
