// script::Value: the tagged value of the display scripts (empty, null,
// Boolean, whole number, floating point, text, a host object or an array)
// with the conversions and operators the scripts' language gives them.
#pragma once

#include <QString>
#include <QVector>
#include <memory>
#include <variant>
#include <vector>

namespace script {

class HostObject;
class Value;

// The elements of an array, every dimension counted from 0: `upper` holds
// each dimension's upper bound (-1 for an array of no elements), and the
// elements lie with the first index changing fastest.
struct ArrayData {
  ArrayData() = default;
  ArrayData(const ArrayData&) = default;
  ArrayData& operator=(const ArrayData&) = default;
  // Arrays held in arrays may nest as deep as a script makes them: they are
  // let go one after another, never by a recursion as deep as the nesting.
  ~ArrayData();

  std::vector<int> upper;
  std::vector<Value> items;
  bool dynamic = false;  // sized by ReDim: Erase drops its elements
};

class Value {
 public:
  enum class Type { Empty, Null, Boolean, Long, Double, String, Object, Array };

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
  Value(std::shared_ptr<ArrayData> a) : data_(std::move(a)) {}

  Type type() const { return static_cast<Type>(data_.index()); }
  bool isEmpty() const { return type() == Type::Empty; }
  bool isNull() const { return type() == Type::Null; }
  bool isObject() const { return type() == Type::Object; }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  // A number, a Boolean, the empty value or a text that reads as a number.
  bool isNumeric() const;

  // The conversions; a value that has none throws rt::Error (13 type
  // mismatch, 94 invalid use of null, 6 overflow).
  double toDouble() const;
  qint32 toLong() const;  // rounded half to even
  bool toBool() const;
  QString toString() const;
  std::shared_ptr<HostObject> toObject() const;  // 424 object required
  // The array's elements, shared with every copy of this value; 13 type
  // mismatch for any other value.
  std::shared_ptr<ArrayData> toArray() const;
  // This value with an array's elements copied, as an assignment copies them.
  Value copied() const;

  // The text or the elements this value holds, null for any other value:
  // a look without a copy, for the evaluator's accounting.
  const QString* textIf() const { return std::get_if<QString>(&data_); }
  const ArrayData* arrayIf() const {
    const auto* a = std::get_if<std::shared_ptr<ArrayData>>(&data_);
    return a ? a->get() : nullptr;
  }

  bool operator==(const Value& other) const { return data_ == other.data_; }

  // An array's elements taken out of this value, which becomes empty; null
  // for any other value.
  std::shared_ptr<ArrayData> takeArray();

 private:
  struct NullTag {
    bool operator==(const NullTag&) const { return true; }
  };
  std::variant<std::monostate, NullTag, bool, qint32, double, QString, std::shared_ptr<HostObject>,
               std::shared_ptr<ArrayData>>
      data_;
};

using Values = QVector<Value>;

// The object a script reaches by name ("VANTREL960Script"): a fixed set of
// members, called by name without regard to case. A member it lacks is
// error 438.
class HostObject {
 public:
  virtual ~HostObject() = default;
  virtual Value invoke(const QString& member, const Values& args) = 0;
  virtual void setProperty(const QString& member, const Value& value);
};

}  // namespace script
