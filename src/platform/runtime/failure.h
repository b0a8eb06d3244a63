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
#include <utility>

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
  // A file or database that could not be read or changed (read-only, full,
  // damaged), or that lacks what was asked of it (a point, a dictionary row).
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

// The failure of a database or run-time error raised by a read: a damaged,
// busy or unreadable file in words, `what` naming the file; any other number
// is a programming fault reported under `place`.
Failure failureOfReadError(const Error& error, const QString& place, const QString& what);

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

// The result of a read that gives a value: the value, or none and (when the
// read said why) its failure. It reads as std::optional does, so callers
// that only test and take the value keep doing so.
template <class T>
class Result {
 public:
  Result() = default;
  Result(std::nullopt_t) {}  // NOLINT(google-explicit-constructor): no value, no reason given
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)
  // A value read with a fault on the way (a value it could not decode): the
  // value is given, and the failure told.
  Result(T value, std::optional<Failure> failure) : value_(std::move(value)), failure_(std::move(failure)) {}

  explicit operator bool() const { return value_.has_value(); }
  bool has_value() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& value() { return value_.value(); }
  const T& value() const { return value_.value(); }
  // The value as an optional, for callers that keep one.
  const std::optional<T>& optional() const { return value_; }
  operator std::optional<T>() const& { return value_; }  // NOLINT(google-explicit-constructor)
  operator std::optional<T>() && { return std::move(value_); }  // NOLINT(google-explicit-constructor)
  // The failure, when the read failed and said why.
  const Failure* failure() const { return failure_ ? &*failure_ : nullptr; }

 private:
  std::optional<T> value_;
  std::optional<Failure> failure_;
};

}  // namespace rt
