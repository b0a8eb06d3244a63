// The EFM report's calculated factors: the list of each meter kind, the S
// line of linear meters and the AGA-3 factors of the older series'
// differential-pressure meters, and the section as the report prints it.
#include "reports/efm_calculated_factors.h"

#include <gtest/gtest.h>

#include "report/report.h"
#include "reports/ar_efm_report.h"

namespace {

using efmreport::ReportData;
using efmreport::ReportRow;

struct ListCase {
  const char* name;
  qint16 meterPointType, meterType;
  qint16 pointType;  // 0: no list
  int parameters;
  double first, last;
  int sLine;
  bool aga3;
};

const ListCase kLists[] = {
    {"OrificeRunOfEitherMeterType", 113, 1, 114, 21, 2, 32, -1, false},
    {"TurbineRunOfEitherMeterType", 115, 0, 116, 21, 2, 30, -1, false},
    {"DifferentialMidMeter", 46, 0, 47, 30, 0, 49, -1, false},
    {"LinearMidMeter", 46, 1, 47, 24, 0, 25, 8, false},
    {"DifferentialAgaMeter", 7, 0, 10, 17, 3, 20, -1, true},
    {"LinearAgaMeter", 7, 1, 10, 12, 3, 10, 5, false},
    {"AgaMeterOfMeterType2", 7, 2, 10, 12, 3, 10, 5, false},
    {"AnyOtherMeterPointType", 41, 0, 0, 0, 0, 0, -1, false},
};

class FactorLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(FactorLists, FollowTheMeterKind) {
  const ListCase& c = GetParam();
  const auto list = efmreport::calculatedFactorList(c.meterPointType, c.meterType);
  if (c.pointType == 0) {
    EXPECT_FALSE(list);
    return;
  }
  ASSERT_TRUE(list);
  EXPECT_EQ(list->pointType, c.pointType);
  ASSERT_EQ(static_cast<int>(list->parameters.size()), c.parameters);
  EXPECT_EQ(list->parameters.front(), c.first);
  EXPECT_EQ(list->parameters.back(), c.last);
  EXPECT_EQ(list->sLine, c.sLine);
  EXPECT_EQ(list->aga3, c.aga3);
  // The S line holds the parameter the factor is.
  if (c.sLine >= 0) {
    EXPECT_EQ(list->parameters[static_cast<std::size_t>(2 * c.sLine)], c.meterPointType == 46 ? 12 : 15);
  }
}

INSTANTIATE_TEST_SUITE_P(Efm, FactorLists, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows of a list as the model delivers them: name "N<parameter>", value "V<parameter>".
ReportData rowsOf(const std::vector<double>& parameters) {
  ReportData out;
  for (std::size_t i = 0; i < parameters.size(); i += 2) {
    ReportRow row{};
    for (std::size_t k = 0; k < 2 && i + k < parameters.size(); ++k) {
      const int p = static_cast<int>(parameters[i + k]);
      row[2 * k] = QStringLiteral("N%1").arg(p);
      row[2 * k + 1] = QStringLiteral("V%1").arg(p);
    }
    out.push_back(row);
  }
  return out;
}

TEST(FactorRework, TheSLineTakesTheSquareOfANumberAndLeavesAnyOtherText) {
  struct Case {
    const char* value;
    const char* printed;
  };
  for (const Case& c : std::vector<Case>{{"1.0023", "1.004605"}, {"?", "?"}, {"-2", "4"}, {"", ""}}) {
    ReportData rows = rowsOf(efmreport::calculatedFactorList(46, 1)->parameters);
    rows[8][1] = QString::fromLatin1(c.value);
    efmreport::reworkS(rows, 8);
    EXPECT_EQ(rows[8][0], QStringLiteral("S")) << c.value;
    EXPECT_EQ(rows[8][1], QString::fromLatin1(c.printed)) << c.value;
    EXPECT_EQ(rows[8][2], QStringLiteral("N13")) << c.value;
  }
  // A line the rows lack is not made.
  ReportData short_ = rowsOf({3, 4});
  efmreport::reworkS(short_, 5);
  EXPECT_EQ(short_.size(), 1u);
  EXPECT_EQ(short_[0][0], QStringLiteral("N3"));
}

TEST(FactorRework, Aga3FactorsTakeThe1985NamesOrThe1992Values) {
  const std::vector<double> list = efmreport::calculatedFactorList(7, 0)->parameters;
  const ReportData extra{{QStringLiteral("N24"), QStringLiteral("X24"), QStringLiteral("N26"), QStringLiteral("X26")}};
  struct Case {
    const char* name;
    qint16 version;
    std::optional<ReportData> extra;
    // Line 3 right, line 4 right (name, value), line 6 right, line 8 left (name, value).
    const char *c3, *n4, *v4, *n6, *n8, *v8;
  };
  for (const Case& c : std::vector<Case>{
           {"1985", 1985, extra, "C'", "Fr", "V13", "Fb", "Fa", "V20"},
           {"1992", 1992, extra, "N10", "N13", "X26", "N17", "N20", "X24"},
           {"no version, as 1992", 0, extra, "N10", "N13", "X26", "N17", "N20", "X24"},
           {"point type 42 not read", 1992, std::nullopt, "N10", "N13", "V13", "N17", "N20", "V20"},
       }) {
    ReportData rows = rowsOf(list);
    ASSERT_EQ(rows.size(), 9u);
    efmreport::reworkAga3(rows, c.version, c.extra);
    EXPECT_EQ(rows[3][2], QString::fromLatin1(c.c3)) << c.name;
    EXPECT_EQ(rows[3][3], QStringLiteral("V10")) << c.name;
    EXPECT_EQ(rows[4][2], QString::fromLatin1(c.n4)) << c.name;
    EXPECT_EQ(rows[4][3], QString::fromLatin1(c.v4)) << c.name;
    EXPECT_EQ(rows[6][2], QString::fromLatin1(c.n6)) << c.name;
    EXPECT_EQ(rows[8][0], QString::fromLatin1(c.n8)) << c.name;
    EXPECT_EQ(rows[8][1], QString::fromLatin1(c.v8)) << c.name;
    // The 17-parameter list ends with one parameter alone.
    EXPECT_TRUE(rows[8][2].isEmpty()) << c.name;
  }
  // Rows the data lacks are left alone.
  ReportData few = rowsOf({3, 4, 5, 6});
  efmreport::reworkAga3(few, 1985, std::nullopt);
  efmreport::reworkAga3(few, 1992, extra);
  EXPECT_EQ(few, rowsOf({3, 4, 5, 6}));
}

}  // namespace
