// The advanced pulse module form's rules without a window: the firmware
// gates by device type, series and version, the status texts of its raw
// values, the interpolated counts in single precision, the checks of its own
// boxes and the groups each pulse-security level shows.
#include <gtest/gtest.h>

#include "forms/modules/apm_form_rules.h"

// googletest finds this overload by argument-dependent lookup, so it must stay in the global
// namespace, where QString lives; inside the unnamed namespace below it would not be found. The
// quotes make an empty text visible in a failure message.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

TEST(ApmFormRules, GatesFollowTypeSeriesAndVersion) {
  struct Case {
    qint16 type, series;
    const char* version;
    // The rows fill these flags by position, so two swapped columns would still compile and
    // quietly test the wrong gate.
    bool levelA, marker, bits, eu;
  };
  // Neighbouring versions pin a threshold: type 6 series 1 has no gate open at 3.09 and three at
  // 3.10, while series 0 still lacks those three at 3.60. Type 15 opens its gates in stages, with
  // the marker pulse closed at 0.90 and open at 1.00. For type 10 even version 9.99 opens nothing
  // beyond level A, and that only for series 1.
  const Case cases[] = {
      {6, 0, "3.20", false, false, false, false}, {6, 0, "3.60", false, false, false, true},
      {6, 1, "3.09", false, false, false, false}, {6, 1, "3.10", true, true, true, false},
      {6, 1, "3.50", true, true, true, true},     {11, 0, "2.19", false, false, false, false},
      {11, 0, "2.20", true, true, true, false},   {11, 1, "2.40", true, true, true, true},
      {15, 0, "0.90", true, false, true, false},  {15, 0, "1.00", true, true, true, false},
      {15, 1, "1.30", true, true, true, true},    {10, 1, "9.99", true, false, false, false},
      {10, 0, "9.99", false, false, false, false},
  };
  for (const Case& c : cases) {
    // The expectations below do not stop the loop, so each failure needs its row named, for
    // example "6 s1 3.10".
    SCOPED_TRACE(std::to_string(c.type) + " s" + std::to_string(c.series) + " " + c.version);
    const apm::Gates g = apm::gatesOf(c.type, c.series, QString::fromLatin1(c.version));
    EXPECT_EQ(g.levelA, c.levelA);
    EXPECT_EQ(g.markerPulse, c.marker);
    EXPECT_EQ(g.extraBits, c.bits);
    EXPECT_EQ(g.euData, c.eu);
  }
}

TEST(ApmFormRules, RawValuesGiveTheirStatusTexts) {
  struct Case {
    const char* raw;
    const char* pi4;
    const char* flow;
    const char* detector;
    const char* state;
  };
  // The first three texts have two outcomes: zero gives the first and the other numbers here give
  // the second. The detector state matches exact values instead, so "2.5" is neither cut to 2 nor
  // rounded to 3 but is undefined. Text that is no number, such as "abc", reads as zero in all
  // four.
  const Case cases[] = {
      {"0", "PULSE INPUT", "FORWARD", "CONTACT OPEN", "Reset Received, Waiting for 1st Detector"},
      {"1", "PULSE OUTPUT", "REVERSE", "CONTACT CLOSED", "1st Detector Tripped, Counting Pulses"},
      {"2", "PULSE OUTPUT", "REVERSE", "CONTACT CLOSED", "2nd Detector Tripped, Pulse Counts Complete"},
      {"3", "PULSE OUTPUT", "REVERSE", "CONTACT CLOSED", "Invalid Data"},
      {"4", "PULSE OUTPUT", "REVERSE", "CONTACT CLOSED", "Undefined State"},
      {"2.5", "PULSE OUTPUT", "REVERSE", "CONTACT CLOSED", "Undefined State"},
      {"abc", "PULSE INPUT", "FORWARD", "CONTACT OPEN", "Reset Received, Waiting for 1st Detector"},
  };
  for (const Case& c : cases) {
    const QString raw = QString::fromLatin1(c.raw);
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(apm::pi4ConfigurationText(raw), QString::fromLatin1(c.pi4));
    EXPECT_EQ(apm::flowDirectionText(raw), QString::fromLatin1(c.flow));
    EXPECT_EQ(apm::detectorSwitchText(raw), QString::fromLatin1(c.detector));
    EXPECT_EQ(apm::detectorStateText(raw), QString::fromLatin1(c.state));
  }
}

TEST(ApmFormRules, InterpolatedCountsShowInSinglePrecision) {
  EXPECT_EQ(apm::interpolatedCountText(QStringLiteral("12.34567")), QStringLiteral("12.346"));
  // Between 2^20 and 2^21 a single holds only multiples of 0.125, so .891 becomes .875; a
  // calculation in double precision would show .891 and fail here.
  EXPECT_EQ(apm::interpolatedCountText(QStringLiteral("1234567.891")), QStringLiteral("1234567.875"));
  // Text that is no number counts as zero and still gets its three decimals.
  EXPECT_EQ(apm::interpolatedCountText(QStringLiteral("x")), QStringLiteral("0.000"));
}

TEST(ApmFormRules, OwnBoxesAreHeldToTheirRules) {
  struct Case {
    const char* text;
    bool refused;
    // Tells a refusal that explains itself from a silent one; it matters only when the value is
    // refused.
    bool message;
  };
  // Zero passes although it lies below the range, and both limits belong to the range: 0.5 and
  // 43200 pass, 0.4 and 43200.5 do not. A blank is refused without a text.
  const Case scan[] = {{"0", false, false},     {"0.4", true, true},    {"0.5", false, false},
                       {"43200", false, false}, {"43200.5", true, true}, {"", true, false}};
  for (const Case& c : scan) {
    SCOPED_TRACE(c.text);
    const auto r = apm::checkPoScanPeriod(QString::fromLatin1(c.text));
    ASSERT_EQ(r.has_value(), c.refused);
    if (r) {
      EXPECT_EQ(r->message, c.message ? QStringLiteral("Value must be between 0.5 and 43200") : QString());
    }
  }
  const auto maxTime = apm::checkMaxTime(QStringLiteral("1600"), 6, QStringLiteral("3.62"));
  // An assertion rather than an expectation, because the next line dereferences the result.
  ASSERT_TRUE(maxTime);
  EXPECT_EQ(maxTime->message, QStringLiteral("Value must be between 0 and 1500"));
  EXPECT_FALSE(apm::checkMaxTime(QStringLiteral("1500"), 6, QStringLiteral("3.62")));
  // The value refused at 3.62 passes at 3.70, so for type 6 the upper limit depends on the
  // firmware.
  EXPECT_FALSE(apm::checkMaxTime(QStringLiteral("1600"), 6, QStringLiteral("3.70")));
  // The PV4400 and the Kiv960L keep the range on every firmware they have.
  EXPECT_TRUE(apm::checkMaxTime(QStringLiteral("1600"), 11, QStringLiteral("2.60")));
  EXPECT_TRUE(apm::checkMaxTime(QStringLiteral("1600"), 15, QStringLiteral("1.70")));

  EXPECT_FALSE(apm::checkBufferWarning(QStringLiteral("99"), QStringLiteral("100")));
  // The comparison is strict: a warning equal to the maximum is refused just like one above it.
  for (const char* warning : {"100", "101"}) {
    const auto r = apm::checkBufferWarning(QString::fromLatin1(warning), QStringLiteral("100"));
    ASSERT_TRUE(r) << warning;
    EXPECT_EQ(r->message, QStringLiteral("Buffer Warning Set Point must be less than Maximum Buffered Pulses."));
  }
  const auto blank = apm::checkBufferWarning(QString(), QStringLiteral("100"));
  ASSERT_TRUE(blank);
  // A refusal can carry an empty message, so a caller has to test whether there is a result, not
  // whether there is a text.
  EXPECT_TRUE(blank->message.isEmpty());
}

TEST(ApmFormRules, EachLevelShowsItsGroups) {
  struct Case {
    int level;
    bool seriesOne;
    bool totals, marker, flow, badPulse, badRows, inhibit;
  };
  // Level A appears with both series because its bad pulse rows and inhibit rows need series 1. In
  // this table the flow frame belongs to level B alone, the marker row has its own frame in place
  // of the totals, and level E shows nothing.
  const Case cases[] = {
      {apm::kLevelA, false, true, false, false, true, false, false},
      {apm::kLevelA, true, true, false, false, true, true, true},
      {apm::kLevelB, true, true, false, true, true, false, true},
      {apm::kLevelC, true, true, false, false, false, true, true},
      {apm::kLevelD, true, false, false, false, false, true, true},
      {apm::kLevelE, false, false, false, false, false, false, false},
      {apm::kMarker, true, false, true, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.seriesOne ? " s1" : " s0"));
    const apm::Pair1Layout l = apm::pair1Layout(c.level, c.seriesOne);
    EXPECT_EQ(l.totals, c.totals);
    EXPECT_EQ(l.markerFrame, c.marker);
    EXPECT_EQ(l.flowFrame, c.flow);
    EXPECT_EQ(l.badPulseFrame, c.badPulse);
    EXPECT_EQ(l.badPulseRows, c.badRows);
    EXPECT_EQ(l.inhibitRows, c.inhibit);
  }
  // Pair 2: a pulse output on input 4 takes its totals away.
  EXPECT_TRUE(apm::pair2Layout(apm::kLevelA, false).totals);
  EXPECT_FALSE(apm::pair2Layout(apm::kLevelA, true).totals);
  EXPECT_TRUE(apm::pair2Layout(apm::kLevelB, false).flowFrame);
  EXPECT_TRUE(apm::pair2Layout(apm::kMarker, false).markerFrame);
  // The totals are gone here even without a pulse output on input 4: the marker level alone
  // removes them, as it does for pair 1.
  EXPECT_FALSE(apm::pair2Layout(apm::kMarker, false).totals);
}

}  // namespace
