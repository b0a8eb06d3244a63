// Alarm data files: the alarm tables of a file made from the template (alarm
// files, EFM data files, the district-regulator collection's files), written
// by SaveAlarmsToFile and read back by GetAlarmsFromFile.
#pragma once

#include "device/kiv_header.h"
#include "device/kiv_log_support.h"

#include <span>
#include <vector>

namespace KivReadWriteSupport {

// Adds the alarms (up to the first empty one) to a file that already holds
// its header rows, under the file's one tAlarmHeader row (made when missing,
// its operator and upload time set from `header`). All in one transaction:
// after a failure the file is as it was. Shows nothing: a file that would not
// change (full, read-only, damaged) is the outcome's failure, naming `shownAs`
// (the file a temporary one is written for), else the file.
rt::Outcome SaveAlarmsToFile(const QString& fileName, qint32 kivHeaderId, const KivHeaderRecord& header,
                      std::span<const KivAlarmRecord> alarms, const QString& shownAs = QString());

// Loads the header (not FirmwareVersion) and the alarms of a file in stored
// order, up to the first row whose AlarmType is below 1; the array ends with
// one empty record. Shows nothing: a file that cannot be read is the
// outcome's failure.
rt::Outcome GetAlarmsFromFile(const QString& fileName, KivHeaderRecord& header, std::vector<KivAlarmRecord>& alarms);

}  // namespace KivReadWriteSupport
