// The main-unit firmware images of the small and mid series: the 136-byte
// header of the Marlix 237's images (device type 10, shared with its module
// images), the 64-byte header of the Marlix 233's (device type 8), and the
// plain 262144-byte memory image of the mid series (types 4 and 5). Every
// read stays inside the file; numbers are little-endian.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace firmware {

// The byte-exchanged CRC-16 the small series stores with its images.
quint16 swappedCrc(const QByteArray& bytes);

// Why the bytes of an image file with the 136-byte header layout (a
// Marlix 237 main-unit or module image, a flagship module image) cannot be
// sent: the size and check words at offset 128 (32-bit for image types 16,
// 17, 43, 45 and 0xFFF0, else 16-bit) must announce an image of at least
// one byte that the file holds whole, and its byte-exchanged CRC must be
// the check word. Empty when the image is whole. A module's boot loader
// refuses an image whose check fails only after its flash was erased, so
// this runs before the first block.
QString imageChecksumProblem(const QByteArray& file);
// The same for the file at `path` (a file that cannot be read is refused).
QString imageFileChecksumProblem(const QString& path);

// The header of a device type 10 image.
struct ImageFileHeaderRecord {
  qint32 productId = 0;
  qint32 imageType = 0;
  qint32 startAddress = 0;
  QByteArray revision;   // 10 bytes
  QByteArray buildDate;  // 20 bytes
  qint16 appSubType = 0;
  qint16 appSubType2 = 0;
  // The sizes of the eight displays an application module image carries after its image.
  std::array<qint32, 8> displaySizes{};
  qint32 size = 0;
  qint32 checksum = 0;
};
constexpr int kHeader230Bytes = 136;
constexpr int kHeader233Bytes = 64;
constexpr qint64 kMidImageBytes = 262144;
constexpr qint32 kApplicationStart233 = 0x608008;

// Null when the file cannot be read, is shorter than a header, or its
// product id is neither 230 nor 231.
std::optional<ImageFileHeaderRecord> readImageHeader230(const QString& path);
// The information box of a device type 10 image (lines ending in CR LF).
QString imageInfoText230(const ImageFileHeaderRecord& h);
// The version a revision holds: the four characters from the first digit
// after "Rev. " (empty when there is none).
QString revisionVersion(const QByteArray& revision);
// The text trimmed, then every control character shown as a blank.
QString CleanText(const QByteArray& text);

// The header of a device type 8 image.
struct Image233Header {
  qint32 productId = 0;
  qint32 productFamily = 0;
  qint32 startAddress = 0;
  qint32 checksum = 0;
  QByteArray revision;  // up to 8 bytes, up to the first zero
  qint64 fileLength = 0;
};
std::optional<Image233Header> readImageHeader233(const QString& path);
QString imageInfoText233(const Image233Header& h);

}  // namespace firmware
