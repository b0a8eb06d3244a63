// The module image file of the Marlix 233's own modules (the pulse input
// module and the I/O termination board, and the Marlix 237's pulse input
// module): a header of 128 bytes, a boot image region at 128 and a vector
// image region at 640 (512 bytes each, their images at the start), and the
// main image from 1152 to the end of the file. Numbers are little-endian.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace firmware {

struct ModuleImageHeader_233 {
  qint32 ImageId = 0;
  qint32 ImageType = 0;  // 0 pulse input module, 1 I/O termination board
  qint32 Reserved = 0;
  qint32 BootImageSize = 0;
  qint32 BootImageCRC = 0;
  qint32 MainImageCRC = 0;
  qint32 MainImageSize = 0;
  qint32 VectorImageSize = 0;
  qint32 VectorImageCRC = 0;
  QByteArray Revision;  // 8 characters
};

inline constexpr qint32 kModuleImageId233 = 1025;
inline constexpr int kModuleHeaderBytes233 = 44;
inline constexpr qint64 kBootRegion233 = 128;
inline constexpr qint64 kVectorRegion233 = 640;
inline constexpr qint64 kMainImage233 = 1152;
inline constexpr qint32 kRegionSize233 = 512;

// The header from the first 44 bytes of a file; none when it is shorter.
std::optional<ModuleImageHeader_233> parseModuleImageHeader233(const QByteArray& head);

// Whether a file of `fileSize` bytes with this header is a module image:
// its id, a boot and a vector image within their regions, and a main image
// of at least one byte that ends the file.
bool isModuleImage233(const ModuleImageHeader_233& h, qint64 fileSize);

// The header field by field, as the tab's information box shows it.
QString moduleImageInfoText233(const ModuleImageHeader_233& h);

// The three images of an image file, read by its header.
struct ModuleImages233 {
  ModuleImageHeader_233 header;
  QByteArray boot, vector, main;
};
std::optional<ModuleImages233> readModuleImages233(const QString& path);

}  // namespace firmware
