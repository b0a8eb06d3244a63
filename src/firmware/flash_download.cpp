// The segment download of the single-box series: prepare, block writes,
// event-log entries and program-flash, with the pacing the device needs.
#include "firmware/flash_download.h"
#include "formkit/write_failure.h"

#include <algorithm>
#include <climits>
#include <span>
#include <vector>

#include "app/clock.h"
#include "device/device_logs.h"
#include "device/kiv_utility_requests.h"
#include "link/crc16.h"
#include "device/program_user.h"
#include "firmware/user_program_hex.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "views/views.h"

namespace firmware {

namespace {

constexpr qint16 kFlashPoint = 59;
constexpr qint16 kCommandParameter = 0;
constexpr qint16 kPrepareStatusParameter = 1;
constexpr qint16 kSegmentParameter = 5;
constexpr int kPrepareCommand = 1;
constexpr int kProgramCommand = 5;
constexpr int kPrepared = 4;
constexpr int kProgrammed = 0;
constexpr qint64 kRequestWaitMs = 30000;
constexpr int kPollMs = 2000;
constexpr int kStepPauseMs = 100;
constexpr int kAddressByte = 24;
constexpr int kCrcByte = 30;
constexpr int kNameByte = 32;
const QByteArray kSpecial("special");
const QByteArray kClear("clear");

quint32 le32(const QByteArray& b, int at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b.at(at + i));
  return v;
}

void putLe32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Parameters of the flash control point in one read; false when it failed.
bool readFlashPoint(const UpdateHost& host, std::initializer_list<qint16> parameters, std::vector<int>& values) {
  ConfigSource* config = host.view ? host.view->Config() : nullptr;
  if (!config) return false;
  ParameterList rows;
  for (qint16 p : parameters) rows.push_back({{kFlashPoint, 1, p}, {}});
  try {
    if (FormFuncs::tellReadFailure(config->ReadValues(rows)) != 0) return false;
  } catch (const rt::Error&) {
    return false;
  }
  values.clear();
  for (const ParameterEntry& row : rows) {
    // Every value is a whole number: a value that holds none (not read, a text of another kind) fails the read.
    const qint64* whole = row.value.as<qint64>();
    bool ok = false;
    if (whole && row.value.type().code != kDataTypeTIME) {
      ok = *whole >= INT_MIN && *whole <= INT_MAX;
      values.push_back(static_cast<int>(*whole));
    } else {
      values.push_back(row.value.fileRowText().trimmed().toInt(&ok));
    }
    if (!ok) return false;
  }
  return true;
}

bool allErased(const QByteArray& image, qint32 offset, int count) {
  return std::all_of(image.constBegin() + offset, image.constBegin() + offset + count,
                     [](char c) { return static_cast<quint8>(c) == 0xFF; });
}

void logEvent(const UpdateHost& host, qint16 pointType, const QByteArray& text) {
  if (!host.view) return;
  if (DeviceLogs* logs = host.view->as<DeviceLogs>()) {
    try {
      logs->LogKivEvent(pointType, 1, 0, gUserName(), rt::fromAnsi(text));
    } catch (const rt::Error&) {
      // The event log's entries are a record of the update, not a step of it.
    }
  }
}

}  // namespace

FlashVariant firmwareFlashVariant() { return {}; }

FlashVariant userProgramFlashVariant(qint16 kivType) {
  FlashVariant v;
  v.blockBytes = 240;
  v.blockPauseMs = 50;
  v.cancelBeforeProgress = false;
  v.writeCrc = true;
  v.clearHeaders = true;
  v.eventNameBytes = 10;
  v.isFlashSegment = [kivType](qint32 segment) { return IsFlashSegment(kivType, segment); };
  v.blockFailed = QStringLiteral("Write block to device FAILED.");
  v.prepareWaiting = QStringLiteral("Waiting for device to prepare flash memory ...");
  v.prepareFailed = QStringLiteral("Send Prepare-For-Update request to device FAILED.");
  v.programFailed = QStringLiteral("Send Download-Complete request to device FAILED.");
  v.programTimeoutMessage = false;
  return v;
}

QByteArray specialHeader(qint32 segment) {
  QByteArray h(kImageHeaderBytes, '\0');
  h.replace(0, kSpecial.size(), kSpecial);
  h.replace(kNameByte, kSpecial.size(), kSpecial);
  h[16] = 4;
  h[20] = 0;
  putLe32(h, kAddressByte, static_cast<quint32>(segment) * 16);
  return h;
}

QByteArray clearHeader(qint32 linearAddress) {
  QByteArray h(kImageHeaderBytes, '\0');
  h.replace(0, 7, QByteArrayLiteral("clear  "));
  putLe32(h, kAddressByte, static_cast<quint32>(linearAddress));
  return h;
}

void FlashDownload::startProgress(qint64 maximum) {
  byteTotal_ = 0;
  writes_ = 0;
  progressMax_ = std::max<qint64>(1, maximum);
  if (host_.progress) host_.progress(0, static_cast<int>(progressMax_));
}

bool FlashDownload::fail(const QString& text) {
  if (host_.warn && !host_.gone()) host_.warn(text);
  return false;
}

bool FlashDownload::writeBlock(const QByteArray& image, qint32 segment, qint32 offset, int count) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.constData());
  const std::span<const std::uint8_t> all(bytes, static_cast<std::size_t>(image.size()));
  // The device takes segmented memory as the offset in the low and the segment in the high 16 bits.
  const auto address = static_cast<qint32>((static_cast<quint32>(segment) << 16) | static_cast<quint32>(offset));
  ++writes_;
  return KivReadWriteSupport::KivWriteMemory(address, all, offset, static_cast<qint16>(count), host_.view.get()) == 0;
}

bool FlashDownload::downloadImage(QByteArray& image, qint32 size, const QByteArray& header) {
  size = std::clamp<qint32>(size, 0, static_cast<qint32>(image.size()));
  const QByteArray marker = header.left(7);
  const bool madeUp = marker == kSpecial || (variant_.clearHeaders && marker.contains(kClear));
  if (image.size() < kImageHeaderBytes) image.append(QByteArray(kImageHeaderBytes - image.size(), static_cast<char>(0xFF)));
  const QByteArray used = madeUp ? header.leftJustified(kImageHeaderBytes, '\0', true) : image.left(kImageHeaderBytes);
  const QByteArray eventName = !madeUp                ? image.mid(kNameByte, variant_.eventNameBytes)
                               : variant_.clearHeaders ? marker
                                                       : QByteArrayLiteral("MAIN");
  const auto segment = static_cast<qint32>(le32(used, kAddressByte) / 16);
  if (variant_.writeCrc) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(image.constData());
    const auto crc = static_cast<quint16>(
        KivReadWriteSupport::CalcCRC16(std::span<const std::uint8_t>(b, static_cast<std::size_t>(size)), size, 0));
    image[kCrcByte] = static_cast<char>(crc & 0xFF);
    image[kCrcByte + 1] = static_cast<char>(crc >> 8);
  }
  app::delay(kStepPauseMs);
  if (!prepareFlashMemory(segment)) return false;
  for (qint32 offset = 0; offset < size;) {
    const int n = std::min<qint32>(size - offset, variant_.blockBytes);
    // Erased flash reads 0xFF: such a block needs no write.
    if (!allErased(image, offset, n)) {
      app::delay(variant_.blockPauseMs);
      if (host_.gone()) return false;
      if (!writeBlock(image, segment, offset, n)) return fail(variant_.blockFailed);
    }
    if (variant_.cancelBeforeProgress && host_.cancelled()) return false;
    offset += n;
    byteTotal_ += n;
    host_.setStatus(QStringLiteral("Downloading Segment: 0x") + hexText(segment) + QStringLiteral("  Offset: 0x") +
                    hexText(offset));
    if (host_.progress) host_.progress(static_cast<int>(std::min(byteTotal_, progressMax_)), static_cast<int>(progressMax_));
    if (!variant_.cancelBeforeProgress && host_.cancelled()) return false;
  }
  app::delay(kStepPauseMs);
  logEvent(host_, 248, eventName);
  if (flashSegment(segment)) {
    app::delay(kStepPauseMs);
    QByteArray number(4, '\0');
    putLe32(number, 0, static_cast<quint32>(segment));
    image.replace(0, 4, number);
    logEvent(host_, 150, number);
  }
  app::delay(kStepPauseMs);
  if (host_.gone()) return false;
  return sendProgramFlash(segment);
}

bool FlashDownload::prepareFlashMemory(qint32 segment) {
  if (!flashSegment(segment)) return true;
  host_.setStatus(QStringLiteral("Sending Prepare-Flash-Memory message ... "));
  // Segments from 0x8000 up go as the negative 16-bit number of the same bits.
  if (!writeUpdatePoint(host_, {{kSegmentParameter, static_cast<qint16>(segment)}, {kCommandParameter, kPrepareCommand}}))
    return fail(variant_.prepareFailed);
  const qint64 deadline = app::msecs() + kRequestWaitMs;
  for (;;) {
    app::delay(kPollMs);
    if (host_.gone()) return false;
    host_.setStatus(variant_.prepareWaiting);
    if (app::msecs() > deadline) return fail(variant_.prepareFailed);
    std::vector<int> v;
    if (!readFlashPoint(host_, {kCommandParameter, kPrepareStatusParameter}, v)) continue;
    if (v[0] == kPrepared) return true;
    if (v[1] != 0) return fail(variant_.prepareFailed);
  }
}

bool FlashDownload::sendProgramFlash(qint32 segment) {
  if (!flashSegment(segment)) return true;
  host_.setStatus(QStringLiteral("Sending Program-Flash message ..."));
  if (!writeUpdatePoint(host_, kCommandParameter, kProgramCommand)) return fail(variant_.programFailed);
  host_.setStatus(QStringLiteral("Waiting for device to flash memory ..."));
  const qint64 deadline = app::msecs() + kRequestWaitMs;
  for (;;) {
    app::delay(kPollMs);
    if (host_.gone()) return false;
    if (app::msecs() > deadline) return variant_.programTimeoutMessage ? fail(variant_.programFailed) : false;
    std::vector<int> v;
    if (readFlashPoint(host_, {kCommandParameter}, v) && v[0] == kProgrammed) return true;
  }
}

}  // namespace firmware
