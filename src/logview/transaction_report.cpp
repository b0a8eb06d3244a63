// The printed transaction: the header from the viewer, the details from its grid.
#include "logview/transaction_report.h"

#include "logview/frm_transaction_history.h"
#include "logview/transaction_items.h"
#include "ui/grid.h"

namespace transactionreport {

// Builds the report in one pass: header texts are read from the viewer here, while detail rows
// come through a callback that reads the viewer's grid by reference. The viewer therefore has to
// outlive any fetching of rows from the returned report.
report::Report arPrintTransactionHistory(const frmTransactionHistory& viewer) {
  report::Report r;
  r.title = QStringLiteral("VANTREL Transaction History");
  const report::Font text{8};
  const report::Font bold{8, true};
  // Room for three lines of fields 360 apart (tops 90, 450, 810), then the column headings at 1440
  // and their rules at 1620, which leaves 30 below the rules.
  r.pageHeader.height = 1650;
  // Boxes are left, top, width, height. A caption ends where its value begins: 90 + 2340 = 2430
  // here, 4860 + 1440 = 6300 in the second column.
  r.pageHeader.label(QStringLiteral("Label1"), {90, 90, 2340, 270}, QStringLiteral("Transaction Description:"), bold);
  r.pageHeader.label(QStringLiteral("lblTransDesc"), {2430, 90, 2250, 270}, viewer.TransactionDescription(), text);
  r.pageHeader.label(QStringLiteral("Label2"), {90, 450, 2340, 270}, QStringLiteral("Transaction Number:"), bold);
  r.pageHeader.label(QStringLiteral("lblTransNum"), {2430, 450, 2250, 270}, viewer.TransactionNum(), text);
  r.pageHeader.label(QStringLiteral("Label3"), {90, 810, 2340, 270}, QStringLiteral("Transaction Date:"), bold);
  // The one header value converted here, from unsigned seconds to date and time text; the others
  // are printed as the viewer gives them.
  r.pageHeader.label(QStringLiteral("lblTransDate"), {2430, 810, 2250, 270},
                     transactionread::timeText(viewer.TransactionDate()), text);
  r.pageHeader.label(QStringLiteral("Label4"), {4860, 90, 1440, 270}, QStringLiteral("Device Info:"), bold);
  r.pageHeader.label(QStringLiteral("lblDeviceInfo"), {6300, 90, 2970, 270}, viewer.DeviceInfo(), text);
  r.pageHeader.label(QStringLiteral("Label5"), {4860, 450, 1440, 270}, QStringLiteral("Operator:"), bold);
  // As wide as the fields beside it, so that a long operator name is not cut.
  r.pageHeader.label(QStringLiteral("lblOperator"), {6300, 450, 2970, 270}, viewer.Operator(), text);
  r.pageHeader.label(QStringLiteral("Label6"), {4860, 810, 1440, 270}, QStringLiteral("Date Uploaded:"), bold);
  r.pageHeader.label(QStringLiteral("lblDateUploaded"), {6300, 810, 2970, 270}, viewer.DateUploaded(), text);
  r.pageHeader.label(QStringLiteral("Label7"), {9630, 180, 540, 270}, QStringLiteral("Page"), text);
  r.pageHeader.pageNumber(QStringLiteral("Field1"), {9630, 450, 450, 270}, text, report::Align::Center);
  r.pageHeader.label(QStringLiteral("Label8"), {10080, 450, 270, 270}, QStringLiteral("of"), text);
  r.pageHeader.pageCount(QStringLiteral("Field2"), {10350, 450, 450, 270}, text, report::Align::Center);
  r.pageHeader.label(QStringLiteral("txtHeader1"), {910, 1440, 1710, 180}, QStringLiteral("Point Description"), bold);
  // Each rule spans its detail column below: 900 + 1620 = 2520, and 2880 + 4320 = 7200 for the
  // value.
  r.pageHeader.rule(QStringLiteral("Line1"), {900, 1620}, {2520, 1620});
  r.pageHeader.label(QStringLiteral("txtHeader2"), {2880, 1440, 2070, 180}, QStringLiteral("Value"), bold);
  r.pageHeader.rule(QStringLiteral("Line2"), {2880, 1620}, {7200, 1620});
  r.detail.height = 270;
  // The last name given to each field is repeated in the record's name list below, so the two must
  // change together.
  r.detail.field(QStringLiteral("txtIndex"), {0, 0, 540, 270}, QStringLiteral("txtIndex"), text);
  r.detail.field(QStringLiteral("txtPointDescriptionValue"), {900, 0, 1620, 270},
                 QStringLiteral("txtPointDescriptionValue"), text);
  r.detail.field(QStringLiteral("txtValue"), {2880, 0, 4320, 270}, QStringLiteral("txtValue"), text);
  r.pageFooter.height = 0;

  // Every grid row once, in the grid's order.
  const ui::Grid& grid = viewer.grid();
  // Copied into the callback, which advances its own copy from call to call; this local stays 0.
  int row = 0;
  r.records = report::Records::fetch({QStringLiteral("txtIndex"), QStringLiteral("txtPointDescriptionValue"),
                                      QStringLiteral("txtValue")},
                                     [&grid, row](QStringList& out) mutable {
                                       // Counting up before the read means grid row 0 is never
                                       // printed. With Rows() at 4, the calls deliver rows 1, 2
                                       // and 3 and the fourth ends the records; with 0 or 1 the
                                       // first call already does.
                                       ++row;
                                       if (row >= grid.Rows()) return false;
                                       // Grid columns 0, 1 and 2 go out in the order of the names
                                       // above.
                                       out << grid.TextMatrix(row, 0) << grid.TextMatrix(row, 1)
                                           << grid.TextMatrix(row, 2);
                                       return true;
                                     });
  return r;
}

}  // namespace transactionreport
