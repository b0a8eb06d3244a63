// What the main window asks of windows that are not part of the program yet
// or lie in feature folders above it: the configuration tree window of a view
// (its busy flag at shut-down, its closing, its module view), the user
// display window, the WirelessHART form, the RTU network window and the two
// monitor windows. The windows install their own when they exist; until then
// the defaults below close a view as its tree window's closing would, open
// the communications monitor, and say plainly of the others that they are
// not built yet.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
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
  // The tree window's module view (device type 10).
  virtual void showModuleView(const std::shared_ptr<clsView>& view, bool readOnly, qint16 iPointNumber, qint16 Mode,
                              qint16 iTabIndex);

  // A new tree window (a fresh window for every view) in the main window's area.
  virtual std::shared_ptr<ShellTreeWindow> newTreeWindow(QMdiArea* area);
  // The names of the open forms that work on the view (their parent view is
  // it). Each feature window reports its own; none does yet.
  virtual QStringList openFormsOfView(const clsView& view);

  // --- viewers of files and of the device's logs ---
  // The events window on the view's device: lists its audit log and, while a
  // full audit log is to be downloaded, saves it and closes itself.
  virtual void DisplayEventsFromKiv(const std::shared_ptr<clsView>& view, bool bWeightsAndMeasures,
                                    bool bMeasurementCanada);
  // The viewer windows of files, by their window name ("frmHistoryDisplay_960",
  // "frmTransactionHistory", "frmEvents", "frmAlarms"): opens the file into a
  // new window on `view` whose Tag is the path. True when the file is shown;
  // false when the viewer refused it (it has said why).
  virtual bool displayFileInViewer(const QString& windowName, const std::shared_ptr<clsView>& view,
                                   const QString& sFile, bool bMeasurementCanada, bool bWeightsMeasures);
  // A display file: the older-format display window, or a user display from a file.
  virtual void ViewDisplayFromFile(const std::shared_ptr<clsView>& view, bool readOnly, const QString& sFile);
  virtual void OpenUserDisplayFile(const std::shared_ptr<clsView>& view, const QString& sFile, qint16 iPointNumber);

  // --- other windows ---
  // Opens a user display (mode 2: display number read from the device).
  virtual void OpenUserDisplay(int mode, const std::shared_ptr<clsView>& view, int displayNumber,
                               qint16 iPointNumber);
  // The WirelessHART form, modal, and the refresh of the tree's WirelessHART branch after it.
  virtual void showWirelessHart(const std::shared_ptr<clsView>& view, bool readOnly, qint16 iPointNumber,
                                qint16 iTabIndex);
  virtual void UpdateWiHartTree(const std::shared_ptr<clsView>& view);
  // The communications monitor (one for the program).
  virtual void showCommunicationsMonitor();

  // --- the feature windows the menus and the toolbar open ---
  // Runs a member of a feature window on a view: `window` is the window's
  // name ("frmEvents"), `member` what it is asked to do
  // ("DisplayEventsFromKiv", "ShowTheForm", "ViewDataFromFile", a popup's
  // click handler), `readOnly` its read-only flag and `args` the member's
  // arguments. A window installs its own; until then the window is said
  // not to be built yet.
  virtual void windowCommand(const QString& window, const QString& member, const std::shared_ptr<clsView>& view,
                             bool readOnly, const QVariantList& args);
};

ShellServices& shellServices();
// Installs the windows' own services; null puts the defaults back.
void setShellServices(std::shared_ptr<ShellServices> services);
