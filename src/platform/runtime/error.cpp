// Standard run-time error numbers, descriptions and the report text.
#include "runtime/error.h"

namespace rt {

QString standardDescription(int number) {
  switch (number) {
    case kInvalidArgument: return QStringLiteral("Invalid procedure call or argument");
    case kOverflow: return QStringLiteral("Overflow");
    // This number has no name in ErrorNumber, so it stands as a literal.
    case 7: return QStringLiteral("Out of memory");
    case kSubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case kDivisionByZero: return QStringLiteral("Division by zero");
    case kTypeMismatch: return QStringLiteral("Type mismatch");
    case kFileNotFound: return QStringLiteral("File not found");
    case kPathFileAccessError: return QStringLiteral("Path/File access error");
    case kObjectNotSet: return QStringLiteral("Object variable or With block variable not set");
    case kObjectDoesNotSupport: return QStringLiteral("Object doesn't support this property or method");
    default: return QStringLiteral("Application-defined or object-defined error");
  }
}

// The members are initialized in the order the class declares them, so description_ must stay
// declared before what_, which is built from it. The UTF-8 copy in what_ gives what() a pointer
// that lasts as long as the error is unchanged.
Error::Error(int number, QString description)
    : number_(number),
      description_(description.isEmpty() ? standardDescription(number) : std::move(description)),
      what_(description_.toUtf8()) {}

// Nothing is put between place and number, so the place must end with its own wording and blank:
// "frmComm:OpenCommPort Error " and 5 give "frmComm:OpenCommPort Error 5".
QString errorReportText(const QString& place, int number, const QString& description) {
  return place + QString::number(number) + QLatin1Char('\n') + description;
}

QString errorReportText(const QString& place, const Error& error) {
  return errorReportText(place, error.number(), error.description());
}

}  // namespace rt
