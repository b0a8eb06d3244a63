// "Keypad Display Editor": the child window in which an engineer builds the
// menus and screens a flagship device shows on its keypad display. The tree
// of menus and screens is on the left; the property panel on the right shows
// the selected node: its screen properties, its line grid and field, and its
// group and user access. The display moves as one image between ".dcfg"
// files, the device and a ".960" configuration file. One editor for the
// program; opening it again for another view sets it up for that view.
#pragma once

#include <QString>
#include <memory>

#include "displays/keypad_access.h"
#include "displays/keypad_editing.h"
#include "displays/keypad_model.h"
#include "ui/form.h"

namespace ui {
class SplitterBar;
}
class QWidget;
class clsView;
struct KeypadTransfer;
namespace ui {
class ProgressBar;
}

class frmKeypadDisplayEditor : public ui::Form {
 public:
  frmKeypadDisplayEditor();
  ~frmKeypadDisplayEditor() override;

  // The one editor: the loaded one, or a new one.
  static frmKeypadDisplayEditor* shared();
  static frmKeypadDisplayEditor* loaded();

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;
  bool mBusy = false;
  QString mFileName;

  // Prepares the editor for mParentView and shows it among the main window's children.
  void Setup();

  keypad::KeypadDisplayModel& model() { return *model_; }
  keypad::KeypadAccessModel& access() { return *access_; }
  const keypad::KeypadClipboard& clipboard() const { return clipboard_; }
  bool extendedUsers() const { return access_ && access_->extendedUsers(); }
  bool dataChanged() const { return model_ && model_->mDataChanged; }

  // --- commands -------------------------------------------------------------
  void cmdButton_Click(int index);
  // A pop-up command on the selected node (the main window forwards its items).
  void mnuKeypadDisplay(int index);
  void mnuKeypadDisplayPopupAddScreen_Click(int index);
  // The pop-up's states over a node, as the main window shows them.
  keypad::PopupStates popupStatesFor(const QString& key) const;
  // Selects the node of that key, as a click on it does.
  void selectNode(const QString& key);
  void ShowNodeProperties();
  // 6 yes (saved), 7 no, 2 cancel.
  int PromptSaveChanges();

  // --- the line grid and the field ------------------------------------------
  void ShowLineEntries(int row, int col, bool keepScroll);
  void ShowFieldProperties();
  int GetCurrentLineNumber() const;
  int GetCurrentFieldNumber() const;
  void selectCell(int row, int col);

  // --- drag and drop: the tree's mouse in twips -------------------------------
  void treeMouseDown(int button, int x, int y);
  void treeMouseMove(int button, int x, int y);
  void treeDragOver(int x, int y);
  void treeDragDrop();
  bool treeDragging() const { return mDragging; }
  // The bar the user drags between the tree and the property area.
  QWidget* splitter() const;

 private:
  void buildControls();
  void buildTree();
  void buildScreenFrames();
  void buildFieldFrame();
  void buildAccessFrames();
  void buildButtons();
  void styleControls();
  void placeSplitter();
  void connectEvents();
  void newModels();
  void refreshTree();
  void addTreeNodes(const keypad::Node& node);
  void treeNodeClick(const QString& key);
  void treeKeyDown(int& keyCode, int shift);
  void treeMouseUp(int button, int x, int y);
  void afterLabelEdit(const QString& text);
  void startLabelEdit();
  void showRenamedMessage() const;
  void setButtonStates();
  void enableSaveButtons();
  void showAccess(const QString& text);
  void accessClick(bool group, int index);
  void highlightGroupUsers(int group);
  void highlightUserGroups(int user);
  void titleChanged();
  void titleValidate();
  void valueChanged(int element);
  void chooseTlp(int element);
  void choosePointTypes();
  void fieldTextChanged(int element);
  void fieldTypeClicked();
  void fieldJustifyClicked();
  void lengthValidate(bool& cancel);
  void fieldTlpClicked();
  void formatChecks(int which);
  void lineCommand(int index);
  void addEntry();
  void paintCell(const keypad::FieldRow& row);
  std::optional<keypad::ScreenRow> shownScreen() const;
  std::optional<keypad::FieldRow> currentField() const;
  void storeField(const keypad::FieldRow& row);
  // Transfers.
  void openFile();
  void readDevice();
  void saveAs();
  void downloadOrStore();
  bool Download();
  bool ReadDisplayFromDevice();
  bool WriteDisplayToConfigFile();
  bool readFromFile(const QString& path);
  bool treeWindowClosing() const;
  // Shows the progress bar for a transfer; hides it again when the transfer ends.
  KeypadTransfer startTransfer();
  void endTransfer();

  std::unique_ptr<keypad::KeypadDisplayModel> model_;
  std::unique_ptr<keypad::KeypadAccessModel> access_;
  keypad::KeypadClipboard clipboard_;
  // The view the working copy was made for, and that view's read-only flag:
  // Setup for another view that the user cancels goes back to them.
  std::weak_ptr<clsView> modelView_;
  bool modelReadOnly_ = false;
  // The editor as a window of its view: closing the view closes the editor.
  std::shared_ptr<class ViewWindow> viewWindow_;
  bool mLoading = false;
  bool keyBusy_ = false;
  // Drag and drop.
  bool mDragging = false;
  QString dragKey_;
  QString downKey_;
  int downX_ = 0, downY_ = 0;
  QString highlightKey_;
  ui::SplitterBar* splitter_ = nullptr;
  int treeWidthAtPress_ = 0;
  ui::ProgressBar* progress_ = nullptr;
  // The screen shown on the panel, by its ScreenID.
  qint32 shownId_ = 0;
};
