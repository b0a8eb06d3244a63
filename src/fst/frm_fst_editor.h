// "Function Sequence Table": the child window in which an engineer writes
// the FSTs of one view (an online device or a .960 configuration file), one
// page per FST with its step grid, a toolbar and menus over them and an
// output pane below a movable splitter. The pages' state is the window-free
// FstEditorModel; this window draws it and turns keys, clicks and commands
// into its operations. One shared visible editor; a hidden editor (Setup
// with false) is the model without the window shown.
#pragma once

#include "fst/fst_editor_model.h"
#include "fst/fst_print_page.h"
#include "ui/form.h"

#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <vector>
#include <memory>

class clsView;
class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class QComboBox;
class QDateEdit;
class frmFstCommands;
class clsKivMem;

namespace fst {
class FstExtraParameters;
class FstListingSink;
struct FstTarget;
}  // namespace fst

namespace ui {
class Grid;
class TextBox;
}  // namespace ui

class frmFstEditor : public ui::Form, public fst::FstPrintPage {
 public:
  frmFstEditor();
  ~frmFstEditor() override;

  // The current page as the printout asks for it.
  QString printedCaption() const override { return Caption(); }
  int printedFstNumber() const override { return SelectedFst(); }
  QString printedDescription(int fstNumber) const override { return FstDescription(fstNumber); }
  QString printedVersion(int fstNumber) const override { return FstVersion(fstNumber); }
  const fst::FstEditorModel& printedSteps() const override { return *model_; }
  void compileForPrint() override { CompileFst(); }

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;

  // Prepares the window for mParentView; with bVisible false it stays hidden.
  void Setup(bool bVisible = true);

  fst::FstEditorModel& model() { return *model_; }
  const fst::FstEditorModel& model() const { return *model_; }
  qint16 StepOffset(int index) const { return model_->StepOffset(index); }
  qint16 MaxFstSteps() const { return model_->MaxFstSteps(); }
  qint16 SelectedFst() const { return static_cast<qint16>(mSelectedFst); }
  QString FstDescription(int iFstNumber) const;
  QString FstVersion(int iFstNum) const;
  bool busy() const { return mBusy; }

  // The controls.
  QTabBar* SSTab() const { return tabs_; }
  ui::Grid& grdFST(int index) const;
  ui::Grid& currentGrid() const { return grdFST(mSelectedFst - 1); }
  QTextEdit* txtOutput() const { return output_; }
  QSplitter* splitter() const { return splitter_; }
  QToolBar* FstToolbar() const { return toolbar_; }
  // Toolbar button n (1 to 17; separators too).
  QAction* button(int n) const { return buttons_.at(static_cast<size_t>(n)); }
  QMenuBar* menuBar() const { return menuBar_; }
  // Menu items by control array and index: "mnuFst", "mnuRead", "mnuKill",
  // "mnuEdit", "mnuView", "mnuBuild", "mnuMonitor", "mnuWindow".
  QAction* menuItem(const QString& array, int index) const;
  QToolButton* pickerButton() const { return picker_; }
  QComboBox* timeElementBox() const { return timeBox_; }
  QDateEdit* datePicker() const { return datePicker_; }

  // The commands.
  void SSTab_Click(int tab);
  void FstToolbar_ButtonClick(int n);
  // Empties the current page after the save question; false (nothing
  // erased) when the user chose to save and the save did not happen.
  bool EraseFst(bool allColumns);
  // The save question for the current page; false when the user chose to
  // save and the save did not happen (the page stays marked).
  bool AskSaveChanges();
  void InsertStep();
  void DeleteStep();
  void CopyCells();
  void PasteCells();
  void ClearSelectedCells();
  void SelectAllCells();
  void MoveToNextCell();
  void MoveToPreviousCell();
  // The "..." button of the cursor cell.
  void cmdButton_Click();
  // A click on the current grid at the last mouse position: the pickers on
  // the cursor cell's right end, elsewhere the in-place text box.
  void grdFST_Click();
  // The mouse over the current grid (twips from its top left corner).
  void grdFST_MouseMove(int x, int y);
  // The in-place text box of the step grid.
  ui::TextBox& cellTextBox() const;
  // How many step rows the current grid shows whole.
  void CountVisibleRows();
  int visibleRows() const { return mVisibleRows; }
  // A key typed into the current grid (as the grid's KeyPress gives it).
  void grdFST_KeyPress(int keyAscii);
  void grdFST_KeyDown(int keyCode, int shift);

  // Lets pending window events run; false when the window or its view went meanwhile.
  bool yieldToEvents();

  // The shared visible editor while it is loaded, else null.
  static frmFstEditor* loaded();
  static frmFstEditor* shared();

 private:
  // The constructor's steps.
  void buildLayout();
  void addPageGrid(int i);
  void buildCellTools();
  void connectFormEvents();
  // Setup's steps.
  fst::FstEditorFacts editorFacts();
  void setupPageGrid(int i);
  bool readFilePages();
  void showEditor();
  void buildToolbarAndMenus();
  void applyStates();
  void refreshPage(int page);
  void refreshCell(int page, int row, int col);
  void setDownloadEnabled(bool on);
  void showCellTools();
  void hideCellTools();
  void enterCell();
  void leaveCell();
  void activated();
  bool viewStillOpen() const;
  void runGuarded(const std::function<void()>& action);
  QString PickFstCommand(const QString& sCmd);
  QString PickFstArgument(const QString& command, int argNumber);
  // Writes a picked command and its prompts into the cursor row.
  void writePickedCommand(const QString& answer);
  void TextBox_KeyPress(int& keyAscii);
  void TextBox_Change();
  void bringCursorRowIntoView();
  // Left and Right: the grid's own move within the row, or a wrap to the next
  // or previous row after a press that could not move.
  void arrowKey(bool right);

  std::unique_ptr<fst::FstEditorModel> model_;
  std::unique_ptr<frmFstCommands> picker_form_;
  QToolBar* toolbar_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTextEdit* output_ = nullptr;
  QToolButton* picker_ = nullptr;
  QComboBox* timeBox_ = nullptr;
  QDateEdit* datePicker_ = nullptr;
  std::array<QAction*, 18> buttons_{};
  std::map<QString, std::vector<QAction*>> menuItems_;
  int mSelectedFst = 1;
  bool mGridMoved = false;
  int mMouseX = 0, mMouseY = 0;
  int mVisibleRows = 0;
  bool mBusy = false;
  bool mSetupDone = false;
  bool mRefreshing = false;
  QString mSavedCellText;
  std::shared_ptr<class ViewWindow> viewWindow_;

 public:
  // Compiles the selected page into FstCode(); its listing goes to the output pane.
  bool CompileFst();
  // Puts code back as steps on the selected page (erased by the caller).
  bool DisplayFst(qint16 iFstNumber, const QByteArray& code, qint16 iCodeSize);
  // F&ST > Print Preview and the toolbar's Print FST: the current page compiled and previewed.
  void PrintFst();
  // The Monitor submenu and the toolbar's Monitor FST: the FST read back
  // into its page and watched in the monitor (a running monitor comes to the front).
  void Monitor(int iFstNumber);
  // The code of the page compiled last.
  const QByteArray& FstCode() const { return mFstCode; }
  // The memory map of an online older controller, and the extra parameters' addresses.
  clsKivMem* KivMem() const { return mKivMem.get(); }
  const fst::FstExtraParameters* ExtraParameters() const { return mExtraParams.get(); }

  // --- the device, the configuration file and ".fst" files --------------------------------
  // Reads FST n of the device onto the selected page (erased by the caller).
  bool ReadFstFromKiv(qint16 iFstNumber);
  // Compiles the selected page, stops the FST when the user agrees, takes the
  // details and writes it in the device type's order; offers to start it.
  void DownloadFst();
  // Clears FST n by device group.
  void ClearFst(qint16 iFstNumber);
  // FST n of the .960 file onto the selected page (erased by the caller).
  bool ReadFstFromConfigFile(qint16 iFstNumber);
  // The selected page into the .960 file as FST n; true when saved.
  bool SaveFstToConfigFile(qint16 iFstNumber);
  // The text of page n.
  QString GetFstGridText(qint16 iFstNumber) const;
  // The hidden editor's services to the configuration save and download.
  QString GetFstText(qint16 iFstNum, const QByteArray& FstBuf, qint32 iCodeSize);
  bool RecompileFst(qint16 iFstNum, const QString& sText, QByteArray& FstBuf);
  // The ".fst" files of the selected page.
  QString SelectFileToOpen();
  // False when the file could not be read.
  bool ReadFstFromFile(const QString& path);
  bool WriteFstToFile();
  // The commands behind the toolbar and the menus.
  void ReadCommand();
  // Read From .FST File: the toolbar's button (`fromToolbar`) also makes the
  // page ready to save into a .960 file that keeps the FST text; the menu's
  // item leaves that to a compile.
  void ReadFileCommand(bool fromToolbar);

 private:
  void setupDeviceMap();
  fst::FstTarget target() const;
  // Steps put onto the selected page by `fill` (the decoder, the read-back),
  // its listing into the output pane; the caption follows a whole decode.
  bool fillPage(const std::function<bool(int page, fst::FstListingSink& listing)>& fill);
  // Makes page `page` the selected one without the tab strip's checks.
  void showPage(int page);
  // The output pane's text at its end.
  void appendOutput(const QString& text);
  // A write refused on a read-only editor (shown); true when refused.
  bool refusedReadOnly(const QString& what);
  bool mOpenedBefore = false;

  std::unique_ptr<clsKivMem> mKivMem;
  std::unique_ptr<fst::FstExtraParameters> mExtraParams;
  QByteArray mFstCode;
};

// The tool window's commands that are not built yet stay disabled.
namespace fsteditor {
// The command table every editor shares, read from the dictionary once.
const fst::FstCommandTable& commandTable();
}  // namespace fsteditor
