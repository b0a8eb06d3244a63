// Menus with indexed items, on QMenu and QAction.
#include "ui/menu.h"

#include "runtime/error.h"
#include "ui/interaction.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace ui {

QString MenuItem::Caption() const { return action_->isSeparator() ? QStringLiteral("-") : action_->text(); }

void MenuItem::setCaption(const QString& caption) {
  action_->setSeparator(caption == QLatin1String("-"));
  action_->setText(caption == QLatin1String("-") ? QString() : caption);
}

bool MenuItem::Enabled() const { return action_->isEnabled(); }
void MenuItem::setEnabled(bool enabled) { action_->setEnabled(enabled); }
bool MenuItem::Visible() const { return action_->isVisible(); }
void MenuItem::setVisible(bool visible) { action_->setVisible(visible); }
bool MenuItem::Checked() const { return action_->isChecked(); }

void MenuItem::setChecked(bool checked) {
  action_->setCheckable(checked || action_->isCheckable());
  action_->setChecked(checked);
}

bool MenuItem::isSeparator() const { return action_->isSeparator(); }

Menu::Menu(const QString& name, const QString& caption) : name_(name), menu_(std::make_unique<QMenu>(caption)) {}

Menu::~Menu() = default;

MenuItem& Menu::addItem(int index, const QString& caption) {
  if (findItem(index)) throw rt::Error(360, QStringLiteral("Object already loaded"));
  auto* action = menu_->addAction(QString());
  items_.push_back(std::unique_ptr<MenuItem>(new MenuItem(index, action)));
  MenuItem& item = *items_.back();
  item.setCaption(caption);
  QObject::connect(action, &QAction::triggered, menu_.get(), [this, index] { raiseClick(index); });
  return item;
}

MenuItem& Menu::addSubmenu(int index, const QString& caption, Menu& submenu) {
  MenuItem& item = addItem(index, caption);
  item.submenu_ = &submenu;
  item.action_->setMenu(submenu.qmenu());
  // Opening the submenu is choosing its item.
  QObject::connect(submenu.qmenu(), &QMenu::aboutToShow, menu_.get(), [this, index] { raiseClick(index); });
  return item;
}

void Menu::raiseClick(int index) {
  if (!Click) return;
  auto handler = Click;
  try {
    handler(index);
  } catch (const rt::Error& e) {
    reportError(name_ + QStringLiteral("_Click Error "), e);
  } catch (const std::exception& e) {
    reportError(name_ + QStringLiteral("_Click Error "), rt::Error(51, QString::fromLocal8Bit(e.what())));
  }
}

std::vector<MenuItem*> Menu::Items() const {
  std::vector<MenuItem*> out;
  out.reserve(items_.size());
  for (const auto& item : items_) out.push_back(item.get());
  return out;
}

MenuItem* Menu::findItem(int index) const {
  for (const auto& item : items_)
    if (item->Index() == index) return item.get();
  return nullptr;
}

MenuItem& Menu::item(int index) const {
  MenuItem* item = findItem(index);
  if (!item) throw rt::Error(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
  return *item;
}

void PopupMenu(Menu& menu) { PopupMenu(menu, QCursor::pos()); }

void PopupMenu(Menu& menu, const QPoint& globalPosition) { menu.qmenu()->popup(globalPosition); }

QChar accessKeyOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return caption[i + 1].toUpper();
  }
  return QChar();
}

QString withoutAccessKeys(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

}  // namespace ui
