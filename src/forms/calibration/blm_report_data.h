// The data of a BLM calibration report: the check that the meter run's
// averages are archived in history with values for yesterday, by device
// family, and the station and meter-run values the report prints. Each reads
// through the view's Config object and keeps its results in the form's state.
#pragma once

#include <QtGlobal>
#include <array>

class ViewAccess;
struct MeterState;

namespace blm {

// The flagship family: the history points of every segment (point types 125
// to 135, 142 and 143) searched for averages (archive type 128) of the
// meter's parameters (DP, SP, temperature; 0 for a quantity the run has not).
bool segmentHistoryAverages(ViewAccess& view, MeterState& state, std::array<qint16, 3> parameters);
// The Marlix 237: its 100 history points configured in point type 8.
bool historyAveragesBySegment(ViewAccess& view, MeterState& state);
// Types 4, 5 and 8: the fixed history points 2 to 4, by meter run 1's kind.
bool historyAveragesFixed(ViewAccess& view, MeterState& state);
// Types 2 and 3: the history points the device configuration counts.
bool historyAveragesByConfig(ViewAccess& view, MeterState& state);

// The BLM values of the run (false after a failed read; the orifice and
// older-series reads show their own message first).
bool orificeBlmData(ViewAccess& view, MeterState& state);
bool linearBlmData(ViewAccess& view, MeterState& state);
bool midSeriesBlmData(ViewAccess& view, MeterState& state);

}  // namespace blm
