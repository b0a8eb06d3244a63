// Coded parameter values as words, meter captions and the history reports'
// unit captions, against the word lists of the built dictionary.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/test_databases.h"
#include "db_fixture.h"
#include "dictionary/user_data_points.h"
#include "dictionary/value_descriptions.h"

namespace {

// Each test works on its own copy of the built databases in a temporary folder, with a view whose
// device type and protocol version are set per case.
class ValueDescriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The databases are copied before they are opened. If the copy fails, the assertion ends the
    // set-up here and the test body is not run.
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    // Installed before the databases are opened, so a message shown while opening them is recorded
    // too.
    messages = ui::installScriptedInteraction();
    openProgramDatabases(dir.path());
  }
  void TearDown() override {
    // The view lives until the fixture is destroyed, which is after this function. The user data
    // points are released here, so that their own scratch database is gone before the program's
    // databases close.
    view.data.setUserDataPoints(nullptr);
    closeProgramDatabases();
  }
  // The version is kept as text because the decoding compares it as text.
  void on(qint16 kivType, const char* version) {
    view.data.KivType = kivType;
    view.data.KivProtocolVersion = QString::fromUtf8(version);
  }

  // Declared first and therefore destroyed last. The folder is removed after TearDown has closed
  // the files in it.
  QTemporaryDir dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
  dbtest::TestView view;
};

// Decoded values with several parts are joined by carriage return and line feed, with none after
// the last line. The expected texts must be built the same way to match.
QString lines(std::initializer_list<const char*> parts) {
  QStringList l;
  for (const char* p : parts) l << QString::fromUtf8(p);
  return l.join(QStringLiteral("\r\n"));
}

// One row of the table below. The point type and parameter select how the value is decoded; the
// fields after the value matter for some kinds only, and the others ignore them.
struct DecodeCase {
  const char* what;
  qint16 kivType;
  const char* version;
  qint16 pointType;
  qint16 parameter;
  const char* value;
  bool longForm;
  qint16 meterType;
  qint16 stationUnits;
  bool vCone;
  QString expected;
};

TEST_F(ValueDescriptions, DecodesEachKindOfCodedValue) {
  // Values are rounded to 16 bits before the lookup. "0.5" rounds to the even 0 and "abc" counts
  // as 0, so both give "Rate". "99999" does not fit and counts as -1, which is still non-zero and
  // gives "Enabled". An unlisted value becomes "?" for the pulse value, while other kinds return
  // it unchanged, as material 3 does. Adding one to 32767 would overflow, so that value comes back
  // as it is.
  const DecodeCase cases[] = {
      {"pulse value 1", 6, "3.00", 5, 2, "1", false, 0, 0, false, "Today's Total"},
      {"pulse value not listed", 6, "3.00", 5, 2, "7", false, 0, 0, false, "?"},
      {"pulse value beyond 16 bits", 6, "3.00", 5, 2, "40000", false, 0, 0, false, "?"},
      {"pulse value not a number", 6, "3.00", 5, 2, "abc", false, 0, 0, false, "Rate"},
      {"pulse value rounds half to even", 6, "3.00", 5, 2, "0.5", false, 0, 0, false, "Rate"},
      {"pulse rate period", 6, "3.00", 5, 3, "2", false, 0, 0, false, "EU/day"},
      {"pulse conversion on type 2 at 1.10", 2, "1.10", 5, 20, "3", false, 0, 0, false, "CCF/100M3"},
      {"pulse conversion below 1.10", 2, "1.06", 5, 20, "3", false, 0, 0, false, "3"},
      {"pulse conversion on another type", 4, "2.40", 5, 20, "3", false, 0, 0, false, "3"},
      {"C1 in short form", 2, "1.10", 7, 3, "22", false, 0, 0, false, "22"},
      {"C1 long form", 2, "1.10", 7, 3, "22", true, 0, 0, false,
       lines({"Calc Version: 1992 AGA7", "Units: English", "Alarming: Enabled"})},
      {"C2 meter type 0 on type 2", 2, "1.10", 7, 4, "0", true, 0, 0, false,
       lines({"Pressure: Flange Tap, Downstream, Gauge", "Specific Gravity: Calculated", "Heating Value Basis: Mass",
              "Heating Value: Calculated", "Log Methane Adjust: Enabled"})},
      {"C2 meter type 1 on type 2", 2, "1.10", 7, 4, "0", true, 1, 0, false,
       lines({"Pressure: Gauge", "Specific Gravity: Calculated", "Heating Value Basis: Mass",
              "Heating Value: Calculated", "Log Methane Adjust: Enabled"})},
      {"C2 on type 4 has gravity", 4, "2.40", 7, 4, "255", true, 0, 0, false,
       lines({"Pressure: Pipe Tap, Upstream, Absolute", "Specific Gravity: Entered", "Heating Value Basis: Volume",
              "Heating Value: Entered", "Gravitational Acceleration: Entered", "Log Methane Adjust: Disabled"})},
      {"C2 of type 46 with meter type 1 has no gravity", 4, "2.40", 46, 4, "32", true, 1, 0, false,
       lines({"Pressure: Gauge", "Specific Gravity: Calculated", "Heating Value Basis: Mass",
              "Heating Value: Calculated", "Log Methane Adjust: Enabled"})},
      {"material M3", 6, "3.00", 7, 12, "2", false, 0, 0, false, "Carbon Steel"},
      {"material M3 not listed", 6, "3.00", 7, 12, "3", false, 0, 0, false, "3"},
      {"scaled volume, US", 2, "1.10", 7, 43, "2", true, 0, 0, false, "10MCF"},
      {"scaled volume, metric", 2, "1.10", 7, 43, "1", true, 0, 1, false, "100M3"},
      {"scaled volume in short form", 2, "1.10", 7, 43, "1", false, 0, 1, false, "1"},
      {"enabled by any non-zero", 6, "3.00", 7, 44, "-3", false, 0, 0, false, "Enabled"},
      {"non-zero: beyond 16 bits counts as -1", 6, "3.00", 46, 46, "99999", false, 0, 0, false, "Enabled"},
      {"archive A8 trailing blank", 6, "3.00", 8, 58, "129", false, 0, 0, false, "Accumulate "},
      {"archive A8 FST minute", 6, "3.00", 8, 2, "64", false, 0, 0, false, "FST Minute"},
      {"point type 8 parameter 60 not coded", 6, "3.00", 8, 60, "129", false, 0, 0, false, "129"},
      {"averaging B", 6, "3.00", 8, 59, "13", false, 0, 0, false, "Per Day"},
      {"archive AH has no 64", 6, "3.00", 130, 3, "64", false, 0, 0, false, "64"},
      {"archive AH of type 143", 6, "3.00", 143, 3, "67", false, 0, 0, false, "FST Time"},
      {"averaging of type 142", 6, "3.00", 142, 4, "3", false, 0, 0, false, "Flow Weighted Linear"},
      {"C3", 6, "3.00", 41, 2, "19", true, 0, 0, false,
       lines({"Fpv Method: AGA8 Gross I", "Heating Value Basis: As Delivered", "Atmospheric Pressure: Calculated"})},
      {"C4 meter type 0", 6, "3.00", 45, 0, "6", true, 0, 0, false,
       lines({"Pf Deadweight Calibrator: Enabled", "hw Deadweight Calibrator: Enabled"})},
      {"C4 meter type 1", 6, "3.00", 45, 0, "6", true, 1, 0, false, "Pf Deadweight Calibrator: Enabled"},
      {"C5 V-Cone on type 4", 4, "2.40", 46, 2, "8", true, 0, 0, true,
       lines({"Calc Standard: V-Cone", "Units: Metric", "Alarming: Disabled"})},
      {"C5 default", 4, "2.40", 46, 2, "2", true, 0, 0, false,
       lines({"Calc Standard: 1992, AGA7", "Units: English", "Alarming: Disabled"})},
      {"C5 on type 10 without a match", 10, "1.30", 46, 2, "16", true, 0, 0, false,
       lines({"Units: English", "Alarming: Enabled"})},
      {"C6 on type 10", 10, "1.30", 46, 3, "160", true, 1, 0, false,
       lines({"Heating Value Basis: Dry", "Atmospheric Pressure: Calculated", "Gas Quality: Live",
              "K Factor Calculation: Multiple Factors"})},
      {"C6 on type 6", 6, "3.00", 46, 3, "160", true, 1, 0, false,
       lines({"Fpv Method: AGA8 Detail", "Heating Value Basis: Dry", "Atmospheric Pressure: Calculated"})},
      {"C6 on type 4 at 2.30: neither line", 4, "2.30", 46, 3, "0", true, 1, 0, false,
       lines({"Fpv Method: AGA8 Detail", "Heating Value Basis: Dry", "Atmospheric Pressure: Calculated"})},
      {"C6 on type 4 at 2.40 with meter type 0: no K factor", 4, "2.40", 46, 3, "0", true, 0, 0, false,
       lines({"Fpv Method: AGA8 Detail", "Heating Value Basis: Dry", "Atmospheric Pressure: Calculated",
              "Gas Quality: Constant"})},
      {"C6 version 10.00 sorts before 2.30", 4, "10.00", 46, 3, "0", true, 1, 0, false,
       lines({"Fpv Method: AGA8 Detail", "Heating Value Basis: Dry", "Atmospheric Pressure: Calculated"})},
      {"material M6", 6, "3.00", 46, 12, "5", false, 0, 0, false, "Monel 400"},
      {"material M6 above 5", 6, "3.00", 46, 9, "6", false, 0, 0, false, "6"},
      {"standard, V-Cone", 6, "3.00", 112, 1, "0", false, 0, 0, true, "V-Cone"},
      {"standard 0", 6, "3.00", 112, 1, "0", false, 0, 0, false, lines({"AGA3-92/", "AGA7-96/", "AGA11-2003"})},
      {"standard 2", 6, "3.00", 112, 1, "2", false, 0, 0, false, lines({"ISO5167-98/", "API 12-95/", "ISO10790-1999"})},
      {"standard not listed", 6, "3.00", 112, 1, "4", false, 0, 0, false, "4"},
      {"year only 0", 6, "3.00", 112, 2, "1", false, 0, 0, false, "1"},
      {"heating value basis", 6, "3.00", 112, 21, "2", false, 0, 0, false, "As Delivered"},
      {"don't use", 6, "3.00", 112, 46, "0", false, 0, 0, false, "Don't Use"},
      {"tap location", 6, "3.00", 113, 3, "1", false, 0, 0, false, "Upstream"},
      {"plus one", 6, "3.00", 113, 11, "0", false, 0, 0, false, "1"},
      {"plus one at 32767", 6, "3.00", 113, 11, "32767", false, 0, 0, false, "32767"},
      {"plus one of type 115", 6, "3.00", 115, 10, "4", false, 0, 0, false, "5"},
      {"mass", 6, "3.00", 115, 49, "1", false, 0, 0, false, "Mass"},
      {"volume", 6, "3.00", 115, 49, "0", false, 0, 0, false, "Volume"},
      {"not a coded parameter", 6, "3.00", 3, 14, "12.5", false, 0, 0, false, "12.5"},
  };
  for (const DecodeCase& c : cases) {
    // Device type and version are set before each decode because they change which lines appear.
    // The value 160 for point type 46, parameter 3 gives a gas quality line on type 10 but an AGA8
    // line on type 6. Versions compare as text: '1' sorts before '2', so "10.00" is treated as
    // older than "2.30".
    on(c.kivType, c.version);
    // Meter type and the V-Cone flag change the result for an equal value. The value 6 for point
    // type 45 gives two calibrator lines with meter type 0 and one with meter type 1. With the
    // V-Cone flag set, the standard of point type 112 is "V-Cone", although the same value 0
    // otherwise lists three standards.
    EXPECT_EQ(DbSupport::DecodeParameterValue(&view, c.pointType, c.parameter, QString::fromUtf8(c.value), c.longForm,
                                              c.meterType, c.stationUnits, c.vCone)
                  .toStdString(),
              c.expected.toStdString())
        << c.what;
  }
  // Checked once after all the cases: values that are not numbers, do not fit or are not listed
  // are handled without telling the user.
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ValueDescriptions, CalcStandardOfTheMixerFollowsTheLastMatchingUserPointType) {
  on(8, "1.10");
  auto points = std::make_shared<clsUserDataPoints>();
  view.data.setUserDataPoints(points);
  const char* descriptions[] = {"Iso5167 calc", "VCone233 calc"};
  // The two points get the types 60 and 61, in that order. The order matters, because a later
  // match replaces an earlier one.
  for (int i = 0; i < 2; ++i) {
    auto point = points->Add(QString::number(i), static_cast<qint16>(60 + i), QString::fromUtf8(descriptions[i]), 1);
    ASSERT_NE(point, nullptr);
    // Add writes the description to the scratch table but does not set it on the object. The
    // decoding looks at the object, so it is set here by hand.
    point->Description = QString::fromUtf8(descriptions[i]);
  }
  // The V-Cone point comes last and decides when the meter is a V-Cone one.
  EXPECT_EQ(DbSupport::DecodeParameterValue(&view, 46, 2, QStringLiteral("0"), true, 0, 0, true).toStdString(),
            lines({"Calc Standard: V-Cone", "Units: English", "Alarming: Disabled"}).toStdString());
  // The V-Cone point is still the last one, but without the flag it does not count as a match. The
  // earlier Iso5167 point then decides. The value 0 itself gives English units and disabled
  // alarming in both checks.
  EXPECT_EQ(DbSupport::DecodeParameterValue(&view, 46, 2, QStringLiteral("0"), true, 0, 0, false).toStdString(),
            lines({"Calc Standard: ISO5167", "Units: English", "Alarming: Disabled"}).toStdString());
}

TEST_F(ValueDescriptions, FailuresGiveTheValueUnchanged) {
  // With no view there is no device type to decode by, and the value comes back as it was given.
  EXPECT_EQ(DbSupport::DecodeParameterValue(nullptr, 5, 2, QStringLiteral("1")), QStringLiteral("1"));
  // Without the dictionary's word lists the value stays as it is, and a later
  // call with the dictionary open again reads them.
  on(6, "3.00");
  // The fixture's databases are closed in the middle of the test and must be opened again below,
  // both for the last check and for TearDown, which closes them once more.
  closeProgramDatabases();
  EXPECT_EQ(DbSupport::DecodeParameterValue(&view, 5, 2, QStringLiteral("1")), QStringLiteral("1"));
  openProgramDatabases(dir.path());
  // The same call now succeeds. The failed attempt must not be remembered as an empty word list,
  // or every later value would stay undecoded.
  EXPECT_EQ(DbSupport::DecodeParameterValue(&view, 5, 2, QStringLiteral("1")), QStringLiteral("Today's Total"));
  EXPECT_TRUE(messages->messages.empty());
}

// A plain test without the fixture, since splitting the text needs neither a view nor a database.
TEST(MeterTypeText, PicksTheHalfOfTheMeterType) {
  struct Case {
    qint16 meterType;
    const char* text;
    // The text is split at the first '|' only, so "a|b|c" leaves "b|c" as the second half. Meter
    // type 0 takes the first half, and 1 and 7 both take the second. Without a '|' the whole text
    // serves, and the result is trimmed in each case. An empty first half stays empty and does not
    // fall back to the second.
    const char* expected;
  } const cases[] = {
      {0, " Orifice Setup | Turbine Setup ", "Orifice Setup"},
      {1, " Orifice Setup | Turbine Setup ", "Turbine Setup"},
      {7, "a|b|c", "b|c"},
      {1, "  Plain  ", "Plain"},
      {0, "|Second", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DbSupport::GetMeterTypeText(c.meterType, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
        << c.text << " " << c.meterType;
  }
}

TEST_F(ValueDescriptions, VolumeAndEnergyCaptions) {
  struct Case {
    qint16 kivType;
    const char* version;
    qint16 stationUnits;
    qint16 unitsType;
    const char* volume;
    // Device type 2 at version 1.10 chooses the scale by unitsType: 1 gives CCF and 2 gives 10MCF,
    // with 100M3 and 10kM3 as the metric pair. At 1.06 the same unitsType 2 gives plain MCF, as on
    // device type 6. Station units of 1 or 2 both lead to metric captions here.
    const char* energy;
  } const cases[] = {
      {6, "3.00", 0, 2, "MCF", "MMBTU"},        {6, "3.00", 2, 0, "kM3", "GJ"},
      {2, "1.10", 0, 2, "10MCF", "MMMBTU"},     {2, "1.10", 0, 1, "CCF", "MBTU"},
      {2, "1.10", 1, 1, "100M3", "MJ"},         {2, "1.10", 1, 2, "10kM3", "TJ"},
      {2, "1.10", 1, 3, "kM3", "GJ"},           {2, "1.06", 0, 2, "MCF", "MMBTU"},
  };
  for (const Case& c : cases) {
    on(c.kivType, c.version);
    // Both captions are returned through references. Declared inside the loop, they start empty
    // each time, so a caption that was not set cannot pass with the text of the case before.
    QString volume, energy;
    DbSupport::GetVolumeAndEnergyUnits(&view, c.stationUnits, c.unitsType, volume, energy);
    EXPECT_EQ(volume, QString::fromUtf8(c.volume)) << c.kivType << " " << c.unitsType;
    EXPECT_EQ(energy, QString::fromUtf8(c.energy)) << c.kivType << " " << c.unitsType;
  }
}

TEST_F(ValueDescriptions, PulseVolumeCaptions) {
  struct Case {
    qint16 kivType;
    const char* version;
    qint16 stationUnits;
    qint32 pulseUnits;
    // "was" is the text the caption holds before the call. Where it is expected, the function must
    // leave the caption alone: for the unlisted unit 9, for version 1.00 and for device type 4. A
    // caller therefore has to put a usable default in first.
    const char* expected;
  } const cases[] = {
      {2, "1.10", 0, 1, "CF"},   {2, "1.10", 0, 3, "CCF"}, {2, "1.10", 1, 2, "10M3"},
      {2, "1.10", 1, 9, "was"},  {2, "1.00", 0, 1, "was"}, {4, "2.40", 0, 1, "was"},
  };
  for (const Case& c : cases) {
    on(c.kivType, c.version);
    // Set again for each case, so that an untouched caption can be told from one left over by the
    // previous call.
    QString caption = QStringLiteral("was");
    DbSupport::GetVolumeUnits(&view, c.stationUnits, c.pulseUnits, caption);
    EXPECT_EQ(caption, QString::fromUtf8(c.expected)) << c.kivType << " " << c.pulseUnits;
  }
}

}  // namespace
