// Device text utilities: TLP display rule, firmware text parsers, event file names.
#include "link/device_text.h"
#include "runtime/text.h"

#include <algorithm>

namespace KivReadWriteSupport {
namespace {

// The source an undefined reference of this parameter stands for, or null
// when "Undefined" is shown as it is.
const char* undefinedSource(int pointType, int parameterNumber) {
  switch (pointType) {
    case 7:
      if (parameterNumber >= 45 && parameterNumber <= 48) return "Manual";
      break;
    case 46:
      if ((parameterNumber >= 47 && parameterNumber <= 50) || parameterNumber == 59) return "Manual";
      break;
    case 110:
      if (parameterNumber == 10 || parameterNumber == 25) return "Local";
      break;
    case 113:
      if (parameterNumber == 24 || parameterNumber == 25 || parameterNumber == 27 || parameterNumber == 29)
        return "Manual";
      break;
    case 115:
      if (parameterNumber == 13 || parameterNumber == 15 || parameterNumber == 17) return "Manual";
      break;
    default:
      break;
  }
  return nullptr;
}

QString eventFileName(const QString& fileName, qsizetype limit) {
  const qsizetype separator = std::max(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/'));
  QString name = fileName.mid(separator + 1);
  if (name.size() > limit) {
    const qsizetype point = name.lastIndexOf(u'.');
    if (point >= 0) name.truncate(point);
  }
  if (name.size() > limit) name.truncate(limit);
  return name;
}

}  // namespace

QString ChangeUndefinedToManual(const QString& dataTypeName, int pointType, int parameterNumber,
                                const QString& value) {
  if (dataTypeName != u"TLP" || value != u"Undefined") return value;
  const char* source = undefinedSource(pointType, parameterNumber);
  return source ? QString::fromLatin1(source) : value;
}

QString ParseFirmwareVersion(const QString& firmwareVersion) {
  const QString text = rt::trimBlanks(firmwareVersion);
  const qsizetype ver = text.indexOf(u"ver", 0, Qt::CaseInsensitive);
  if (ver < 0) return {};
  for (qsizetype i = ver + 3; i < text.size(); ++i) {
    if (text[i] >= u'0' && text[i] <= u'9') return rt::trimBlanks(text.mid(i));
  }
  return {};
}

QString ParsePartNumber(QString& firmwareVersion) {
  const QString text = rt::trimBlanks(firmwareVersion);
  const qsizetype w = text.indexOf(u'W');
  firmwareVersion = w < 0 ? QString() : rt::trimBlanks(text.mid(w, 7));
  return firmwareVersion;
}

QString GetEventFileName(const QString& fileName) { return eventFileName(fileName, 10); }
QString GetEventFileName_960(const QString& fileName) { return eventFileName(fileName, 16); }

}  // namespace KivReadWriteSupport
