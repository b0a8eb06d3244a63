// Event data files: the event tables of a file made from the template (event
// files, Weights & Measures event files, Measurement Canada audit log files,
// EFM data files), written by SaveEventsToFile and read back by
// GetEventsFromFile.
#pragma once

#include "device/kiv_header.h"
#include "device/kiv_log_support.h"

#include <span>
#include <vector>

namespace KivReadWriteSupport {

// Adds the events (up to the first empty one) to a file that already holds
// its header rows, under the file's one tEventHeader row (made when missing,
// its operator and upload time set from `header`). All in one transaction:
// after a failure the file is as it was. Shows nothing: a file that would not
// change (full, read-only, damaged) is the outcome's failure, naming `shownAs`
// (the file a temporary one is written for), else the file.
rt::Outcome SaveEventsToFile(const QString& fileName, qint32 kivHeaderId, const KivHeaderRecord& header,
                      std::span<const KivEventRecord> events, bool measurementCanada,
                      const QString& shownAs = QString());

// Loads the header (not FirmwareVersion) and the events of a file; the array
// ends with one empty record. A file that is no database fails with
// "<file> is not a valid Events file."; shows nothing.
rt::Outcome GetEventsFromFile(const QString& fileName, KivHeaderRecord& header, std::vector<KivEventRecord>& events);

}  // namespace KivReadWriteSupport
