// Device image file headers: decoding, names and the checks before a send.
#include "firmware/device_image.h"

#include <QLocale>

#include "device/firmware_requests.h"
#include "runtime/error.h"

namespace firmware {

namespace {

quint32 bigEndian(const QByteArray& bytes, int at, int width) {
  if (at < 0 || at + width > bytes.size())
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The image header ends before byte %1.").arg(at + width));
  quint32 v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<quint8>(bytes[at + i]);
  return v;
}

qint32 signed32(quint32 v, const char* field) {
  if (v > 0x7FFFFFFFU)
    throw rt::Error(rt::kOverflow, QStringLiteral("The image header's %1 (%2) is too large.")
                                       .arg(QLatin1String(field))
                                       .arg(v));
  return static_cast<qint32>(v);
}

QString textAt(const QByteArray& bytes, int at, int width) {
  if (at < 0 || at + width > bytes.size())
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The image header ends before byte %1.").arg(at + width));
  return CleanHeaderText(QString::fromLatin1(bytes.mid(at, width)));
}

}  // namespace

void ParseHeader(const QByteArray& bytes, int start, DeviceImageHeader& h) {
  int at = start;
  h.Magic = textAt(bytes, at, 13);
  at += 13;
  h.Reserved1 = signed32(bigEndian(bytes, at, 4), "first reserved field");
  at += 4;
  const quint32 type = bigEndian(bytes, at, 2);
  if (type > 0x7FFF) throw rt::Error(rt::kOverflow, QStringLiteral("The image header's image type (%1) is too large.").arg(type));
  h.ImageType = static_cast<qint16>(type);
  at += 2;
  h.Version = textAt(bytes, at, 21);
  at += 21;
  h.Description = textAt(bytes, at, 21);
  at += 21;
  const qint32 seconds = signed32(bigEndian(bytes, at, 4), "build time");
  h.BuildTime = QDateTime(QDate(1970, 1, 1), QTime(0, 0)).addSecs(seconds);
  at += 4;
  h.ImageLength = signed32(bigEndian(bytes, at, 4), "image length");
  at += 4;
  h.ImageCrc = static_cast<qint32>(bigEndian(bytes, at, 2));
  at += 2;
  h.DataOffset = signed32(bigEndian(bytes, at, 4), "data offset");
  at += 4;
  h.Reserved2 = static_cast<qint32>(bigEndian(bytes, at, 2));
}

void ParseIdentity(const QByteArray& bytes, DeviceImageHeader& h) {
  h.Magic = textAt(bytes, 0, 13);
  h.ImageType = static_cast<qint16>(bigEndian(bytes, 17, 2));
  h.Version = textAt(bytes, 19, 21);
  h.Description = textAt(bytes, 40, 21);
}

QString GetImageTypeName(int type) {
  switch (type) {
    case 1: return QStringLiteral("Keypad Display Image");
    case 2: return QStringLiteral("CPU Backplane Image");
    case 3: return QStringLiteral("Expanded Backplane Image");
    case 4: return QStringLiteral("APM Module Image");
    case 5: return QStringLiteral("ACIO Module Image");
    case 6: return QStringLiteral("MVS Module Image");
    case 7: return QStringLiteral("HART Module Image");
    case 8: return QStringLiteral("DO-RELAY Module Image");
    case 9: return QStringLiteral("APP 485 Image");
    default: return QStringLiteral("Undefined Type ") + QString::number(type);
  }
}

bool isDeviceImageMagic(const QString& cleanedMagic) { return cleanedMagic == QLatin1String("KIV960DEVICE"); }

QString groupedNumber(qint64 value) {
  if (value == 0) return QString();
  QLocale locale;
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  return locale.toString(value);
}

QString imageDataRefusal(const DeviceImageHeader& h, qint64 fileSize) {
  if (h.ImageLength <= 0) return QStringLiteral("The image file holds no image data (its image length is 0).");
  if (static_cast<qint64>(h.DataOffset) + h.ImageLength > fileSize)
    return QStringLiteral("The image file is shorter than its header says: %1 bytes from byte %2 were announced, "
                          "the file holds %3 bytes.")
        .arg(h.ImageLength)
        .arg(h.DataOffset)
        .arg(fileSize);
  return QString();
}

}  // namespace firmware
