// What the configuration tree offers the main window: the tree window of each
// new view, whether a view's tree window is closing, closing it (and with it
// the view) and the open windows of a view. Creating the services also puts
// the tree in place for the layers below it: every window that lists points
// gets its tags from the tree of its view, and every tag written to a device
// or file shows in that tree.
#pragma once

#include "shell/screen_forms.h"
#include "shell/shell_services.h"

class TreeShellServices : public ShellServices {
 public:
  TreeShellServices();
  ~TreeShellServices() override;
  bool treeWindowUnloading(clsView& view) override;
  void closeTreeWindow(const std::shared_ptr<clsView>& view) override;
  std::shared_ptr<ShellTreeWindow> newTreeWindow(QMdiArea* area) override;
  QStringList openFormsOfView(const clsView& view) override;
  // The module view of the view's tree window, until the module view is
  // built: the stand-in panel on the slot.
  void showModuleView(const std::shared_ptr<clsView>& view, bool readOnly, qint16 iPointNumber, qint16 Mode,
                      qint16 iTabIndex) override;
};

// Installs (and removes) the tree's hooks in the form engine and the device
// object; TreeShellServices does it for the program.
void installTreeHooks();
void removeTreeHooks();

// The tree's windows: the configuration tree window of each view.
void registerTreeWindows(WindowRegistry& registry);
