// CRC-16/ARC and frame building.
#include <gtest/gtest.h>

#include "link/crc16.h"
#include "link/frame.h"
#include "runtime/error.h"

using KivReadWriteSupport::CalcCRC16;

namespace {
std::span<const std::uint8_t> span(const QByteArray& b) {
  return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}
}  // namespace

TEST(Crc16, CheckValues) {
  const QByteArray digits("123456789");
  EXPECT_EQ(CalcCRC16(span(digits), 9, 0), 0xBB3D);
  EXPECT_EQ(CalcCRC16(span(digits), 0, 0), 0);
  EXPECT_EQ(CalcCRC16(span(digits), 0, 0x1234), 0x1234);
  // Table entries show as the CRC of one byte from start 0.
  struct Case { std::uint8_t byte; int crc; };
  for (Case c : {Case{1, 0xC0C1}, Case{2, 0xC181}, Case{3, 0x0140}, Case{128, 0xA001}, Case{255, 0x4040}}) {
    const QByteArray one(1, char(c.byte));
    EXPECT_EQ(CalcCRC16(span(one), 1, 0), c.crc) << int(c.byte);
  }
}

TEST(Crc16, BadArguments) {
  const QByteArray b("12");
  EXPECT_THROW(CalcCRC16(span(b), 1, 0x10000), rt::Error);
  EXPECT_THROW(CalcCRC16(span(b), 1, -1), rt::Error);
  EXPECT_THROW(CalcCRC16(span(b), 3, 0), rt::Error);
}

TEST(Frame, ConfigurationRequestExample) {
  const QByteArray f = frame::build(240, 240, 3, 1, 6, {});
  EXPECT_EQ(f.toHex(' ').toUpper(), QByteArray("F0 F0 03 01 06 00 06 C1"));
}

TEST(Frame, WholeFrameChecksToZeroAndEveryBitFlipIsCaught) {
  const QByteArray f = frame::build(3, 1, 240, 240, 180, QByteArray::fromHex("0102030405"));
  EXPECT_EQ(CalcCRC16(span(f), f.size(), 0), 0);
  for (int i = 0; i < f.size() * 8; ++i) {
    QByteArray g = f;
    g[i / 8] = char(g[i / 8] ^ (1 << (i % 8)));
    EXPECT_NE(CalcCRC16(span(g), g.size(), 0), 0) << "bit " << i;
  }
}
