// What a host object's member does for a script is the script's work too:
// a member that queries a database, parses a text or reads a parameter
// charges it here before doing it, so that a run past its budget stops
// before the work, at the place of the call. The member's result is counted
// by the evaluator as any function's (its length as work, its memory).
#pragma once

#include <QString>
#include <QtGlobal>

namespace script {

// Charges `units` of work (as `Limits::work` counts them, about a nanosecond
// of processor each) to the run in progress on this thread; throws
// BudgetExceeded past its budget. Outside a run it does nothing.
void chargeWork(qint64 units);

// Charges one read of a device (a request on a line, whose answer the
// program waits for) to the run in progress on this thread, before the read
// is made; throws BudgetExceeded past the run's `Limits::reads`. Outside a
// run it does nothing.
void chargeDeviceRead();

// Ends the run in progress on this thread at the place of the call: a read
// of the device it made (`what`, as "TLP 103,1,13") went unanswered, so the
// line is not waited on again for every read left in a loop. Throws
// BudgetExceeded (Limit::Line); outside a run it does nothing.
void stopAtSilentDevice(const QString& what);

}  // namespace script
