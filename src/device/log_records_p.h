// Private helpers of the alarm and event record decoders: the bounds of one
// record within a log reply, and the text of a record's single-precision value.
#pragma once

#include "runtime/error.h"

#include <QString>
#include <cstdint>
#include <span>

namespace KivReadWriteSupport::logrecord {

using Bytes = std::span<const std::uint8_t>;

// The record at `start` of `length` bytes must lie in the buffer: the buffer
// up to the record's end. `kind` names the record in the error ("alarm").
inline Bytes recordOf(Bytes buffer, int start, int length, const char* kind) {
  if (start < 0 || start + length > static_cast<int>(buffer.size())) {
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The %1 record lies outside the reply.").arg(QLatin1String(kind)));
  }
  return buffer.first(static_cast<std::size_t>(start + length));
}

// A record's value as the grids show it: up to seven significant digits.
inline QString singleText(float value) { return QString::number(static_cast<double>(value), 'g', 7); }

}  // namespace KivReadWriteSupport::logrecord
