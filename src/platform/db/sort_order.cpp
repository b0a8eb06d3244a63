// Parsing of a recordset's sort text and the row order it gives.
#include "db/sort_order.h"

#include "db/criterion.h"
#include "db/errors.h"

namespace db {

// Turns a sort text into a list of field indexes, each with a direction, and compares two rows by
// that list. parse first cuts the text at commas, then reads each part as a name and an optional
// direction and looks the name up in fieldNames, so before works on indexes alone. Keys stay in
// text order, which makes the first one the most significant.
SortOrder SortOrder::parse(const QString& text, const QStringList& fieldNames) {
  SortOrder order;
  if (text.trimmed().isEmpty()) return order;
  auto malformed = [&text](const QString& what) {
    throwError(kErrInvalidArgument, QStringLiteral("Malformed sort \"%1\": %2.").arg(text, what));
  };
  // Split at commas outside brackets.
  QStringList parts;
  QString part;
  bool inBrackets = false;
  for (const QChar c : text) {
    if (c == QLatin1Char('[')) inBrackets = true;
    if (c == QLatin1Char(']')) inBrackets = false;
    // A comma inside brackets belongs to the name: "[a,b] DESC, c" gives the parts "[a,b] DESC"
    // and " c".
    if (c == QLatin1Char(',') && !inBrackets) {
      parts << part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (inBrackets) malformed(QStringLiteral("']' missing"));
  // No comma ends the last part, so it is added here; after a trailing comma it is empty and is
  // refused below.
  parts << part;

  for (QString p : parts) {
    p = p.trimmed();
    if (p.isEmpty()) malformed(QStringLiteral("field name expected"));
    QString name, direction;
    if (p.startsWith(QLatin1Char('['))) {
      const qsizetype close = p.indexOf(QLatin1Char(']'));
      // For "[Sequence] DESC" close is 9, so the 8 characters from index 1 are the name.
      name = p.mid(1, close - 1);
      direction = p.mid(close + 1).trimmed();
    } else {
      const qsizetype blank = p.indexOf(QLatin1Char(' '));
      name = blank < 0 ? p : p.left(blank);
      direction = blank < 0 ? QString() : p.mid(blank + 1).trimmed();
    }
    if (name.trimmed().isEmpty()) malformed(QStringLiteral("field name expected"));
    bool descending = false;
    if (direction.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
      descending = true;
    else if (!direction.isEmpty() && direction.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
      malformed(QStringLiteral("ASC or DESC expected after %1").arg(name));
    order.keys_.push_back({fieldIndex(fieldNames, name), descending});
  }
  return order;
}

bool SortOrder::before(const Values& a, const Values& b) const {
  for (const Key& k : keys_) {
    const auto i = static_cast<size_t>(k.field);
    const int c = compareForSort(a[i], b[i]);
    // A tie on this key passes to the next one.
    if (c != 0) return k.descending ? c > 0 : c < 0;
  }
  // Rows equal on every key answer false both ways round, as a sort's comparison must.
  return false;
}

}  // namespace db
