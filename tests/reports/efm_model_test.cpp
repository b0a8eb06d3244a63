// The EFM report model against EFM files of every meter family: the meter's
// kind, units, station, segment, contract hour and input TLPs as the file
// gives them; the parameter rows with their names and decoded values.
#include "efm_fixture.h"

#include "app/settings.h"
#include "runtime/error.h"

namespace efmtest {
namespace {

using cfgtest::ConfigFileBuilder;

// What the model works out of one file.
struct Kind {
  // 0 is a differential meter, 1 a linear one.
  qint16 meterType = 0;
  // Counted from 1, like the segment below; 0 means undefined. The files store both counted from
  // 0.
  qint16 station = 0;
  qint16 segment = 0;
  qint16 contractHour = 0;
  qint16 stationUnits = 0;
  bool vcone = false;
  bool coriolis = false;
  qint16 inputType = 0;
  // The edition as a year, 1985 or 1992, or 0 where none applies.
  qint16 aga3 = 0;
  qint16 unitsType = 0;
  qint32 pulseUnits = 0;
  // Compared as text, so they depend on the TLP display option. The low DP stays empty for a
  // linear meter.
  QString meterTlp, spTlp, tpTlp, lowDpTlp;
};

struct ModelCase {
  const char* name;
  int kivType;
  const char* version;
  qint16 pointType, pointNumber;
  // Adds the case's own points and values to a file that already has its device type and version.
  std::function<void(ConfigFileBuilder&)> rows;
  Kind expected;
};

// The cases read meter 2, so a model that always took the first point would fail. The flags are a
// sum of bits: "2" is linear, and "12" is 8 + 4, metric units plus the 1992 edition. The four
// input TLPs name different points (4 for low DP, 1 for the meter, 2 for SP, 3 for TP), so a
// mix-up between parameters 45 to 48 shows.
void olderMeter(ConfigFileBuilder& b, const char* flags, const char* meterInput = "3, 1, 19") {
  b.configByte(10, 2);  // two meters
  b.point(7, 1, {"Run 1"});
  b.point(7, 2, {"Run 2"});
  b.value(7, 2, 3, QString::fromLatin1(flags)).value(7, 2, 13, "Sales meter").value(7, 2, 43, "2");
  b.value(7, 2, 45, "3, 4, 19").value(7, 2, 46, QString::fromLatin1(meterInput)).value(7, 2, 47, "3, 2, 19");
  b.value(7, 2, 48, "3, 3, 19");
  // The contract hour expected of the older meters.
  b.value(15, 1, 10, "9");
}

// A linear meter whose uncorrected volume comes from pulse input 1 (position 6), its units 3.
void linearOnPulseInput(ConfigFileBuilder& b) {
  olderMeter(b, "2", "5, 6, 0");
  std::vector<std::uint8_t> positions(70, 0);
  // The TLP "5, 6, 0" gives a position in this table, while the units row below is stored under
  // point number 1. The model has to translate: entry 6 is the first one of type 5, hence pulse
  // input 1. Looking up point 6 or 7 directly would find no units.
  positions[6] = 5;
  b.position(positions).configByte(11, 1).value(5, 1, 20, "3");
}

void midMeter(ConfigFileBuilder& b, const char* flags) {
  // Three meter runs, with their points of types 22, 31, 45 and 47.
  for (int type : {22, 31, 45, 46, 47}) b.configByte(type + 24, 3);
  for (int n = 1; n <= 3; ++n) b.value(46, n, 0, QStringLiteral("Run %1").arg(n));
  b.value(46, 3, 1, "Check meter").value(46, 3, 2, QString::fromLatin1(flags));
  // In parameter order these are low DP, meter, SP and TP, the same order as parameters 45 to 48
  // of the older meter.
  b.value(46, 3, 47, "3, 4, 19").value(46, 3, 48, "3, 1, 19").value(46, 3, 49, "3, 2, 19").value(46, 3, 50, "3, 3, 19");
  b.value(15, 1, 10, "7").value(15, 1, 25, "1").value(13, 1, 30, "2");
}

// Builds a chain that the model must follow from run to contract hour. With station 1, the run
// points to station number 2, because stored numbers count from 0. That station's parameter 12 is
// 2, hence segment 3, and parameter 8 of segment 3 is the hour, 6. A slip of one anywhere lands on
// a point without these values.
void flagshipRun(ConfigFileBuilder& b, qint16 type, int station) {
  b.configByte(type - 35, 2);
  b.configByte(112 - 35, 2);
  b.configByte(124 - 35, 3);
  for (int n = 1; n <= 2; ++n) b.value(type, n, 0, QStringLiteral("FR%1").arg(n));
  b.value(type, 2, 1, "Turbine two");
  // The station reference is parameter 11 in an orifice run and parameter 10 in a turbine run.
  b.value(type, 2, type == 113 ? 11 : 10, QString::number(station));
  b.value(112, 2, 12, "2").value(112, 2, 4, "1");
  b.value(124, 3, 8, "6");
  if (type == 113) {
    b.value(113, 2, 24, "103, 4, 19").value(113, 2, 25, "103, 1, 19").value(113, 2, 27, "103, 2, 19");
    b.value(113, 2, 29, "103, 3, 19");
  } else {
    b.value(115, 2, 13, "105, 1, 19").value(115, 2, 15, "103, 2, 19").value(115, 2, 17, "103, 3, 19");
    // The input type. It is written for both turbine cases, but the model takes it only from 1.50
    // on: the 1.30 case expects 0.
    b.value(115, 2, 49, "1");
  }
}

// The expected values are positional, in the order of Kind's fields, so a field inserted in the
// middle of Kind shifts the values after it in these rows.
const ModelCase kModels[] = {
    {"OlderOrificeOnType2HasNoAga3Edition", 2, "1.10", 7, 2, [](ConfigFileBuilder& b) { olderMeter(b, "0"); },
     {0, 0, 0, 9, 0, false, false, 0, 0, 2, 0, "3, 1, 19", "3, 2, 19", "3, 3, 19", "3, 4, 19"}},
    {"OlderOrificeOnType3WithBit4Is1992InMetricUnits", 3, "1.10", 7, 2, [](ConfigFileBuilder& b) { olderMeter(b, "12"); },
     {0, 0, 0, 9, 1, false, false, 0, 1992, 2, 0, "3, 1, 19", "3, 2, 19", "3, 3, 19", "3, 4, 19"}},
    {"OlderOrificeOnType18WithoutBit4Is1985", 18, "1.10", 7, 2, [](ConfigFileBuilder& b) { olderMeter(b, "0"); },
     {0, 0, 0, 9, 0, false, false, 0, 1985, 2, 0, "3, 1, 19", "3, 2, 19", "3, 3, 19", "3, 4, 19"}},
    {"OlderLinearOnType2At110ReadsItsPulseInputsUnits", 2, "1.10", 7, 2,
     linearOnPulseInput,
     {1, 0, 0, 9, 0, false, false, 0, 0, 2, 3, "5, 6, 0", "3, 2, 19", "3, 3, 19", ""}},
    {"OlderLinearOnType16At110ReadsItsPulseInputsUnits", 16, "1.10", 7, 2,
     linearOnPulseInput,
     {1, 0, 0, 9, 0, false, false, 0, 0, 2, 3, "5, 6, 0", "3, 2, 19", "3, 3, 19", ""}},
    {"OlderLinearBefore110KeepsPulseUnits0", 2, "1.00", 7, 2,
     linearOnPulseInput,
     {1, 0, 0, 9, 0, false, false, 0, 0, 2, 0, "5, 6, 0", "3, 2, 19", "3, 3, 19", ""}},
    {"MidOrificeOnType4IsVconeByItsFirmwarePart", 4, "1.10", 46, 3, [](ConfigFileBuilder& b) { midMeter(b, "0"); },
     {0, 0, 0, 7, 1, true, false, 0, 0, 0, 0, "3, 1, 19", "3, 2, 19", "3, 3, 19", "3, 4, 19"}},
    {"MidOrificeOnType8IsVconeByPointType22", 8, "1.10", 46, 3,
     [](ConfigFileBuilder& b) {
       midMeter(b, "0");
       // The V-Cone flag lies in the type 22 point with the meter's own number, here 3.
       b.value(22, 3, 20, "1");
     },
     {0, 0, 0, 7, 1, true, false, 0, 0, 0, 0, "3, 1, 19", "3, 2, 19", "3, 3, 19", "3, 4, 19"}},
    {"MidOrificeOnType5IsNeverVcone", 5, "1.10", 46, 3,
     [](ConfigFileBuilder& b) {
       midMeter(b, "0");
       // The same flag as in the type 8 case above, which a type 5 device must ignore.
       b.value(22, 3, 20, "1");
     },
     {0, 0, 0, 7, 1, false, false, 0, 0, 0, 0, "3, 1, 19", "3, 2, 19", "3, 3, 19", "3, 4, 19"}},
    {"MidLinearOnType10CoriolisTakesItsInputType", 10, "2.00", 46, 3,
     [](ConfigFileBuilder& b) {
       midMeter(b, "2");
       // The spaces and lower case are deliberate: the meter must still be recognised as Coriolis.
       // Its input type then comes from parameter 2 of the type 31 point.
       b.value(47, 3, 72, " coriolis ").value(31, 3, 2, "1");
     },
     {1, 0, 0, 7, 1, false, true, 1, 0, 0, 0, "3, 1, 19", "3, 2, 19", "3, 3, 19", ""}},
    {"MidLinearOnType10OtherwiseByBit64", 10, "2.00", 46, 3,
     [](ConfigFileBuilder& b) {
       midMeter(b, "2");
       // With any other text in parameter 72 the type 31 point is left out, and a set bit 64 in
       // parameter 4 means input type 0.
       b.value(47, 3, 72, "Turbine").value(46, 3, 4, "64");
     },
     {1, 0, 0, 7, 1, false, false, 0, 0, 0, 0, "3, 1, 19", "3, 2, 19", "3, 3, 19", ""}},
    {"MidLinearOnType5KeepsInputType0", 5, "1.10", 46, 3, [](ConfigFileBuilder& b) { midMeter(b, "2"); },
     {1, 0, 0, 7, 1, false, false, 0, 0, 0, 0, "3, 1, 19", "3, 2, 19", "3, 3, 19", ""}},
    {"OrificeRunTakesItsStationSegmentAndContractHour", 6, "3.30", 113, 2,
     [](ConfigFileBuilder& b) { flagshipRun(b, 113, 1); },
     {0, 2, 3, 6, 1, false, false, 0, 0, 0, 0, "103, 1, 19", "103, 2, 19", "103, 3, 19", "103, 4, 19"}},
    {"OrificeRunWithoutAStationIsUndefinedNotStation1", 6, "3.30", 113, 2,
     [](ConfigFileBuilder& b) {
       flagshipRun(b, 113, 1);
       // Without the row, the reference must not fall back to 0, which would mean station 1.
       // Station, segment and contract hour are expected to be 0 together, since the last two are
       // reached through the station.
       b.sql(QStringLiteral("DELETE FROM tConfigData WHERE PointType = 113 AND Parameter = 11"));
     },
     {0, 0, 0, 0, 0, false, false, 0, 0, 0, 0, "103, 1, 19", "103, 2, 19", "103, 3, 19", "103, 4, 19"}},
    {"TurbineRunBefore150KeepsInputType0", 15, "1.30", 115, 2, [](ConfigFileBuilder& b) { flagshipRun(b, 115, 1); },
     {1, 2, 3, 6, 1, false, false, 0, 0, 0, 0, "105, 1, 19", "103, 2, 19", "103, 3, 19", ""}},
    {"TurbineRunFrom150TakesInputType", 6, "3.30", 115, 2, [](ConfigFileBuilder& b) { flagshipRun(b, 115, 1); },
     {1, 2, 3, 6, 1, false, false, 1, 0, 0, 0, "105, 1, 19", "103, 2, 19", "103, 3, 19", ""}},
};

class ModelKinds : public EfmTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelKinds, AreWorkedOutFromTheFile) {
  const ModelCase& c = GetParam();
  // Set before the model is built, because the expected TLPs are written in this form.
  app::options().setDisplayTlp(2);  // TLPs as numbers
  // A type 4 device's V-Cone firmware shows in its part number.
  const QString part = c.kivType == 4 ? QStringLiteral("W68216") : QString();
  ConfigFileBuilder file = efmFile(c.kivType, QString::fromLatin1(c.version), QStringLiteral("North Well"), part);
  c.rows(file);
  const auto m = model(file, c.pointType, c.pointNumber);
  // On failure this prints the messages raised while loading, which say more than the null model
  // does.
  ASSERT_TRUE(m) << messages->texts().join('\n').toStdString();
  const Kind& e = c.expected;
  EXPECT_EQ(m->MeterType(), e.meterType);
  EXPECT_EQ(m->StationNumber(), e.station);
  EXPECT_EQ(m->HistorySegment(), e.segment);
  EXPECT_EQ(m->ContractHour(), e.contractHour);
  EXPECT_EQ(m->StationUnits(), e.stationUnits);
  EXPECT_EQ(m->IsVconeMeter(), e.vcone);
  EXPECT_EQ(m->IsCoriolisMeter(), e.coriolis);
  EXPECT_EQ(m->MeterInputType(), e.inputType);
  EXPECT_EQ(m->AGA3CalcVersion(), e.aga3);
  EXPECT_EQ(m->UnitsType(), e.unitsType);
  EXPECT_EQ(m->PulseInputUnits(), e.pulseUnits);
  EXPECT_EQ(m->MeterTlp(), e.meterTlp);
  EXPECT_EQ(m->SpTlp(), e.spTlp);
  EXPECT_EQ(m->TpTlp(), e.tpTlp);
  EXPECT_EQ(m->LowDpTlp(), e.lowDpTlp);
  // A file with everything in place must load without a single message to the user.
  EXPECT_EQ(messages->texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Efm, ModelKinds, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

// The V-Cone search of an orifice run: a search point of type 61 names the
// run's own point (its number only) in parameter 1, in either TLP form.
struct VconeCase {
  const char* name;
  // 1 shows TLPs by name, 2 by number.
  qint16 displayTlp;
  std::vector<QString> searchPoints;  // parameter 1 of points 1, 2, ... of type 61; empty: the file has none
  bool vcone;
};

// The run under test is number 2, which a TLP writes as point 1. So "113, 1, 3" matches, "113, 0,
// 3" means the first run, and "7, 1, 3" matches although its type differs. In the second case the
// undefined first search point must not end the search before the matching one.
const VconeCase kVcones[] = {
    {"NoSearchPointsIsNoVcone", 2, {}, false},
    {"ANumbersTlpNamingTheRunIsVcone", 2, {"0, 0, 0", "113, 1, 3"}, true},
    {"ThePointNumberAloneIsCompared", 2, {"7, 1, 3"}, true},
    {"AnotherPointIsNoVcone", 2, {"113, 0, 3"}, false},
    {"ANamesTlpNamingTheRunIsVcone", 1, {"113, 1, 3"}, true},
    {"AnUndefinedSearchPointIsSkipped", 1, {"0, 0, 0"}, false},
};

class VconeSearch : public EfmTest, public ::testing::WithParamInterface<VconeCase> {};

TEST_P(VconeSearch, NamesTheRunsOwnPoint) {
  const VconeCase& c = GetParam();
  app::options().setDisplayTlp(c.displayTlp);
  ConfigFileBuilder file = efmFile(6, QStringLiteral("3.30"));
  flagshipRun(file, 113, 1);
  // With no search points the count byte is left alone, so the file has no points of type 61.
  if (!c.searchPoints.empty()) file.configByte(61 - 35, static_cast<std::uint8_t>(c.searchPoints.size()));
  // Points are numbered from 1, the vector from 0.
  for (size_t i = 0; i < c.searchPoints.size(); ++i) file.value(61, static_cast<int>(i) + 1, 1, c.searchPoints[i]);
  const auto m = model(file, 113, 2);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->IsVconeMeter(), c.vcone);
}

INSTANTIATE_TEST_SUITE_P(Efm, VconeSearch, ::testing::ValuesIn(kVcones),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EfmTest, TheVconeFirmwarePartIsASetting) {
  // The setting replaces the built-in part number instead of adding to it: W68216, which marks a
  // V-Cone in the model cases above, must now read as an ordinary meter.
  app::saveSetting(QStringLiteral("EfmReport"), QStringLiteral("VconePartNumber"), QStringLiteral("W99999"));
  for (const char* part : {"W68216", "W99999"}) {
    ConfigFileBuilder file = efmFile(4, QStringLiteral("1.10"), QStringLiteral("North Well"), QString::fromLatin1(part));
    midMeter(file, "0");
    EXPECT_EQ(model(file, 46, 3)->IsVconeMeter(), QLatin1String(part) == QLatin1String("W99999")) << part;
  }
}

// --- GetReportData -------------------------------------------------------------------

TEST_F(EfmTest, ReportDataGivesTwoParametersARowAndAnOddListLeavesTheLastRightHalfEmpty) {
  app::options().setDisplayTlp(2);
  ConfigFileBuilder file = efmFile(3, QStringLiteral("1.10"));
  olderMeter(file, "0");
  file.value(7, 2, 23, "1.5").value(7, 2, 24, "0.25");
  const auto m = model(file, 7, 2);
  ASSERT_TRUE(m);
  // Three items make two rows: 23 and 24 share the first, and 13 stands alone in the left half of
  // the second.
  const auto rows = m->GetReportData(7, 2, {23, 24, 13});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0], (efmreport::ReportRow{"Nitrogen", "1.5", "CO2", "0.25"}));
  EXPECT_EQ((*rows)[1], (efmreport::ReportRow{"Meter description", "Sales meter", "", ""}));
  // An empty list is a success with no rows, which is different from the empty optional that means
  // no result.
  const auto none = m->GetReportData(7, 2, {});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST_F(EfmTest, ADecimalItemNamesAParameterOfAnotherPointTypeAtTheSamePointNumber) {
  app::options().setDisplayTlp(2);
  ConfigFileBuilder file = efmFile(3, QStringLiteral("1.10"));
  olderMeter(file, "0");
  file.value(15, 2, 10, "11");
  const auto m = model(file, 7, 2);
  // The whole part is the point type and three decimals are the parameter: 15.010 is parameter 10
  // of type 15. The fixed three digits matter, as 15.010 and 15.01 are the same double.
  const auto rows = m->GetReportData(7, 2, {15.010, 13});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0][1], QStringLiteral("11.0"));  // point 2 of type 15 (a single), not point 1
  EXPECT_EQ((*rows)[0][3], QStringLiteral("Sales meter"));
}

// Two-part names by meter type and the V-Cone names.
struct NameCase {
  const char* name;
  const char* flags;  // 46.2: bit value 2 is a linear meter
  bool vcone;
  std::vector<double> list;
  QStringList names;
};

// Parameters 48 and 51 have a two-part dictionary name, divided by a bar, and the meter type picks
// the part. The V-Cone row also covers a decimal item: 45.006 is parameter 6 of type 45, and it is
// renamed as well.
const NameCase kNames[] = {
    {"ADifferentialMeterPrintsThePartBeforeTheBar", "0", false, {48, 51},
     {"Differential pressure input definition", "Differential pressure value"}},
    {"ALinearMeterPrintsThePartAfterIt", "2", false, {48, 51},
     {"Uncorrected volume input definition", "Uncorrected volume value"}},
    {"AVconeMeterNamesItsDiameterAndCorrection", "0", true, {10, 45.006}, {"V-Cone Diameter", "V-Cone Correction Factor"}},
    {"OtherMetersKeepTheDictionaryNames", "0", false, {10, 13}, {"Orifice Diameter", "Base Pressure"}},
};

class ReportNames : public EfmTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ReportNames, FollowTheMeter) {
  const NameCase& c = GetParam();
  // Device type 8 is needed here, since it reads the V-Cone flag from the type 22 point written
  // below.
  ConfigFileBuilder file = efmFile(8, QStringLiteral("1.10"));
  midMeter(file, c.flags);
  if (c.vcone) file.value(22, 3, 20, "1");
  const auto m = model(file, 46, 3);
  ASSERT_TRUE(m);
  const auto rows = m->GetReportData(46, 3, c.list);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  // Columns 0 and 2 hold the names, 1 and 3 the values, which this test leaves aside.
  EXPECT_EQ(QStringList({(*rows)[0][0], (*rows)[0][2]}), c.names);
}

INSTANTIATE_TEST_SUITE_P(Efm, ReportNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// --- ParameterValue -------------------------------------------------------------------

TEST_F(EfmTest, ParameterValuesAreFormattedByTheirDataTypeAndAMissingRowKeepsThePlaceholder) {
  app::options().setDisplayTlp(2);
  ConfigFileBuilder file = efmFile(3, QStringLiteral("1.10"));
  olderMeter(file, "0");
  // The stored text has eight significant digits, and the expected 0.9 shows that fewer are
  // printed; with eight, the trailing 4 would appear.
  file.value(7, 2, 23, "0.90000004");  // FL
  const auto m = model(file, 7, 2);
  EXPECT_EQ(m->ParameterValue(7, 2, 23), QStringLiteral("0.9"));
  EXPECT_EQ(m->ParameterValue(7, 2, 13), QStringLiteral("Sales meter"));
  // Parameter 24 was never written to the file, so there is no row to format.
  EXPECT_EQ(m->ParameterValue(7, 2, 24), QStringLiteral("#TLP#"));
}

// --- SectionSelected ------------------------------------------------------------------

TEST_F(EfmTest, SectionsOutsideTheListReadFalseAndIgnoreWrites) {
  clsEfmReport m;
  // The two values lie just outside the valid range, 0 to 4. The write comes first, so the read
  // also proves that nothing was stored.
  for (int i : {-1, 5}) {
    m.SectionSelected(i, true);
    EXPECT_FALSE(m.SectionSelected(i));
  }
  m.SectionSelected(4, true);
  EXPECT_TRUE(m.SectionSelected(4));
  // Selecting one section must leave its neighbour as it was.
  EXPECT_FALSE(m.SectionSelected(3));
}

TEST_F(EfmTest, AMeterPointTypeTheReportDoesNotKnowShowsNoReport) {
  ConfigFileBuilder file = efmFile(3, QStringLiteral("1.10"));
  olderMeter(file, "0");
  const auto m = model(file, 8, 1, false);
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->ShowTheReport());
  // The false result alone would not rule out a preview window that was already created, so the
  // open top-level windows are searched too.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<report::ReportPreview*>(w), nullptr);
}

}  // namespace
}  // namespace efmtest
