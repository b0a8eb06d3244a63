// The EFM report's input point parameters: the list of each input point
// type, and what the model gives for each input of a meter.
#include "efm_fixture.h"

#include "reports/cls_efm_report.h"

namespace {

// The test checks a list's length and both of its ends. The first item has no field here because a
// list is expected to start with parameter 0.
struct ListCase {
  const char* name;
  qint16 pointType, kivType;
  const char* version;
  qint16 input;
  int count;  // 0: no list
  double last;
};

// The 1.08, 1.10 and 1.9 rows fix how versions compare: 1.9 must give 20 items as 1.10 does, while
// comparing the digits after the dot as whole numbers (9 < 10) would give 19. The older
// multivariable rows differ just in the input, which selects the list: input 0 ends at 39, input 1
// at 45, input 2 at 51, and input 3 shares the list ends of input 0.
const ListCase kLists[] = {
    {"OlderAnalogInput", 3, 2, "1.10", 0, 19, 18},
    {"PulseInputOfA452Before110", 5, 2, "1.08", 0, 19, 19},
    {"PulseInputOfA452At110", 5, 2, "1.10", 0, 20, 20},
    {"PulseInputOfA452McBefore110", 5, 16, "1.08", 0, 19, 19},
    {"PulseInputOfA452At19", 5, 2, "1.9", 0, 20, 20},
    {"PulseInputOfA610", 5, 3, "1.20", 0, 19, 19},
    {"PulseInputOfA233", 5, 8, "1.00", 0, 20, 20},
    {"OlderMultivariableDp", 40, 2, "1.10", 0, 14, 39},
    {"OlderMultivariableSp", 40, 2, "1.10", 1, 14, 45},
    {"OlderMultivariableTp", 40, 2, "1.10", 2, 14, 51},
    {"OlderMultivariableLowDp", 40, 2, "1.10", 3, 14, 39},
    {"FlagshipAnalogInput", 103, 6, "3.30", 1, 20, 32},
    {"FlagshipType105", 105, 6, "3.30", 0, 21, 23},
    {"FlagshipRtd", 106, 6, "3.30", 2, 20, 33},
    {"FlagshipType107", 107, 6, "3.30", 0, 17, 19},
    {"FlagshipMultivariableSp", 108, 6, "3.30", 1, 16, 43},
    {"FlagshipMultivariableTp", 108, 6, "3.30", 2, 16, 58},
    {"FlagshipMultivariableDp", 108, 6, "3.30", 0, 16, 28},
    {"ForeignPointType", 98, 6, "3.30", 0, 0, 0},
};

class InputLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(InputLists, FollowThePointTypeTheDeviceAndTheInput) {
  const ListCase& c = GetParam();
  const auto list = efmreport::inputPointList(c.pointType, c.kivType, QString::fromLatin1(c.version), c.input);
  if (c.count == 0) {
    EXPECT_FALSE(list);
    return;
  }
  // This has to stop the test on failure, since the next lines dereference the optional.
  ASSERT_TRUE(list);
  EXPECT_EQ(static_cast<int>(list->size()), c.count);
  EXPECT_EQ(list->front(), 0);
  EXPECT_EQ(list->back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(Efm, InputLists, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

class InputPoints : public efmtest::EfmTest {};

// A turbine run of a Kiv960 file whose inputs the case names.
TEST_F(InputPoints, EachInputGivesItsPointsRowsManualOrNothing) {
  cfgtest::ConfigFileBuilder b = efmtest::efmFile(6, QStringLiteral("3.30"));
  // The byte at point type minus 35 holds the number of points, so byte 68 says 2 for the two type
  // 103 points named below.
  b.configByte(115 - 35, 1).configByte(112 - 35, 1).configByte(103 - 35, 2);
  b.value(115, 1, 0, "Turbine 1");
  b.value(103, 1, 0, "PT-101").value(103, 2, 0, "TT-101");
  auto m = model(b, 115, 1, false);
  ASSERT_TRUE(m);
  // Type 1 is a linear meter, which is why input 3 is expected to give nothing.
  m->MeterType(1);
  struct Case {
    const char* name;
    const char* tlp;  // of the input asked
    qint16 input;
    int rows;  // -1: nothing
    const char* first;
  };
  // The first case follows from the lists above: type 103 on input 1 has 20 parameters, and two
  // parameters share a row, so 10 rows. An undefined TLP or a type without a list still gives one
  // row, with its text in the first column.
  for (const Case& c : std::vector<Case>{{"an analog input for SP", "103, 0, 17", 1, 10, nullptr},
                                         {"no point", "0, 0, 0", 1, 1, "Manual"},
                                         {"a point type without a list", "98, 0, 3", 2, 1, "98, 0, 3"},
                                         {"the low DP a linear meter lacks", "103, 0, 17", 3, -1, nullptr},
                                         {"no such input", "103, 0, 17", 7, -1, nullptr}}) {
    m->MeterTlp(QStringLiteral("0, 0, 0"));
    // One model serves the whole loop, so the TLPs are written again on each pass; otherwise the
    // previous case's input would remain. For inputs 3 and 7 the case's TLP is not applied at all.
    m->SpTlp(c.input == 1 ? QString::fromLatin1(c.tlp) : QStringLiteral("0, 0, 0"));
    m->TpTlp(c.input == 2 ? QString::fromLatin1(c.tlp) : QStringLiteral("0, 0, 0"));
    const auto rows = m->GetInputPointParameters(c.input);
    if (c.rows < 0) {
      EXPECT_FALSE(rows) << c.name;
      continue;
    }
    ASSERT_TRUE(rows) << c.name;
    EXPECT_EQ(static_cast<int>(rows->size()), c.rows) << c.name;
    if (c.first) {
      EXPECT_EQ(rows->front()[0], QString::fromLatin1(c.first)) << c.name;
      EXPECT_TRUE(rows->front()[1].isEmpty() && rows->front()[2].isEmpty() && rows->front()[3].isEmpty()) << c.name;
    }
  }
  // A meter point type the report does not know has no inputs.
  m->MeterPointType(98);
  EXPECT_FALSE(m->GetInputPointParameters(0));
}

}  // namespace
