// New display objects: a kind's button of the object tool bar is dragged
// onto the canvas, a frame object or a tab page, and the drop makes a new
// object of that kind there, selected with its first property open.
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "displays/display_catalogue.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "ui/control.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/twip_canvas.h"

namespace {

constexpr qint16 kModeEditing = 2;
const QString kNewObjectMime = QStringLiteral("application/x-vantrel-display-object");
const char* const kToolProperty = "displayTool";
constexpr double kToolDragTwips = 15;

// The size a new object of a kind starts with, in twips (width, height).
QSize startSizeOf(const QString& controlName) {
  static const struct {
    const char* name;
    int width, height;
  } sizes[] = {{"TabControl", 4920, 3000}, {"Frame", 2400, 1500},    {"Label", 1200, 285},
               {"TextBox", 1200, 285},     {"OptionButton", 1500, 195}, {"CheckBox", 1500, 195},
               {"imComboBox", 1500, 315},  {"Line", 1200, 0},       {"Rectangle", 1200, 900},
               {"Oval", 1200, 900},        {"Image", 1200, 900},    {"Chart", 4800, 3000},
               {"CommandButton", 1800, 375}};
  for (const auto& s : sizes)
    if (controlName == QLatin1String(s.name)) return {s.width, s.height};
  return {1200, 285};
}

bool isContainerKey(const QString& key) {
  return key.startsWith(displayctl::kCanvas + QLatin1Char('|')) || key.startsWith(displayctl::kTabPage + QLatin1Char('|')) ||
         key.startsWith(QLatin1String("Frame|"));
}

}  // namespace

QMimeData* DisplayEditorMouse::newObjectMime(const QString& controlName) {
  auto* mime = new QMimeData;
  mime->setData(kNewObjectMime, (controlName + QStringLiteral("|0")).toUtf8());
  return mime;
}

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
  if (!button || !button->isEnabled() || window_.DisplayMode() != kModeEditing) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) return false;
      mCurrentTool = tool;
      toolPress_ = mouse->position();
      return true;
    case QEvent::MouseMove: {
      if (mCurrentTool != tool || !(mouse->buttons() & Qt::LeftButton)) return false;
      // A drag starts once the pointer moved more than 15 twips either way.
      const QPointF moved = (mouse->position() - toolPress_) * ui::kTwipsPerPixel;
      if (std::abs(moved.x()) <= kToolDragTwips && std::abs(moved.y()) <= kToolDragTwips) return true;
      const QString kind = button->defaultAction() ? button->defaultAction()->objectName() : QString();
      auto* drag = new QDrag(button);
      drag->setMimeData(newObjectMime(kind == QLatin1String("ComboBox") ? QStringLiteral("imComboBox") : kind));
      drag->exec(Qt::CopyAction);
      mCurrentTool = 0;
      return true;
    }
    case QEvent::MouseButtonRelease:
      // A release on the tool bar ends the choice of a kind.
      mCurrentTool = 0;
      return true;
    default: return false;
  }
}

bool DisplayEditorMouse::isDragEvent(int type) {
  return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop || type == QEvent::DragLeave;
}

QString DisplayEditorMouse::dropKeyOf(QObject* w) const {
  UserDisplayCanvas& canvas = window_.canvas();
  for (QObject* o = w; o; o = o->parent()) {
    if (o == canvas.canvas()) return ObjectKey(displayctl::kCanvas, 0);
    for (int i = 0; i < kTabPages; ++i)
      if (canvas.control(ObjectKey(displayctl::kTabPage, i)) == o) return ObjectKey(displayctl::kTabPage, i);
    if (auto* widget = qobject_cast<QWidget*>(o); widget && canvas.control(widget->objectName()) == widget)
      return widget->objectName();
  }
  return {};
}

bool DisplayEditorMouse::isDropTarget(const QString& targetKey) const {
  if (isContainerKey(targetKey)) return true;
  const DisplayObjectRecord* o = record(targetKey);
  if (!o) return false;
  static const QStringList targets = {QStringLiteral("Label"),    QStringLiteral("TextBox"),
                                      QStringLiteral("imComboBox"), QStringLiteral("OptionButton"),
                                      QStringLiteral("CheckBox"), QStringLiteral("Image"),
                                      QStringLiteral("Chart"),    QStringLiteral("CommandButton")};
  return targets.contains(o->ControlName);
}

bool DisplayEditorMouse::dragEvent(QObject* watched, QEvent* event) {
  auto* drag = static_cast<QDropEvent*>(event);
  if (event->type() == QEvent::DragLeave) return false;
  if (window_.DisplayMode() != kModeEditing || !drag->mimeData() || !drag->mimeData()->hasFormat(kNewObjectMime)) return false;
  const QString key = dropKeyOf(watched);
  // Anywhere else the drag shows the no-drop pointer and a drop changes
  // nothing (taken here, so that the container below does not take it).
  if (key.isEmpty() || !isDropTarget(key)) {
    drag->setDropAction(Qt::IgnoreAction);
    drag->accept();
    return true;
  }
  if (event->type() != QEvent::Drop) {
    drag->acceptProposedAction();
    return true;
  }
  QWidget* target = key == ObjectKey(displayctl::kCanvas, 0) ? window_.canvas().canvas() : widgetOf(key);
  if (!target) return true;
  const QPoint at = target->mapFrom(static_cast<QWidget*>(watched), drag->position().toPoint());
  MyDragDrop(QString::fromUtf8(drag->mimeData()->data(kNewObjectMime)), key, ui::pixelsToTwips(at.x()),
             ui::pixelsToTwips(at.y()));
  drag->acceptProposedAction();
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
  const QSize size = startSizeOf(controlName);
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

QString DisplayEditorMouse::MyDragDrop(const QString& source, const QString& targetKey, int x, int y) {
  mCurrentTool = 0;
  if (window_.DisplayMode() != kModeEditing || !isDropTarget(targetKey)) return {};
  const QString kind = source.section(QLatin1Char('|'), 0, 0);
  // An object that is no container takes the new object into its own container.
  QString container = targetKey;
  QPoint at(x, y);
  if (!isContainerKey(targetKey)) {
    const DisplayObjectRecord* target = record(targetKey);
    if (!target) return {};
    container = target->ContainerKey.isEmpty() ? ObjectKey(displayctl::kCanvas, 0) : target->ContainerKey;
    at += QPoint(target->Left, target->Top);
  }
  // A tab control never goes into its own page or a frame of one.
  if (kind == QLatin1String("TabControl") && !container.startsWith(displayctl::kCanvas + QLatin1Char('|'))) return {};
  const QString key = CreateNewObject(kind, container);
  if (key.isEmpty()) return {};
  DisplayObjectRecord& o = *record(key);
  // Placed at the drop point, inside the container's bounds.
  const ObjectLimitSet l = ObjectLimits(key);
  if (o.ControlName == QLatin1String("Line")) {
    o.X1 = std::max(at.x(), 60), o.Y1 = std::max(at.y(), 60);
    o.X2 = o.X1 + o.Width, o.Y2 = o.Y1;
    o.Width = 0;
  } else {
    o.Left = static_cast<int>(std::clamp<double>(at.x(), l.smallestLeft, std::max(l.smallestLeft, l.largestRight - o.Width)));
    o.Top = static_cast<int>(std::clamp<double>(at.y(), l.smallestTop, std::max(l.smallestTop, l.largestBottom - o.Height)));
  }
  applyGeometry(o);
  window_.refreshCanvas();
  ClearSelection();
  AddToSelectedControls(key, 0, 0);
  recordAnchor(key);
  enableTools();
  // The first property row opens in the grid for the kinds that have one to type.
  static const QStringList firstRow = {QStringLiteral("CommandButton"), QStringLiteral("Chart"), QStringLiteral("CheckBox"),
                                       QStringLiteral("Frame"), QStringLiteral("Label"), QStringLiteral("OptionButton"),
                                       QStringLiteral("TextBox")};
  if (firstRow.contains(o.ControlName)) {
    DisplayPropertyGrid& grid = window_.propertyGrid();
    if (grid.MSHFlexGrid().Rows() > 1) {
      grid.MSHFlexGrid().setRow(1);
      grid.MSHFlexGrid_RowColChange();
    }
  }
  return key;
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
