// The EFM report's meter parameters: the lists of each meter kind, device
// type, protocol version, Coriolis meter, input type and variable K-factor.
#include "reports/efm_meter_parameters.h"

#include <gtest/gtest.h>

namespace {

using efmreport::MeterKind;

// An empty vector means that no lists are expected at all, not a result holding zero lists. Items
// are doubles because a list can name a parameter of another point type as a decimal, such as
// 47.072.
struct ListCase {
  const char* name;
  MeterKind kind;
  // Per list: its point type, its length, and its first and last items.
  std::vector<std::array<double, 4>> lists;
};

// The defaults describe a meter without a variable K-factor, with input type 0 and no Coriolis
// meter, so a case spells out just what differs.
MeterKind kind(qint16 meterPointType, qint16 meterType, qint16 kivType, const char* version, bool variableK = false,
               qint16 inputType = 0, bool coriolis = false) {
  MeterKind k;
  k.meterPointType = meterPointType;
  k.meterType = meterType;
  k.kivType = kivType;
  k.protocolVersion = QString::fromLatin1(version);
  k.variableKFactor = variableK;
  k.inputType = inputType;
  k.coriolis = coriolis;
  return k;
}

// Many rows sit on either side of a version limit or change one field of their neighbour. For
// example, a linear meter of point type 46 on device type 4 has 15 items at 1.99 but 27 plus a
// second list at 2.00. On device type 10, input type 1 lengthens the list from 45 to 48 items only
// for a Coriolis meter; without one, the same input type still gives 45.
const ListCase kLists[] = {
    {"OrificeRun", kind(113, 1, 6, "3.30"), {{113, 21, 2, 34}}},
    {"TurbineBefore130EvenWithAVariableK", kind(115, 1, 6, "1.20", true), {{115, 12, 2, 22}}},
    {"TurbineAt130WithoutVariableK", kind(115, 1, 6, "1.30"), {{115, 13, 2, 49}}},
    {"TurbineAt140WithVariableK", kind(115, 1, 6, "1.40", true), {{115, 37, 2, 48}}},
    {"TurbineAt150WithVariableKInput1", kind(115, 1, 6, "1.50", true, 1), {{115, 41, 2, 48}}},
    {"TurbineAt150WithVariableKOtherInput", kind(115, 1, 6, "1.50", true, 0), {{115, 38, 2, 48}}},
    {"TurbineAt19IsLaterThan150", kind(115, 1, 6, "1.9", true, 0), {{115, 38, 2, 48}}},
    {"DifferentialMidMeter", kind(46, 0, 5, "1.20"), {{46, 24, 2, 56}, {45, 3, 0, 3}}},
    {"DifferentialMidMeterOfA237", kind(46, 0, 10, "1.20"), {{46, 26, 47.072, 56}, {45, 3, 0, 3}}},
    {"LinearMidMeterOfA523Before200", kind(46, 1, 4, "1.99"), {{46, 15, 2, 56}}},
    {"LinearMidMeterOfA523At200", kind(46, 1, 4, "2.00"), {{46, 27, 2, 70}, {45, 3, 0, 3}}},
    {"LinearMidMeterOfA524Before200", kind(46, 1, 5, "1.99"), {{46, 15, 2, 56}}},
    {"LinearMidMeterOfA233", kind(46, 1, 8, "1.20"), {{46, 27, 2, 70}, {45, 3, 0, 3}}},
    {"CoriolisMeterOfA237ByMass", kind(46, 1, 10, "1.20", false, 1, true), {{46, 48, 47.072, 31.005}, {45, 3, 0, 3}}},
    {"CoriolisMeterOfA237ByVolume", kind(46, 1, 10, "1.20", false, 0, true), {{46, 45, 47.072, 87}, {45, 3, 0, 3}}},
    {"LinearMeterOfA237", kind(46, 1, 10, "1.20", false, 1, false), {{46, 45, 47.072, 87}, {45, 3, 0, 3}}},
    {"MidMeterOfMeterType2", kind(46, 2, 8, "1.20"), {}},
    {"DifferentialAgaMeterOfA452At105", kind(7, 0, 2, "1.05"), {{7, 21, 1, 22}, {41, 4, 1, 2}}},
    {"DifferentialAgaMeterOfA452At110", kind(7, 0, 2, "1.10"), {{7, 22, 1, 43}, {41, 4, 1, 2}}},
    {"LinearAgaMeterOfA452At105", kind(7, 1, 2, "1.05"), {{7, 13, 1, 22}, {41, 2, 1, 2}}},
    {"LinearAgaMeterOfA452At110", kind(7, 1, 2, "1.10"), {{7, 15, 1, 43}, {41, 2, 1, 2}}},
    {"LinearAgaMeterOfA610At110", kind(7, 1, 3, "1.10"), {{7, 13, 1, 22}, {41, 2, 1, 2}}},
    {"AgaMeterOfMeterType2", kind(7, 2, 2, "1.10"), {}},
    {"AnyOtherPointType", kind(41, 0, 2, "1.10"), {}},
};

class MeterLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(MeterLists, FollowTheMeterKind) {
  const ListCase& c = GetParam();
  const auto lists = efmreport::meterParameterLists(c.kind);
  if (c.lists.empty()) {
    EXPECT_FALSE(lists);
    return;
  }
  ASSERT_TRUE(lists);
  // The loop indexes the result by the expected count, so a shorter result must end the test here.
  ASSERT_EQ(lists->size(), c.lists.size());
  for (std::size_t i = 0; i < c.lists.size(); ++i) {
    const efmreport::ParameterList& l = (*lists)[i];
    EXPECT_EQ(l.pointType, c.lists[i][0]) << "list " << i;
    // An empty list must stop the test before front() and back(), which are undefined on an empty
    // vector. The length is cast because the expected numbers share one array of doubles.
    ASSERT_EQ(static_cast<double>(l.parameters.size()), c.lists[i][1]) << "list " << i;
    EXPECT_EQ(l.parameters.front(), c.lists[i][2]) << "list " << i;
    EXPECT_EQ(l.parameters.back(), c.lists[i][3]) << "list " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Efm, MeterLists, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeterListOrder, Keeps71To77Before66To70OnA237AndTheKFactorWhereItPrints) {
  const auto lists = efmreport::meterParameterLists(kind(46, 1, 10, "1.20", false, 0, false));
  ASSERT_TRUE(lists);
  const std::vector<double>& l = lists->front().parameters;
  // Gives an item's index in the list; an absent item gives the list's length.
  const auto at = [&l](double p) { return std::find(l.begin(), l.end(), p) - l.begin(); };
  // Together the three checks fix the joints of the sequence 65, 71 to 77, 66 to 70, 78. The order
  // inside a block is not compared.
  EXPECT_EQ(at(71), at(65) + 1);
  EXPECT_EQ(at(66), at(77) + 1);
  EXPECT_EQ(at(78), at(70) + 1);
  // Parameter 24 of a turbine run: the seventh line's right half on 1.50, its left half on 1.40.
  for (const auto& [version, index] : std::vector<std::pair<const char*, int>>{{"1.50", 13}, {"1.40", 12}}) {
    const auto t = efmreport::meterParameterLists(kind(115, 1, 6, version, true, 0));
    ASSERT_TRUE(t);
    const std::vector<double>& p = t->front().parameters;
    EXPECT_EQ(std::find(p.begin(), p.end(), 24.0) - p.begin(), index) << version;
  }
}

}  // namespace
