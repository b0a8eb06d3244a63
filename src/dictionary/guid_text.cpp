// GUID texts for unique file names.
#include "dictionary/guid_text.h"

namespace modGUID {

namespace {

QString hex(quint64 value) { return QString::number(value, 16).toUpper(); }

}  // namespace

QString AppendGuidField(const QString& accumulated, const QString& hexText, qint16 width, bool withDash) {
  QString text = accumulated + hexText.rightJustified(width < 0 ? 0 : width, QLatin1Char('0'));
  if (withDash) text += QLatin1Char('-');
  return text;
}

QString GuidText(const QUuid& guid) {
  // The fields are unsigned, so a field with its top bit set still gives
  // exactly 8 or 4 digits.
  QString text = AppendGuidField(QString(), hex(guid.data1), 8, true);
  text = AppendGuidField(text, hex(guid.data2), 4, true);
  text = AppendGuidField(text, hex(guid.data3), 4, true);
  text = AppendGuidField(text, hex(guid.data4[0]), 2, false);
  text = AppendGuidField(text, hex(guid.data4[1]), 2, true);
  for (int i = 2; i < 8; ++i) text = AppendGuidField(text, hex(guid.data4[i]), 2, false);
  return text;
}

QString NewGuidText() { return GuidText(QUuid::createUuid()); }

}  // namespace modGUID
