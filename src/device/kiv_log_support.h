// Shared pieces of the device's log reads and data files: the decoded event
// and alarm records, what a log read borrows of its calling viewer window
// (close request, busy flag, grid), the collection's cancel flag, the window
// that places a device's two-digit years in a century, and the value-text
// helpers every log decoder uses.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include "app/link_state.h"

class ViewAccess;

// Set by the Cancel button of a running data collection; the event and alarm
// reads test it before each request and stop quietly. The collection clears it.
bool gCancelCollection();

namespace KivReadWriteSupport {

// The most records of one log the program holds, read from a device or from
// a log file: a device reports its log's size as a signed 16-bit count.
inline constexpr int kMostLogRecords = 32767;

// One decoded event. EventType 0 marks an empty slot and ends every array of
// events; -1 an older-family record whose time stamp is not a valid date.
struct KivEventRecord {
  qint16 EventType = 0;
  qint32 EventTimeRaw = 0;
  QString EventOperator;
  QString EventTLP;
  qint16 ValueDataType = 0;
  QString NewValueRaw;
  QString OldValueRaw;
  qint16 EventCode = 0;
  QString EventText;
  qint16 FstNumber = 0;
  float EventValue = 0.0f;
  qint32 AuxTimeRaw = 0;
  std::array<QString, 5> GridText;  // Type, Operator ID, Old value, New value, Description
  qint16 EventIndex = 0;
};

// One decoded alarm. AlarmType 0 marks an empty slot and ends every array of alarms.
struct KivAlarmRecord {
  qint16 AlarmType = 0;
  qint32 AlarmTimeRaw = 0;
  qint16 AlarmCode = 0;
  QString AlarmTLP;
  QString AlarmText;
  float AlarmValue = 0.0f;
  qint16 FstNumber = 0;
  std::array<QString, 4> GridText;  // Tag, Set/Clear, Value, Description
};

// The grid of a log viewer as the reads fill it: header row 0, records from row 1.
class LogGrid {
 public:
  virtual ~LogGrid() = default;
  virtual void setTextMatrix(int row, int col, const QString& text) = 0;
  virtual void setRows(int rows) = 0;
  virtual void refresh() {}
};

// What a log read borrows of the viewer window that called it. The window
// sets its busy flag before and after the read; the read clears it when it
// gives up because the window asked to close, after which the window closes.
class LogReadWindow {
 public:
  virtual ~LogReadWindow() = default;
  virtual bool m_AskedToClose() const = 0;
  virtual void m_BusyReading(bool busy) = 0;
  virtual LogGrid& MSHFlexGrid() = 0;
};

// The century of a device's two-digit year: the year ending in those digits
// that lies from 80 years before `currentYear` to 19 years after it. Devices
// of the older families send only two year digits; a window that moves with
// today's date keeps their times right after 2029, where a fixed window
// would put them in the 1930s.
int expandTwoDigitYear(int twoDigits, int currentYear);
// The same against today's date.
int expandTwoDigitYear(int twoDigits);

// A device date and time of the older families from its six fields, with the
// two-digit year expanded; invalid when the fields are no real date and time
// (month 1 to 12, a day of that month, hours 0 to 23, minutes and seconds 0 to 59).
QDateTime deviceDateTime(int twoDigitYear, int month, int day, int hours, int minutes, int seconds);

// Seconds since 1970 as the grids show them: "mm/dd/yyyy hh:nn:ss".
QString gridTimeText(qint32 seconds);
// Seconds since 1970 as the data files store them: "yyyy-mm-dd hh:nn:ss".
QString fileTimeText(qint32 seconds);
QString fileDateTimeText(const QDateTime& value);
// A date and time stored as "yyyy-mm-dd hh:nn:ss" (invalid when it is not).
QDateTime parseFileDateTime(const QString& text);
// Seconds since 1970, and a date and time, as the event and alarm files store
// them for their other readers: the date in the user's short date format
// ("m/d/yyyy" in the C locale), one blank and the time as "hh:nn:ss".
QString userTimeText(qint32 seconds);
QString userDateTimeText(const QDateTime& value);
// A date and time stored either way above (invalid when it is neither).
QDateTime parseUserDateTime(const QString& text);

// The printable characters (32 to 126) of bytes first to last; the walk stops
// early at the buffer's last byte; other bytes are skipped.
QString GetText(std::span<const std::uint8_t> buffer, int first, int last);
// "T,L,P" of bytes i, i + 1 and i + 2. Throws rt::Error 9 when they lie
// outside the buffer.
QString GetTlpText(std::span<const std::uint8_t> buffer, int i);

// The meaning of a coded parameter value (units, calculation standards and
// the like); other values come back unchanged. The program's composition
// puts the dictionary's look-up in the slot; until then every value comes back
// unchanged.
class ParameterValueDecoder {
 public:
  virtual ~ParameterValueDecoder() = default;
  virtual QString decode(ViewAccess& view, qint16 pointType, qint16 parameter, const QString& value) = 0;
};
void setParameterValueDecoder(std::shared_ptr<ParameterValueDecoder> decoder);
QString DecodeParameterValue(ViewAccess& view, qint16 pointType, qint16 parameter, const QString& value);

}  // namespace KivReadWriteSupport
