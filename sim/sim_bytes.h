// Small byte helpers the simulated device's request handlers share: a byte
// of a request, little-endian words appended to a reply, a float's bytes.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <cstring>

namespace kivsim {

inline int byteAt(const QByteArray& data, int i) { return static_cast<std::uint8_t>(data[i]); }

// The little-endian 16-bit and 32-bit words at byte `i` of `data`.
inline int word16At(const QByteArray& data, int i) { return byteAt(data, i) | (byteAt(data, i + 1) << 8); }
inline quint32 word32At(const QByteArray& data, int i) {
  return static_cast<quint32>(word16At(data, i)) | (static_cast<quint32>(word16At(data, i + 2)) << 16);
}

inline void append16(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

inline void append32(QByteArray& out, quint32 value) {
  for (int b = 0; b < 4; ++b) out.append(static_cast<char>((value >> (8 * b)) & 0xFF));
}

// Little-endian bytes of a number, `bytes` of them (eight at the most; a
// negative number in two's complement).
inline QByteArray numberBytes(quint64 v, int bytes) {
  QByteArray b;
  for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  return b;
}

// The little-endian number in the first bytes of `data` (eight at the most).
inline qint64 numberOf(const QByteArray& data) {
  qint64 v = 0;
  for (int i = 0; i < data.size() && i < 8; ++i) v |= static_cast<qint64>(byteAt(data, i)) << (8 * i);
  return v;
}

// The four bytes of a float as the device keeps it (little-endian).
inline QByteArray floatBytes(float v) {
  quint32 bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return numberBytes(bits, 4);
}

}  // namespace kivsim
