// The big-endian field routines of display images, and the test that tells
// the display file formats apart.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "displays/display_support.h"
#include "displays/user_display_file.h"
#include "runtime/error.h"

namespace {

struct PutCase {
  const char* name;
  int size;
  double value;
  QByteArray bytes;  // empty: an overflow
};

class PutNumber : public ::testing::TestWithParam<PutCase> {};

TEST_P(PutNumber, WritesHighByteFirstAfterRoundingHalfToEven) {
  const PutCase& c = GetParam();
  QByteArray image;
  qint64 pos = 0;
  auto put = [&] {
    if (c.size == 1) DisplaySupport::PutUINT8(image, c.value, pos);
    if (c.size == 2) DisplaySupport::PutUINT16(image, c.value, pos);
    if (c.size == 4) DisplaySupport::PutUINT32(image, c.value, pos);
  };
  if (c.bytes.isEmpty()) {
    try {
      put();
      FAIL() << "no overflow";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), rt::kOverflow);
    }
    return;
  }
  put();
  EXPECT_EQ(image.toHex(), c.bytes.toHex());
  EXPECT_EQ(pos, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutNumber,
    ::testing::Values(PutCase{"u16_70000_is_capped", 2, 70000, QByteArray::fromHex("ffff")},
                      PutCase{"u16_40000_unsigned", 2, 40000, QByteArray::fromHex("9c40")},
                      PutCase{"u16_minus_1_twos_complement", 2, -1, QByteArray::fromHex("ffff")},
                      PutCase{"u16_2_5_to_even", 2, 2.5, QByteArray::fromHex("0002")},
                      PutCase{"u16_3_5_to_even", 2, 3.5, QByteArray::fromHex("0004")},
                      PutCase{"u16_below_minus_32768", 2, -32769, {}},
                      PutCase{"u32_unsigned_top", 4, 4294967295.0, QByteArray::fromHex("ffffffff")},
                      PutCase{"u32_minus_2", 4, -2, QByteArray::fromHex("fffffffe")},
                      PutCase{"u32_beyond_unsigned", 4, 4294967296.0 + 2147483648.0, {}},
                      PutCase{"u8_255", 1, 255, QByteArray::fromHex("ff")},
                      PutCase{"u8_256", 1, 256, {}},
                      PutCase{"u8_negative", 1, -1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayFields, ReadBackUnsignedAndFloatHighByteFirst) {
  QByteArray image;
  qint64 pos = 0;
  DisplaySupport::PutUINT16(image, -1, pos);
  DisplaySupport::PutFLOAT(image, 4001.0, pos);
  EXPECT_EQ(image.toHex(), QByteArray("ffff457a1000"));
  pos = 0;
  double v = 0;
  DisplaySupport::GetUINT16(image, v, pos);
  EXPECT_EQ(v, 65535);
  DisplaySupport::GetFLOAT(image, v, pos);
  EXPECT_EQ(v, 4001.0);
  try {
    DisplaySupport::GetUINT16(image, v, pos);
    FAIL() << "read past the end";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), DisplaySupport::kInputPastEnd);
  }
}

TEST(DisplayFields, WritingAtAPositionOverwritesInPlace) {
  QByteArray image = QByteArray::fromHex("0102030405");
  qint64 pos = 1;
  DisplaySupport::PutUINT16(image, 0xAABB, pos);
  EXPECT_EQ(image.toHex(), QByteArray("01aabb0405"));
  EXPECT_EQ(pos, 3);
}

struct FormatCase {
  const char* name;
  QByteArray head;
  DisplayFileFormat format;
};

class DisplayFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormat, IsToldByTheHeaderOrTheWordBegin) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(DetectDisplayFormat(c.head), c.format);
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("d.dsp")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(c.head);
  f.close();
  EXPECT_EQ(DisplaySupport::IsDisplayFile(f.fileName()), c.format == DisplayFileFormat::Binary2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFormat,
    ::testing::Values(FormatCase{"format_2", QByteArray::fromHex("03e8a1b2c3d47702"), DisplayFileFormat::Binary2},
                      FormatCase{"format_byte_1", QByteArray::fromHex("03e8a1b2c3d47701"), DisplayFileFormat::None},
                      FormatCase{"too_short", QByteArray::fromHex("03e8"), DisplayFileFormat::None},
                      FormatCase{"begin_at_255", QByteArray(255, ' ') + "BEGIN Display", DisplayFileFormat::Text1},
                      FormatCase{"begin_at_256", QByteArray(256, ' ') + "BEGIN Display", DisplayFileFormat::None},
                      FormatCase{"lower_case_begin", QByteArray("begin"), DisplayFileFormat::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayFormat, AMissingFileIsNoDisplay) {
  EXPECT_FALSE(DisplaySupport::IsDisplayFile(QStringLiteral("/nonexistent/none.dsp")));
}

}  // namespace
