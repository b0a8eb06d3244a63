// The device's alarm log: the decoders of the raw alarm records of both
// device families into KivAlarmRecord, their display texts, the grid row, and
// the read of the alarm log from a connected device, walking the circular
// log backwards from its current index.
#pragma once

#include "device/kiv_log_support.h"

#include <cstdint>
#include <span>
#include <vector>

class ViewAccess;

namespace KivReadWriteSupport {

// Raw record length: 23 bytes for the flagship family, 22 for the others.
int alarmRecordLength(qint16 kivType);

// Decoders of the record at `offset`; a record that does not lie wholly in
// the buffer, or any other failure, is reported and gives an empty record.
KivAlarmRecord GetAlarmData(std::span<const std::uint8_t> buffer, int offset);
KivAlarmRecord GetAlarmData_960(std::span<const std::uint8_t> buffer, int offset);

// The four display texts of a decoded alarm.
void GetAlarmText(KivAlarmRecord& record);
void GetAlarmText_960(ViewAccess& view, KivAlarmRecord& record);

// Writes one grid row: row number, raw time, time text, the four texts.
void UpdateAlarmGrid(LogGrid& grid, int row, const KivAlarmRecord& record);

// Reads the alarm log of the view's device into `alarms` (newest first, from
// index 0; the array's size is the log's capacity), only alarms strictly
// newer than lastAlarmTime (0: all). With a window, each alarm goes into its
// grid and the read stops when the window asks to close. True when no request
// failed; False on a failed request or a reply that does not add up, when the
// window asked to close, or after a reported failure.
bool GetKivAlarms(ViewAccess& view, std::vector<KivAlarmRecord>& alarms, LogReadWindow* form, qint32 lastAlarmTime);

}  // namespace KivReadWriteSupport
