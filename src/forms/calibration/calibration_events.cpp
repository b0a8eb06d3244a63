// The calibration entries of the device's event log.
#include "forms/calibration/calibration_events.h"

#include "device/program_user.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"

namespace {

// Sends calibration entries to the device's event log, with one DeviceLogs method per entry type.
// A null view, a view without DeviceLogs and an rt::Error all come back as -1, so a caller cannot
// tell them apart. Otherwise the log method's own result is returned.
template <typename Entry>
qint16 sendThroughLogs(ViewAccess* view, qint16 (DeviceLogs::*log)(const Entry&), const Entry& entry) {
  DeviceLogs* logs = view ? view->as<DeviceLogs>() : nullptr;
  if (!logs) return -1;
  try {
    return (logs->*log)(entry);
  } catch (const rt::Error&) {
    return -1;
  }
}

}  // namespace

std::optional<CalibrationEventEntry> calibrationEntry237(int action, qint16 ioPoint, qint16 pointType,
                                                         int calibrationPoint, float found, float left) {
  // The point is stored in one byte: 255 fits, but 256 would wrap to 0 and name another point. The
  // other narrowed arguments must already fit.
  if (ioPoint < 0 || ioPoint > 255) return std::nullopt;
  CalibrationEventEntry entry;
  entry.action = static_cast<std::uint8_t>(action);
  entry.ioPoint = static_cast<std::uint8_t>(ioPoint);
  entry.user = gUserName();
  entry.valueFound = found;
  entry.valueLeft = left;
  entry.pointType = static_cast<std::uint8_t>(pointType);
  entry.calibrationPoint = static_cast<std::uint8_t>(calibrationPoint);
  return entry;
}

qint16 logCalibrationEvent(ViewAccess* view, const CalibrationEventEntry& entry) {
  return sendThroughLogs(view, &DeviceLogs::LogCalibrationEvent, entry);
}

qint16 logCalibrationEvent(ViewAccess* view, const CalibrationEvent960& entry) {
  return sendThroughLogs(view, &DeviceLogs::LogCalibrationEvent_960, entry);
}
