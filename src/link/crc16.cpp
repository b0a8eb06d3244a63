// CRC-16/ARC through a 256-entry table built on first use.
#include "link/crc16.h"
#include "runtime/error.h"

#include <array>

namespace KivReadWriteSupport {
namespace {

const std::array<quint16, 256>& table() {
  static const std::array<quint16, 256> t = [] {
    std::array<quint16, 256> a{};
    for (int i = 0; i < 256; ++i) {
      quint16 crc = static_cast<quint16>(i);
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
      a[i] = crc;
    }
    return a;
  }();
  return t;
}

quint16 run(const std::uint8_t* p, std::size_t n, quint16 crc) {
  const auto& t = table();
  for (std::size_t i = 0; i < n; ++i) crc = static_cast<quint16>(t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace

qint32 CalcCRC16(std::span<const std::uint8_t> bytes, qint64 count, qint64 start) {
  if (start < 0 || start > 0xFFFF) throw rt::Error(rt::kInvalidArgument);
  if (count < 0 || static_cast<std::size_t>(count) > bytes.size()) throw rt::Error(rt::kSubscriptOutOfRange);
  return run(bytes.data(), static_cast<std::size_t>(count), static_cast<quint16>(start));
}

quint16 crc16(const QByteArray& bytes, quint16 start) {
  return run(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()), start);
}

}  // namespace KivReadWriteSupport
