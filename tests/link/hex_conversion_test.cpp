// Typed reads and writes on byte buffers: values in both byte orders, the
// failure results, shown to nobody.
#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <vector>

#include "link/frame.h"
#include "link/hex_conversion.h"
#include "ui/interaction.h"

using namespace HexConversion;

namespace {

using Reader = QString (*)(std::span<const std::uint8_t>, int);

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }


struct NamedReader {
  Reader read;
  const char* place;
};

#define READER(name) NamedReader{&name, #name " Error "}

const NamedReader kIntegerReaders[] = {
    READER(HexToUINT8),  READER(HexToINT8),       READER(HexToUINT16),  READER(mot_HexToUINT16),
    READER(HexToINT16),  READER(mot_HexToINT16),  READER(HexToUINT32),  READER(mot_HexToUINT32),
    READER(HexToINT32),  READER(mot_HexToINT32),  READER(HexToBINARY),
};

const NamedReader kFloatReaders[] = {
    READER(HexToFLOAT), READER(mot_HexToFLOAT), READER(HexToDOUBLE), READER(mot_HexToDOUBLE),
};

}  // namespace

TEST(HexConversion, ReadsValuesInBothByteOrders) {
  struct Case { Reader read; const char* bytes; int position; const char* text; };
  const Case cases[] = {
      {HexToINT8, "80", 0, "-128"},
      {HexToINT8, "7F", 0, "127"},
      {HexToUINT8, "80", 0, "128"},
      {HexToUINT8, "00FF", 1, "255"},
      {HexToUINT32, "FFFFFFFF", 0, "4294967295"},
      {mot_HexToUINT32, "FFFFFFFF", 0, "4294967295"},
      {HexToINT32, "FFFFFFFF", 0, "-1"},
      {mot_HexToINT32, "FFFFFFFF", 0, "-1"},
      {HexToUINT32, "78563412", 0, "305419896"},
      {mot_HexToUINT32, "12345678", 0, "305419896"},
      {HexToINT32, "00000080", 0, "-2147483648"},
      {mot_HexToINT32, "80000000", 0, "-2147483648"},
      {HexToINT32, "FFFFFF7F", 0, "2147483647"},
      {HexToUINT16, "3412", 0, "4660"},
      {mot_HexToUINT16, "3412", 0, "13330"},
      {HexToUINT16, "FFFF", 0, "65535"},
      {HexToUINT16, "AA3412", 1, "4660"},
      {HexToINT16, "FF7F", 0, "32767"},
      {HexToINT16, "0080", 0, "-32768"},
      {mot_HexToINT16, "8000", 0, "-32768"},
      {mot_HexToINT16, "FFFE", 0, "-2"},
      {HexToBINARY, "A5", 0, "1010 0101"},
      {HexToBINARY, "00", 0, "0000 0000"},
      {HexToBINARY, "FF", 0, "1111 1111"},
      {HexToFLOAT, "0000803F", 0, "1"},
      {HexToFLOAT, "0000C07F", 0, "NaN"},
      {HexToFLOAT, "0000807F", 0, "NaN"},
      {HexToFLOAT, "000080FF", 0, "NaN"},
      {HexToFLOAT, "CDCCCC3D", 0, "0.1"},
      {HexToFLOAT, "4E613C4B", 0, "1.234568E+07"},
      {HexToFLOAT, "01000000", 0, "1.401298E-45"},  // the smallest denormal
      {HexToFLOAT, "00000080", 0, "0"},             // negative zero
      {mot_HexToFLOAT, "3F800000", 0, "1"},
      {mot_HexToFLOAT, "C1200000", 0, "-10"},
      {mot_HexToFLOAT, "7FC00000", 0, "NaN"},
      {HexToDOUBLE, "000000000000F03F", 0, "1"},
      {HexToDOUBLE, "9A9999999999B93F", 0, "0.1"},
      {HexToDOUBLE, "000000000000F07F", 0, "NaN"},
      {HexToDOUBLE, "000000000000F8FF", 0, "NaN"},
      {HexToDOUBLE, "010000000000000000", 1, "0"},
      {mot_HexToDOUBLE, "3FF0000000000000", 0, "1"},
      {mot_HexToDOUBLE, "400921FB54442D18", 0, "3.14159265358979"},
      {mot_HexToDOUBLE, "FFF0000000000000", 0, "NaN"},
  };
  auto s = ui::installScriptedInteraction();
  for (const Case& c : cases) {
    const QByteArray b = hex(c.bytes);
    EXPECT_EQ(c.read(byteSpan(b), c.position), QLatin1String(c.text)) << c.bytes << " at " << c.position;
  }
  EXPECT_EQ(HexToAddress(byteSpan(hex("FEFFFFFF")), 0), -2);
  EXPECT_EQ(HexToAddress(byteSpan(hex("0000785634120000")), 2), 0x12345678);
  EXPECT_TRUE(s->texts().isEmpty());
}

TEST(HexConversion, ReadersWorkOnAFrameBuffer) {
  frame::Buffer rx{};
  rx[254] = 0x34;
  rx[255] = 0x12;
  EXPECT_EQ(HexToUINT16(rx, 254), QStringLiteral("4660"));
  EXPECT_EQ(HexToUINT8(rx, 255), QStringLiteral("18"));
}

// Every reader refuses a value that does not lie wholly inside the buffer
// and gives its failure result, showing nothing (the request that reads the
// reply checks its length and gives the failure).
TEST(HexConversion, ReaderFailuresGiveTheFailureResultAndShowNothing) {
  frame::Buffer rx{};
  for (const NamedReader& r : kIntegerReaders) {
    for (int position : {-1, 256, 40000}) {
      auto s = ui::installScriptedInteraction();
      EXPECT_EQ(r.read(rx, position), QString()) << r.place << position;
      EXPECT_TRUE(s->texts().isEmpty()) << r.place << position;
    }
  }
  for (const NamedReader& r : kFloatReaders) {
    auto s = ui::installScriptedInteraction();
    EXPECT_EQ(r.read(rx, -5), QStringLiteral("NaN")) << r.place;
    EXPECT_TRUE(s->texts().isEmpty()) << r.place;
  }
  auto s = ui::installScriptedInteraction();
  EXPECT_EQ(HexToAddress(rx, 253), 0);
  EXPECT_TRUE(s->texts().isEmpty());
}

TEST(HexConversion, AValueReachingPastTheEndFails) {
  frame::Buffer rx;
  rx.fill(0x11);
  struct Case { Reader read; int width; const char* place; QString failure; };
  const Case cases[] = {
      {HexToUINT16, 2, "HexToUINT16 Error ", QString()},
      {mot_HexToINT16, 2, "mot_HexToINT16 Error ", QString()},
      {HexToINT32, 4, "HexToINT32 Error ", QString()},
      {mot_HexToUINT32, 4, "mot_HexToUINT32 Error ", QString()},
      {HexToFLOAT, 4, "HexToFLOAT Error ", QStringLiteral("NaN")},
      // these three never read the missing bytes as zeros
      {mot_HexToFLOAT, 4, "mot_HexToFLOAT Error ", QStringLiteral("NaN")},
      {HexToDOUBLE, 8, "HexToDOUBLE Error ", QStringLiteral("NaN")},
      {mot_HexToDOUBLE, 8, "mot_HexToDOUBLE Error ", QStringLiteral("NaN")},
  };
  for (const Case& c : cases) {
    // The last position at which the value fits, and the one after it.
    auto s = ui::installScriptedInteraction();
    EXPECT_NE(c.read(rx, 256 - c.width), c.failure) << c.place;
    EXPECT_TRUE(s->texts().isEmpty()) << c.place;
    EXPECT_EQ(c.read(rx, 257 - c.width), c.failure) << c.place;
    EXPECT_TRUE(s->texts().isEmpty()) << c.place;
  }
  // HexToDOUBLE with only four bytes left in the buffer.
  auto s = ui::installScriptedInteraction();
  EXPECT_EQ(HexToDOUBLE(rx, 252), QStringLiteral("NaN"));
  EXPECT_TRUE(s->texts().isEmpty());
}

// Positions are 16-bit numbers: a value of a large buffer whose bytes pass 32767 overflows.
TEST(HexConversion, PositionsPast32767Overflow) {
  std::vector<std::uint8_t> big(40000, 0);
  auto s = ui::installScriptedInteraction();
  EXPECT_EQ(HexToUINT8(big, 32767), QStringLiteral("0"));
  EXPECT_EQ(HexToUINT16(big, 32767), QString());
  EXPECT_EQ(mot_HexToDOUBLE(big, 32760), QStringLiteral("0"));
  EXPECT_EQ(mot_HexToDOUBLE(big, 32761), QStringLiteral("NaN"));
  EXPECT_EQ(HexToAddress(big, 32765), 0);
  EXPECT_TRUE(s->texts().isEmpty());
  // HexToFLOAT gives "NaN" for such a position.
  s->clear();
  EXPECT_EQ(HexToFLOAT(big, 32766), QStringLiteral("NaN"));
  EXPECT_TRUE(s->texts().isEmpty());

  put_I2(big, 32767, 1);
  EXPECT_TRUE(s->texts().isEmpty());
  EXPECT_EQ(big[32767], 0);
}

TEST(HexConversion, WritesValuesInBothByteOrders) {
  using Write = void (*)(std::span<std::uint8_t>);
  struct Case { Write write; const char* bytes; };
  // Each case writes at position 2 of a 12-byte buffer of 0xEE; `bytes` is what follows position 1.
  const Case cases[] = {
      {[](std::span<std::uint8_t> b) { put_I4(b, 2, 4294967295.0); }, "FFFFFFFF"},
      {[](std::span<std::uint8_t> b) { put_I4(b, 2, 2147483648.0); }, "00000080"},
      {[](std::span<std::uint8_t> b) { put_I4(b, 2, -1); }, "FFFFFFFF"},
      {[](std::span<std::uint8_t> b) { put_I4(b, 2, 2.5); }, "02000000"},
      {[](std::span<std::uint8_t> b) { put_I4(b, 2, 3.5); }, "04000000"},
      {[](std::span<std::uint8_t> b) { put_I4(b, 2, -2147483648.0); }, "00000080"},
      {[](std::span<std::uint8_t> b) { put_I4(b, 2, 305419896); }, "78563412"},
      {[](std::span<std::uint8_t> b) { mot_put_I4(b, 2, 0x12345678); }, "12345678"},
      {[](std::span<std::uint8_t> b) { mot_put_I4(b, 2, -2); }, "FFFFFFFE"},
      {[](std::span<std::uint8_t> b) { mot_put_I2(b, 2, 0x1234); }, "1234"},
      {[](std::span<std::uint8_t> b) { put_I2(b, 2, 0x1234); }, "3412"},
      {[](std::span<std::uint8_t> b) { put_I2(b, 2, -2); }, "FEFF"},
      {[](std::span<std::uint8_t> b) { put_F4(b, 2, 1.0f); }, "0000803F"},
      {[](std::span<std::uint8_t> b) { mot_put_F4(b, 2, 1.0f); }, "3F800000"},
      {[](std::span<std::uint8_t> b) { mot_put_F4(b, 2, -10.0f); }, "C1200000"},
      {[](std::span<std::uint8_t> b) { put_F8(b, 2, 1.0); }, "000000000000F03F"},
      {[](std::span<std::uint8_t> b) { put_F8(b, 2, 0.1); }, "9A9999999999B93F"},
  };
  auto s = ui::installScriptedInteraction();
  for (const Case& c : cases) {
    QByteArray buffer(12, char(0xEE));
    c.write(byteSpan(buffer));
    const QByteArray written = hex(c.bytes);
    const QByteArray expected = QByteArray(2, char(0xEE)) + written + QByteArray(10 - written.size(), char(0xEE));
    EXPECT_EQ(buffer.toHex(' ').toUpper(), expected.toHex(' ').toUpper()) << c.bytes;
  }
  EXPECT_TRUE(s->texts().isEmpty());
}

// A writer that fails leaves the buffer as it was, including the bytes that
// would have fitted, and shows nothing.
TEST(HexConversion, WriterFailuresStoreNothing) {
  using Write = void (*)(std::span<std::uint8_t>, int);
  struct Case { Write write; int width; const char* place; };
  const Case cases[] = {
      {[](std::span<std::uint8_t> b, int p) { put_I2(b, p, 0x1234); }, 2, "put_I2 Error "},
      {[](std::span<std::uint8_t> b, int p) { mot_put_I2(b, p, 0x1234); }, 2, "mot_put_I2 Error "},
      {[](std::span<std::uint8_t> b, int p) { put_I4(b, p, 1); }, 4, "put_I4 Error "},
      {[](std::span<std::uint8_t> b, int p) { mot_put_I4(b, p, 1); }, 4, "mot_put_I4 Error "},
      {[](std::span<std::uint8_t> b, int p) { put_F4(b, p, 1); }, 4, "put_F4 Error "},
      {[](std::span<std::uint8_t> b, int p) { put_F8(b, p, 1); }, 8, "put_F8 Error "},
      {[](std::span<std::uint8_t> b, int p) { mot_put_F4(b, p, 1); }, 4, "mot_put_F4 Error "},
  };
  for (const Case& c : cases) {
    for (int position : {257 - c.width, -1}) {
      frame::Buffer tx;
      tx.fill(0xEE);
      auto s = ui::installScriptedInteraction();
      c.write(tx, position);
      EXPECT_TRUE(std::all_of(tx.begin(), tx.end(), [](std::uint8_t b) { return b == 0xEE; })) << c.place;
      EXPECT_TRUE(s->texts().isEmpty()) << c.place << position;
    }
  }
}

TEST(HexConversion, PutI4RefusesValuesBeyond32Bits) {
  for (double value : {4294967296.0 + 2147483648.0, -2147483649.0, 1e20, -1e20}) {
    frame::Buffer tx{};
    auto s = ui::installScriptedInteraction();
    put_I4(tx, 0, value);
    EXPECT_TRUE(s->texts().isEmpty()) << value;
    EXPECT_EQ(HexToUINT32(tx, 0), QStringLiteral("0"));
  }
}

TEST(HexConversion, WrittenValuesReadBack) {
  frame::Buffer b{};
  put_I2(b, 10, -12345);
  EXPECT_EQ(HexToINT16(b, 10), QStringLiteral("-12345"));
  mot_put_I2(b, 10, -12345);
  EXPECT_EQ(mot_HexToINT16(b, 10), QStringLiteral("-12345"));
  put_I4(b, 20, 3000000000.0);
  EXPECT_EQ(HexToUINT32(b, 20), QStringLiteral("3000000000"));
  EXPECT_EQ(HexToAddress(b, 20), qint32(3000000000u));
  mot_put_I4(b, 20, -7);
  EXPECT_EQ(mot_HexToINT32(b, 20), QStringLiteral("-7"));
  put_F4(b, 30, 123456.7f);
  EXPECT_EQ(HexToFLOAT(b, 30), QStringLiteral("123456.7"));
  mot_put_F4(b, 30, -0.001f);
  EXPECT_EQ(mot_HexToFLOAT(b, 30), QStringLiteral("-0.001"));
  put_F8(b, 40, 1e-300);
  EXPECT_EQ(HexToDOUBLE(b, 40), QStringLiteral("1E-300"));
}

TEST(HexConversion, UINT16ToINT16) {
  struct Case { qint32 in; qint16 out; };
  for (Case c : {Case{0, 0}, Case{32767, 32767}, Case{32768, -32768}, Case{65535, -1}, Case{65536, 0},
                 Case{-1, 0}, Case{2147483647, 0}}) {
    EXPECT_EQ(UINT16ToINT16(c.in), c.out) << c.in;
  }
}
