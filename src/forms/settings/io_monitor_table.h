// What the I/O monitor shows of each point type: the point types the point
// selection offers by device type and application, the monitored rows of a
// grid (parameters of the grid's point type, or of a related one at the same
// point number), where the column headers come from, the row labels, and the
// PID loops' mode and active-loop texts. All of it is fixed in the program.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

class ViewAccess;

namespace iomonitor {

// One monitored row of a grid: parameter `parameter` of point type `pointType`.
struct Row {
  qint16 pointType;
  qint16 parameter;
  friend bool operator==(const Row&, const Row&) = default;
};

// The point types the selection offers, in display order, for device type
// `kivType` and application identity `appTypeId`.
std::vector<qint16> offeredPointTypes(qint16 kivType, qint16 appTypeId);

// The rows of a grid of point type `pointType` on a view of device type
// `kivType`; none for a point type the monitor has no rows for.
std::optional<std::vector<Row>> rowsOf(qint16 pointType, qint16 kivType);

// The point type whose parameter 0 heads the columns (the points' tags), or
// -1 where the columns are headed by the points' physical locations.
qint16 headerTagType(qint16 pointType);

// The point type whose tags label the points of a type in the selection.
qint16 selectionTagType(qint16 pointType);

// The label of a row: the PID loops' own two, else the parameter's name in
// the view's dictionary.
QString rowLabel(ViewAccess& view, const Row& row);

// The text of a value in a grid of point type 6, 48 or 110 ("" where the
// value is shown as read): modes and active loops.
QString PidModeText(qint16 pointType, qint16 parameter, qint32 value);
// The same for a value as read: its leading number, made whole (0 without one).
QString PidModeText(qint16 pointType, qint16 parameter, const QString& value);

}  // namespace iomonitor
