// The request a feature lays out only the data of, against the simulated
// device: the frame the device object completes around the data, the reply
// read by data byte, an error reply with its code, and data that cannot fit
// one frame refused before anything is sent.
#include <gtest/gtest.h>

#include "device/device_exchange.h"
#include "device_fixture.h"
#include "runtime/error.h"

using namespace devicetest;

namespace {

class DeviceExchange : public DeviceTest {};

TEST_F(DeviceExchange, TheDataGoesWithItsOpcodeAndTheReplyReadsByDataByte) {
  device->setHandler(180, [](const QByteArray&) { return bytes({7, 8, 9}); }, kivsim::Access::Read);
  const DeviceReply reply = exchange(*kiv, opcode::kReadList, bytes({1, 95, 0, 43}));
  ASSERT_EQ(requests().size(), 1);
  EXPECT_EQ(requests()[0], requestFrame(180, bytes({1, 95, 0, 43})));
  ASSERT_TRUE(reply.answered());
  EXPECT_FALSE(reply.isErrorReply());
  EXPECT_EQ(reply.opcode(), 180);
  EXPECT_EQ(reply.promisedLength(), 3);
  EXPECT_EQ(reply.size(), 3);
  EXPECT_EQ(reply.data(), bytes({7, 8, 9}));
  EXPECT_EQ(reply.at(0), 7);
  EXPECT_EQ(reply.at(2), 9);
  EXPECT_EQ(reply.frameBytes().size(), 9);
  EXPECT_EQ(reply.frameBytes().mid(6), bytes({7, 8, 9}));
  EXPECT_EQ(reply.received(), 11);  // the header, three data bytes and the check value
}

TEST_F(DeviceExchange, AnErrorReplyGivesItsCode) {
  device->setHandler(181, [](const QByteArray&) { return QByteArray(); }, kivsim::Access::Write);
  device->setConfigurationLocked(true);
  const DeviceReply reply = exchange(*kiv, opcode::kWriteList, bytes({1, 95, 0, 43, 3}));
  EXPECT_EQ(reply.result(), kExchangeErrorReply);
  EXPECT_FALSE(reply.answered());
  EXPECT_TRUE(reply.isErrorReply());
  EXPECT_EQ(reply.errorCode(), 19);
}

TEST_F(DeviceExchange, DataThatCannotFitOneFrameIsRefusedBeforeAnythingIsSent) {
  device->setHandler(181, [](const QByteArray&) { return QByteArray(); }, kivsim::Access::Write);
  EXPECT_THROW(exchange(*kiv, opcode::kWriteList, QByteArray(frame::kMaxDataLength + 1, '\1')), rt::Error);
  EXPECT_TRUE(requests().isEmpty());
  // The longest data a frame holds goes whole.
  const QByteArray longest(frame::kMaxDataLength, '\1');
  EXPECT_TRUE(exchange(*kiv, opcode::kWriteList, longest).answered());
  ASSERT_EQ(requests().size(), 1);
  EXPECT_EQ(requests()[0], requestFrame(181, longest));
}

}  // namespace
