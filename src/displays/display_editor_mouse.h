// The display editor's mouse: what the objects on the canvas do with the
// mouse in edit mode (selection, the rubber band, moving the selection
// within its container, the eight sizing handles that resize the selected
// object within the limits of its kind) and in run mode (a button object
// that writes its value, check boxes and option buttons that pause the
// scan, the tab control's page switch that offers to save first).
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QRubberBand>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "displays/user_display_document.h"
#include "ui/control_drag.h"

class frmDisplay960;
class QKeyEvent;
class QMimeData;
class QToolBar;
struct DisplayObjectRecord;

// The geometry a handle drag starts from, in twips.
struct SizeAnchor {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Left = 0, Top = 0, Height = 0, Width = 0;
};

// The eight limits of an object's size and place, in twips.
struct ObjectLimitSet {
  double maxHeight = 0, minHeight = 0, maxWidth = 0, minWidth = 0;
  double largestBottom = 0, smallestTop = 0, largestRight = 0, smallestLeft = 0;
};

class DisplayEditorMouse : public QObject {
 public:
  explicit DisplayEditorMouse(frmDisplay960& window);
  ~DisplayEditorMouse() override;

  // Hooks the mouse of every control the canvas shows now (after each show).
  void attach();

  // --- the selection ---
  void ClearSelection();
  // Adds an object to the selection (the canvas: none, the display's own
  // properties); a position other than 0, 0 records its geometry as the
  // anchor of the next handle drag.
  void AddToSelectedControls(const QString& key, int x, int y);
  const QStringList& selectedControls() const { return mSelectedControls; }
  // The object the grid shows (empty: the display itself).
  const QString& currentObject() const { return mCurrentObject; }
  const SizeAnchor& sizeAnchor() const { return mSizeAnchor; }

  // --- the handles ---
  ObjectLimitSet ObjectLimits(const QString& key) const;
  void RefreshSelectionSizers();
  void HideSizers();
  // The handle widget `index` (0 .. 8n-1), null when none.
  QWidget* sizer(int index) const;
  void Sizers_MouseDown(int index, int button, int shift, int x, int y);
  void Sizers_MouseMove(int index, int button, int shift, int x, int y);
  void Sizers_MouseUp(int index, int button, int shift, int x, int y);

  // --- the objects' mouse ---
  void MyMouseDown(const QString& key, int button, int shift, int x, int y);
  void MyMouseMove(const QString& key, int button, int shift, int x, int y);
  void MyMouseUp(const QString& key, int button, int shift, int x, int y);
  // The drag of an object's outline over the control `targetKey` (empty: a
  // control of the window that is no display object): `state` 0 entered, 1
  // left, 2 moved over. Where no drop is taken the no-drop pointer shows.
  void MyDragOver(const QString& targetKey, int state);
  // The drag under way (its outline, its pointer), inactive when none.
  const ui::ControlDrag& drag() const { return drag_; }
  // The line, rectangle or oval of the display under x, y (twips in the
  // object `key`: a container or a picture), the lowest object number
  // first; on a hit x and y become the point in the shape's box. Empty when none.
  QString FindShapeAtPoint(const QString& key, int& x, int& y) const;
  // Whether the object `key` holds others: the canvas, a frame or a tab page.
  static bool IsContainer(const QString& key);
  // Whether the object `key` is one of the display's objects.
  bool IsDisplayObject(const QString& key) const;
  // The object whose container or place the mouse last acted on (a paste
  // goes there; an added object is dropped onto it).
  const QString& mouseObject() const { return mDropContainer; }

  // --- run mode ---
  // The button object's action: Action 1 writes its ButtonValue, then Update.
  void CommandButton_Click(const QString& key);
  // A check box or option button clicked: the value changed, the scan pauses.
  void ValueControl_Click(const QString& key);
  // The tab control shows another page (`previous` the page it showed).
  void TabControl_Click(int previous);

  // --- new objects (display_editor_drop.cpp) ---
  // The object tool bar: each kind's button drags a new object of its kind
  // onto the canvas, a frame or a tab page.
  void attachToolbox(QToolBar* tools);
  // The tool bar's kind being dragged (its button's position from 1; 0 none).
  int currentTool() const { return mCurrentTool; }
  // The outline a new object of a kind is dragged with, twips (width, height).
  static QSize newObjectSize(const QString& controlName);
  // A new object of `controlName` in the container `containerKey`, with the
  // catalogue's defaults, its caption or text its name and number; its key
  // (empty when the display cannot hold it: a second tab control).
  QString CreateNewObject(const QString& controlName, const QString& containerKey);
  // A drop of a drag (`source` an object key; "Label|0" a new object of a
  // kind) on the object `targetKey` at x, y (twips in the target): the
  // object goes into the container there (or beside the target), kept
  // inside it and on the 30-twip grid (lines as they are), and is
  // selected; a new one is made first and its first property opens. An
  // object moved keeps its press point under the pointer; a new one lands
  // with its corner at x, y. Its key, empty when nothing was placed.
  // `keepInside` false: the program's own rows (the quick display) stay
  // where they are put below the canvas's edge, which the canvas then grows to.
  QString MyDragDrop(const QString& source, const QString& targetKey, int x, int y, bool keepInside = true);
  // The toolbox's tools enabled, the Tab Control's only while the display holds none.
  void enableTools();
  // An item of the object pop-up menu: 1 to 13 add an object of that kind
  // (the catalogue's type numbers) where the mouse was last pressed; 15, 16
  // and 17 cut, copy and paste, 19 deletes, 21 and 22 show or hide the
  // editor's tool bar and the property pane.
  void mnuDisplayAdd_Click(int index);
  // Whether a drag may end on the object (the canvas, a tab page, a frame or
  // an object that sits in one; never a shape or the property frame).
  bool isDropTarget(const QString& targetKey) const;

  // --- keys (display_editor_keys.cpp) ---
  // A key in edit mode (`shift`: 1 Shift, 2 Ctrl, 4 Alt); true when it was
  // taken: F5 runs the display, Shift and Ctrl with an arrow resize and move
  // the selection, Ctrl+X, C and V cut, copy and paste it, Delete removes it.
  bool Form_KeyDown(int key, int shift);
  // Ctrl or Shift released: the handles show again; Esc let go in mode 1
  // resumes a paused scan.
  void Form_KeyUp(int key, int shift);
  // The window's key preview: keys typed in the property pane stay there.
  bool previewKeyDown(int key, int shift);
  void previewKeyUp(int key, int shift);
  // Rounds both values to the editor's 30-twip grid, halves up.
  static void SnapToGrid(int& left, int& top);
  // The objects last cut or copied, as they were then.
  int clipboardCount() const { return static_cast<int>(mClipboardObjects.size()); }

  // --- align, size and spacing (display_align.cpp) ---
  // An arrange command by its menu key ("Left", "Widest", "Vequal", ...) on
  // the selection, which it reads and never changes; false for another key.
  bool ArrangeSelection(const QString& commandKey);
  // The handles of every selected object shown again, the last one current.
  void ShowSelectionSizers();

  // Called when the selection or the object shown in the grid changes.
  std::function<void()> selectionChanged;
  // Called after an object's geometry changed (the grid shows it anew).
  std::function<void()> geometryChanged;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DisplayObjectRecord* record(const QString& key) const;
  QWidget* widgetOf(const QString& key) const;
  QString keyOfWidget(QObject* w) const;
  void applyGeometry(DisplayObjectRecord& o);
  void recordAnchor(const QString& key);
  QPoint toContainer(const QString& key, int x, int y) const;
  void clearHandles();
  bool filterEntryKey(const QString& key, QKeyEvent& event);
  bool typingInThePane() const;
  bool toolEvent(QObject* watched, QEvent* event);
  // The drag under way follows the mouse; the release drops it.
  bool dragMouseEvent(QEvent* event);
  void beginObjectDrag(const QString& key, QWidget* grabber);
  void dropDragged(const QString& source, QWidget* target, const QPointF& global, int grabX, int grabY);
  QString placeDropped(const QString& source, const QString& targetKey, int x, int y, int grabX, int grabY,
                       bool keepInside = true);
  // Puts an object's control into the control of its container key.
  void reparent(const DisplayObjectRecord& o);
  // The object holding `key` (a tab page: the tab control; the canvas: none).
  QString containerOf(const QString& key) const;
  bool isChildOf(const QString& key, const QString& ancestor) const;
  // An object's corner in its container, twips (a tab page: in the tab control).
  QPoint cornerOf(const QString& key) const;
  void pickInBand(const QString& releasedKey);
  void ArrangeZOrderNow();
  QPoint pointInContainer(const QString& key, int x, int y, const QString& containerKey) const;
  // The object key of the nearest canvas control of `w` (tab pages included).
  QString dropKeyOf(QObject* w) const;
  void resizeSelection(int key, int step);
  void moveSelection(int key, int step);
  void cutOrCopy(bool cut);
  void paste();
  void deleteSelection();
  void quickDisplay();
  // Removes an object from the display, and every object it held.
  void removeObject(const QString& key);
  // The inner size of an object's container, twips.
  QSize containerSize(const DisplayObjectRecord& o) const;

  frmDisplay960& window_;
  QStringList mSelectedControls;
  QString mCurrentObject;
  QString mDropContainer;
  int mLastClickX = 0, mLastClickY = 0;
  bool mResizing = false;
  SizeAnchor mSizeAnchor;
  // A press that may become a move of the selection (the press point in
  // the container, twips) or a rubber band.
  bool moving_ = false;
  bool moved_ = false;
  QPoint moveFrom_;
  QString moveContainer_;
  ui::ControlDrag drag_;
  bool dragNew_ = false;
  std::vector<std::pair<QString, SizeAnchor>> moveStart_;
  // Children of the canvas controls: gone when the canvas shows anew.
  QPointer<QRubberBand> band_;
  QString bandContainer_;
  QPoint bandFrom_;
  std::vector<QPointer<QWidget>> sizers_;
  bool mSwitchingTab = false;
  QPointer<QToolBar> tools_;
  int mCurrentTool = 0;
  QPointF toolPress_;
  QString toolKind_;
  // The control the key being handled was sent to.
  QPointer<QWidget> keyReceiver_;
  std::unique_ptr<QObject> keyWatch_;
  // The clipboard: each object cut or copied as it was then, with the
  // objects it held (a record, not the object: a paste after the object was
  // deleted still has its Tag and properties).
  std::vector<std::vector<DisplayObjectRecord>> mClipboardObjects;
  int shownTab_ = 0;
};
