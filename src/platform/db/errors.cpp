// Texts of the database error numbers.
#include "db/errors.h"

#include "runtime/error.h"

namespace db {

// Turns database error numbers into messages and throws them. throwError takes the standard text
// from errorText and adds the caller's detail, so both give the same wording for a number.
QString errorText(int number) {
  switch (number) {
    case kErrInvalidArgument:
      return QStringLiteral("Arguments are of the wrong type, are out of acceptable range, "
                            "or are in conflict with one another.");
    case kErrNoCurrentRecord:
      return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                            "Requested operation requires a current record.");
    case kErrWriteConflict:
      return QStringLiteral("Row cannot be located for updating. "
                            "Some values may have been changed since it was last read.");
    case kErrIllegalOperation:
      return QStringLiteral("Operation is not allowed in this context.");
    case kErrNotUpdatable:
      return QStringLiteral("Current Recordset does not support updating. This may be a "
                            "limitation of the provider, or of the selected locktype.");
    case kErrItemNotFound:
      return QStringLiteral("Item cannot be found in the collection corresponding to the "
                            "requested name or ordinal.");
    case kErrObjectClosed:
      return QStringLiteral("Operation is not allowed when the object is closed.");
    default:
      // Numbers without a case here, among them sums built on kErrEngineBase, get their text from
      // the runtime.
      return rt::standardDescription(number);
  }
}

void throwError(int number, const QString& detail) {
  QString text = errorText(number);
  // The detail follows the standard text after one space, so it should read as a sentence or
  // phrase of its own. For a missing field X that ends in "name or ordinal. (X)". Without detail
  // no trailing space is left.
  if (!detail.isEmpty()) text += QLatin1Char(' ') + detail;
  throw rt::Error(number, text);
}

}  // namespace db
