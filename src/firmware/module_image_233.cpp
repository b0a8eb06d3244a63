// The module image file of the Marlix 233's own modules.
#include "firmware/module_image_233.h"
#include "firmware/image_bytes.h"

#include <QFile>

#include "runtime/line_break.h"

namespace firmware {

namespace {

qint32 le32At(const QByteArray& b, int at) { return static_cast<qint32>(firmware::littleEndianOr0(b, at, 4)); }

QString hexOf(qint32 v) { return QStringLiteral("0x") + QString::number(static_cast<quint32>(v), 16).toUpper(); }

QString imageTypeName(qint32 type) {
  switch (type) {
    case 0: return QStringLiteral("Pulse Input Module");
    case 1: return QStringLiteral("I/O Termination Board");
    default: return QStringLiteral("UNKNOWN");
  }
}

}  // namespace

std::optional<ModuleImageHeader_233> parseModuleImageHeader233(const QByteArray& head) {
  if (head.size() < kModuleHeaderBytes233) return std::nullopt;
  ModuleImageHeader_233 h;
  h.ImageId = le32At(head, 0);
  h.ImageType = le32At(head, 4);
  h.Reserved = le32At(head, 8);
  h.BootImageSize = le32At(head, 12);
  h.BootImageCRC = le32At(head, 16);
  h.MainImageCRC = le32At(head, 20);
  h.MainImageSize = le32At(head, 24);
  h.VectorImageSize = le32At(head, 28);
  h.VectorImageCRC = le32At(head, 32);
  h.Revision = head.mid(36, 8);
  return h;
}

bool isModuleImage233(const ModuleImageHeader_233& h, qint64 fileSize) {
  const auto inRegion = [](qint32 size) { return size >= 0 && size <= kRegionSize233; };
  return h.ImageId == kModuleImageId233 && inRegion(h.BootImageSize) && inRegion(h.VectorImageSize) &&
         h.MainImageSize > 0 && fileSize == kMainImage233 + h.MainImageSize;
}

QString moduleImageInfoText233(const ModuleImageHeader_233& h) {
  const qsizetype nul = h.Revision.indexOf('\0');
  const QString revision = QString::fromLatin1(nul < 0 ? h.Revision : h.Revision.left(nul));
  const QString& crlf = rt::kCrLf;
  return QStringLiteral("Image Id:          ") + QString::number(h.ImageId) + crlf +
         QStringLiteral("Image Type:        ") + imageTypeName(h.ImageType) + crlf +
         QStringLiteral("Revision:          ") + revision + crlf +
         QStringLiteral("Boot Image Size:   ") + QString::number(h.BootImageSize) + crlf +
         QStringLiteral("Boot Image CRC:    ") + hexOf(h.BootImageCRC) + crlf +
         QStringLiteral("Vector Image Size: ") + QString::number(h.VectorImageSize) + crlf +
         QStringLiteral("Vector Image CRC:  ") + hexOf(h.VectorImageCRC) + crlf +
         QStringLiteral("Main Image Size:   ") + QString::number(h.MainImageSize) + crlf +
         QStringLiteral("Main Image CRC:    ") + hexOf(h.MainImageCRC);
}

std::optional<ModuleImages233> readModuleImages233(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const std::optional<ModuleImageHeader_233> h = parseModuleImageHeader233(file.read(kModuleHeaderBytes233));
  if (!h || !isModuleImage233(*h, file.size())) return std::nullopt;
  ModuleImages233 images{*h, {}, {}, {}};
  auto readAt = [&file](qint64 offset, qint64 length) {
    return file.seek(offset) ? file.read(length) : QByteArray();
  };
  images.boot = readAt(kBootRegion233, h->BootImageSize);
  images.vector = readAt(kVectorRegion233, h->VectorImageSize);
  images.main = readAt(kMainImage233, h->MainImageSize);
  if (images.boot.size() != h->BootImageSize || images.vector.size() != h->VectorImageSize ||
      images.main.size() != h->MainImageSize)
    return std::nullopt;
  return images;
}

}  // namespace firmware
