// frmDisplay960: the display window, the one window in which the program
// shows, runs and edits user displays and lays out custom report designs.
// One shared object for the interactive displays (the registry's entry holds
// it): closing the window drops its controls but keeps what the next opening
// finds again (the lock state, the first activation, the changed mark and the
// file name). Each opening sets the window up anew: the script engine with
// "VANTREL960Script", the display module and the module of the display's own
// functions, an empty display, the layout of canvas, toolbars and buttons.
//
// A display read from a file or from the device shows its objects on the
// canvas with their parameters' values, read together in one request into
// the display's value cache; the display's expressions (Visible, Enabled and
// Expression of each object) are evaluated over that cache, and Auto Scan
// reads and evaluates again at every tick of Timer1. A close asked while a
// tick or a read waits for the device is carried out when it ends.
#pragma once

#include <QString>
#include <memory>

#include "app/long_operation.h"
#include "app/timer.h"
#include "displays/script_functions.h"
#include "formkit/bound_form.h"
#include "link/link_turn.h"
#include "shell/registry.h"
#include "dictionary/config_source.h"
#include "displays/user_display_document.h"

#include <QHash>
#include <QVariant>
#include <optional>
#include <vector>

class clsView;
class QComboBox;
class QToolBar;
class QAction;
class UserDisplayCanvas;
class UserDisplayDocument;
class frmDisplay960;
class DisplayEditorMouse;
class DisplayPropertyGrid;
struct PopupItemCaption;

namespace db {
class FileLock;
}

namespace ui {
class Label;
class PercentScrollArea;
class ProgressBar;
class Toolbar;
}  // namespace ui

// What the one display window keeps from one opening to the next.
struct DisplayWindowMembers : RegisteredWindow {
  bool mControlsLocked = false;
  int mToolbarHeight = 0;
  bool activatedBefore = false;
  bool mDisplayChanged = false;
  QString mDisplayFileName;
  // The lock of the display file shown, held against the other copies of
  // the program while the window shows it.
  std::shared_ptr<db::FileLock> fileLock;
  ui::FormRef<frmDisplay960> window;
  // The files of the device displays read this run, by device and number:
  // a display cached for its connection is shown again from its file.
  QHash<QString, QString> cachedDisplayFiles;
  ~DisplayWindowMembers() override;
};

class frmDisplay960 : public BoundForm, public ScriptDisplay {
 public:
  // The display as a script error names it: its name and file, quoted (empty when it has neither).
  QString scriptDisplayName() const;
  static constexpr const char* kName = "frmDisplay960";
  explicit frmDisplay960(std::shared_ptr<DisplayWindowMembers> members);
  ~frmDisplay960() override;

  // --- what the opener sets --------------------------------------------------
  void IsReport(bool isReport);
  bool isReport() const;

  // --- the display's state -------------------------------------------------
  qint16 DisplayMode() const override { return mDisplayMode; }
  bool FormUnloading() const { return mFormUnloading; }
  bool AskedToPauseAuto() const { return mAskedToPauseAuto; }
  bool autoScanOn() const { return mAutoScanOn; }
  bool tickBusy() const { return mTickBusy; }
  bool openingDisplay() const { return mOpeningDisplay; }
  bool unloadRequested() const { return mUnloadRequested; }
  bool commandBusy() const { return mCommandBusy; }
  bool updatingControls() const { return mUpdatingControls; }
  bool stopScanRequested() const { return mStopScanRequested; }
  bool displayFromDevice() const { return mDisplayFromDevice; }
  // "Report" or "Display": the kind every message names.
  QString DisplayKindText() const;
  void SetDisplayChanged() { members_->mDisplayChanged = true; }
  // Lays out the run-mode buttons for the mode (none while nothing is open).
  void SetModeButtons();
  bool& mDisplayChanged() { return members_->mDisplayChanged; }
  const QString& mDisplayFileName() const { return members_->mDisplayFileName; }
  bool mControlsLocked() const { return members_->mControlsLocked; }
  UserDisplayDocument& document() const { return *doc_; }
  UserDisplayCanvas& canvas() const { return *canvas_; }
  clsScriptFunctions& scriptFunctions() const { return *mScriptFunctions; }
  script::Engine& ScriptControl() { return engine_; }
  const app::Timer& Timer1() const { return timer1_; }
  QToolBar* Toolbar() const { return toolbar_; }
  // The editor toolbar: its buttons by key, the lock's pressed state, the drop-down menus.
  ui::Toolbar& editorToolbar() const { return *editorBar_; }
  QToolBar* tbarTools() const { return tools_; }
  QAction* toolbarButton(const QString& key) const;
  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(controlarray::kCommandButton, index); }
  std::shared_ptr<clsView> parentClsView() const;

  // --- starting a display -------------------------------------------------
  void NewDisplay();
  void NewReport();
  bool ViewDisplayFromFile(const QString& sFile, qint16 iPointNumber);
  bool ViewDisplayFromKiv(qint16 iDisplayNumber, qint16 iPointNumber);
  // Empties the display; `bUnloading` only from the close.
  void ClearDisplay(bool bUnloading);
  // The TLP references the display's file holds.
  int CountDisplayTLPs() const;

  // --- run mode ---------------------------------------------------------------
  void StartAutoScan();
  void StopAutoScan();
  void Timer1_Timer();
  // Prepares the display's charts for run mode: one series per TLP set,
  // labelled with its point's tag, and an empty window of 120 reads.
  void SetupCharts();
  // One point per series to every visible chart from the read just made.
  void UpdateChartData();
  // Reads the values of the display's parameters and evaluates its expressions.
  void UpdateDisplay();
  // One evaluation pass (only Visible and Enabled when `visibleEnabledOnly`);
  // false after an error, which was shown.
  bool EvaluateExpression(bool visibleEnabledOnly);
  void cmdButton_Click(int index);
  // The editor toolbar's Test (and F5): the display edited runs against its
  // view; with no view it is refused with a message and stays in the editor.
  void TestDisplay();

  // A value the user changed in run mode and has not applied.
  bool mDataChanged = false;

  // --- what the script functions ask --------------------------------------
  bool IsPointTypeForLogicalListings(int pointType) const override;
  QString objectTag(const QString& objectKey) const override;
  void setObjectTag(const QString& objectKey, const QString& tag) override;
  QString ConvertTLPtoTPL(const QString& objectKey) override;
  // The question shown when the device lacks point types the display binds
  // (empty: it has them all, or the display binds none).
  QString MissingPointTypesQuestion() const;
  // The display's object number of an object key (0 for none).
  qint16 ObjectId(const QString& objectKey) const;
  // Re-derives every object's Tag after the display type or its point types
  // changed: an object on a listed point type follows the window's point
  // number, every other one keeps its fixed point. Throws when an object
  // with a Tag has no TLP value.
  void AdjustObjectTagProperty();
  // Keeps a text box's TLP button in step with its parameter's data type
  // (asked of the window's own view).
  void ManageCmdTlpButton(const QString& objectKey);

  // --- editing ---
  DisplayEditorMouse& editorMouse() const { return *editor_; }
  DisplayPropertyGrid& propertyGrid() const { return *properties_; }
  // Edit: the display shown goes into edit mode, its own properties in the grid.
  void EnterEditMode();
  // Shows the document's objects anew after an edit.
  void refreshCanvas();
  qint16 PointNumber() const { return mPointNumber; }
  // A user's click or key press during auto scan pauses it, also while a
  // read waits for the device; the window's own filling of its controls never does.
  void askToPauseAuto() {
    if (!mUpdatingControls || mWaitingForValues) mAskedToPauseAuto = true;
  }
  // A value the user changed in a control of the display (by object key):
  // the objects depending on it follow from the values read, Apply enables.
  void RunModeControlChanged(const QString& objectKey);
  // The new value of a changed object's parameter goes into the values read
  // and the Visible and Enabled expressions are evaluated again, with no device read.
  void UpdateDependentObjects(const QString& objectKey);
  // The common end of every read of the display's values.
  void PostReadFormData();
  bool exchangeBusy() const { return read_.busy(); }
  // The value a button object's Expression gives now (none after an error, shown).
  std::optional<QString> buttonValueOf(const QString& objectKey);
  // Writes values through the window's own view; the write's result.
  qint16 writeValues(const ParameterList& list);

  // Offers to save changes: 6 saved, 7 not, 2 cancelled.
  int AskToSaveDisplay();
  // Each activation: the window's view becomes the active view, the menus follow.
  void activateStep() override;

 protected:
  void queryUnloadStep(bool& cancel, int mode) override;
  void unloadStep() override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusChainStep(bool next) override;

 private:
  // An empty display or report in edit mode, under the editor's caption.
  void startNewDocument(const QString& caption);
  void showCanvas();
  void setUp();
  void buildToolbars();
  void buildButtonBar();
  void showEditing(bool editing);
  // Button 11 in run mode: into edit mode, or the device display's file copied.
  void EditDisplay();
  void SaveDisplayAs();
  // Print: the display as it looks, previewed (display_print.cpp).
  void PrintDisplay();
  // The run-mode change events of the controls just placed on the canvas.
  void connectRunModeControls();
  // Shows the document read and reads its values (false: the window went
  // away, or the user declined to show it without its point types).
  bool ShowTheForm(qint16 iPointNumber);
  // Asks whether to go on when the device lacks point types the display binds.
  bool ConfirmPointTypes();
  // The Tag an object of this kind takes for a TLP text (a Tag is kept as it is).
  QString tagOfTlpText(const DisplayObjectRecord& o, const QString& tlp);
  // The values of the display's bound parameters into the cache and the controls.
  // With `wholeDisplay` false and the tab control shown, only the page shown
  // and the objects outside the tab control are read, and only their rows change.
  bool readValues(bool wholeDisplay = true);
  void CreateParameterDataRecordset(const std::vector<std::pair<QString, QString>>& values);
  void showValue(const DisplayObjectRecord& o, const QString& value);
  // The TLP of an object's Tag with its point resolved (none: no Tag).
  std::optional<ParameterKey> tlpOfTag(const QString& tag) const;
  // ViewDisplayFromKiv's work, while its opening flag is raised.
  bool readAndShowFromKiv(qint16 iDisplayNumber, qint16 iPointNumber);
  // A close refused while busy, carried out now that it is idle.
  void closeIfAsked();
  void removeOwnFiles();
  // The lock of a display file about to be read, in `held` (none for a file
  // this copy cannot write); false, told, when another copy has it open.
  bool lockDisplayFile(const QString& path, std::shared_ptr<db::FileLock>& held);
  // The file the window shows now ("" for none), its lock held with it.
  void holdDisplayFile(const QString& path);
  QString keepDisplayBytes(const QByteArray& bytes, bool own = true);
  // The message of a display that asked for more memory than there is.
  void tellOutOfMemory();
  // The caption of a display shown from (or saved to) a file.
  QString fileCaption(const QString& path) const;

  std::shared_ptr<DisplayWindowMembers> members_;
  std::unique_ptr<UserDisplayDocument> doc_;
  std::unique_ptr<UserDisplayCanvas> canvas_;
  std::unique_ptr<DisplayEditorMouse> editor_;
  std::unique_ptr<DisplayPropertyGrid> properties_;
  std::shared_ptr<clsScriptFunctions> mScriptFunctions;
  std::shared_ptr<ParameterDataCache> mParameterData;
  script::Engine engine_;
  // The code each expression text runs as, kept while the display is shown.
  DisplayExpressionCode mExpressionCode;
  app::Timer timer1_;
  LinkTurn turn_;
  app::LongOperation read_;
  ui::PercentScrollArea* scroll_ = nullptr;
  std::unique_ptr<ui::Toolbar> editorBar_;
  QToolBar* toolbar_ = nullptr;
  QToolBar* tools_ = nullptr;
  ui::Label* lbReadingDisplay_ = nullptr;
  ui::ProgressBar* progressBar_ = nullptr;
  std::shared_ptr<class ViewWindow> viewWindow_;
  QStringList ownFiles_;
  // Each chart's values of the last read, by series (NaN: none).
  QHash<QString, QVector<double>> chartValues_;
  // Each command button's value its Expression gave last, by object key.
  QHash<QString, QString> mButtonValues;
  qint16 mDisplayMode = -1;
  qint16 mPointNumber = 1;
  bool mFormUnloading = false;
  bool mAskedToPauseAuto = false;
  bool mAutoScanOn = false;
  bool mStopScanRequested = false;
  bool mTickBusy = false;
  bool mOpeningDisplay = false;
  bool mUnloadRequested = false;
  bool mDisplayFromDevice = false;
  bool mCommandBusy = false;
  bool mUpdatingControls = false;
  // A read of the display's values waits for the device: what the user does meanwhile is the user's.
  bool mWaitingForValues = false;
  QStringList mChangedWhileWaiting;

  // --- the editor toolbar (display_toolbar.cpp) ---
 public:
  // A click on the face of the editor toolbar's button of that key: New,
  // Open and Save (after the save question), and the first command of the
  // Align, Size, Vspace and Hspace menus.
  void Toolbar_ButtonClick(const QString& key);
  // The object pop-up's item states for a right click on `objectKey` (the
  // canvas "pbCanvas|0", a tab page, a frame or another object): what may be
  // added, cut, copied, pasted or deleted there.
  std::vector<PopupItemState> PrepareDisplayPopupMenu(const QString& objectKey) const;
  // The Show/Hide captions of its last two items, as the toolbar and the property frame stand.
  std::vector<PopupItemCaption> DisplayPopupCaptions() const;
  // The main window's object pop-up, prepared for the object, at the pointer.
  void ShowDisplayPopupMenu(const QString& objectKey) const;
  // Ctrl+Q: a caption and a text box per parameter of the point type, from
  // the window's view's dictionary rows (display_quick.cpp).
  void QuickPointTypeDisplay(int pointType);
  // The tab-order editor (display_tab_order.cpp): Other Tools > Set Tab-Key
  // Order resets every object's number and numbers them by clicks until OK.
  void StartTabOrderHelper();
  void cmdTabOrderOk_Click();
  // Other Tools > Import Display Objects: the objects of a display file
  // chosen added after the display's own, its own settings kept; a file
  // that cannot be read whole, or that brings a second tab control, adds
  // nothing (display_import_export.cpp).
  void ImportDisplayObjects();
  // Other Tools > Export Selected Objects: the selected objects, with what
  // the selected containers hold directly, written to a display file of
  // their own (never the display's own file).
  void ExportDisplayObjects();
  bool settingTabOrder() const { return mSettingTabOrder; }
  QWidget* frTabOrder() const { return frTabOrder_; }
  // Run mode: the objects take the focus in the order of their numbers, each
  // TLP button right after its text box, then the window's buttons.
  void ApplyTabOrder();

 private:
  // The toolbar's New, Open and Save and its arrange menus, once the editor exists.
  void attachEditorToolbar();
  void OpenDisplayFile();
  // The object just selected takes the next number while the tab-order editor runs.
  void numberTabOrder();
  bool mSettingTabOrder = false;
  int mTabOrderCount = 0;
  bool lockedBeforeTabOrder_ = false;
  QWidget* frTabOrder_ = nullptr;

  // --- the run-mode point list (display_point_list.cpp) ---
 public:
  // "Point Number :" and its list, shown in run mode for a display that
  // lists a point type's points: the points of the type on the window's
  // view, each with its tag.
  QComboBox* pointList() const { return pointList_; }
  // A point chosen in the list: the display read again for it. Choices made
  // while that read runs give one more read, for the point chosen last.
  void PointList_Click();
  // The point type whose points the list offers (-1: none), read from the
  // list's Tag.
  qint16 listedPointType() const;
  // The list's Tag: the display's first point type and ".999" for a display
  // that lists a point type's points, else empty. Set when a display file is
  // read (not by an import) and when the display's type or point types change.
  const QString& pointListTag() const { return mPointListTag; }
  void SetPointListTag();

 private:
  void buildPointList();
  // Fills and shows the list for the display shown (hidden in edit mode).
  void showPointList();
  // The point the list shows becomes the display's point.
  void takeListedPoint();
  QWidget* pointBar_ = nullptr;
  QComboBox* pointList_ = nullptr;
  int mPointListClicks = 0;
  QString mPointListTag;

  // --- run-mode data entry (display_run_entry.cpp) ---
 public:
  // A text box, check box or option button that takes no entry (a read-only
  // display or parameter, data entry off, a TLP picked, not typed) shows the
  // value read again: true when the change was refused so.
  bool refuseEntry(const QString& objectKey);
  // Apply: the changed values written through the window's own view, then read again.
  void ApplyValues();
  // Asks about the edits not applied (Yes applies them); false when the
  // window went away meanwhile. The edits are dropped whatever the answer.
  bool AskToSavePendingEdits();
  // The key filter of a text object's parameter (none for other objects).
  qint16 KeyFilterModeOf(const QString& objectKey) const;
  // Whether the user may enter a value on the object in run mode.
  bool acceptsEntry(const QString& objectKey) const;
  // Whether a value the user gives the object is written (typed, or a TLP picked).
  bool takesValue(const QString& objectKey) const;
  // A text box's "..." button in run mode: the TLP picked goes into the box
  // and waits for Apply.
  void cmdTlpButton_Click(const QString& textKey);
  const QStringList& changedObjects() const { return mChangedObjects; }
  // A text box's typed value checked against its parameter's limits when
  // it is left: true (cancel) when refused, the text selected for another
  // try; an empty box shows the value read again.
  bool TextBox_Validate(const QString& objectKey);
  // Esc in run mode: a paused scan reads again.
  void resumeAuto() { mAskedToPauseAuto = false; }

 private:
  // The value an object's control holds now, as its parameter is written.
  std::optional<QString> controlValue(const DisplayObjectRecord& o) const;
  // Writes the changed values (the changes dropped first); false when the
  // window went away or a typed value was refused (nothing was written).
  bool writeChangedValues();
  QStringList mChangedObjects;
};

namespace DisplaySupport {
// Opens the display window: mode 0 a new display, 1 a display file
// (`argument` its path), 2 a display of the device (`argument` its number),
// 3 a new custom report; any other mode does nothing. False when nothing
// was shown.
bool OpenUserDisplay(const std::shared_ptr<DisplayWindowMembers>& window, int mode,
                     const std::shared_ptr<clsView>& view, const QVariant& argument, qint16 pointNumber);
}  // namespace DisplaySupport

// Registers the display window's opener under its identity.
void registerDisplayWindow(WindowRegistry& registry);
