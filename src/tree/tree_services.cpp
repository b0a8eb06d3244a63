// The configuration tree's services to the main window, and its services to
// the form engine (point tags of a view) and the device object (tags written,
// module types).
#include "tree/tree_services.h"

#include "device/flagship_points.h"
#include "device/kiv_utility_requests.h"
#include "dictionary/device_families.h"
#include "device/point_tag_refresh.h"
#include "formkit/form_services.h"
#include "tree/device_picture_pane.h"
#include "tree/frm_config_tree.h"
#include "views/views.h"
#include "shell/registry.h"
#include "tree/shared_windows.h"

namespace {

// The tree window of the view behind `access`, held while it is used: a
// device exchange inside may let the window close.
std::shared_ptr<ConfigTreeWindow> treeOf(ViewAccess* access) {
  auto* view = dynamic_cast<clsView*>(access);
  return view ? view->ConfigTree() : nullptr;
}

// A form's point list takes the tags of its view's tree.
class TreePointTags : public FormServices::PointTagSource {
 public:
  bool pointTags(ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags) override {
    const std::shared_ptr<ConfigTreeWindow> tree = treeOf(view);
    auto* window = dynamic_cast<frmConfigTree*>(tree.get());
    return window && window->loaded() ? window->GetPointTags(pointType, n, tags) : false;
  }
};

class TreePointTagRefresh : public PointTagRefresh {
 public:
  void refreshPointTags(ViewAccess* view, const ParameterList& tags) override {
    if (const std::shared_ptr<ConfigTreeWindow> tree = treeOf(view)) tree->UpdatePointTag(tags);
  }
};

// The module types the view's tree read into the view's slot table: none
// before its tree has built the "Modules" branch, none once the view closed.
// The flagship family's tree shows the module slots the device (or file)
// listed when it was opened, by slot (slot s is point s + 1 of the module
// point type).
class TreeModuleTypeLookup : public KivReadWriteSupport::ModuleTypeLookup {
 public:
  qint16 moduleType(ViewAccess& view, qint16 slot) override {
    auto* v = dynamic_cast<clsView*>(&view);
    if (!v) return 0;
    if (devfamily::isFlagship(v->KivType())) {
      auto* modules = v->as<FlagshipPointMap>();
      return modules ? modules->SmartModuleType960(slot) : 0;
    }
    return v->ModuleType(slot);
  }
};

}  // namespace

std::shared_ptr<FormServices::PointTagSource> treePointTags() { return std::make_shared<TreePointTags>(); }
std::shared_ptr<PointTagRefresh> treePointTagRefresh() { return std::make_shared<TreePointTagRefresh>(); }
std::shared_ptr<KivReadWriteSupport::ModuleTypeLookup> treeModuleTypeLookup() {
  return std::make_shared<TreeModuleTypeLookup>();
}

bool TreeShellServices::treeWindowUnloading(clsView& view) { return ShellServices::treeWindowUnloading(view); }

void TreeShellServices::closeTreeWindow(const std::shared_ptr<clsView>& view) {
  ShellServices::closeTreeWindow(view);
}

std::shared_ptr<ShellTreeWindow> TreeShellServices::newTreeWindow(QMdiArea* area) {
  return std::make_shared<frmConfigTree>(area);
}

bool openTreeWindow(const WindowOpenRequest& request) {
  const std::shared_ptr<ConfigTreeWindow> tree = request.view ? request.view->ConfigTree() : nullptr;
  auto* window = dynamic_cast<frmConfigTree*>(tree.get());
  if (!window || !window->loaded()) return false;
  if (request.member == QLatin1String("ShowTheForm")) {
    // The module view (screen function 65): the panel on module record pointNumber, from 0.
    if (DevicePicturePane* pane = window->modulePane()) pane->setReadOnly(request.readOnly);
    window->ShowTheForm(request.pointNumber, request.mode, request.tab.value_or(-1));
  } else if (request.member == QLatin1String("UpdateWiHartTree")) {
    // The WirelessHART form closed: its devices may have changed.
    window->UpdateWiHartTree();
  }
  return true;
}

QStringList TreeShellServices::openFormsOfView(const clsView& view) {
  QStringList names;
  for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows()) {
    const std::shared_ptr<clsView> parent = w->parentView();
    if (parent && (parent.get() == &view || parent->Key() == view.Key())) names << w->windowName();
  }
  return names;
}

void registerTreeWindows(WindowRegistry& registry) {
  registry.addWindow({treewin::frmConfigTree(), WindowKind::MdiChild, kOpensForView, -1, openTreeWindow});
  // View > Refresh User Program Tree: the tree window of the active view.
  registry.addCommand(cmd::refreshUserProgramTree(), [] {
    const std::shared_ptr<clsView> view = gViews().ActiveView();
    const std::shared_ptr<ConfigTreeWindow> tree = view ? view->ConfigTree() : nullptr;
    if (auto* window = dynamic_cast<frmConfigTree*>(tree.get()); window && window->loaded())
      window->RefreshUserProgramTree();
  });
}
