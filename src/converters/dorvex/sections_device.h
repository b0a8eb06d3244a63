// The device-wide sections of an AGA/DET export: the header, the point
// configuration of point type 15, the alarm log and the event log, with the
// small writers the other sections share (date parts, block headers).
#pragma once

#include <QString>

#include "converters/core/dates.h"

namespace dorvex {

class ctlDorvex;

// The values the device-wide writers leave for the header, set afresh by
// every run.
struct DeviceSectionValues {
  qint16 mPt15Param0 = 0;
  qint16 mPt15Param1 = 0;
  QString mPt15Param2;
  qint16 mNumMeterRuns = 0;  // as read; the run writes at most five meter blocks
  qint16 mMaxAlarms = 0;
  qint16 mMaxEvents = 0;
  // The upload, alarm and event times the run could not read (written as
  // zeros), and the first of them.
  int unreadableDates = 0;
  QString firstUnreadableDate;
};
// Takes a time of the EFM file apart for a record, counting it when it is
// no date.
conv::DateParts splitFileTime(ctlDorvex& c, QString& text);

// The size of one alarm or event record and the most of each a file holds.
constexpr int kLogRecordSize = 22;
constexpr int kMaxLogRecords = 240;

void WriteHeaderSection(ctlDorvex& c);
void WritePointConfigSection(ctlDorvex& c);
void WriteAlarmSection(ctlDorvex& c);
void WriteEventSection(ctlDorvex& c);
// One value of a parameter-change event: 4 bytes for the old value, 6 for
// the new; a free text takes none as the old value and 10 as the new.
void WriteEventValue(ctlDorvex& c, QString value, qint32& position, bool oldValue);

void WriteDateTime(ctlDorvex& c, const conv::DateParts& parts, qint32& position);
void WriteBlockHeader(ctlDorvex& c, const QString& pointType, const QString& logical, const QString& count,
                      const QString& firstParameter, qint32& position);

}  // namespace dorvex
