// FormFuncs, parameter values: the dictionary's data type names with their
// codes and sizes, and the conversion of a parameter's bytes (little-endian,
// as the device sends them) to the text that forms, files and reports show,
// and back.
#pragma once

#include <QString>
#include <QtGlobal>

#include "runtime/failure.h"

#include <cstdint>
#include <span>

class ParameterValue;
class ViewAccess;
struct ValueType;

// The internal code of a data type. AC (text) fields have the code
// kDataTypeACBase + their length, so AC codes overlap other types at the ends
// of their range: length 0 gives the TIME code, 101 to 103 the DT6, DOUBLE
// and INT32 codes. Code 9 is never produced.
enum DataTypeCode : qint16 {
  kDataTypeUnlisted = 0,  // a type name the dictionary does not list: text of the given length
  kDataTypeUINT8 = 1,
  kDataTypeUINT16 = 2,  // also HOURMINUTE
  kDataTypeUINT32 = 3,
  kDataTypeFL = 4,   // IEEE 754 single
  kDataTypeTLP = 5,  // point type, logical point, parameter: one byte each
  kDataTypeINT16 = 6,
  kDataTypeBIN = 7,  // bit field byte
  kDataTypeINT8 = 8,
  kDataTypeTIME = 10,    // unsigned seconds since 01/01/1970 00:00:00
  kDataTypeACBase = 10,  // AC: kDataTypeACBase + length
  kDataTypeDT6 = 111,    // seconds, minutes, hours, day, month, two-digit year
  kDataTypeDOUBLE = 112,
  kDataTypeINT32 = 113,
};

namespace FormFuncs {

// The code of a type name (blanks around it and letter case do not count).
// For a type of fixed size `length` is set to that size; for AC and for an
// unlisted name it keeps the caller's length. An AC length above 32757
// throws rt::Error 6.
qint16 GetDataTypeCode(const QString& typeName, qint16& length);

// The text of the field at `offset` in `buffer`: decimal numbers, singles and
// doubles rounded for display, TLPs in the numeric form (the named form when
// keepTlpNumbers is False and gDisplayTLP() is 1; the view names them), dates
// as "mm/dd/yyyy hh:nn:ss", and text up to its first zero byte. `length` is
// set as by GetDataTypeCode; the caller advances its offset by it. A field
// that does not lie wholly inside the buffer, and any other failure, is
// thrown (rt::Error) for the caller's read to give as its failure: nothing
// is shown here.
QString GetParameterValue(ViewAccess* view, const QString& typeName, qint16& length, int offset,
                          std::span<const std::uint8_t> buffer, bool keepTlpNumbers);

// Writes the value text into the field at `offset` in `buffer` and advances
// `offset` by the field's size, also after a failure, so the fields that
// follow keep their places. A value the type cannot hold, a text that cannot
// be converted, or a field outside the buffer writes nothing for that field
// and comes back as a refused value (the handler's text, shown nowhere). Number texts follow the user's locale; a text that
// is not numeric counts as 0 for the number types. TIME takes a date (and
// time) text or a number of seconds; DT6 a date (and time) text from 1930 to
// 2029; dates are read month first, as they are shown (the locale's order
// when month first gives no date). TLP takes the numeric or the named form
// (the view names it); AC and unlisted types the text, cut or padded with
// blanks to the length.
rt::Outcome SetParameterValue(ViewAccess* view, const QString& typeName, qint16& length, int& offset,
                              std::span<std::uint8_t> buffer, const QString& value);

// The typed forms of the two above, for readers and writers that keep
// values typed: the value of the field at `offset` (a failure thrown as
// above), and the value written into the field at `offset`, converted to
// `type` first (a failure writes nothing and comes back), `offset` advanced
// by the field's size.
ParameterValue GetParameterValue(const QString& typeName, qint16 length, int offset,
                                 std::span<const std::uint8_t> buffer);
ParameterValue GetParameterValue(ValueType type, int offset, std::span<const std::uint8_t> buffer);
rt::Outcome SetParameterValue(ViewAccess* view, ValueType type, int& offset, std::span<std::uint8_t> buffer,
                              const ParameterValue& value);

}  // namespace FormFuncs
