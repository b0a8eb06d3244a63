// The tab-order editor of the display window: every object's number reset,
// then each object clicked takes the next one until OK; and, in run mode,
// the focus order those numbers give the display's controls.
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "runtime/convert.h"
#include "ui/controls.h"
#include "ui/toolbar.h"
#include "ui/twip_canvas.h"

namespace {

const QString kTabOrder = QStringLiteral("TabOrder");

QAction* tabOrderItem(const ui::Toolbar& toolbar) {
  ui::ToolbarButton* tools = toolbar.findButton(QStringLiteral("OtherTools"));
  return tools ? tools->buttonMenu(kTabOrder) : nullptr;
}

// The frame follows the mouse from the point where the left button went
// down on its body or its caption text, kept inside the window.
class FrameDrag : public QObject {
 public:
  FrameDrag(QWidget* frame, QObject* parent) : QObject(parent), frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) return false;
        grab_ = w->mapTo(frame_, e->position().toPoint());
        dragging_ = true;
        return true;
      }
      case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return false;
        QWidget* area = frame_->parentWidget();
        QPoint to = w->mapTo(area, e->position().toPoint()) - grab_;
        to.setX(std::clamp(to.x(), 0, std::max(0, area->width() - frame_->width())));
        to.setY(std::clamp(to.y(), 0, std::max(0, area->height() - frame_->height())));
        frame_->move(to);
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) dragging_ = false;
        return false;
      default: return false;
    }
  }

 private:
  QWidget* frame_;
  QPoint grab_;
  bool dragging_ = false;
};

}  // namespace

void frmDisplay960::StartTabOrderHelper() {
  if (QAction* item = tabOrderItem(*editorBar_)) item->setEnabled(false);
  editor_->ClearSelection();
  properties_->ShowProperties(QString(), true);
  canvas_->canvas()->setFocus();
  for (size_t k = 1; k < doc_->mObjects.size(); ++k) {
    DisplayObjectRecord& o = doc_->mObjects[k];
    // An object whose kind has no number is passed over.
    if (!o.Values.contains(kTabOrder)) continue;
    if (o.Values.value(kTabOrder) != QLatin1String("0")) members_->mDisplayChanged = true;
    o.Values.set(kTabOrder, QStringLiteral("0"));
  }
  if (!frTabOrder_) {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frTabOrder"));
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(frame);
    auto* title = new QLabel(QStringLiteral("Set Tab-Key Order"), frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* text = new QLabel(
        QStringLiteral("With the left mouse button, select each object in the desired order.  Select OK when done."), frame);
    text->setObjectName(QStringLiteral("lbTabOrder"));
    text->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), frame);
    ok->setObjectName(QStringLiteral("cmdTabOrderOk"));
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(ok, 0, Qt::AlignRight);
    frame->setFixedWidth(ui::twipsToPixels(3600));
    QObject::connect(ok, &QPushButton::clicked, this, [this] { cmdTabOrderOk_Click(); });
    // It floats over the canvas, where the user drags it by its body or its text.
    auto* drag = new FrameDrag(frame, frame);
    frame->installEventFilter(drag);
    title->installEventFilter(drag);
    text->installEventFilter(drag);
    frTabOrder_ = frame;
  }
  // Under the editor toolbar, at the Other Tools button.
  frTabOrder_->adjustSize();
  int left = 0;
  if (QAction* tools = toolbarButton(QStringLiteral("OtherTools")))
    if (QWidget* button = toolbar_->widgetForAction(tools)) left = button->mapTo(this, QPoint(0, 0)).x();
  left = std::clamp(left, 0, std::max(0, width() - frTabOrder_->width()));
  frTabOrder_->move(left, toolbar_->isVisibleTo(this) ? toolbar_->geometry().bottom() + 1 : 0);
  frTabOrder_->show();
  frTabOrder_->raise();
  mTabOrderCount = 0;
  mSettingTabOrder = true;
  // Clicks number the objects: none is dragged away meanwhile.
  lockedBeforeTabOrder_ = members_->mControlsLocked;
  members_->mControlsLocked = true;
}

void frmDisplay960::numberTabOrder() {
  const QString key = editor_->currentObject();
  DisplayObjectRecord* o = key.isEmpty() ? nullptr : doc_->objectOfKey(key);
  if (!o || !o->Values.contains(kTabOrder)) return;
  // The tab control takes its number only while its first tab shows.
  if (o->ControlName == QLatin1String("TabControl") && canvas_->tabControl() && canvas_->tabControl()->currentIndex() != 0)
    return;
  o->Values.set(kTabOrder, QString::number(++mTabOrderCount));
  members_->mDisplayChanged = true;
}

void frmDisplay960::cmdTabOrderOk_Click() {
  if (!mSettingTabOrder) return;
  mSettingTabOrder = false;
  members_->mControlsLocked = lockedBeforeTabOrder_;
  if (frTabOrder_) frTabOrder_->hide();
  if (QAction* item = tabOrderItem(*editorBar_)) item->setEnabled(true);
}

void frmDisplay960::ApplyTabOrder() {
  struct Numbered {
    int order;
    size_t object;
  };
  std::vector<Numbered> numbered;
  for (size_t k = 1; k < doc_->mObjects.size(); ++k) {
    const DisplayObjectRecord& o = doc_->mObjects[k];
    if (o.ControlName.isEmpty() || !o.Values.contains(kTabOrder)) continue;
    numbered.push_back({rt::cInt(rt::val(o.Values.value(kTabOrder))), k});
  }
  // Never-numbered objects (0) first, then by number; equal numbers in table order.
  std::stable_sort(numbered.begin(), numbered.end(), [](const Numbered& a, const Numbered& b) { return a.order < b.order; });
  QWidget* previous = nullptr;
  auto follow = [&previous](QWidget* w) {
    if (!w) return;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  };
  for (const Numbered& n : numbered) {
    const DisplayObjectRecord& o = doc_->mObjects[n.object];
    follow(canvas_->control(o.key()));
    follow(canvas_->tlpButton(o.key()));
  }
  for (int index : {13, 11, 12, 3, 0, 2}) follow(cmdButton(index).widget());
}
