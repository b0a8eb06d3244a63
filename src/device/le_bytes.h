// Little-endian numbers appended to a request being built: the module
// commands and the device image requests carry their 16-bit and 32-bit
// fields low byte first.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace firmware {

inline void appendLe16(QByteArray& b, int value) {
  b.append(static_cast<char>(value & 0xFF));
  b.append(static_cast<char>((value >> 8) & 0xFF));
}

inline void appendLe32(QByteArray& b, quint32 value) {
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace firmware
