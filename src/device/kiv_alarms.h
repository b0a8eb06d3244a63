// The device's alarm log: the decoders of the raw alarm records of both
// device families into KivAlarmRecord, their display texts, the grid row, and
// the read of the alarm log from a connected device, walking the circular
// log backwards from its current index.
#pragma once

#include "device/kiv_log_support.h"
#include "runtime/failure.h"

#include <cstdint>
#include <span>
#include <vector>

class ViewAccess;

namespace KivReadWriteSupport {

// Raw record length: 23 bytes for the flagship family, 22 for the others.
int alarmRecordLength(qint16 kivType);

// Decoders of the record at `offset`; a record that does not lie wholly in
// the buffer, or any other failure, gives an empty record with the failure.
// These and the functions below show nothing.
rt::Result<KivAlarmRecord> GetAlarmData(std::span<const std::uint8_t> buffer, int offset);
rt::Result<KivAlarmRecord> GetAlarmData_960(std::span<const std::uint8_t> buffer, int offset);

// The four display texts of a decoded alarm; the flagship's fails (its texts
// then without the parameter's name) when the alarm's TLP names nothing the
// dictionary knows.
void GetAlarmText(KivAlarmRecord& record);
rt::Outcome GetAlarmText_960(ViewAccess& view, KivAlarmRecord& record);

// Writes one grid row: row number, raw time, time text, the four texts.
rt::Outcome UpdateAlarmGrid(LogGrid& grid, int row, const KivAlarmRecord& record);

// Reads the alarm log of the view's device into `alarms` (newest first, from
// index 0; the array's size is the log's capacity), only alarms strictly
// newer than lastAlarmTime (0: all). With a window, each alarm goes into its
// grid and the read stops when the window asks to close. Gives the number of
// alarms read. A failed request, a reply that does not add up or a record
// that cannot be decoded fails with "Read Alarms from device FAILED." (and
// the record's reason on the next line), the alarms before it kept; an
// alarm whose name could not be found is read, with that failure beside the
// count. No value and no failure when the window asked to close. Shows
// nothing: the caller tells the failure's sentence.
rt::Result<int> GetKivAlarms(ViewAccess& view, std::vector<KivAlarmRecord>& alarms, LogReadWindow* form,
                             qint32 lastAlarmTime);

}  // namespace KivReadWriteSupport
