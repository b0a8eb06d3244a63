// What the configuration tree offers the main window: the tree window of each
// new view, whether a view's tree window is closing, closing it (and with it
// the view), the module view and the open forms of a view.
#pragma once

#include "shell/shell_services.h"

class TreeShellServices : public ShellServices {
 public:
  bool treeWindowUnloading(clsView& view) override;
  void closeTreeWindow(const std::shared_ptr<clsView>& view) override;
  std::shared_ptr<ShellTreeWindow> newTreeWindow(QMdiArea* area) override;
  QStringList openFormsOfView(const clsView& view) override;
};
