// COM port numbers and named modems, looked up in the settings store.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "comm/transport.h"

namespace {

// The tests store entries in the CommPorts and Modems settings sections and check what
// comm::serialDevicePath and comm::modemSettings make of them. The store outlives a single test,
// so the fixture empties both sections afterwards. The modem test depends on this, as it first
// expects no names at all.
class CommPorts : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& [key, value] : app::getAllSettings(QStringLiteral("CommPorts")))
      app::deleteSetting(QStringLiteral("CommPorts"), key);
    for (const auto& [key, value] : app::getAllSettings(QStringLiteral("Modems")))
      app::deleteSetting(QStringLiteral("Modems"), key);
  }
};

TEST_F(CommPorts, DevicePathOfAComPort) {
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0"));
  app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM3"), QString());
  // A port without an entry falls back to the tty numbered one lower: 1 gives ttyS0 and 12 gives
  // ttyS11.
  EXPECT_EQ(comm::serialDevicePath(1), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(comm::serialDevicePath(2), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(comm::serialDevicePath(3), QStringLiteral("/dev/ttyS2"));  // an empty setting names no device
  EXPECT_EQ(comm::serialDevicePath(12), QStringLiteral("/dev/ttyS11"));
  // Port numbers start at 1, so zero and below give an empty path instead of a negative tty
  // number.
  EXPECT_EQ(comm::serialDevicePath(0), QString());
  EXPECT_EQ(comm::serialDevicePath(-1), QString());
}

TEST_F(CommPorts, ModemsNamedInTheSettings) {
  EXPECT_TRUE(comm::modemNames().isEmpty());
  app::saveSetting(QStringLiteral("Modems"), QStringLiteral("Office"), QStringLiteral("/dev/ttyUSB1,9600"));
  app::saveSetting(QStringLiteral("Modems"), QStringLiteral("Field"), QStringLiteral("/dev/ttyACM0"));
  app::saveSetting(QStringLiteral("Modems"), QStringLiteral("Bench"), QStringLiteral(" /dev/ttyS4 , 57600 "));
  app::saveSetting(QStringLiteral("Modems"), QStringLiteral("Odd"), QStringLiteral("/dev/ttyS5,fast"));

  QStringList names = comm::modemNames();
  // Sorted so that the comparison does not depend on the order in which the store lists its keys.
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Bench"), QStringLiteral("Field"), QStringLiteral("Odd"),
                                QStringLiteral("Office")}));

  struct Case {
    const char* name;
    const char* path;
    qint32 baud;
  };
  // There are two default rates: a known modem without a rate gets 115200, an unknown name gets
  // 9600 with an empty path. Spaces around the path and the rate are dropped, as Bench shows.
  const Case cases[] = {
      {"Office", "/dev/ttyUSB1", 9600},
      {"Field", "/dev/ttyACM0", 115200},  // no rate given
      {"Bench", "/dev/ttyS4", 57600},
      {"Odd", "/dev/ttyS5", 0},  // not a number: kept unusable, refused when opened
      {"Nobody", "", 9600},      // no such modem: no device
      {"", "", 9600},
  };
  for (const Case& c : cases) {
    const comm::SerialSettings s = comm::modemSettings(QString::fromLatin1(c.name));
    EXPECT_EQ(s.devicePath, QString::fromLatin1(c.path)) << c.name;
    EXPECT_EQ(s.baudRate, c.baud) << c.name;
    // An entry holds just a path and a rate, so the framing is 8 data bits, no parity and 1 stop
    // bit in each case, even for an unknown name.
    EXPECT_EQ(s.parity, comm::Parity::None) << c.name;
    EXPECT_EQ(s.dataBits, 8) << c.name;
    EXPECT_EQ(s.stopBits, 1) << c.name;
  }
}

}  // namespace
