// Toolbar with indexed buttons, on QToolBar and QAction.
#include "ui/toolbar.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include "runtime/error.h"

namespace ui {
namespace {

// A 16 x 16 picture: a tile whose colour follows the picture number, with the label on it.
QIcon buttonPicture(int image, const QString& label) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor::fromHsv((image * 37) % 360, 90, 230));
  p.setPen(QColor(60, 60, 60));
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont f = p.font();
  f.setPixelSize(label.size() > 2 ? 6 : 8);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(pm.rect(), Qt::AlignCenter, label);
  return QIcon(pm);
}

}  // namespace

QString ToolbarButton::ToolTipText() const { return action_->toolTip(); }
void ToolbarButton::setToolTipText(const QString& text) { action_->setToolTip(text); }
bool ToolbarButton::Enabled() const { return action_->isEnabled(); }
void ToolbarButton::setEnabled(bool enabled) { action_->setEnabled(enabled); }
bool ToolbarButton::Visible() const { return action_->isVisible(); }
void ToolbarButton::setVisible(bool visible) { action_->setVisible(visible); }

Toolbar::Toolbar(const QString& name, QWidget* parent) : bar_(new QToolBar(name, parent)) {
  bar_->setObjectName(name);
  bar_->setIconSize(QSize(16, 16));
}

Toolbar::~Toolbar() = default;

ToolbarButton& Toolbar::addButton(int image, const QString& toolTip, const QString& label) {
  return addButton(image, toolTip, QIcon(), label);
}

ToolbarButton& Toolbar::addButton(int image, const QString& toolTip, const QIcon& icon, const QString& label) {
  const int index = Count() + 1;
  const QIcon picture = icon.isNull() ? buttonPicture(image, label) : icon;
  QAction* action = image == 0 ? bar_->addSeparator() : bar_->addAction(picture, QString());
  buttons_.push_back(std::unique_ptr<ToolbarButton>(new ToolbarButton(index, image, action)));
  ToolbarButton& button = *buttons_.back();
  if (image != 0) {
    button.setToolTipText(toolTip);
    QObject::connect(action, &QAction::triggered, bar_, [this, index] {
      if (ButtonClick) ButtonClick(index);
    });
  }
  return button;
}

ToolbarButton& Toolbar::Buttons(int index) const {
  if (index < 1 || index > Count()) throw rt::Error(35600, QStringLiteral("Index out of bounds"));
  return *buttons_[static_cast<size_t>(index - 1)];
}

void Toolbar::click(int index) {
  ToolbarButton& button = Buttons(index);
  if (button.isSeparator() || !button.Enabled() || !ButtonClick) return;
  auto handler = ButtonClick;
  handler(index);
}

bool Toolbar::Visible() const { return bar_->isVisibleTo(bar_->parentWidget()); }
void Toolbar::setVisible(bool visible) { bar_->setVisible(visible); }

}  // namespace ui
