// The device picture popup's checks without the window: whether a device's
// unit address and group are its own among the design's devices in use,
// which view key is a device's connected view, and which data types
// "More Parameters" lists.
#include <gtest/gtest.h>

#include <vector>

#include "rtunet/rtu_net_connect.h"
#include "rtunet/rtu_net_design.h"
#include "rtunet/rtu_net_io_params.h"

namespace {

// Fills just the unit, the group and the in-use mark; the record's other fields keep their
// defaults, so a case turns on these three values alone.
rtunet::RtuNetDeviceRecord device(qint16 unit, qint16 group, qint16 inUse) {
  rtunet::RtuNetDeviceRecord r;
  r.KivAddress = unit;
  r.KivGroup = group;
  r.Commissioned = inUse;
  return r;
}

TEST(RtuNetConnect, AnAddressIsUniqueWhenNoOtherDeviceInUseHasItsUnitAndGroup) {
  struct Case {
    const char* what;
    std::vector<rtunet::RtuNetDeviceRecord> others;  // devices 4 and up
    qint16 ownInUse;
    bool unique;
  };
  // Device 3 at unit 5, group 2; the access point (1) at 0/0 and device 2 at 5/1.
  const Case cases[] = {
      {"another in use at 5/2", {device(5, 2, 1)}, 1, false},
      {"another at 5/2 whose entry is free", {device(5, 2, 0)}, 1, true},
      {"another at 5/2 in a state other than in use", {device(5, 2, 255)}, 1, true},
      {"the same unit in another group", {device(5, 3, 1)}, 1, true},
      {"the same group at another unit", {device(6, 2, 1)}, 1, true},
      {"its own entry free: not looked at", {device(5, 2, 1)}, 0, false},
      {"its own entry free, no other", {device(9, 9, 1)}, 0, true},
      {"the last of the array clashes", {device(1, 1, 1), device(1, 1, 1), device(5, 2, 1)}, 1, false},
  };
  for (const Case& c : cases) {
    // The empty record at position 0 keeps a device's number equal to its position in the array.
    // The access point is then 1, the device under test 3, and a case's own records start at 4; in
    // the last case the clash sits at position 6, so the search has to run to the end.
    std::vector<rtunet::RtuNetDeviceRecord> devices{{}, device(0, 0, 1), device(5, 1, 1), device(5, 2, c.ownInUse)};
    devices.insert(devices.end(), c.others.begin(), c.others.end());
    EXPECT_EQ(rtunet::deviceAddressUnique(devices, 3), c.unique) << c.what;
  }
  // Two others sharing an address say nothing of a third.
  const std::vector<rtunet::RtuNetDeviceRecord> pair{{}, device(0, 0, 1), device(7, 1, 1), device(7, 1, 1), device(8, 1, 1)};
  // Positions 2 and 3 share 7/1, so the check fails from either side, while position 4 at 8/1
  // passes: the answer concerns the device asked about, not the array as a whole.
  EXPECT_FALSE(rtunet::deviceAddressUnique(pair, 2));
  EXPECT_FALSE(rtunet::deviceAddressUnique(pair, 3));
  EXPECT_TRUE(rtunet::deviceAddressUnique(pair, 4));
  // The array ends at position 4. Number 9 beyond it and the placeholder 0 both count as unique
  // instead of failing.
  EXPECT_TRUE(rtunet::deviceAddressUnique(pair, 9)) << "outside the array";
  EXPECT_TRUE(rtunet::deviceAddressUnique(pair, 0));
}

TEST(RtuNetConnect, AConnectedViewIsFoundByItsExactNumber) {
  struct Case {
    const char* key;
    qint16 device;
    bool match;
  };
  // Text before the key is accepted, and so is " - " with a number after it, but a lone trailing
  // blank is not. The device number has to match whole: 24 is found neither as 2 nor as 4, and
  // 1767, the start of the appended seconds, is not taken for a device.
  const Case cases[] = {
      {"On Line - Remote Device 24", 24, true},
      {"On Line - Remote Device 24", 2, false},
      {"On Line - Remote Device 24", 4, false},
      {"On Line - Remote Device 2", 24, false},
      {"On Line - Remote Device 2", 2, true},
      {"12/30/2026 10:15:00 On Line - Remote Device 7", 7, true},
      {"RemoteView7", 7, false},
      {"On Line - Remote Device 7 ", 7, false},
      // As the view list makes it: the seconds of the opening after the key.
      {"On Line - Remote Device 24 - 1767139200", 24, true},
      {"On Line - Remote Device 24 - 1767139200", 2, false},
      {"On Line - Remote Device 24 - 1767139200", 4, false},
      {"On Line - Remote Device 2 - 1767139201", 2, true},
      {"On Line - Remote Device 2 - 1767139201", 1767, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rtunet::isConnectedViewKey(QString::fromLatin1(c.key), c.device), c.match) << c.key << " / " << c.device;
  EXPECT_TRUE(rtunet::isConnectedViewKey(rtunet::connectedViewKey(13), 13));
  EXPECT_EQ(rtunet::connectedViewKey(13), QStringLiteral("On Line - Remote Device 13"));
}

TEST(RtuNetConnect, TheRefusalsNameTheDeviceAndItsAddress) {
  rtunet::RtuNetDeviceRecord r = device(5, 2, 1);
  // The tag carries trailing blanks, which the expected messages drop before the full stop.
  r.Tag = QStringLiteral("Well 7    ");
  EXPECT_EQ(rtunet::addressNotUniqueText(3, r),
            QStringLiteral("Unable to connect to device 3 - Well 7.\r\nDevice unit 5, group 2 address is not unique."));
  EXPECT_TRUE(rtunet::connectFailedText(3, r).startsWith(QStringLiteral("Connect to device 3 - Well 7 FAILED.")));
  EXPECT_TRUE(rtunet::noRadioText(3, r).startsWith(QStringLiteral("Unable to identify device 3 - Well 7.")));
  struct Radio {
    double id;
    bool has;
  };
  // An id counts as a radio from 1 up to 4294967295, the largest unsigned 32-bit value; 0.5 falls
  // below the range and 4294967296 is one past it.
  for (const Radio& c : {Radio{-1, false}, Radio{0, false}, Radio{0.5, false}, Radio{1, true}, Radio{102, true},
                         Radio{4294967295.0, true}, Radio{4294967296.0, false}})
    EXPECT_EQ(rtunet::hasRadio(c.id), c.has) << c.id;
}

TEST(RtuNetMoreParameters, TextsTlpsAndDt6AreLeftOut) {
  struct Case {
    const char* type;
    bool shown;
  };
  // Any type beginning with AC goes, whatever its case or surrounding blanks, while XAC stays
  // because the match is at the start. TLP and DT6 are compared whole, so TLPX and DT stay, as
  // does an empty type.
  const Case cases[] = {
      {"AC", false},   {"AC10", false}, {"ac20", false}, {" AC3 ", false}, {"TLP", false}, {"tlp", false},
      {"DT6", false},  {"FL", true},    {"UINT8", true}, {"INT16", true},  {"BIN", true},  {"DT", true},
      {"TLPX", true},  {"", true},      {"XAC", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rtunet::ShownUnderMoreParameters(QString::fromLatin1(c.type)), c.shown) << '"' << c.type << '"';
}

}  // namespace
