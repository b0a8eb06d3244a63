// What the configuration tree offers the main window: the tree window of each
// new view, whether a view's tree window is closing, closing it (and with it
// the view) and the open windows of a view; and what it offers the layers
// below it: every window that lists points gets its tags from the tree of its
// view, every tag written to a device or file shows in that tree, and a
// view's module types come from the slot table its tree filled. The
// program's composition installs each of them.
#pragma once

#include "shell/registry.h"
#include "shell/shell_services.h"
#include "device/kiv_utility_requests.h"
#include "device/point_tag_refresh.h"
#include "formkit/form_services.h"

class TreeShellServices : public ShellServices {
 public:
  bool treeWindowUnloading(clsView& view) override;
  void closeTreeWindow(const std::shared_ptr<clsView>& view) override;
  std::shared_ptr<ShellTreeWindow> newTreeWindow(QMdiArea* area) override;
  QStringList openFormsOfView(const clsView& view) override;
};

// What the tree window does when the registry opens it on a view: asked to
// show itself (the screen dispatch's module view of device type 10), it shows
// the stand-in module panel on the slot, read-only where the request is.
bool openTreeWindow(const WindowOpenRequest& request);

// The tree's services to the form engine and the device object.
std::shared_ptr<FormServices::PointTagSource> treePointTags();
std::shared_ptr<PointTagRefresh> treePointTagRefresh();
std::shared_ptr<KivReadWriteSupport::ModuleTypeLookup> treeModuleTypeLookup();

// The tree's windows: the configuration tree window of each view.
void registerTreeWindows(WindowRegistry& registry);
