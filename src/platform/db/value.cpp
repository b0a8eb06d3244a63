// db::Value conversions and the sort order of values.
#include "db/value.h"

#include <cmath>
#include <limits>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/number_text.h"

namespace db {

namespace {

constexpr int kInvalidUseOfNull = 94;

// As it never returns, a case that calls it needs no break: control cannot fall into the next
// case.
[[noreturn]] void nullError() { throw rt::Error(kInvalidUseOfNull, QStringLiteral("Invalid use of Null")); }

}  // namespace

Value Value::fromVariant(const QVariant& v) {
  // A QVariant can have a type and still be null; testing for that here keeps a null integer from
  // being stored as 0.
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return Value(v.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
      return Value(v.toDouble());
    case QMetaType::QByteArray:
      return Value(v.toByteArray());
    default:
      // Types not listed are stored as the text QVariant converts them to; a QDate, for example,
      // becomes ISO text.
      return Value(v.toString());
  }
}

QVariant Value::toVariant() const {
  switch (type()) {
    case Type::Null: return {};
    case Type::Integer: return QVariant(std::get<qint64>(data_));
    case Type::Double: return QVariant(std::get<double>(data_));
    case Type::Text: return QVariant(std::get<QString>(data_));
    case Type::Blob: return QVariant(std::get<QByteArray>(data_));
  }
  return {};
}

int Value::toInt() const {
  switch (type()) {
    case Type::Null: nullError();
    case Type::Integer: {
      const qint64 i = std::get<qint64>(data_);
      // The stored integer has 64 bits, the result 32: 2147483647 passes and 2147483648 overflows.
      if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
        throw rt::Error(rt::kOverflow);
      return static_cast<int>(i);
    }
    case Type::Double: return rt::cLng(std::get<double>(data_));
    case Type::Text: return rt::cLng(std::get<QString>(data_));
    case Type::Blob: break;
  }
  throw rt::Error(rt::kTypeMismatch);
}

qint64 Value::toLongLong() const {
  switch (type()) {
    case Type::Null: nullError();
    case Type::Integer: return std::get<qint64>(data_);
    case Type::Double:
    case Type::Text: {
      // Text takes the way through double too, so integers in text are sure to be exact only up to
      // 2^53: "9007199254740993" cannot come out as that number.
      const double r = rt::roundHalfEven(toDouble());
      // 2^63 is exactly representable; anything at or beyond it does not fit.
      if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        throw rt::Error(rt::kOverflow);
      return static_cast<qint64>(r);
    }
    case Type::Blob: break;
  }
  throw rt::Error(rt::kTypeMismatch);
}

double Value::toDouble() const {
  switch (type()) {
    case Type::Null: nullError();
    case Type::Integer: return static_cast<double>(std::get<qint64>(data_));
    case Type::Double: return std::get<double>(data_);
    case Type::Text: return rt::cDbl(std::get<QString>(data_));
    case Type::Blob: break;
  }
  throw rt::Error(rt::kTypeMismatch);
}

QString Value::toString() const {
  switch (type()) {
    case Type::Null: nullError();
    case Type::Integer: return QString::number(std::get<qint64>(data_));
    case Type::Double: return rt::doubleText(std::get<double>(data_));
    case Type::Text: return std::get<QString>(data_);
    // Each byte becomes the character of the same code, so no byte is refused. Text goes back to
    // bytes as UTF-8, however: byte E9 read as text and stored as Text comes back as C3 A9.
    case Type::Blob: return QString::fromLatin1(std::get<QByteArray>(data_));
  }
  return {};
}

QByteArray Value::toByteArray() const {
  switch (type()) {
    case Type::Null: nullError();
    case Type::Blob: return std::get<QByteArray>(data_);
    case Type::Text: return std::get<QString>(data_).toUtf8();
    // Numbers have no byte form here and end in the type mismatch below.
    default: break;
  }
  throw rt::Error(rt::kTypeMismatch);
}

Values toValues(const QVariantList& list) {
  Values out;
  out.reserve(list.size());
  for (const QVariant& v : list) out.push_back(Value::fromVariant(v));
  return out;
}

int compareForSort(const Value& a, const Value& b) {
  // Storage classes first, in SQLite's order: Null, numbers, texts, blobs.
  auto rank = [](const Value& v) {
    switch (v.type()) {
      case Value::Type::Null: return 0;
      case Value::Type::Integer:
      case Value::Type::Double: return 1;
      case Value::Type::Text: return 2;
      case Value::Type::Blob: return 3;
    }
    return 0;
  };
  const int ra = rank(a), rb = rank(b);
  // Different ranks settle the order without converting: the number 10 comes before the text "5".
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 1:
      // Two integers are compared as integers because as doubles 9007199254740992 and
      // 9007199254740993 would tie. A mixed pair, such as 2 and 2.5, is compared as doubles.
      if (a.type() == Value::Type::Integer && b.type() == Value::Type::Integer) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
      } else {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
      }
    case 2: {
      // "abc" and "ABC" tie here, so in SortOrder::before the next key decides between them.
      const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 3: {
      // Compares byte by byte; where one blob is the beginning of the other, the shorter comes
      // first.
      const int c = a.toByteArray().compare(b.toByteArray());
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Two Nulls arrive here and count as equal, unlike in an SQL comparison.
    default: return 0;
  }
}

}  // namespace db
