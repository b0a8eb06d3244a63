// The failure every converter operation reports: a number and a text, the
// component's lastError. Database faults carry kDatabaseError plus the
// database engine's result code; the others carry the numbers below.
#pragma once

#include <QString>
#include <stdexcept>

#include "collect/efm_converter.h"

namespace conv {

enum FailureNumber {
  kInvalidArgument = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kFileNotFound = 53,
  kPermissionDenied = 70,
  kPathAccess = 75,
  kPathNotFound = 76,
  kInvalidUseOfNull = 94,
  kInvalidFile = 1001,
  kInvalidFileType = 1002,
  kTypeNotSupported = kEfmFileOfAnotherDeviceType,  // the program tells it from other refusals
  kNoFileOpen = 1004,
  kNoOutputPath = 1005,
  kCancelled = 1006,
  kNotBuilt = 1007,
  kDatabaseError = 3000,
};

class Failure : public std::runtime_error {
 public:
  Failure(int number, const QString& text) : std::runtime_error(text.toStdString()), number_(number), text_(text) {}
  int number() const { return number_; }
  const QString& text() const { return text_; }

 private:
  int number_;
  QString text_;
};

}  // namespace conv
