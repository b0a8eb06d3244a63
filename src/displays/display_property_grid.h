// The display editor's property frame: the grid of the properties of the
// object being edited (or of the display itself), one row per catalogue
// entry, with one editor laid over the value cell of the current row as its
// input type asks: a text box, a drop-down list, or a "..." button that
// opens the TLP selector, the point-type picker, the picture file dialog,
// the item list picker, the colour dialog or the expression builder. Every
// accepted change is stored in the object table, applied on the canvas and
// marks the display changed.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class frmDisplay960;
class frmExpressionBuilder;
struct DisplayObjectRecord;
struct ObjectPropertyDef;
namespace db { class Connection; }
namespace ui {
class CommandButton;
class ComboBox;
class Frame;
class Grid;
class Label;
class TextBox;
}  // namespace ui

class DisplayPropertyGrid {
 public:
  static constexpr int kRowHeight = 285;
  static constexpr int kMaxText = 50;

  // Builds the frame "frProperties" in the window's current area.
  explicit DisplayPropertyGrid(frmDisplay960& window);
  ~DisplayPropertyGrid();

  ui::Frame& frProperties() const { return *frame_; }
  ui::Grid& MSHFlexGrid() const { return *grid_; }
  ui::TextBox& EditBox() const { return *edit_; }
  ui::ComboBox& ListBox() const { return *list_; }
  ui::CommandButton& cmdCommon() const { return *common_; }
  ui::Label& lbProperties() const { return *caption_; }
  // The object the grid shows (empty: the display itself).
  const QString& currentObject() const { return object_; }
  QString cmdCommonTag() const { return commonTag_; }

  // Fills the grid with the properties of `objectKey` (empty: the display).
  // `force` refills even when the grid already shows that object.
  void ShowProperties(const QString& objectKey, bool force = false);
  // Places the editor of the current row.
  void MSHFlexGrid_RowColChange();
  void EditBox_Change();
  void ListBox_Click();
  void cmdCommon_Click();
  // Delete on a picture cell.
  void MSHFlexGrid_KeyDown(int keyCode);
  // Tab (next) and Shift+Tab round the rows; false when no editor shows.
  bool gridNav(bool next);
  // The mouse over the grid, in twips of the grid (column 1 only).
  void gridMouseMove(int x);

  // The text a value shows in the grid.
  QString GetPropertyDisplayValue(const ObjectPropertyDef& def, const QString& value) const;
  // The entries of a list property: text and value in list order.
  std::vector<std::pair<QString, int>> GetPropertyListItems(qint16 propertyTypeId) const;
  // Stores a property value of row `row` (from 1) of an object and applies it.
  void SavePropertyValue(const QString& objectKey, int row, const QString& value);
  // Makes a stored value show on the object (the display itself for an empty
  // key) by the property's number; false when it could not (reported).
  bool ApplyPropertyValue(const QString& objectKey, int row, const QString& value);

  // --- the pane: a frame floating over the canvas ---
  static constexpr int kPaneMinWidth = 1000;
  static constexpr int kPaneMaxWidth = 4000;
  static constexpr int kPaneEdge = 120;
  // Places the pane at the right of the canvas, below the editor's tool bars.
  void placePane();
  // The pane's mouse, in twips of the frame or of its title.
  void frProperties_MouseDown(int button, int x, int y);
  void frProperties_MouseMove(int button, int x, int y);
  void frProperties_MouseUp(int button, int x, int y);
  void lbProperties_MouseDown(int button, int x, int y);
  void lbProperties_MouseMove(int button, int x, int y);
  // The value column takes the grid's width that the names leave.
  void fitValueColumn();
  // Refits the editor over the value column to its width.
  void PositionPropertyEditor();
  // The pane's place and size in the window, twips.
  QRect paneTwips() const;

  frmExpressionBuilder* expressionBuilder() const;
  void unload();

 private:
  DisplayObjectRecord* record() const;
  const std::vector<ObjectPropertyDef>& defs() const { return defs_; }
  void hideEditors();
  void placeButton(int left, int top, int width);
  void setCell(int row, const QString& text);
  void storeShown(int row, const QString& shown, const QString& stored);
  std::shared_ptr<db::Connection> displayDb() const;
  // "12 - " and the description of a point type of the view; the text itself when none.
  QString pointTypeText(const QString& value) const;

  void setPaneTwips(int left, int top, int width);
  // The room the pane may take in the window: below the tool bars, inside the
  // canvas's scroll bars, twips.
  QRect paneRoom() const;

  frmDisplay960& window_;
  std::unique_ptr<QObject> paneFilter_;
  float mPaneDownX = 0, mPaneDownY = 0;
  bool paneResizing_ = false;
  int paneWidth_ = 3900;
  ui::Frame* frame_ = nullptr;
  ui::Label* caption_ = nullptr;
  ui::Grid* grid_ = nullptr;
  ui::TextBox* edit_ = nullptr;
  ui::ComboBox* list_ = nullptr;
  ui::CommandButton* common_ = nullptr;
  QString object_;
  bool showing_ = false;
  std::vector<ObjectPropertyDef> defs_;
  QString commonTag_;
  QString editText_;
  QString editStartText_;  // the cell's value when its editing began or Enter was last pressed
  bool mUpdating = false;
  bool mBusy = false;
  bool placing_ = false;
  int mGridMouseX = 0;
  mutable std::shared_ptr<db::Connection> db_;
  mutable frmExpressionBuilder* builder_ = nullptr;
};
