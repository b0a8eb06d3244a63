// The configuration read and the I/O position table against the simulated
// device of each family: the request frames, what the cache keeps, the type
// change of a reconnected view, and replies too short for what is read.
#include <gtest/gtest.h>

#include "device_fixture.h"

using namespace devicetest;

namespace {
class ConfigRead : public DeviceTest {};
}  // namespace

TEST_F(ConfigRead, TheReplyIsKeptWithSeriesTypeAndCommPortByFamily) {
  struct Case {
    std::uint8_t kivType;
    qint16 commPort;  // what the cache keeps
  };
  for (const Case& c : {Case{6, 0x0102}, Case{11, 0x0102}, Case{15, 0x0102}, Case{2, -1}, Case{10, -1}}) {
    setUpDevice(c.kivType);
    device->setCommPort(0x0102);
    device->setSeries(c.kivType == 6 ? 7 : 0);
    ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0) << int(c.kivType);
    EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(6, {})});
    const QByteArray reply = device->configReplyData();
    for (int i = 0; i < reply.size(); ++i) ASSERT_EQ(data->KivConfig(6 + i), static_cast<std::uint8_t>(reply[i]));
    EXPECT_EQ(data->KivConfig(6 + reply.size()), 0) << "the CRC is not kept";
    EXPECT_EQ(data->KivType, c.kivType);
    EXPECT_EQ(data->as<DeviceIdentity>()->KivSeries(), static_cast<std::uint8_t>(reply[12 - 6]));
    EXPECT_EQ(data->as<DeviceLinkFacts>()->KivCommPort(), c.commPort);
  }
}

TEST_F(ConfigRead, WithoutStoringNothingIsKept) {
  device->setSeries(9);
  ASSERT_EQ(kiv->ReadConfig(rx, rxLen, false), 0);
  EXPECT_EQ(rx[12], 9);
  EXPECT_EQ(data->KivConfig(12), 0);
  EXPECT_EQ(data->as<DeviceIdentity>()->KivSeries(), 0);
}

TEST_F(ConfigRead, ACountedPointTypeIsCountedAfterTheRead) {
  device->setNumPoints(101, 12);
  device->setNumPoints(95, 4);
  ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
  EXPECT_EQ(kiv->NumPoints(101), 12);
  EXPECT_EQ(kiv->NumPoints(1, true), 12);
  EXPECT_EQ(kiv->NumPoints(95), 4);
}

TEST_F(ConfigRead, AReconnectedKiv960ThatBecameAKiv960LChangesItsView) {
  struct Case {
    std::uint8_t reported;
    qint16 viewBefore;
    QString version;
    qint16 viewAfter;
  };
  for (const Case& c : {Case{15, 6, QStringLiteral("3.30"), 15}, Case{6, 15, QStringLiteral("3.30"), 6},
                       Case{11, 6, QStringLiteral("3.30"), 6}, Case{15, 6, QString(), 6},
                       Case{15, 11, QStringLiteral("3.30"), 11}}) {
    setUpDevice(c.reported);
    view->setKivType(c.viewBefore);
    data->KivProtocolVersion = c.version;
    ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
    EXPECT_EQ(view->KivType(), c.viewAfter) << int(c.reported) << " on a view of " << c.viewBefore;
  }
}

TEST_F(ConfigRead, AReplyTooShortForTheDeviceTypeIsInvalidAndNotKept) {
  sim->setReply(6, QByteArray(10, '\x05'));
  EXPECT_EQ(kiv->ReadConfig(rx, rxLen, true), kExchangeInvalid);
  EXPECT_EQ(data->KivConfig(6), 0);
  EXPECT_EQ(data->KivType, 6);
  EXPECT_EQ(statusTexts().last(), QStringLiteral("Invalid Reply to Opcode 6"));
}

TEST_F(ConfigRead, TheFlagshipPositionTableComesFromOpcode50WithHartChannelsAsIoChannels) {
  device->setIoPosition(0, 101);
  device->setIoPosition(5, 84);
  device->setIoPosition(223, 103);
  ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
  EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(50, bytes({0}))});
  EXPECT_EQ(data->PointTypePosition(0), 101);
  EXPECT_EQ(data->PointTypePosition(5), 85);
  EXPECT_EQ(rx[6 + 5], 85);
  EXPECT_EQ(data->PointTypePosition(223), 103);
  EXPECT_EQ(data->PointTypePosition(224), 0);
}

TEST_F(ConfigRead, TheOlderSeriesReadTheTableAsAWholePointOfType24) {
  for (std::uint8_t type : {2, 10}) {
    setUpDevice(type);
    device->setIoPosition(0, 1);
    device->setIoPosition(69, 3);
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    EXPECT_EQ(requests(), QList<QByteArray>{requestFrame(167, bytes({24, 0, 0, 0}))});
    EXPECT_EQ(data->PointTypePosition(0), 1);
    EXPECT_EQ(data->PointTypePosition(69), 3);
    EXPECT_EQ(data->PointTypePosition(70), 0);
  }
}

TEST_F(ConfigRead, APositionTableTooShortIsInvalidAndNotKept) {
  std::vector<std::uint8_t> before(256, 0);
  before[0] = 101;
  data->StorePointTypePosition(before);
  sim->setReply(50, QByteArray(223, '\x66'));
  EXPECT_EQ(kiv->ReadPointTypePosition(rx, rxLen), kExchangeInvalid);
  EXPECT_EQ(data->PointTypePosition(0), 101);
  EXPECT_EQ(data->PointTypePosition(1), 0);
}

TEST_F(ConfigRead, AFailedReadKeepsNothing) {
  gComm().NumRetries(0);
  sim->injectFault({kivsim::FaultKind::NoReply});
  EXPECT_EQ(kiv->ReadConfig(rx, rxLen, true), kExchangeNoResponse);
  EXPECT_EQ(data->as<DeviceLinkFacts>()->KivCommPort(), 0);
  sim->injectFault({kivsim::FaultKind::ErrorReply, 3});
  EXPECT_EQ(kiv->ReadPointTypePosition(rx, rxLen), kExchangeErrorReply);
}
