// Point counting by device family: which device types form the flagship
// family, how far the I/O position table is scanned, and where the
// configuration reply holds the point count of each point type on the older
// series and on the Marlix 237 (NumPoints_230, also used by the .960 file
// reader for device type 10). Only the stored configuration reply is read.
#pragma once

#include <QtGlobal>

class ConfigDataStore;

namespace KivPointSupport {

// Entries of the I/O position table that are scanned: 240 on the flagship family, 70 otherwise.
int positionScanLength(qint16 kivType);

// The count at frame position `position` of the stored configuration reply:
// its byte when the position lies inside the reply's data (below data length + 6), else 0.
qint16 countAt(const ConfigDataStore& configData, int position);

// The number of points of a point type on an older-series device (neither the
// flagship family nor type 10). Point type 19 sums three bytes; a sum above
// 255 is error 6.
qint16 olderSeriesNumPoints(const ConfigDataStore& configData, qint16 kivType, qint16 pointType);

}  // namespace KivPointSupport

namespace KivSupport_230 {

// The number of logical points of a point type on a Marlix 237 (device type
// 10), from the stored configuration reply alone. A data object without
// its configuration reply is rt::Error 438, for the caller's own handler.
qint16 NumPoints_230(const ConfigDataStore& configData, qint16 iPointType);

}  // namespace KivSupport_230
