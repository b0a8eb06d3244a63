// Text helpers.
#include "runtime/text.h"

namespace rt {

QString trimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == u' ') ++first;
  while (last > first && text[last - 1] == u' ') --last;
  return text.mid(first, last - first);
}

QString FixFileName(const QString& sFileName) {
  static const QString kNotAllowed = QStringLiteral("\\/:*?\"<>|");
  QString out = sFileName;
  for (QChar& c : out)
    if (kNotAllowed.contains(c)) c = QLatin1Char('_');
  return out;
}

QString abbreviatePath(const QString& path) {
  // The separators of the path: "\\" as the program has always written them, "/" on this system.
  QList<int> positions;
  for (int i = 0; i < path.size(); ++i)
    if (path[i] == QLatin1Char('\\') || path[i] == QLatin1Char('/')) positions << i;
  if (positions.size() < 4) return path;
  return path.left(positions[1] + 1) + QStringLiteral("...") + path.mid(positions[positions.size() - 2]);
}

}  // namespace rt
