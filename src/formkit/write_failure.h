// A failed write or read told once, by the form or feature that asked for
// it: the device object and the configuration files give their failure as
// a value and show nothing.
#pragma once

#include "runtime/failure.h"

#include <QString>

namespace FormFuncs {

// The sentence a person is shown for a failed write, beyond what the status
// line already says: a value its type cannot hold, a file that would not
// change (read-only, full, damaged) and a programming fault. The device's
// refusal and a lost reply are the status line's, said by the link as they
// happen: "" for them, and for a write that worked.
QString writeFailureText(const rt::Outcome& outcome);

// Shows writeFailureText in a box when there is one, and gives the outcome
// back (it reads as the write's result code). A feature with a message of
// its own for a failed write shows it after this one.
rt::Outcome tellWriteFailure(rt::Outcome outcome);

// The sentence a person is shown for a failed read: a reply that does not
// answer the request, a file that cannot be read or lacks what was asked,
// and a programming fault. A read the device refused or never answered is
// the status line's, said by the link: "" for it, and for none.
QString readFailureText(const rt::Failure* failure);

// Shows readFailureText in a box when there is one.
void tellReadFailure(const rt::Failure* failure);

// Tells a read's failure (as above) and gives the result back, so a caller
// reads, tells and tests in one expression.
rt::Outcome tellReadFailure(rt::Outcome outcome);
template <class T>
rt::Result<T> tellReadFailure(rt::Result<T> result) {
  tellReadFailure(result.failure());
  return result;
}

}  // namespace FormFuncs
