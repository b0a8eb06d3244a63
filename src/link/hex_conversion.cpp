// Typed reads and writes on byte buffers, in both byte orders, with the
// standard error report for positions that cannot be used.
#include "link/hex_conversion.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/number_text.h"

#include <bit>

namespace HexConversion {
namespace {

enum class Order { Little, Big };

constexpr qint64 kLastPosition = 32767;  // positions are 16-bit signed numbers

// Throws the error of the first position of [position, position + width) that
// cannot be used, taken in order: one beyond 32767 is an overflow (the
// position cannot be computed), one outside the buffer is out of range.
void checkRange(std::size_t size, int position, int width) {
  for (int i = 0; i < width; ++i) {
    const qint64 p = static_cast<qint64>(position) + i;
    if (p > kLastPosition) throw rt::Error(rt::kOverflow);
    if (p < 0 || p >= static_cast<qint64>(size)) throw rt::Error(rt::kSubscriptOutOfRange);
  }
}

// The unsigned value of `width` bytes at `position` (checked first).
quint64 readBits(std::span<const std::uint8_t> buffer, int position, int width, Order order) {
  checkRange(buffer.size(), position, width);
  quint64 v = 0;
  for (int i = 0; i < width; ++i) {
    const int index = order == Order::Little ? position + width - 1 - i : position + i;
    v = (v << 8) | buffer[static_cast<std::size_t>(index)];
  }
  return v;
}

// Stores the low `width` bytes of `bits` at `position` when they all fit.
void writeBits(std::span<std::uint8_t> buffer, int position, int width, Order order, quint64 bits) {
  checkRange(buffer.size(), position, width);
  for (int i = 0; i < width; ++i) {
    const int index = order == Order::Little ? position + i : position + width - 1 - i;
    buffer[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

// Runs `body`; a run-time error (a position outside the buffer) gives
// `failure` and shows nothing. `place` names the member for a reader of the code.
template <typename Result, typename Body>
Result trapped(const char* /*place*/, Result failure, Body body) {
  try {
    return body();
  } catch (const rt::Error&) {
    return failure;
  }
}

template <typename Body>
void trappedWrite(const char* /*place*/, Body body) {
  try {
    body();
  } catch (const rt::Error&) {
  }
}

QString integerText(const char* place, std::span<const std::uint8_t> buffer, int position, int width,
                    Order order, bool isSigned) {
  return trapped(place, QString(), [&] {
    const quint64 bits = readBits(buffer, position, width, order);
    if (!isSigned) return QString::number(bits);
    const int unused = 64 - 8 * width;
    // Move the sign bit to the top and back so that it spreads over the upper bits.
    return QString::number(static_cast<qint64>(bits << unused) >> unused);
  });
}

QString singleFromBits(quint32 bits) {
  if ((bits & 0x7F800000u) == 0x7F800000u) return QStringLiteral("NaN");
  return rt::singleText(std::bit_cast<float>(bits));
}

QString doubleFromBits(quint64 bits) {
  if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) return QStringLiteral("NaN");
  return rt::doubleText(std::bit_cast<double>(bits));
}

}  // namespace

std::span<const std::uint8_t> byteSpan(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

std::span<std::uint8_t> byteSpan(QByteArray& bytes) {
  return {reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())};
}

QString HexToUINT8(std::span<const std::uint8_t> b, int p) {
  return integerText("HexToUINT8 Error ", b, p, 1, Order::Little, false);
}
QString HexToINT8(std::span<const std::uint8_t> b, int p) {
  return integerText("HexToINT8 Error ", b, p, 1, Order::Little, true);
}
QString HexToUINT16(std::span<const std::uint8_t> b, int p) {
  return integerText("HexToUINT16 Error ", b, p, 2, Order::Little, false);
}
QString mot_HexToUINT16(std::span<const std::uint8_t> b, int p) {
  return integerText("mot_HexToUINT16 Error ", b, p, 2, Order::Big, false);
}
QString HexToINT16(std::span<const std::uint8_t> b, int p) {
  return integerText("HexToINT16 Error ", b, p, 2, Order::Little, true);
}
QString mot_HexToINT16(std::span<const std::uint8_t> b, int p) {
  return integerText("mot_HexToINT16 Error ", b, p, 2, Order::Big, true);
}
QString HexToUINT32(std::span<const std::uint8_t> b, int p) {
  return integerText("HexToUINT32 Error ", b, p, 4, Order::Little, false);
}
QString mot_HexToUINT32(std::span<const std::uint8_t> b, int p) {
  return integerText("mot_HexToUINT32 Error ", b, p, 4, Order::Big, false);
}
QString HexToINT32(std::span<const std::uint8_t> b, int p) {
  return integerText("HexToINT32 Error ", b, p, 4, Order::Little, true);
}
QString mot_HexToINT32(std::span<const std::uint8_t> b, int p) {
  return integerText("mot_HexToINT32 Error ", b, p, 4, Order::Big, true);
}

QString HexToFLOAT(std::span<const std::uint8_t> b, int p) {
  try {
    return singleFromBits(static_cast<quint32>(readBits(b, p, 4, Order::Little)));
  } catch (const rt::Error&) {
    return QStringLiteral("NaN");
  }
}

// The next three never read missing bytes as zeros: a value that does not lie
// wholly inside the buffer is a failure like any other reader's.
QString mot_HexToFLOAT(std::span<const std::uint8_t> b, int p) {
  return trapped("mot_HexToFLOAT Error ", QStringLiteral("NaN"),
                 [&] { return singleFromBits(static_cast<quint32>(readBits(b, p, 4, Order::Big))); });
}
QString HexToDOUBLE(std::span<const std::uint8_t> b, int p) {
  return trapped("HexToDOUBLE Error ", QStringLiteral("NaN"),
                 [&] { return doubleFromBits(readBits(b, p, 8, Order::Little)); });
}
QString mot_HexToDOUBLE(std::span<const std::uint8_t> b, int p) {
  return trapped("mot_HexToDOUBLE Error ", QStringLiteral("NaN"),
                 [&] { return doubleFromBits(readBits(b, p, 8, Order::Big)); });
}

QString HexToBINARY(std::span<const std::uint8_t> b, int p) {
  return trapped("HexToBINARY Error ", QString(), [&] {
    const auto byte = static_cast<unsigned>(readBits(b, p, 1, Order::Little));
    QString bits;
    for (int bit = 7; bit >= 0; --bit) {
      bits += (byte >> bit) & 1u ? QLatin1Char('1') : QLatin1Char('0');
      if (bit == 4) bits += QLatin1Char(' ');
    }
    return bits;
  });
}

qint32 HexToAddress(std::span<const std::uint8_t> b, int p) {
  return trapped("HexToAddress Error ", qint32(0),
                 [&] { return static_cast<qint32>(static_cast<quint32>(readBits(b, p, 4, Order::Little))); });
}

void put_I2(std::span<std::uint8_t> b, int p, qint16 value) {
  trappedWrite("put_I2 Error ", [&] { writeBits(b, p, 2, Order::Little, static_cast<quint16>(value)); });
}
void mot_put_I2(std::span<std::uint8_t> b, int p, qint16 value) {
  trappedWrite("mot_put_I2 Error ", [&] { writeBits(b, p, 2, Order::Big, static_cast<quint16>(value)); });
}

void put_I4(std::span<std::uint8_t> b, int p, double value) {
  trappedWrite("put_I4 Error ", [&] {
    // Unsigned values above the signed range become their two's-complement twin.
    if (value > 2147483647.0) value -= 4294967296.0;
    const qint32 v = rt::cLng(value);
    writeBits(b, p, 4, Order::Little, static_cast<quint32>(v));
  });
}
void mot_put_I4(std::span<std::uint8_t> b, int p, qint32 value) {
  trappedWrite("mot_put_I4 Error ", [&] { writeBits(b, p, 4, Order::Big, static_cast<quint32>(value)); });
}

void put_F4(std::span<std::uint8_t> b, int p, float value) {
  trappedWrite("put_F4 Error ", [&] { writeBits(b, p, 4, Order::Little, std::bit_cast<quint32>(value)); });
}
void put_F8(std::span<std::uint8_t> b, int p, double value) {
  trappedWrite("put_F8 Error ", [&] { writeBits(b, p, 8, Order::Little, std::bit_cast<quint64>(value)); });
}
void mot_put_F4(std::span<std::uint8_t> b, int p, float value) {
  trappedWrite("mot_put_F4 Error ", [&] { writeBits(b, p, 4, Order::Big, std::bit_cast<quint32>(value)); });
}

qint16 UINT16ToINT16(qint32 value) {
  if (value < 0 || value > 65535) return 0;
  return static_cast<qint16>(value > 32767 ? value - 65536 : value);
}

}  // namespace HexConversion
