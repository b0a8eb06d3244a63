// The device's event logs: the decoders of the raw event records of both
// device families into KivEventRecord, the display texts of a decoded event,
// the flagship value reader, and the read of one log (event log, Weights &
// Measures log, Measurement Canada audit log) from a connected device,
// walking the circular log backwards from its pointer.
#pragma once

#include "device/kiv_log_support.h"

#include <cstdint>
#include <span>
#include <vector>

class ViewAccess;

namespace KivReadWriteSupport {

// Raw record length of an event of the view's device type and log.
int eventRecordLength(qint16 kivType, bool measurementCanada);

// Decoders: the record that starts at recordStart of the buffer. The record
// must lie wholly in the buffer; a record that does not, or any other
// failure, is reported and gives an empty record (EventType 0, time 0).
KivEventRecord GetEventData(ViewAccess& view, std::span<const std::uint8_t> buffer, int recordStart,
                            bool measurementCanada);
KivEventRecord GetEventData_960(ViewAccess& view, std::span<const std::uint8_t> buffer, int recordStart);

// The five display texts of a decoded event.
void GetEventText(ViewAccess& view, KivEventRecord& record);
void GetEventText_960(ViewAccess& view, KivEventRecord& record);

// A flagship value by the device's data-type code at `position`; "" for an
// unknown code or after a reported failure.
QString GetValue(ViewAccess& view, std::span<const std::uint8_t> buffer, int position, qint16 dataTypeCode);

// Reads one log of the view's device into `events` (newest first, from index
// 0; the array's size is the log's size), stopping at the first record not
// later than lastTime (0 reads all) or not decodable. With a window, each
// record also goes into its grid, and the read stops when the window asks to
// close. True when every request succeeded; False on a failed request or a
// reply that does not add up, when the window asked to close, or after a
// reported failure.
bool GetKivEvents(ViewAccess& view, std::vector<KivEventRecord>& events, LogReadWindow* form,
                  bool weightsAndMeasures, bool measurementCanada, qint32 lastTime);

// Writes one grid row: row number (the audit sequence number with the
// Measurement Canada flag), raw time, time text and the five texts.
void UpdateEventGrid(LogGrid& grid, int row, const KivEventRecord& record, bool measurementCanada);

}  // namespace KivReadWriteSupport
