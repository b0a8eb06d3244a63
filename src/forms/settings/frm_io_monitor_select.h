// "Select Points to Monitor": the modal dialog in which the engineer ticks
// the points the I/O monitor watches, in a tree of the point types the
// view's device type offers (a type without points has no node), each with
// its points, labelled with their tags once the type is expanded. OK hands
// the ticked points to whoever opened it (the program opens the monitor for
// them), or back to the monitor's Select New. The dialog works on its own view: its point counts and tags
// are that view's, whichever view is active.
#pragma once

#include "ui/form.h"
#include "formkit/control_arrays.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class clsView;

// The points as the dialog and the monitor pass them: "T.N" for point N
// (from 1) of point type T, in tree order, the points of one type together.
using IoPointList = QStringList;

class frmIoMonitorSelect : public ui::Form {
 public:
  frmIoMonitorSelect();

  std::shared_ptr<clsView> mParentView;

  // What OK does with the ticked points: the program opens the monitor for them.
  using ChosenPoints = std::function<void(const std::shared_ptr<clsView>&, const IoPointList&)>;

  // Opens the dialog for `view`; OK hands the ticked points to `onChosen`.
  static void ShowTheForm(const std::shared_ptr<clsView>& view, ChosenPoints onChosen);
  // Opens the dialog with the points of `current` ticked (those whose point
  // is gone are dropped); the new list after OK, `current` after Cancel.
  static IoPointList SelectNewPoints(const std::shared_ptr<clsView>& view, const IoPointList& current);

  // The dialog open now (tests), or null.
  static frmIoMonitorSelect* loaded();

  ui::TreeView& TreeView() const { return control<ui::TreeView>(QStringLiteral("TreeView")); }
  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(controlarray::kCommandButton, index); }
  const std::vector<qint16>& pointTypes() const { return mPointTypes; }

  // The handlers.
  void cmdButton_Click(int index);
  void TreeView_NodeCheck(ui::Node node);
  void TreeView_Expand(ui::Node node);
  IoPointList GetCheckedPoints() const;

 private:
  void loadPointTypes();
  void BuildTheTree();
  bool AnyPointChecked() const;

  std::vector<qint16> mPointTypes;
  bool mReselecting = false;
  IoPointList mPointList;
  ChosenPoints mOnChosen;
};
