// Device image files (".ddi"): the firmware of a flagship device's keypad
// display, backplanes and I/O modules. A 77-byte big-endian header opens
// the file (the device reads the whole first 128 bytes as the header block);
// the image data lie where the header's data offset says. The image type
// code is also the tab of the firmware form that takes the image.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace firmware {

constexpr int kDdiHeaderSize = 77;
// The header block the device is sent: always the file's first 128 bytes.
constexpr int kDdiHeaderBlock = 128;

struct DeviceImageHeader {
  QString Magic;
  qint32 Reserved1 = 0;
  qint16 ImageType = 0;
  QString Version;
  QString Description;
  QDateTime BuildTime;
  qint32 ImageLength = 0;
  qint32 ImageCrc = 0;
  qint32 DataOffset = 0;
  qint32 Reserved2 = 0;
};

// The image type codes that are device images sent with the header, data
// and update requests (the keypad display to the auxiliary I/O module).
constexpr int kFirstDeviceImageType = 1;
constexpr int kLastDeviceImageType = 8;

// Decodes the header that begins at `start` of `bytes` into `header`. A
// value too large for its field (2^31 and more, an image type of 32768 and
// more) or a header cut short throws rt::Error 6 or 9, leaving the fields
// decoded before it.
void ParseHeader(const QByteArray& bytes, int start, DeviceImageHeader& header);

// What the tab check reads of a header: the magic, the image type (read as
// unsigned), the version and the description; rt::Error 9 when `bytes` end
// before the description does.
void ParseIdentity(const QByteArray& bytes, DeviceImageHeader& header);

// "Keypad Display Image" ... "APP 485 Image"; "Undefined Type " and the code otherwise.
QString GetImageTypeName(int type);

// The magic a device image's header must carry after cleaning.
bool isDeviceImageMagic(const QString& cleanedMagic);

// "#,#" with the locale's thousands separator: nothing for 0.
QString groupedNumber(qint64 value);

// Why the image at `path` cannot be sent as `header` describes it: the data
// it announces must lie within the file and not be empty. Empty when it can.
QString imageDataRefusal(const DeviceImageHeader& header, qint64 fileSize);

}  // namespace firmware
