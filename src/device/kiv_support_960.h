// KivSupport_960: routines of the flagship family (device types 6, 11 and 15)
// that many forms share: the warm start, the HART module survey that relates
// the two HART point types, the checks that a device application is loaded
// in a version or running, and three small code tables. They reach a device
// or a file only through a view's Config object.
#pragma once

#include "runtime/failure.h"

#include <QString>
#include <QtGlobal>
#include <vector>

class ConfigSource;
class ViewAccess;

namespace KivSupport_960 {

// Writes the warm start (point type 91, parameter 26) and waits until the
// device answers again. True when it did, or at once when the view is not
// online; false when the write failed or the device stayed silent.
bool WarmStart_960(ViewAccess& view);

// Point types 60 to 77 and 196 to 255.
bool IsUserPointType_960(qint16 pointType);

// The point type of a history segment: 0 to 10 give 125 to 135, 11 gives
// 142, 12 gives 143, any other 0.
qint16 GetHistorySegmentPointType(qint16 segment);

// The HART module survey. Replaces the module flags (one per HART module of
// four point type 85 channels; 1 marks a smart module) and the channel map
// (entry j, from 1, the point type 85 number of point type 84 point j; entry
// 0 unused). With no point type 85 points both are left as they were. It
// shows nothing: the module types' read that failed gives its outcome, a
// run-time error a programming fault's failure.
rt::Outcome GetHartModuleInfo_960(ConfigSource& config, std::vector<qint16>& moduleFlags, std::vector<qint16>& channelMap);

// Bytes of a device data-type code; -1 for a code not in the table.
int GetDataTypeLength(int code);

// Whether the application of that name (point type 94 of the active view's
// device) is loaded in the required version or later (text comparison), and
// whether it is running. They show nothing; without an active view they
// throw rt::Error 91 for the caller's handler.
bool CheckAppversion(const QString& appName, const QString& requiredVersion);
bool CheckAppRunningStatus(const QString& appName);
// The same on a view's own Config object (a window's parent view).
bool CheckAppversion(ConfigSource& config, const QString& appName, const QString& requiredVersion);
bool CheckAppRunningStatus(ConfigSource& config, const QString& appName);

}  // namespace KivSupport_960
