// The flagship series' value rules and the conversion of a flagship file's
// configuration into the older layout: option bytes by conversion
// identifier, the option bits of a parameter-change event, meter inputs,
// point lists, and over whole files the run choice, the station and segment
// of each run, the type-3 numbering and the cross-reference's own rules.
#include "flagship_fixture.h"

#include "converters/dorvex/convert_971.h"

namespace {

using convtest::Row;
using dorvex::ctlDorvex;

// Tests reach the converter in two ways. Rule tests open a file, call OpenConfigData_971
// themselves and then one function directly. Whole-file tests run convert(), and those that bring
// their own cross-reference rows call useXref before opening the file. Either way the results are
// read from component.converted971() and host.messages.
class Convert971 : public convtest::FlagshipFixture {
 protected:
  // The converted rows of one older point type and number, parameter → value.
  std::map<int, QString> converted(int pointType, int pointNumber) {
    // The filter goes on a clone, not on the component's own row set. Should a parameter occur
    // twice for one point, emplace keeps the first row's value.
    conv::RowSet set = component.converted971().mrsConvertedConfig.clone();
    set.setFilter({{QStringLiteral("PointType"), pointType}, {QStringLiteral("PointNumber"), pointNumber}});
    std::map<int, QString> out;
    for (int r = 0; r < set.count(); ++r)
      out.emplace(set.value(r, QStringLiteral("Parameter")).toInt(), set.text(r, QStringLiteral("Value")));
    return out;
  }
  // Tags of the older meter runs 1 to 5, "-" where a run has no row.
  QStringList runTags() {
    // The tag of a run is parameter 0 of older type 7. The list has five entries however many runs
    // were converted, so a test can also pin which runs stayed empty.
    QStringList tags;
    for (int run = 1; run <= 5; ++run) {
      const auto rows = converted(7, run);
      tags << (rows.count(0) ? rows.at(0) : QStringLiteral("-"));
    }
    return tags;
  }
};

// The rows are {point type, point number, parameter, value}. Each identifier finds its own options
// among them, so one file serves all the cases; points 2 and 3 carry different values from point 1
// to show which point was read.
TEST_F(Convert971, ConversionIdentifiersBuildTheOlderValues) {
  ASSERT_TRUE(open(efm(QStringLiteral("RULES.EFM"), 6,
                       {{103, 1, 2, "0"}, {103, 1, 6, "1"}, {103, 1, 22, "1"}, {103, 1, 29, "0"}, {103, 1, 30, "0"},
                        // A later point's option: never read for point 1.
                        {103, 2, 31, "1"},
                        {105, 1, 2, "0"}, {105, 1, 8, "1"},
                        {108, 1, 25, "1"}, {108, 1, 27, "1"}, {108, 1, 41, "1"}, {108, 1, 55, "1"}, {108, 1, 56, "1"},
                        {108, 1, 57, "1"}, {108, 1, 3, "1"}, {108, 1, 5, "0"},
                        {112, 1, 4, "1"}, {112, 3, 21, "2"}, {112, 3, 15, "1"}, {112, 3, 3, "2"},
                        {113, 1, 4, "1"}, {113, 1, 5, "1"}, {113, 1, 6, "1"},
                        {113, 2, 11, "2"}, {113, 2, 12, "7.5"}, {113, 2, 19, "9"}, {113, 3, 11, "1"}, {113, 3, 19, "9"},
                        {91, 1, 17, "3"}, {91, 1, 18, "4"}})));
  // No convert() runs here, so the configuration has to be opened by hand before ConvertValue_971
  // is asked for values.
  dorvex::OpenConfigData_971(component);
  struct Case {
    int id;
    const char* pointType;
    const char* pointNumber;
    int station;
    const char* expected;
  };
  // A type without rows, such as 104, gives "0" rather than a failure. Identifier 8 is called for
  // point 1 but reads station 3, since the options behind 23 are on point 3 of type 112.
  // Identifier 9 adds 4 for parameter 5 being "0" and 1 for parameter 3. For identifier 10,
  // parameter 11 decides the source: "2" on point 2 takes parameter 12 (7.5), "1" on point 3 takes
  // parameter 19 (9).
  const Case cases[] = {
      {1, "103", "1", 0, "138"},  // 128 + 8 + 2; point 2's option 31 is not point 1's
      {1, "104", "1", 0, "0"},
      {2, "105", "1", 0, "136"},
      {3, "113", "1", 1, "125"},  // 5 + 8 + 16 + 32 + 64
      {3, "115", "1", 2, "7"},
      {4, "115", "1", 2, "82"},
      {5, "108", "1", 0, "80"},
      {6, "108", "1", 0, "32"},
      {7, "108", "1", 0, "112"},
      {8, "112", "1", 3, "23"},
      {9, "108", "1", 0, "5"},    // an absent parameter 6 never passes the "0" test
      {10, "113", "2", 0, "7.5"},
      {10, "113", "3", 0, "9"},
      {11, "91", "1", 0, "5"},    // 3 + 4, at most 5
      {12, "113", "1", 0, ""},
      {13, "113", "1", 0, "3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dorvex::ConvertValue_971(component, c.id, QString::fromLatin1(c.pointType),
                                       QString::fromLatin1(c.pointNumber), QStringLiteral("0"), c.station),
              QString::fromLatin1(c.expected))
        << "identifier " << c.id << " point type " << c.pointType;
  // The known identifiers must have stayed silent, otherwise the exact one-message comparison
  // below could not tell who reported.
  EXPECT_TRUE(host.messages.isEmpty());
  // 14 is the first identifier past the known ones. It still yields "0", so a caller gets a usable
  // value, and the problem is told as information only.
  EXPECT_EQ(dorvex::ConvertValue_971(component, 14, QStringLiteral("113"), QStringLiteral("1"), QString(), 0),
            QStringLiteral("0"));
  EXPECT_EQ(host.messages, QStringList{QStringLiteral("ConvertValue_971: Undefined ConversionID 14")});
  EXPECT_EQ(host.icons.back(), EfmConverterHost::Icon::Information);
}

// The counterpart of the capped case: 1 + 2 = 3 lies under the limit of 5 and comes through
// unchanged.
TEST_F(Convert971, TheMeterRunCountRoundsTheSumOfOrificeAndLinearMeters) {
  ASSERT_TRUE(open(efm(QStringLiteral("COUNT.EFM"), 15, {{91, 1, 17, "1"}, {91, 1, 18, "2"}})));
  dorvex::OpenConfigData_971(component);
  EXPECT_EQ(dorvex::ConvertValue_971(component, 11, QStringLiteral("91"), QStringLiteral("1"), QString(), 0),
            QStringLiteral("3"));
}

TEST_F(Convert971, AParameterChangeShowsTheOptionBitItSets) {
  struct Case {
    int pointType, parameter, id;
    const char *oldIn, *newIn, *oldOut, *newOut;
  };
  // Each text becomes the worth of its bit in the older option byte, or 0 when the bit is clear.
  // Some options are inverted: for 103 parameter 2 it is "0" that gives 128. Others are choices,
  // not switches: for 112 parameter 21, "Wet" is 8, "As Delivered" 16 and "Dry" 0.
  const Case cases[] = {
      {113, 4, 3, "Disabled", "Enabled", "0", "16"},
      {113, 4, 3, "Enabled", "Disabled", "16", "0"},
      {115, 3, 3, "Alarming", "Disabled", "16", "0"},
      {103, 2, 1, "0", "1", "128", "0"},
      {103, 6, 1, "0", "1", "0", "8"},
      {107, 8, 1, "1", "0", "8", "0"},  // only one of the two changes
      {107, 8, 1, "0", "1", "0", "8"},
      {108, 5, 9, "1", "0", "0", "4"},
      {112, 4, 3, "Metric", "US", "8", "0"},
      {112, 17, 4, "Entered", "Calculated", "32", "0"},
      {112, 3, 8, "AGA8 Gross2", "AGA8 Gross1", "1", "3"},
      {112, 21, 8, "Wet", "Dry", "8", "0"},
      {112, 21, 8, "As Delivered", "Wet", "16", "8"},
      {113, 4, 0, "Disabled", "Enabled", "Disabled", "Enabled"},   // identifier outside 1 to 9
      {113, 4, 10, "Disabled", "Enabled", "Disabled", "Enabled"},
      {103, 99, 1, "0", "1", "0", "1"},                          // a pair the table lacks
  };
  for (const Case& c : cases) {
    // Both texts are passed by reference and overwritten in place, so every case needs fresh
    // copies.
    QString o = QString::fromLatin1(c.oldIn), n = QString::fromLatin1(c.newIn);
    dorvex::ConvertBinaryData_971(component, c.pointType, c.parameter, c.id, o, n);
    EXPECT_EQ(o, QString::fromLatin1(c.oldOut)) << c.pointType << "," << c.parameter << " id " << c.id;
    EXPECT_EQ(n, QString::fromLatin1(c.newOut)) << c.pointType << "," << c.parameter << " id " << c.id;
  }
  // Identifiers outside the range and pairs missing from the table are passed over without a word;
  // only a value that cannot be converted is reported.
  EXPECT_TRUE(host.messages.isEmpty());
  // A numeric rule on a value that is no number: told, and both stay.
  QString o = QStringLiteral("On"), n = QStringLiteral("1");
  // The same pair and identifier turned "1" into 8 above. Here the old value fails, so the new one
  // must stay "1" too: an event never ends up half converted.
  dorvex::ConvertBinaryData_971(component, 103, 6, 1, o, n);
  EXPECT_EQ(o, QStringLiteral("On"));
  EXPECT_EQ(n, QStringLiteral("1"));
  ASSERT_EQ(host.messages.size(), 1);
  EXPECT_TRUE(host.messages[0].startsWith(QStringLiteral("ConvertBinaryData_971 Error 13\r\n"))) << host.messages[0].toStdString();
}

TEST_F(Convert971, PointListsAndMeterInputs) {
  // The second argument maps inputs: parameter 25 of type 113 and parameter 13 of type 115 both
  // lead to parameter 46 of older type 7.
  useXref({}, QStringLiteral("(113, 25, 7, 46, 0), (115, 13, 7, 46, 0)"));
  ASSERT_TRUE(open(efm(QStringLiteral("LISTS.EFM"), 6,
                       {{113, 0, 0, "A"}, {113, 0, 1, "x"}, {113, 2, 0, "B"}, {115, 1, 0, "T"}})));
  // Each point number is listed once however many rows it has, and an empty entry closes the list.
  // A type without points gives a list with no closing entry either.
  EXPECT_EQ(dorvex::GetPointNumbers_971(component, 113), (QStringList{"0", "2", ""}));
  EXPECT_TRUE(dorvex::GetPointNumbers_971(component, 103).isEmpty());

  component.layout().load(component.efm());
  // The orifice count is the offset for turbine runs. With 2 orifice runs, turbine point 0 becomes
  // older point 2, while orifice point 1 keeps its number; both are zero-based here.
  component.efm().device().numOrificeRuns = 2;
  QString tlp = QStringLiteral("113,1,25");
  dorvex::ConvertMeterInputTLP_971(component, 1, 46, tlp);
  EXPECT_EQ(tlp, QStringLiteral("7, 1, 46"));
  tlp = QStringLiteral("115, 0, 13");
  dorvex::ConvertMeterInputTLP_971(component, 3, 46, tlp);
  EXPECT_EQ(tlp, QStringLiteral("7, 2, 46")) << "turbine runs follow the orifice runs";
  tlp = QStringLiteral("103,0,8");
  dorvex::ConvertMeterInputTLP_971(component, 2, 47, tlp);
  EXPECT_EQ(tlp, QStringLiteral("0, 0, 0")) << "a point the cross-reference lacks";
  // The reference as it was before conversion is kept under its run number, spacing included,
  // although the caller's string has been overwritten.
  EXPECT_EQ(component.converted971().mMeterInputTlp971[1][1], QStringLiteral("113,1,25"));
  EXPECT_EQ(component.converted971().mMeterInputTlp971[3][1], QStringLiteral("115, 0, 13"));
  EXPECT_TRUE(host.messages.isEmpty());

  // Run 6 is past the five runs the older layout holds. The call reports error 9 and must leave
  // the reference as it was.
  tlp = QStringLiteral("113,1,25");
  dorvex::ConvertMeterInputTLP_971(component, 6, 46, tlp);
  EXPECT_EQ(tlp, QStringLiteral("113,1,25"));
  ASSERT_EQ(host.messages.size(), 1);
  EXPECT_TRUE(host.messages[0].startsWith(QStringLiteral("ConvertMeterInputTLP_971 9\r\n")));
}

// A meter-run site: `orifice` and `turbine` meter points (numbers given),
// each on station 0 unless said, the station's segment 4.
std::vector<Row> site(const std::vector<int>& orifice, const std::vector<int>& turbine, int segment = 4) {
  // The order of these rows matters to callers that change one by index: station tag, station
  // segment, then a tag and a station for each run, so rows[3] is the first orifice run's station.
  // Stations are counted from 0 in a run's row but from 1 as points of type 112, so "0" means
  // point 1.
  std::vector<Row> rows{{112, 1, 0, "Station 1"}, {112, 1, 12, QString::number(segment)}};
  for (int n : orifice) {
    rows.push_back({113, n, 0, QStringLiteral("Orifice %1").arg(n)});
    rows.push_back({113, n, 11, "0"});
  }
  for (int n : turbine) {
    // A turbine run keeps its station in parameter 10, an orifice run in parameter 11.
    rows.push_back({115, n, 0, QStringLiteral("Turbine %1").arg(n)});
    rows.push_back({115, n, 10, "0"});
  }
  return rows;
}

// The columns are the older type, the source types, their parameters in the same order, a fixed
// logical number or NULL, the conversion identifier, the older parameter, the length and the data
// type. This row alone gives each run its tag, whichever kind it is.
const char* kRunTags = "(7, '113/115', '0/0', NULL, 0, 0, 10, 'AC')";

TEST_F(Convert971, AtMostFiveRunsAreConvertedOrificeFirst) {
  useXref(QString::fromLatin1(kRunTags));
  struct Case {
    const char* name;
    std::vector<int> orifice, turbine;
    QStringList tags;
    int orificeRuns, turbineRuns;
  };
  const Case cases[] = {
      {"SixOrificeTwoTurbine", {1, 2, 3, 4, 5, 6}, {1, 2},
       {"Orifice 1", "Orifice 2", "Orifice 3", "Orifice 4", "Orifice 5"}, 5, 0},
      {"ThreeOrificeFourTurbine", {1, 2, 3}, {1, 2, 3, 4},
       {"Orifice 1", "Orifice 2", "Orifice 3", "Turbine 1", "Turbine 2"}, 3, 2},
      {"TwoOrificeOneTurbine", {1, 2}, {1}, {"Orifice 1", "Orifice 2", "Turbine 1", "-", "-"}, 2, 1},
  };
  // The same component converts all three files in turn. The last one has only three runs, so its
  // "-" entries also show that runs 4 and 5 of the file before are gone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(open(efm(QStringLiteral("RUNS.EFM"), 6, site(c.orifice, c.turbine))));
    QVariant result;
    convert(QStringLiteral("RUNS"), &result);
    EXPECT_TRUE(result.toBool()) << host.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(runTags(), c.tags);
    EXPECT_EQ(component.converted971().gNumOrificeRuns, c.orificeRuns);
    EXPECT_EQ(component.converted971().gNumTurbineRuns, c.turbineRuns);
    // Runs are counted from 1 and entry 0 is a filler, hence one entry more than there are runs.
    EXPECT_EQ(component.converted971().gRunStation.size(), c.orificeRuns + c.turbineRuns + 1);
  }
}

TEST_F(Convert971, StationsSegmentsAndFirstPoints) {
  useXref(QString::fromLatin1(kRunTags));
  std::vector<Row> rows = site({1, 2}, {1});
  // The segment numbers 0, 4, 2, 3 differ from the row positions 0 to 3 on purpose, so that a
  // lookup by the wrong one shows.
  const QString segments = QStringLiteral(
      "INSERT INTO tHistorySegmentParameters (HistorySegmentID, SegmentNumber, NumConfiguredPoints, PeriodicEntries, "
      "DailyEntries) VALUES (0, 0, 10, 840, 35), (1, 4, 20, 840, 35), (2, 2, 30, 100, 10), (3, 3, 40, 1, 2);");
  ASSERT_TRUE(open(efm(QStringLiteral("SEG.EFM"), 6, rows, segments)));
  QVariant result;
  convert(QStringLiteral("SEG"), &result);
  ASSERT_TRUE(result.toBool()) << host.messages.join(QLatin1Char('|')).toStdString();
  const dorvex::Converted971& s = component.converted971();
  EXPECT_EQ(s.gRunStation, (QVector<qint16>{0, 1, 1, 1}));
  // The station names segment number 4, which is found in row 1, and it is that position the runs
  // get.
  EXPECT_EQ(s.gRunHistorySegment, (QVector<qint16>{0, 1, 1, 1}));
  ASSERT_EQ(s.mHistorySegments.size(), 5);
  std::vector<int> first, periodic;
  for (const auto& info : s.mHistorySegments) {
    first.push_back(info.FirstPoint);
    periodic.push_back(info.PeriodicEntries);
  }
  // The first points add up the configured points from position 1 on: 0, then 20, 20 + 30 = 50, 50
  // + 40 = 90. The 10 points of position 0 do not count. Position 4 has no row, so it gets a start
  // but no entries.
  EXPECT_EQ(first, (std::vector<int>{0, 0, 20, 50, 90}));
  EXPECT_EQ(periodic, (std::vector<int>{840, 840, 100, 1, 0}));

  // A run on a station whose segment number matches no segment: 0, and the run goes on.
  rows = site({1, 2}, {});
  // Run 1 now belongs to station 2, whose segment 30 is in no row; run 2 keeps station 1 and its
  // segment, so one unmatched run does not disturb the next.
  rows[3].value = "1";  // orifice 1 on station 2
  rows.push_back({112, 2, 12, "30"});
  ASSERT_TRUE(open(efm(QStringLiteral("SEG.EFM"), 6, rows, segments)));
  convert(QStringLiteral("SEG"), &result);
  ASSERT_TRUE(result.toBool());
  EXPECT_EQ(component.converted971().gRunStation, (QVector<qint16>{0, 2, 1}));
  EXPECT_EQ(component.converted971().gRunHistorySegment, (QVector<qint16>{0, 0, 1}));
}

TEST_F(Convert971, TheCrossReferencesOwnRules) {
  useXref(QStringLiteral(
      // Type 3 from 103, 106 and 107 one after the other; a slash list picks each type's parameter.
      "(3, '103/106/107', '0/0/0', NULL, 0, 0, 10, 'AC'),"
      "(3, '103/106/107', '4/8/12', NULL, 0, 1, 4, 'FL'),"
      // A Null type carries the type chosen before; the parameter is its own.
      "(3, NULL, '2', NULL, 0, 2, 4, 'FL'),"
      "(3, NULL, NULL, NULL, 253, 3, 10, 'AC'),"
      "(3, NULL, NULL, NULL, 254, 4, 1, 'UINT8'),"
      "(3, NULL, NULL, NULL, 255, 5, 1, 'UINT8'),"
      // A reference the file lacks stays empty; only the value 0 names no point.
      "(3, '103/106/107', '40/40/40', NULL, 0, 6, 3, 'TLP'),"
      "(3, NULL, '41/41/41', NULL, 0, 7, 3, 'TLP'),"
      // A fixed logical number reads that point for every point.
      "(3, '103', '0', '2', 0, 8, 10, 'AC'),"
      // Station values for each run.
      "(7, '113/115', '0/0', NULL, 0, 0, 10, 'AC'),"
      "(7, '112', '13', NULL, 0, 19, 4, 'FL'),"
      "(7, '113/115', '3/3', NULL, 3, 3, 1, 'BIN')"));
  // The file holds two points of type 103, three of 106 and one of 107. Uneven counts make a
  // numbering that restarts or skips within a type visible.
  std::vector<Row> rows = site({1}, {});
  rows.push_back({112, 1, 13, "14.73"});
  for (int n : {1, 2}) {
    rows.push_back({103, n, 0, QStringLiteral("AI %1").arg(n)});
    rows.push_back({103, n, 4, QStringLiteral("4.%1").arg(n)});
    rows.push_back({103, n, 2, QStringLiteral("1")});
    rows.push_back({103, n, 41, QStringLiteral("0")});
  }
  for (int n : {1, 2, 3}) {
    rows.push_back({106, n, 0, QStringLiteral("RTD %1").arg(n)});
    rows.push_back({106, n, 8, QStringLiteral("8.%1").arg(n)});
  }
  rows.push_back({107, 1, 0, "AO 1"});
  rows.push_back({107, 1, 12, "12.1"});
  ASSERT_TRUE(open(efm(QStringLiteral("XREF.EFM"), 6, rows)));
  QVariant result;
  convert(QStringLiteral("XREF"), &result);
  ASSERT_TRUE(result.toBool()) << host.messages.join(QLatin1Char('|')).toStdString();
  const QStringList tags{"AI 1", "AI 2", "RTD 1", "RTD 2", "RTD 3", "AO 1"};
  const QStringList firsts{"4.1", "4.2", "8.1", "8.2", "8.3", "12.1"};
  // Older number 3 is the first point of type 106, because two points of type 103 come before it;
  // its parameter 1 is then read from parameter 8, the second in the slash list, giving 8.1.
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    const auto r = converted(3, n);
    EXPECT_EQ(r.at(0), tags.at(n - 1));
    EXPECT_EQ(r.at(1), firsts.at(n - 1));
    EXPECT_EQ(r.at(3), QStringLiteral(" "));
    EXPECT_EQ(r.at(4), QStringLiteral("1"));
    EXPECT_EQ(r.at(5), QStringLiteral("0"));
    EXPECT_EQ(r.at(6), QString());
    EXPECT_EQ(r.at(8), QStringLiteral("AI 2"));
  }
  // Only the type 103 points have parameters 2 and 41 in this file, so these two rules are checked
  // on point 1 alone.
  EXPECT_EQ(converted(3, 1).at(2), QStringLiteral("1"));
  EXPECT_EQ(converted(3, 1).at(7), QStringLiteral("0, 0, 0"));
  EXPECT_EQ(converted(3, 7).size(), 0u);
  const auto run = converted(7, 1);
  EXPECT_EQ(run.at(0), QStringLiteral("Orifice 1"));
  EXPECT_EQ(run.at(19), QStringLiteral("14.73"));
  // With no option rows in the file, identifier 3 still gives 5 for an orifice run, the same 5
  // that the sum 125 starts from in the identifier test.
  EXPECT_EQ(run.at(3), QStringLiteral("5"));
  // Nothing for a type the cross-reference lacks.
  EXPECT_EQ(converted(15, 1).size(), 0u);
}

TEST_F(Convert971, AFailedTranslationLeavesNoOutputAndSaysWhy) {
  // The source type "x" is no number, so the translation stops with a type mismatch.
  useXref(QStringLiteral("(7, 'x/113', '0/0', NULL, 0, 0, 10, 'AC')"));
  ASSERT_TRUE(open(efm(QStringLiteral("BAD.EFM"), 6, site({1}, {}))));
  QVariant result;
  const QByteArray bytes = convert(QStringLiteral("BAD"), &result);
  EXPECT_TRUE(result.isValid());
  EXPECT_FALSE(result.toBool());
  EXPECT_TRUE(bytes.isEmpty());
  // The trailing wildcard also catches any file left under a longer name that begins with BAD.DET.
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("BAD.DET*")}).isEmpty());
  // The cause comes first and the general failure second. The component keeps the cause as its
  // last error, not the closing message.
  EXPECT_EQ(host.messages, (QStringList{QStringLiteral("ConvertData_971 Error 13\r\nType mismatch"),
                                        QStringLiteral("Kiv971 data conversion FAILED.")}));
  EXPECT_EQ(component.lastErrorNumber(), 13);
  EXPECT_EQ(component.lastErrorText(), QStringLiteral("Type mismatch"));

  // A missing station of a run fails the same way.
  useXref(QString::fromLatin1(kRunTags));
  // The sound cross-reference is back and the old messages are dropped, so this failure can only
  // come from the missing station, and index 1 is again the closing message.
  host.messages.clear();
  std::vector<Row> rows = site({1}, {});
  rows.erase(rows.begin() + 3);  // orifice 1 without its station
  ASSERT_TRUE(open(efm(QStringLiteral("BAD.EFM"), 6, rows)));
  convert(QStringLiteral("BAD"), &result);
  EXPECT_FALSE(result.toBool());
  EXPECT_EQ(host.messages.value(1), QStringLiteral("Kiv971 data conversion FAILED."));
}

// A thermocouple becomes an older analog input like the others: its scan
// period, alarms and deadband at their places (it has no reading range).
TEST_F(Convert971, AThermocoupleFillsItsAnalogInputRows) {
  std::vector<Row> rows{{103, 1, 0, "AI 1"}, {103, 1, 3, "1"},
                        {107, 1, 0, "TC 1"}, {107, 1, 5, "2.5"}, {107, 1, 11, "10"}, {107, 1, 12, "90"},
                        {107, 1, 15, "0.5"}};
  ASSERT_TRUE(open(efm(QStringLiteral("TC.EFM"), 6, rows)));
  QVariant result;
  convert(QStringLiteral("TC"), &result);
  ASSERT_TRUE(result.toBool()) << host.messages.join(QLatin1Char('|')).toStdString();
  // The thermocouple is older point 2, after the one point of type 103. Its parameters 5, 11, 12
  // and 15 land in 2, 8, 9 and 13, and the two places it has no source for hold "0".
  const auto tc = converted(3, 2);
  EXPECT_EQ(tc.at(0), QStringLiteral("TC 1"));
  EXPECT_EQ(tc.at(2), QStringLiteral("2.5"));
  EXPECT_EQ(tc.at(8), QStringLiteral("10"));
  EXPECT_EQ(tc.at(9), QStringLiteral("90"));
  EXPECT_EQ(tc.at(13), QStringLiteral("0.5"));
  EXPECT_EQ(tc.at(6), QStringLiteral("0"));
  EXPECT_EQ(tc.at(7), QStringLiteral("0"));
  EXPECT_EQ(converted(3, 1).at(2), QStringLiteral("1"));
}

// A fixed meter-run ordinal past the runs of the file reads no point: the
// conversion fails instead of taking point 0.
TEST_F(Convert971, AMeterOrdinalPastTheRunsFails) {
  // The second row asks for meter run 2 by a fixed number, while the site has a single orifice
  // run.
  useXref(QStringLiteral("(7, '113/115', '0/0', NULL, 0, 0, 10, 'AC'), (7, '113', '24', '2', 0, 45, 3, 'TLP')"));
  ASSERT_TRUE(open(efm(QStringLiteral("ORD.EFM"), 6, site({1}, {}))));
  QVariant result;
  convert(QStringLiteral("ORD"), &result);
  EXPECT_FALSE(result.toBool());
  EXPECT_EQ(host.messages.value(0), QStringLiteral("ConvertData_971 Error 9\r\nSubscript out of range"));
}

// Clones share their rows with the set they came from, but each keeps its own filter result. Code
// that holds a filtered clone while the set changes depends on both.
TEST(RowSetClear, EmptiesEveryCloneFilteredOrNot) {
  conv::RowSet set({QStringLiteral("PointType"), QStringLiteral("Value")});
  for (int i = 0; i < 5; ++i) set.append({15, QStringLiteral("v%1").arg(i)});
  conv::RowSet filtered = set.clone();
  filtered.setFilter({{QStringLiteral("PointType"), 15}});
  conv::RowSet plain = set.clone();
  ASSERT_EQ(filtered.count(), 5);
  set.clear();
  EXPECT_EQ(filtered.count(), 0);
  EXPECT_EQ(plain.count(), 0);
  // Reading the first row after the clear has to fail; a filter result from before must not hand
  // out an old value.
  EXPECT_THROW(filtered.value(0, QStringLiteral("Value")), conv::Failure);
  // Rows appended after the clear show in the clone after its next filter.
  set.append({15, QStringLiteral("new")});
  // The filter result is taken when setFilter is called, so the new row matches but stays unseen
  // until the filter is set again.
  EXPECT_EQ(filtered.count(), 0);
  filtered.setFilter({{QStringLiteral("PointType"), 15}});
  ASSERT_EQ(filtered.count(), 1);
  EXPECT_EQ(filtered.text(0, QStringLiteral("Value")), QStringLiteral("new"));
}

}  // namespace
