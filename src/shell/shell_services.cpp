// The default shell services: what the main window does while the tree
// window behind them is not built.
#include "shell/shell_services.h"
#include "app/service_slot.h"

#include "shell/tree_window.h"
#include "views/views.h"

namespace {

std::shared_ptr<ShellServices>& installed() { return app::service<ShellServices, "ShellServices">(); }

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

ShellServices& shellServices() {
  static ShellServices defaults;
  return installed() ? *installed() : defaults;
}

void setShellServices(std::shared_ptr<ShellServices> services) { installed() = std::move(services); }
