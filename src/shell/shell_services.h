// What the main window asks of the configuration tree window of a view, which
// lies in a feature folder above it: a new tree window for every view, its
// busy flag at shut-down, its closing (and with it the view's), and the open
// windows that work on the view. These are the shell's own: the main window
// makes and ends views through them while it connects, opens files,
// disconnects and shuts down. Every other window opens through the window
// registry. The tree installs its own; until then the defaults below give a
// stand-in tree window and close a view as its tree window's closing would.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class clsView;
class QMdiArea;
class ShellTreeWindow;

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  // --- the view's tree window (the view's ConfigTree) ---
  // True once the tree window has received a close request, also one it put off.
  virtual bool treeWindowUnloading(clsView& view);
  // Closes the tree window: its device is logged out and its port closed, the
  // forms of the view are closed and the view leaves the view list.
  virtual void closeTreeWindow(const std::shared_ptr<clsView>& view);

  // A new tree window (a fresh window for every view) in the main window's area.
  virtual std::shared_ptr<ShellTreeWindow> newTreeWindow(QMdiArea* area);
  // The names of the open forms that work on the view (their parent view is
  // it). Each feature window reports its own; none does yet.
  virtual QStringList openFormsOfView(const clsView& view);
};

ShellServices& shellServices();
// Installs the tree's own services; null puts the defaults back.
void setShellServices(std::shared_ptr<ShellServices> services);
