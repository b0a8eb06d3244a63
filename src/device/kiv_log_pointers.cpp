// Log and history pointers, and the point lists of history segments.
#include "device/kiv_log_pointers.h"
#include "device/device_requests.h"
#include "dictionary/feature_support.h"

#include "device/cls_kiv_request_support.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "link/frame.h"
#include "runtime/error.h"
#include "device/device_opcodes.h"

namespace KivReadWriteSupport {

namespace {

constexpr int kPointerReplyLength = 25;  // data bytes read of the pointer reply

using kivrequest::configOf;

}  // namespace

rt::Outcome GetAlarmEventHistoryPointers(clsAlmEvtHistPointers_520& pointers, ViewAccess* view) {
  try {
    frame::Buffer tx{}, rx{};
    int rxLen = 0;
    tx[frame::kPosOpcode] = opcode::kLogPointers;
    tx[frame::kPosDataLength] = 0;
    if (const qint16 sent = supported(configOf(view).as<DeviceRequests>()).SendMessage(tx, frame::kHeaderSize, rx, rxLen);
        sent != 0)
      return sent;
    const int end = kivrequest::replyDataEnd(rx, rxLen);
    if (end < frame::kPosData + kPointerReplyLength)
      return {-1, rt::Failure{rt::FailureKind::BadReply, rt::kSubscriptOutOfRange,
                              QStringLiteral("The device's reply to the log pointer request is too short: its "
                                             "alarm, event and history pointers could not be read.")}};
    const auto u16 = [&](int data) { return static_cast<quint16>(rx[6 + data] | (rx[7 + data] << 8)); };
    const auto u8 = [&](int data) { return static_cast<quint16>(rx[6 + data]); };
    clsAlmEvtHistPointers_520 read;
    read.AlarmPtr = u16(0);
    read.EventPtr = u16(2);
    read.HourHistoryPtr = u16(4);
    read.ExtendedHistoryPtr = u16(6);
    read.NumExtendedHistoryEntries = u16(8);
    read.DayHistoryPtr = u8(12);
    read.MaxAlarms = u16(16);
    read.MaxEvents = u16(18);
    read.NumDaysDailyHistory = u8(20);
    read.NumDaysHourlyHistory = u8(21);
    read.NumDaysExtendedHistory = u8(22);
    read.NumMinutesMinuteHistory = u8(24);
    pointers = read;
    return 0;
  } catch (const rt::Error& e) {
    return {-1, rt::Failure{rt::FailureKind::Program, e.number(),
                            rt::errorReportText(QStringLiteral("GetAlarmEventHistoryPointers: Error "), e)}};
  }
}

bool GetHistorySegmentPoints(int segment, std::vector<std::uint8_t>& points, ViewAccess* view) {
  frame::Buffer tx{}, rx{};
  int rxLen = 0;
  tx[frame::kPosOpcode] = opcode::kHistory;
  tx[frame::kPosDataLength] = 2;
  tx[6] = 0;
  kivrequest::putByte(tx, 7, segment, "The history segment");
  if (supported(configOf(view).as<DeviceRequests>()).SendMessage(tx, frame::kHeaderSize + 2, rx, rxLen) != 0) return false;
  const int end = kivrequest::replyDataEnd(rx, rxLen);
  if (end < 9) throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The point list reply is too short."));
  const int n = rx[8];
  if (9 + n > end) {
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The point list names %1 points but holds %2.").arg(n).arg(end - 9));
  }
  std::vector<std::uint8_t> list(static_cast<std::size_t>(n) + 1);
  list[0] = static_cast<std::uint8_t>(n);
  for (int i = 1; i <= n; ++i) list[static_cast<std::size_t>(i)] = rx[static_cast<std::size_t>(8 + i)];
  points = std::move(list);
  return true;
}

}  // namespace KivReadWriteSupport
