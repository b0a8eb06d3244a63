// Reading and showing the small and mid series' main-unit image files.
#include "firmware/small_image.h"
#include "firmware/image_bytes.h"

#include <QFile>
#include <span>

#include "device/kiv_support_230.h"
#include "link/crc16.h"
#include "runtime/line_break.h"

namespace firmware {

namespace {

using rt::kCrLf;

qint32 le32(const QByteArray& b, int at) { return static_cast<qint32>(firmware::littleEndianOr0(b, at, 4)); }
qint32 le16(const QByteArray& b, int at) { return static_cast<qint32>(firmware::littleEndianOr0(b, at, 2)); }

QByteArray readHead(const QString& path, int bytes, qint64* length = nullptr) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  if (length) *length = f.size();
  return f.read(bytes);
}

// The image types whose size and checksum are 32-bit fields.
bool wideFields(qint32 type) { return type == 16 || type == 17 || type == 43 || type == 45 || type == 0xFFF0; }

}  // namespace

quint16 swappedCrc(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  const auto crc = static_cast<quint16>(
      KivReadWriteSupport::CalcCRC16(std::span<const std::uint8_t>(b, static_cast<std::size_t>(bytes.size())), bytes.size(), 0));
  return static_cast<quint16>(((crc & 0xFF) << 8) | (crc >> 8));
}

QString imageChecksumProblem(const QByteArray& file) {
  if (file.size() < kHeader230Bytes) return QStringLiteral("The image file is shorter than its header.");
  const bool wide = wideFields(le32(file, 4));
  const qint64 start = wide ? kHeader230Bytes : 132;
  const qint64 size = wide ? le32(file, 128) : le16(file, 128);
  const qint64 check = wide ? static_cast<quint32>(le32(file, 132)) : le16(file, 130);
  if (size <= 0) return QStringLiteral("The image file holds no image (its size is 0).");
  if (start + size > file.size())
    return QStringLiteral("The image file is shorter than its header says: %1 image bytes were announced, the file "
                          "holds %2.")
        .arg(size)
        .arg(file.size() - start);
  if (check > 0xFFFF || swappedCrc(file.mid(start, size)) != static_cast<quint16>(check))
    return QStringLiteral("Calculated Checksum does not match Image Checksum.");
  return {};
}

QString imageFileChecksumProblem(const QString& path) {
  QFile f(path.trimmed());
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("Unable to open file.");
  return imageChecksumProblem(f.readAll());
}

std::optional<ImageFileHeaderRecord> readImageHeader230(const QString& path) {
  if (path.trimmed().isEmpty()) return std::nullopt;
  const QByteArray b = readHead(path.trimmed(), kHeader230Bytes);
  if (b.size() < kHeader230Bytes) return std::nullopt;
  ImageFileHeaderRecord h;
  h.productId = le32(b, 0);
  if (h.productId != 230 && h.productId != 231) return std::nullopt;
  h.imageType = le32(b, 4);
  h.startAddress = le32(b, 8);
  h.revision = b.mid(12, 10);
  h.buildDate = b.mid(22, 20);
  h.appSubType = static_cast<qint16>(le16(b, 42));
  h.appSubType2 = static_cast<qint16>(le16(b, 44));
  for (int k = 0; k < 8; ++k) h.displaySizes[static_cast<std::size_t>(k)] = le32(b, 46 + 4 * k);
  if (wideFields(h.imageType)) {
    h.size = le32(b, 128);
    h.checksum = le32(b, 132);
  } else {
    h.size = le16(b, 128);
    h.checksum = le16(b, 130);
  }
  return h;
}

QString CleanText(const QByteArray& text) {
  QString s = QString::fromLatin1(text).trimmed();
  for (QChar& c : s)
    if (c.unicode() < 32) c = QLatin1Char(' ');
  return s;
}

QString revisionVersion(const QByteArray& revision) {
  const QString text = QString::fromLatin1(revision);
  const int rev = text.indexOf(QLatin1String("Rev. "));
  if (rev < 0) return {};
  for (int i = rev + 5; i < text.size(); ++i)
    if (text[i].isDigit()) return text.mid(i, 4);
  return {};
}

QString imageInfoText230(const ImageFileHeaderRecord& h) {
  QString type;
  if (h.imageType == 16) type = QStringLiteral("Application Code");
  else if (h.imageType == 17) type = QStringLiteral("Boot Code");
  else if (h.imageType == 27) type = KivSupport_230::GetAppSubTypeName(h.appSubType);
  else type = KivSupport_230::GetModuleTypeName(static_cast<qint16>(h.imageType), true);
  QString t;
  t += QStringLiteral("Product Id:     ") + (h.productId == 231 ? QStringLiteral("VU237MC") : QString::number(h.productId)) + kCrLf;
  t += QStringLiteral("Image Type:     ") + type + kCrLf;
  t += QStringLiteral("Revision:       ") + CleanText(h.revision) + kCrLf;
  t += QStringLiteral("Build Date:     ") + CleanText(h.buildDate) + kCrLf;
  t += QStringLiteral("Start Address:  0x") + QString::number(static_cast<quint32>(h.startAddress), 16).toUpper() + kCrLf;
  t += QStringLiteral("Size:           ") + QString::number(h.size) + kCrLf;
  t += QStringLiteral("Checksum:       0x") + QString::number(static_cast<quint32>(h.checksum), 16).toUpper() + kCrLf;
  return t;
}

std::optional<Image233Header> readImageHeader233(const QString& path) {
  Image233Header h;
  const QByteArray b = readHead(path, kHeader233Bytes, &h.fileLength);
  if (b.size() < kHeader233Bytes) return std::nullopt;
  h.productId = le32(b, 0);
  h.productFamily = le32(b, 4);
  h.startAddress = le32(b, 8);
  h.checksum = le32(b, 12);
  h.revision = b.mid(20, 8);
  if (const int zero = h.revision.indexOf('\0'); zero >= 0) h.revision.truncate(zero);
  return h;
}

QString imageInfoText233(const Image233Header& h) {
  QString type;
  if (h.startAddress == 0) type = QStringLiteral("Boot Code");
  else if (h.startAddress == kApplicationStart233) type = QStringLiteral("Application Code");
  else if (h.startAddress != 6) type = QStringLiteral("UNKNOWN");
  QString t;
  t += QStringLiteral("Image Type:       ") + type + kCrLf;
  t += QStringLiteral("Product Id:       ") + QString::number(h.productId) + kCrLf;
  t += QStringLiteral("Product Family:   ") + QString::number(h.productFamily) + kCrLf;
  t += QStringLiteral("Revision:         ") + QString::fromLatin1(h.revision) + kCrLf;
  t += QStringLiteral("Start Address:    0x") + QString::number(static_cast<quint32>(h.startAddress), 16).toUpper() + kCrLf;
  t += QStringLiteral("Size:             ") + QString::number(h.fileLength - kHeader233Bytes) + kCrLf;
  t += QStringLiteral("Checksum:         0x") + QString::number(static_cast<quint32>(h.checksum), 16).toUpper() + kCrLf;
  return t;
}

}  // namespace firmware
