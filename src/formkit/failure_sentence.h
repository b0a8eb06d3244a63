// A feature's own sentence for a failed step, followed by the reason the
// source gave (the device's, the file's or the program's words), so that a
// person reads both in one box.
#pragma once

#include "formkit/write_failure.h"
#include "runtime/line_break.h"

#include <QString>
#include <optional>

namespace FormFuncs {

// `own`, and on the next line the reason a failed read gave; `own` alone
// when the read's failure is the status line's (a refusal, a lost reply).
inline QString withReadReason(const QString& own, const rt::Failure* failure) {
  const QString reason = readFailureText(failure);
  return reason.isEmpty() ? own : own + rt::kCrLf + reason;
}

// The sentence a routine gave its failure, of whatever kind ("" for none):
// for the routines whose own words a person is told however they failed.
inline QString failureSentence(const rt::Outcome& outcome) {
  const rt::Failure* failure = outcome.failure();
  return outcome.ok() || !failure ? QString() : failure->sentence;
}

// The same for a failure given with or without a value.
inline QString failureSentence(const rt::Failure* failure) { return failure ? failure->sentence : QString(); }

// Shows failureSentence in a box when there is one (a warning; no icon for a
// programming fault's report).
void tellFailure(const rt::Failure* failure);
inline void tellFailure(const rt::Outcome& outcome) {
  if (!outcome.ok()) tellFailure(outcome.failure());
}
inline void tellFailure(const std::optional<rt::Failure>& failure) { tellFailure(failure ? &*failure : nullptr); }

// The same for a failed write.
inline QString withWriteReason(const QString& own, const rt::Outcome& outcome) {
  const QString reason = writeFailureText(outcome);
  return reason.isEmpty() ? own : own + rt::kCrLf + reason;
}

}  // namespace FormFuncs
