// The whole numbers the firmware windows read from and write to a device's
// points (states, statuses, codes, owners, sizes), taken from and put into
// typed values.
#pragma once

#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_value.h"

#include <QString>
#include <optional>

namespace firmware {

// The whole number a value holds, or whose text (a file row kept as it
// stands, a number of another type) is one; none for any other value (not
// read, the read-failed mark, a fraction, a date).
inline std::optional<qint64> wholeOf(const ParameterValue& value) {
  if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME) return *whole;
  bool ok = false;
  const qint64 whole = value.fileRowText().trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(whole) : std::nullopt;
}

// The number a value holds, or whose text reads as one in the user's
// locale; 0 for any other value.
inline double numberOf(const ParameterValue& value) {
  if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME) return static_cast<double>(*whole);
  return FormFuncs::StringToDouble(value.fileRowText());
}

// A whole number to write: the write converts it to its parameter's type
// (the same parameter is a byte on one family and a word on another).
inline ParameterValue wholeValue(qint64 value) {
  return ParameterValue(ValueType::ofCode(value < 0 ? kDataTypeINT32 : kDataTypeUINT32, 4), value);
}

}  // namespace firmware
