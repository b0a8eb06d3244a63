// Between the Design tab's tree and its canvas.
#include "rtunet/rtu_net_design_view.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <algorithm>

#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "link/status_line.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "ui/twip_canvas.h"

namespace rtunet {

namespace {


// Holds the window's busy lock for a scope.
class BusyLock {
 public:
  explicit BusyLock(DesignView& view) : view_(view) { view_.BusyLockSet(); }
  ~BusyLock() { view_.BusyLockClear(); }
  BusyLock(const BusyLock&) = delete;
  BusyLock& operator=(const BusyLock&) = delete;

 private:
  DesignView& view_;
};

// A press on the canvas itself drops the parameter selection.
class CanvasPress : public QObject {
 public:
  CanvasPress(QObject* parent, DesignView& view) : QObject(parent), view_(view) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("picMain"))
      view_.SelectedNodesClear();
    return false;
  }

 private:
  DesignView& view_;
};

}  // namespace

DesignView::DesignView(frmRtuNetwork& window) : window_(window) {
  ui::TreeView& tree = window_.TreeView();
  tree.MouseDown = [this, earlier = tree.MouseDown](int b, int s, int x, int y) {
    if (earlier) earlier(b, s, x, y);
    treeMouseDown(b, s, x, y);
  };
  tree.MouseUp = [this, earlier = tree.MouseUp](int b, int s, int x, int y) {
    if (earlier) earlier(b, s, x, y);
    treeMouseUp(b, s, x, y);
  };
  tree.NodeClick = [this, earlier = tree.NodeClick](ui::Node node) {
    if (earlier) earlier(node);
    TreeView_NodeClick(node);
  };
  if (QWidget* canvas = window_.canvas()) {
    canvasPress_ = new CanvasPress(canvas, *this);
    canvas->installEventFilter(canvasPress_);
  }
}

DesignView::~DesignView() {
  // The canvas outlives the window's members; its filter must not reach this one.
  if (QWidget* canvas = window_.canvas(); canvas && canvasPress_) {
    canvas->removeEventFilter(canvasPress_);
    delete canvasPress_;
  }
}

// --- the layout's progress ------------------------------------------------------------------------

namespace {

QProgressBar* progressBar(frmRtuNetwork& w) {
  QWidget* panel = w.progressPanel();
  return panel ? panel->findChild<QProgressBar*>(QStringLiteral("ProgressBar")) : nullptr;
}

}  // namespace

void DesignView::layoutProgressStart(int total) {
  if (total <= 0) return;
  QWidget* panel = window_.progressPanel();
  if (!panel) return;
  if (auto* label = panel->findChild<QLabel*>(QStringLiteral("lbProgress")))
    label->setText(QStringLiteral("Building Network Layout..."));
  if (QProgressBar* bar = progressBar(window_)) {
    bar->setMaximum(total);
    bar->setValue(0);
  }
}

void DesignView::layoutProgressStep() {
  if (QProgressBar* bar = progressBar(window_)) bar->setValue(std::min(bar->maximum(), bar->value() + 1));
}

void DesignView::layoutProgressAt(int value) {
  if (QProgressBar* bar = progressBar(window_)) bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

void DesignView::layoutProgressEnd() {
  QWidget* panel = window_.progressPanel();
  if (!panel || !panel->isVisible()) return;
  if (QProgressBar* bar = progressBar(window_)) bar->setValue(bar->maximum());
  panel->hide();
}

bool DesignView::boldedDevice(qint16 device) const {
  return device >= 0 && static_cast<size_t>(device) < bolded_.size() && bolded_[static_cast<size_t>(device)];
}

// --- the busy lock ------------------------------------------------------------------------------

bool DesignView::BusyLockSet() {
  if (lockDepth_++ > 0) return false;
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  window_.SSTab().setEnabled(false);
  if (QWidget* area = window_.designArea()) area->setEnabled(false);
  return true;
}

void DesignView::BusyLockClear() {
  if (lockDepth_ == 0 || --lockDepth_ > 0) return;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  window_.SSTab().setEnabled(true);
  if (QWidget* area = window_.designArea()) area->setEnabled(true);
  ui::TreeView& tree = window_.TreeView();
  if (tree.widget()->isVisible()) tree.widget()->setFocus();
}

// --- the device facts -----------------------------------------------------------------------------

QStringList DesignView::activeExports(qint16 device) {
  QStringList out;
  NetConfigFile* file = window_.netConfigFile();
  if (!file) return out;
  db::Recordset rs;
  rs.Open(file->connection(), QStringLiteral("SELECT IoTlp FROM tRtuNetExport WHERE RtuSrc = ? AND Status = 0"),
          {db::Value(device)});
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString tlp = rs.Fields(QStringLiteral("IoTlp")).Value().text();
    if (!tlp.isEmpty()) out << tlp;
  }
  return out;
}

std::vector<qint16> DesignView::allParameters(qint16 device, qint16 pointType) {
  std::vector<qint16> out;
  ViewAccess* view = window_.CRemoteView(device);
  ConfigDataStore* data = view ? view->ConfigData() : nullptr;
  if (!data || !data->rsKivParameters) return out;
  db::Recordset rs = data->rsKivParameters->Clone();
  rs.Filter(QStringLiteral("PointType = ") + QString::number(pointType));
  for (; !rs.Eof(); rs.MoveNext()) {
    if (!ShownUnderMoreParameters(rs.Fields(QStringLiteral("DataType")).Value().text())) continue;
    const db::Value p = rs.Fields(QStringLiteral("Parameter")).Value();
    if (p.type() == db::Value::Type::Integer && p.toLongLong() >= 0 && p.toLongLong() <= 255)
      out.push_back(static_cast<qint16>(p.toLongLong()));
  }
  return out;
}

IoTreeSource DesignView::source() {
  IoTreeSource s;
  s.network = window_.state().mNetworkId;
  s.parameterList = [this](qint16 d, qint16 pt) { return window_.GetParameterList(d, pt); };
  s.parameterName = [this](qint16 d, qint16 pt, qint16 p) {
    ViewAccess* view = window_.CRemoteView(d);
    return view ? DbSupport::PointTypeParameterName(*view, pt, p).ParameterName : QString();
  };
  s.userDefined = [this](qint16 d, qint16 pt) {
    const RtuNetworkState& st = window_.state();
    return st.hasDevice(d) && FormFuncs::IsUserDefinedPointType(st.mDevices[static_cast<size_t>(d)].KivType, pt);
  };
  s.activeExports = [this](qint16 d) { return activeExports(d); };
  s.allParameters = [this](qint16 d, qint16 pt) { return allParameters(d, pt); };
  s.status = [](const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); };
  return s;
}

// --- the tree ---------------------------------------------------------------------------------

void DesignView::TreeView_Expand(const ui::Node& node) {
  if (!node) return;
  ui::FormRef<frmRtuNetwork> self(&window_);
  BusyLock lock(*this);
  const QString key = node.Key();
  const qint16 kind = NodeKind(key);
  IoTreeSource s = source();
  if (!(kind == nodekind::ImportFolder && key.size() > 3)) BoldRtuIoNodes(window_.TreeView(), node, s, bolded_);
  AddIoParameters(node);
  GetIoTags(node);
  if (!self) return;
  DrawTheLines(node);
  if (kind == nodekind::MoreParameters) BoldMoreParameters(window_.TreeView(), node, s);
}

void DesignView::TreeView_NodeClick(const ui::Node& node) {
  // The tree's own click may have chosen another node than the press's widened hit test.
  ui::TreeView& tree = window_.TreeView();
  const ui::Node pressed = pressedKey_.isEmpty() ? ui::Node() : tree.Nodes.find(pressedKey_);
  if (pressed) {
    tree.setSelectedItem(pressed);
    DrawTheLines(pressed);
  } else if (node) {
    DrawTheLines(node);
  }
}

void DesignView::DrawTheLines(const ui::Node& node) {
  try {
    const qint16 device = lines_.DrawTheLines(window_.state(), node.Key());
    applyLines();
    if (device > 0) window_.picRtu_Click(device);
  } catch (const rt::Error& e) {
    ui::reportError(window_.Name() + QStringLiteral(":DrawTheLines Error "), e, ui::Icon::Warning);
  }
}

void DesignView::ResetImportLines() {
  lines_.ResetImportLines(window_.state());
  applyLines();
}

void DesignView::ShowImpExpLines(qint16 device) {
  lines_.ShowImpExpLines(window_.state(), device);
  applyLines();
}

void DesignView::applyLines() {
  const RtuNetworkState& s = window_.state();
  DesignCanvas& canvas = window_.designCanvas();
  for (int i = 1; i <= s.importCount(); ++i) {
    const RtuNetImportRecord& imp = s.mImports[static_cast<size_t>(i)];
    const LineLook look = lines_.look(i);
    if (ui::TwipShape* l = imp.LineIndex != 0 ? canvas.line(imp.LineIndex) : nullptr) {
      l->setBorder(ui::qtColor(look.colour), look.width);
      l->setVisible(look.visible);
      if (look.onTop) l->raise();
    }
    if (ui::TwipImage* a = canvas.arrowOf(i)) {
      a->setVisible(look.arrowVisible);
      if (look.arrowOnTop || look.arrowVisible) a->raise();
    }
  }
}

void DesignView::AddIoParameters(const ui::Node& node) {
  rtunet::AddIoParameters(window_.TreeView(), node, source());
}

void DesignView::GetIoTags(const ui::Node& node) {
  if (!NeedsIoTags(node)) return;
  NetConfigFile* file = window_.netConfigFile();
  // While the layout is built from the network file, the tags come from it too.
  if (window_.state().mBuildingLayout) {
    if (file) GetIoTagsFromNcf(node, file->connection());
    else ui::msgBox(QStringLiteral("GetIoTagsFromNcf: need mNetConfigCn connection"), ui::Buttons::OK, ui::Icon::Critical);
    return;
  }
  window_.GetIoTagsFromDevice(node.Index());
}

void DesignView::loadStoredTags(qint16 device) {
  NetConfigFile* file = window_.netConfigFile();
  const ui::Node deviceNode =
      window_.TreeView().Nodes.find(RtuNetNodeKey::forDevice(window_.state().mNetworkId, device).encode());
  if (!file || !deviceNode) return;
  for (ui::Node c = deviceNode.Child(); c; c = c.Next())
    if (NodeKind(c.Key()) == nodekind::PointType && NeedsIoTags(c)) GetIoTagsFromNcf(c, file->connection());
}

void DesignView::AddMoreParameters(const ui::Node& node) {
  BusyLock lock(*this);
  rtunet::AddMoreParameters(window_.TreeView(), node, source(), !window_.state().mBuildingLayout);
}

void DesignView::SelectedNodesSet(qint16 device) {
  ui::FormRef<frmRtuNetwork> self(&window_);
  BusyLock lock(*this);
  try {
    ui::TreeView& tree = window_.TreeView();
    selection_.SelectedNodesSet(tree, device, source(), [](const ui::Node& n) { ui::Node(n).setExpanded(true); });
  } catch (const rt::Error& e) {
    if (self) ui::reportError(window_.Name() + QStringLiteral(":SelectedNodesSet Error "), e, ui::Icon::Warning);
  }
}

void DesignView::SelectedNodesClear() { selection_.SelectedNodesClear(window_.TreeView()); }

void DesignView::treeRebuilt() {
  bolded_.assign(bolded_.size(), false);
  SelectedNodesClear();
}

namespace {

// The node a press at (x, y) twips finds: when none lies there, the press is
// moved right 10 pixels at a time, up to ten times (left of a label, a press
// still finds its node). `x` is left where the node was found.
ui::Node widenedHitTest(const ui::TreeView& tree, int& x, int y) {
  ui::Node node = tree.HitTest(x, y);
  for (int step = 0; !node && step < 10; ++step) {
    x += 10 * ui::kTwipsPerPixel;
    node = tree.HitTest(x, y);
  }
  return node;
}

bool samePoint(const QString& a, const QString& b) {
  return NodeDevice(a) == NodeDevice(b) && NodePointType(a) == NodePointType(b) && NodeLogical(a) == NodeLogical(b);
}

}  // namespace

void DesignView::treeMouseDown(int button, int shift, int x, int y) {
  if (button != 1 && button != 2) return;
  ui::FormRef<frmRtuNetwork> self(&window_);
  try {
    ui::TreeView& tree = window_.TreeView();
    const QString previous = pressedKey_;
    if (ui::TwipShape* frame = window_.designCanvas().selector()) frame->hide();
    ui::Node node = widenedHitTest(tree, x, y);
    if (!node) node = tree.SelectedItem();
    if (!node) return;
    const QString key = node.Key();
    const qint16 kind = NodeKind(key);
    RtuNetworkState& s = window_.state();
    s.mSelectedNodeType = kind;
    pressedKey_ = key;
    tree.setSelectedItem(node);
    if (kind != nodekind::Network) {
      s.mSelectedDevice = NodeDevice(key);
      window_.designCanvas().HighlightRtu(s.mSelectedDevice);
    }
    const int held = shift & (ui::kShiftMask | ui::kCtrlMask | ui::kAltMask);
    if (held == 0) {
      if (button == 1 && kind == nodekind::MoreParameters) {
        AddMoreParameters(node);
        if (!self) return;
      }
      if (!selection_.empty()) {
        if (kind == nodekind::Device || kind == nodekind::MoreParameters) return;
        if (kind == nodekind::Parameter) {
          // A picked parameter keeps the selection for a drag.
          if (selection_.contains(key)) return;
          SelectedNodesClear();
          selection_.add(tree, node);
          return;
        }
        SelectedNodesClear();
      } else if (kind == nodekind::Parameter) {
        selection_.add(tree, node);
      }
      return;
    }
    if (button != 1) return;
    if (held == ui::kCtrlMask) {
      if (kind == nodekind::Parameter) selection_.ctrlPick(tree, node);
      return;
    }
    if (held == ui::kShiftMask) {
      const ui::Node before = previous.isEmpty() ? ui::Node() : tree.Nodes.find(previous);
      if (!before || !samePoint(before.Key(), key)) {
        SelectedNodesClear();
        tree.setSelectedItem(node);
        return;
      }
      if (kind == nodekind::Parameter && NodeKind(before.Key()) == nodekind::Parameter) selection_.shiftPick(tree, node);
    }
  } catch (const rt::Error& e) {
    if (self) ui::reportError(window_.Name() + QStringLiteral(":TreeView_MouseDown Error "), e, ui::Icon::Warning);
  }
}

void DesignView::treeMouseUp(int button, int shift, int x, int y) {
  (void)x;
  (void)y;
  if (button != 1 || shift != 0) return;
  const qint16 device = window_.state().mSelectedDevice;
  DesignCanvas& canvas = window_.designCanvas();
  // The selection follows to the device whose picture is highlighted.
  if (device >= 1 && canvas.selector() && canvas.selector()->isVisible()) SelectedNodesSet(device);
}

}  // namespace rtunet
