// The report view of an EFM report: the EFM data file opened read-only by
// the configuration-file reader (with the defensive settings of files from
// outside) in a view of its own (view type 9) in the view list. The report
// that shows it releases it when it ends. Both kinds of report (EFM and
// calibration) use it, and the button row their dialogs end with.
#pragma once

#include <QString>
#include <memory>

class clsView;

namespace ui {
class Form;
}

namespace efmreport {

// The new view, or null when the reader refused the file (after its message).
std::shared_ptr<clsView> openReportView(const QString& file);

// Makes `view` (none: no view) the active view and has the main window's
// menus follow it, as a report does whenever its preview comes to the front.
void activateReportView(const std::shared_ptr<clsView>& view);
// A report dialog clears the active view while it is in front; the view
// that was active before (when it is still open) is active again once the
// dialog or its report has ended, with the menus following it. A view that
// closed meanwhile leaves the menus of no view.
void restoreActiveView(const std::weak_ptr<clsView>& before);
// Takes a report's view out of the view list and apart and lets go of it
// (nothing for none); failures are left unreported, as the report ends anyway.
void releaseReportView(std::shared_ptr<clsView>& view);

// A report dialog's last row, to the right: "&Print Preview" (cmdButton 0,
// the default button) and Cancel (cmdButton 1, the cancel button).
void addPreviewCancelRow(ui::Form& dialog);

}  // namespace efmreport
