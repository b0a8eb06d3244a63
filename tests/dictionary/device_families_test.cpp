// The device families and version gates: the family lists agree with the
// family tests, and the gates that join a device type with a version text
// compare versions as texts.
#include "dictionary/device_families.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DeviceFamilies, TheFamilyListsHoldExactlyTheMembersTheirTestsName) {
  // The lists and the tests are written apart: a member added to one only is caught here.
  for (qint16 t = 0; t <= 20; ++t) {
    auto in = [t](std::initializer_list<qint16> list) { return std::find(list.begin(), list.end(), t) != list.end(); };
    EXPECT_EQ(in(devfamily::kFlagshipTypes), devfamily::isFlagship(t)) << t;
    EXPECT_EQ(in(devfamily::kSmallSeriesTypes), devfamily::isSmallSeries(t)) << t;
    EXPECT_EQ(in(devfamily::kMidSeriesTypes), devfamily::isMidSeries(t)) << t;
  }
}

TEST(DeviceFamilies, VersionGatesCompareTheVersionTextAsText) {
  struct Case {
    qint16 kivType;
    const char* version;
    bool wmLog;
  };
  for (const Case& c : {Case{11, "1.09", false}, Case{11, "1.10", true}, Case{11, "1.2", true}, Case{11, "10.00", true},
                        Case{11, "0.99", false}, Case{15, "0.10", true}, Case{6, "9.99", false}, Case{10, "2.00", false}}) {
    EXPECT_EQ(devfamily::keepsWmEventLog(c.kivType, QString::fromLatin1(c.version)), c.wmLog)
        << c.kivType << " " << c.version;
  }
  // "1.30" holds for 1.30, 1.4 and 2.00 and fails for 1.29 and 1.200.
  for (const auto& [version, holds] : {std::pair{"1.30", true}, std::pair{"1.4", true}, std::pair{"2.00", true},
                                       std::pair{"1.29", false}, std::pair{"1.200", false}})
    EXPECT_EQ(devfamily::atLeast(QString::fromLatin1(version), QStringLiteral("1.30")), holds) << version;
}

TEST(DeviceFamilies, LaterThanLeavesOutTheThresholdItself) {
  struct Case {
    const char* version;
    const char* threshold;
    bool later, atLeast;
  };
  for (const Case& c : {Case{"2.30", "2.30", false, true}, Case{"2.31", "2.30", true, true},
                        Case{"2.4", "2.30", true, true}, Case{"2.29", "2.30", false, false},
                        Case{"1.10", "1.10", false, true}, Case{"1.11", "1.10", true, true},
                        Case{"", "1.10", false, false}}) {
    const QString version = QString::fromLatin1(c.version);
    const QString threshold = QString::fromLatin1(c.threshold);
    EXPECT_EQ(devfamily::laterThan(version, threshold), c.later) << c.version << " " << c.threshold;
    EXPECT_EQ(devfamily::atLeast(version, threshold), c.atLeast) << c.version << " " << c.threshold;
  }
}

TEST(DeviceFamilies, AFlagshipFeatureGoesByEachTypesOwnVersion) {
  // Kiv960 from "3.10", PV4400 from every version, never on a Kiv960L.
  constexpr devfamily::FlagshipFeature kFeature{"3.10", devfamily::kFromFirst, devfamily::kNever};
  struct Case {
    qint16 kivType;
    const char* version;
    bool has;
  };
  for (const Case& c : {Case{6, "3.09", false}, Case{6, "3.10", true}, Case{6, "3.2", true}, Case{6, "4.00", true},
                        Case{11, "0.00", true}, Case{11, "", true}, Case{15, "9.99", false}, Case{10, "9.99", false},
                        Case{2, "3.10", false}, Case{-1, "3.10", false}}) {
    EXPECT_EQ(devfamily::hasFeature(kFeature, c.kivType, QString::fromLatin1(c.version)), c.has)
        << c.kivType << " " << c.version;
  }
}

}  // namespace
