// CPU image headers: reading, the information lines and the series rule.
#include "firmware/cpu_image.h"
#include "firmware/image_bytes.h"

#include <QFile>
#include <span>

#include "device/firmware_requests.h"
#include "link/crc16.h"
#include "runtime/ansi.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"

namespace firmware {

namespace {

quint32 word32(const QByteArray& b, int at) { return firmware::littleEndianOr0(b, at, 4); }

QString text(const QByteArray& b, int at, int length) { return CleanHeaderText(rt::fromAnsi(b.mid(at, length))); }

QString label(const char* name) { return QString::fromLatin1(name).leftJustified(18, QLatin1Char(' ')); }

}  // namespace

std::optional<CpuImageHeader> readCpuImageHeader(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray b = file.read(kCpuHeaderSize);
  if (b.size() < kCpuHeaderSize) return std::nullopt;
  CpuImageHeader h;
  h.magic = text(b, 0, 8);
  h.imageType = word32(b, 8);
  h.startAddress = word32(b, 12);
  h.size = word32(b, 16);
  h.version = text(b, 20, 16);
  h.timeStamp = text(b, 36, 8);
  h.dateStamp = text(b, 44, 10);
  h.crc = static_cast<quint16>(static_cast<quint8>(b[54]) | (static_cast<quint8>(b[55]) << 8));
  h.fileSize = file.size();
  return h;
}

QString cpuImageProblem(const QString& path) {
  const QString notAnImage = path + QStringLiteral("\r\nis not a valid image file for this device.");
  const std::optional<CpuImageHeader> h = readCpuImageHeader(path);
  if (!h || !h->magicMatches()) return notAnImage;
  if (h->size == 0) return path + QStringLiteral("\r\nholds no firmware: it is not a valid image file for this device.");
  if (!h->bodyInFile())
    return path + QStringLiteral("\r\nis shorter than its header says: it is not a valid image file for this device.");
  if (static_cast<qint64>(h->size) > kLargestCpuImage)
    return QStringLiteral("The image is too large to download: ") + QString::number(h->size) +
           QStringLiteral(" bytes, at most ") + QString::number(kLargestCpuImage) + QStringLiteral(".");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(kCpuHeaderSize)) return notAnImage;
  const QByteArray body = file.read(h->size);
  if (body.size() != static_cast<qsizetype>(h->size)) return notAnImage;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.constData());
  if (KivReadWriteSupport::CalcCRC16(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(body.size())),
                                     body.size(), 0) != h->crc)
    return QStringLiteral("Calculated Image CRC does not match CRC in Image Header.");
  return {};
}

QString cpuImageInfoText(const CpuImageHeader& h) {
  const QString& crlf = rt::kCrLf;
  const char* word = h.compression() == 1 ? "zlib" : h.compression() == 2 ? "bzip2" : "No";
  QString out;
  out += label("Image Header:") + h.magic + crlf;
  out += label("Image Type:") + QString::fromLatin1(word) + QStringLiteral(" Compression") + crlf;
  out += label("Starting Address:") + QStringLiteral("0x0") + QString::number(h.startAddress, 16).toUpper() + crlf;
  out += label("Size:") + QString::number(h.size) + crlf;
  out += label("Version:") + h.version + crlf;
  out += label("Time Stamp:") + h.timeStamp + crlf;
  out += label("Date Stamp:") + h.dateStamp + crlf;
  out += label("CRC:") + QStringLiteral("0x") + QString::number(h.crc, 16).toUpper() + crlf;
  return out;
}

QString seriesBoundary(int family) {
  if (family == 0x80) return QStringLiteral("3.00");
  if (family == 0x90) return QStringLiteral("2.00");
  return {};
}

QString seriesRefusal(qint16 series, const QString& version, int family) {
  const QString boundary = seriesBoundary(family);
  const bool atOrAbove = boundary.isEmpty() || rt::versionAtLeast(version, boundary);
  if (series != 0)
    return atOrAbove ? QString() : QStringLiteral("Series 1 firmware is not compatible with Series 2 hardware.");
  // Texts compare character by character, so "10.00" sorts below "3.00": a
  // version with more than one digit before its point is no series 1
  // firmware, whatever the comparison says.
  const qsizetype point = version.indexOf(QLatin1Char('.'));
  const bool longMajor = (point < 0 ? version.size() : point) > 1;
  return atOrAbove || longMajor ? QStringLiteral("Series 2 firmware is not compatible with Series 1 hardware.")
                                : QString();
}

}  // namespace firmware
