// The PC's COM port list: numbers from the settings' port map, new ports
// numbered and remembered, names, and agreement with the device path the
// serial transport opens for a port number.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "comm/transport.h"
#include "link/pc_com_ports.h"
#include "ui/interaction.h"

#include <QFile>
#include <QSerialPortInfo>
#include <QTemporaryDir>

namespace {

const QString kSection = QStringLiteral("CommPorts");

PcSerialPort port(const char* path, const char* description = "") {
  const QString p = QString::fromLatin1(path);
  return PcSerialPort{p, QString::fromLatin1(description), p.mid(p.lastIndexOf(QLatin1Char('/')) + 1)};
}

class ComPortListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearPortMap();
    messages = ui::installScriptedInteraction();
  }
  void TearDown() override { clearPortMap(); }

  static void clearPortMap() {
    for (const auto& [key, value] : app::getAllSettings(kSection)) app::deleteSetting(kSection, key);
  }
  static void map(int number, const QString& path) {
    app::saveSetting(kSection, QStringLiteral("COM%1").arg(number), path);
  }

  // Every listed port is the device serialDevicePath opens for its number.
  static void expectListAgreesWithDevicePaths(const std::vector<PcSerialPort>& ports) {
    ASSERT_EQ(gCommPortNumbers().size(), gNumCommPorts());
    ASSERT_EQ(gCommPortNames().size(), gNumCommPorts());
    for (int i = 0; i < gNumCommPorts(); ++i) {
      const QString path = comm::serialDevicePath(gCommPortNumbers()[i]);
      bool found = false;
      for (const PcSerialPort& p : ports) found = found || p.devicePath == path;
      EXPECT_TRUE(found) << gCommPortNumbers()[i] << " -> " << path.toStdString();
      EXPECT_TRUE(gCommPortNames()[i].startsWith(QString::number(gCommPortNumbers()[i]) + QStringLiteral(" - ")));
    }
  }

  std::shared_ptr<ui::ScriptedInteraction> messages;
};

}  // namespace

TEST_F(ComPortListTest, NewPortsAreNumberedInPathOrderAndRemembered) {
  const std::vector<PcSerialPort> ports = {port("/dev/ttyUSB0", "FT232R USB UART"), port("/dev/ttyACM0"),
                                           port("/dev/ttyS0")};
  RefreshCommPortList(ports);
  // /dev/ttyS0 keeps the number it answers to without a setting; the others
  // take the free numbers in the order of their paths.
  EXPECT_EQ(gNumCommPorts(), 3);
  EXPECT_EQ(gCommPortNumbers(), (QList<qint16>{1, 2, 3}));
  EXPECT_EQ(gCommPortNames(), (QStringList{QStringLiteral("1 - ttyS0 (/dev/ttyS0)"),
                                         QStringLiteral("2 - ttyACM0 (/dev/ttyACM0)"),
                                         QStringLiteral("3 - FT232R USB UART (/dev/ttyUSB0)")}));
  EXPECT_EQ(app::getSetting(kSection, QStringLiteral("COM2")), QStringLiteral("/dev/ttyACM0"));
  EXPECT_EQ(app::getSetting(kSection, QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB0"));
  expectListAgreesWithDevicePaths(ports);
  EXPECT_TRUE(messages->messages.empty());

  // Listed in another order, they keep their numbers.
  RefreshCommPortList({ports[2], ports[0], ports[1]});
  EXPECT_EQ(gCommPortNumbers(), (QList<qint16>{1, 2, 3}));
  EXPECT_EQ(gCommPortNames()[2], QStringLiteral("3 - FT232R USB UART (/dev/ttyUSB0)"));
}

TEST_F(ComPortListTest, APortThatGoesAwayKeepsItsNumberForWhenItComesBack) {
  RefreshCommPortList({port("/dev/ttyACM0"), port("/dev/ttyUSB0")});
  ASSERT_EQ(gCommPortNumbers(), (QList<qint16>{1, 2}));

  RefreshCommPortList({port("/dev/ttyUSB0"), port("/dev/ttyUSB1")});
  EXPECT_EQ(gCommPortNumbers(), (QList<qint16>{2, 3}));
  EXPECT_EQ(gCommPortNames(), (QStringList{QStringLiteral("2 - ttyUSB0 (/dev/ttyUSB0)"),
                                         QStringLiteral("3 - ttyUSB1 (/dev/ttyUSB1)")}));

  RefreshCommPortList({port("/dev/ttyUSB1"), port("/dev/ttyACM0"), port("/dev/ttyUSB0")});
  EXPECT_EQ(gCommPortNumbers(), (QList<qint16>{1, 2, 3}));
  EXPECT_EQ(gCommPortNames()[0], QStringLiteral("1 - ttyACM0 (/dev/ttyACM0)"));
}

TEST_F(ComPortListTest, NumbersComeFromThePortMap) {
  QTemporaryDir dir;
  const QString device = dir.filePath(QStringLiteral("ttyUSB7"));
  const QString link = dir.filePath(QStringLiteral("by-id-usb-serial"));
  QFile(device).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(device, link));

  map(12, QStringLiteral("/dev/ttyUSB0"));
  map(4, QStringLiteral("  /dev/ttyUSB0 "));    // one device under two numbers: the lower counts
  map(1, QStringLiteral("/dev/ttyUSB9"));       // absent now, its number stays taken
  map(9, link);                                 // a link to a device names that device
  app::saveSetting(kSection, QStringLiteral("COM05"), QStringLiteral("/dev/ttyACM0"));  // not a key the transport reads
  app::saveSetting(kSection, QStringLiteral("COM6"), QString());                         // empty: no mapping

  const std::vector<PcSerialPort> ports = {port("/dev/ttyUSB0", "USB Serial"), port("/dev/ttyS0"),
                                           port("/dev/ttyACM0"), PcSerialPort{device, {}, QStringLiteral("ttyUSB7")}};
  RefreshCommPortList(ports);
  // ttyS0's own number 1 is taken, so it and ttyACM0 get the free 2 and 3.
  EXPECT_EQ(gCommPortNumbers(), (QList<qint16>{2, 3, 4, 9}));
  EXPECT_EQ(gCommPortNames(), (QStringList{QStringLiteral("2 - ttyACM0 (/dev/ttyACM0)"),
                                         QStringLiteral("3 - ttyS0 (/dev/ttyS0)"),
                                         QStringLiteral("4 - USB Serial (/dev/ttyUSB0)"),
                                         QStringLiteral("9 - ttyUSB7 (") + device + QStringLiteral(")")}));
  EXPECT_EQ(comm::serialDevicePath(9), link);
  EXPECT_EQ(comm::serialDevicePath(2), QStringLiteral("/dev/ttyACM0"));
  EXPECT_EQ(comm::serialDevicePath(3), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(comm::serialDevicePath(4), QStringLiteral("/dev/ttyUSB0"));
}

TEST_F(ComPortListTest, NoPortsLeaveAnEmptyListWithoutAMessage) {
  RefreshCommPortList({port("/dev/ttyUSB0")});
  RefreshCommPortList(std::vector<PcSerialPort>{});
  EXPECT_EQ(gNumCommPorts(), 0);
  EXPECT_TRUE(gCommPortNumbers().isEmpty());
  EXPECT_TRUE(gCommPortNames().isEmpty());
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ComPortListTest, ThePcsOwnPortsAgreeWithTheirDevicePaths) {
  RefreshCommPortList();
  std::vector<PcSerialPort> present;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    present.push_back(PcSerialPort{info.systemLocation(), {}, {}});
  EXPECT_EQ(gNumCommPorts(), qsizetype(present.size()));
  expectListAgreesWithDevicePaths(present);
  EXPECT_TRUE(messages->messages.empty());
}
