// Small byte helpers the simulated device's request handlers share: a byte
// of a request, little-endian words appended to a reply, a float's bytes.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <cstring>

namespace kivsim {

inline int byteAt(const QByteArray& data, int i) { return static_cast<std::uint8_t>(data[i]); }

inline void append16(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

inline void append32(QByteArray& out, quint32 value) {
  for (int b = 0; b < 4; ++b) out.append(static_cast<char>((value >> (8 * b)) & 0xFF));
}

// The four bytes of a float as the device keeps it.
inline QByteArray floatBytes(float v) {
  QByteArray b(4, '\0');
  std::memcpy(b.data(), &v, 4);
  return b;
}

}  // namespace kivsim
