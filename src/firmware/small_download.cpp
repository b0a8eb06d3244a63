// The download sequences of the small and mid series.
#include "firmware/small_download.h"

#include <QFile>
#include <algorithm>
#include <span>

#include "app/clock.h"
#include "device/kiv_utility_requests.h"
#include "firmware/small_image.h"
#include "link/crc16.h"
#include "views/views.h"

namespace firmware {

namespace {

constexpr int kSectorBytes = 65536;
constexpr int kSectors = 4;
constexpr qint32 kMidBase = 0x600000;
constexpr int kCrcParameter = 3;
constexpr int kSectorAddressParameter = 9;
constexpr int kCodeParameter = 2;
const QString kDownloading = QStringLiteral("Downloading Image File...");
const QString kPacketFailed = QStringLiteral("Download Image File packet FAILED.");
const QString kCrcFailed = QStringLiteral("Send CRC to device FAILED.");
const QString kCrcMismatch = QStringLiteral("Calculated Checksum does not match Image Checksum.");

quint16 plainCrc(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return static_cast<quint16>(
      KivReadWriteSupport::CalcCRC16(std::span<const std::uint8_t>(b, static_cast<std::size_t>(bytes.size())), bytes.size(), 0));
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

}  // namespace

bool SmallImageDownload::DownloadImage(const QString& path) {
  switch (kivType_) {
    case 4: case 5: case 12: case 13: return DownloadImage_520(path);
    case 8: return DownloadImage_233(path);
    case 10: return DownloadImage_230(path);
    default: return false;
  }
}

bool SmallImageDownload::fail(const QString& text) {
  if (host_.warn && !host_.gone()) host_.warn(text);
  host_.setStatus(QStringLiteral("Firmware Update Terminated."));
  return false;
}

bool SmallImageDownload::request(RequestFamily family, int code, const QString& statusText, const QString& defaultFailure) {
  host_.setStatus(statusText);
  QString error;
  if (sendOperationRequest(host_, family, code, error)) return true;
  return fail(error.isEmpty() ? defaultFailure : error);
}

bool SmallImageDownload::cancelled(bool warmStart, int abortCode) {
  if (warmStart) warmStartAndWait(host_, true);
  else writeUpdatePoint(host_, kCodeParameter, abortCode);
  if (host_.warn && !host_.gone()) host_.warn(QStringLiteral("Update Firmware CANCELLED."));
  host_.setStatus(QStringLiteral("Firmware Update Cancelled."));
  return false;
}

SmallImageDownload::Sent SmallImageDownload::writePieces(const QByteArray& data, qint32 address, int piece,
                                                         bool warmStartOnCancel, int abortCode) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
  const std::span<const std::uint8_t> all(bytes, static_cast<std::size_t>(data.size()));
  for (qint32 at = 0; at < data.size(); at += piece) {
    const auto count = static_cast<qint16>(std::min<qint64>(piece, data.size() - at));
    if (KivReadWriteSupport::KivWriteMemory(address + at, all, at, count, host_.view.get()) != 0) {
      fail(kPacketFailed);
      return Sent::Failed;
    }
    ++writes_;
    if (host_.progress) host_.progress(++progress_, progressMax_);
    if (host_.cancelled()) {
      if (!host_.gone()) cancelled(warmStartOnCancel, abortCode);
      return Sent::Cancelled;
    }
  }
  return Sent::Done;
}

bool SmallImageDownload::prepareSmall() {
  if (!request(RequestFamily::Small, 1, QStringLiteral("Sending Prepare-For-Update message..."),
               QStringLiteral("Send Prepare-For-Update request FAILED.")))
    return false;
  app::delay(200);
  if (!request(RequestFamily::Small, 2, QStringLiteral("Sending Update-In-Progress message..."),
               QStringLiteral("Send Update-In-Progress request FAILED.")))
    return false;
  app::delay(1000);
  return true;
}

bool SmallImageDownload::completeSmall(qint32 checksum) {
  if (host_.progress) host_.progress(progressMax_, progressMax_);
  host_.setStatus(QStringLiteral("Sending CRC to device..."));
  if (!writeUpdatePoint(host_, kCrcParameter, checksum)) return fail(kCrcFailed);
  return request(RequestFamily::Small, 3, QStringLiteral("Sending Update-Completed message..."),
                 QStringLiteral("Send Update-Completed request FAILED."));
}

bool SmallImageDownload::DownloadImage_233(const QString& path) {
  progress_ = 0;
  if (host_.progress) host_.progress(0, 1);
  host_.setStatus(QStringLiteral("Opening Image File..."));
  const std::optional<Image233Header> h = readImageHeader233(path);
  const QByteArray file = readAll(path);
  if (!h || file.size() < kHeader233Bytes) return fail(QStringLiteral("Unable to open file."));
  const QByteArray image = file.mid(kHeader233Bytes);
  host_.setStatus(QStringLiteral("Calculating Image CRC..."));
  const quint16 crc = swappedCrc(image);
  host_.setStatus(QStringLiteral("Verifying Image CRC..."));
  if (crc != static_cast<quint16>(h->checksum) || (h->checksum & ~0xFFFF) != 0) return fail(kCrcMismatch);
  int flashCode = 0;
  if (h->startAddress == 0) flashCode = 5;
  else if (h->startAddress == kApplicationStart233) flashCode = 6;
  else return fail(QStringLiteral("Invalid Image File."));
  if (!prepareSmall()) return false;
  progressMax_ = static_cast<int>(image.size() / kPieceSmall) + 1;
  host_.setStatus(kDownloading);
  if (writePieces(image, 0, kPieceSmall, false, 4) != Sent::Done) return false;
  if (!completeSmall(h->checksum)) return false;
  host_.setStatus(QStringLiteral("Sending Program-Flash message..."));
  if (!writeUpdatePoint(host_, kCodeParameter, flashCode)) return fail(QStringLiteral("Send Program-Flash request FAILED."));
  host_.setStatus(QStringLiteral("Firmware Update sent. "));
  return true;
}

bool SmallImageDownload::DownloadImage_230(const QString& path) {
  progress_ = 0;
  if (host_.progress) host_.progress(0, 1);
  const std::optional<ImageFileHeaderRecord> h = readImageHeader230(path);
  host_.setStatus(QStringLiteral("Opening Image File..."));
  const QByteArray file = readAll(path);
  // The header's size must lie inside the file: nothing is sent of a cut image.
  if (!h || h->size < 0 || file.size() < kHeader230Bytes + qint64(h->size)) return fail(QStringLiteral("Invalid Image File."));
  const QByteArray image = file.mid(kHeader230Bytes, h->size);
  host_.setStatus(QStringLiteral("Calculating Image CRC..."));
  const quint16 crc = swappedCrc(image);
  host_.setStatus(QStringLiteral("Verifying Image CRC..."));
  if (crc != static_cast<quint16>(h->checksum) || (h->checksum & ~0xFFFF) != 0) return fail(kCrcMismatch);
  // The size and checksum go with the image, in front of it.
  const QByteArray data = file.mid(128, 8) + image;
  if (!prepareSmall()) return false;
  progressMax_ = static_cast<int>(data.size() / kPieceSmall) + 1;
  host_.setStatus(kDownloading);
  if (writePieces(data, 0, kPieceSmall, true, 0) != Sent::Done) return false;
  if (!completeSmall(h->checksum)) return false;
  if (!request(RequestFamily::Small, h->imageType == 17 ? 5 : 6, QStringLiteral("Sending Program-Flash message..."),
               QStringLiteral("Send Program-Flash request FAILED.")))
    return false;
  host_.setStatus(QStringLiteral("Firmware Update sent. "));
  return true;
}

bool SmallImageDownload::DownloadImage_520(const QString& path) {
  progress_ = 0;
  if (host_.progress) host_.progress(0, 1);
  host_.setStatus(QStringLiteral("Opening Image File..."));
  const QByteArray file = readAll(path);
  // Four whole sectors or nothing: a shorter file would leave a sector half written.
  if (file.size() != kMidImageBytes) return fail(QStringLiteral("Invalid Image File."));
  progressMax_ = (kSectorBytes / kPieceMid + 1) * kSectors;
  if (!request(RequestFamily::Mid, 10, QStringLiteral("Sending Prepare-For-Update message..."),
               QStringLiteral("Send Prepare-For-Update request FAILED.")))
    return false;
  for (int sector = 0; sector < kSectors; ++sector) {
    const QByteArray bytes = file.mid(sector * kSectorBytes, kSectorBytes);
    const quint16 crc = plainCrc(bytes);
    const qint32 address = kMidBase + sector * kSectorBytes;
    if (!writeUpdatePoint(host_, kSectorAddressParameter, address)) return fail(QStringLiteral("Send Update Sector Address FAILED."));
    if (!request(RequestFamily::Mid, 20, QStringLiteral("Sending Load-Sector-Update message..."),
                 QStringLiteral("Send Load-Sector-Update request FAILED.")))
      return false;
    host_.setStatus(kDownloading);
    if (writePieces(bytes, address, kPieceMid, false, 40) != Sent::Done) return false;
    if (!writeUpdatePoint(host_, {{11, crc / 256}, {12, crc % 256}})) return fail(kCrcFailed);
    if (!request(RequestFamily::Mid, 30, QStringLiteral("Sending Sector-Update-Completed message..."),
                 QStringLiteral("Send Sector-Update-Completed request FAILED.")))
      return false;
  }
  if (host_.progress) host_.progress(progressMax_, progressMax_);
  host_.setStatus(QStringLiteral("Firmware Update sent. "));
  return true;
}

}  // namespace firmware
