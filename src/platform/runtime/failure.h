// rt::Failure and rt::Outcome: a failure as a value. The lower floors (the
// link, the device object, the dictionary, the views) return what went
// wrong instead of showing it: the kind, the device's or the database's code,
// what it concerns and a sentence a person can act on. The form or window
// that asked decides what a person is told, once.
#pragma once

#include "runtime/error.h"

#include <QString>
#include <cstddef>
#include <optional>

namespace rt {

enum class FailureKind {
  // The device answered the request with an error reply: it refused it.
  DeviceRefused,
  // No valid reply came (time-out, line lost, bad checksum, another exchange
  // waiting, cancel).
  NoResponse,
  // A reply came that does not answer the request (another request's TLPs,
  // a reply cut short).
  BadReply,
  // A value its parameter's type cannot hold: nothing of it was sent.
  ValueRefused,
  // A file or database the write could not change: read-only, full, damaged.
  FileRefused,
  // A programming fault: the handler's own report text is all there is.
  Program,
};

struct Failure {
  FailureKind kind = FailureKind::Program;
  // The device's error code, the database's or run-time error number.
  int code = 0;
  // The sentence a person reads (without the routine's name); for a
  // programming fault the standard report text.
  QString sentence;
  // The items of the caller's list the failure concerns, from `first` on,
  // `count` of them (0: none in particular); the items before `first` were
  // carried out, those from `first` on were not.
  std::size_t first = 0;
  std::size_t count = 0;

  // A failure a person, a file or a device caused (not a programming fault).
  bool causedOutside() const { return kind != FailureKind::Program; }
};

// The failure of a database or run-time error raised by a write: a read-only,
// full or damaged file in words, `what` naming the file; any other number is
// a programming fault reported under `place`.
Failure failureOfError(const Error& error, const QString& place, const QString& what);

// The result of a request or a write: the exchange's result code (0 when it
// worked) and, when it failed, its failure. It reads as the code, so callers
// that only compare the result keep doing so.
class Outcome {
 public:
  Outcome() = default;
  // A bare result code (0: success).
  Outcome(qint16 code) : code_(code) {}  // NOLINT(google-explicit-constructor): a result reads as its code
  Outcome(qint16 code, Failure failure) : code_(code == 0 ? qint16(-1) : code), failure_(std::move(failure)) {}

  operator qint16() const { return code_; }  // NOLINT(google-explicit-constructor)
  bool ok() const { return code_ == 0; }
  qint16 code() const { return code_; }
  // The failure, when the request failed and said why.
  const Failure* failure() const { return failure_ ? &*failure_ : nullptr; }

 private:
  qint16 code_ = 0;
  std::optional<Failure> failure_;
};

}  // namespace rt
