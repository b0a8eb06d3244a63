// The flagship history selection: segments and points read from the device
// (point type 124, opcode 139 command 0, the segments' history point types),
// the check tree and the hand-over to the display.
#include "logview/frm_history_select_960.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "device/kiv_log_pointers.h"
#include "device/kiv_support_960.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "logview/frm_history_display_960.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "logview/window_ids.h"
#include "views/views.h"

#include <QPointer>

namespace {

// Reads the device's history segments and their configured points, shows them as a check tree and
// hands the checked points to the display. ReadHistorySegments fills descriptions_ and handOver_,
// and BuildHistoryTree makes the nodes from them, so the read has to come first. Each check change
// passes through nodeChecked, which keeps the choice within one segment and enables OK. pressOK
// copies the checks back into handOver_ by position, so the child nodes must stay in the order of
// the records.
constexpr qint16 kSegmentPointType = 124;
// Segments 1 and 2 do not exist on the device type of the liquid variant.
constexpr qint16 kLiquidVariantType = 11;

// The number in a key after its first occurrence of `letter`, up to the next non-digit.
int numberAfter(const QString& key, QChar letter) {
  // Reads both kinds of tree key: "S2" gives 2 after S, while "P14S2" gives 14 after P and 2 after
  // S. A missing letter, or a letter with no digit behind it, gives -1.
  const int at = key.indexOf(letter);
  if (at < 0) return -1;
  int i = at + 1;
  int n = 0;
  bool any = false;
  while (i < key.size() && key[i].isDigit()) {
    n = n * 10 + key[i].digitValue();
    any = true;
    ++i;
  }
  return any ? n : -1;
}

void warn(const char* text) { ui::msgBox(QString::fromLatin1(text), ui::Buttons::OK, ui::Icon::Warning); }

}  // namespace

// The Option1 indexes are fixed by pressOK: 0 to 2 are the history type itself, 4 and 5 the sort
// order, 3 and 6 the column headers. The hidden sort buttons are still read there, so Descending
// has to be preset.
frmHistorySelect_960::frmHistorySelect_960() : ui::Form(win::frmHistorySelect_960.toString()) {
  tree_ = &historyvalue::beginSelectionWindow(*this);
  beginFrame(controlarray::kFrame, 0, QStringLiteral("History Type"));
  addOptionButton(QStringLiteral("Option1"), 0, {}, QStringLiteral("&Minute")).setValue(true);
  addOptionButton(QStringLiteral("Option1"), 1, {}, QStringLiteral("&Hour/Periodic"));
  addOptionButton(QStringLiteral("Option1"), 2, {}, QStringLiteral("&Day"));
  end();
  // The sort frame stays hidden: the display lists the newest data first.
  ui::Frame& sort = beginFrame(controlarray::kFrame, 1, QStringLiteral("Sort"));
  ui::OptionButton& descending = addOptionButton(QStringLiteral("Option1"), 5, {}, QStringLiteral("Descending"));
  descending.setValue(true);
  descending.setToolTipText(QStringLiteral("Newest data first"));
  addOptionButton(QStringLiteral("Option1"), 4, {}, QStringLiteral("Ascending"))
      .setToolTipText(QStringLiteral("Oldest data first"));
  end();
  sort.setVisible(false);
  beginFrame(controlarray::kFrame, 2, QStringLiteral("Column Headers"));
  addOptionButton(QStringLiteral("Option1"), 3, {}, QStringLiteral("Default")).setValue(true);
  addOptionButton(QStringLiteral("Option1"), 6, {}, QStringLiteral("User Description"));
  end();
  historyvalue::endSelectionWindow(*this);

  tree_->NodeCheck = [this](ui::Node node) { nodeChecked(node); };
  control<ui::CommandButton>(controlarray::kCommandButton, kOK).Click = [this] { pressOK(); };
  control<ui::CommandButton>(controlarray::kCommandButton, kCancel).Click = [this] {
    // Once a display exists it points back to this form, so Cancel just hides the form. Unloading
    // would also drop mParentView and display_.
    if (display_)
      Hide();
    else
      Unload();
  };
  Form_Unload = [this](bool&) {
    mParentView.reset();
    display_.reset();
  };
}

// Defined here because the header merely forward-declares frmHistoryDisplay_960, the type behind
// display_.
frmHistorySelect_960::~frmHistorySelect_960() = default;

frmHistoryDisplay_960* frmHistorySelect_960::display() const { return display_.get(); }

qint16 frmHistorySelect_960::SortOption() const { return sortOption_; }

// Reading, tree building and the clean-up in pressOK all ask this, so the three agree on which
// segments count. Without a view every segment is shown.
bool frmHistorySelect_960::segmentShown(int s) const {
  return !(mParentView && mParentView->KivType() == kLiquidVariantType && (s == 1 || s == 2));
}

void frmHistorySelect_960::ViewHistoryFromKiv() {
  historyvalue::openSelection(*this, QStringLiteral(" Error "), ui::Icon::None,
                              [this] { return ReadHistorySegments(); }, [this] { BuildHistoryTree(); });
}

void frmHistorySelect_960::ViewHistoryFromFile(const QString&) {
  control<ui::CommandButton>(controlarray::kCommandButton, kOK).setEnabled(false);
  Unload();
}

bool frmHistorySelect_960::ReadHistorySegments() {
  if (!mParentView) return false;
  ConfigSource* config = mParentView->Config();
  if (!config) return false;
  // The form's own device gives the count, not whichever view is active.
  const int n = std::clamp<int>(config->NumPoints(kSegmentPointType, true), 0, kHistorySegments);
  // The size of descriptions_ is also the number of segments read; BuildHistoryTree and pressOK
  // rely on it. A skipped segment keeps an empty entry, so the indexes stay equal to the segment
  // numbers.
  descriptions_.assign(static_cast<std::size_t>(n), QString());
  for (int s = 0; s < n; ++s) {
    if (!segmentShown(s)) continue;
    ParameterList one = parameterList({{kSegmentPointType, static_cast<qint16>(s + 1), 0}});
    // A description that cannot be read is reported but does not end the read: the segment is then
    // listed with an empty description. Failures in the point list or the points below do end it.
    if (FormFuncs::tellReadFailure(config->ReadValues(one)) == 0) descriptions_[static_cast<std::size_t>(s)] = config->ValueText(one[0]);
    std::vector<std::uint8_t> list;
    if (!KivReadWriteSupport::GetHistorySegmentPoints(s, list, mParentView.get())) {
      warn("Read configured history points from device FAILED.");
      return false;
    }
    // The first byte is the count and the point numbers follow, counted from 0. The list {2, 0, 5}
    // means points 0 and 5, which are requested below as 1 and 6.
    const int count = list.empty() ? 0 : list[0];
    // The count must fit both the record array and the bytes received: {3, 0, 5} is refused, since
    // 3 + 1 exceeds its 3 bytes.
    if (count > kMaxHistoryPointsPerSegment || count + 1 > static_cast<int>(list.size())) {
      warn("Read configured history points from device FAILED.");
      return false;
    }
    handOver_.gHistoryPointCount[static_cast<std::size_t>(s)] = static_cast<qint16>(count);
    const qint16 pt = KivSupport_960::GetHistorySegmentPointType(static_cast<qint16>(s));
    auto& records = handOver_.gHistoryPointSelection[static_cast<std::size_t>(s)];
    for (int p = 1; p <= count; ++p) {
      const std::optional<PointValues> values = FormFuncs::tellReadFailure(config->GetPointData(pt, static_cast<qint16>(list[p] + 1)));
      if (!values || values->isEmpty()) {
        warn("Read configured point parameters from device FAILED.");
        return false;
      }
      HistoryPointRecord r;
      r.PointNumber = list[p];
      r.PointTag = historyvalue::valueOf(*values, pt, 0);
      r.UserTag = historyvalue::valueOf(*values, pt, 1);
      r.TLP = historyvalue::valueOf(*values, pt, 2);
      // For a HART point the text before the first comma of the TLP replaces the tag: "HART 1,2,3"
      // gives "HART 1". Without a comma the tag read from the device stays.
      if (r.TLP.left(4) == QLatin1String("HART") && r.TLP.contains(QLatin1Char(',')))
        r.PointTag = r.TLP.left(r.TLP.indexOf(QLatin1Char(',')));
      r.ArchiveType = historyvalue::number16(historyvalue::valueOf(*values, pt, 3));
      r.AvgRateType = historyvalue::number16(historyvalue::valueOf(*values, pt, 4));
      // The whole record is replaced, so a check mark from an earlier reading does not survive.
      // Record p - 1 belongs to list entry p, because entry 0 is the count.
      records[static_cast<std::size_t>(p - 1)] = r;
    }
  }
  return true;
}

void frmHistorySelect_960::BuildHistoryTree() {
  tree_->Nodes.Clear();
  for (int s = 0; s < static_cast<int>(descriptions_.size()); ++s) {
    const int count = handOver_.gHistoryPointCount[static_cast<std::size_t>(s)];
    if (!segmentShown(s) || count <= 0) continue;
    // The key format matters elsewhere: nodeChecked takes a key without P for a segment, and
    // pressOK reads the segment number after S.
    const QString segmentKey = QStringLiteral("S%1").arg(s);
    const QString name = s == 0 ? QStringLiteral("General") : QStringLiteral("Segment #%1").arg(s);
    tree_->Nodes.Add(QString(), ui::Relationship::Last, segmentKey,
                     name + QStringLiteral(", ") + descriptions_[static_cast<std::size_t>(s)]);
    auto& records = handOver_.gHistoryPointSelection[static_cast<std::size_t>(s)];
    for (int p = 0; p < count; ++p) {
      HistoryPointRecord& r = records[static_cast<std::size_t>(p)];
      historyvalue::nameArchivedParameter(*mParentView, r);
      r.ArchiveTypeName = historytext::archiveTypeName960(r.ArchiveType, r.AvgRateType);
      // Point numbers count from 0 in the key and from 1 in the text: point 0 of segment 2 is
      // "P0S2" and reads "Point #1". The three texts go in with one arg call, so a percent sign
      // with a digit inside a tag is not taken for a placeholder.
      tree_->Nodes.Add(segmentKey, ui::Relationship::Child, QStringLiteral("P%1S%2").arg(r.PointNumber).arg(s),
                       QStringLiteral("Point #%1, %2, %3, %4")
                           .arg(r.PointNumber + 1)
                           .arg(r.PointTag, r.ParameterName, r.ArchiveTypeName));
    }
  }
}

// A check on a segment is first passed down to its points. The pass over the top nodes then clears
// the other segments and works out each segment's own check from its points.
void frmHistorySelect_960::nodeChecked(ui::Node node) {
  const bool isSegment = !node.Key().contains(QLatin1Char('P'));
  if (isSegment) {
    if (!node.Expanded()) node.setExpanded(true);
    for (ui::Node c = node.Child(); c.isValid(); c = c.Next()) c.setChecked(node.Checked());
  }
  const ui::Node segment = isSegment ? node : node.Parent();
  bool anyPoint = false;
  for (int i = 1; i <= tree_->Nodes.Count(); ++i) {
    ui::Node top = tree_->Nodes(i);
    // Nodes counts from 1 and holds the points as well, so nodes with a parent are skipped here.
    if (top.Parent().isValid()) continue;
    if (top.Key() != segment.Key()) {
      // Points can be chosen in one segment at a time.
      top.setChecked(false);
      for (ui::Node c = top.Child(); c.isValid(); c = c.Next()) c.setChecked(false);
    }
    bool all = top.Children() > 0;
    for (ui::Node c = top.Child(); c.isValid(); c = c.Next()) {
      all = all && c.Checked();
      anyPoint = anyPoint || c.Checked();
    }
    // A segment is checked when all its points are: with two of three checked it shows unchecked,
    // yet OK is enabled.
    if (top.Children() > 0) top.setChecked(all);
  }
  // The other segments were cleared before they were counted, so anyPoint speaks for the segment
  // just used.
  control<ui::CommandButton>(controlarray::kCommandButton, kOK).setEnabled(anyPoint);
}

void frmHistorySelect_960::pressOK() {
  qint16 historyType = 0;
  for (qint16 i = 0; i <= 2; ++i)
    if (control<ui::OptionButton>(QStringLiteral("Option1"), i).Value()) {
      historyType = i;
      break;
    }
  sortOption_ = control<ui::OptionButton>(QStringLiteral("Option1"), 4).Value() ? 1 : -1;
  const qint16 headerType = control<ui::OptionButton>(QStringLiteral("Option1"), 3).Value() ? 0 : 1;
  for (int i = 1; i <= tree_->Nodes.Count(); ++i) {
    ui::Node top = tree_->Nodes(i);
    if (top.Parent().isValid()) continue;
    const int s = numberAfter(top.Key(), QLatin1Char('S'));
    if (s < 0 || s >= kHistorySegments) continue;
    auto& records = handOver_.gHistoryPointSelection[static_cast<std::size_t>(s)];
    int p = 0;
    for (ui::Node c = top.Child(); c.isValid() && p < kMaxHistoryPointsPerSegment; c = c.Next(), ++p) {
      // The child's position, not its key, selects the record; BuildHistoryTree added the children
      // in record order.
      records[static_cast<std::size_t>(p)].Selected = c.Checked();
    }
  }
  // Segments this device does not show keep nothing of an earlier selection.
  for (int s = 0; s < kHistorySegments; ++s) {
    // On device type 11 with four segments read, 0 and 3 are kept, while 1, 2 and everything from
    // 4 up are emptied.
    if (s < static_cast<int>(descriptions_.size()) && segmentShown(s)) continue;
    handOver_.gHistoryPointCount[static_cast<std::size_t>(s)] = 0;
    handOver_.gHistoryPointSelection[static_cast<std::size_t>(s)].fill(HistoryPointRecord{});
  }
  if (!display_) {
    auto* d = new frmHistoryDisplay_960();
    d->mParentView = mParentView;
    // The display gets this form itself, so sortOption_ and handOver_ must be complete before the
    // call below.
    d->m_HistorySelectForm = this;
    display_ = d;
  }
  display_->DisplayHistoryFromKiv(historyType, headerType);
}
