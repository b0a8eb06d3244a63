// CPU image files for the tests: the 56-byte header and a body of a given
// size, with the header's CRC right or spoilt, any magic, family, version
// field (NUL-padded as devices' build tools write it) and compression.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <span>

#include "link/crc16.h"

namespace testfw {

struct Dli {
  QByteArray magic = "KIVIMAGE";
  int compression = 0;
  int family = 0x80;
  quint32 start = 0x2000;
  int bodySize = 1000;
  QByteArray version = "2.99";
  bool badCrc = false;
  // Body bytes missing from the file (the header still announces them).
  int truncateBy = 0;
  int crcOverride = -1;

  QByteArray body() const {
    QByteArray b;
    b.reserve(bodySize);
    for (int i = 0; i < bodySize; ++i) b.append(static_cast<char>((i * 31 + 7) & 0xFF));
    return b;
  }
  QByteArray bytes() const {
    QByteArray h(56, '\0');
    const auto put32 = [&h](int at, quint32 v) {
      for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    h.replace(0, 8, magic.leftJustified(8, '\0', true));
    put32(8, static_cast<quint32>(compression) | (static_cast<quint32>(family) << 24));
    put32(12, start);
    put32(16, static_cast<quint32>(bodySize));
    h.replace(20, 16, version.leftJustified(16, '\0', true));
    h.replace(36, 8, QByteArray("12:00:00"));
    h.replace(44, 10, QByteArray("12/28/2026"));
    const QByteArray b = body();
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData());
    quint32 crc = static_cast<quint32>(
        KivReadWriteSupport::CalcCRC16(std::span<const std::uint8_t>(p, static_cast<std::size_t>(b.size())), b.size(), 0));
    if (crcOverride >= 0) crc = static_cast<quint32>(crcOverride);
    if (badCrc) crc ^= 0x1234;
    h[54] = static_cast<char>(crc & 0xFF);
    h[55] = static_cast<char>((crc >> 8) & 0xFF);
    return h + b.left(b.size() - truncateBy);
  }
  bool write(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes()) == bytes().size();
  }
};

}  // namespace testfw
