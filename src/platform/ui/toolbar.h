// ui::Toolbar: a toolbar whose buttons sit at fixed 1-based indices, as the
// program's code addresses them: each button has a picture number (0 makes
// it a separator), a tool tip, a Tag, Enabled and Visible, and a click on it
// raises ButtonClick with the button's index. The pictures are drawn here
// from a picture number and a short label, so they need no image files.
#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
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

 private:
  friend class Toolbar;
  ToolbarButton(int index, int image, QAction* action) : index_(index), image_(image), action_(action) {}
  int index_;
  int image_;
  QAction* action_;
  QString tag_;
};

class Toolbar {
 public:
  // The toolbar lives in `parent` (the main window adds it to itself).
  Toolbar(const QString& name, QWidget* parent);
  ~Toolbar();
  Toolbar(const Toolbar&) = delete;
  Toolbar& operator=(const Toolbar&) = delete;

  // Appends the button of the next index (1, 2, ...); `image` 0 makes a
  // separator; `label` is the short text drawn on its picture.
  ToolbarButton& addButton(int image, const QString& toolTip, const QString& label = {});
  // The same with a picture of the caller's (an icon of the program's
  // resources); a null icon falls back to the drawn picture with `label`.
  ToolbarButton& addButton(int image, const QString& toolTip, const QIcon& icon, const QString& label);
  // The button of that 1-based index; rt::Error 35600 outside the buttons.
  ToolbarButton& Buttons(int index) const;
  int Count() const { return static_cast<int>(buttons_.size()); }

  // A click on an enabled button, with its index.
  std::function<void(int Index)> ButtonClick;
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
