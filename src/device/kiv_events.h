// The device's event logs: the decoders of the raw event records of both
// device families into KivEventRecord, the display texts of a decoded event,
// the flagship value reader, and the read of one log (event log, Weights &
// Measures log, Measurement Canada audit log) from a connected device,
// walking the circular log backwards from its pointer.
#pragma once

#include "device/kiv_log_support.h"
#include "runtime/failure.h"

#include <cstdint>
#include <span>
#include <vector>

class ViewAccess;

namespace KivReadWriteSupport {

// Raw record length of an event of the view's device type and log.
int eventRecordLength(qint16 kivType, bool measurementCanada);

// Decoders: the record that starts at recordStart of the buffer. The record
// must lie wholly in the buffer; a record that does not, or any other
// failure, gives an empty record (EventType 0, time 0) with the failure; a
// flagship value that could not be read leaves that value empty, the record
// given with the failure. These and the functions below show nothing.
rt::Result<KivEventRecord> GetEventData(ViewAccess& view, std::span<const std::uint8_t> buffer, int recordStart,
                                        bool measurementCanada);
rt::Result<KivEventRecord> GetEventData_960(ViewAccess& view, std::span<const std::uint8_t> buffer, int recordStart);

// The five display texts of a decoded event; a failure (a TLP the
// dictionary cannot name) leaves the texts made before it.
rt::Outcome GetEventText(ViewAccess& view, KivEventRecord& record);
rt::Outcome GetEventText_960(ViewAccess& view, KivEventRecord& record);

// A flagship value by the device's data-type code at `position`; "" for an
// unknown code, and "" with the failure for a value that cannot be read.
rt::Result<QString> GetValue(ViewAccess& view, std::span<const std::uint8_t> buffer, int position,
                             qint16 dataTypeCode);

// Reads one log of the view's device into `events` (newest first, from index
// 0; the array's size is the log's size), stopping at the first record not
// later than lastTime (0 reads all) or not decodable. With a window, each
// record also goes into its grid, and the read stops when the window asks to
// close. Gives the number of records read. A failed request, a reply that
// does not add up or a record that cannot be decoded fails with "Read Events
// from device FAILED." ("Read Audits ..." for the audit log; the record's
// reason on the next line), the records before it kept; a record whose texts
// could not be made is read, with that failure beside the count. No value and
// no failure when the window asked to close. Shows nothing.
rt::Result<int> GetKivEvents(ViewAccess& view, std::vector<KivEventRecord>& events, LogReadWindow* form,
                             bool weightsAndMeasures, bool measurementCanada, qint32 lastTime);

// Writes one grid row: row number (the audit sequence number with the
// Measurement Canada flag), raw time, time text and the five texts.
rt::Outcome UpdateEventGrid(LogGrid& grid, int row, const KivEventRecord& record, bool measurementCanada);

}  // namespace KivReadWriteSupport
