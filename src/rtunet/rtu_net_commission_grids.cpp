// The Commission tab's lists at the mouse: selection, drags, drops.
#include "rtunet/rtu_net_commission_grids.h"

#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dictionary/form_funcs_values.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_commission.h"
#include "runtime/error.h"
#include "ui/control_drag.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"

namespace rtunet {

namespace {

constexpr int kCommissionButton = 6;
constexpr int kDecommissionButton = 7;
constexpr int kAddDeviceButton = 17;
constexpr int kRemoveDeviceButton = 18;
constexpr int kPassThruColumn = 9;
// The wait the access point needs to move a device between its lists.
constexpr int kReplaceWaitMs = 3000;

int px(int twips) { return ui::twipsToPixels(twips); }

}  // namespace

// --- the selection ---------------------------------------------------------------------------------

bool GridSelection::contains(int row) const { return std::find(rows_.begin(), rows_.end(), row) != rows_.end(); }

void GridSelection::take(DeviceList list) {
  list_ = list;
  rows_.clear();
}

void GridSelection::add(int row) {
  if (!contains(row)) rows_.push_back(row);
}

void GridSelection::remove(int row) { rows_.erase(std::remove(rows_.begin(), rows_.end(), row), rows_.end()); }

bool GridSelection::press(DeviceList list, int row, int shift, bool offline, const RowFacts& facts) {
  if (list != list_) take(list);
  const bool com = list == DeviceList::Commissioned;
  const auto device = [&](int r) { return !facts.device || facts.device(r); };
  const auto tagged = [&](int r) { return !facts.tagged || facts.tagged(r); };
  // The heading (and on the commissioned list the access point's row 1) empties the selection.
  if (row <= (com ? 1 : 0)) {
    clear();
    return false;
  }
  if (!com) {
    if (!device(row)) return false;
    // Offline a row without a tag is no device of the design.
    if (offline && !tagged(row)) {
      clear();
      return false;
    }
  }
  if (shift == ui::kCtrlMask) {
    if (contains(row)) remove(row);
    else if (!com || tagged(row)) add(row);
    return false;
  }
  if (shift == ui::kShiftMask && !empty()) {
    const int from = anchor();
    clear();
    // Added from the row clicked towards the anchor, so that the anchor stays last.
    const int step = row >= from ? -1 : 1;
    for (int r = row;; r += step) {
      if (com ? tagged(r) : device(r)) add(r);
      if (r == from) break;
    }
    return false;
  }
  if (contains(row) && rows_.size() > 1) return true;
  // A plain click on an empty row keeps the selection as it was.
  if (com && !tagged(row)) return false;
  clear();
  add(row);
  return false;
}

void GridSelection::keepOnly(const std::vector<int>& rows) {
  std::vector<int> kept;
  for (int r : rows_)
    if (std::find(rows.begin(), rows.end(), r) != rows.end()) kept.push_back(r);
  rows_ = kept;
}

void GridSelection::reselect(int row) {
  clear();
  if (row > 0) add(row);
}

int dragScrollTop(int top, int row, int visible, int rows) {
  const int bottom = std::min(top + visible - 1, rows - 1);
  if (top >= row && top > 1) return top - 1;
  if (row >= bottom && top + 1 <= rows - 1) return top + 1;
  return top;
}

int dropTargetRow(int mouseRow, int rows) {
  if (mouseRow <= 1) return std::min(2, std::max(1, rows - 1));
  if (mouseRow >= rows) return std::max(1, rows - 1);
  return mouseRow;
}

// --- the lists ---------------------------------------------------------------------------------------

CommissionGrids::CommissionGrids(frmRtuNetwork& window) : window_(window) {}
CommissionGrids::~CommissionGrids() = default;

ui::Grid& CommissionGrids::com() const { return window_.ComList(); }
ui::Grid& CommissionGrids::uncom() const { return window_.UncomList(); }

DeviceList CommissionGrids::listOf(const ui::Grid& grid) const {
  if (&grid == &com()) return DeviceList::Commissioned;
  if (&grid == &uncom()) return DeviceList::Discovered;
  return DeviceList::None;
}

bool CommissionGrids::dragging() const { return drag_ && drag_->active(); }

void CommissionGrids::wire() {
  for (ui::Grid* g : {&com(), &uncom()}) {
    ui::Grid& grid = *g;
    // The marks are the selection: the grid's own would follow the pointer of a drag.
    grid.setHighLight(false);
    grid.MouseDown = [this, &grid](int b, int s, int x, int y) { mouseDown(grid, b, s, x, y); };
    grid.MouseMove = [this, &grid](int b, int s, int x, int y) { mouseMove(grid, b, s, x, y); };
    grid.MouseUp = [this, &grid](int b, int s, int x, int y) { mouseUp(grid, b, s, x, y); };
    // The list a drag started from stays where it was while the drag runs.
    grid.Scroll = [this, &grid] {
      if (dragging() && dragFrom_ == listOf(grid) && grid.TopRow() != dragTopRow_) {
        try {
          grid.setTopRow(dragTopRow_);
        } catch (const rt::Error&) {
        }
      }
    };
  }
}

void CommissionGrids::showSelection() {
  ui::Grid& c = com();
  ui::Grid& u = uncom();
  window_.ClearGridHighlight(c);
  window_.ClearGridHighlight(u);
  ui::Grid* grid = selection_.list() == DeviceList::Commissioned ? &c
                   : selection_.list() == DeviceList::Discovered ? &u
                                                                  : nullptr;
  if (grid) {
    for (int r : selection_.rows()) window_.HighlightGridRow(*grid, r);
    grid->setFillStyle(ui::Grid::kFillSingle);
  }
  // The selection the commissioned list's operations take.
  window_.state_.mComSelection =
      selection_.list() == DeviceList::Commissioned ? selection_.rows() : std::vector<int>{};
  window_.UpdateIdentifyButton();
}

void CommissionGrids::buttonsAfterPress(DeviceList list) {
  const bool any = selection_.list() == list && !selection_.empty();
  if (list == DeviceList::Commissioned) {
    if (any) window_.cmdButton(kDecommissionButton).setEnabled(true);
  } else {
    window_.cmdButton(kCommissionButton).setEnabled(any);
    window_.cmdButton(kRemoveDeviceButton).setEnabled(any);
    window_.cmdButton(kAddDeviceButton).setEnabled(true);
  }
}

void CommissionGrids::mouseDown(ui::Grid& grid, int button, int shift, int x, int y) {
  if (window_.operation_->busy()) return;
  const DeviceList list = listOf(grid);
  const bool isCom = list == DeviceList::Commissioned;
  for (int b : {kCommissionButton, kDecommissionButton, kRemoveDeviceButton}) window_.cmdButton(b).setEnabled(false);
  window_.Combo2().setVisible(false);
  if (button != ui::kLeftButton) {
    if (!isCom) window_.cmdButton(kAddDeviceButton).setEnabled(true);
    return;
  }
  dragStarted_ = false;
  reselectOnRelease_ = false;
  // A refresh of the lists since took their marks: those rows are no longer selected.
  if (ui::Grid* marked = selection_.list() == DeviceList::Commissioned ? &com()
                         : selection_.list() == DeviceList::Discovered ? &uncom()
                                                                        : nullptr) {
    std::vector<int> kept;
    for (int r : selection_.rows())
      if (r < marked->Rows() && marked->Cols() > 1 && isHighlighted(marked->CellBackColorAt(r, 1))) kept.push_back(r);
    if (kept != selection_.rows()) selection_.keepOnly(kept);
  }
  pressX_ = x;
  pressY_ = y;
  const int row = grid.MouseRow();
  pressRow_ = row;
  GridSelection::RowFacts facts;
  facts.device = [&grid](int r) { return r > 0 && r < grid.Rows() && !grid.TextMatrix(r, 0).trimmed().isEmpty(); };
  facts.tagged = [&grid](int r) { return r > 0 && r < grid.Rows() && !grid.TextMatrix(r, 1).trimmed().isEmpty(); };
  // A row below the last counts as none.
  const int r = row >= grid.Rows() ? -1 : row;
  // A press on the PassThru cell marks its row as a press anywhere else on it does.
  reselectOnRelease_ = selection_.press(list, r, shift, !window_.state_.mOnline, facts);
  showSelection();
  // The PassThru cell of a member opens its editor over the cell.
  if (isCom && window_.state_.mOnline && grid.MouseCol() == kPassThruColumn && row > 1 && row < grid.Rows() &&
      !grid.TextMatrix(row, 1).trimmed().isEmpty() && !grid.TextMatrix(row, kPassThruColumn).isEmpty()) {
    grid.setRow(row);
    grid.setCol(kPassThruColumn);
    window_.passThruRow_ = row;
    ui::ComboBox& editor = window_.Combo2();
    editor.setListIndex(grid.TextMatrix(row, kPassThruColumn) == QLatin1String("Disabled") ? 1 : 0);
    grid.placeOverCurrentCell(*editor.widget(), 0, 0, 0, grid.CellHeight());
    editor.setVisible(true);
    editor.widget()->raise();
  }
  buttonsAfterPress(list);
}

void CommissionGrids::mouseUp(ui::Grid& grid, int button, int shift, int x, int y) {
  (void)shift;
  if (button != ui::kLeftButton) return;
  if (dragging()) {
    const QPointF global = QPointF(grid.widget()->mapToGlobal(QPoint(px(x), px(y))));
    QWidget* target = drag_->finish(global);
    const DeviceList from = dragFrom_;
    dragFrom_ = DeviceList::None;
    dragStarted_ = false;
    reselectOnRelease_ = false;
    lastOverRow_ = 0;
    ui::FormRef<frmRtuNetwork> self(&window_);
    drop(target);
    if (!self) return;
    if (from == DeviceList::Discovered) window_.UpdateIdentifyButton();
    return;
  }
  dragStarted_ = false;
  if (reselectOnRelease_ && selection_.list() == listOf(grid)) {
    reselectOnRelease_ = false;
    selection_.reselect(pressRow_);
    showSelection();
    buttonsAfterPress(listOf(grid));
  }
  window_.UpdateIdentifyButton();
}

void CommissionGrids::mouseMove(ui::Grid& grid, int button, int shift, int x, int y) {
  const QPointF global = QPointF(grid.widget()->mapToGlobal(QPoint(px(x), px(y))));
  lastPointer_ = global.toPoint();
  if (dragging()) {
    drag_->moveTo(global);
    return;
  }
  if (button != ui::kLeftButton || shift != 0 || dragStarted_ || window_.operation_->busy()) return;
  const DeviceList list = listOf(grid);
  if (selection_.list() != list || selection_.empty()) return;
  if (list == DeviceList::Commissioned) {
    if (pressRow_ < 2 || !selection_.contains(pressRow_)) return;
  } else {
    if (pressRow_ < 1 || grid.Rows() < 2 || grid.TextMatrix(1, 0).trimmed().isEmpty()) return;
  }
  if (std::abs(x - pressX_) <= kListDragThresholdTwips && std::abs(y - pressY_) <= kListDragThresholdTwips) return;
  beginDrag(grid, global.toPoint());
  drag_->moveTo(global);
}

void CommissionGrids::beginDrag(ui::Grid& grid, const QPoint& global) {
  dragStarted_ = true;
  reselectOnRelease_ = false;
  dragFrom_ = listOf(grid);
  dragTopRow_ = grid.TopRow();
  lastOverRow_ = 0;
  if (!drag_) drag_ = std::make_unique<ui::ControlDrag>();
  drag_->dragOver = [this](QWidget* target, int state) { dragOver(target, state); };
  QWidget* root = &window_;
  const QPoint at = root->mapFromGlobal(global);
  drag_->begin(root, root, grid.tableWidget()->viewport(), QRect(at - QPoint(8, 8), QSize(120, 18)), QPoint(8, 8),
               dragFrom_ == DeviceList::Commissioned ? QStringLiteral("ComList") : QStringLiteral("UncomList"));
}

bool CommissionGrids::inside(const QWidget* target, const ui::Grid& grid) const {
  const QWidget* w = grid.widget();
  return target && (target == w || w->isAncestorOf(target));
}

void CommissionGrids::dragOver(QWidget* target, int state) {
  const bool overCom = inside(target, com());
  const bool overUncom = inside(target, uncom());
  // A list takes what comes from the other one only.
  const bool takes = (overCom && dragFrom_ == DeviceList::Discovered) || (overUncom && dragFrom_ == DeviceList::Commissioned);
  if (state == ui::ControlDrag::Leave) {
    drag_->setPointer(ui::MousePointer::NoDrop);
    return;
  }
  drag_->setPointer(takes ? ui::MousePointer::Default : ui::MousePointer::NoDrop);
  if (state == ui::ControlDrag::Enter && overCom) lastOverRow_ = 0;
  if (!takes || !overCom || selection_.rows().size() != 1) return;
  // One device over the commissioned list: the row under the pointer is marked as where it goes.
  ui::Grid& c = com();
  QTableWidget* table = c.tableWidget();
  const QPoint where = table->viewport()->mapFromGlobal(lastPointer_);
  int r = where.y() < 0 ? 1 : table->rowAt(where.y());
  if (r < 0) r = c.Rows();
  if (r == lastOverRow_) return;
  lastOverRow_ = r;
  const int row = dropTargetRow(r, c.Rows());
  window_.ClearGridHighlight(c);
  window_.HighlightGridRow(c, row);
  c.setFillStyle(ui::Grid::kFillSingle);
  c.setRow(row);
  const int rowHeight = std::max(1, c.RowHeight(1));
  const int visible = static_cast<int>(std::nearbyint(static_cast<double>(c.RowAreaHeight()) / rowHeight));
  const int top = c.TopRow();
  const int next = dragScrollTop(top, row, visible, c.Rows());
  if (next != top) {
    try {
      c.setTopRow(next);
    } catch (const rt::Error&) {
    }
  }
}

void CommissionGrids::drop(QWidget* target) {
  const bool onCom = inside(target, com());
  const bool onUncom = inside(target, uncom());
  if (onCom && selection_.list() == DeviceList::Discovered) {
    dropOnCommissioned();
    return;
  }
  if (onUncom && selection_.list() == DeviceList::Commissioned) {
    // The commissioned devices marked leave the network, as Decommission does.
    window_.dispatchButton(kDecommissionButton);
    return;
  }
  // Anywhere else, or back on its own list: nothing; the marks of a single
  // discovered device's target row go.
  if (selection_.list() == DeviceList::Discovered) window_.ClearGridHighlight(com());
}

void CommissionGrids::dropOnCommissioned() {
  frmRtuNetwork& w = window_;
  const RtuNetworkState& s = w.state_;
  std::vector<int> rows = selection_.rows();
  std::sort(rows.begin(), rows.end());
  if (s.mOnline && rows.size() == 1) {
    const int uncomRow = rows.front();
    const int target = com().Row();
    const bool known = uncomRow >= 1 && uncomRow - 1 < static_cast<int>(s.mUncomEntries.size());
    if (known && target > 1 && target < com().Rows() && !com().TextMatrix(target, 1).trimmed().isEmpty()) {
      replace(target, static_cast<qint16>(s.mUncomEntries[static_cast<size_t>(uncomRow - 1)] + 1),
              uncom().TextMatrix(uncomRow, 1).trimmed());
      return;
    }
  }
  // Into the row marked by the drag, else into the first free rows.
  w.dispatchButton(kCommissionButton);
}

void CommissionGrids::replace(int target, qint16 uncomPoint, const QString& tag) {
  frmRtuNetwork& w = window_;
  ui::FormRef<frmRtuNetwork> self(&w);
  ui::Grid& c = com();
  const QString oldTag = c.TextMatrix(target, 1).trimmed();
  if (w.refusedReadOnly()) {
    if (self) w.ClearGridHighlight(c);
    return;
  }
  std::shared_ptr<app::LongOperation> operation = w.operationShared();
  app::LongOperationRun run(*operation);
  if (!run.started()) return;
  const ui::Answer answer = ui::askBeforeDestroying(QStringLiteral("Do you want to replace ") + oldTag + QStringLiteral("\r\nwith ") +
                                           tag + QStringLiteral(" ?"),
                                       ui::Buttons::YesNo, ui::Icon::Question);
  if (!self) return;
  if (answer != ui::Answer::Yes) {
    w.ClearGridHighlight(c);
    return;
  }
  const qint16 d = static_cast<qint16>(target);
  // The device replaced loses its links as a decommission takes them.
  if (w.DeviceHasImports(d)) {
    const ui::Answer links = ui::askBeforeDestroying(decommissionQuestion(d, oldTag), ui::Buttons::YesNo,
                                                     ui::Icon::Question, QStringLiteral("Confirm Decommission"));
    if (!self) return;
    if (links != ui::Answer::Yes) {
      w.ClearGridHighlight(c);
      return;
    }
  }
  const double oldId = w.state_.hasDevice(d) ? w.state_.mDevices[static_cast<size_t>(d)].DeviceId : 0;
  w.waitPointers(true);
  QString said;
  if (w.DecommissionDevice(d) && self) {
    if (!w.forgetDecommissioned(d) || !self) return;
    FormFuncs::Delay(kReplaceWaitMs);
    if (!self) return;
    if (w.GetComEntryState(d) != 0) {
      said = QStringLiteral("The access point has not released entry ") + QString::number(target - 1) +
             QStringLiteral(" of ") + oldTag + QStringLiteral(": ") + tag + QStringLiteral(" was not commissioned.");
    } else if (w.CommissionDevice(uncomPoint, static_cast<qint16>(target - 1)) && self) {
      FormFuncs::Delay(kReplaceWaitMs);
      if (!self) return;
      w.GetComEntryState(d);
    } else if (self) {
      // The new device was not taken: the one replaced goes back into its entry when the access point still hears it.
      bool back = false;
      if (oldId > 0 && w.GetUncomList() && self) {
        for (int r = 1; r < static_cast<int>(w.state_.mUncomList.size()); ++r) {
          if (w.state_.mUncomList[static_cast<size_t>(r)].DeviceId != oldId) continue;
          if (r - 1 >= static_cast<int>(w.state_.mUncomEntries.size())) break;
          const qint16 point = static_cast<qint16>(w.state_.mUncomEntries[static_cast<size_t>(r - 1)] + 1);
          back = w.CommissionDevice(point, static_cast<qint16>(target - 1));
          break;
        }
      }
      if (!self) return;
      said = back ? oldTag + QStringLiteral(" was commissioned again: ") + tag + QStringLiteral(" was not commissioned.")
                  : QStringLiteral("Entry ") + QString::number(target - 1) + QStringLiteral(" is empty: ") + oldTag +
                        QStringLiteral(" was decommissioned and ") + tag + QStringLiteral(" was not commissioned.");
      if (back) FormFuncs::Delay(kReplaceWaitMs);
      if (!self) return;
    }
  }
  if (!self) return;
  w.waitPointers(false);
  // Both lists as the access point now has them, whatever came of it.
  w.GetUncomList();
  if (!self) return;
  w.GetComList();
  if (!self) return;
  selection_.take(DeviceList::None);
  if (!said.isEmpty()) ui::msgBox(said, ui::Buttons::OK, ui::Icon::Warning);
}

}  // namespace rtunet
