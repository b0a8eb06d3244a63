// What a ListView's ListItem and a TreeView's Node share: each is a handle to
// one row of a QTreeWidget that stays safe to hold when its row is removed
// (it then reads as invalid, and using it is rt::Error 91), with the row's
// key, text, tag and selection. `Handle` finds its row through item().
#pragma once

#include "runtime/error.h"

#include <QString>
#include <QTreeWidget>

namespace ui {
namespace detail {

// Where both views keep a row's key and tag (in column 0).
constexpr int kTreeItemKeyRole = Qt::UserRole + 2;
constexpr int kTreeItemTagRole = Qt::UserRole + 4;

}  // namespace detail

template <class Handle>
class TreeItemHandle {
 public:
  bool isValid() const { return self().item() != nullptr; }
  explicit operator bool() const { return isValid(); }
  friend bool operator==(const Handle& a, const Handle& b) { return a.item() == b.item(); }

  QString Key() const { return require()->data(0, detail::kTreeItemKeyRole).toString(); }
  QString Text() const { return require()->text(0); }
  void setText(const QString& text) { require()->setText(0, text); }
  QString Tag() const { return require()->data(0, detail::kTreeItemTagRole).toString(); }
  void setTag(const QString& tag) { require()->setData(0, detail::kTreeItemTagRole, tag); }
  bool Selected() const { return require()->isSelected(); }
  // Selecting makes the row the view's current row; clearing only unselects it.
  void setSelected(bool selected) {
    QTreeWidgetItem* it = require();
    if (selected)
      it->treeWidget()->setCurrentItem(it);
    else
      it->setSelected(false);
  }

 protected:
  QTreeWidgetItem* require() const {
    QTreeWidgetItem* it = self().item();
    if (!it) throw rt::Error(91);
    return it;
  }

 private:
  const Handle& self() const { return static_cast<const Handle&>(*this); }
};

}  // namespace ui
