// The conversions of the scripts' tagged values.
#include "script/script_value.h"
#include "script/script_conversion_meter.h"
#include "script/script_host_work.h"

#include <cmath>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"

namespace script {

namespace {
thread_local ConversionCharge* charge = nullptr;

bool numericText(const QString& s, double* d) {
  if (charge && !s.isEmpty()) charge->convert(s.size());
  if (s.trimmed().isEmpty()) return false;
  return rt::isNumeric(s, d);
}
}  // namespace

void chargeWork(qint64 units) {
  // Zero or negative units are dropped, so a charge can never give budget back.
  if (charge && units > 0) charge->work(units);
}

void chargeDeviceRead() {
  if (charge) charge->deviceRead();
}

void stopAtSilentDevice(const QString& what) {
  if (charge) charge->deviceSilent(what);
}

ConversionCharge* setConversionCharge(ConversionCharge* c) {
  // The former meter is handed back so that a nested caller can reinstall it when it finishes.
  ConversionCharge* before = charge;
  charge = c;
  return before;
}

bool Value::isNumeric() const {
  switch (type()) {
    case Type::Empty:
    case Type::Boolean:
    case Type::Long:
    case Type::Double: return true;
    case Type::String: return numericText(std::get<QString>(data_), nullptr);
    default: return false;
  }
}

double Value::toDouble() const {
  switch (type()) {
    case Type::Empty: return 0;
    case Type::Null: throw rt::Error(rt::kInvalidUseOfNull);
    case Type::Boolean: return std::get<bool>(data_) ? -1 : 0;
    case Type::Long: return std::get<qint32>(data_);
    case Type::Double: return std::get<double>(data_);
    case Type::String: {
      double d = 0;
      if (!numericText(std::get<QString>(data_), &d)) throw rt::Error(rt::kTypeMismatch);
      return d;
    }
    case Type::Object:
    case Type::Array: break;
  }
  throw rt::Error(rt::kTypeMismatch);
}

qint32 Value::toLong() const {
  if (type() == Type::Long) return std::get<qint32>(data_);
  return rt::cLng(toDouble());
}

bool Value::toBool() const {
  if (type() == Type::Boolean) return std::get<bool>(data_);
  if (type() == Type::String) {
    const QString s = std::get<QString>(data_).trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  }
  // Other text must read as a number: "0" is False, "2" is True, and "abc" throws a type mismatch.
  return toDouble() != 0;
}

QString Value::toString() const {
  switch (type()) {
    case Type::Empty: return {};
    case Type::Null: throw rt::Error(rt::kInvalidUseOfNull);
    case Type::Boolean: return std::get<bool>(data_) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Long: return QString::number(std::get<qint32>(data_));
    case Type::Double: {
      const double d = std::get<double>(data_);
      if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(d, 'f', 0);
      // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
      return QString::number(d, 'g', 15);
    }
    case Type::String: return std::get<QString>(data_);
    case Type::Object:
    case Type::Array: break;
  }
  throw rt::Error(rt::kTypeMismatch);
}

std::shared_ptr<HostObject> Value::toObject() const {
  if (type() != Type::Object || !std::get<std::shared_ptr<HostObject>>(data_)) throw rt::Error(424, QStringLiteral("Object required"));
  return std::get<std::shared_ptr<HostObject>>(data_);
}

std::shared_ptr<ArrayData> Value::toArray() const {
  if (type() != Type::Array) throw rt::Error(rt::kTypeMismatch);
  return std::get<std::shared_ptr<ArrayData>>(data_);
}

Value Value::copied() const {
  if (type() != Type::Array) return *this;
  // One level is copied: an array held as an element stays shared between both copies.
  return Value(std::make_shared<ArrayData>(*std::get<std::shared_ptr<ArrayData>>(data_)));
}

std::shared_ptr<ArrayData> Value::takeArray() {
  if (type() != Type::Array) return nullptr;
  std::shared_ptr<ArrayData> a = std::move(std::get<std::shared_ptr<ArrayData>>(data_));
  // Without this the value would still be tagged as an array while holding a null pointer.
  data_ = std::monostate{};
  return a;
}

ArrayData::~ArrayData() {
  std::vector<std::shared_ptr<ArrayData>> pending;
  auto takeLast = [&pending](std::vector<Value>& values) {
    for (Value& v : values) {
      // If two elements share one array, the first sees a count of 2 and just lets go; the second
      // sees 1 and queues it.
      std::shared_ptr<ArrayData> inner = v.takeArray();
      // Only the last holder's release would go on down the nesting.
      if (inner && inner.use_count() == 1) pending.push_back(std::move(inner));
    }
    values.clear();
  };
  takeLast(items);
  while (!pending.empty()) {
    std::shared_ptr<ArrayData> next = std::move(pending.back());
    pending.pop_back();
    // Emptying next here means its own destructor finds no elements, so the stack stays flat
    // however deep the nesting.
    takeLast(next->items);
  }
}

void HostObject::setProperty(const QString&, const Value&) { throw rt::Error(rt::kObjectDoesNotSupport); }

}  // namespace script
