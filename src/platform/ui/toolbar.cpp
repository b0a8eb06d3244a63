// Toolbar with indexed buttons, on QToolBar and QAction.
#include "ui/toolbar.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include "runtime/error.h"

namespace ui {
namespace {

// A 16 x 16 picture: a tile whose colour follows the picture number, with the label on it.
QIcon buttonPicture(int image, const QString& label) {
  QPixmap pm(16, 16);
  // A new QPixmap holds undefined pixels, so it is cleared first; the corners outside the rounded
  // tile then stay see-through.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The hue moves 37 degrees per picture number and wraps at 360: picture 1 gives 37, picture 2
  // gives 74, picture 10 gives 370 % 360 = 10.
  p.setBrush(QColor::fromHsv((image * 37) % 360, 90, 230));
  p.setPen(QColor(60, 60, 60));
  // The half-pixel inset centres the one-pixel outline on the outermost pixels, so none of it is
  // cut off at the edge.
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

void ToolbarButton::setKey(const QString& key) {
  key_ = key;
  action_->setObjectName(key);
}

void ToolbarButton::setStyle(Style style) {
  style_ = style;
  // Qt toggles a checkable action before it emits triggered, so a ButtonClick handler already sees
  // the new Value.
  action_->setCheckable(style == Style::Check);
  // The menu is built once: a repeated DropDown call stops here, so ButtonDropDown is not
  // connected twice. Building it needs toolbar_, which addButton sets.
  if (style != Style::DropDown || menu_ || !toolbar_) return;
  menu_ = new QMenu(toolbar_->qtoolbar());
  // The menu's name uses the key as it stands now, so setKey has to come before setStyle for the
  // name to include it.
  menu_->setObjectName(key_ + QStringLiteral("Menu"));
  action_->setMenu(menu_);
  // The arrow beside the face opens the menu; the face is a click of its own.
  if (auto* face = qobject_cast<QToolButton*>(toolbar_->qtoolbar()->widgetForAction(action_)))
    face->setPopupMode(QToolButton::MenuButtonPopup);
  Toolbar* bar = toolbar_;
  const int index = index_;
  QObject::connect(menu_, &QMenu::aboutToShow, bar->qtoolbar(), [bar, index] {
    if (bar->ButtonDropDown) bar->ButtonDropDown(index);
  });
}

bool ToolbarButton::Value() const { return action_->isChecked(); }
// setChecked does not emit triggered, so setting the Value from code raises no ButtonClick.
void ToolbarButton::setValue(bool pressed) { action_->setChecked(pressed); }

QAction* ToolbarButton::addButtonMenu(const QString& text, const QString& key) {
  if (!menu_) return nullptr;
  // A separator gets neither the key nor a click handler.
  if (text == QLatin1String("-")) return menu_->addSeparator();
  QAction* item = menu_->addAction(text);
  item->setObjectName(key);
  Toolbar* bar = toolbar_;
  const int index = index_;
  // ButtonMenuClick is looked up when the item is chosen, so it may be assigned after the menu is
  // filled.
  QObject::connect(item, &QAction::triggered, bar->qtoolbar(), [bar, index, key] {
    if (bar->ButtonMenuClick) bar->ButtonMenuClick(index, key);
  });
  return item;
}

QAction* ToolbarButton::buttonMenu(const QString& key) const {
  if (!menu_) return nullptr;
  for (QAction* item : menu_->actions())
    if (item->objectName() == key) return item;
  return nullptr;
}

Toolbar::Toolbar(const QString& name, QWidget* parent) : bar_(new QToolBar(name, parent)) {
  bar_->setObjectName(name);
  bar_->setIconSize(QSize(16, 16));
}

Toolbar::~Toolbar() = default;

ToolbarButton& Toolbar::addButton(int image, const QString& toolTip, const QString& label) {
  return addButton(image, toolTip, QIcon(), label);
}

ToolbarButton& Toolbar::addButton(int image, const QString& toolTip, const QIcon& icon, const QString& label) {
  // Separators take an index too: a button, a separator and a button get 1, 2 and 3.
  const int index = Count() + 1;
  const QIcon picture = icon.isNull() ? buttonPicture(image, label) : icon;
  QAction* action = image == 0 ? bar_->addSeparator() : bar_->addAction(picture, QString());
  // Each button has its own allocation, so references handed out earlier stay valid when the
  // vector grows.
  buttons_.push_back(std::unique_ptr<ToolbarButton>(new ToolbarButton(index, image, action)));
  ToolbarButton& button = *buttons_.back();
  button.toolbar_ = this;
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

ToolbarButton* Toolbar::findButton(const QString& key) const {
  for (const auto& b : buttons_)
    if (!b->isSeparator() && b->Key() == key) return b.get();
  return nullptr;
}

ToolbarButton& Toolbar::Buttons(const QString& key) const {
  if (ToolbarButton* b = findButton(key)) return *b;
  throw rt::Error(35601, QStringLiteral("Element not found"));
}

void Toolbar::click(int index) {
  ToolbarButton& button = Buttons(index);
  if (button.isSeparator() || !button.Enabled()) return;
  // Changing the Value from code does not trigger the action, so the toggle and the handler call
  // are both done by hand here, in the order of a user's click.
  if (button.ButtonStyle() == ToolbarButton::Style::Check) button.setValue(!button.Value());
  if (!ButtonClick) return;
  // The call runs on a copy, so a handler may replace ButtonClick while it is running.
  auto handler = ButtonClick;
  handler(index);
}

// Asks whether the bar would show once its parent does; isVisible() would be false while the
// window is still hidden.
bool Toolbar::Visible() const { return bar_->isVisibleTo(bar_->parentWidget()); }
void Toolbar::setVisible(bool visible) { bar_->setVisible(visible); }

}  // namespace ui
