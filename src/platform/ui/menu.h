// ui::Menu: a menu whose items form one indexed array, as the program's menus
// do: each item has a caption ("&" before the access key, "-" for a
// separator), Enabled, Visible and Checked, and a click on it raises the
// menu's Click with the item's Index. PopupMenu shows a menu at the pointer.
// The main window's menus can be made of the same class (qmenu()); an item
// can open a submenu, and opening it raises the item's Click as choosing it
// would. Each item carries a Tag text of its own.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace ui {

class Menu;

class MenuItem {
 public:
  int Index() const { return index_; }
  QString Caption() const;
  void setCaption(const QString& caption);
  bool Enabled() const;
  void setEnabled(bool enabled);
  bool Visible() const;
  void setVisible(bool visible);
  bool Checked() const;
  void setChecked(bool checked);
  bool isSeparator() const;
  const QString& Tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }
  // The submenu this item opens, or null.
  Menu* submenu() const { return submenu_; }
  QAction* action() const { return action_; }

 private:
  friend class Menu;
  MenuItem(int index, QAction* action) : index_(index), action_(action) {}
  int index_;
  QAction* action_;
  QString tag_;
  Menu* submenu_ = nullptr;
};

class Menu {
 public:
  // `name` names the menu in error reports ("mnuCommDirKiv"); `caption` is
  // its own caption where it is shown in a menu bar.
  explicit Menu(const QString& name = {}, const QString& caption = {});
  ~Menu();
  Q_DISABLE_COPY(Menu)

  const QString& Name() const { return name_; }
  // Adds the item of that Index at the end of the menu; an Index used already
  // is rt::Error 360.
  MenuItem& addItem(int index, const QString& caption);
  // Adds an item that opens `submenu` (which must outlive this menu's use of it).
  MenuItem& addSubmenu(int index, const QString& caption, Menu& submenu);
  // The item of that Index; rt::Error 340 when there is none.
  MenuItem& item(int index) const;
  MenuItem* findItem(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }

  // The items in the order they stand in the menu.
  std::vector<MenuItem*> Items() const;

  // A click on an enabled item, with its Index.
  std::function<void(int Index)> Click;
  // Raises Click for the item of that Index as a click by the user would
  // (a run-time error of the handler is reported the same way); nothing
  // when there is no handler.
  void raiseClick(int index);

  QMenu* qmenu() const { return menu_.get(); }

 private:
  QString name_;
  std::unique_ptr<QMenu> menu_;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

// The access key of a caption: the character after a single "&", upper-cased
// ("&&" stands for "&" itself); none when it has none.
QChar accessKeyOf(const QString& caption);
// The caption as it shows, without its access key marks ("&&" shows as "&").
QString withoutAccessKeys(const QString& caption);

// Shows the menu at the pointer (or at a point of the screen) and returns at
// once; the Click of the item chosen comes through the event loop.
void PopupMenu(Menu& menu);
void PopupMenu(Menu& menu, const QPoint& globalPosition);

}  // namespace ui
