// The window-free rules of the segment history point form.
#include "history/segment_point_rules.h"

#include "dictionary/device_types.h"
#include <algorithm>

namespace segpoint {

QString tabCaption(const QString& description) {
  QString text = description;
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  // Trailing blanks are already gone here, so they never count towards the 7; "Station 12" becomes
  // "Stat...12".
  if (text.size() <= 7) return text;
  return text.left(4) + QStringLiteral("...") + text.right(2);
}

QString archiveTypeQuery(int kivType, const QString& protocolVersion) {
  QString table = QStringLiteral("tArchiveType_PV4400");
  // Ordinal comparison of the version texts, as the devices report them.
  if (devfamily::isKiv960(kivType)) table = protocolVersion >= QStringLiteral("3.60") ? QStringLiteral("tArchiveType_960L") : QStringLiteral("tArchiveType");
  else if (devfamily::isKiv960L(kivType)) table = protocolVersion >= QStringLiteral("1.30") ? QStringLiteral("tArchiveType_960L") : QStringLiteral("tArchiveType");
  return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ArchiveTypeID");
}

RowRange readWindow(int topRow, int visibleRows, int pointCount, bool force) {
  RowRange r;
  r.first = std::max(1, topRow - 3);
  // The end counts from the clamped first row: top row 10 with 20 visible rows reads 7 to 30, top
  // row 1 reads 1 to 24. Without points last is at most 0 while first is at least 1, so the range
  // stays empty.
  r.last = force ? pointCount : std::min(pointCount, r.first + visibleRows + 3);
  return r;
}

int pointCountOf(const QString& text) {
  const QString t = text.trimmed();
  int digits = 0;
  while (digits < t.size() && t.at(digits).isDigit()) ++digits;
  if (digits == 0) return 0;
  bool ok = false;
  // Nine digits fit in an int, so a longer run is cut instead of overflowing.
  const int n = t.left(std::min(digits, 9)).toInt(&ok);
  return ok ? n : 0;
}

int pointCountOf(const ParameterValue& value) {
  // A time value goes by its text even when held as an integer; the cap is the largest number the
  // text overload can give.
  if (const qint64* n = value.as<qint64>(); n && value.type().code != kDataTypeTIME)
    return *n > 0 ? static_cast<int>(std::min<qint64>(*n, 999999999)) : 0;
  return pointCountOf(value.fileRowText());
}

}  // namespace segpoint
