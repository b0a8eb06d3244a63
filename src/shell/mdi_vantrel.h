// mdiVantrel: the program's main window, a multiple-document window whose
// children are the device directory, the views' tree windows and the child
// screens, with its menus, toolbar and four-panel status bar. Its load runs
// the whole start-up (identity, instance check, options and geometry, the
// databases, the login, versions, menus and access levels, the form registry,
// the directory window); ShowTheForm turns a screen function into its screen
// for the active view; closing it closes every view's tree window, keeps the
// window's state and place for the next start and removes this instance's
// scratch files.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/timer.h"
#include "link/link_turn.h"
#include "shell/command_line.h"
#include "shell/frm_splash.h"
#include "shell/menu_items.h"
#include "shell/screen_forms.h"
#include "ui/menu.h"
#include "ui/toolbar.h"
#include "shell/window_ids.h"

class QMdiArea;
class clsView;

namespace rt { class Error; }
namespace db { class Recordset; }
namespace ui { class StatusBar; }

// The command line's device address and group, retries and reply time-out,
// in force while its directives are carried out.
struct CommandLineSettings {
  qint16 address = 240;
  qint16 group = 240;
  qint16 retries = 2;
  float timeout = 3.0f;
};

// What the start-up is given about the program and this run of it.
struct StartupEnvironment {
  // The folder of the databases (beside the program, or the per-user data
  // folder seeded from it).
  QString folder;
  // The installation's own folder when the databases are used from per-user
  // copies: its newer shipped databases replace them at start-up. Empty: none.
  QString installedFolder;
  // The command line (arguments after the program's name, as
  // CommandLine::ofThisProcess writes them).
  QString commandLine;
  // The executable's file name without extension ("vantrel").
  QString exeName;
  // True when another instance of the program runs already.
  std::function<bool()> anotherInstanceRuns;
  // The program's version numbers.
  int versionMajor = 1;
  int versionMinor = 0;
  int versionRevision = 0;
};

class mdiVantrel : public QMainWindow, public menus::MenuItems {
 public:
  static constexpr const char* kName = win::mdiVantrel.c_str();

  mdiVantrel();
  ~mdiVantrel() override;

  // The window's status bar as the program's status line, its panels laid
  // out (made on first use); the program's composition installs it, tests
  // keep their recording one.
  std::shared_ptr<ui::StatusBar> programStatusBar();

  // The start-up, ending with the command line's directives. False when the
  // program must end (a second instance, a missing database, a kiv.mdb that
  // cannot be written, a cancelled or failed login, a command-line save that
  // succeeded or a command-line connect that failed before a MENU or SAVE);
  // the window has then been closed through the ordinary shut-down, and
  // exitCode() gives the program's exit status.
  bool MDIForm_Load(const StartupEnvironment& env);

  // Opens the screen of a screen function for the active view.
  void ShowTheForm(qint16 iScreenFunction, qint16 iPointNumber = 1, qint16 iTabIndex = 0, bool bFromPopup = false);

  // --- connecting and online views ---
  // Connects to a directory entry (1 and up), to the address and group given
  // (0) or by direct connect (below 0), closing the open online view first,
  // and creates the online view. True when the link is up.
  bool ConnectToKiv(qint32 lKivId, qint16 iKivAddress = 0, qint16 iKivGroup = 0);
  // A new online view on the device object, with a fresh tree window.
  std::shared_ptr<clsView> CreateNewView();
  // Binds a view to its tree window, gives the window its key text and caption and builds the tree.
  void UpdateConfigTree(const std::shared_ptr<clsView>& TheView, const QString& sKey);
  // The connect/disconnect toggle for the device selected in the directory.
  void ConnectToSelectedKiv();
  // True while a form of that name (any letter case) is loaded.
  bool IsFormLoaded(const QString& sFormName) const;
  // The modem call of a connect has been put through: the device is
  // identified and gets its online view, or the call is hung up.
  void CallConnected();
  // The menu-state pass: the menus and toolbar follow the active view (its
  // kind, device type, protocol version, firmware-update mode and points),
  // then the user's access levels and the device's display menus apply.
  // Never raises: a failing step is reported and the next one runs.
  void EnableMenuItems();
  // The same pass for a view of a remote device of the RTU network, reached
  // through the network's access point: Update Firmware is never offered.
  void EnablePassThroughMenuItems();
  // Lists the view's user displays under View > Display > From Device.
  void BuildUserDisplayMenu(const std::shared_ptr<clsView>& CView);
  // Disables the menu items and toolbar buttons whose read level the user
  // does not reach, and applies the district regulator types' fixed rules.
  void ApplyMenuSecurity(const std::shared_ptr<clsView>& view);
  // True when the user reaches the read level of View > Display > From
  // Device, which the listed displays and the custom menus follow.
  bool reachesUserDisplays() const;
  bool connectInProgress() const { return mConnectInProgress; }

  // --- files ---
  // The open dialog for a kind of file; the chosen path, empty when cancelled.
  QString SelectFileToOpen(const QString& sDialogTitle, const QString& sFileType);
  // Opens the help document (gHelpFile) with the desktop's viewer, at `topic`
  // when one is given; false when there is no document to open.
  static bool ShowHelpDocument(const QString& topic);
  // Opens a file into its view and window by its extension or the kind.
  void ShowSelectedFile(const QString& sFile, const QString& sType);
  // Puts a path at the top of the recent-file list, stores it and refreshes the File menu.
  void UpdateRecentFiles(const QString& sNewFile);
  static QString AbbreviateFileName(const QString& sFile);
  // The dialog filter of a kind of file ("description|pattern|...").
  static QString openFileFilter(const QString& sFileType);
  // The open dialog itself: title, initial folder value and filter; the
  // chosen path or empty. The program shows a Qt dialog; tests script it.
  std::function<QString(const QString& title, const QString& initDir, const QString& filter)> openFileDialog;

  // The File, Edit and View menus for a view type and device type (both 0 without a view).
  void EnableFileMenuItems(qint16 viewType, qint16 kivType);
  void EnableEditMenuItems(qint16 viewType, qint16 kivType);
  void EnableViewMenuItems(qint16 viewType, qint16 kivType);

  // --- saving and downloading configuration files ---
  // Saves the active view's configuration to a file.
  void SaveFile();
  // Downloads a configuration file into the connected device.
  void DownloadConfigFile();
  // The common save dialog for a kind of file: the chosen path (empty when
  // cancelled or refused) and the save type code in iType_ (-1 when cancelled).
  QString SelectSaveAsFile(const QString& sType, qint16& iType_, const QString& sFileName);
  // The station name as part of a file name: no path separators, no "..".
  static QString safeFileNamePart(const QString& text);

  // --- menus (each handler takes the Index of the clicked item) ---
  void mnuFile_Click(int Index);
  void mnuEdit_Click(int Index);
  void mnuView_Click(int Index);
  void mnuViewHistory_Click(int Index);
  void mnuViewTransactionHistory_Click(int Index);
  void mnuViewAlarms_Click(int Index);
  void mnuViewEvents_Click(int Index);
  void mnuViewAuditLog_Click(int Index);
  void mnuViewDisplay_Click(int Index);
  void mnuKivDisplay_Click(int Index);
  void mnuKiv_Click(int Index);
  void mnuConfigure_Click(int Index);
  void mnuConfigureIO_Click(int Index);
  void mnuConfigureControl_Click(int Index);
  void mnuConfigureModbus_Click(int Index);
  void mnuConfigureUserList_Click(int Index);
  void mnuConfigureUserData_Click(int Index);
  void mnuMeter_Click(int Index);
  void mnuMeterSetup960_Click(int Index);
  void mnuMeterCalibration960_Click(int Index);
  void mnuMeterValues960_Click(int Index);
  void mnuM1_Click(int Index);
  void mnuM2_Click(int Index);
  void mnuUtilities_Click(int Index);
  void mnuTools_Click(int Index);
  void mnuWindow_Click(int Index);
  void mnuHelp_Click(int Index);
  void mnuCommDirGroup_Click(int Index);
  void mnuCommDirKiv_Click(int Index);
  void mnuDebugComm_Click(int Index);
  void mnuGridPopup_Click(int Index);
  void mnuDisplayPopup_Click(int Index);
  void mnuKeypadDisplayPopup_Click(int Index);
  void mnuKeypadDisplayPopupAddScreen_Click(int Index);
  void mnuOfflinePopup_Click(int Index);
  void mnuOfflinePopup960_Click(int Index);
  void mnuPopupMenuEthProp_Click(int Index);
  void mnuPopupMenuRtuNetPic_Click(int Index);
  void mnuPopupMenuRtuNetTree_Click(int Index);
  // The one-shot reload of the RTU network window, enabled by that window.
  void tmrReloadRtuNetworkForm_Timer();
  app::Timer tmrReloadRtuNetworkForm;
  // A save asked for while an exchange waits for its reply waits for its turn.
  LinkTurn saveWhenLinkFree_;
  // Gives every item of the path-named menus its dotted path as its Tag.
  void BuildMenuPathNames();
  // The dotted path of one item of a menu that carries them ("Utilities.FST
  // Editor"); false for a menu that carries none.
  bool buildMenuPathName(const QString& menuName, ui::MenuItem& item);
  // The top-level menus of the menu bar, in bar order (hidden ones included).
  const QStringList& menuBarOrder() const { return menuBarOrder_; }

  // --- toolbar and status bar ---
  // The toolbar's click: the button's command, unless a click is still running.
  void Toolbar_ButtonClick(int Index);
  // A click on a status bar panel: nothing happens.
  void StatusBar_PanelClick(int Panel);
  ui::Toolbar& Toolbar() const { return *toolbar_; }
  bool toolbarBusy() const { return mToolbarBusy; }

  // --- command line ---
  // Carries out directives in order (start-up's end does so with the command line's).
  void RunCommandLineDirectives(const QList<CommandLine::Directive>& directives);
  // A point selector: a number, or L or P followed by a number.
  static bool IsPointSelectorToken(const QString& token);
  // Its point: the number rounded (negated after P); 1 for any other token.
  static qint16 PointSelectorValue(const QString& token);
  // The program's exit status: 0, or not 0 when the command line's automation failed.
  int exitCode() const { return mExitCode; }
  // How long a connect directive waits for the configuration tree, in milliseconds.
  qint64 treeWaitLimit = 30000;

  // --- shut-down ---
  // The close request: closes the tree window of every view; Cancel when one is busy closing.
  void MDIForm_QueryUnload(bool& Cancel);
  // Keeps the last normal rectangle and the last state other than minimized.
  void MDIForm_Resize();
  // Writes WindowState and WindowPosition, deletes this instance's scratch
  // files and ends the program (the end hook).
  void MDIForm_Unload();
  // What ending the program does (the program quits its event loop; tests record it).
  std::function<void()> onEnd;

  // --- state other parts read ---
  ScreenFormRegistry& screenForms() { return registry_; }
  ScreenFormRegistry& registry() { return registry_; }
  // The names of the main window's menus, and the command of a menu item
  // (none for a separator, an item that opens a submenu, or an item the
  // menus add while they run).
  QStringList menuNames() const;
  std::optional<CommandId> menuItemCommand(const QString& menuName, int index) const;
  // The menu items the feature folders declare (shell/menu_items.h): each
  // stands in its menu at its index, its command answers it, and its rule
  // runs in the menu-state pass after the shell's rows.
  void addMenuItem(const menus::Item& item) override;
  const std::vector<menus::Item>& featureMenuItems() const { return featureItems_; }
  // The command of a toolbar button; none for a separator.
  std::optional<CommandId> toolbarCommand(int index) const;
  // Shows or hides, enables or disables the menu item of a command (or the
  // separator of that id); nothing for a command no menu item has.
  void setCommandVisible(const CommandId& id, bool visible);
  void setCommandEnabled(const CommandId& id, bool enabled);
  QMdiArea* mdiArea() const { return mdiArea_; }
  ui::Menu& menu(const QString& name) const;
  // The directives of the command line.
  const QList<CommandLine::Directive>& directives() const { return directives_; }
  // The point of a MENU directive that ends in a point selector; 0 otherwise.
  qint16 mCommandLinePoint = 0;
  // The login window while start-up runs.
  frmSplash* splash() const { return splash_; }
  // Pixels per twip of this screen (1440 twips an inch).
  double twipsPerPixel() const;

  // The saved state: 0 normal, 2 maximized; and the last normal rectangle in twips.
  qint16 mWindowState = 0;
  float mNormalLeft = 0, mNormalTop = 0, mNormalWidth = 0, mNormalHeight = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void buildMenus();
  void runMenuStatePass(bool passThrough);
  void buildToolbar();
  void buildStatusBar();
  ui::Menu& addMenu(const QString& name, const QString& caption, bool onBar, bool visible = true);
  void dispatchMenu(const QString& menuName, int Index, const std::map<int, int>& table, bool writesTag);
  void openReadFrom(const QString& kind, const QString& type);
  void closeOnlineTreeWindow();
  void openWindow(ui::WindowId window, const QString& member, const QVariantList& args = {},
                  bool withView = true, bool readOnly = false);
  void bringToFront(const QString& formName);
  void displayEventsFromKiv(const std::shared_ptr<clsView>& view, bool bWeightsAndMeasures, bool bMeasurementCanada);
  void forwardRtuNetworkPopup(const QString& member, int Index);
  // False when the directive failed (nothing chosen, the save not completed).
  bool runDirective(const CommandLine::Directive& d, CommandLineSettings& s, db::Recordset& menuRs);
  bool connectDirective(const CommandLine::Directive& d, const CommandLineSettings& s);
  // False when nothing was chosen; menuFailure_ then says why.
  bool menuDirective(const CommandLine::Directive& d, db::Recordset& menuRs);
  bool saveDirective(const CommandLine::Directive& d);
  bool openConfigDirective(const CommandLine::Directive& d);
  bool newConfigDirective(const CommandLine::Directive& d);
  // Chooses the command the names lead to over the live menus; false (and
  // menuFailure_ says why) when there is none to choose.
  bool walkMenuPath(const QStringList& names, db::Recordset& menuRs);
  QString menuFailure_;  // why the last MENU directive chose nothing
  // True (after telling the user) when a view has that file open: it is never overwritten.
  bool fileOpenInAView(const QString& path);
  // Ends the program with `status`, `text` the last line on the error stream.
  void endWithFailure(const QString& text, int status);
  // A start-up that cannot go on: its reason on the error stream, status 1.
  void endStartupWithFailure(const QString& reason);
  void reportLoadError(const rt::Error& e) const;
  bool runStep(const std::function<void()>& step) const;
  void endDuringStartup();
  void applyIdentity();
  void applyWindowPosition();
  // The start-up's steps after the window's place; those giving a truth value
  // end the program (after telling why) when they give false.
  void loadOptions();
  bool requiredDatabasesPresent(const StartupEnvironment& env);
  bool protectDatabaseFiles(const StartupEnvironment& env);
  bool openDatabases(const StartupEnvironment& env);
  bool logIn(const CommandLine::LoginDirective& login);
  void checkDictionaryVersion(const StartupEnvironment& env);
  void loadMenusAndForms();
  bool finishStartup();
  void loadRecentFiles();
  void showDirectory();
  void dispatch(qint16 iScreenFunction, qint16 iPointNumber, qint16 iTabIndex, bool bFromPopup);
  void openRoute(const ScreenRoute& route, const std::shared_ptr<clsView>& V, qint16 iPointNumber, qint16 iTabIndex);
  void installHooks();
  void removeHooks();
  void showRecentFileItems();
  bool showConfigFile(const QString& sFile, const QString& fileName);
  bool showInViewer(const QString& sFile, const QString& ext);
  bool showDisplayFile(const QString& sFile);
  std::shared_ptr<clsView> callConnected(qint32 lKivId);
  bool mConnectInProgress = false;
  bool directoryActivation_ = false;  // the MDI area reports the directory's activation

  std::shared_ptr<ui::StatusBar> programStatusBar_;
  QMdiArea* mdiArea_ = nullptr;
  std::unique_ptr<ui::Toolbar> toolbar_;
  bool mToolbarBusy = false;
  int mExitCode = 0;
  bool mCommandLineEnded = false;
  std::map<QString, std::unique_ptr<ui::Menu>> menus_;
  std::map<CommandId, ui::MenuItem*> commandItems_;
  std::map<CommandId, ui::MenuItem*> separatorItems_;
  std::vector<menus::Item> featureItems_;
  void applyFeatureMenuRules(const menus::ActiveView& view, const std::function<void(const std::function<void()>&)>& step);
  // The declared read level of each feature item the security database has no row for.
  void applyFeatureAccessRows(const std::set<std::pair<QString, int>>& rowsRead);
  void runToolbarButton(int Index);
  QStringList menuBarOrder_;
  ScreenFormRegistry registry_;
  QList<CommandLine::Directive> directives_;
  QPointer<frmSplash> splash_;
  bool unloaded_ = false;
};

// The main window while it exists, or null.
mdiVantrel* mainWindow();
