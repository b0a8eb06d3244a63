// The stand-in device picture and module panel of the tree window's right pane.
#include "tree/module_pane.h"

#include <QEvent>
#include <algorithm>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>

namespace {

// Shows a drawn device with its module slots and a small settings panel in a scrolling pane. The
// constructor creates the frames and labels once; ShowDevicePicture then shows as many as the slot
// count asks for and sizes the pane, so pointers from the accessors stay valid as the count
// changes. paintEvent draws the base unit and rail behind them from the same constants and slots_,
// so a changed measure must suit both. DevicePane reports size changes through Resized.
constexpr int kMargin = 10;
constexpr int kBaseTop = 30;
constexpr int kSlotWidth = 56;
constexpr int kSlotPitch = 64;
constexpr int kModuleWidth = 44;
constexpr int kModulePitch = 52;
constexpr int kSlotHeight = 120;
constexpr int kLabelWidth = 16;
constexpr int kLabelHeight = 14;
constexpr int kPictureHeight = 200;
constexpr int kPanelHeight = 96;
constexpr int kPanelWidth = 330;

}  // namespace

DevicePane::DevicePane(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void DevicePane::resizeEvent(QResizeEvent* event) {
  // The base class runs first so that the scroll bars are in place when Resized reads the pane's
  // size.
  QScrollArea::resizeEvent(event);
  if (Resized) Resized();
}

bool DevicePane::event(QEvent* event) {
  // The scroll area places its bars again on these; the pane's own fit follows.
  const bool handled = QScrollArea::event(event);
  // Resized is tested before the call because calling an empty std::function throws. The base
  // class's answer is returned unchanged.
  if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::StyleChange) && Resized) Resized();
  return handled;
}

bool DevicePane::eventFilter(QObject* watched, QEvent* event) {
  const bool handled = QScrollArea::eventFilter(watched, event);
  // QScrollArea filters the events of the widget given to setWidget, so the picture's own resize
  // arrives here; other watched objects are passed over.
  if (watched == widget() && event->type() == QEvent::Resize && Resized) Resized();
  return handled;
}

ModulePane::ModulePane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picDevice"));
  // The frames are children of this pane, which deletes them; they stay hidden until
  // ShowDevicePicture asks for them.
  auto slotFrame = [this](const QString& name, int index) {
    auto* frame = new QFrame(this);
    frame->setObjectName(name + QString::number(index));
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    frame->hide();
    return frame;
  };
  for (int i = 0; i < kHotSpots; ++i) hotSpots_[static_cast<size_t>(i)] = slotFrame(QStringLiteral("imgHotSpot"), i);
  for (int i = 0; i < kModulePictures; ++i) modules_[static_cast<size_t>(i)] = slotFrame(QStringLiteral("picModule"), i);
  for (int i = 0; i < kStatusLabels; ++i) {
    auto* alarm = new QLabel(QStringLiteral("A"), this);
    alarm->setObjectName(QStringLiteral("lbAlarms") + QString::number(i));
    auto* integrity = new QLabel(QStringLiteral("I"), this);
    integrity->setObjectName(QStringLiteral("lbIntegrity") + QString::number(i));
    for (QLabel* label : {alarm, integrity}) {
      label->setAlignment(Qt::AlignCenter);
      // As tall as the font, so a letter is never cut at its foot.
      label->resize(kLabelWidth, std::max(kLabelHeight, label->fontMetrics().height()));
      label->hide();
    }
    alarms_[static_cast<size_t>(i)] = alarm;
    integrity_[static_cast<size_t>(i)] = integrity;
  }

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("ModulePanel"));
  auto* row = new QHBoxLayout(panel_);
  auto* time = new QGroupBox(QStringLiteral("Inactivity Time"), panel_);
  auto* timeRow = new QHBoxLayout(time);
  inactivity_ = new QLineEdit(time);
  inactivity_->setObjectName(QStringLiteral("TextBox43"));
  inactivity_->setMaximumWidth(60);
  timeRow->addWidget(inactivity_);
  timeRow->addWidget(new QLabel(QStringLiteral("Minutes"), time));
  row->addWidget(time);
  auto* keyFrame = new QGroupBox(QStringLiteral("Network Key"), panel_);
  auto* keyRow = new QHBoxLayout(keyFrame);
  key_ = new QLineEdit(keyFrame);
  key_->setObjectName(QStringLiteral("txtEncryptionKey"));
  key_->setEchoMode(QLineEdit::Password);
  keyRow->addWidget(key_);
  row->addWidget(keyFrame);
  apply_ = new QPushButton(QStringLiteral("&Apply"), panel_);
  apply_->setObjectName(QStringLiteral("cmdApply"));
  row->addWidget(apply_, 0, Qt::AlignBottom);
  QObject::connect(apply_, &QPushButton::clicked, this, [this] {
    if (Apply) Apply();
  });
  // Must come last: it uses the labels, the frames and panel_ made above.
  ShowDevicePicture(0);
}

void ModulePane::setPanelVisible(bool visible) {
  panel_->setVisible(visible);
  // The pane's height depends on whether the panel is hidden, so the size is worked out again with
  // the same slot count.
  ShowDevicePicture(slots_);
}

void ModulePane::setInstalledModules(int count) {
  installed_ = std::max(0, count);
  update();
}

void ModulePane::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  inactivity_->setReadOnly(readOnly);
  key_->setReadOnly(readOnly);
  apply_->setEnabled(!readOnly);
}

void ModulePane::ShowDevicePicture(int count) {
  slots_ = std::clamp(count, 0, kModulePictures);
  for (int i = 0; i < kHotSpots; ++i) {
    QWidget* h = hotSpots_[static_cast<size_t>(i)];
    h->setGeometry(kMargin + 10 + i * kSlotPitch, kBaseTop, kSlotWidth, kSlotHeight);
    // Only the first five hot spots can show; the one at index 5 stays hidden whatever the count.
    h->setVisible(i < std::min(slots_, kBaseSlots));
  }
  const int baseRight = kMargin + 10 + kBaseSlots * kSlotPitch;
  for (int i = 0; i < kModulePictures; ++i) {
    QWidget* p = modules_[static_cast<size_t>(i)];
    // Slot 5 lands at x = 340 + 10 = 350 and slot 6 at 402. Indexes 0 to 4 get places over the
    // base unit but are never shown.
    p->setGeometry(baseRight + 10 + (i - kBaseSlots) * kModulePitch, kBaseTop, kModuleWidth, kSlotHeight);
    p->setVisible(i >= kBaseSlots && i < slots_);
  }
  for (int i = 0; i < kStatusLabels; ++i) {
    lbAlarms(i)->setVisible(i < slots_);
    lbIntegrity(i)->setVisible(i < slots_);
  }
  // Seven slots give 340 + 10 + 2 * 52 + 10 = 464 pixels; the second term keeps the width from
  // falling below the panel's.
  const int width = std::max(baseRight + 10 + std::max(0, slots_ - kBaseSlots) * kModulePitch + kMargin,
                             kPanelWidth + 2 * kMargin);
  panel_->setGeometry(kMargin, kPictureHeight, width - 2 * kMargin, kPanelHeight);
  // The height is 200 without the panel and 306 with it. isHidden answers for the panel's own
  // flag, also before the window is on screen, where isVisible would be false.
  setFixedSize(width, kPictureHeight + (panel_->isHidden() ? 0 : kPanelHeight + kMargin));
  update();
}

void ModulePane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xF4, 0xF4, 0xF4));
  // The base unit around its slots, and a rail the expansion modules sit on.
  const int baseRight = kMargin + 10 + kBaseSlots * kSlotPitch;
  p.setPen(QColor(0x44, 0x44, 0x55));
  p.setBrush(QColor(0xC8, 0xCF, 0xD8));
  // The status labels sit under the slots, the last alarm label under slot
  // 0's: the outline reaches below both rows so no label straddles its edge.
  const int labelRows = 2 * lbAlarms(0)->height();
  p.drawRoundedRect(QRect(kMargin, kBaseTop - 18, baseRight - kMargin, kSlotHeight + 22 + labelRows), 6, 6);
  // The rail spans the expansion modules only: with seven slots it is 10 + 2 * 52 = 114 pixels
  // wide.
  if (slots_ > kBaseSlots) {
    p.setBrush(QColor(0x9A, 0xA4, 0xB0));
    p.drawRect(QRect(baseRight, kBaseTop + kSlotHeight / 2 - 6,
                     10 + (slots_ - kBaseSlots) * kModulePitch, 12));
  }
  p.setPen(QColor(0x22, 0x22, 0x33));
  p.drawText(QRect(kMargin + 6, kBaseTop - 16, 200, 14), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Modules: %1").arg(installed_));
}
