// The I/O monitor's point selection.
#include "forms/settings/frm_io_monitor_select.h"
#include "formkit/control_arrays.h"

#include "device/kiv_identify.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "forms/settings/io_monitor_table.h"
#include "formkit/form_services.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "forms/shared_windows.h"
#include "views/views.h"

#include <QPointer>

namespace {

// QPointer clears itself when the form it points at is destroyed, so loaded() gives null once the
// dialog is gone.
QPointer<frmIoMonitorSelect> gOpen;

// A view without a configuration source counts as having 0 points, which leaves the type out of
// the tree and the labels unexpanded.
qint16 numPointsOf(clsView& view, qint16 pointType) {
  ConfigSource* config = view.Config();
  return config ? config->NumPoints(pointType, true) : 0;
}

}  // namespace

frmIoMonitorSelect::frmIoMonitorSelect() : ui::Form(formswin::frmIoMonitorSelect().toString()) {
  setCaption(QStringLiteral("Select Points to Monitor"));
  beginRow();
  ui::TreeView& tree = addTreeView(QStringLiteral("TreeView"));
  tree.setCheckboxes(true);
  tree.setLabelEdit(ui::TreeView::LabelEditMode::Manual);
  tree.widget()->setMinimumSize(ui::twipsToPixels(4155), ui::twipsToPixels(6735));
  tree.NodeCheck = [this](ui::Node node) { TreeView_NodeCheck(node); };
  tree.Expand = [this](ui::Node node) { TreeView_Expand(node); };
  beginFrame(QStringLiteral("fraButtons"));
  addCommandButton(controlarray::kCommandButton, 2, QStringLiteral("Select &All"));
  addCommandButton(controlarray::kCommandButton, 3, QStringLiteral("D&eselect All"));
  end();
  end();
  beginRow(true);
  ui::CommandButton& ok = addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("    OK"));
  ok.setDefault(true);
  addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("    Cancel")).setCancel(true);
  end();
  // The four buttons share one handler and are told apart by index: 0 OK, 1 Cancel, 2 Select All,
  // 3 Deselect All.
  for (int i = 0; i < 4; ++i) cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  // Unloading gives up the dialog's hold on the view, so cmdButton_Click copies the pointer before
  // it unloads.
  Form_Unload = [this](bool&) { mParentView.reset(); };
}

frmIoMonitorSelect* frmIoMonitorSelect::loaded() { return gOpen.data(); }

// Needs mParentView set and has to run before BuildTheTree, which walks mPointTypes. Without a
// view the list is empty.
void frmIoMonitorSelect::loadPointTypes() {
  mPointTypes = mParentView ? iomonitor::offeredPointTypes(mParentView->KivType(), gAppTypeId()) : std::vector<qint16>{};
}

// The result comes back through mOnChosen, which the OK branch of cmdButton_Click calls; Cancel
// unloads without calling it.
void frmIoMonitorSelect::ShowTheForm(const std::shared_ptr<clsView>& view, ChosenPoints onChosen) {
  auto* f = new frmIoMonitorSelect;
  gOpen = f;
  f->mParentView = view;
  f->mReselecting = false;
  f->mOnChosen = std::move(onChosen);
  f->loadPointTypes();
  f->BuildTheTree();
  f->Show(true);
}

// Sets mReselecting so that OK and Cancel merely hide the form. Its mPointList can then still be
// read after Show: the new list after OK, the untouched copy of `current` after Cancel.
IoPointList frmIoMonitorSelect::SelectNewPoints(const std::shared_ptr<clsView>& view, const IoPointList& current) {
  auto* f = new frmIoMonitorSelect;
  gOpen = f;
  ui::FormRef<frmIoMonitorSelect> self(f);
  f->mParentView = view;
  f->mReselecting = true;
  f->mPointList = current;
  f->loadPointTypes();
  f->BuildTheTree();
  for (const QString& item : current) {
    // A point whose node is gone (its type has fewer points now) is dropped.
    ui::Node node = f->TreeView().Nodes.find(QStringLiteral("P") + item);
    if (!node) continue;
    node.setChecked(true);
    // The handler is run for the restored tick so that the type's own tick and the OK button agree
    // with it.
    f->TreeView_NodeCheck(node);
  }
  f->Show(true);
  // The list outlives the dialog: it is kept by value until here.
  IoPointList result = self ? self->mPointList : current;
  if (self) self->Unload();
  return result;
}

void frmIoMonitorSelect::BuildTheTree() {
  cmdButton(0).setEnabled(false);
  ui::TreeView& tree = TreeView();
  tree.Nodes.Clear();
  try {
    if (!mParentView) return;
    for (qint16 t : mPointTypes) {
      const qint16 n = numPointsOf(*mParentView, t);
      if (n <= 0) continue;
      // The keys carry the data: type 3 with two points gives "T3", "P3.1" and "P3.2".
      // TreeView_Expand reads the type back from the "T" key, and GetCheckedPoints cuts off the
      // "P" to get "3.1".
      const QString key = QStringLiteral("T") + QString::number(t);
      tree.Nodes.Add(QString(), ui::Relationship::Last, key,
                     DbSupport::PointTypeParameterName(*mParentView, t, -1).PointTypeDescription);
      for (qint16 p = 1; p <= n; ++p)
        tree.Nodes.Add(key, ui::Relationship::Child, QStringLiteral("P%1.%2").arg(t).arg(p), QStringLiteral("#%1").arg(p));
    }
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":BuildTheTree Error "), e, ui::Icon::Warning);
  }
}

void frmIoMonitorSelect::TreeView_Expand(ui::Node node) {
  if (!node || !node.Key().startsWith(QLatin1Char('T')) || !mParentView) return;
  const qint16 t = static_cast<qint16>(node.Key().mid(1).toInt());
  // The tags are read under the type selectionTagType gives for the node's type, and n counts the
  // points of that type.
  const qint16 tagType = iomonitor::selectionTagType(t);
  const qint16 n = numPointsOf(*mParentView, tagType);
  QStringList tags;
  if (n < 1 || !FormServices::GetPointTags(mParentView.get(), tagType, n, tags)) return;
  // The labels stop at the last point of the node, however many tags came.
  int k = 1;
  for (ui::Node child = node.Child(); child && k <= n; child = child.Next(), ++k)
    child.setText(QStringLiteral("#%1, %2").arg(k).arg(k - 1 < tags.size() ? tags[k - 1] : QString()));
}

// Ticks travel both ways: a type's tick goes down to its points, and a type is ticked when its
// last clear point is. With two of three points ticked the type stays clear.
void frmIoMonitorSelect::TreeView_NodeCheck(ui::Node node) {
  if (!node) return;
  if (node.Children() > 0) {
    for (ui::Node c = node.Child(); c; c = c.Next()) c.setChecked(node.Checked());
  } else if (ui::Node parent = node.Parent()) {
    bool all = true;
    for (ui::Node c = parent.Child(); c; c = c.Next()) all = all && c.Checked();
    parent.setChecked(all);
  }
  cmdButton(0).setEnabled(AnyPointChecked());
}

// Type nodes have no parent and are passed over, so a ticked type alone does not enable OK. The
// Nodes collection counts from 1.
bool frmIoMonitorSelect::AnyPointChecked() const {
  for (int i = 1; i <= TreeView().Nodes.Count(); ++i) {
    const ui::Node n = TreeView().Nodes(i);
    if (n.Parent() && n.Checked()) return true;
  }
  return false;
}

// Going type by type keeps the points of one type together. The type's own tick is not consulted,
// so a partly ticked type still gives its ticked points.
IoPointList frmIoMonitorSelect::GetCheckedPoints() const {
  IoPointList list;
  for (int i = 1; i <= TreeView().Nodes.Count(); ++i) {
    const ui::Node root = TreeView().Nodes(i);
    if (root.Parent()) continue;
    for (ui::Node c = root.Child(); c; c = c.Next())
      if (c.Checked()) list << c.Key().mid(1);
  }
  return list;
}

void frmIoMonitorSelect::cmdButton_Click(int index) {
  ui::FormRef<frmIoMonitorSelect> self(this);
  switch (index) {
    case 0: {
      const IoPointList points = GetCheckedPoints();
      if (points.isEmpty()) return;
      Hide();
      if (mReselecting) {
        mPointList = points;
        return;  // SelectNewPoints unloads the dialog once it has the list
      }
      // Both are copied before Unload, which resets mParentView; the callback then runs with the
      // dialog already closed.
      const std::shared_ptr<clsView> view = mParentView;
      const ChosenPoints onChosen = mOnChosen;
      Unload();
      if (onChosen) onChosen(view, points);
      return;
    }
    case 1:
      if (mReselecting) Hide();
      else Unload();
      return;
    case 2:
    case 3:
      for (int i = 1; i <= TreeView().Nodes.Count(); ++i) {
        ui::Node n = TreeView().Nodes(i);
        // Types and points get the same tick in one pass, so no tick has to be passed up or down
        // afterwards.
        n.setChecked(index == 2);
      }
      // Select All on an empty tree leaves OK disabled.
      cmdButton(0).setEnabled(index == 2 && AnyPointChecked());
      return;
    default: return;
  }
}
