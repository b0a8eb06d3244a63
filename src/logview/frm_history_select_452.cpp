// The single-box history selection: the configuration read by area, the
// tags in batches, the selection table's segment 0, the check-box list and
// the hand-over to the history viewer.
#include "logview/frm_history_select_452.h"
#include "formkit/failure_sentence.h"
#include "formkit/control_arrays.h"

#include "device/cls_kiv_request_support.h"
#include "device/device_requests.h"
#include "device/history_requests.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "history/history_errors.h"
#include "link/frame.h"
#include "logview/history_point_selection.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tree_view.h"
#include "logview/shared_windows.h"
#include "logview/window_ids.h"
#include "views/views.h"

#include <QTreeWidget>
#include <vector>
#include "device/history_point_requests.h"

#include "dictionary/device_types.h"

namespace {

const QString& kButton = controlarray::kCommandButton;
const QString& kOption = controlarray::kOptionButton;
const QString kConfigFailed = QStringLiteral("Read history point configuration FAILED");
const QString kTagsFailed = QStringLiteral("Read history point tags FAILED");
const QString kNoTag = QStringLiteral("No Tag");

// The area's count and its entries in the reply's data.
constexpr int kPosCount = 2;
constexpr int kPosEntries = 3;
constexpr int kEntryBytes = 4;

// A reply the read cannot take: the read fails with its own message.
struct Refused {};

// The points waiting for their tags, of one area.
struct Waiting {
  std::vector<qint16> positions;
  std::vector<int> heldSlots;  // the slot each took
};

void fetchTags(HistoryTagSource* source, int area, Waiting& waiting) {
  if (waiting.positions.empty()) return;
  const int b = static_cast<int>(waiting.positions.size());
  QStringList tags;
  for (int m = 0; m < b; ++m) tags << QString();
  std::vector<qint16> periods(static_cast<size_t>(b), 0);
  const rt::Outcome read = source ? source->GetHistoryTagAndLocation(static_cast<qint16>(area), waiting.positions, tags, periods)
                                  : rt::Outcome(-1);
  if (read.ok()) {
    auto& segment = gHistoryPointSelection()[0];
    for (int m = 0; m < b; ++m) {
      QString tag = tags[m];
      // A blank tag leaves both the tag and the period as they are.
      if (tag.isEmpty()) continue;
      if (tag == kNoTag) tag.clear();
      HistoryPointSelectionRecord& r = segment[static_cast<size_t>(waiting.heldSlots[static_cast<size_t>(m)])];
      r.PointTag = tag;
      r.HistoryPeriod = periods[static_cast<size_t>(m)];
    }
  } else {
    ui::msgBox(FormFuncs::withReadReason(kTagsFailed, read.failure()), ui::Buttons::OK, ui::Icon::Warning);
  }
  waiting = {};
}

}  // namespace

frmHistorySelect_452::frmHistorySelect_452() : ui::Form(win::frmHistorySelect_452.toString()) {
  setCaption(QStringLiteral("Select History to View"));
  beginRow();
  beginFrame(controlarray::kFrame, -1, QStringLiteral("History Type"));
  const QString options[] = {QStringLiteral("&Minute"), QStringLiteral("&Hour"), QStringLiteral("&Day"),
                             QStringLiteral("Min/Ma&x"), QStringLiteral("&FST")};
  for (int i = 0; i < 5; ++i) addOptionButton(kOption, i, QString(), options[i]);
  end();
  beginFrame(QStringLiteral("Frame1"), -1, QStringLiteral("History Points"));
  ui::TreeView& tree = addTreeView(QStringLiteral("TreeView"));
  tree.setCheckboxes(true);
  tree.setLabelEdit(ui::TreeView::LabelEditMode::Manual);
  tree.widget()->setMinimumSize(ui::twipsToPixels(5400), ui::twipsToPixels(4200));
  beginRow();
  addCommandButton(kButton, 2, QStringLiteral("Select &All"));
  addCommandButton(kButton, 3, QStringLiteral("D&eselect All"));
  end();
  end();
  end();
  beginRow(true);
  ui::CommandButton& ok = addCommandButton(kButton, 0, QStringLiteral("    OK"));
  ok.setDefault(true);
  ok.setEnabled(false);
  addCommandButton(kButton, 1, QStringLiteral("    Cancel")).setCancel(true);
  end();
  // "&Minute" is chosen as the window is made, before any option answers a click.
  OptionButton(kMinute).setValue(true);
  for (int i = 0; i < 4; ++i) cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  for (int i = 0; i < 5; ++i) OptionButton(i).Click = [this, i] { OptionButton_Click(i); };
  tree.NodeCheck = [this](ui::Node node) { TreeView_NodeCheck(node); };
  Form_Load = [this] { mHistoryTypeOption = -1; };
  Form_QueryUnload = [](bool&, int) {};
  Form_Unload = [this](bool&) {
    mHistoryDisplay.clear();
    mParentView.reset();
  };
  Load();
}

ui::TreeView& frmHistorySelect_452::TreeView() const { return control<ui::TreeView>(QStringLiteral("TreeView")); }
ui::CommandButton& frmHistorySelect_452::cmdButton(int index) const { return control<ui::CommandButton>(kButton, index); }
ui::OptionButton& frmHistorySelect_452::OptionButton(int index) const {
  return control<ui::OptionButton>(kOption, index);
}

QString frmHistorySelect_452::archiveTypeText(qint16 code) {
  switch (code) {
    case 64: return QStringLiteral("FST MINUTE");
    case 65: return QStringLiteral("FST DATA");
    case 66: return QStringLiteral("FST SECOND");
    case 128: return QStringLiteral("AVG");
    case 129: return QStringLiteral("ACCUM");
    case 130: return QStringLiteral("CUR VAL");
    case 134: return QStringLiteral("TOTAL");
    default: return QStringLiteral("??");
  }
}

bool frmHistorySelect_452::isFstArchive(qint16 code) { return code >= 64 && code <= 66; }

void frmHistorySelect_452::ViewHistoryFromKiv() {
  ui::FormRef<frmHistorySelect_452> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  cmdButton(0).setEnabled(false);
  if (!GetHistoryCfgFromKiv()) {
    ui::setScreenMousePointer(ui::MousePointer::Default);
    return;
  }
  if (!self) return;
  mHistoryTypeOption = 0;
  BuildHistoryPointTree(0);
  ui::setScreenMousePointer(ui::MousePointer::Default);
  Show(true);
  ui::setScreenMousePointer(ui::MousePointer::Default);
}

void frmHistorySelect_452::ViewHistoryFromFile(const QString&) {
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  cmdButton(0).setEnabled(false);
  ui::setScreenMousePointer(ui::MousePointer::Default);
  Unload();
}

bool frmHistorySelect_452::GetHistoryCfgFromKiv() {
  ui::FormRef<frmHistorySelect_452> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  auto& segment = gHistoryPointSelection()[0];
  qint16& count = gHistoryPointCount()[0];
  // A read that fails leaves segment 0 empty: no slot of an earlier read
  // stands among the new ones.
  auto fail = [&] {
    count = 0;
    return false;
  };
  try {
    ViewAccess* view = mParentView.get();
    ConfigSource* config = view ? view->Config() : nullptr;
    auto* requests = config ? config->as<DeviceRequests>() : nullptr;
    if (!requests) {
      ui::msgBox(kConfigFailed, ui::Buttons::OK, ui::Icon::Warning);
      return fail();
    }
    auto* tags = config->as<HistoryTagSource>();
    const int numPoints = std::max<int>(0, config->NumPoints(kHistoryPointType, true));
    const qint16 kivType = view->KivType();
    const int areas = devfamily::isSingleBox(kivType) ? 2 : 3;
    int k = 0;
    Waiting waiting;
    for (int a = 0; a < areas; ++a) {
      const DeviceReply reply = historypoint::readSetup(*requests, static_cast<std::uint8_t>(a), 0);
      if (!reply.answered() || !self) {
        if (self) ui::msgBox(kConfigFailed, ui::Buttons::OK, ui::Icon::Warning);
        return fail();
      }
      const int end = reply.size();
      const int n = end > kPosCount ? reply.at(kPosCount) : -1;
      try {
        // The count and every entry must lie within the reply, every
        // position within the area and the device's points, every slot
        // within the table.
        if (n < 0 || kPosEntries + kEntryBytes * n > end || n > kPointsPerArea) throw Refused{};
        for (int j = 0; j < n; ++j) {
          const int at = kPosEntries + kEntryBytes * j;
          const qint16 code = reply.at(at);
          const int t = reply.at(at + 1), l = reply.at(at + 2), p = reply.at(at + 3);
          if (code == 0 || (t == 0 && l == 0 && p == 0)) continue;
          const int point = a * kPointsPerArea + j;
          if (point >= numPoints || k >= kMaxHistoryPointsPerSegment) throw Refused{};
          HistoryPointSelectionRecord& r = segment[static_cast<size_t>(k)];
          r.PointNumber = static_cast<qint16>(point);
          r.PointTag.clear();
          r.TLP = QStringLiteral("%1, %2, %3").arg(t).arg(l).arg(p);
          r.ArchiveType = code;
          r.AvgRateType = 0;
          waiting.positions.push_back(static_cast<qint16>(j));
          waiting.heldSlots.push_back(k);
          ++k;
          if (static_cast<int>(waiting.positions.size()) == kTagsPerRequest) {
            fetchTags(tags, a, waiting);
            if (!self) return fail();
          }
        }
      } catch (const Refused&) {
        ui::msgBox(kConfigFailed, ui::Buttons::OK, ui::Icon::Warning);
        return fail();
      }
      fetchTags(tags, a, waiting);
      if (!self) return fail();
    }
    count = static_cast<qint16>(k);
    return true;
  } catch (const rt::Error& e) {
    historyerror::report(*this, "GetHistoryCfgFromKiv", e);
    return fail();
  }
}

void frmHistorySelect_452::BuildHistoryPointTree(int segment) {
  const bool fst = OptionButton(kFst).Value();
  ui::TreeView& tree = TreeView();
  tree.Nodes.Clear();
  auto& heldSlots = gHistoryPointSelection()[static_cast<size_t>(segment)];
  const int count = std::min<int>(gHistoryPointCount()[static_cast<size_t>(segment)], kMaxHistoryPointsPerSegment);
  for (int c = 0; c < count; ++c) {
    HistoryPointSelectionRecord& r = heldSlots[static_cast<size_t>(c)];
    r.Selected = false;
    QString tlpText;
    if (r.ArchiveType > 0) {
      const QStringList parts = r.TLP.split(QLatin1Char(','));
      TLPRecord tlp;
      if (parts.size() == 3) {
        tlp.PointType = static_cast<qint16>(parts[0].trimmed().toInt());
        tlp.Logical = static_cast<qint16>(parts[1].trimmed().toInt());
        tlp.Parameter = static_cast<qint16>(parts[2].trimmed().toInt());
      }
      PointParameterNameRecord names;
      if (mParentView) names = DbSupport::PointTypeParameterName(*mParentView, tlp.PointType, tlp.Parameter);
      tlpText = FormFuncs::TLPtoString(mParentView.get(), tlp);
      if (r.PointTag.isEmpty()) r.PointTag = names.PointTypeAbbrev + QLatin1Char(' ') + QString::number(tlp.Logical + 1);
      r.ArchiveTypeName = archiveTypeText(r.ArchiveType);
      r.ParameterName = names.ParameterAbbrev;
    }
    if (isFstArchive(r.ArchiveType) != fst) continue;
    ui::Node node = tree.Nodes.Add(QString(), ui::Relationship::Last, QStringLiteral("P") + QString::number(c),
                                   QStringLiteral("Point #%1, %2, %3").arg(r.PointNumber + 1).arg(tlpText, r.ArchiveTypeName));
    node.setChecked(true);
  }
  if (tree.Nodes.Count() > 0) cmdButton(0).setEnabled(true);
}

void frmHistorySelect_452::OptionButton_Click(int index) {
  const qint16 previous = mHistoryTypeOption;
  mHistoryTypeOption = static_cast<qint16>(index);
  // Among Minute, Hour, Day and Min/Max the list and its check marks stay.
  if (index == kFst || previous < kMinute || previous > kMinMax) BuildHistoryPointTree(0);
}

bool frmHistorySelect_452::anyNodeChecked() const {
  const ui::TreeView& tree = TreeView();
  for (int i = 1; i <= tree.Nodes.Count(); ++i)
    if (tree.Nodes(i).Checked()) return true;
  return false;
}

void frmHistorySelect_452::TreeView_NodeCheck(const ui::Node&) { cmdButton(0).setEnabled(anyNodeChecked()); }

qint16 frmHistorySelect_452::chosenHistoryType() const {
  for (int i = 0; i < 5; ++i)
    if (OptionButton(i).Value()) return static_cast<qint16>(i == kFst ? historytype::kPeriodic : i);
  return 0;
}

void frmHistorySelect_452::cmdButton_Click(int index) {
  ui::TreeView& tree = TreeView();
  switch (index) {
    case 0: {
      const qint16 type = chosenHistoryType();
      auto& heldSlots = gHistoryPointSelection()[0];
      for (int i = 1; i <= tree.Nodes.Count(); ++i) {
        const ui::Node node = tree.Nodes(i);
        const int slot = node.Key().mid(1).toInt();
        if (slot >= 0 && slot < kMaxHistoryPointsPerSegment) heldSlots[static_cast<size_t>(slot)].Selected = node.Checked();
      }
      // The viewer reuses itself while it lives (its Select New shows this
      // window again); it hides this window as it shows itself.
      WindowOpenRequest request;
      request.view = mParentView;
      request.member = QStringLiteral("DisplayHistoryFromKiv");
      request.args = {type, QVariant::fromValue<QObject*>(this)};
      programRegistry().openWindow(logviewwin::frmHistoryDisplay_520(), request);
      return;
    }
    case 1:
      if (mHistoryDisplay) Hide();
      else Unload();
      return;
    case 2:
    case 3:
      for (int i = 1; i <= tree.Nodes.Count(); ++i) tree.Nodes(i).setChecked(index == 2);
      cmdButton(0).setEnabled(index == 2 && tree.Nodes.Count() > 0);
      return;
    default: return;
  }
}
