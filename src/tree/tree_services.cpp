// The configuration tree's services to the main window.
#include "tree/tree_services.h"

bool TreeShellServices::treeWindowUnloading(clsView& view) { return ShellServices::treeWindowUnloading(view); }

void TreeShellServices::closeTreeWindow(const std::shared_ptr<clsView>& view) {
  ShellServices::closeTreeWindow(view);
}

std::shared_ptr<ShellTreeWindow> TreeShellServices::newTreeWindow(QMdiArea* area) {
  return ShellServices::newTreeWindow(area);
}

QStringList TreeShellServices::openFormsOfView(const clsView& view) { return ShellServices::openFormsOfView(view); }
