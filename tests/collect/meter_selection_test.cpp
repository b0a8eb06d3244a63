// The meter and segment selection: the tree a device's meters give, the
// check rule of stations, and what the checked meters select.
#include <gtest/gtest.h>

#include "collect/meter_selection.h"
#include "common/case_name.h"

namespace {

using collect::MeterData;
using collect::MeterRecord;
using collect::MeterSelection;
using collect::MeterTree;

// Names stand in point order, so point number n takes entry n - 1: type 112, point 3 gives "East".
// The default serves the meter types of the other series.
QStringList tagsOf(qint16 pointType) {
  switch (pointType) {
    case 112:
      return {"North", "South", "East"};
    case 113:
      return {"FT-101", "FT-102"};
    case 115:
      return {"CM-201"};
    default:
      return {"Run A", "Run B"};
  }
}

// Three stations on segments 0, 1 and 2 (segment 1 has no configured point),
// two orifice meters and one linear mass meter.
MeterData flagship() {
  // Each record starts with point type, point number and the mass flag. The last two values are
  // equal in each meter and station i stands on segment i, so a mix-up of station and segment
  // index would not show here.
  MeterData d;
  d.meters = {{113, 1, 0, 0, 0}, {113, 2, 0, 1, 1}, {115, 1, 1, 2, 2}};
  d.stationSegments = {0, 1, 2};
  return d;
}

// The position in `counts` is the segment's index. The other fields keep their default values, and
// an empty list gives no segments at all.
std::vector<HistorySegmentRecord> segmentsWithPoints(std::vector<qint16> counts) {
  std::vector<HistorySegmentRecord> s(counts.size());
  for (size_t i = 0; i < counts.size(); ++i) s[i].NumConfiguredPoints = counts[i];
  return s;
}

// Keeps node order but drops the parent, which tests check separately where it matters.
std::vector<std::pair<QString, QString>> keysAndTexts(const MeterTree& tree) {
  std::vector<std::pair<QString, QString>> out;
  for (const auto& n : tree.nodes) out.emplace_back(n.key, n.text);
  return out;
}

// Segment 1 has 0 points, so stn1 goes and takes mtr1 with it. The keys that remain are not
// renumbered: they still give the place in the device's lists.
TEST(MeterTree, FlagshipStationsWithoutHistoryPointsAndTheirMetersAreLeftOut) {
  const MeterTree tree = collect::buildMeterTree960(flagship(), segmentsWithPoints({10, 0, 4}), tagsOf);
  EXPECT_TRUE(tree.checkBoxes);
  using P = std::pair<QString, QString>;
  EXPECT_EQ(keysAndTexts(tree), (std::vector<P>{{"stn0", "Station 1 - North"},
                                                {"stn2", "Station 3 - East"},
                                                {"mtr0", "Orifice Meter 1 - FT-101"},
                                                {"mtr2", "Mass Meter 1 - CM-201"}}));
  // A parent is a position among the tree's nodes, not a station index: mtr2 belongs to station
  // index 2, whose node moved up to position 1 once stn1 was left out.
  EXPECT_EQ(tree.nodes[2].parent, 0);
  EXPECT_EQ(tree.nodes[3].parent, 1);
}

TEST(MeterTree, ALinearMeterIsMassOnlyWhenItsFlagReadsOne) {
  MeterData d = flagship();
  d.meters[2].IsMass = 0;
  const MeterTree tree = collect::buildMeterTree960(d, segmentsWithPoints({1, 1, 1}), tagsOf);
  EXPECT_EQ(tree.nodes.back().text, QStringLiteral("Linear Meter 1 - CM-201"));
}

TEST(MeterTree, WithNoStationShownOnlyThePlaceholderShowsWithoutCheckBoxes) {
  // Segments without points and no segment records at all must lead to the same placeholder.
  for (const auto& segments : {segmentsWithPoints({0, 0, 0}), segmentsWithPoints({})}) {
    const MeterTree tree = collect::buildMeterTree960(flagship(), segments, tagsOf);
    ASSERT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.nodes[0].key, QStringLiteral("none"));
    EXPECT_EQ(tree.nodes[0].text, QStringLiteral("No Gas Meter History Points Configured"));
    EXPECT_FALSE(tree.checkBoxes);
  }
}

// One index lies past the three stations and one below zero, so both ends of the range are tried.
// Three stations and mtr2 make the 4 nodes.
TEST(MeterTree, AMeterWhoseStationIndexNamesNoStationIsLeftOut) {
  MeterData d = flagship();
  d.meters[0].StationIndex = 7;
  d.meters[1].StationIndex = -1;
  const MeterTree tree = collect::buildMeterTree960(d, segmentsWithPoints({1, 1, 1}), tagsOf);
  EXPECT_EQ(tree.nodes.size(), 4u);
  EXPECT_EQ(tree.nodes.back().key, QStringLiteral("mtr2"));
}

TEST(MeterTree, OtherSeriesListMetersFlatWithALeadingSpace) {
  const MeterTree tree = collect::buildMeterTreeOther(46, 2, tagsOf);
  using P = std::pair<QString, QString>;
  EXPECT_EQ(keysAndTexts(tree), (std::vector<P>{{"mtr0", " Meter 1 - Run A"}, {"mtr1", " Meter 2 - Run B"}}));
  // Without meters this tree stays empty; unlike the flagship's, it gets no placeholder.
  EXPECT_TRUE(collect::buildMeterTreeOther(46, 0, tagsOf).nodes.empty());
  EXPECT_EQ(collect::meterPointTypeOf(2), 7);
  EXPECT_EQ(collect::meterPointTypeOf(18), 7);
  EXPECT_EQ(collect::meterPointTypeOf(4), 46);
}

TEST(MeterTree, CheckingAStationChecksItsMetersAndUncheckingChangesNoOther) {
  const MeterTree tree = collect::buildMeterTree960(flagship(), segmentsWithPoints({1, 1, 1}), tagsOf);
  // stn0 stn1 stn2 mtr0 mtr1 mtr2
  std::vector<bool> checks;
  // The list starts empty, and the first call must size it to the tree's 6 nodes.
  collect::checkNode(tree, 0, true, checks);
  EXPECT_EQ(checks, (std::vector<bool>{true, false, false, true, false, false}));
  collect::checkNode(tree, 0, false, checks);
  // Clearing stn0 leaves mtr0, node 3, checked.
  EXPECT_EQ(checks, (std::vector<bool>{false, false, false, true, false, false}));
  collect::checkNode(tree, 3, false, checks);
  collect::checkNode(tree, 5, true, checks);
  // The rule runs downwards only: checking mtr2, node 5, does not check its station at node 2.
  EXPECT_EQ(checks, (std::vector<bool>{false, false, false, false, false, true}));
}

// `what` serves both as the printed value and, through nameOf, as the test's name, so it has to
// differ from case to case.
struct PointCase {
  const char* what;
  std::set<QString> checked;
  qint16 pointType;
  qint16 pointNumber;
  bool userData;
  bool collectUserData;
  bool selected;
};

// GoogleTest finds this overload through the namespace of PointCase, so it must stay beside the
// type.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.what; }

class PointSelectionTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointSelectionTest, APointBelongsToTheCollectionByItsKind) {
  const PointCase& c = GetParam();
  const MeterSelection s(flagship(), true, c.checked);
  EXPECT_EQ(s.isPointSelected(c.pointType, c.pointNumber, c.userData, c.collectUserData), c.selected);
}

// Checked keys count meters by list position, not point number: type 115, point 1 is the third
// record and so answers to mtr2. Type 114 follows the 113 meter of the same number. The "No" for
// user data matters only to a point flagged as user data, as the 91 and 180 rows show.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointSelectionTest,
    ::testing::Values(PointCase{"linear meter 1 is the third meter", {"mtr2"}, 115, 1, false, true, true},
                      PointCase{"orifice meter 2 is the second", {"mtr1"}, 113, 2, false, true, true},
                      PointCase{"an unchecked orifice meter", {"mtr2"}, 113, 2, false, true, false},
                      PointCase{"a meter's flow calculation follows it", {"mtr0"}, 114, 1, false, true, true},
                      PointCase{"station 3 through its checked meter", {"mtr2"}, 112, 3, false, true, true},
                      PointCase{"station 1 without a checked meter", {"mtr2", "stn0"}, 112, 1, false, true, false},
                      PointCase{"the system's points always", {}, 103, 1, false, true, true},
                      PointCase{"an unlisted point type always", {}, 91, 1, false, false, true},
                      PointCase{"a user data point type on Yes", {}, 180, 1, true, true, true},
                      PointCase{"a user data point type on No", {}, 180, 1, true, false, false}),
    [](const auto& info) { return testcase::nameOf(info.param.what); });

TEST(MeterSelectionLists, SegmentsAndStationsAreSelectedThroughTheirCheckedMetersOnly) {
  const MeterSelection s(flagship(), true, {"stn0", "mtr1", "mtr2"});
  EXPECT_FALSE(s.isSegmentSelected(0)) << "a station's own check mark selects nothing";
  EXPECT_TRUE(s.isSegmentSelected(1));
  EXPECT_TRUE(s.isSegmentSelected(2));
  EXPECT_FALSE(s.isStationSelected(0));
  EXPECT_TRUE(s.isStationSelected(1));

  // Both meters name segment 0, so mtr1 alone is enough to select it. No stations are listed, so
  // station 0 stays unselected although both records carry station index 0.
  MeterData other;
  other.meters = {{46, 1, 0, 0, 0}, {46, 2, 0, 0, 0}};
  const MeterSelection flat(other, false, {"mtr1"});
  EXPECT_TRUE(flat.isSegmentSelected(0));
  EXPECT_FALSE(flat.isStationSelected(0));
  // A checked key that matches no meter record selects nothing.
  EXPECT_TRUE(MeterSelection(MeterData{}, true, {"mtr0"}).empty());
}

}  // namespace
