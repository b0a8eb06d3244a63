// New display objects: a kind's button of the object tool bar is dragged
// onto the canvas, a frame object or a tab page, and the drop makes a new
// object of that kind there, selected with its first property open.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "displays/display_catalogue.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/display_run_state.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "ui/control.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "runtime/error.h"
#include "ui/twip_canvas.h"

namespace {

constexpr qint16 kModeEditing = 2;
const char* const kToolProperty = "displayTool";
constexpr double kToolDragTwips = 15;
constexpr int kDropMargin = 60;



bool isLine(const DisplayObjectRecord& o) { return o.ControlName == QLatin1String("Line"); }

bool isTabPageKey(const QString& key) { return key.startsWith(displayctl::kTabPage + QLatin1Char('|')); }

const QString kToolboxKey = QStringLiteral("tbarTools");

}  // namespace

bool DisplayEditorMouse::IsContainer(const QString& key) {
  return key.startsWith(displayctl::kCanvas + QLatin1Char('|')) || key.startsWith(displayctl::kTabPage + QLatin1Char('|')) ||
         key.startsWith(QLatin1String("Frame|"));
}

QSize DisplayEditorMouse::newObjectSize(const QString& controlName) { return StartSizeOfObject(controlName); }

void DisplayEditorMouse::attachToolbox(QToolBar* tools) {
  tools_ = tools;
  if (!tools) return;
  const QList<QAction*> actions = tools->actions();
  for (int k = 0; k < actions.size(); ++k) {
    QWidget* button = tools->widgetForAction(actions[k]);
    if (!button) continue;
    button->setProperty(kToolProperty, k + 1);
    button->installEventFilter(this);
  }
}

void DisplayEditorMouse::enableTools() {
  if (!tools_) return;
  // A display holds one tab control.
  const bool tabControl = window_.document().mTabControlObject >= 0;
  for (QAction* a : tools_->actions()) a->setEnabled(!(tabControl && a->objectName() == QLatin1String("TabControl")));
}

bool DisplayEditorMouse::toolEvent(QObject* watched, QEvent* event) {
  const int tool = watched->property(kToolProperty).toInt();
  auto* button = qobject_cast<QToolButton*>(watched);
  if (!button || window_.DisplayMode() != kModeEditing) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      mCurrentTool = 0;
      if (mouse->button() != Qt::LeftButton) return false;
      ClearSelection();
      window_.canvas().canvas()->setFocus();
      mCurrentTool = tool;
      toolPress_ = mouse->position();
      toolKind_ = button->defaultAction() ? button->defaultAction()->objectName() : QString();
      return true;
    }
    case QEvent::MouseMove: {
      if (mCurrentTool != tool || !(mouse->buttons() & Qt::LeftButton)) return false;
      // A drag starts once the pointer moved more than 15 twips either way.
      const QPointF moved = (mouse->position() - toolPress_) * ui::kTwipsPerPixel;
      if (std::abs(moved.x()) <= kToolDragTwips && std::abs(moved.y()) <= kToolDragTwips) return true;
      // A disabled kind (the display's tab control exists) starts nothing.
      if (!button->isEnabled() || toolKind_.isEmpty()) return true;
      const QString kind = toolKind_ == QLatin1String("ComboBox") ? QStringLiteral("imComboBox") : toolKind_;
      const QSize size = newObjectSize(kind);
      const int width = std::abs(size.width()), height = std::abs(size.height());
      QWidget* surface = window_.canvas().canvas();
      const QPoint at = surface->mapFromGlobal(mouse->globalPosition()).toPoint();
      // The pointer holds the outline's middle, and the object lands where
      // the outline's corner was shown.
      const QPoint grab(ui::twipsToPixels(width / 2), ui::twipsToPixels(height / 2));
      drag_.begin(&window_, surface, button,
                  QRect(at - grab, QSize(ui::twipsToPixels(width), ui::twipsToPixels(height))), grab,
                  kind + QStringLiteral("|0"));
      dragNew_ = true;
      mLastClickX = ui::pixelsToTwips(grab.x());
      mLastClickY = ui::pixelsToTwips(grab.y());
      drag_.moveTo(mouse->globalPosition());
      return true;
    }
    case QEvent::MouseButtonRelease:
      // A release on the tool bar without a drag makes nothing.
      return true;
    default: return false;
  }
}

bool DisplayEditorMouse::dragMouseEvent(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseMove:
      drag_.moveTo(mouse->globalPosition());
      return true;
    case QEvent::MouseButtonRelease: {
      if (mouse->button() != Qt::LeftButton) return true;
      const QString source = drag_.tag();
      const bool refused = drag_.pointer() == ui::MousePointer::NoDrop;
      QWidget* target = drag_.finish(mouse->globalPosition());
      const int grabX = mLastClickX, grabY = mLastClickY;
      if (refused || !target) {
        mCurrentTool = 0;
        dragNew_ = false;
        if (!refused) ShowSelectionSizers();
        return true;
      }
      dropDragged(source, target, mouse->globalPosition(), grabX, grabY);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return true;
    default: return false;
  }
}

QString DisplayEditorMouse::dropKeyOf(QObject* w) const {
  UserDisplayCanvas& canvas = window_.canvas();
  for (QObject* o = w; o; o = o->parent()) {
    if (o == canvas.canvas()) return ObjectKey(displayctl::kCanvas, 0);
    if (tools_ && o == tools_.data()) return kToolboxKey;
    for (int i = 0; i < kTabPages; ++i)
      if (canvas.control(ObjectKey(displayctl::kTabPage, i)) == o) return ObjectKey(displayctl::kTabPage, i);
    if (auto* widget = qobject_cast<QWidget*>(o); widget && canvas.control(widget->objectName()) == widget)
      return widget->objectName();
  }
  return {};
}

bool DisplayEditorMouse::isDropTarget(const QString& targetKey) const {
  if (IsContainer(targetKey)) return true;
  const DisplayObjectRecord* o = record(targetKey);
  if (!o) return false;
  static const QStringList targets = {QStringLiteral("Label"),    QStringLiteral("TextBox"),
                                      QStringLiteral("imComboBox"), QStringLiteral("OptionButton"),
                                      QStringLiteral("CheckBox"), QStringLiteral("Image"),
                                      QStringLiteral("Chart"),    QStringLiteral("CommandButton")};
  return targets.contains(o->ControlName);
}

void DisplayEditorMouse::MyDragOver(const QString& targetKey, int state) {
  // The tab control's strip, the tool bars, the window's buttons, the
  // scroll bars and the property pane take no drop.
  if (isDropTarget(targetKey)) return;
  if (state == ui::ControlDrag::Enter) drag_.setPointer(ui::MousePointer::NoDrop);
  else if (state == ui::ControlDrag::Leave) drag_.setPointer(ui::MousePointer::Default);
}

void DisplayEditorMouse::dropDragged(const QString& source, QWidget* target, const QPointF& global, int grabX,
                                     int grabY) {
  const QString key = dropKeyOf(target);
  QWidget* over = key == ObjectKey(displayctl::kCanvas, 0) ? window_.canvas().canvas() : widgetOf(key);
  if (key.isEmpty() || key == kToolboxKey || !over) {
    mCurrentTool = 0;
    dragNew_ = false;
    return;
  }
  const QPointF at = over->mapFromGlobal(global) * ui::kTwipsPerPixel;
  const bool isNew = dragNew_;
  dragNew_ = false;
  try {
    placeDropped(source, key, static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())), grabX,
                 grabY);
    if (isNew) window_.SetDisplayChanged();
  } catch (const rt::Error& e) {
    ui::reportError(QString::fromLatin1(frmDisplay960::kName) + QStringLiteral(":MyDragDrop Error "), e);
  }
}

QString DisplayEditorMouse::containerOf(const QString& key) const {
  if (isTabPageKey(key)) return ObjectKey(QStringLiteral("TabControl"), 0);
  const DisplayObjectRecord* o = record(key);
  if (!o || o->ContainerKey.isEmpty() || o->ContainerKey == ObjectKey(displayctl::kCanvas, 0)) return {};
  return o->ContainerKey;
}

bool DisplayEditorMouse::isChildOf(const QString& key, const QString& ancestor) const {
  int depth = 0;
  for (QString k = key; !k.isEmpty() && depth < 64; k = containerOf(k), ++depth)
    if (k == ancestor) return true;
  return false;
}

QPoint DisplayEditorMouse::cornerOf(const QString& key) const {
  if (isTabPageKey(key)) {
    QWidget* page = widgetOf(key);
    QWidget* tab = window_.canvas().tabControl();
    if (!page || !tab) return {};
    const QPoint p = page->mapTo(tab, QPoint(0, 0));
    return {ui::pixelsToTwips(p.x()), ui::pixelsToTwips(p.y())};
  }
  const DisplayObjectRecord* o = record(key);
  if (!o) return {};
  if (isLine(*o)) return {std::min(o->X1, o->X2), std::min(o->Y1, o->Y2)};
  return {o->Left, o->Top};
}

void DisplayEditorMouse::reparent(const DisplayObjectRecord& o) {
  QWidget* w = widgetOf(o.key());
  if (!w) return;
  QWidget* container = window_.canvas().control(o.ContainerKey);
  if (!container) container = window_.canvas().canvas();
  if (w->parentWidget() != container) {
    w->setParent(container);
    w->show();
  }
  if (QPushButton* button = window_.canvas().tlpButton(o.key()); button && button->parentWidget() != container) {
    button->setParent(container);
    button->show();
  }
}

QString DisplayEditorMouse::MyDragDrop(const QString& source, const QString& targetKey, int x, int y, bool keepInside) {
  // A call of the program's own (an added object, the quick display): a new
  // object lands with its corner at the point, a moved one keeps its press point.
  const bool isNew = source.section(QLatin1Char('|'), 1).toInt() == 0;
  return placeDropped(source, targetKey, x, y, isNew ? 0 : mLastClickX, isNew ? 0 : mLastClickY, keepInside);
}

QString DisplayEditorMouse::placeDropped(const QString& source, const QString& targetKey, int x, int y, int grabX,
                                         int grabY, bool keepInside) {
  mCurrentTool = 0;
  if (window_.DisplayMode() != kModeEditing || !isDropTarget(targetKey)) return {};
  QString kind = source.section(QLatin1Char('|'), 0, 0);
  if (kind == QLatin1String("ComboBox")) kind = QStringLiteral("imComboBox");
  const int index = source.section(QLatin1Char('|'), 1).toInt();
  const bool tab = kind == QLatin1String("TabControl");
  // The object dropped: one being moved, or a new one (a second tab control
  // is the display's own, moved).
  QString key;
  bool isNew = false;
  if (index != 0 || (tab && record(ObjectKey(kind, 0)))) {
    key = ObjectKey(kind, index);
    if (!record(key)) return {};
    isNew = index == 0;
  } else {
    isNew = true;
  }
  const int dx = x - grabX, dy = y - grabY;
  // A release where the press was: a click, which selects.
  if (!isNew && dx == 0 && dy == 0) {
    AddToSelectedControls(key, x, y);
    ArrangeZOrderNow();
    return key;
  }
  // Where the object goes: into the target, or beside it in its container.
  QString container;
  QPoint at(dx, dy);
  const bool exists = !key.isEmpty();
  if (exists && targetKey == key) {
    container = containerOf(key);
    at = cornerOf(key) + QPoint(dx, dy);
  } else if (exists && isChildOf(targetKey, key)) {
    // Onto one of its own children: moved by the pointer's travel, never inside itself.
    container = containerOf(key);
    for (QString k = targetKey; !k.isEmpty() && k != key; k = containerOf(k)) at += cornerOf(k);
    at += cornerOf(key);
  } else if (IsContainer(targetKey)) {
    container = targetKey;
  } else {
    container = containerOf(targetKey);
    at += cornerOf(targetKey);
  }
  if (container.isEmpty()) container = ObjectKey(displayctl::kCanvas, 0);
  if (isNew && !tab) key = CreateNewObject(kind, container);
  else if (isNew) key = record(ObjectKey(kind, 0)) ? ObjectKey(kind, 0) : CreateNewObject(kind, container);
  if (key.isEmpty()) return {};
  DisplayObjectRecord& o = *record(key);
  o.ContainerKey = container;
  if (isNew && isLine(o)) {
    // A new line runs across its outline.
    o.X1 = 0, o.Y1 = 0, o.X2 = o.Width, o.Y2 = o.Height;
    o.Width = o.Height = 0;
  }
  if (isLine(o)) {
    // A line keeps its length and direction, neither kept inside nor snapped.
    const int w = std::abs(o.X1 - o.X2), h = std::abs(o.Y1 - o.Y2);
    if (o.X1 <= o.X2) o.X1 = at.x(), o.X2 = o.X1 + w;
    else o.X2 = at.x(), o.X1 = o.X2 + w;
    if (o.Y1 <= o.Y2) o.Y1 = at.y(), o.Y2 = o.Y1 + h;
    else o.Y2 = at.y(), o.Y1 = o.Y2 + h;
  } else {
    o.Left = at.x(), o.Top = at.y();
    // Kept inside the container it landed in, then on the grid.
    const QSize room = containerSize(o);
    if (o.Top < 0) o.Top = kDropMargin;
    if (o.Left < 0) o.Left = kDropMargin;
    const bool onCanvas = container.startsWith(displayctl::kCanvas + QLatin1Char('|'));
    if (keepInside || !onCanvas) {
      if (o.Left + o.Width > room.width()) o.Left = room.width() - o.Width;
      if (o.Top + o.Height > room.height()) o.Top = room.height() - o.Height;
    }
    SnapToGrid(o.Left, o.Top);
  }
  window_.SetDisplayChanged();
  if (isNew) {
    applyGeometry(o);
    window_.refreshCanvas();
  } else {
    reparent(o);
    applyGeometry(o);
  }
  ClearSelection();
  AddToSelectedControls(key, x, y);
  recordAnchor(key);
  enableTools();
  // The first property row opens in the grid for the kinds that have one to type.
  static const QStringList firstRow = {QStringLiteral("CommandButton"), QStringLiteral("Chart"), QStringLiteral("CheckBox"),
                                       QStringLiteral("Frame"), QStringLiteral("Label"), QStringLiteral("OptionButton"),
                                       QStringLiteral("TextBox")};
  if (isNew && firstRow.contains(o.ControlName)) {
    DisplayPropertyGrid& grid = window_.propertyGrid();
    if (grid.MSHFlexGrid().Rows() > 1) {
      grid.MSHFlexGrid().setRow(1);
      grid.MSHFlexGrid_RowColChange();
    }
  }
  ArrangeZOrderNow();
  if (!isNew && geometryChanged) geometryChanged();
  return key;
}

QString DisplayEditorMouse::FindShapeAtPoint(const QString& key, int& x, int& y) const {
  const DisplayObjectRecord* pressed = record(key);
  const bool image = pressed && pressed->ControlName == QLatin1String("Image");
  const std::vector<DisplayObjectRecord>& table = window_.document().mObjects;
  // In object number order: the lower number wins, whatever lies in front.
  std::vector<const DisplayObjectRecord*> shapes;
  for (size_t n = 1; n < table.size(); ++n) {
    const DisplayObjectRecord& s = table[n];
    static const QStringList kinds = {QStringLiteral("Line"), QStringLiteral("Rectangle"), QStringLiteral("Oval")};
    if (kinds.contains(s.ControlName)) shapes.push_back(&s);
  }
  std::sort(shapes.begin(), shapes.end(),
            [](const DisplayObjectRecord* a, const DisplayObjectRecord* b) { return a->ObjectNumber < b->ObjectNumber; });
  const QString holder = [&] {
    if (!pressed) return key;
    return pressed->ContainerKey.isEmpty() ? ObjectKey(displayctl::kCanvas, 0) : pressed->ContainerKey;
  }();
  for (const DisplayObjectRecord* s : shapes) {
    const QWidget* w = widgetOf(s->key());
    if (!w || w->isHidden()) continue;
    const QString shapeHolder = s->ContainerKey.isEmpty() ? ObjectKey(displayctl::kCanvas, 0) : s->ContainerKey;
    if (!image && shapeHolder != key) continue;
    int px = x, py = y;
    if (image && shapeHolder == holder) px += pressed->Left, py += pressed->Top;
    const bool line = isLine(*s);
    const int left = line ? std::min(s->X1, s->X2) : s->Left, top = line ? std::min(s->Y1, s->Y2) : s->Top;
    const int width = line ? std::abs(s->X2 - s->X1) : s->Width, height = line ? std::abs(s->Y2 - s->Y1) : s->Height;
    if (px < left || px > left + width || py < top || py > top + height) continue;
    x = px - left;
    y = py - top;
    return s->key();
  }
  return {};
}

bool DisplayEditorMouse::IsDisplayObject(const QString& key) const {
  if (isTabPageKey(key)) return true;
  const DisplayObjectRecord* o = record(key);
  if (!o) return false;
  if (o->ControlName == QLatin1String("TabControl")) {
    const QWidget* w = widgetOf(key);
    return w && !w->isHidden();
  }
  return true;
}

QString DisplayEditorMouse::CreateNewObject(const QString& controlName, const QString& containerKey) {
  UserDisplayDocument& doc = window_.document();
  const bool tab = controlName == QLatin1String("TabControl");
  const qint16 typeId = GetObjectTypeId(controlName);
  if (typeId <= 0 || (tab && doc.mTabControlObject >= 0)) return {};
  const int n = doc.mObjectCount;
  DisplayObjectRecord& o = doc.objectAt(n);
  o = DisplayObjectRecord{};
  o.ObjectNumber = static_cast<qint16>(n);
  o.ControlName = controlName;
  o.ControlIndex = tab ? 0 : doc.loadNextControl(controlName);
  o.ContainerKey = containerKey.isEmpty() ? ObjectKey(displayctl::kCanvas, 0) : containerKey;
  const QSize size = StartSizeOfObject(controlName);
  o.Width = size.width();
  o.Height = size.height();
  doc.fillProperties(o, [](const QString&) { return std::optional<QString>(); });
  // The caption or text names the new object, as "Label(3)" or "Button(1)";
  // a kind without either keeps "?".
  static const QStringList named = {QStringLiteral("Label"), QStringLiteral("Frame"), QStringLiteral("OptionButton"),
                                    QStringLiteral("CheckBox"), QStringLiteral("TextBox"), QStringLiteral("CommandButton")};
  QString name = QStringLiteral("?");
  if (named.contains(controlName)) {
    const QString word = controlName == QLatin1String("CommandButton") ? QStringLiteral("Button") : controlName;
    name = word + QLatin1Char('(') + QString::number(o.ControlIndex) + QLatin1Char(')');
    o.Values.set(controlName == QLatin1String("TextBox") ? QStringLiteral("Text") : QStringLiteral("Caption"), name);
  }
  o.ObjectText = name;
  // An entry kind starts disabled, every other kind enabled.
  static const QStringList entry = {QStringLiteral("TextBox"), QStringLiteral("CheckBox"), QStringLiteral("OptionButton")};
  if (o.Values.contains(QStringLiteral("Enabled")))
    o.Values.set(QStringLiteral("Enabled"), entry.contains(controlName) ? QStringLiteral("0") : QStringLiteral("1"));
  o.DataEntry = o.Values.value(QStringLiteral("DataEntry")) != QLatin1String("0");
  if (o.Values.contains(QStringLiteral("MaskValue"))) o.MaskValue = static_cast<qint16>(o.Values.value(QStringLiteral("MaskValue")).toInt());
  if (o.Values.contains(QStringLiteral("MatchValue"))) o.MatchValue = static_cast<qint16>(o.Values.value(QStringLiteral("MatchValue")).toInt());
  if (tab) {
    // One page to start with, each caption "Tab n".
    for (int i = 0; i < kTabPages; ++i) {
      doc.mTabs.captions[i] = QStringLiteral("Tab ") + QString::number(i + 1);
      doc.mTabs.visible[i] = i == 0;
      o.Values.set(QStringLiteral("Caption") + QString::number(i + 1), doc.mTabs.captions[i]);
    }
    doc.mTabs.selected = 0;
    o.Values.set(QStringLiteral("NumTabs"), QStringLiteral("1"));
    doc.mTabControlObject = static_cast<qint16>(n);
  }
  doc.mObjectIds.insert(o.key(), n);
  ++doc.mObjectCount;
  return o.key();
}

void DisplayEditorMouse::mnuDisplayAdd_Click(int index) {
  if (window_.DisplayMode() != kModeEditing) return;
  constexpr int kCtrlShift = 2, kKeyDelete = 46, kKeyC = 67, kKeyV = 86, kKeyX = 88;
  if (index >= kObjTabControl && index <= kObjCommandButton) {
    // In edit mode a combo box shows as its picture.
    const QString kind = index == kObjComboBox ? QStringLiteral("imComboBox") : GetObjectTypeName(static_cast<qint16>(index));
    const QString target = mDropContainer.isEmpty() ? ObjectKey(displayctl::kCanvas, 0) : mDropContainer;
    ClearSelection();
    if (!MyDragDrop(kind + QStringLiteral("|0"), target, mLastClickX, mLastClickY).isEmpty()) window_.SetDisplayChanged();
    return;
  }
  switch (index) {
    case 15: Form_KeyDown(kKeyX, kCtrlShift); break;
    case 16: Form_KeyDown(kKeyC, kCtrlShift); break;
    case 17: Form_KeyDown(kKeyV, kCtrlShift); break;
    case 19: Form_KeyDown(kKeyDelete, 0); break;
    case 21:
      if (QToolBar* bar = window_.Toolbar()) bar->setVisible(!bar->isVisibleTo(&window_));
      break;
    case 22: {
      QWidget* pane = window_.propertyGrid().frProperties().widget();
      pane->setVisible(!pane->isVisibleTo(&window_));
      if (pane->isVisibleTo(&window_)) window_.propertyGrid().placePane();
      break;
    }
    default: break;
  }
}
