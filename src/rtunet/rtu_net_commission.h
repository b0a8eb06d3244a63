// The Commission tab's lists, free of any window: which entries of the
// access point's discovered list (point type 172) hold a heard device, which
// entry of its commissioned list (point type 173) each selected device
// takes, the colours of the commissioned list's cells, the PassThru writes
// of the list's edits, the commissioned list rebuilt from a network
// configuration file, and the names of points and parameters the design's
// tree shows. The window (frmRtuNetwork) reads and writes the access point
// and fills its grids from what these answer.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "dictionary/db_support.h"
#include "dictionary/parameter_value.h"
#include "rtunet/rtu_net_design.h"

namespace db {
class Connection;
}
class ViewAccess;

namespace rtunet {

constexpr qint16 kUncomListType = 172;
constexpr qint16 kComListType = 173;
// What the access point takes as a request: commission (172.3), decommission (173.14).
constexpr qint16 kCommissionRequest = 255;
// The waits after the requests, while the access point moves the devices.
constexpr qint32 kCommissionWaitMs = 3000;
constexpr qint32 kDecommissionWaitMs = 5000;

// The number a state or value holds: a number as it is held, a text only
// when it is a number throughout; none for anything else.
std::optional<double> numericValueOf(const ParameterValue& value);

// What a commissioned entry (the parameters of one point of type 173, as
// the access point answered them) says of its device, taken into `r`: its
// tag, radio and network IDs, group, address and type (the small series
// answers 4 for its type), statuses, battery, signal, noise, packet counts,
// commissioning and PassThru. Gives the device's and the communication's
// status as the entry holds them (NaN where one is no number), for the
// list's cells.
struct ComListStatuses {
  double device = 0;
  double comm = 0;
};
ComListStatuses takeComListEntry(const ParameterList& point, RtuNetDeviceRecord& r);

// The entries (from 0) whose state (parameter 3 of point type 172, read for
// entries 0, 1, ... in order) is 1, ascending.
std::vector<qint16> heardEntries(const std::vector<ParameterValue>& states);

// Which commissioned entry each selected device takes.
struct CommissionChoice {
  qint16 uncomPoint = 0;  // the discovered entry + 1, as a list row addresses it
  qint16 entry = 0;       // the commissioned entry, from 0 (the device number - 1)
};
struct CommissionPlan {
  std::vector<CommissionChoice> choices;
  bool full = false;  // a selected device found no free entry: the devices after it get none
};
// `selectedEntries`: the discovered entries (from 0) of the selected rows,
// in row order. `taken[r]`: row r of the commissioned list (device r) holds a
// device (index 0 unused; its size is the rows + 1). `currentRow`: the
// commissioned list's current row (0: none). The access point's own entry
// (row 1) is never taken. A free current row is the first device's; every
// device after it, and every device without one, takes the first free row
// from the top, so no two devices share an entry.
CommissionPlan planCommission(const std::vector<qint16>& selectedEntries, std::vector<bool> taken, int currentRow);

// The question before a device with active imports or exports is decommissioned.
QString decommissionQuestion(qint16 device, const QString& tag);

// --- colours ---------------------------------------------------------------------------
// The background of cell (`row`, `column`) of the commissioned list, whose
// text is `text`, for the device record `device`: the row's default (button
// face in row 1, the window's colour below), the cyan tag of a device
// without a radio, the signal, noise and good-packet warnings, "Comm Fail"
// red and a Dev Status holding "NoUpdate" yellow.
quint32 comCellColour(int row, int column, const QString& text, const RtuNetDeviceRecord& device);
// A cell of the lists is selected while its background is the highlight colour.
bool isHighlighted(quint32 colour);

// --- PassThru --------------------------------------------------------------------------
// The writes of the PassThru edits: for every row from 2 whose device's
// entry is in use, 173.16 = 0 for "Disabled" and 1 for any other text, where
// that differs from what the access point last said, each a value of
// `type` (the parameter's in the access point's dictionary). `cell(r)` is
// the text of row r's PassThru cell; `rows` the list's rows (the caption row
// included).
ParameterList passThruWrites(const RtuNetDesign& design, const std::function<QString(int row)>& cell, int rows,
                             ValueType type);

// --- the network configuration file ------------------------------------------------------
// Gives an older network configuration file's tRtuNetInf the TimeStamp
// column (a double) when it has none under any letter case.
void AddTimeStampField(db::Connection& cn);

// The commissioned list the file keeps (ConfigHeaderID 1, point type 173)
// stored into mDevices. Online the access point's own row and every value
// but the tag and the device ID of a designed device without a radio, the
// device type, its information bits and the entry state are left to the
// access point's read; a designed device whose record already has a radio
// keeps its own tag and ID. Offline every value is stored. A row beyond the
// design's devices or a value that is no number where a number belongs
// stores nothing; each gives one line naming the row.
QStringList ComListFromNcf(db::Connection& cn, RtuNetDesign& design, bool online);

// --- names ---------------------------------------------------------------------------------
// The names and abbreviations of point type `pointType` and its parameter
// `parameter` on `view`, from its dictionary and its user point types; a
// dictionary parameter without an abbreviation gets "P" and its number.
PointParameterNameRecord PointTypeParameterName(ViewAccess& view, qint16 pointType, qint16 parameter);

}  // namespace rtunet
