// The device families and version gates: which device types each family
// holds, and the gates that join a device type with a version text.
#include "dictionary/device_families.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DeviceFamilies, EachDeviceTypeBelongsToItsFamilies) {
  struct Case {
    qint16 kivType;
    bool flagship, small, mid, singleBox, kiv610, regulator, stations, wmLog, picture, mcVariant;
  };
  // clang-format off
  const Case cases[] = {
      //  type flag   small  mid    single 610    reg    stat   wm     pict   mc
      {1,  false, false, false, false, false, false, false, false, false, false},
      {2,  false, false, false, true,  false, false, false, false, false, false},
      {3,  false, false, false, false, true,  false, false, false, false, false},
      {4,  false, false, true,  false, false, false, false, false, false, false},
      {5,  false, false, true,  false, false, false, false, false, false, false},
      {6,  true,  false, false, false, false, false, true,  false, true,  false},
      {8,  false, true,  false, false, false, false, false, false, false, false},
      {10, false, true,  false, false, false, false, false, false, true,  false},
      {11, true,  false, false, false, false, false, false, true,  true,  false},
      {12, false, false, false, false, false, true,  false, false, false, false},
      {13, false, false, false, false, false, true,  false, false, false, false},
      {15, true,  false, false, false, false, false, true,  true,  true,  false},
      {16, false, false, false, true,  false, false, false, false, false, true},
      {18, false, false, false, false, true,  false, false, false, false, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kivType);
    EXPECT_EQ(devfamily::isFlagship(c.kivType), c.flagship);
    EXPECT_EQ(devfamily::isSmallSeries(c.kivType), c.small);
    EXPECT_EQ(devfamily::isMidSeries(c.kivType), c.mid);
    EXPECT_EQ(devfamily::isSingleBox(c.kivType), c.singleBox);
    EXPECT_EQ(devfamily::isKiv610(c.kivType), c.kiv610);
    EXPECT_EQ(devfamily::isDistrictRegulator(c.kivType), c.regulator);
    EXPECT_EQ(devfamily::hasStations(c.kivType), c.stations);
    EXPECT_EQ(devfamily::hasWmEventLog(c.kivType), c.wmLog);
    EXPECT_EQ(devfamily::hasDevicePicture(c.kivType), c.picture);
    // The same devices keep their user programs as points.
    EXPECT_EQ(devfamily::hasUserProgramPoints(c.kivType), c.picture);
    EXPECT_EQ(devfamily::isMeasurementCanadaVariant(c.kivType), c.mcVariant);
  }
  // The lists of a family hold exactly its members.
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
    EXPECT_EQ(devfamily::atLeast(QString::fromLatin1(version), devfamily::version::kScanningMode237), holds) << version;
}

TEST(DeviceFamilies, SingleTypesAndGroupsTheGatesName) {
  struct Case {
    qint16 kivType;
    bool marlix452, kiv610Standard, marlix523, lattorRegulator, marlix452Mc, kiv610Mc;
    bool midOrSmall, singleBoxOrKiv610, flagshipOr237, mayRunMc, mcEvents, mcRange, ioModules;
  };
  // clang-format off
  const Case cases[] = {
      //  type 452    610    523    lattor 452mc  610mc  midsm  sb610  fl237  mayMc  mcEv   mcRng  io
      {0,  false, false, false, false, false, false, false, false, false, false, false, false, false},
      {1,  false, false, false, false, false, false, false, false, false, false, false, false, false},
      {2,  true,  false, false, false, false, false, false, true,  false, true,  false, false, true},
      {3,  false, true,  false, false, false, false, false, true,  false, true,  false, false, true},
      {4,  false, false, true,  false, false, false, true,  false, false, false, false, false, true},
      {5,  false, false, false, false, false, false, true,  false, false, false, false, false, true},
      {6,  false, false, false, false, false, false, false, false, true,  false, false, false, true},
      {7,  false, false, false, false, false, false, false, false, false, false, false, false, false},
      {8,  false, false, false, false, false, false, true,  false, false, false, false, false, true},
      {9,  false, false, false, false, false, false, false, false, false, false, false, false, false},
      {10, false, false, false, false, false, false, true,  false, true,  true,  true,  false, true},
      {11, false, false, false, false, false, false, false, false, true,  false, false, false, true},
      {12, false, false, false, true,  false, false, false, false, false, false, false, false, true},
      {13, false, false, false, false, false, false, false, false, false, false, false, false, true},
      {14, false, false, false, false, false, false, false, false, false, false, false, false, false},
      {15, false, false, false, false, false, false, false, false, true,  false, false, false, true},
      {16, false, false, false, false, true,  false, false, true,  false, false, true,  true,  true},
      {17, false, false, false, false, false, false, false, false, false, false, false, true,  false},
      {18, false, false, false, false, false, true,  false, true,  false, false, true,  true,  true},
      {19, false, false, false, false, false, false, false, false, false, false, false, false, false},
      {-1, false, false, false, false, false, false, false, false, false, false, false, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kivType);
    EXPECT_EQ(devfamily::isMarlix452(c.kivType), c.marlix452);
    EXPECT_EQ(devfamily::isKiv610Standard(c.kivType), c.kiv610Standard);
    EXPECT_EQ(devfamily::isMarlix523(c.kivType), c.marlix523);
    EXPECT_EQ(devfamily::isLattorRegulator(c.kivType), c.lattorRegulator);
    EXPECT_EQ(devfamily::isMarlix452Mc(c.kivType), c.marlix452Mc);
    EXPECT_EQ(devfamily::isKiv610Mc(c.kivType), c.kiv610Mc);
    EXPECT_EQ(devfamily::isMidOrSmallSeries(c.kivType), c.midOrSmall);
    EXPECT_EQ(devfamily::isSingleBoxOrKiv610(c.kivType), c.singleBoxOrKiv610);
    EXPECT_EQ(devfamily::isFlagshipOrMarlix237(c.kivType), c.flagshipOr237);
    EXPECT_EQ(devfamily::mayRunMeasurementCanada(c.kivType), c.mayRunMc);
    EXPECT_EQ(devfamily::hasMeasurementCanadaEvents(c.kivType), c.mcEvents);
    EXPECT_EQ(devfamily::isMeasurementCanadaRange(c.kivType), c.mcRange);
    EXPECT_EQ(devfamily::hasIoModules(c.kivType), c.ioModules);
  }
  // A device that turns out to run Measurement Canada firmware becomes a type whose events are kept apart.
  EXPECT_TRUE(devfamily::hasMeasurementCanadaEvents(devfamily::kMarlix452Mc));
  EXPECT_TRUE(devfamily::hasMeasurementCanadaEvents(devfamily::kKiv610Mc));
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

}  // namespace
