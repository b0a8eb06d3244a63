// The calibration report file that a calibrating form's run starts: a copy
// of the data file template with the device's header rows and one
// tMeterCalibrationHeader row for the point or meter calibrated, handed open
// to the sensor calibration dialog, which writes one entry row per action
// and the configuration snapshot into it, and closes it.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "db/value.h"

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

// Asks whether to keep a calibration report file and, on Yes, for its name.
// None: the file dialog was cancelled; "": no report file.
std::optional<QString> askCalibrationReportFile();

// The header row's columns beyond the device header ID and the operator, by
// their names in tMeterCalibrationHeader (names the program gives, never
// typed text; a name the table lacks fails the header row), and whether the
// view's user point types are copied into the file first
// (DbSupport::CopyUserDataInfo, as the meter calibration forms do).
struct CalibrationHeaderColumns {
  std::vector<std::pair<QString, db::Value>> columns;
  bool copyUserData = false;
};
std::optional<CalibrationReport> createCalibrationReport(ViewAccess& view, const QString& path,
                                                         const CalibrationHeaderColumns& header,
                                                         const std::function<bool()>& stillOpen);

namespace calreport {

// The lookup rows of a calibration point (1 DP, 2 SP, 3 temperature, 4 low
// DP, 5 analog input) and of a dialog action (0 cancel, 1 to 5 Set Zero to
// Set Mid 3, 6 offset, 7 verify): the ID of the row with the action's name,
// 0 for a number outside those, a file without the row or a failed read
// (after its message).
qint32 MeterCalPointTypeID(db::Connection* report, int calibrationPoint);
qint32 MeterCalEntryTypeID(db::Connection* report, int action);

// The difference an entry keeps: in percent of the span, or plain when the span is 0.
double valueDifference(double found, double left, double span);

// One entry row: the action with the values found and left and the span of
// the sensor's calibration. The whole row or nothing; a failure is told once
// ("MakeCalibrationReportEntry Error ...", after `dialogName` and a colon
// when one is given) and false returned.
struct CalibrationEntry {
  qint32 headerId = 0;
  int calibrationPoint = 0;
  int action = 0;
  double found = 0, left = 0, span = 0;
};
bool MakeCalibrationReportEntry(db::Connection& report, const CalibrationEntry& entry,
                                const QString& dialogName = QString());

// The configuration snapshot of a run, in the configuration file's shapes
// (tConfigHeader, tConfig, tConfigData): at the first run of a file the
// meter point (meterType, meterNumber; none when meterType is 0), its
// companion point (10, 47, 114 or 116 of the same number), the device point
// (15,1 or 91,1) and the input (inputType, inputNumber); at later runs the
// input only, written over its earlier rows. One transaction; a failure is
// told once (`dialogName` + ":SaveMeterConfiguration Error ...") and false
// returned; so is a file without a calibration header (nothing to stand for).
bool SaveMeterConfiguration(db::Connection& report, ViewAccess& view, qint16 meterType, qint16 meterNumber,
                            qint16 inputType, qint16 inputNumber,
                            const QString& dialogName = QStringLiteral("frmCalibrate_452"));

}  // namespace calreport
