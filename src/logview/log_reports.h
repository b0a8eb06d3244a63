// The printed alarm and event logs (arPrintAlarms, arPrintEvents): the grid
// of a log window as it is shown (its sort order, the time key left out)
// under the window's title and upload lines, with a page counter, previewed
// with the export tools.
#pragma once

#include "report/report.h"

class LogViewWindow;

namespace logreport {

// The report of an alarm window's grid: "Alarm", "Date/Time", "Tag",
// "Set/Clear", "Value", "Description".
report::Report arPrintAlarms(const LogViewWindow& form);
// The report of an event window's grid; an audit log heads its first column "Seq #".
report::Report arPrintEvents(const LogViewWindow& form, bool isMeasurementCanadaLog);

// Shows the report modally, captioned "Print Preview - " and the window's caption.
void showReport(const report::Report& r, const LogViewWindow& form);

}  // namespace logreport
