// frmSelectPointTypes, the "Select Point Type(s)" check list: the user ticks
// any number of the point types of a view's dictionary, or the single entry
// "Undefined" (255) that stands for none. The display editors keep the
// result as comma-separated point type numbers.
#pragma once

#include "ui/form.h"

#include <QList>
#include <memory>

class ViewAccess;

class frmSelectPointTypes : public ui::Form {
 public:
  // The number that stands for "Undefined".
  static constexpr qint16 kUndefined = 255;

  frmSelectPointTypes();

  // The view whose point type dictionary is listed; set before the call.
  ViewAccess* mParentView = nullptr;

  // Shows the list with `CurrentSelections` ticked and returns the selection
  // chosen (OK or the close box), or `CurrentSelections` unchanged (Cancel).
  // Numbers the dictionary does not list stay in the selection. A view
  // without a point type dictionary throws (the dialog is not shown).
  QList<qint16> SelectPointTypes(const QList<qint16>& CurrentSelections);

 private:
  struct State {
    QList<qint16> selection;
    bool cancelled = false;
  };
  void ListBox_ItemCheck(int item);
  void cmdButton_Click(int index);
  void add(qint16 pointType);
  void remove(qint16 pointType);
  bool anyTicked() const;
  ui::ListBox& checkList() const { return control<ui::ListBox>(QStringLiteral("ListBox")); }

  std::shared_ptr<State> state_ = std::make_shared<State>();
  bool filling_ = false;
  bool buttonBusy_ = false;
};

// The single dialog instance for `view`, made on first use, asked for a selection.
QList<qint16> SelectPointTypes(ViewAccess* view, const QList<qint16>& currentSelections);
