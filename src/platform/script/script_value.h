// script::Value: the tagged value of the display scripts (empty, null,
// Boolean, whole number, floating point, text or a host object) with the
// conversions and operators the scripts' language gives them.
#pragma once

#include <QString>
#include <QVector>
#include <memory>
#include <variant>

namespace script {

class HostObject;

class Value {
 public:
  enum class Type { Empty, Null, Boolean, Long, Double, String, Object };

  Value() = default;
  static Value null() {
    Value v;
    v.data_ = NullTag{};
    return v;
  }
  Value(bool b) : data_(b) {}
  Value(qint32 n) : data_(n) {}
  Value(double d) : data_(d) {}
  Value(const QString& s) : data_(s) {}
  Value(const char* s) : data_(QString::fromUtf8(s)) {}
  Value(std::shared_ptr<HostObject> o) : data_(std::move(o)) {}

  Type type() const { return static_cast<Type>(data_.index()); }
  bool isEmpty() const { return type() == Type::Empty; }
  bool isNull() const { return type() == Type::Null; }
  bool isObject() const { return type() == Type::Object; }
  bool isString() const { return type() == Type::String; }
  // A number, a Boolean, the empty value or a text that reads as a number.
  bool isNumeric() const;

  // The conversions; a value that has none throws rt::Error (13 type
  // mismatch, 94 invalid use of null, 6 overflow).
  double toDouble() const;
  qint32 toLong() const;  // rounded half to even
  bool toBool() const;
  QString toString() const;
  std::shared_ptr<HostObject> toObject() const;  // 424 object required

  bool operator==(const Value& other) const { return data_ == other.data_; }

 private:
  struct NullTag {
    bool operator==(const NullTag&) const { return true; }
  };
  std::variant<std::monostate, NullTag, bool, qint32, double, QString, std::shared_ptr<HostObject>> data_;
};

using Values = QVector<Value>;

// The object a script reaches by name ("VO960Script"): a fixed set of
// members, called by name without regard to case. A member it lacks is
// error 438.
class HostObject {
 public:
  virtual ~HostObject() = default;
  virtual Value invoke(const QString& member, const Values& args) = 0;
  virtual void setProperty(const QString& member, const Value& value);
};

}  // namespace script
