// The history of a meter run's block in an AGA/DET export: the matching of
// the run's history point slots to the EFM file's history points, the
// history point numbers and definitions sections, and the periodic and
// daily history records.
//
// History points are found by their point type, logical number and
// parameter, compared as numbers; history values by time stamp and history
// point identifier. Nothing is searched by building text into a criterion,
// and nothing is found by row position.
#pragma once

#include <QString>
#include <QVector>

namespace dorvex {

class ctlDorvex;

// One slot of the run's history point location table.
struct HistorySlot {
  int slot = 0;  // its row in the TEMP copy of the table
  int histPointType = 0, parameter = 0, tagPointType = 0, searchType = 0;
  int histPointId = 0;  // the matched HistoryPointID, 0 for none
};

// The most records of each history section.
constexpr int kMaxPeriodicRecords = 840;
constexpr int kMaxDailyRecords = 35;

// 29 for a DET file, 7 for an AGA file.
qint16 LastHistoryPointIndex(ctlDorvex& c);
// Matches the slots of meter run `m` (the run's HistPointId goes to the
// TEMP table of the lookup connection and to the component's slots).
void MatchHistoryPoints(ctlDorvex& c, qint16 m);
void WriteHistoryPointNumbers(ctlDorvex& c, qint16 m);
void WriteHistoryPointDefinitions(ctlDorvex& c, qint16 m);
// `run` is the run's position among the runs written (from 0) and `runs`
// their number: the progress of the periodic sections follows them.
void WritePeriodicHistory(ctlDorvex& c, qint16 m, int run, int runs);
void WriteDailyHistory(ctlDorvex& c, qint16 m, int run, int runs);

}  // namespace dorvex
