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

}  // namespace rt
