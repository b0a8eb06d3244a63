// The device pane and the device picture with its module panel.
#include "tree/device_picture_pane.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

#include "tree/device_artwork.h"
#include "ui/control.h"

using devicepicture::TwipsRect;

namespace {

// The background of a module box without a picture, and of the pane (the mask's colour).
const QColor kModuleBoxColour(64, 64, 64);
// These two are pixels, not twips, so the marks keep their size when the picture is scaled. The
// height is a minimum that a taller font raises.
constexpr int kLabelWidth = 16;
constexpr int kLabelHeight = 14;
// The band at the picture's lower edge where the drag starts, in twips.
constexpr double kEdgeTwips = 120;

int px(double twips) { return static_cast<int>(std::lround(twips / ui::kTwipsPerPixel)); }
// Position and size are rounded separately, so two boxes that touch in twips can end up a pixel
// apart or overlapping. The minimum of 1 keeps a strongly scaled-down box from getting an empty
// rectangle.
QRect pxRect(const TwipsRect& r) { return QRect(px(r.left), px(r.top), std::max(1, px(r.width)), std::max(1, px(r.height))); }

}  // namespace

// The widget inside fixes its own size in applyGeometry, so the scroll area must not stretch it to
// the viewport.
DevicePane::DevicePane(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void DevicePane::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (Resized) Resized();
}

bool DevicePane::event(QEvent* event) {
  // The scroll area places its bars again on these; the pane's own fit follows.
  const bool handled = QScrollArea::event(event);
  if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::StyleChange) && Resized) Resized();
  return handled;
}

// QScrollArea installs itself as event filter on the widget given to setWidget, so nothing is
// installed here. The base class goes first, so that the scroll bars already match the new size
// when Resized runs.
bool DevicePane::eventFilter(QObject* watched, QEvent* event) {
  const bool handled = QScrollArea::eventFilter(watched, event);
  if (watched == widget() && event->type() == QEvent::Resize && Resized) Resized();
  return handled;
}

// Module boxes, hot spots, marks and outlines are children of device_, so their coordinates count
// from its corner; the end piece, the mask and the tool tip are its siblings. The callbacks are
// looked up at each event, so an owner may set them after construction.
DevicePicturePane::DevicePicturePane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pic2"));
  setMouseTracking(true);
  device_ = new ui::StretchedPicture(this);
  device_->setObjectName(QStringLiteral("picDevice"));
  for (int i = 0; i < kModulePictures; ++i) {
    auto* box = new ui::StretchedPicture(device_);
    box->setObjectName(QStringLiteral("picModule") + QString::number(i));
    box->setBackground(kModuleBoxColour);
    // Tag is read when the pointer moves, so the names ShowDevicePicture sets later need no new
    // wiring.
    box->MouseMove = [this, box, i](int button, int x, int y) {
      if (ModuleMouseMove)
        ModuleMouseMove(i, button, x, y);
      else
        ShowToolTip(box->Tag, box, x, y);
    };
    box->MouseDown = [this, i](int button, int, int) {
      if (ModuleMouseDown) ModuleMouseDown(i, button);
    };
    box->MouseUp = [this, i](int button, int, int) {
      if (ModuleMouseUp) ModuleMouseUp(i, button);
    };
    box->Click = [this, i] {
      if (ModuleClick) ModuleClick(i);
    };
    box->hide();
    modules_[static_cast<size_t>(i)] = box;
  }
  for (int i = 0; i < kHotSpots; ++i) {
    auto* spot = new ui::StretchedPicture(device_);
    spot->setObjectName(QStringLiteral("imgHotSpot") + QString::number(i));
    spot->MouseMove = [this, spot, i](int button, int x, int y) {
      if (HotSpotMouseMove)
        HotSpotMouseMove(i, button, x, y);
      else
        ShowToolTip(spot->Tag, spot, x, y);
    };
    spot->MouseUp = [this, i](int button, int x, int y) {
      if (HotSpotMouseUp) HotSpotMouseUp(i, button, x, y);
    };
    spot->Click = [this, i] {
      if (HotSpotClick) HotSpotClick(i);
    };
    spot->hide();
    hotSpots_[static_cast<size_t>(i)] = spot;
  }
  // applyGeometry neither places nor shows the marks; they are reached through lbAlarms and
  // lbIntegrity. It does raise the hot spots, so a mark that overlaps one lies under it after each
  // layout until it is raised again.
  for (int i = 0; i < kStatusLabels; ++i) {
    auto* alarm = new MarkLabel(QStringLiteral("A"), device_);
    alarm->setObjectName(QStringLiteral("lbAlarms") + QString::number(i));
    auto* integrity = new MarkLabel(QStringLiteral("I"), device_);
    integrity->setObjectName(QStringLiteral("lbIntegrity") + QString::number(i));
    alarm->MouseMove = [this, i](int x, int y) {
      if (MarkMouseMove) MarkMouseMove(true, i, x, y);
    };
    alarm->Click = [this, i] {
      if (MarkClick) MarkClick(true, i);
    };
    integrity->MouseMove = [this, i](int x, int y) {
      if (MarkMouseMove) MarkMouseMove(false, i, x, y);
    };
    integrity->Click = [this, i] {
      if (MarkClick) MarkClick(false, i);
    };
    // Yellow for an alarm, red for an integrity fault, opaque over the picture.
    alarm->setStyleSheet(QStringLiteral("QLabel { background-color: #FFFF00; color: black; font-weight: bold; }"));
    integrity->setStyleSheet(QStringLiteral("QLabel { background-color: #FF0000; color: black; font-weight: bold; }"));
    for (QLabel* label : {static_cast<QLabel*>(alarm), static_cast<QLabel*>(integrity)}) {
      label->setAlignment(Qt::AlignCenter);
      // As tall as the font, so a letter is never cut at its foot.
      label->resize(kLabelWidth, std::max(kLabelHeight, label->fontMetrics().height()));
      label->hide();
    }
    alarms_[static_cast<size_t>(i)] = alarm;
    integrity_[static_cast<size_t>(i)] = integrity;
  }
  highlight_ = new ui::OutlineShape(QColor(255, 220, 0), 2, device_);
  highlight_->setObjectName(QStringLiteral("shHighlight"));
  selected_ = new ui::OutlineShape(QColor(0, 200, 255), 3, device_);
  selected_->setObjectName(QStringLiteral("shSelectedModule"));
  rightSide_ = new ui::StretchedPicture(this);
  rightSide_->setObjectName(QStringLiteral("picRightSide"));
  rightSide_->hide();
  mask_ = new ui::StretchedPicture(this);
  mask_->setObjectName(QStringLiteral("picFourSlot"));
  mask_->setBackground(palette().color(QPalette::Window));
  mask_->hide();
  // Both pieces share one drag state, but w is captured so that the resize cursor is set and
  // removed on the piece under the pointer.
  for (ui::StretchedPicture* w : {device_, rightSide_}) {
    w->MouseMove = [this, w](int button, int, int y) { deviceMouseMove(w, button, y); };
    w->MouseDown = [this, w](int button, int, int) { deviceMouseDown(w, button); };
    w->MouseUp = [this, w](int button, int, int) {
      if ((button & 1) && mResizingPicture) {
        mResizingPicture = false;
        w->unsetCursor();
      }
    };
    w->Click = [this] {
      if (DeviceClick) DeviceClick();
    };
  }

  toolTip_ = new ui::ToolTipBox(this);
  toolTip_->setObjectName(QStringLiteral("picToolTip"));
  // The state is still the default one with built false, so this hides the device picture and
  // shrinks the pane to one pixel.
  applyGeometry();
}

// panel_ is assigned before applyReadOnly and PanelMade run, because the first dereferences it and
// a handler that calls modulePanel() again must get this panel instead of making a second.
// PanelMade runs once, so it has to be set before the first call.
ModulePanel* DevicePicturePane::modulePanel() const {
  if (!panel_) {
    auto* self = const_cast<DevicePicturePane*>(this);
    panel_ = new ModulePanel(self);
    panel_->hide();
    // Below the tool tip, as if made before it.
    panel_->stackUnder(toolTip_);
    self->applyReadOnly();
    if (PanelMade) PanelMade(*panel_);
  }
  return panel_;
}

// Both accessors make the panel when there is none; madePanel() looks without making it.
QLineEdit* DevicePicturePane::TextBox43() const { return modulePanel()->TextBox(43); }
QPushButton* DevicePicturePane::applyButton() const { return modulePanel()->cmdButton(2); }

// The flag is kept even without a panel, and modulePanel() applies it when it makes one.
void DevicePicturePane::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (panel_) applyReadOnly();
}

// Needs panel_ to be set; both callers see to that.
void DevicePicturePane::applyReadOnly() {
  panel_->mReadOnly = readOnly_;
  panel_->lockBox(43, readOnly_);
  for (int i = 0; i < modulepanel::kKeyBoxes; ++i) panel_->lockBox(modulepanel::kFirstKeyBox + i, readOnly_);
  panel_->cmdButton(2)->setEnabled(!readOnly_);
}

// Without mouse tracking Qt reports moves only while a button is held, and a mark could not react
// to plain hovering.
MarkLabel::MarkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) { setMouseTracking(true); }

// The mark keeps its mouse events: passed on, the picture under it would take its tool tip away.
void MarkLabel::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (MouseMove) MouseMove(event->pos().x(), event->pos().y());
}

// Pressing another button while the left one is held clears the flag, so the left release that
// follows is no click.
void MarkLabel::mousePressEvent(QMouseEvent* event) {
  event->accept();
  pressed_ = event->button() == Qt::LeftButton;
}

void MarkLabel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // A click is a left press and a left release inside the mark; dragging off before letting go
  // cancels it. The result is taken before pressed_ is cleared, and the handler runs last.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
  pressed_ = false;
  if (click && Click) Click();
}

// The state is copied, so later scaling changes this pane's copy and not the caller's. A drag
// still running ends here, since it belonged to the previous picture.
void DevicePicturePane::ShowDevicePicture(const devicepicture::DevicePictureState& state) {
  state_ = state;
  mResizingPicture = false;
  device_->setPicture(devicepicture::artworkImage(state_.mDevicePicture));
  rightSide_->setPicture(devicepicture::artworkImage(state_.mRightSidePicture));
  for (int i = 0; i < kModulePictures; ++i) {
    ui::StretchedPicture* box = modules_[static_cast<size_t>(i)];
    const bool known = i < static_cast<int>(state_.mModulePictures.size());
    // The model may fill fewer entries than there are boxes. The rest get an empty image and an
    // empty name, so nothing of the previous picture stays behind.
    box->setPicture(known ? devicepicture::artworkImage(state_.mModulePictures[static_cast<size_t>(i)].Picture) : QImage());
    box->Tag = known && i < state_.moduleTag.size() ? state_.moduleTag[i] : QString();
  }
  for (int j = 0; j < kHotSpots; ++j)
    hotSpots_[static_cast<size_t>(j)]->Tag = j < state_.hotSpotTag.size() ? state_.hotSpotTag[j] : QString();
  highlight_->hide();
  selected_->hide();
  toolTip_->hide();
  // The panel's visibility must be settled before applyGeometry, which adds the panel to the
  // pane's size only while it is not hidden.
  if (state_.panelVisible)
    modulePanel()->setVisible(true);
  else if (panel_)
    panel_->hide();
  applyGeometry();
}

bool DevicePicturePane::ResizeDevicePicture(double heightTwips) {
  const double window = windowWidthTwips ? windowWidthTwips() : ui::pixelsToTwips(width());
  // On refusal the model leaves state_ as it was, so no new layout is needed.
  if (!devicepicture::ResizeDevicePicture(state_, heightTwips, window)) return false;
  applyGeometry();
  return true;
}

// The order of the raise calls sets the stacking: hot spots over module boxes, then the end piece,
// the mask over it, and the tool tip on top.
void DevicePicturePane::applyGeometry() {
  const devicepicture::DevicePictureState& s = state_;
  device_->setVisible(s.built);
  if (!s.built) {
    rightSide_->hide();
    mask_->hide();
    setFixedSize(1, 1);
    return;
  }
  device_->setGeometry(pxRect(s.device));
  for (int i = 0; i < kModulePictures; ++i) {
    ui::StretchedPicture* box = modules_[static_cast<size_t>(i)];
    const auto k = static_cast<size_t>(i);
    if (k >= s.modules.size()) {
      box->hide();
      continue;
    }
    box->setGeometry(pxRect(s.modules[k]));
    // moduleVisible is indexed without a bounds check, so the model must keep it at least as long
    // as modules; the same holds for hotSpotVisible and hotSpots.
    box->setVisible(s.moduleVisible[k]);
  }
  for (int j = 0; j < kHotSpots; ++j) {
    ui::StretchedPicture* spot = hotSpots_[static_cast<size_t>(j)];
    const auto k = static_cast<size_t>(j);
    if (k >= s.hotSpots.size()) {
      spot->hide();
      continue;
    }
    spot->setGeometry(pxRect(s.hotSpots[k]));
    spot->setVisible(s.hotSpotVisible[k]);
    spot->raise();
  }
  rightSide_->setVisible(s.rightSideVisible);
  if (s.rightSideVisible) {
    rightSide_->setGeometry(pxRect(s.rightSide));
    rightSide_->raise();
  }
  mask_->setVisible(s.maskVisible);
  if (s.maskVisible) {
    mask_->setGeometry(pxRect(s.mask));
    mask_->raise();
  }
  // QRect::right() is left + width - 1, hence the 1: a picture at 0 that is 300 pixels wide has
  // right() 299 and gives 300.
  int width = device_->geometry().right() + 1;
  int height = device_->geometry().bottom() + 1;
  // The end piece's right edge replaces the device picture's instead of the larger of the two
  // being taken, so whatever reaches past the end piece is cut off at the pane's edge.
  if (s.family960) {
    width = rightSide_->geometry().right() + 1;
    height = std::max(height, rightSide_->geometry().bottom() + 1);
  }
  if (panelVisible()) {
    // The size is adjusted first because the width and the bottom edge are read from it. With its
    // top at 400 and a height of 200, the pane becomes 600 high.
    panel_->adjustSize();
    panel_->move(0, px(s.panelTop));
    width = std::max(width, panel_->width());
    height = panel_->geometry().bottom() + 1;
  }
  toolTip_->raise();
  setFixedSize(width, height);
}

void DevicePicturePane::ShowToolTip(const QString& text, QWidget* ctl, int x, int y) {
  if (text.isEmpty() || !ctl) {
    toolTip_->hide();
    return;
  }
  // Below the pointer by 400 twips, so that the pointer never covers the text.
  const QPoint at = ctl->mapTo(this, QPoint(x, y)) + QPoint(0, ui::twipsToPixels(400));
  toolTip_->ShowText(text, at);
  // A tip near the right or lower edge stays inside the picture.
  QPoint fitted = toolTip_->pos();
  // In a pane 500 wide, a tip 120 wide wanted at 450 moves to 380; one wider than the pane starts
  // at 0. A tip that would pass the lower edge goes above the pointer instead, with a gap of 4
  // pixels.
  fitted.setX(std::max(0, std::min(fitted.x(), this->width() - toolTip_->width())));
  if (fitted.y() + toolTip_->height() > this->height()) fitted.setY(std::max(0, ctl->mapTo(this, QPoint(x, y)).y() - toolTip_->height() - 4));
  toolTip_->move(fitted);
}

void DevicePicturePane::deviceMouseDown(QWidget* source, int button) {
  // The cursor shape set by deviceMouseMove stands for the edge test here, so changing that cursor
  // also changes where a drag can start.
  if (!(button & 1) || source->cursor().shape() != Qt::SizeVerCursor) return;
  mResizingPicture = true;
  selected_->hide();
}

void DevicePicturePane::deviceMouseMove(QWidget* source, int button, int y) {
  if (!mResizingPicture) {
    highlight_->hide();
    toolTip_->hide();
    // The edge test is the device picture's, for the end piece too.
    const int h = device_->height();
    const int edge = std::max(1, px(kEdgeTwips));
    // With a height of 400 and a band of 8 pixels, y from 392 to 400 counts as the edge.
    if (y >= h - edge && y <= h)
      source->setCursor(Qt::SizeVerCursor);
    else
      source->unsetCursor();
    return;
  }
  // Resizing and the PictureResized handler can bring in another move before this one ends; the
  // flag drops it instead of nesting layouts.
  if (!(button & 1) || inDragMove_) return;
  inDragMove_ = true;
  // The pointer's y in the source piece becomes the new height. A refused height keeps the last
  // size, and the drag goes on.
  if (ResizeDevicePicture(ui::pixelsToTwips(y)) && PictureResized) PictureResized();
  inDragMove_ = false;
}

void DevicePicturePane::mouseMoveEvent(QMouseEvent* event) {
  highlight_->hide();
  toolTip_->hide();
  QWidget::mouseMoveEvent(event);
}
