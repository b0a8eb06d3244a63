// The calibration report file that a point form's calibration run starts:
// a copy of the data file template with the device's header rows and one
// tMeterCalibrationHeader row for the point calibrated, handed open to the
// sensor calibration dialog, which writes its entries into it and closes it.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class ViewAccess;
namespace db {
class Connection;
}

// The report made: the open file and the ID of its calibration header row.
struct CalibrationReport {
  std::shared_ptr<db::Connection> connection;
  qint32 headerId = 0;
};

// Makes the report file at `path` (replacing a file of that name only once
// the report is whole) with the device header of `view` and one calibration
// header row for the point: MeterPoint `meterPoint`, MeterDescription
// `meterDescription`, the logged-in user as the operator. A step that fails
// is reported in a message naming the step and the file, and leaves nothing
// of the report behind (a file there before stays as it was); then, and when
// `stillOpen` answers false after the device was read, nothing is returned.
std::optional<CalibrationReport> createCalibrationReport(ViewAccess& view, const QString& path,
                                                         const QString& meterPoint, const QString& meterDescription,
                                                         const std::function<bool()>& stillOpen);
