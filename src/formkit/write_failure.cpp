// A failed list write or read told once, by the caller.
#include "formkit/write_failure.h"
#include "formkit/failure_sentence.h"

#include "ui/interaction.h"

namespace FormFuncs {

namespace {

// Whether a failure of the kind is told in its own sentence: a refused value
// or file and a programming fault always, a reply that could not be read
// only by a read; a refusal or silence of the device never.
bool toldInItsSentence(rt::FailureKind kind, bool read) {
  switch (kind) {
    case rt::FailureKind::ValueRefused:
    case rt::FailureKind::FileRefused:
    case rt::FailureKind::Program:
      return true;
    case rt::FailureKind::BadReply:
      return read;
    case rt::FailureKind::DeviceRefused:
    case rt::FailureKind::NoResponse:
      break;
  }
  return false;
}

}  // namespace

QString writeFailureText(const rt::Outcome& outcome) {
  const rt::Failure* failure = outcome.failure();
  if (outcome.ok() || !failure || !toldInItsSentence(failure->kind, false)) return QString();
  return failure->sentence;
}

rt::Outcome tellWriteFailure(rt::Outcome outcome) {
  const QString text = writeFailureText(outcome);
  if (!text.isEmpty()) {
    const rt::Failure* failure = outcome.failure();
    ui::msgBox(text, ui::Buttons::OK, failure->kind == rt::FailureKind::Program ? ui::Icon::None : ui::Icon::Warning);
  }
  return outcome;
}

QString readFailureText(const rt::Failure* failure) {
  return failure && toldInItsSentence(failure->kind, true) ? failure->sentence : QString();
}

void tellReadFailure(const rt::Failure* failure) {
  const QString text = readFailureText(failure);
  if (!text.isEmpty()) ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
}

void tellFailure(const rt::Failure* failure) {
  if (!failure || failure->sentence.isEmpty()) return;
  ui::msgBox(failure->sentence, ui::Buttons::OK,
             failure->kind == rt::FailureKind::Program ? ui::Icon::None : ui::Icon::Warning);
}

rt::Outcome tellReadFailure(rt::Outcome outcome) {
  if (!outcome.ok()) tellReadFailure(outcome.failure());
  return outcome;
}

}  // namespace FormFuncs
