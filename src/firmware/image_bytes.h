// Numbers stored little-endian in firmware images, user program files and
// the replies about them: each reader says what a number that runs past the
// bytes it has means (an error of its own, or 0).
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace firmware {

// The unsigned number of `width` bytes (1 to 4) at `at`, lowest byte first;
// none when the bytes end before it (or `at` is negative).
inline std::optional<quint32> littleEndianAt(const QByteArray& bytes, qsizetype at, int width) {
  if (at < 0 || width < 1 || width > 4 || at + width > bytes.size()) return std::nullopt;
  quint32 v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(bytes[at + i]);
  return v;
}

// The same, 0 where the bytes end before it.
inline quint32 littleEndianOr0(const QByteArray& bytes, qsizetype at, int width) {
  return littleEndianAt(bytes, at, width).value_or(0);
}

}  // namespace firmware
