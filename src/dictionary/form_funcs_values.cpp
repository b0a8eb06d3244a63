// FormFuncs, numbers and time: locale number texts, value conversions, bit
// tests, sorting, seconds since 1970 and the responsive wait.
#include "dictionary/form_funcs_values.h"
#include "dictionary/shown_value.h"

#include "app/clock.h"
#include "runtime/convert.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/number_text.h"

#include <cmath>
#include <limits>

namespace FormFuncs {
namespace {

constexpr double kTwoTo32 = 4294967296.0;
constexpr double kMaxLong = 2147483647.0;

}  // namespace

double StringToDouble(const QString& text) {
  double value = 0.0;
  return rt::isNumeric(text, &value) ? value : 0.0;
}

QString FormatSingle(const QString& text) { return decimalsShown(text, kDataTypeFL); }

QString FormatDouble(const QString& text) { return decimalsShown(text, kDataTypeDOUBLE); }

qint16 NumberOfDecimalPlaces(float value) {
  // A value that is no number has no places to show.
  if (std::isnan(value)) return 0;
  const double whole = std::floor(std::fabs(static_cast<double>(value)));
  qint16 places = 7;
  for (double limit = 1.0; places > 0 && whole >= limit; limit *= 10.0) --places;
  return places;
}

QString ConvertKivData(const QString& text, qint16 method, float value1, const QVariant& value2) {
  return scaledNumberText(text, FieldScaling{method, value1, value2.toFloat()});
}

bool IsBitSet(qint16 n, double value) {
  double mask = std::pow(2.0, n);
  if (mask > kMaxLong) mask -= kTwoTo32;
  double v = value;
  if (v > kMaxLong) v -= kTwoTo32;
  const qint32 m = rt::cLng(mask);
  const qint32 bits = rt::cLng(v);
  return (m & bits) != 0;
}

void QuickSortRange(std::span<double> values, qint32 first, qint32 last) {
  if (first >= last) return;
  if (first < 0 || static_cast<std::size_t>(last) >= values.size()) throw rt::Error(rt::kSubscriptOutOfRange);
  const qint32 pivot = rt::cLng(values[first]);
  qint32 i = first;
  qint32 j = last + 1;
  for (;;) {
    // The element after the range (or the range's own largest) stops the
    // forward scan, the range's first element the backward one; neither
    // scan reads outside the range.
    do {
      ++i;
    } while (i <= last && values[i] < pivot);
    do {
      --j;
    } while (j > first && values[j] > pivot);
    if (i >= j) break;
    const qint32 moved = rt::cLng(values[i]);
    values[i] = values[j];
    values[j] = moved;
  }
  values[first] = values[j];
  values[j] = pivot;
  QuickSortRange(values, first, j - 1);
  QuickSortRange(values, j + 1, last);
}

void SortArray(std::span<double> values) {
  if (values.size() <= 1) return;
  std::size_t largest = 0;
  for (std::size_t k = 1; k < values.size(); ++k) {
    if (values[k] > values[largest]) largest = k;
  }
  // The largest value goes last, where it stops every forward scan of the sort.
  const std::size_t lastIndex = values.size() - 1;
  const qint32 top = rt::cLng(values[largest]);
  values[largest] = values[lastIndex];
  values[lastIndex] = top;
  QuickSortRange(values, 0, static_cast<qint32>(lastIndex));
}

QDateTime ConvertSecondsSince1970ToDate(qint32 seconds) { return rt::dateFromSecondsSince1970(seconds); }

QDateTime ConvertUnsignedSecondsSince1970ToDate(quint32 seconds) { return rt::dateFromSecondsSince1970(seconds); }

qint32 DateToSecondsSince1970OrThrow(const QDateTime& date) {
  if (date.date().year() < 1970) return 0;
  const qint64 seconds = rt::secondsSince1970(date);
  if (seconds > std::numeric_limits<qint32>::max()) throw rt::Error(rt::kOverflow);
  return static_cast<qint32>(seconds);
}

qint32 ConvertDateToSecondsSince1970(const QDateTime& date) {
  try {
    return DateToSecondsSince1970OrThrow(date);
  } catch (const rt::Error&) {
    return 0;
  }
}

void Delay(qint32 ms) { app::delay(ms); }

}  // namespace FormFuncs
