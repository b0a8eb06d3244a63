// The report view of an EFM report: the EFM data file opened read-only by
// the configuration-file reader (with the defensive settings of files from
// outside) in a view of its own (view type 9) in the view list. The report
// that shows it releases it when it ends.
#pragma once

#include <QString>
#include <memory>

class clsView;

namespace efmreport {

// The new view, or null when the reader refused the file (after its message).
std::shared_ptr<clsView> openReportView(const QString& file);

}  // namespace efmreport
