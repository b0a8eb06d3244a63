// History entries of the mid and single-box series.
#include "device/kiv_history_entries.h"

#include "device/cls_kiv_request_support.h"
#include "device/device_requests.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "dictionary/view_access.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "runtime/error.h"

#include <QDate>
#include <QTime>
#include <bit>
#include <cmath>
#include "device/device_opcodes.h"

#include "dictionary/device_types.h"

namespace KivReadWriteSupport {

namespace {

constexpr int kAreaSize = 30;
constexpr int kFirstEntryByte = 9;

// The stamp's date, a day 0 of January reading as 31 December (of the year before).
struct Calendar {
  int day;
  int month;
};
Calendar calendarOf(const HistoryStamp& stamp) {
  if (stamp.day == 0 && stamp.month == 1) return {31, 12};
  return {stamp.day, stamp.month};
}

quint32 secondsOf(const HistoryStamp& stamp, Calendar c, int year, int clockYear) {
  if (stamp.minute >= 60 || stamp.hour >= 24 || c.day < 1 || c.day > 31 || c.month < 1 || c.month > 12) return 0;
  if (year < 1970 || year > clockYear) return 0;
  const QDate date(year, c.month, c.day);
  if (!date.isValid()) return 0;
  const QDateTime at(date, QTime(stamp.hour, stamp.minute), Qt::UTC);
  return static_cast<quint32>(at.toSecsSinceEpoch());
}

}  // namespace

bool usesHistoryRamAreas(qint16 kivType) { return devfamily::isSingleBoxOrKiv610(kivType); }

HistoryLocation historyLocationOf(qint16 kivType, int point) {
  if (point == kHistoryStampPoint || !usesHistoryRamAreas(kivType)) return {0, point};
  if (point < kAreaSize) return {0, point};
  if (point < 2 * kAreaSize) return {1, point - kAreaSize};
  return {2, point - 2 * kAreaSize};
}

HistoryStampWalk::HistoryStampWalk(const QDateTime& clock)
    : clockYear_(clock.date().year()), year_(clock.date().year()), month_(clock.date().month()) {}

quint32 HistoryStampWalk::next(const HistoryStamp& stamp) {
  if (stamp.unwritten()) return 0;
  const Calendar c = calendarOf(stamp);
  if (c.month > month_) --year_;
  month_ = c.month;
  return secondsOf(stamp, c, year_, clockYear_);
}

quint32 historyStampSeconds(const HistoryStamp& stamp, const QDateTime& clock) {
  HistoryStampWalk walk(clock);
  return walk.next(stamp);
}

std::optional<quint32> entrySeconds(HistoryStampWalk& walk, const std::array<std::uint8_t, 4>& entry) {
  const std::uint32_t word = wordOf(entry);
  if (word >= kFirstSecondsStamp) return word;
  const HistoryStamp stamp = stampOf(entry);
  if (stamp.unwritten()) return std::nullopt;
  return walk.next(stamp);
}

std::uint32_t wordOf(const std::array<std::uint8_t, 4>& entry) {
  return std::uint32_t(entry[0]) | (std::uint32_t(entry[1]) << 8) | (std::uint32_t(entry[2]) << 16) |
         (std::uint32_t(entry[3]) << 24);
}

QString entryText(int archiveType, const std::array<std::uint8_t, 4>& entry) {
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  const bool zero = wordOf(entry) == 0;
  if (archiveType == 64) {
    if (zero) return {};
    return QString::number(entry[3]) + QLatin1Char('/') + two(entry[2]) + QLatin1Char(' ') + two(entry[1]) +
           QLatin1Char(':') + two(entry[0]) + QStringLiteral(":00");
  }
  if (archiveType == 66) {
    if (zero) return {};
    return QString::number(entry[3]) + QStringLiteral(", ") + two(entry[2]) + QLatin1Char(':') + two(entry[1]) +
           QLatin1Char(':') + two(entry[0]);
  }
  const float value = std::bit_cast<float>(wordOf(entry));
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  const QString text = QString::number(static_cast<double>(value), 'f', 4);
  return text == QLatin1String("-0.0000") ? text.mid(1) : text;
}

HistoryStamp stampOf(const std::array<std::uint8_t, 4>& entry) { return {entry[0], entry[1], entry[2], entry[3]}; }

double valueOf(const std::array<std::uint8_t, 4>& entry) {
  const std::uint32_t bits = std::uint32_t(entry[0]) | (std::uint32_t(entry[1]) << 8) |
                             (std::uint32_t(entry[2]) << 16) | (std::uint32_t(entry[3]) << 24);
  const float value = std::bit_cast<float>(bits);
  // Bytes that hold no number read as 0, as a text that is not numeric does.
  return std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

bool isDeviceRefusal(qint16 sendResult) { return sendResult > 0 && sendResult != kExchangeInvalid; }

std::optional<std::vector<std::uint8_t>> HistoryRequest(ViewAccess& view, std::uint8_t opcode,
                                                        const std::vector<std::uint8_t>& data) {
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(91, QStringLiteral("There is no device view."));
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  tx[frame::kPosOpcode] = opcode;
  tx[frame::kPosDataLength] = static_cast<std::uint8_t>(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) tx[frame::kPosData + i] = data[i];
  const int length = frame::kHeaderSize + static_cast<int>(data.size());
  if (supported(config->as<DeviceRequests>()).SendMessage(tx, length, rx, rxLen) != 0) return std::nullopt;
  const int end = kivrequest::replyDataEnd(rx, rxLen);
  return std::vector<std::uint8_t>(rx.begin(), rx.begin() + end);
}

std::optional<std::vector<std::array<std::uint8_t, 4>>> ReadHistoryEntries(ViewAccess& view, int point, int count,
                                                                         int first, int selector, qint16* sendResult) {
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(91, QStringLiteral("There is no device view."));
  if (count < 1 || count > kHistoryEntriesPerRequest)
    throw rt::Error(rt::kOverflow, QStringLiteral("A history request asks for 1 to 60 entries, not %1.").arg(count));
  if (first < 0 || first > 0xFFFF)
    throw rt::Error(rt::kOverflow, QStringLiteral("The history index %1 does not fit.").arg(first));
  HistoryLocation at = historyLocationOf(view.KivType(), point);
  // The extended log is kept only by series without RAM areas.
  if (selector != kStandardLogSelector && !usesHistoryRamAreas(view.KivType())) at.area = selector;
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  tx[frame::kPosOpcode] = opcode::kHistoryEntries;
  tx[frame::kPosDataLength] = 5;
  kivrequest::putByte(tx, 6, at.area, "The RAM area");
  kivrequest::putByte(tx, 7, at.point, "The history point");
  kivrequest::putByte(tx, 8, count, "The entry count");
  tx[9] = static_cast<std::uint8_t>(first & 0xFF);
  tx[10] = static_cast<std::uint8_t>(first >> 8);
  const qint16 result = supported(config->as<DeviceRequests>()).SendMessage(tx, frame::kHeaderSize + 5, rx, rxLen);
  if (sendResult) *sendResult = result;
  if (result != 0) return std::nullopt;
  const int end = kivrequest::replyDataEnd(rx, rxLen);
  if (end < kFirstEntryByte + 4 * count)
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The history reply is too short."));
  std::vector<std::array<std::uint8_t, 4>> entries(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    for (int b = 0; b < 4; ++b)
      entries[static_cast<std::size_t>(k)][static_cast<std::size_t>(b)] = rx[static_cast<std::size_t>(kFirstEntryByte + 4 * k + b)];
  return entries;
}

}  // namespace KivReadWriteSupport
