// db::Value: one field value as the database holds it: Null, a 64-bit
// integer, a double, a text or a blob.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstddef>
#include <type_traits>
#include <variant>
#include <vector>

namespace db {

class Value {
 public:
  enum class Type { Null, Integer, Double, Text, Blob };

  Value() = default;  // Null
  Value(std::nullptr_t) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  Value(T number) : data_(static_cast<qint64>(number)) {}
  Value(double number) : data_(number) {}
  Value(const QString& text) : data_(text) {}
  Value(const char* text) : data_(QString::fromUtf8(text)) {}
  Value(const QByteArray& bytes) : data_(bytes) {}

  // From a QVariant: an invalid or null variant is Null; bool and the integer
  // kinds are integers; float and double are doubles; QByteArray is a blob;
  // anything else takes its text (QVariant::toString).
  static Value fromVariant(const QVariant& v);
  QVariant toVariant() const;  // Null gives an invalid QVariant

  Type type() const { return static_cast<Type>(data_.index()); }
  bool isNull() const { return type() == Type::Null; }

  // Conversions as the program's BASIC-like code expects them. Null throws
  // rt::Error 94 "Invalid use of Null"; a text that is not a number throws 13
  // (type mismatch); a value outside the target's range throws 6 (overflow);
  // doubles round half to even; a blob converts only to bytes (else 13).
  int toInt() const;
  qint64 toLongLong() const;
  double toDouble() const;
  QString toString() const;     // numbers as their general text; a blob's bytes one character each (Latin-1)
  QByteArray toByteArray() const;  // a text as UTF-8

  // The text of the value with Null as the empty text (the "value & \"\"" idiom).
  QString text() const { return isNull() ? QString() : toString(); }

  // Same type and same value (texts compared exactly).
  bool operator==(const Value& other) const { return data_ == other.data_; }
  bool operator!=(const Value& other) const { return !(*this == other); }

 private:
  std::variant<std::monostate, qint64, double, QString, QByteArray> data_;
};

using Values = std::vector<Value>;

// Parameters given as QVariants.
Values toValues(const QVariantList& list);

// The order of Sort: Null first, then numbers (by value), then texts (without
// regard to case, the database's default), then blobs (bytewise). Returns <0, 0, >0.
int compareForSort(const Value& a, const Value& b);

}  // namespace db
