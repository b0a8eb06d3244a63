// The Import-Export Values tab's rows, free of the window: which exports and
// imports of a device are shown, the one parameter list their read takes
// (each export's value at 174.4, each import's value and status at 175.3
// and 175.4), and the texts and colours the two grids get from the design
// and from what was read. The window (frm_rtu_network_values.cpp) reads the
// list through its routing and hands the result here.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "dictionary/parameter_value.h"
#include "rtunet/rtu_net_design.h"

namespace ui {
class Grid;
}

namespace rtunet {

// The column format strings of the two grids, by layout.
QString valuesImportsFormat(bool accessPoint);
QString valuesExportsFormat(bool accessPoint);

struct ValuesRows {
  // Import numbers: an export row for each live import taking one of the
  // device's live exports (an export taken twice gives two rows), an import
  // row for each live import the device takes into an entry.
  std::vector<qint16> exportRows;
  std::vector<qint16> importRows;
  // Export rows first (174.L.4), then two per import row (175.L.3, 175.L.4).
  ParameterList list;
};
ValuesRows valuesRowsOf(const RtuNetDesign& design, qint16 device);

// How the grids name what they show; each may be empty (the text then stays the design's).
struct ValuesNames {
  bool accessPoint = false;
  // The import's source point as the access point's grids name it.
  std::function<QString(qint16 importNumber)> ioPointName;
  // An export's "T,L,P" as the device names its own point (the other layout).
  std::function<QString(const QString& tlp)> exportPoint;
  // A forward TLP held as numbers, named.
  std::function<QString(const QString& tlp)> forwardPoint;
  // A value read, as text (a number as a box of its parameter shows it).
  std::function<QString(const ParameterEntry& entry)> valueText;
};

// The forward TLP's cell: empty for none, "0,0,0" and "Undefined"; a text
// starting with a digit named by `forwardPoint`; any other text as it is.
QString forwardTlpCell(const QString& forwardTlp, const ValuesNames& names);

// The status cell's colour of an import's status code.
quint32 valuesStatusColour(qint64 code);

// Sizes and fills both grids for `rows`. `values` null: the read failed, and
// every value and status cell is left empty (an old value is never shown as
// read now). A grid without rows keeps its header and one empty row.
void fillValuesGrids(ui::Grid& exports, ui::Grid& imports, const RtuNetDesign& design, const ValuesRows& rows,
                     const ParameterList* values, const ValuesNames& names);

}  // namespace rtunet
