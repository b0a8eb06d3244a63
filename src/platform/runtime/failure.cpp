// The failure of a run-time or database error, in words where a file caused it.
#include "runtime/failure.h"

namespace rt {

namespace {

// The database engine's numbers: its base plus the engine's primary result code.
constexpr int kEngine = 3500;
// These sums must match the numbers carried by the errors that reach the switches below; a full
// disk, for example, is 3500 + 13 = 3513. They lie well above the values of ErrorNumber, so the
// two sets cannot be confused.
constexpr int kPermission = kEngine + 3;
constexpr int kBusy = kEngine + 5;
constexpr int kLocked = kEngine + 6;
constexpr int kReadOnly = kEngine + 8;
constexpr int kInputOutput = kEngine + 10;
constexpr int kCorrupt = kEngine + 11;
constexpr int kFull = kEngine + 13;
constexpr int kCannotOpen = kEngine + 14;
constexpr int kNotADatabase = kEngine + 26;

}  // namespace

// For errors met while changing a file. `what` is the subject of the sentence, since each text
// goes on with a verb ("is read-only", "could not be changed"). The texts tell the user that
// nothing was changed, but nothing is undone here, so call this only where that already holds.
// `place` is used only for errors without a file text.
Failure failureOfError(const Error& error, const QString& place, const QString& what) {
  const auto file = [&](const QString& why) {
    // Both texts are filled in by one arg call, so a "%1" or "%2" inside a file name is kept as it
    // stands and not replaced in turn.
    return Failure{FailureKind::FileRefused, error.number(), QStringLiteral("%1 %2").arg(what, why), 0, 0};
  };
  switch (error.number()) {
    case kReadOnly:
    case kPermission:
      return file(QStringLiteral("is read-only: nothing was changed. Save it under another name, or make the file "
                                 "and its folder writable, and try again."));
    case kFull:
      return file(QStringLiteral("could not be changed: the disk is full. Nothing was changed. Free some space and "
                                 "try again."));
    case kCorrupt:
    case kNotADatabase:
      return file(QStringLiteral("is damaged: nothing was changed. Open a copy saved before, or save the device "
                                 "again."));
    case kBusy:
    case kLocked:
      return file(QStringLiteral("is in use by another program: nothing was changed. Close it there and try again."));
    case kInputOutput:
      return file(QStringLiteral("could not be written (the disk did not take it): nothing was changed. Check the "
                                 "disk and try again."));
    case kCannotOpen:
      // The engine could not open the file or the journal it keeps beside it.
      return file(QStringLiteral("could not be written: the journal kept beside it while it changes could not be "
                                 "made (its name may be too long, or its folder may take no new file). Nothing was "
                                 "changed. Save it under a shorter name, or make its folder writable, and try "
                                 "again."));
    default: break;
  }
  // Other numbers, the ErrorNumber ones included, become a Program failure with the standard
  // report: error 6 reads as the place, "6", a line break and the description.
  return Failure{FailureKind::Program, error.number(), errorReportText(place, error), 0, 0};
}

// The counterpart of failureOfError for reading: its texts say nothing about changes. The
// read-only and full-disk numbers have no case here and end as Program failures.
Failure failureOfReadError(const Error& error, const QString& place, const QString& what) {
  const auto file = [&](const QString& why) {
    return Failure{FailureKind::FileRefused, error.number(), QStringLiteral("%1 %2").arg(what, why), 0, 0};
  };
  switch (error.number()) {
    case kCorrupt:
    case kNotADatabase:
      return file(QStringLiteral("is damaged and could not be read. Open a copy saved before, or save the device "
                                 "again."));
    case kBusy:
    case kLocked:
      return file(QStringLiteral("is in use by another program and could not be read. Close it there and try again."));
    case kInputOutput:
      return file(QStringLiteral("could not be read (the disk did not give it). Check the disk and the file's "
                                 "rights, and try again."));
    // A missing permission is grouped with a failed open here, whereas failureOfError groups it
    // with read-only, because the advice differs: rights to read, not rights to write.
    case kCannotOpen:
    case kPermission:
      return file(QStringLiteral("could not be opened for reading. Check the file's rights and its name, and try "
                                 "again."));
    default: break;
  }
  return Failure{FailureKind::Program, error.number(), errorReportText(place, error), 0, 0};
}

}  // namespace rt
