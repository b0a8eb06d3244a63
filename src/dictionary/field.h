// A field: one parameter of one point, with the facts of the dictionary a
// form needs to show and take its value (the data type, the scaling between
// what the device keeps and what a person reads, the limits, the values of
// an enumerated parameter, read-only) and the value itself, typed.
//
// What a person types is read back into the field's type in one step,
// `Field::valueOfText`: a text the type or the limits cannot hold is refused
// (`FieldRefused`) with a message that names the parameter and its range, so
// no write ever carries a value put in the place of one that did not fit.
// The write paths of the device and the configuration file convert every
// value of a list with `valueForWrite` before any of it is written.
#pragma once

#include "dictionary/parameter_value.h"

#include <QString>
#include <optional>
#include <vector>

class ViewAccess;

// A bound of a field's values, in the units a person reads.
struct FieldBound {
  double value = 0;
  bool exclusive = false;  // the bound itself is outside
};

struct FieldLimits {
  std::optional<FieldBound> low;
  std::optional<FieldBound> high;
  bool any() const { return low || high; }
  bool holds(double value) const;
  // "between 0 and 23", "greater than 0 and less than or equal to 10",
  // "greater than or equal to 5": as the range-check messages say it.
  QString text() const;
};

// The dictionary's conversion between the device's number and the shown
// one: method 1 divides by `value1` into a single, method 2 into a number of
// three decimals kept as a whole number of thousandths (value1 1000).
struct FieldScaling {
  qint16 method = 0;
  float value1 = 0;
  float value2 = 0;
  bool scales() const { return method == 1 || method == 2; }
};

struct FieldFacts {
  ValueType type;
  FieldScaling scaling;
  FieldLimits limits;
  // The values an enumerated parameter takes (a selection list's entries); empty: any the type holds.
  std::vector<qint64> values;
  bool readOnly = false;
};

// A value refused before any write: the parameter, the text as typed and why.
struct FieldRefused {
  ParameterKey key;
  QString typed;
  QString reason;
  // The field's caption on its form, when the form knows it ("EU Value").
  QString caption = {};
  // "The value "9e99" of EU Value (TLP 200,2,1) was not written: <reason>."
  // (without a caption: "... of TLP 200,2,1 ...").
  QString message() const;
  // "EU Value (TLP 200,2,1)", or "TLP 200,2,1" without a caption.
  QString fieldText() const;
};

// The range a data type holds (stored units), empty for a type without a
// numeric range (texts, TLPs, dates).
FieldLimits typeLimits(ValueType type);

// True when the text holds no character but ASCII: digits of other
// scripts (full-width, Arabic-Indic ...) are no digits of a number box.
bool asciiOnly(const QString& text);

class Field {
 public:
  Field() = default;
  Field(ParameterKey key, FieldFacts facts, ParameterValue value = {})
      : key_(key), facts_(std::move(facts)), value_(std::move(value)) {}

  const ParameterKey& key() const { return key_; }
  const FieldFacts& facts() const { return facts_; }
  ValueType type() const { return facts_.type; }
  const ParameterValue& value() const { return value_; }
  void setValue(ParameterValue value) { value_ = std::move(value); }

  // True for the types whose boxes take a number.
  bool takesNumber() const;

  // A person's text (in shown units) as a value of the field's type, the
  // scaling undone. Refused (FieldRefused thrown): a number box left blank or
  // holding anything but a number in ASCII digits; a number outside the
  // field's limits or beyond what its type holds; a date, a TLP or a value
  // of the value list that does not read; a text longer than the parameter.
  ParameterValue valueOfText(ViewAccess* view, const QString& text) const;
  // A number a selection control stands for (a list entry's, an option's
  // bits merged into the value) as a value of the field's type: the type's
  // range and the value list hold it, or it is refused.
  ParameterValue valueOfNumber(qint64 number) const;

 private:
  [[noreturn]] void refuse(const QString& typed, const QString& reason) const;

  ParameterKey key_;
  FieldFacts facts_;
  ParameterValue value_;
};

// The value of `key` converted to its parameter's type `type` for a write.
// A value the type cannot hold is refused with an rt::Error (6 for a number
// beyond the type, 13 for a text that is no value of it) whose description
// names the parameter, the value and the type's range: the caller writes
// nothing of its list.
ParameterValue valueForWrite(ViewAccess* view, const ParameterKey& key, ValueType type, const ParameterValue& value);
