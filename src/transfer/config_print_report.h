// The printed configuration: its records (each line a point and two of its
// chosen parameters side by side, values as the user reads them) built from
// a configuration file's rows, and the two layouts it prints in, the plain
// and the certified one, with their page headers from the file's header.
#pragma once

#include "device/kiv_header.h"
#include "report/report.h"

#include <QString>
#include <vector>

class ViewAccess;
namespace db { class Connection; }

namespace configprint {

// What is printed of one point type: its chosen points (1-based) and
// parameters, both ascending.
struct PrintSelection {
  qint16 PointType = 0;
  std::vector<qint16> Points;
  std::vector<qint16> Parameters;
};

// The fields of a record, in order.
QStringList recordFields();

// The records of the selection from the configuration file open on `file`,
// the names, types and value words from the view's dictionary. A point's
// parameters pair up in the order they are chosen among those that gave a
// value (a parameter without a stored row or a dictionary row prints
// nothing and takes no place); the secrets the dictionary marks (passwords,
// PINs, join and encryption keys) print as "****".
report::Records buildRecords(ViewAccess& view, const std::vector<PrintSelection>& selection, db::Connection& file);

// "Configuration: A3G1 - WELL 7" (certified: "Certfied Configuration: ...").
QString titleLine(const KivReadWriteSupport::KivHeaderRecord& header, bool certified);
// "Uploaded: 12/18/2026 14:03:09  Operator: LOI".
QString uploadLine(const KivReadWriteSupport::KivHeaderRecord& header);
// The preview's caption: "Print Preview - " and the title line.
QString previewCaption(const KivReadWriteSupport::KivHeaderRecord& header, bool certified);

// The report of the records in the plain or the certified layout.
report::Report configurationReport(const KivReadWriteSupport::KivHeaderRecord& header, bool certified,
                                   report::Records records);

}  // namespace configprint
