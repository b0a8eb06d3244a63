// The rules of the meter history wizard that depend on no window: which
// template a meter's run takes, whether the grid has room for it from the
// starting history point, where a history point lies on each family, and the
// rows written to create or undefine a run.
#pragma once

#include "dictionary/config_source.h"

#include <QString>
#include <optional>
#include <vector>

namespace meterhistory {

// One meter of the wizard's list (flagship: the orifice runs, then the
// turbine runs; small series: the points of point type 46).
struct MeterRecord {
  qint16 PointType = 0;    // 113 or 115 (flagship)
  qint16 PointNumber = 0;  // 1-based within its point type (flagship)
  qint16 Kind = 0;         // 0 orifice, 1 turbine
  qint16 Mass = 0;         // 1: a mass meter
  qint16 Station = 0;      // 0-based (flagship)
  qint16 Segment = 0;      // the station's history segment; -1 when the station is unknown
};

enum class Template { None, AGA3, AGA7, AGA7KFactor, Mass };

// The template of meter `index` of the list: orifice meters take AGA3; mass
// meters the mass template; other turbine meters AGA7, or AGA7 K-factor on
// the Kiv960 (by the meter's entry of `kFactorMeters`, one per turbine run)
// and on the small series (one entry per meter); the Kiv960L always AGA7.
// None on other device types.
Template templateFor(int kivType, const std::vector<MeterRecord>& meters, int index, int orificeCount,
                     const std::vector<qint16>& kFactorMeters);

// The template table of a family ("tHistoryDefAGA3_960", "tHistoryDefMass_230").
QString templateTable(Template t, bool smallSeries);

// The refusal when a run of `templateRows` history points does not fit from
// grid row `start` in a grid of `gridRows` rows (its header row included);
// none when it fits.
std::optional<QString> roomRefusal(int templateRows, int start, int gridRows);

// Where a history point (0-based) is configured: the point number and its
// first parameter (archive point; archive type and averaging/rate follow).
struct Place {
  qint16 point = 0;
  qint16 firstParameter = 0;
};
Place placeOf(int kivType, int historyPoint);

// One row of a template table.
struct TemplateRow {
  int HistoryDefID = 0;
  qint16 PointType = 0;
  qint16 Parameter = 0;
  qint16 ArchiveType = 0;
  qint16 AvgRateType = 0;
};

// The rows that create a run from history point `start` (1-based): the
// template rows of ids 1 to N in order (an id missing is skipped, so the run
// gets fewer history points), three rows per history point of point type
// `historyPointType`: the archive point (logical 0 for point type 5, the
// meter's station for 112, `meterNumber` - 1 otherwise), the archive type and
// the averaging/rate type.
ParameterList runRows(int kivType, qint16 historyPointType, const std::vector<TemplateRow>& templateRows, int start,
                 int meterNumber, int station);

// The rows that undefine history point `historyPoint` (1-based): its three
// parameters set to 0 (the archive point to the TLP 0, 0, 0).
ParameterList undefineRows(int kivType, qint16 historyPointType, int historyPoint);

// The meter's list text: kind ("Orifice", "Linear" or "Mass"), " Meter ",
// its number and its tag.
QString meterText(const MeterRecord& m, int number, const QString& tag);

}  // namespace meterhistory
