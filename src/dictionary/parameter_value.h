// A parameter's value in its own data type: decoded once from the device's
// reply or the configuration file's row, carried typed through the views'
// configuration sources, and turned into text only at the edge where a
// person or a file needs the text. The texts and bytes are the ones the
// program has always shown, sent and stored.
#pragma once

#include "dictionary/parameter_values.h"
#include "dictionary/tlp_text.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <variant>
#include <vector>

class ViewAccess;

// The address of one parameter: point type, point number (from 1, as the
// views count), parameter.
struct ParameterKey {
  qint16 PointType = 0;
  qint16 PointNumber = 0;
  qint16 Parameter = 0;
  bool operator==(const ParameterKey&) const = default;
};

// A data type as the value conversions know it: the code of the
// dictionary's type name and the bytes a field of it occupies.
struct ValueType {
  qint16 code = kDataTypeUnlisted;
  qint16 size = 0;

  // The type of a dictionary type name and length (as GetDataTypeCode reads
  // them); an AC length above 32757 throws rt::Error 6.
  static ValueType of(const QString& typeName, qint16 length);
  // The type of a data type code, a text's (and an unlisted type's) size
  // being `length`.
  static ValueType ofCode(qint16 code, qint16 length);

  bool isTlp() const { return code == kDataTypeTLP; }
  // AC texts (of any length) and the names the dictionary does not list.
  bool isText() const;
  bool operator==(const ValueType&) const = default;
};

// The mark of a value the source could not give (the row's text becomes
// "#TLP#"), as distinct from a value not asked for.
struct ValueReadFailed {
  bool operator==(const ValueReadFailed&) const = default;
};

class ParameterValue {
 public:
  // What the value holds: nothing (a row the source did not answer keeps the
  // caller's text), the read-failed mark, whole numbers of every integer
  // width and the seconds of a TIME, singles, doubles, texts, TLPs, the
  // moment of a DT6, and the bytes of a type the dictionary does not list.
  using Held = std::variant<std::monostate, ValueReadFailed, qint64, float, double, QString, TLPRecord, QDateTime,
                            QByteArray>;

  ParameterValue() = default;
  ParameterValue(ValueType type, Held held) : type_(type), held_(std::move(held)) {}

  static ParameterValue readFailed() { return ParameterValue({}, ValueReadFailed{}); }
  // A text the source keeps as it stands, whatever the parameter's type (a
  // file row that does not read as its type, a caller's text form).
  static ParameterValue text(const QString& text, ValueType type = {kDataTypeUnlisted, 0}) {
    return ParameterValue(type, text);
  }

  ValueType type() const { return type_; }
  const Held& held() const { return held_; }
  bool isEmpty() const { return std::holds_alternative<std::monostate>(held_); }
  bool isReadFailed() const { return std::holds_alternative<ValueReadFailed>(held_); }
  template <class T>
  const T* as() const {
    return std::get_if<T>(&held_);
  }
  bool operator==(const ParameterValue&) const = default;

  // ---- the device's bytes ----
  // The field of this type at `offset` in `buffer`, little-endian as the
  // device sends it. A field that does not lie wholly inside the buffer is
  // rt::Error 9 (6 beyond byte 32767); a DT6 that is no date rt::Error 5.
  static ParameterValue decode(ValueType type, std::span<const std::uint8_t> buffer, int offset);
  // The type's size in bytes of the value. A number the field cannot hold is
  // rt::Error 6; an empty value or the read-failed mark rt::Error 5.
  QByteArray encode() const;
  // Encodes the value into the field at `offset` of `buffer`; nothing is
  // written when it does not encode or the field does not lie wholly inside.
  void put(std::span<std::uint8_t> buffer, int offset) const;

  // ---- text at the edge ----
  // The value's text as forms, reports and the system's text form show it:
  // decimal whole numbers, singles and doubles rounded for display, TLPs in
  // the numeric form (the named form when keepTlpNumbers is false and
  // gDisplayTLP() is 1, named by the view; one that cannot be named throws),
  // dates as "mm/dd/yyyy hh:nn:ss", texts up to their first zero byte, ""
  // for an empty value and "#TLP#" for the read-failed mark. A TIME beyond
  // 2147483647 seconds throws rt::Error 6.
  QString toText(ViewAccess* view, bool keepTlpNumbers = false) const;
  // A person's or a caller's text read as a value of `type`: number texts
  // follow the user's locale and a text that is not numeric counts as 0;
  // TIME takes a date (and time) text or seconds, DT6 a date from 1930 to
  // 2029 (month first, the locale's order when that gives no date); TLP the
  // numeric or the named form (the view names it). A value the type cannot
  // hold, or a text that does not convert, throws rt::Error.
  static ParameterValue fromText(ViewAccess* view, ValueType type, const QString& text);
  // The value as one of `type`: itself when it is of that type, else read
  // from its text (a text form given by a caller, a value of another type).
  ParameterValue convertedTo(ViewAccess* view, ValueType type) const;

  // ---- the configuration file's row ----
  // The text a ".960" row keeps: TLPs as "5, 4, 13", every other value as
  // toText gives it with the numeric TLP form.
  QString fileRowText() const;
  // A ".960" row's text as a value of `type`. A row kept in the form the
  // program writes is the typed value; any other text (empty, or a form the
  // type would show differently) is kept as it stands, so the row shows and
  // is written back exactly as the file holds it.
  static ParameterValue fromFileRow(ValueType type, const QString& text);

 private:
  ValueType type_;
  Held held_;
};

// One row of a typed list: the parameter and its value.
struct ParameterEntry {
  ParameterKey key;
  ParameterValue value;
};
using ParameterList = std::vector<ParameterEntry>;

// A list of the parameters to read, their values empty.
inline ParameterList parameterList(std::initializer_list<ParameterKey> keys) {
  ParameterList list;
  list.reserve(keys.size());
  for (const ParameterKey& key : keys) list.push_back({key, {}});
  return list;
}

// The text of a value read from a view, as the system's text form shows it:
// toText with TLPs named as gDisplayTLP() asks (a TLP the dictionary takes
// from no point shows as "Manual" or "Local" where the parameter says so) and
// a TLP row kept as text read and named again. A value that cannot be shown
// shows as "" (its read gave the reason; nothing is shown here).
QString displayText(ViewAccess* view, const ParameterEntry& entry);

// The whole number of a value (16 bits, rounding half to even): a whole
// number as it is held, any other value by the text a file keeps of it; a
// text that is no number is rt::Error 13, one beyond 16 bits rt::Error 6.
qint16 wholeNumberOf(const ParameterValue& value);
// The leading number of a value: a whole number as it is held, any other
// value by the leading number of that text (0 when it starts with none).
double leadingNumberOf(const ParameterValue& value);
