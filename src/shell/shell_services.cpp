// The default shell services: what the main window does while the windows
// behind them are not built yet.
#include "shell/shell_services.h"

#include "link/frm_diagnostics.h"
#include "shell/screen_forms.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

std::shared_ptr<ShellServices>& installed() {
  static std::shared_ptr<ShellServices> services;
  return services;
}

void notBuilt(const char* formName) {
  ui::msgBox(PlaceholderScreenForm::notBuiltText(QString::fromLatin1(formName)), ui::Buttons::OK,
             ui::Icon::Information);
}

}  // namespace

bool ShellServices::treeWindowUnloading(clsView&) { return false; }

void ShellServices::closeTreeWindow(const std::shared_ptr<clsView>& view) { releaseView(view); }

void ShellServices::showModuleView(const std::shared_ptr<clsView>&, bool, qint16, qint16, qint16) {
  notBuilt("frmConfigTree");
}

void ShellServices::OpenUserDisplay(int, const std::shared_ptr<clsView>&, int, qint16) { notBuilt("frmDisplay960"); }

void ShellServices::showWirelessHart(const std::shared_ptr<clsView>&, bool, qint16, qint16) { notBuilt("frmWiHart"); }

void ShellServices::UpdateWiHartTree(const std::shared_ptr<clsView>&) {}

void ShellServices::showRtuNetwork(const std::shared_ptr<clsView>&, bool) { notBuilt("frmRtuNetwork"); }

void ShellServices::showCommunicationsMonitor() { openCommunicationsMonitor(); }

void ShellServices::showIoMonitor(const std::shared_ptr<clsView>&, bool) { notBuilt("frmIoMonitor"); }

ShellServices& shellServices() {
  static ShellServices defaults;
  return installed() ? *installed() : defaults;
}

void setShellServices(std::shared_ptr<ShellServices> services) { installed() = std::move(services); }
