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
// after a reported failure (False) the file is as it was. A full disk is
// said naming `shownAs` (the file a temporary one is written for), else the file.
bool SaveAlarmsToFile(const QString& fileName, qint32 kivHeaderId, const KivHeaderRecord& header,
                      std::span<const KivAlarmRecord> alarms, const QString& shownAs = QString());

// Loads the header (not FirmwareVersion) and the alarms of a file in stored
// order, up to the first row whose AlarmType is below 1; the array ends with
// one empty record.
bool GetAlarmsFromFile(const QString& fileName, KivHeaderRecord& header, std::vector<KivAlarmRecord>& alarms);

}  // namespace KivReadWriteSupport
