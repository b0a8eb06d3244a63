// HistoryPointGrid: the editing skeleton every editable history point grid
// shares. A grid `MSHFlexGrid` whose current cell is edited through overlay
// controls that follow the cell (the list `ComboBox(1)`, the text box
// `TextBox(0)` and the "..." TLP picker `cmdButton(99)`); Enter, Tab,
// Shift+Tab and the arrow keys walking the editable cells row by row (Tab
// and Shift+Tab through the form's focus chain); scrolling; the cells
// changed since the last read; and the buttons Update, OK, Cancel and Apply
// with a busy guard. A grid form adds its columns, its locked rows, its read
// (GetFormData) and its write (SaveFormData).
#pragma once

#include "history/history_screen.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>
#include <map>
#include <optional>

class QVBoxLayout;

namespace ui {
class Grid;
class ComboBox;
class TextBox;
class CommandButton;
}  // namespace ui

class HistoryPointGrid : public HistoryForm {
 public:
  // How a column's cells are edited.
  enum class CellEditor { None, List, Text, Picker };
  static constexpr int kPickerButton = 99;

  HistoryPointGrid(const QString& name, qint16 pointType);

  ui::Grid& MSHFlexGrid() const { return *grid_; }
  ui::ComboBox& ListOverlay() const { return *list_; }
  ui::TextBox& TextOverlay() const { return *text_; }
  ui::CommandButton& PickerButton() const { return *picker_; }
  ui::CommandButton& cmdButton(int index) const;

  void cmdButtonClick(int index) override;

  // The cell moves of the keyboard; true when the current cell moved.
  bool MoveToNextCell();
  bool MoveToPreviousCell();
  bool MoveUpOneRow();
  bool MoveDownOneRow();
  // Places the editor of the current cell (none on a locked row or column 0).
  void RefreshCellEditor();
  // (1, 1) current, no editor, nothing changed, Apply disabled.
  virtual void ResetGridEditing();

  // The text of an edited cell at its last change, when it changed since the last read.
  std::optional<QString> changedCell(int row, int col) const;
  int changedCellCount() const { return static_cast<int>(mChangedCells.size()); }
  // The rows wholly in sight below the header.
  int visibleRows() const;

  // ArchiveType and AvgRateType of each archive-type table row, and its Description.
  struct ArchiveCode {
    qint16 archiveType = 0;
    qint16 avgRateType = 0;
  };
  std::vector<ArchiveCode> mArchiveTypes;
  QStringList mArchiveTypeNames;

 protected:
  // --- what a grid form says ---
  virtual CellEditor cellEditor(int col) const = 0;
  virtual bool lockedRow(int row) const {
    (void)row;
    return false;
  }
  // Whether the list overlay drops open when it is placed on a cell.
  virtual bool dropsListOpen() const { return true; }
  // Reads the grid's values; false when the read failed (the grid keeps its content).
  virtual bool GetFormData() = 0;
  // Writes the changed cells; false when nothing could be written (the edits stay).
  virtual bool SaveFormData() = 0;

  // Reads an archive-type table (a query in ArchiveTypeID order) into
  // mArchiveTypes, mArchiveTypeNames and the list overlay.
  void loadArchiveTypes(const QString& query);
  // The description of the first row of both codes; empty when none matches.
  QString archiveTypeName(qint16 archiveType, qint16 avgRateType) const;
  // The codes a description stands for (0 and 0 for an empty text); none for a text no row has.
  std::optional<ArchiveCode> archiveCodesOf(const QString& description) const;

  // The list entries of the list overlay, with their item data from 0.
  void fillList(const QStringList& entries);
  // Selects the list entry of exactly `text`, else entry 0, without counting as an edit.
  void SelectComboText(const QString& text);
  // Records the current cell as changed (Apply enabled) unless the form itself set it.
  void SetCellChanged();
  void forgetChangedCell(int row, int col);
  void forgetChangedCells() { mChangedCells.clear(); }
  // The three columns Point, Archive Type and Archive Point over `dataRows`
  // rows: the header kept in sight, the widths of the titles padded with
  // blanks, column 0 centred and the others left aligned.
  // Further columns after them: each title with the blanks its width is padded with.
  void setupArchiveColumns(int dataRows, int archivePointPad,
                           const std::vector<std::pair<QString, int>>& moreColumns = {});
  // The grid taken out of the form's rows into a column of its own at the
  // same place, for a form that puts controls above or beside it.
  QVBoxLayout& gridColumn();
  // A further button in the button row, on the left of Update.
  ui::CommandButton& addButtonBeforeUpdate(int index, const QString& caption);
  // Hides the list, text and picker overlays.
  void hideCellEditors() { hideEditors(); }
  // How the grid's size follows the window's: in both directions, in height
  // only (as wide as its columns), or not at all.
  enum class GridSize { Grows, FixedWidth, Fixed };
  // Ends a grid's setup: redrawing on, (0, 0) current, every column in
  // sight, and the height the window gives it from `heightTwips` on (a
  // fixed grid: that height).
  void finishGridSetup(int heightTwips, GridSize size = GridSize::Grows);
  // Locked cells' look: the button face over the rows given (columns 1 to the last).
  void greyRows(int firstRow, int lastRow);
  // Reports a run-time error of a procedure in the layout the forms share
  // (the form's name, ": ", the procedure, a line break, "Error " and the number, the description).
  void reportProcedureError(const QString& procedure, const rt::Error& e) const;
  // A button's press as one busy step (none while another runs): the grid
  // locked and the wait pointer shown while `press` runs, both restored once
  // the events are handled, and the form closed when `press` says so.
  void pressAsBusyStep(const std::function<bool()>& press);

  bool focusChainStep(bool next) override;
  bool marksChange(int index) const override;

  bool mSelectingListItem = false;
  bool mScrollingByCode = false;

 private:
  void hideEditors();
  void focusOn(QWidget* widget);
  void listClicked();
  void pick();
  void gridScrolled();
  void keyDown(int& keyCode, int shift, bool upDownToo);
  bool focusInGrid() const;
  bool rereadAfter(const char* procedure);

  // Set while the form shows and hides its editors: hiding the editor with
  // the focus asks for the next in the focus chain, which is no user's Tab.
  bool placingEditors_ = false;
  ui::Grid* grid_ = nullptr;
  ui::ComboBox* list_ = nullptr;
  ui::TextBox* text_ = nullptr;
  ui::CommandButton* picker_ = nullptr;
  QVBoxLayout* gridColumn_ = nullptr;
  std::map<QString, QString> mChangedCells;
};
