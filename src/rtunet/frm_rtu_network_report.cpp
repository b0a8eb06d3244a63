// The RTU network window's "&Print Preview" of the Import-Export List: a new
// arRtuNetConfig for each preview, run over the window's grid, and its
// preview shown modeless in a window of its own that the main window owns.
#include "rtunet/frm_rtu_network.h"

#include <QMdiArea>
#include <memory>

#include "report/print_helper.h"
#include "report/report_preview.h"
#include "rtunet/ar_rtu_net_config.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"

void frmRtuNetwork::cmdPrint_Click() {
  try {
    ui::setMousePointer(*this, ui::MousePointer::Hourglass);
    auto report = std::make_shared<arRtuNetConfig>();
    report->Form(this);
    report::Document pages = report::run(*report);
    auto* preview = new report::ReportPreview(std::move(pages), report->previewCaption());
    report::PrintHelper::AddExportButtons(preview->toolbar());
    // The report lives as long as its preview: every tool click reaches it.
    preview->ToolbarClick = [preview, report](ui::ToolbarButton& tool) {
      report->ActiveReport_ToolbarClick(tool, preview->pages());
    };
    // Owned by the main window: in front of it, and closed with it.
    if (QMdiArea* area = ui::mainArea())
      if (QWidget* main = area->window()) preview->setParent(main, preview->windowFlags() | Qt::Window);
    ui::setMousePointer(*this, ui::MousePointer::Default);
    preview->Show(false);
  } catch (const rt::Error& e) {
    ui::setMousePointer(*this, ui::MousePointer::Default);
    ui::reportError(Name() + QStringLiteral(":cmdPrint_Click Error "), e, ui::Icon::Warning);
  }
}
