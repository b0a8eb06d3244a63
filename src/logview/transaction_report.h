// The printed transaction (arPrintTransactionHistory): the viewer's header
// fields in the page header with "Page n of m", and one detail line per
// grid row (point number, point description, value).
#pragma once

#include "report/report.h"

class frmTransactionHistory;

namespace transactionreport {

// The report of the transaction the viewer shows, its rows fetched from the grid one by one.
report::Report arPrintTransactionHistory(const frmTransactionHistory& viewer);

}  // namespace transactionreport
