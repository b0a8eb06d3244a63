// ui::Toolbar: a toolbar whose buttons sit at fixed 1-based indices, as the
// program's code addresses them: each button has a picture number (0 makes
// it a separator), a tool tip, a Tag, a Key it can also be found by,
// Enabled and Visible, and a click on it raises ButtonClick with the
// button's index. A check button stays pressed until clicked again (its
// Value); a drop-down button opens a menu of items by key beside its face,
// raising ButtonDropDown before it shows and ButtonMenuClick for an item. The pictures are drawn here
// from a picture number and a short label, so they need no image files.
#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace ui {

class ToolbarButton {
 public:
  int Index() const { return index_; }
  int Image() const { return image_; }
  bool isSeparator() const { return image_ == 0; }
  QString ToolTipText() const;
  void setToolTipText(const QString& text);
  const QString& Tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }
  bool Enabled() const;
  void setEnabled(bool enabled);
  bool Visible() const;
  void setVisible(bool visible);
  QAction* action() const { return action_; }
  // The key the program finds the button by (also its object name).
  const QString& Key() const { return key_; }
  void setKey(const QString& key);

  enum class Style { Default, Check, DropDown };
  Style ButtonStyle() const { return style_; }
  // A check button: pressed (Value true) or up.
  void setStyle(Style style);
  bool Value() const;
  void setValue(bool pressed);

  // A drop-down button's menu (none for the other styles), and an item of it
  // by key; the item's text "-" adds a separator.
  QMenu* ButtonMenus() const { return menu_; }
  QAction* addButtonMenu(const QString& text, const QString& key);
  QAction* buttonMenu(const QString& key) const;

 private:
  friend class Toolbar;
  ToolbarButton(int index, int image, QAction* action) : index_(index), image_(image), action_(action) {}
  int index_;
  int image_;
  QAction* action_;
  QString tag_;
  QString key_;
  Style style_ = Style::Default;
  QMenu* menu_ = nullptr;
  class Toolbar* toolbar_ = nullptr;
};

class Toolbar {
 public:
  // The toolbar lives in `parent` (the main window adds it to itself).
  Toolbar(const QString& name, QWidget* parent);
  ~Toolbar();
  Q_DISABLE_COPY(Toolbar)

  // Appends the button of the next index (1, 2, ...); `image` 0 makes a
  // separator; `label` is the short text drawn on its picture.
  ToolbarButton& addButton(int image, const QString& toolTip, const QString& label = {});
  // The same with a picture of the caller's (an icon of the program's
  // resources); a null icon falls back to the drawn picture with `label`.
  ToolbarButton& addButton(int image, const QString& toolTip, const QIcon& icon, const QString& label);
  // The button of that 1-based index; rt::Error 35600 outside the buttons.
  ToolbarButton& Buttons(int index) const;
  // The button of that key; rt::Error 35601 when none has it.
  ToolbarButton& Buttons(const QString& key) const;
  // The same, null when none has it.
  ToolbarButton* findButton(const QString& key) const;
  int Count() const { return static_cast<int>(buttons_.size()); }

  // A click on an enabled button, with its index (a check button has taken
  // its new Value first).
  std::function<void(int Index)> ButtonClick;
  // A drop-down button's menu is about to show.
  std::function<void(int Index)> ButtonDropDown;
  // An item of a drop-down button's menu was chosen: the button's index and the item's key.
  std::function<void(int Index, const QString& itemKey)> ButtonMenuClick;
  // Raises ButtonClick for a button as a click by the user would; nothing for
  // a separator or a disabled button.
  void click(int index);

  bool Visible() const;
  void setVisible(bool visible);
  QToolBar* qtoolbar() const { return bar_; }

 private:
  QToolBar* bar_;
  std::vector<std::unique_ptr<ToolbarButton>> buttons_;
};

}  // namespace ui
