// The display editor's mouse on the canvas objects and the sizing handles,
// and the run-mode clicks of button objects, value controls and tab pages.
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/display_run_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "formkit/common_handlers.h"
#include "formkit/form_def.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/control.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/twip_canvas.h"

namespace {

constexpr qint16 kModeEditing = 2;
constexpr int kUpdateButton = 3;
// Side of a square handle, in twips.
constexpr int kSizerSize = 90;
constexpr double kNoMaximum = 1000000;
// Must agree with the same pair in display_editor_keys.cpp: containerSize there and ObjectLimits
// here both derive a page's size from the tab control's record.
constexpr int kTabPageWidthLess = 60, kTabPageHeightLess = 360;
// Marks a widget as a handle and carries its index; eventFilter uses it to tell handles from
// display objects.
const char* const kSizerProperty = "displaySizer";

bool isLine(const DisplayObjectRecord& o) { return o.ControlName == QLatin1String("Line"); }

// A handle's role runs top, bottom, right, left, top-left, bottom-right, bottom-left, top-right
// for 0 to 7. The positions in RefreshSelectionSizers and the switch in Sizers_MouseMove depend on
// the same order. A line uses just 2 and 3, for its end points.
ui::MousePointer pointerOfHandle(int k, bool line) {
  switch (k) {
    case 0: case 1: return ui::MousePointer::SizeNS;
    case 2: case 3: return line ? ui::MousePointer::Cross : ui::MousePointer::SizeWE;
    case 4: case 5: return ui::MousePointer::SizeNWSE;
    default: return ui::MousePointer::SizeNESW;
  }
}

}  // namespace

namespace {

// Notes the control each key is bound for, ahead of the window's key preview.
class KeyReceiverWatch : public QObject {
 public:
  explicit KeyReceiverWatch(QPointer<QWidget>& into) : into_(into) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
      if (auto* w = qobject_cast<QWidget*>(watched)) into_ = w;
    // The watch just takes note: the event goes on to the other filters and to its receiver.
    return false;
  }

 private:
  // Refers to the pointer handed to the constructor, which must outlive this filter. As a QPointer
  // it turns null when the noted widget is deleted.
  QPointer<QWidget>& into_;
};

}  // namespace

DisplayEditorMouse::DisplayEditorMouse(frmDisplay960& window)
    : window_(window), keyWatch_(std::make_unique<KeyReceiverWatch>(keyReceiver_)) {
  // The drag reports the widget under the pointer; it is turned into an object key here before the
  // drop is judged.
  drag_.dragOver = [this](QWidget* target, int state) { MyDragOver(dropKeyOf(target), state); };
  // Installed after the window's key preview, so it runs before it.
  QCoreApplication::instance()->installEventFilter(keyWatch_.get());
}

DisplayEditorMouse::~DisplayEditorMouse() = default;

DisplayObjectRecord* DisplayEditorMouse::record(const QString& key) const { return window_.document().objectOfKey(key); }

QWidget* DisplayEditorMouse::widgetOf(const QString& key) const { return window_.canvas().control(key); }

// Climbs from the widget through its parents until one is a display object, so that an inner part,
// such as the line edit inside a combo box, resolves to the object around it. The name must lead
// back to the same widget, or an inner widget with a like name would be mistaken for an object.
// Empty when the climb leaves the canvas.
QString DisplayEditorMouse::keyOfWidget(QObject* w) const {
  for (QObject* o = w; o; o = o->parent()) {
    auto* widget = qobject_cast<QWidget*>(o);
    if (widget && window_.canvas().control(widget->objectName()) == widget) return widget->objectName();
    if (o == window_.canvas().canvas()) return ObjectKey(displayctl::kCanvas, 0);
  }
  return {};
}

void DisplayEditorMouse::attach() {
  // The handles were children of controls the canvas just replaced.
  sizers_.clear();
  band_.clear();
  UserDisplayCanvas& canvas = window_.canvas();
  canvas.canvas()->installEventFilter(this);
  canvas.canvas()->setAcceptDrops(true);
  // The editor's keys reach it through the window's key preview.
  canvas.canvas()->setFocusPolicy(Qt::StrongFocus);
  // A Qt event filter sees just the events of the object it is installed on, so inner widgets get
  // it as well.
  for (QWidget* w : canvas.canvas()->findChildren<QWidget*>()) {
    w->installEventFilter(this);
    w->setAcceptDrops(true);
  }
  enableTools();
  for (QAbstractButton* b : canvas.canvas()->findChildren<QAbstractButton*>()) {
    const QString key = b->objectName();
    if (!record(key)) continue;
    // The key is captured by value and the mode is read at the time of the click, so one
    // connection serves both editing and running.
    QObject::connect(b, &QAbstractButton::clicked, this, [this, key] {
      if (window_.DisplayMode() == kModeEditing) return;
      if (key.startsWith(QLatin1String("CommandButton|"))) CommandButton_Click(key);
      else ValueControl_Click(key);
    });
  }
  if (QTabWidget* tab = canvas.tabControl()) {
    // The signal tells the new index alone. The page being left is remembered here, because
    // TabControl_Click has to show it again while it asks about unsaved data.
    shownTab_ = tab->currentIndex();
    QObject::connect(tab, &QTabWidget::currentChanged, this, [this](int) {
      const int previous = shownTab_;
      if (QTabWidget* t = window_.canvas().tabControl()) shownTab_ = t->currentIndex();
      TabControl_Click(previous);
    });
  }
  // The selection survives a new showing of the same objects.
  QStringList kept;
  for (const QString& key : mSelectedControls)
    if (widgetOf(key)) kept << key;
  mSelectedControls = kept;
  // The current object is checked on its own, as it can be set while the selection is empty.
  if (!mCurrentObject.isEmpty() && !widgetOf(mCurrentObject)) mCurrentObject.clear();
  if (window_.DisplayMode() == kModeEditing) RefreshSelectionSizers();
}

// ------------------------------------------------------------ selection --

void DisplayEditorMouse::ClearSelection() {
  // Leaves mCurrentObject as it is; callers that want no current object clear it themselves.
  mSelectedControls.clear();
  clearHandles();
}

void DisplayEditorMouse::clearHandles() {
  // A handle that died with its parent control reads as null here, and deleting null does nothing.
  for (const QPointer<QWidget>& s : sizers_) delete s.data();
  sizers_.clear();
}

// Stores the geometry that handle drags are measured from. A key without a record leaves the old
// anchor in place.
void DisplayEditorMouse::recordAnchor(const QString& key) {
  const DisplayObjectRecord* o = record(key);
  if (!o) return;
  SizeAnchor a;
  if (isLine(*o)) {
    a.X1 = o->X1, a.Y1 = o->Y1, a.X2 = o->X2, a.Y2 = o->Y2;
    // A line also gets a box, whichever way it was drawn: X1 900 and X2 300 give Left 300 and
    // Width 600.
    a.Left = std::min(o->X1, o->X2), a.Top = std::min(o->Y1, o->Y2);
    a.Height = std::abs(o->Y2 - o->Y1), a.Width = std::abs(o->X2 - o->X1);
  } else {
    a.Left = o->Left, a.Top = o->Top, a.Height = o->Height, a.Width = o->Width;
  }
  mSizeAnchor = a;
}

// Adds an object to the selection, or makes it current if it is already there, and rebuilds the
// handles. A position of 0, 0 means there was no click, and the size anchor is then left alone.
void DisplayEditorMouse::AddToSelectedControls(const QString& key, int x, int y) {
  QString k = key;
  // A tab page stands for the tab control.
  if (k.startsWith(displayctl::kTabPage + QLatin1Char('|'))) k = ObjectKey(QStringLiteral("TabControl"), 0);
  // The canvas is not selectable: this drops the current object but not the selection list, which
  // callers empty beforehand when that is wanted.
  if (k == ObjectKey(displayctl::kCanvas, 0) || !record(k)) {
    mCurrentObject.clear();
    if (selectionChanged) selectionChanged();
    return;
  }
  if (QWidget* w = widgetOf(k); w && !isLine(*record(k))) w->raise();
  if (mSelectedControls.contains(k)) {
    mCurrentObject = k;
  } else {
    // Selected objects share one container, judged by the first of them, because a group is moved
    // in the coordinates of a single container. An object from elsewhere is ignored.
    if (!mSelectedControls.isEmpty() && record(mSelectedControls.first())->ContainerKey != record(k)->ContainerKey) return;
    mSelectedControls << k;
    mCurrentObject = k;
  }
  if (x != 0 || y != 0) recordAnchor(k);
  RefreshSelectionSizers();
  if (selectionChanged) selectionChanged();
}

// -------------------------------------------------------------- limits --

ObjectLimitSet DisplayEditorMouse::ObjectLimits(const QString& key) const {
  // Builds the limits in layers: general values, then the edges of the container, then what the
  // kind of object changes. Lines return early and Sizers_MouseMove does not apply limits to them.
  ObjectLimitSet l;
  const DisplayObjectRecord* o = record(key);
  if (!o) return l;
  if (isLine(*o)) {
    l.minHeight = 30;
    l.minWidth = 30;
    return l;
  }
  l.maxHeight = kNoMaximum;
  l.maxWidth = kNoMaximum;
  l.minHeight = 240;
  l.minWidth = 240;
  // The container's inner size: a frame object or tab page by its own size,
  // the canvas by the room it shows.
  double innerHeight = 0, innerWidth = 0;
  const bool onCanvas = o->ContainerKey.isEmpty() || o->ContainerKey == ObjectKey(displayctl::kCanvas, 0);
  if (const DisplayObjectRecord* frame = record(o->ContainerKey)) {
    innerHeight = frame->Height;
    innerWidth = frame->Width;
  } else if (o->ContainerKey.startsWith(displayctl::kTabPage + QLatin1Char('|'))) {
    const DisplayObjectRecord* tab = record(ObjectKey(QStringLiteral("TabControl"), 0));
    innerHeight = tab ? std::max(0, tab->Height - kTabPageHeightLess) : 0;
    innerWidth = tab ? std::max(0, tab->Width - kTabPageWidthLess) : 0;
  } else {
    const QWidget* canvas = window_.canvas().canvas();
    innerHeight = ui::pixelsToTwips(canvas->height());
    innerWidth = ui::pixelsToTwips(canvas->width());
  }
  // A margin of 60 twips is kept at the far edges: a container 12000 wide lets an object reach
  // 11940.
  l.largestBottom = innerHeight - 60;
  l.largestRight = innerWidth - 60;
  l.smallestLeft = 60;
  // On the canvas nothing lies under a tool bar: the canvas begins below it.
  l.smallestTop = onCanvas ? 30 : 120;
  const QString& n = o->ControlName;
  if (n == QLatin1String("Label")) {
    l.minHeight = 210;
  } else if (n == QLatin1String("TextBox")) {
    l.minHeight = 285;
  } else if (n == QLatin1String("OptionButton") || n == QLatin1String("CheckBox")) {
    // Equal least and greatest heights fix the height, so dragging a handle changes just the
    // width.
    l.minHeight = l.maxHeight = 195;
  } else if (n == QLatin1String("Frame")) {
    l.minHeight = 255;
  } else if (n == QLatin1String("imComboBox")) {
    // The height comes from the size hint of a throwaway combo box, so it follows the font and
    // style in use.
    l.minHeight = l.maxHeight = ui::pixelsToTwips(QComboBox().sizeHint().height());
  } else if (n == QLatin1String("TabControl")) {
    const QTabWidget* tab = window_.canvas().tabControl();
    // The same least height as in resizeSelection, so that mouse and arrow keys stop at one limit.
    l.minHeight = (tab ? ui::pixelsToTwips(tab->tabBar()->sizeHint().height()) : 0) + 120;
    l.minWidth = 4920;
  } else if (n == QLatin1String("Rectangle")) {
    l.minHeight = l.minWidth = 60;
  } else if (n == QLatin1String("Oval")) {
    l.minHeight = l.minWidth = 120;
  }
  return l;
}

// ------------------------------------------------------------- handles --

QWidget* DisplayEditorMouse::sizer(int index) const {
  // Null both for an index out of range and for a handle that was destroyed with its parent.
  return index >= 0 && index < static_cast<int>(sizers_.size()) ? sizers_[index].data() : nullptr;
}

void DisplayEditorMouse::HideSizers() {
  // A handle being pressed keeps the mouse: it stops showing, not existing.
  for (const QPointer<QWidget>& s : sizers_)
    if (s) s->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
}

void DisplayEditorMouse::RefreshSelectionSizers() {
  // The handles are rebuilt from scratch, eight for each selected object that has a record and a
  // widget. Outside editing mode the call just removes them.
  clearHandles();
  if (window_.DisplayMode() != kModeEditing) return;
  for (int n = 0; n < mSelectedControls.size(); ++n) {
    const DisplayObjectRecord* o = record(mSelectedControls[n]);
    QWidget* w = widgetOf(mSelectedControls[n]);
    if (!o || !w) continue;
    // Handles are siblings of the object inside its container, so the record's coordinates can be
    // used unchanged.
    QWidget* container = window_.canvas().control(o->ContainerKey);
    if (!container) container = window_.canvas().canvas();
    const int half = kSizerSize / 2, side = kSizerSize;
    // Just outside the object's box, by the handle's role.
    const int l = o->Left, t = o->Top, r = o->Left + o->Width, b = o->Top + o->Height;
    // Centres the handle on the side: Left 300 and Width 600 give 300 + 300 - 45 = 555, and the
    // handle spans 555 to 645 around the middle at 600.
    const int cx = l + o->Width / 2 - half, cy = t + o->Height / 2 - half;
    const std::array<QPoint, 8> at = {QPoint(cx, t - side),        QPoint(cx, b), QPoint(r, cy),        QPoint(l - side, cy),
                                      QPoint(l - side, t - side), QPoint(r, b),  QPoint(l - side, b), QPoint(r, t - side)};
    for (int k = 0; k < 8; ++k) {
      auto* s = new QWidget(container);
      s->setObjectName(QStringLiteral("Sizers|") + QString::number(8 * n + k));
      // The index holds both the object and the role. The right handle of the third object is 8 *
      // 2 + 2 = 18, and the remainder by 8 gives role 2 back.
      s->setProperty(kSizerProperty, 8 * n + k);
      s->setAttribute(Qt::WA_StyledBackground, true);
      s->setStyleSheet(QStringLiteral("background: #000080; border: 1px solid white;"));
      QPoint p = at[k];
      // A line's two handles are centred on its end points.
      if (isLine(*o)) p = (k == 2 ? QPoint(o->X2, o->Y2) : QPoint(o->X1, o->Y1)) - QPoint(half, half);
      ui::TwipCanvas::setGeometryTwips(s, p.x(), p.y(), kSizerSize, kSizerSize);
      ui::setMousePointer(*s, pointerOfHandle(k, isLine(*o)));
      s->installEventFilter(this);
      // A line shows only its two end points.
      s->setVisible(!isLine(*o) || k == 2 || k == 3);
      // Raised above its siblings, or a neighbouring object could cover it and take the press.
      s->raise();
      sizers_.push_back(s);
    }
  }
}

// Carries the record's numbers to the other places that hold them: the text in Values and the
// widget on the canvas. Code that changes the numbers has to call this, or those two fall behind.
// The record is updated even when no widget exists.
void DisplayEditorMouse::applyGeometry(DisplayObjectRecord& o) {
  QWidget* w = widgetOf(o.key());
  if (isLine(o)) {
    o.Values.set(QStringLiteral("X1"), QString::number(o.X1));
    o.Values.set(QStringLiteral("Y1"), QString::number(o.Y1));
    o.Values.set(QStringLiteral("X2"), QString::number(o.X2));
    o.Values.set(QStringLiteral("Y2"), QString::number(o.Y2));
    if (auto* line = dynamic_cast<ui::TwipShape*>(w)) line->setLineTwips(o.X1, o.Y1, o.X2, o.Y2);
  } else {
    o.Values.set(QStringLiteral("Top"), QString::number(o.Top));
    o.Values.set(QStringLiteral("Left"), QString::number(o.Left));
    o.Values.set(QStringLiteral("Height"), QString::number(o.Height));
    o.Values.set(QStringLiteral("Width"), QString::number(o.Width));
    if (w) ui::TwipCanvas::setGeometryTwips(w, o.Left, o.Top, o.Width, o.Height);
    // A text object's "..." picker button stays beside it.
    if (QPushButton* button = window_.canvas().tlpButton(o.key()))
      ui::TwipCanvas::setGeometryTwips(button, o.Left + o.Width + UserDisplayCanvas::kTlpButtonGap, o.Top,
                                       UserDisplayCanvas::kTlpButtonSize, UserDisplayCanvas::kTlpButtonSize);
  }
  if (o.ControlName == QLatin1String("TabControl")) {
    // The page shown follows the tab control's size.
    const QTabWidget* tab = window_.canvas().tabControl();
    if (QWidget* page = widgetOf(ObjectKey(displayctl::kTabPage, tab ? tab->currentIndex() : 0)))
      page->setMinimumSize(ui::twipsToPixels(std::max(0, o.Width - kTabPageWidthLess)),
                           ui::twipsToPixels(std::max(0, o.Height - kTabPageHeightLess)));
  }
  // Set on each call, even when the caller's step was refused and the numbers are as before.
  window_.mDisplayChanged() = true;
}

void DisplayEditorMouse::Sizers_MouseDown(int, int button, int, int x, int y) {
  if (button != ui::kLeftButton) return;
  // With several objects selected Sizers_MouseMove does nothing, so the handles stay in view.
  if (mSelectedControls.size() == 1) HideSizers();
  // The drag starts from the object as it stands, however it was selected.
  recordAnchor(mCurrentObject);
  mLastClickX = x;
  mLastClickY = y;
  mResizing = true;
}

void DisplayEditorMouse::Sizers_MouseMove(int index, int button, int, int x, int y) {
  // Resizing takes a press that began on a handle, the left button alone and a single selected
  // object.
  if (button == 0 || mSelectedControls.size() > 1 || button != ui::kLeftButton || !mResizing) return;
  DisplayObjectRecord* o = record(mCurrentObject);
  if (!o) return;
  try {
    // The distance is the total since the press, added to the anchor and not to the last size, so
    // clamped steps do not add up and the edge returns with the mouse. It holds because handles
    // are not repositioned during the drag, which keeps x and y relative to the place of the
    // press.
    const int dx = x - mLastClickX, dy = y - mLastClickY;
    const int k = index % 8;
    if (isLine(*o)) {
      if (k == 2) o->X2 = mSizeAnchor.X2 + dx, o->Y2 = mSizeAnchor.Y2 + dy;
      else if (k == 3) o->X1 = mSizeAnchor.X1 + dx, o->Y1 = mSizeAnchor.Y1 + dy;
      applyGeometry(*o);
    } else {
      const ObjectLimitSet l = ObjectLimits(mCurrentObject);
      // Moves the top edge and holds the bottom one. With Top 600, Height 300 and a drag of 200
      // down, the result would be 800 and 100; a least height of 240 turns it into Top 660 and
      // Height 240, and the bottom stays at 900.
      auto top = [&] {
        const double bottom = o->Top + o->Height;
        double t = mSizeAnchor.Top + dy, h = mSizeAnchor.Height - dy;
        if (t < l.smallestTop) t = l.smallestTop, h = bottom - l.smallestTop;
        if (h < l.minHeight) h = l.minHeight, t = bottom - l.minHeight;
        else if (h > l.maxHeight) h = l.maxHeight, t = bottom - l.maxHeight;
        o->Top = static_cast<int>(t);
        o->Height = static_cast<int>(h);
      };
      // Moves the bottom edge with Top fixed. With Top 1000 and a largest bottom of 2940, the
      // height stops at 1940.
      auto bottom = [&] {
        double h = mSizeAnchor.Height + dy;
        if (h < l.minHeight) h = l.minHeight;
        else if (h > l.maxHeight) h = l.maxHeight;
        else if (o->Top + h > l.largestBottom) h = l.largestBottom - o->Top;
        o->Height = static_cast<int>(h);
      };
      auto right = [&] {
        double w = mSizeAnchor.Width + dx;
        if (w < l.minWidth) w = l.minWidth;
        else if (w > l.maxWidth) w = l.maxWidth;
        else if (o->Left + w > l.largestRight) w = l.largestRight - o->Left;
        o->Width = static_cast<int>(w);
      };
      // The mirror of top() for the left edge: the right edge r is held, and Left is worked back
      // from it when the width reaches its least value.
      auto left = [&] {
        const double r = o->Left + o->Width;
        double lft = mSizeAnchor.Left + dx, w = mSizeAnchor.Width - dx;
        if (lft < l.smallestLeft) lft = l.smallestLeft, w = r - l.smallestLeft;
        if (w < l.minWidth) w = l.minWidth, lft = r - l.minWidth;
        o->Left = static_cast<int>(lft);
        o->Width = static_cast<int>(w);
      };
      // A corner handle runs two edge functions. One changes the vertical numbers and the other
      // the horizontal ones, so their order makes no difference.
      switch (k) {
        case 0: top(); break;
        case 1: bottom(); break;
        case 2: right(); break;
        case 3: left(); break;
        case 4: top(), left(); break;
        case 5: bottom(), right(); break;
        case 6: bottom(), left(); break;
        default: top(), right(); break;
      }
      applyGeometry(*o);
    }
  } catch (const rt::Error& e) {
    // The error is reported here because this runs inside Qt's event delivery, which an exception
    // must not pass through.
    ui::reportError(QString::fromLatin1(frmDisplay960::kName) + QStringLiteral(":Sizers_MouseMove Error "), e);
  }
}

void DisplayEditorMouse::Sizers_MouseUp(int, int, int, int, int) {
  // A release without a press on a handle before it changes nothing.
  if (!mResizing) return;
  mResizing = false;
  recordAnchor(mCurrentObject);
  RefreshSelectionSizers();
  if (geometryChanged) geometryChanged();
}

// -------------------------------------------------------- object mouse --

QPoint DisplayEditorMouse::toContainer(const QString& key, int x, int y) const {
  // Turns a point inside an object into one of its container by adding the object's corner; for a
  // line that is the upper left of its box. A key without a record returns the point unchanged.
  const DisplayObjectRecord* o = record(key);
  if (!o) return {x, y};
  if (isLine(*o)) return {std::min(o->X1, o->X2) + x, std::min(o->Y1, o->Y2) + y};
  return {o->Left + x, o->Top + y};
}

void DisplayEditorMouse::ArrangeZOrderNow() { DisplayRunState::ArrangeZOrder(window_.document(), window_.canvas()); }

// Converts a point in twips from one object's coordinates to those of a container around it. Qt's
// mapTo expects the target to be an ancestor of the source widget.
QPoint DisplayEditorMouse::pointInContainer(const QString& key, int x, int y, const QString& containerKey) const {
  if (key == containerKey) return {x, y};
  QWidget* from = key == ObjectKey(displayctl::kCanvas, 0) ? window_.canvas().canvas() : widgetOf(key);
  QWidget* to = window_.canvas().control(containerKey);
  if (!to) to = window_.canvas().canvas();
  if (!from) return {x, y};
  // Goes through QPointF, so fractions of a pixel survive the trip and rounding happens once, back
  // in twips.
  const QPointF p = from->mapTo(to, QPointF(x / double(ui::kTwipsPerPixel), y / double(ui::kTwipsPerPixel)));
  return {static_cast<int>(std::lround(p.x() * ui::kTwipsPerPixel)), static_cast<int>(std::lround(p.y() * ui::kTwipsPerPixel))};
}

void DisplayEditorMouse::beginObjectDrag(const QString& key, QWidget* grabber) {
  const DisplayObjectRecord* o = record(key);
  QWidget* w = widgetOf(key);
  if (!o || !w) return;
  // The outline of the object where it stands; the object stays until the drop.
  QRect box = isLine(*o) ? QRect(std::min(o->X1, o->X2), std::min(o->Y1, o->Y2), std::abs(o->X2 - o->X1),
                                 std::abs(o->Y2 - o->Y1))
                         : QRect(o->Left, o->Top, o->Width, o->Height);
  QWidget* surface = window_.canvas().canvas();
  QWidget* container = window_.canvas().control(o->ContainerKey);
  if (!container) container = surface;
  // The outline is drawn on the canvas, while the record counts from the object's own container,
  // so the corner is mapped across first. For an object inside a frame this adds the frame's
  // offset.
  const QPoint corner = container->mapTo(surface, QPoint(ui::twipsToPixels(box.left()), ui::twipsToPixels(box.top())));
  ClearSelection();
  // The key travels as the drag's tag, and MyMouseUp reads it back to know which object was
  // dropped.
  drag_.begin(&window_, surface, grabber ? grabber : w,
              QRect(corner, QSize(ui::twipsToPixels(box.width()), ui::twipsToPixels(box.height()))),
              QPoint(ui::twipsToPixels(mLastClickX), ui::twipsToPixels(mLastClickY)), key);
  // Tells MyMouseUp that an existing object is being dragged, not a new one.
  dragNew_ = false;
}

// Decides what a press starts: selecting, a rubber band, a group move or the drag of one object.
// It leaves that in band_, moving_ or drag_, which the move and release handlers then follow.
void DisplayEditorMouse::MyMouseDown(const QString& key, int button, int shift, int x, int y) {
  if (window_.DisplayMode() != kModeEditing) return;
  // Takes the focus away from the property editors; otherwise typingInThePane would keep the
  // editor's keys from working after a click on the canvas.
  window_.canvas().canvas()->setFocus();
  mLastClickX = x;
  mLastClickY = y;
  mDropContainer = key;
  moving_ = false;
  moved_ = false;
  // While the tab order is being set a click selects one object, and no drag or band starts.
  if (window_.settingTabOrder()) {
    if (key != ObjectKey(displayctl::kCanvas, 0)) {
      ClearSelection();
      AddToSelectedControls(key, x, y);
    }
    return;
  }
  // A press on a line, rectangle or oval reaches the control beneath it.
  QString k = key;
  // px and py go with k, the object finally meant, while x and y stay relative to key, the widget
  // pressed. FindShapeAtPoint may change the first pair.
  int px = x, py = y;
  bool shapePress = false;
  const DisplayObjectRecord* pressed = record(key);
  if (IsContainer(key) || (pressed && pressed->ControlName == QLatin1String("Image"))) {
    if (const QString shape = FindShapeAtPoint(key, px, py); !shape.isEmpty()) {
      k = shape;
      mLastClickX = px;
      mLastClickY = py;
      mDropContainer = shape;
      shapePress = true;
    }
  }
  const bool canvas = k == ObjectKey(displayctl::kCanvas, 0);
  const bool page = k.startsWith(displayctl::kTabPage + QLatin1Char('|'));
  const QString tabKey = ObjectKey(QStringLiteral("TabControl"), 0);
  // A right press on an object already selected leaves the group alone, so the menu that opens on
  // release finds the whole selection.
  if (button == ui::kRightButton) {
    if (canvas) {
      ClearSelection();
      AddToSelectedControls(k, 0, 0);
    } else if (!mSelectedControls.contains(page ? tabKey : k)) {
      ClearSelection();
      AddToSelectedControls(k, px, py);
    }
    return;
  }
  if (button != ui::kLeftButton) return;
  // A band that is not null is what MyMouseMove and MyMouseUp take as a sign that one is being
  // drawn, so any old one is deleted before the new one is stored.
  auto startBand = [&] {
    QWidget* w = canvas ? window_.canvas().canvas() : widgetOf(k);
    if (!w) return;
    bandContainer_ = k;
    bandFrom_ = QPoint(x, y);
    delete band_.data();
    band_ = new QRubberBand(QRubberBand::Rectangle, w);
    band_->setGeometry(ui::twipsToPixels(x), ui::twipsToPixels(y), 0, 0);
    band_->show();
  };
  // With Shift or Ctrl alone the selection is kept and added to: a press on a container draws a
  // band, a press on another object adds that object.
  if (shift == 1 || shift == 2) {
    if (IsContainer(k)) startBand();
    else AddToSelectedControls(k, px, py);
    return;
  }
  // Shift and Ctrl together, or with Alt: nothing more.
  if (shift != 0) return;
  if (canvas) {
    ClearSelection();
    AddToSelectedControls(k, 0, 0);
    startBand();
    return;
  }
  if (page) {
    // A press on a tab page stands for the tab control, at that point of it.
    const QPoint corner = cornerOf(k);
    px = corner.x() + x;
    py = corner.y() + y;
    k = tabKey;
  }
  // Locked controls are selected, never moved.
  if (window_.mControlsLocked()) {
    ClearSelection();
    AddToSelectedControls(k, px, py);
    return;
  }
  // Pressing one member of a multiple selection moves the whole group directly, without the drag
  // outline used for a single object.
  if (mSelectedControls.size() > 1 && mSelectedControls.contains(k)) {
    // The selection moves with the mouse from here, measured in its container.
    (void)shapePress;
    moving_ = true;
    moveContainer_ = record(mSelectedControls.first())->ContainerKey;
    if (moveContainer_.isEmpty()) moveContainer_ = ObjectKey(displayctl::kCanvas, 0);
    moveFrom_ = pointInContainer(key, x, y, moveContainer_);
    moveStart_.clear();
    // recordAnchor serves as a reader here: it fills mSizeAnchor for each member, which is copied
    // out. Afterwards the anchor is set back to the current object.
    for (const QString& m : mSelectedControls) {
      recordAnchor(m);
      moveStart_.push_back({m, mSizeAnchor});
    }
    recordAnchor(mCurrentObject);
    return;
  }
  // For a press on a page the click is restated in the tab control's coordinates, because the
  // outline is held at that point of it.
  if (k == tabKey) mLastClickX = px, mLastClickY = py;
  // The grabber is the widget that was pressed, not the object dragged: for a line over a frame it
  // is the frame that receives the mouse.
  QWidget* grabber = key == ObjectKey(displayctl::kCanvas, 0) ? window_.canvas().canvas() : widgetOf(key);
  beginObjectDrag(k, grabber);
}

void DisplayEditorMouse::MyMouseMove(const QString& key, int button, int, int x, int y) {
  if (window_.DisplayMode() != kModeEditing || button != ui::kLeftButton || window_.settingTabOrder()) return;
  if (band_) {
    const QPoint to(x, y);
    // Normalizing lets the band be drawn up or to the left: from 900, 600 to 300, 200 gives a box
    // that starts at 300, 200.
    const QRect r = QRect(bandFrom_, to).normalized();
    band_->setGeometry(ui::twipsToPixels(r.left()), ui::twipsToPixels(r.top()), ui::twipsToPixels(r.width()),
                       ui::twipsToPixels(r.height()));
    return;
  }
  if (!moving_ || moveStart_.empty()) return;
  // Measured in the container, which stays still, since the widget under the mouse moves along
  // with the group.
  const QPoint now = pointInContainer(key, x, y, moveContainer_);
  int dx = now.x() - moveFrom_.x(), dy = now.y() - moveFrom_.y();
  // The group's bounds stay within its container: past an edge the step is
  // not made in that direction.
  int top = INT_MAX, left = INT_MAX, bottom = INT_MIN, right = INT_MIN;
  for (const auto& [k, a] : moveStart_) {
    top = std::min(top, a.Top), left = std::min(left, a.Left);
    bottom = std::max(bottom, a.Top + a.Height), right = std::max(right, a.Left + a.Width);
  }
  const QSize room = containerSize(*record(moveStart_.front().first));
  // A group from 300 to 1200 in a room of 3000 may shift by -300 to 1800. The inner max keeps the
  // upper bound from falling below the lower one when the group is wider than its container, which
  // std::clamp requires: left 100, right 5000 and room 3000 give -100 for both.
  dx = std::clamp(dx, -left, std::max(-left, room.width() - right));
  dy = std::clamp(dy, -top, std::max(-top, room.height() - bottom));
  // Handles are hidden at the first movement, so a plain click leaves them alone; moved_ also
  // tells MyMouseUp whether to report changed geometry.
  if (!moved_) {
    HideSizers();
    moved_ = true;
  }
  for (const auto& [k, a] : moveStart_) {
    DisplayObjectRecord* o = record(k);
    if (!o) continue;
    if (isLine(*o)) {
      // The start position plus the whole distance, so nothing builds up over many small moves.
      o->X1 = a.X1 + dx, o->Y1 = a.Y1 + dy, o->X2 = a.X2 + dx, o->Y2 = a.Y2 + dy;
    } else {
      o->Left = a.Left + dx, o->Top = a.Top + dy;
    }
    applyGeometry(*o);
  }
}

void DisplayEditorMouse::pickInBand(const QString& releasedKey) {
  // The box is read before the band is deleted.
  const QRect g = band_->geometry();
  const int L = ui::pixelsToTwips(g.left()), T = ui::pixelsToTwips(g.top());
  // Left plus width is used because QRect::right() is one less than the true edge.
  const int R = ui::pixelsToTwips(g.left() + g.width()), B = ui::pixelsToTwips(g.top() + g.height());
  delete band_.data();
  band_.clear();
  const QString container = bandContainer_;
  // Strict on both sides: an edge lying exactly on the band's border does not count as inside.
  auto between = [](int v, int lo, int hi) { return lo < v && v < hi; };
  QStringList picked;
  for (size_t k = 1; k < window_.document().mObjects.size(); ++k) {
    const DisplayObjectRecord& o = window_.document().mObjects[k];
    if (o.ControlName.isEmpty() || !IsDisplayObject(o.key())) continue;
    const QString holder = o.ContainerKey.isEmpty() ? ObjectKey(displayctl::kCanvas, 0) : o.ContainerKey;
    const QWidget* w = widgetOf(o.key());
    // Just objects directly in the container the band was drawn in can be picked; the contents of
    // a frame within it are left out.
    if (holder != container || !w || w->isHidden()) continue;
    // Index 0 is passed over except for the tab control, whose own key has index 0.
    if (o.ControlName != QLatin1String("TabControl") && o.ControlIndex <= 0) continue;
    const int l = isLine(o) ? std::min(o.X1, o.X2) : o.Left, r = isLine(o) ? std::max(o.X1, o.X2) : o.Left + o.Width;
    const int t = isLine(o) ? std::min(o.Y1, o.Y2) : o.Top, b = isLine(o) ? std::max(o.Y1, o.Y2) : o.Top + o.Height;
    // An edge inside the box each way, or reaching across it one way with
    // an edge inside the other; an object around the whole box is not picked.
    const bool rows = between(t, T, B) || between(b, T, B);
    // With a band from 100 to 500 both ways, an object from 200 to 300 across and 0 to 900 down is
    // picked: its left edge is inside and it spans the band's height.
    const bool overlap = ((between(l, L, R) || between(r, L, R)) && (rows || (t < T && b > B))) ||
                         (l < L && r > R && rows);
    if (overlap) picked << o.key();
  }
  if (picked.isEmpty()) {
    // An empty band works as a click on the object under the release; on the canvas that just
    // drops the current object.
    AddToSelectedControls(releasedKey, 0, 0);
    return;
  }
  for (const QString& key : picked) AddToSelectedControls(key, 0, 0);
  if (picked.size() == 1) {
    // The one object caught is where the pop-up menu's commands act.
    mDropContainer = picked.front();
    if (mDropContainer == ObjectKey(QStringLiteral("TabControl"), 0))
      if (QTabWidget* tab = window_.canvas().tabControl()) mDropContainer = ObjectKey(displayctl::kTabPage, tab->currentIndex());
    mLastClickX = mLastClickY = 0;
  }
}

void DisplayEditorMouse::MyMouseUp(const QString& key, int button, int, int x, int y) {
  if (window_.DisplayMode() != kModeEditing) return;
  if (drag_.active() && button == ui::kLeftButton) {
    // A release that reaches the control itself: the outline drops there.
    const QString source = drag_.tag();
    // The tag, the pointer and the new-object flag are read before cancel() ends the drag.
    const bool refused = drag_.pointer() == ui::MousePointer::NoDrop;
    const bool isNew = dragNew_;
    drag_.cancel();
    dragNew_ = false;
    if (!refused) placeDropped(source, key, x, y, mLastClickX, mLastClickY);
    if (!refused && isNew) window_.SetDisplayChanged();
    return;
  }
  if (button == ui::kRightButton) {
    if (window_.settingTabOrder()) return;
    // The object pop-up menu at the pointer, its items enabled for the object
    // clicked; a click on one comes back through the window's
    // mnuDisplayAdd_Click.
    window_.ShowDisplayPopupMenu(key);
    return;
  }
  if (button != ui::kLeftButton) return;
  // The flag is kept before the reset, because it decides at the end whether geometryChanged is
  // called.
  const bool moved = moved_;
  moving_ = false;
  moved_ = false;
  moveStart_.clear();
  if (band_) {
    pickInBand(key);
    return;
  }
  // Selecting an object raised it above its neighbours, so the stacking is arranged again before
  // the handles are shown.
  ArrangeZOrderNow();
  recordAnchor(mCurrentObject);
  ShowSelectionSizers();
  if (moved && geometryChanged) geometryChanged();
}

// Sorts events by what is going on, and the order of the tests matters: a running drag comes first
// among mouse events, then tool buttons, then handles, then the objects themselves. True means the
// watched widget does not get the event.
bool DisplayEditorMouse::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress && window_.DisplayMode() != kModeEditing && qobject_cast<QLineEdit*>(watched)) {
    const QString key = keyOfWidget(watched);
    return !key.isEmpty() && filterEntryKey(key, *static_cast<QKeyEvent*>(event));
  }
  const bool press = type == QEvent::MouseButtonPress, release = type == QEvent::MouseButtonRelease,
             move = type == QEvent::MouseMove, dbl = type == QEvent::MouseButtonDblClick;
  if (!press && !release && !move && !dbl) return false;
  // A drag under way keeps the mouse, wherever the events arrive.
  if (drag_.active()) return dragMouseEvent(event);
  if (watched->property("displayTool").isValid()) return toolEvent(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QVariant sizerIndex = watched->property(kSizerProperty);
  if (sizerIndex.isValid()) {
    auto* s = static_cast<QWidget*>(watched);
    const int x = ui::pixelsToTwips(static_cast<int>(mouse->position().x()));
    const int y = ui::pixelsToTwips(static_cast<int>(mouse->position().y()));
    const int index = sizerIndex.toInt();
    (void)s;
    // Press and release name the button that changed, whereas Qt reports no single button for a
    // move, so the set of buttons held is used there.
    if (press) Sizers_MouseDown(index, ui::buttonsOf(mouse->button()), 0, x, y);
    else if (move) Sizers_MouseMove(index, ui::buttonsOf(mouse->buttons()), 0, x, y);
    else if (release) Sizers_MouseUp(index, ui::buttonsOf(mouse->button()), 0, x, y);
    return true;
  }
  if (window_.DisplayMode() != kModeEditing) return false;
  const QString key = keyOfWidget(watched);
  if (key.isEmpty()) return false;
  QWidget* target = key == ObjectKey(displayctl::kCanvas, 0) ? window_.canvas().canvas() : widgetOf(key);
  if (!target) return false;
  // The event may have reached an inner widget with coordinates of its own, so the global position
  // is mapped to the object's widget and then scaled to twips.
  const QPointF at = target->mapFromGlobal(mouse->globalPosition()) * ui::kTwipsPerPixel;
  const int x = static_cast<int>(std::lround(at.x())), y = static_cast<int>(std::lround(at.y()));
  // The same bits as kShift, kCtrl and kAlt in the keys file.
  int shift = 0;
  if (mouse->modifiers() & Qt::ShiftModifier) shift |= 1;
  if (mouse->modifiers() & Qt::ControlModifier) shift |= 2;
  if (mouse->modifiers() & Qt::AltModifier) shift |= 4;
  // A press on a tab of the strip is the tab control's own.
  if (qobject_cast<QTabBar*>(watched)) return false;
  // A double click matches none of these branches and is swallowed by the return below.
  if (press) MyMouseDown(key, ui::buttonsOf(mouse->button()), shift, x, y);
  else if (release) MyMouseUp(key, ui::buttonsOf(mouse->button()), shift, x, y);
  else if (move && ui::buttonsOf(mouse->buttons()) == ui::kLeftButton) MyMouseMove(key, ui::kLeftButton, shift, x, y);
  // The design keeps its look: no control takes the click itself.
  return true;
}

// ----------------------------------------------------------------- keys --

bool DisplayEditorMouse::previewKeyDown(int key, int shift) {
  // False lets the key go on to the control that has the focus.
  if (window_.DisplayMode() != kModeEditing || key == 0 || typingInThePane()) return false;
  return Form_KeyDown(key, shift);
}

void DisplayEditorMouse::previewKeyUp(int key, int shift) {
  // The test for the property pane holds in editing mode alone; when running, the release goes
  // through so that Esc can resume the automatic scan.
  if (window_.DisplayMode() == kModeEditing && typingInThePane()) return;
  Form_KeyUp(key, shift);
}

bool DisplayEditorMouse::typingInThePane() const {
  // Keys typed in the property frame's editors stay there.
  const QWidget* frame = window_.propertyGrid().frProperties().widget();
  // Either the focused widget or the last one noted by KeyReceiverWatch is enough, including the
  // frame itself.
  for (const QWidget* w : {QApplication::focusWidget(), keyReceiver_.data()})
    if (w && (w == frame || frame->isAncestorOf(w))) return true;
  return false;
}

// ------------------------------------------------------------- run mode --

void DisplayEditorMouse::CommandButton_Click(const QString& key) {
  if (window_.DisplayMode() == kModeEditing) return;
  // The calls below can show questions or run an exchange, during which the window may be closed.
  // self turns false then, and it is tested before the window is used again.
  ui::FormRef<frmDisplay960> self(&window_);
  // A click while an exchange runs is refused: never a second one.
  if (window_.openingDisplay() || window_.tickBusy() || window_.exchangeBusy()) return;
  // Edits not applied are offered first, whatever the button does.
  if (!window_.AskToSavePendingEdits() || !self) return;
  // Looked up after the question about pending edits, since answering it can change the table the
  // pointer leads into.
  const DisplayObjectRecord* o = record(key);
  if (!o || o->ObjectNumber <= 0) return;
  if (rt::val(o->Values.value(QStringLiteral("Action"))) != 1) return;
  // Tag and expression are copied out, so the record is not read again after the calls that
  // follow.
  const QString tag = o->Tag;
  const QString expression = o->Values.value(QStringLiteral("Expression"));
  if (!tag.isEmpty() && !expression.trimmed().isEmpty()) {
    const std::optional<QString> value = window_.buttonValueOf(key);
    if (!self) return;
    if (value) {
      const TagProperty t = FormFuncs::ParseTagProperty(tag);
      // A tag containing the letter L keeps the point number parsed from it; any other takes the
      // point the window shows at the moment.
      const ParameterKey key{t.PointType, static_cast<qint16>(tag.contains(QLatin1Char('L')) ? t.PointNumber : window_.PointNumber()),
                             t.Parameter};
      if (window_.mReadOnly) {
        // A display opened read-only writes nothing.
        ui::msgBox(QStringLiteral("This display is read-only: the value was not written."), ui::Buttons::OK,
                   ui::Icon::Information);
      } else if (const std::shared_ptr<ViewAccess> view = window_.mParentView; view && view->Config()) {
        // The expression's text, converted to the parameter's type by the write.
        window_.writeValues({{key, ParameterValue::text(*value)}});
        if (!self) return;
      }
    }
  }
  // Reached also when there was no tag, no value or no permission to write, so a button with
  // Action 1 ends in an update whether or not a value was sent.
  window_.cmdButton_Click(kUpdateButton);
}

void DisplayEditorMouse::ValueControl_Click(const QString& key) {
  if (window_.DisplayMode() == kModeEditing) return;
  ui::FormRef<frmDisplay960> self(&window_);
  // This call can end with the window gone, which is why self is tested before the scan is looked
  // at.
  window_.RunModeControlChanged(key);
  if (self && window_.autoScanOn()) window_.askToPauseAuto();
}

bool DisplayEditorMouse::filterEntryKey(const QString& key, QKeyEvent& event) {
  auto* box = qobject_cast<QLineEdit*>(widgetOf(key));
  const QString typed = event.text();
  // Just single printable characters are filtered; Backspace, arrows and control keys return false
  // and reach the box as usual.
  if (!box || typed.size() != 1 || !typed[0].isPrint()) return false;
  // The skeleton's filter reads the box's text and selection as they stand.
  ui::TextBox probe(nullptr);
  probe.setText(box->text());
  // With text selected the cursor may stand at its end: in 12345 with 234 selected from the left
  // the cursor is at 4, but the selection starts at 1.
  const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
  probe.setSelStart(start);
  probe.setSelLength(static_cast<int>(box->selectedText().size()));
  const int kept = Common::FilterNumericKey(probe, typed[0].unicode(), window_.KeyFilterModeOf(key));
  if (window_.autoScanOn()) window_.askToPauseAuto();
  // A result of 0 means the character was refused, and true makes eventFilter swallow the key.
  return kept == 0;
}

void DisplayEditorMouse::TabControl_Click(int previous) {
  // The setCurrentIndex calls below emit currentChanged again and come back here through the
  // connection made in attach; the flag stops that second round.
  if (mSwitchingTab) return;
  if (window_.DisplayMode() == kModeEditing) {
    // In editing, a click on the strip selects the tab control, while the page shown becomes the
    // target for the next paste.
    ClearSelection();
    AddToSelectedControls(ObjectKey(QStringLiteral("TabControl"), 0), 0, 0);
    // The strip gives no click position: the tab control's own geometry is
    // what the next handle drag starts from.
    recordAnchor(ObjectKey(QStringLiteral("TabControl"), 0));
    if (QTabWidget* tab = window_.canvas().tabControl()) mDropContainer = ObjectKey(displayctl::kTabPage, tab->currentIndex());
    mLastClickX = mLastClickY = 0;
    return;
  }
  QTabWidget* tab = window_.canvas().tabControl();
  if (window_.mDataChanged && tab) {
    // The question is about the page being left: it shows while asked.
    ui::FormRef<frmDisplay960> self(&window_);
    // Going from page 0 to page 2 with changed data: page 0 is shown again, the update button runs
    // for it, and then page 2 returns.
    const int chosen = tab->currentIndex();
    mSwitchingTab = true;
    tab->setCurrentIndex(previous);
    window_.cmdButton_Click(kUpdateButton);
    if (!self) return;
    // Fetched again, because the update may have replaced the canvas controls and with them the
    // tab widget.
    tab = window_.canvas().tabControl();
    if (tab) tab->setCurrentIndex(chosen);
    mSwitchingTab = false;
  }
  // Runs for the page now shown, also after the update made for the page left behind.
  window_.cmdButton_Click(kUpdateButton);
}
