// rt::Error: a run-time failure with its number and description, and the
// standard report text that every error handler shows.
#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace rt {

// The standard run-time error numbers the program relies on.
enum ErrorNumber : int {
  kInvalidArgument = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kFileNotFound = 53,
  kPathFileAccessError = 75,
  kObjectNotSet = 91,
  kInvalidUseOfNull = 94,
  kObjectDoesNotSupport = 438,
};

// Description of a standard error number ("Overflow", "Subscript out of range", ...);
// "Application-defined or object-defined error" for any other number.
QString standardDescription(int number);

class Error : public std::exception {
 public:
  // An empty description takes the standard description of the number.
  explicit Error(int number, QString description = {});

  int number() const { return number_; }
  const QString& description() const { return description_; }
  const char* what() const noexcept override { return what_.constData(); }

 private:
  int number_;
  QString description_;
  QByteArray what_;
};

// The standard error report: the place, the error number, a line break and
// the description, e.g. "frmComm:OpenCommPort Error 5\nInvalid procedure call or argument".
QString errorReportText(const QString& place, const Error& error);
QString errorReportText(const QString& place, int number, const QString& description);

}  // namespace rt
