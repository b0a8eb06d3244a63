/*
 * Splits a module's maximum of history points between segment 1 and the others, and orders changed
 * counts into writes that free points before they claim any. The character and number checks stand
 * apart from that. Nothing is kept between calls.
 */
#include "devfiles/data_logger_allocation.h"

#include "dictionary/form_funcs_values.h"
#include "runtime/line_break.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace datalogger {

Allocation allocate(int maxPoints, const QStringList& others) {
  double total = 0;
  // Rounds after each addition, halves to even in the default rounding mode: 2.5 and 1 give 2,
  // then 3.
  for (const QString& text : others) total = std::nearbyint(total + FormFuncs::StringToDouble(text));
  Allocation a;
  a.total = static_cast<int>(total);
  a.remainder = maxPoints - a.total;
  a.fits = a.total <= maxPoints;
  return a;
}

QString allocationMessage(int maxPoints) {
  return QStringLiteral("The total number of history points cannot be greater than %1.").arg(maxPoints) + rt::kCrLf +
         QStringLiteral("Please adjust your entries.");
}

std::vector<AllocationWrite> allocationWrites(const std::vector<int>& read, const std::vector<int>& typed) {
  std::vector<AllocationWrite> writes;
  const int n = static_cast<int>(std::min(read.size(), typed.size()));
  // Read 50, 30, 20 and typed 60, 10, 30 give the writes 1 to 10, 2 to 30, 0 to 60; the total runs
  // 100, 80, 90, 100.
  const auto pass = [&](bool shrinking) {
    const auto take = [&](int s) {
      const int from = read[static_cast<size_t>(s)], to = typed[static_cast<size_t>(s)];
      if (shrinking ? to < from : to > from) writes.push_back({s, to});
    };
    for (int s = 1; s < n; ++s) take(s);
    if (n > 0) take(0);
  };
  pass(true);
  pass(false);
  return writes;
}

bool isPlainCharacter(int code) { return code >= 32 && code <= 126; }

bool isPlainText(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return isPlainCharacter(c.unicode()); });
}

bool isDeadbandText(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

}  // namespace datalogger
