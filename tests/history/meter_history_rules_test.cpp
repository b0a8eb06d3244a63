// The meter history wizard's window-free rules: the template of a meter by
// device type, kind, mass and K factor; the room a run needs from its
// starting point; where a history point lies; the rows of a run, templates
// with gaps among them; the rows of an undefine.
#include "history/meter_history_rules.h"

#include <gtest/gtest.h>

using meterhistory::MeterRecord;
using meterhistory::Template;

namespace {

TEST(MeterHistoryRules, TemplateByDeviceTypeKindMassAndKFactor) {
  // Two orifice runs, then two turbine runs: the first with K factors, the second a mass meter with K factors.
  const std::vector<MeterRecord> flagship{
      {113, 1, 0, 0, 0, 0}, {113, 2, 0, 0, 0, 0}, {115, 1, 1, 0, 0, 0}, {115, 2, 1, 1, 0, 0}};
  const std::vector<qint16> flagshipKFactors{1, 1};
  // Small series: an orifice meter, a turbine meter with K factors, a Coriolis meter, a plain turbine meter.
  const std::vector<MeterRecord> small{{0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, {0, 0, 1, 0, 0, 0}};
  const std::vector<qint16> smallKFactors{0, 1, 1, 0};
  struct Case {
    const char* what;
    int kivType;
    bool smallSeries;
    int index;
    Template expected;
  } cases[] = {
      {"960 orifice run", 6, false, 1, Template::AGA3},
      {"960 turbine run with K factors", 6, false, 2, Template::AGA7KFactor},
      {"960 mass meter, whatever its K factors", 6, false, 3, Template::Mass},
      {"960L turbine run with K factors", 15, false, 2, Template::AGA7},
      {"960L mass meter", 15, false, 3, Template::Mass},
      {"237 orifice meter", 10, true, 0, Template::AGA3},
      {"237 turbine meter with K factors", 10, true, 1, Template::AGA7KFactor},
      {"237 Coriolis meter", 10, true, 2, Template::Mass},
      {"237 plain turbine meter", 10, true, 3, Template::AGA7},
      {"no meter selected", 6, false, -1, Template::None},
      {"another device type", 11, false, 0, Template::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(meterhistory::templateFor(c.kivType, c.smallSeries ? small : flagship, c.index, c.smallSeries ? 0 : 2,
                                        c.smallSeries ? smallKFactors : flagshipKFactors),
              c.expected);
  }
  EXPECT_EQ(meterhistory::templateTable(Template::AGA7KFactor, false), QStringLiteral("tHistoryDefAGA7_Kf_960"));
  EXPECT_EQ(meterhistory::templateTable(Template::Mass, true), QStringLiteral("tHistoryDefMass_230"));
}

TEST(MeterHistoryRules, RoomByRowsStartAndTemplateSize) {
  struct Case {
    int templateRows, start, gridRows;  // gridRows counts the header row
    int available;                      // -1: the run fits
  } cases[] = {
      {10, 1, 21, -1}, {10, 11, 21, -1}, {10, 12, 21, 9}, {10, 20, 21, 1}, {1, 20, 21, -1}, {10, 1, 2, 1},
  };
  for (const Case& c : cases) {
    const std::optional<QString> refusal = meterhistory::roomRefusal(c.templateRows, c.start, c.gridRows);
    if (c.available < 0) {
      EXPECT_FALSE(refusal) << c.start;
      continue;
    }
    ASSERT_TRUE(refusal) << c.start;
    EXPECT_EQ(*refusal, QStringLiteral("Only %1 of %2 contiguous points are available to create the required history.\r\n"
                                       "Please select another starting point.")
                            .arg(c.available)
                            .arg(c.templateRows));
  }
}

TEST(MeterHistoryRules, WhereAHistoryPointLies) {
  struct Case {
    int kivType, historyPoint;  // 0-based
    int point, firstParameter;
  } cases[] = {
      {10, 0, 1, 1}, {10, 14, 1, 57}, {10, 15, 2, 1}, {10, 34, 3, 17}, {6, 0, 1, 2}, {15, 19, 20, 2},
  };
  for (const Case& c : cases) {
    const meterhistory::Place at = meterhistory::placeOf(c.kivType, c.historyPoint);
    EXPECT_EQ(at.point, c.point) << c.kivType << " " << c.historyPoint;
    EXPECT_EQ(at.firstParameter, c.firstParameter) << c.kivType << " " << c.historyPoint;
  }
}

TEST(MeterHistoryRules, ARunArchivesTheMeterItsStationAndThePulseInput) {
  // Ids out of order in the table, one missing (3): the run takes ids 1, 2 and 4 in that order.
  const std::vector<meterhistory::TemplateRow> rows{
      {4, 116, 0, 129, 13}, {1, 5, 16, 134, 0}, {2, 112, 23, 128, 3}};
  const ParameterList list = meterhistory::runRows(15, 126, rows, 5, 2, 1);
  ASSERT_EQ(list.size(), 6u);
  const struct {
    qint16 point, parameter;
    const char* value;
  } expected[] = {{5, 2, "5, 0, 16"}, {5, 3, "134"}, {5, 4, "0"}, {6, 2, "112, 1, 23"}, {6, 3, "128"}, {6, 4, "3"}};
  for (size_t k = 0; k < list.size(); ++k) {
    EXPECT_EQ(list[k].key.PointType, 126) << k;
    EXPECT_EQ(list[k].key.PointNumber, expected[k].point) << k;
    EXPECT_EQ(list[k].key.Parameter, expected[k].parameter) << k;
    EXPECT_EQ(list[k].value.fileRowText(), QString::fromLatin1(expected[k].value)) << k;
  }
  // The meter itself is archived by its number within its own point type, from 0.
  const ParameterList own = meterhistory::runRows(6, 125, {{1, 116, 21, 134, 0}}, 1, 2, 0);
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].value.fileRowText(), QStringLiteral("116, 1, 21"));
}

TEST(MeterHistoryRules, SmallSeriesRunsCrossFromOnePointToTheNext) {
  const std::vector<meterhistory::TemplateRow> rows{{1, 47, 41, 134, 0}, {2, 46, 51, 128, 1}};
  const ParameterList list = meterhistory::runRows(10, 8, rows, 15, 1, 0);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].key.PointNumber, 1);
  EXPECT_EQ(list[0].key.Parameter, 57);
  EXPECT_EQ(list[2].key.Parameter, 59);
  EXPECT_EQ(list[3].key.PointNumber, 2);
  EXPECT_EQ(list[3].key.Parameter, 1);
  EXPECT_EQ(list[3].value.fileRowText(), QStringLiteral("46, 0, 51"));

  const ParameterList undefine = meterhistory::undefineRows(10, 8, 16);
  ASSERT_EQ(undefine.size(), 3u);
  EXPECT_EQ(undefine[0].key.PointNumber, 2);
  EXPECT_EQ(undefine[0].key.Parameter, 1);
  EXPECT_EQ(undefine[2].key.Parameter, 3);
  // Zero in all three: the archive point the TLP 0, 0, 0, the codes 0.
  ASSERT_NE(undefine[0].value.as<TLPRecord>(), nullptr);
  EXPECT_EQ(*undefine[0].value.as<TLPRecord>(), TLPRecord{});
  for (const ParameterEntry& r : undefine) EXPECT_EQ(leadingNumberOf(r.value), 0);
}

}  // namespace
