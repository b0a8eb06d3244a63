// The printed history of a history display (arPrintHistory): the grid as it
// is shown (its row order and column headers) under the window's title and
// upload lines, the value columns in blocks of six, every block after the
// first from a new page, values as "#,##0.0000".
#pragma once

#include "report/report.h"

class LogViewWindow;

namespace historyreport {

// Value columns one block prints.
inline constexpr int kBlockColumns = 6;

report::Report arPrintHistory(const LogViewWindow& form);

// A value as the report prints it: a number with thousands separators and
// four decimals; any other text as it stands.
QString printedValue(const QString& cell);

}  // namespace historyreport
