// The 32-bit fields of the device's frames, low byte first: the totals and
// offsets of the display and keypad transfers.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

#include "link/frame.h"

namespace framefield {

inline void putLe32(frame::Buffer& buffer, int position, quint32 value) {
  for (int b = 0; b < 4; ++b)
    buffer[static_cast<std::size_t>(position + b)] = static_cast<std::uint8_t>(value >> (8 * b));
}

inline quint32 le32(const frame::Buffer& buffer, int position) {
  quint32 v = 0;
  for (int b = 3; b >= 0; --b) v = (v << 8) | buffer[static_cast<std::size_t>(position + b)];
  return v;
}

}  // namespace framefield
