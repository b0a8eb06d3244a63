// File dialog filters: the system's "|" pairs as Qt name filters.
#include "ui/file_dialog_filter.h"

#include <QStringList>

namespace ui {

QString dialogFilter(const QString& filter) {
  if (!filter.contains(QLatin1Char('|'))) return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // A pair without its patterns (a filter ending in "|" or cut short) lists the description's own.
    QString patternText = i + 1 < parts.size() ? parts[i + 1] : QString();
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open > 0 && description.endsWith(QLatin1Char(')'))) {
      if (patternText.trimmed().isEmpty()) patternText = description.mid(open + 1, description.size() - open - 2);
      description = description.left(open).trimmed();
    }
    QStringList patterns;
    for (const QString& p : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      if (pattern.isEmpty()) continue;
      patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    if (description.isEmpty() && patterns.isEmpty()) continue;
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    if (description.isEmpty()) description = patterns.join(QLatin1Char(' '));
    entries << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace ui
