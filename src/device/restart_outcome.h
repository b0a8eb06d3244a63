// The end of a restart the program asked of a device (a warm start): it
// reads as true when the device took it and answered again, and says why
// when it did not (the device refused the request, or stayed silent after
// it), for the window that asked to tell.
#pragma once

#include "runtime/failure.h"

class ViewAccess;

struct [[nodiscard]] RestartOutcome {
  rt::Outcome outcome;

  bool ok() const { return outcome.ok(); }
  operator bool() const { return ok(); }  // NOLINT(google-explicit-constructor): reads as whether it restarted
  const rt::Failure* failure() const { return outcome.failure(); }
};

namespace restart {

// The device refused the restart request (its result code `code`).
inline RestartOutcome refused(qint16 code) {
  return {rt::Outcome(code, rt::Failure{rt::FailureKind::DeviceRefused, code,
                                        QStringLiteral("The device refused the warm start request.")})};
}

// The request was not sent: another exchange was waiting for its reply.
inline RestartOutcome notSent(qint16 code) {
  return {rt::Outcome(code, rt::Failure{rt::FailureKind::NoResponse, code,
                                        QStringLiteral("The warm start request was not sent: another exchange with "
                                                       "the device was under way. Try again.")})};
}

// The device did not answer again within `seconds` of its restart.
inline RestartOutcome silent(qint16 code, int seconds) {
  return {rt::Outcome(code, rt::Failure{rt::FailureKind::NoResponse, code,
                                        QStringLiteral("The device did not answer again within %1 seconds of its "
                                                       "warm start: check its power and its link, then connect again.")
                                            .arg(seconds)})};
}

}  // namespace restart

// The warm starts of the two families (kiv_support_960.h and
// kiv_support_230.h say what each writes and waits for), with why one failed.
namespace KivSupport_960 {
RestartOutcome WarmStartOutcome_960(ViewAccess& view);
}
namespace KivSupport_230 {
RestartOutcome WarmStartOutcome_230(ViewAccess& view);
}
