// The default shell services: what the main window does while the windows
// behind them are not built yet.
#include "shell/shell_services.h"
#include "app/program_context.h"

#include "link/frm_diagnostics.h"
#include "shell/mdi_vantrel.h"
#include "shell/screen_forms.h"
#include "shell/tree_window.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "ui/window_ids.h"

namespace {

std::shared_ptr<ShellServices>& installed() {
  // Held by the program context.
  struct Slot {
    using Value = std::shared_ptr<ShellServices>;
    static const char* service() { return "ShellServices"; }
  };
  return app::slot<Slot>();
}

void notBuilt(ui::WindowId window) {
  ui::msgBox(PlaceholderScreenForm::notBuiltText(window.toString()), ui::Buttons::OK,
             ui::Icon::Information);
}

}  // namespace

bool ShellServices::treeWindowUnloading(clsView& view) {
  ShellTreeWindow* tree = treeWindowOf(view);
  return tree && tree->unloading();
}

void ShellServices::closeTreeWindow(const std::shared_ptr<clsView>& view) {
  if (!view) return;
  if (ShellTreeWindow* tree = treeWindowOf(*view)) {
    tree->Unload();
    return;
  }
  releaseView(view);
}

std::shared_ptr<ShellTreeWindow> ShellServices::newTreeWindow(QMdiArea* area) {
  return std::make_shared<StandInTreeWindow>(area);
}

QStringList ShellServices::openFormsOfView(const clsView&) { return {}; }

void ShellServices::DisplayEventsFromKiv(const std::shared_ptr<clsView>&, bool, bool) { notBuilt(win::frmEvents); }

bool ShellServices::displayFileInViewer(const QString& windowName, const std::shared_ptr<clsView>&, const QString&,
                                        bool, bool) {
  ui::msgBox(PlaceholderScreenForm::notBuiltText(windowName), ui::Buttons::OK, ui::Icon::Information);
  return false;
}

void ShellServices::ViewDisplayFromFile(const std::shared_ptr<clsView>&, bool, const QString&) {
  notBuilt(win::frmOldStyleDisplay);
}

void ShellServices::OpenUserDisplayFile(const std::shared_ptr<clsView>&, const QString&, qint16) {
  notBuilt(win::frmDisplay960);
}

void ShellServices::showModuleView(const std::shared_ptr<clsView>&, bool, qint16, qint16, qint16) {
  notBuilt(win::frmConfigTree);
}

void ShellServices::OpenUserDisplay(int, const std::shared_ptr<clsView>&, int, qint16) { notBuilt(win::frmDisplay960); }

void ShellServices::showWirelessHart(const std::shared_ptr<clsView>&, bool, qint16, qint16) { notBuilt(win::frmWiHart); }

void ShellServices::UpdateWiHartTree(const std::shared_ptr<clsView>&) {}

void ShellServices::showCommunicationsMonitor() {
  // A child window of the main window, as the window registry gives it.
  mdiVantrel* main = mainWindow();
  openCommunicationsMonitor(main ? main->mdiArea() : nullptr);
}

ShellServices& shellServices() {
  static ShellServices defaults;
  return installed() ? *installed() : defaults;
}

void setShellServices(std::shared_ptr<ShellServices> services) { installed() = std::move(services); }

void ShellServices::windowCommand(const QString& window, const QString&, const std::shared_ptr<clsView>&, bool,
                                  const QVariantList&) {
  ui::msgBox(PlaceholderScreenForm::notBuiltText(window), ui::Buttons::OK, ui::Icon::Information);
}
