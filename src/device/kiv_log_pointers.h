// Where a device's logs stand: the log and history pointers and sizes of the
// mid, single-box and small series (opcode 120), and the point list of one
// history segment of a flagship device (opcode 139).
#pragma once

#include "runtime/failure.h"

#include <QtGlobal>
#include <cstdint>
#include <vector>

class ViewAccess;

// The positions and sizes of a device's alarm log, event log and history
// areas; a new holder holds zeros.
class clsAlmEvtHistPointers_520 {
 public:
  // Unsigned: a reply carries every value up to 65535 (the sizes of large logs above 32767 too).
  quint16 MaxAlarms = 0;
  quint16 MaxEvents = 0;
  quint16 AlarmPtr = 0;
  quint16 EventPtr = 0;
  quint16 HourHistoryPtr = 0;
  quint16 DayHistoryPtr = 0;
  quint16 ExtendedHistoryPtr = 0;
  quint16 NumMinutesMinuteHistory = 0;
  quint16 NumDaysHourlyHistory = 0;
  quint16 NumDaysDailyHistory = 0;
  quint16 NumDaysExtendedHistory = 0;
  qint32 NumExtendedHistoryEntries = 0;
};

namespace KivReadWriteSupport {

// Reads the pointers of `view`'s device (none: the active view's). 0 when
// the reply came back whole and every value was stored; else the holder is
// left as it was and the outcome says why (a short reply in words). Shows
// nothing.
rt::Outcome GetAlarmEventHistoryPointers(clsAlmEvtHistPointers_520& pointers, ViewAccess* view = nullptr);

// The point list of a history segment: element 0 the number n of points,
// elements 1 to n the device's point numbers. False when the request failed
// (the list left as it was); a reply whose count runs past its data throws
// rt::Error 9 to the caller.
bool GetHistorySegmentPoints(int segment, std::vector<std::uint8_t>& points, ViewAccess* view = nullptr);

}  // namespace KivReadWriteSupport
