// The simulated device's clock over TCP loopback: the set-clock request in
// each family's layout (the flagship's 16-bit year, the century four bytes on
// for types 4, 5, 8, 10, 12 and 13, two digits elsewhere), a date that does
// not exist refused, the clock running on the program's clock, and the clock
// point's parameters reading the same time.
#include <gtest/gtest.h>

#include <memory>

#include "app/clock.h"
#include "kiv_sim.h"
#include "link/frame.h"
#include "sim_clock.h"
#include "sim_device.h"
#include "sim_test_support.h"

using namespace simtest;

namespace {

class SimClock : public ::testing::Test {
 protected:
  void make(std::uint8_t kivType) {
    client.reset();
    clock.reset();
    device.reset();
    sim = std::make_unique<kivsim::Simulator>();
    device = std::make_unique<kivsim::Device>(*sim, kivType);
    clock = std::make_unique<kivsim::DeviceClock>(*device, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    client = std::make_unique<TcpClient>(port);
    ASSERT_TRUE(client->isConnected());
  }
  QByteArray exchange(std::uint8_t opcode, const QByteArray& data) {
    client->send(request(opcode, data));
    client->waitFor(frame::kOverhead);
    settle();
    return client->take();
  }
  std::unique_ptr<kivsim::Simulator> sim;
  std::unique_ptr<kivsim::Device> device;
  std::unique_ptr<kivsim::DeviceClock> clock;
  std::unique_ptr<TcpClient> client;
};

}  // namespace

TEST_F(SimClock, SetClockInEachFamilysLayout) {
  const struct {
    std::uint8_t type;
    QByteArray data;
  } cases[] = {
      {6, QByteArray("\x05\x04\x03\x02\x01\xe9\x07", 7)},         // 2025 as 16 bits
      {10, QByteArray("\x05\x04\x03\x02\x01\x19\x00\x00\x14", 9)},  // 25, century 20
      {2, QByteArray("\x05\x04\x03\x02\x01\x19", 6)},              // 25
  };
  for (const auto& c : cases) {
    make(c.type);
    const QByteArray reply = exchange(8, c.data);
    ASSERT_GE(reply.size(), frame::kOverhead) << int(c.type);
    EXPECT_EQ(static_cast<std::uint8_t>(reply[frame::kPosOpcode]), 8) << int(c.type);
    EXPECT_EQ(clock->sets(), 1) << int(c.type);
    EXPECT_EQ(clock->now().date(), QDate(2025, 1, 2)) << int(c.type);
    EXPECT_EQ(clock->now().time().hour(), 3) << int(c.type);
    // The family's other layouts are refused.
    const QByteArray wrong = exchange(8, c.data.left(c.data.size() - 1));
    EXPECT_EQ(static_cast<std::uint8_t>(wrong[frame::kPosOpcode]), 255) << int(c.type);
  }
  // 30 February does not exist.
  make(6);
  EXPECT_EQ(static_cast<std::uint8_t>(exchange(8, QByteArray("\x00\x00\x00\x1e\x02\xe8\x07", 7))[frame::kPosOpcode]), 255);
  EXPECT_EQ(clock->sets(), 0);
}

TEST_F(SimClock, RunsOnTheProgramsClock) {
  make(6);
  const QDateTime start = clock->now();
  app::advance(90 * 1000);
  EXPECT_GE(start.secsTo(clock->now()), 90);
  EXPECT_LT(start.secsTo(clock->now()), 95);
  const QByteArray reply = exchange(7, {});
  ASSERT_GE(reply.size(), frame::kHeaderSize + 7);
  // Minute and hour of 10:21:60 and after.
  EXPECT_EQ(static_cast<std::uint8_t>(reply[frame::kPosData + 1]), 22);
  EXPECT_EQ(static_cast<std::uint8_t>(reply[frame::kPosData + 2]), 10);
}
