// The display editor's mouse: what the objects on the canvas do with the
// mouse in edit mode (selection, the rubber band, moving the selection
// within its container, the eight sizing handles that resize the selected
// object within the limits of its kind) and in run mode (a button object
// that writes its value, check boxes and option buttons that pause the
// scan, the tab control's page switch that offers to save first).
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRubberBand>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class frmDisplay960;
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

  // --- run mode ---
  // The button object's action: Action 1 writes its ButtonValue, then Update.
  void CommandButton_Click(const QString& key);
  // A check box or option button clicked: the value changed, the scan pauses.
  void ValueControl_Click(const QString& key);
  // The tab control shows another page (`previous` the page it showed).
  void TabControl_Click(int previous);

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
  std::vector<std::pair<QString, SizeAnchor>> moveStart_;
  // Children of the canvas controls: gone when the canvas shows anew.
  QPointer<QRubberBand> band_;
  QString bandContainer_;
  QPoint bandFrom_;
  std::vector<QPointer<QWidget>> sizers_;
  bool mSwitchingTab = false;
  int shownTab_ = 0;
};
