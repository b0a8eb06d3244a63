// Private helpers of the alarm and event record decoders: the bounds of one
// record within a log reply, and the text of a record's single-precision value.
#pragma once

#include "runtime/error.h"
#include "runtime/failure.h"
#include "runtime/line_break.h"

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

// The failure of a record that could not be decoded or named: a record the
// reply cannot hold, or a field no value fits, is the reply's fault, in the
// error's words; any other is a programming fault reported under `place`.
inline rt::Failure recordFailure(const char* place, const rt::Error& e) {
  if (e.number() == rt::kSubscriptOutOfRange || e.number() == rt::kOverflow)
    return rt::Failure{rt::FailureKind::BadReply, e.number(), e.description()};
  return rt::Failure{rt::FailureKind::Program, e.number(), rt::errorReportText(QLatin1String(place), e)};
}

// The failure of a log read: the log's own sentence ("Read Alarms from
// device FAILED.") and, on the next line, the reason a record gave.
inline rt::Failure logReadFailure(const QString& own, rt::FailureKind kind, int code, const rt::Failure* reason) {
  if (!reason) return rt::Failure{kind, code, own};
  return rt::Failure{reason->kind, reason->code, own + rt::kCrLf + reason->sentence};
}

// A record's value as the grids show it: up to seven significant digits.
inline QString singleText(float value) { return QString::number(static_cast<double>(value), 'g', 7); }

}  // namespace KivReadWriteSupport::logrecord
