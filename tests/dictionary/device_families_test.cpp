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

}  // namespace
