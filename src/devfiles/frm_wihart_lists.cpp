// frmWiHart's device lists by mouse: the selection of rows by plain, Ctrl
// and Shift presses, the drag of selected rows from one list to the other
// (inside the window, ui::ControlDrag), and what a drop does: rows dropped on
// the Commissioned list are commissioned, rows dropped on the Uncommissioned
// list decommissioned, and one device dropped on an occupied slot replaces
// that slot's device, its settings carried over.
#include "devfiles/frm_wihart.h"

#include "devfiles/wihart_texts.h"

#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_value.h"
#include "runtime/error.h"
#include "ui/control_drag.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"

#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <cmath>

namespace {

constexpr qint32 kReplacePause = 3000;
// The settings a replacement carries over: tag, message, descriptor, burst
// rate and the four dynamic-variable assignments.
constexpr qint16 kCarried[] = {0, 1, 2, 13, 25, 28, 31, 34};

const QString kComName = QStringLiteral("ComList");
const QString kUncomName = QStringLiteral("UncomList");

}  // namespace

bool frmWiHart::dragStarts(int downX, int downY, int x, int y) {
  return std::abs(x - downX) > kDragThreshold || std::abs(y - downY) > kDragThreshold;
}

void frmWiHart::wireListMouse(ui::Grid& grid) {
  grid.MouseDown = [this, &grid](int button, int shift, int x, int y) { listMouseDown(grid, button, shift, x, y); };
  grid.MouseMove = [this, &grid](int button, int shift, int x, int y) { listMouseMove(grid, button, shift, x, y); };
  grid.MouseUp = [this, &grid](int button, int shift, int x, int y) { listMouseUp(grid, button, shift, x, y); };
  grid.Scroll = [this, &grid] { listScrolled(grid); };
}

bool frmWiHart::rowSelectable(const ui::Grid& grid, int row) const {
  if (row < 1 || row >= grid.Rows()) return false;
  return !grid.TextMatrix(row, &grid == com_ ? 2 : 0).isEmpty();
}

void frmWiHart::deselectRow(ui::Grid& grid, int row) {
  selectRow(grid, row, false);
  grid.setRow(row);
  grid.setCol(1);
}

// --- selection ---------------------------------------------------------------------------

void frmWiHart::listMouseDown(ui::Grid& grid, int button, int shift, int x, int y) {
  if (busy() || busyOwn_ || m_DragRunning) return;
  cmdButton(kCommissionButton).setEnabled(false);
  cmdButton(kDecommissionButton).setEnabled(false);
  const bool com = &grid == com_;
  auto enableButton = [&] {
    if (!m_SelectedRows.empty() && !mReadOnly)
      cmdButton(com ? kDecommissionButton : kCommissionButton).setEnabled(true);
  };
  if (button != ui::kLeftButton) {
    if (m_SelectionGrid == &grid) enableButton();
    return;
  }
  if (m_SelectionGrid != &grid) {
    m_SelectionGrid = &grid;
    m_SelectedRows.clear();
  }
  clearSelection(com ? *uncom_ : *com_);
  if (com) m_ComHoldTop = false;
  else m_UncomHoldTop = false;
  m_DownX = x;
  m_DownY = y;
  m_PendingSelect = false;
  const int row = grid.MouseRow();
  if (row < 1 || row >= grid.Rows() || (!com && !rowSelectable(grid, row))) {
    enableButton();
    return;
  }
  const auto listed = std::find(m_SelectedRows.begin(), m_SelectedRows.end(), row);
  if (shift == ui::kCtrlMask) {
    if (rowSelected(grid, row)) {
      deselectRow(grid, row);
      if (listed != m_SelectedRows.end()) m_SelectedRows.erase(listed);
    } else if (rowSelectable(grid, row)) {
      selectRow(grid, row, true);
      if (listed == m_SelectedRows.end()) m_SelectedRows.push_back(row);
    }
  } else if (shift == ui::kShiftMask && !m_SelectedRows.empty()) {
    const int anchor = m_SelectedRows.back();
    clearSelection(grid);
    m_SelectedRows.clear();
    // From the pressed row towards the anchor, so that the anchor stays last.
    const int step = anchor >= row ? 1 : -1;
    for (int r = row;; r += step) {
      if (r >= 1 && r < grid.Rows() && (!com || rowSelectable(grid, r))) {
        selectRow(grid, r, true);
        m_SelectedRows.push_back(r);
      }
      if (r == anchor) break;
    }
  } else if (rowSelected(grid, row) && m_SelectedRows.size() > 1) {
    // It may be the start of a drag of them all: the release decides.
    m_PendingSelect = true;
  } else if (rowSelectable(grid, row)) {
    clearSelection(grid);
    m_SelectedRows.assign(1, row);
    selectRow(grid, row, true);
  }
  enableButton();
}

void frmWiHart::listMouseUp(ui::Grid& grid, int button, int shift, int x, int y) {
  (void)shift;
  if (drag_ && drag_->active() && m_DragRunning && m_SelectionGrid == &grid) {
    if (button != ui::kLeftButton) return;
    const QPoint global = grid.widget()->mapToGlobal(QPoint(ui::twipsToPixels(x), ui::twipsToPixels(y)));
    // Where the button went up, not where the last move was, decides the drop.
    lastDragPoint_ = global;
    drag_->moveTo(QPointF(global));
    const bool refused = drag_->pointer() == ui::MousePointer::NoDrop;
    QWidget* target = drag_->finish(QPointF(global));
    ui::FormRef<frmWiHart> self(this);
    ui::Grid* onto = nullptr;
    for (ui::Grid* g : {com_, uncom_})
      if (target && (target == g->widget() || g->widget()->isAncestorOf(target))) onto = g;
    if (onto && !refused) dropOn(*onto, grid.Name());
    if (self) completeDrag(grid);
    return;
  }
  if (button != ui::kLeftButton || !m_PendingSelect || m_SelectionGrid != &grid) return;
  m_PendingSelect = false;
  const int row = grid.MouseRow();
  clearSelection(grid);
  m_SelectedRows.clear();
  if (row >= 1 && row < grid.Rows()) {
    m_SelectedRows.push_back(row);
    selectRow(grid, row, true);
  }
}

// --- the drag ------------------------------------------------------------------------------

int frmWiHart::rowAtGlobal(const ui::Grid& grid, const QPoint& global) const {
  QTableWidget* table = grid.tableWidget();
  const QPoint at = table->viewport()->mapFromGlobal(global);
  if (at.y() < 0) return 0;
  return table->rowAt(at.y());
}

void frmWiHart::listMouseMove(ui::Grid& grid, int button, int shift, int x, int y) {
  const QPoint global = grid.widget()->mapToGlobal(QPoint(ui::twipsToPixels(x), ui::twipsToPixels(y)));
  if (drag_ && drag_->active()) {
    if (m_SelectionGrid != &grid) return;
    lastDragPoint_ = global;
    drag_->moveTo(QPointF(global));
    return;
  }
  if (button != ui::kLeftButton || shift != 0 || m_DragRunning || m_SelectionGrid != &grid) return;
  if (busy() || busyOwn_) return;
  const bool com = &grid == com_;
  const int row = grid.MouseRow();
  if (row < 1) return;
  if (com && !rowSelected(grid, row)) return;
  if (!com && grid.TextMatrix(1, 0).isEmpty()) return;
  if (m_SelectedRows.empty() || !dragStarts(m_DownX, m_DownY, x, y)) return;
  // A drag of the selection begins: the press no longer narrows it.
  m_PendingSelect = false;
  if (com) {
    m_ComHoldTop = true;
    m_ComTopRow = grid.TopRow();
  } else {
    m_UncomHoldTop = true;
    m_UncomTopRow = grid.TopRow();
  }
  m_DragRunning = true;
  if (!drag_) drag_ = std::make_unique<ui::ControlDrag>();
  drag_->dragOver = [this](QWidget* target, int state) {
    ui::Grid* over = nullptr;
    for (ui::Grid* g : {com_, uncom_})
      if (target && (target == g->widget() || g->widget()->isAncestorOf(target))) over = g;
    if (!over || !m_SelectionGrid) {
      if (state == ui::ControlDrag::Enter) drag_->setPointer(ui::MousePointer::NoDrop);
      return;
    }
    if (over == m_SelectionGrid) {
      // The rows cannot go back onto their own list.
      drag_->setPointer(ui::MousePointer::NoDrop);
      return;
    }
    if (state == ui::ControlDrag::Enter) drag_->setPointer(ui::MousePointer::Default);
    else if (state == ui::ControlDrag::Leave) drag_->setPointer(ui::MousePointer::NoDrop);
    if (over == com_) dragOverComList(rowAtGlobal(*com_, lastDragPoint_), state);
  };
  lastDragPoint_ = global;
  QWidget* grabber = grid.tableWidget()->viewport();
  const QPoint at = mapFromGlobal(global);
  const QRect outline(at - QPoint(8, 8), QSize(std::max(40, grid.widget()->width() / 3), 18));
  drag_->begin(this, this, grabber, outline, QPoint(8, 8), grid.Name());
  drag_->moveTo(QPointF(global));
}

void frmWiHart::dragOverComList(int row, int state) {
  if (m_SelectionGrid != uncom_) return;
  ui::Grid& grid = *com_;
  if (state == ui::ControlDrag::Enter) lastDropRow = 0;
  if (state == ui::ControlDrag::Leave) return;
  if (m_SelectedRows.size() != 1 || row == lastDropRow) return;
  lastDropRow = row;
  if (row < 0 || grid.Rows() < 2) {
    // Below the last row: no slot is pointed at, so the device has nowhere to go.
    clearSelection(grid);
    if (drag_ && drag_->active()) drag_->setPointer(ui::MousePointer::NoDrop);
    return;
  }
  if (drag_ && drag_->active()) drag_->setPointer(ui::MousePointer::Default);
  // The header row stands for row 1.
  const int target = std::clamp(row, 1, grid.Rows() - 1);
  clearSelection(grid);
  selectRow(grid, target, true);
  // The list scrolls a row when the target reaches its top or bottom row in sight.
  const int top = grid.TopRow();
  const int rowHeight = std::max(1, grid.RowHeight(1));
  const int visible = static_cast<int>(std::lround(static_cast<double>(grid.RowAreaHeight()) / rowHeight)) - 1;
  const int bottom = std::min(top + visible - 1, grid.Rows() - 1);
  if (target <= top && top > 1) grid.setTopRow(top - 1);
  else if (target >= bottom && top + 1 < grid.Rows()) grid.setTopRow(top + 1);
}

void frmWiHart::listScrolled(ui::Grid& grid) {
  if (&grid == com_ && m_ComHoldTop && grid.TopRow() != m_ComTopRow) grid.setTopRow(m_ComTopRow);
  if (&grid == uncom_ && m_UncomHoldTop && grid.TopRow() != m_UncomTopRow) grid.setTopRow(m_UncomTopRow);
}

void frmWiHart::completeDrag(ui::Grid& source) {
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (&source == com_) m_ComHoldTop = false;
  else m_UncomHoldTop = false;
  m_DragRunning = false;
  // A drop target's highlight goes with the drag.
  if (&source == uncom_) clearSelection(*com_);
}

// --- the drops ------------------------------------------------------------------------------

QString frmWiHart::rowDescription(const ui::Grid& grid, int row) const {
  return grid.TextMatrix(row, 1) + QStringLiteral(", DeviceID ") + grid.TextMatrix(row, 2) +
         QStringLiteral(", DeviceType ") + grid.TextMatrix(row, 3);
}

void frmWiHart::dropOn(ui::Grid& target, const QString& source) {
  // Only this form's own lists are dragged from.
  if (source != kComName && source != kUncomName) return;
  ui::FormRef<frmWiHart> self(this);
  const bool drops = (&target == uncom_ && m_SelectionGrid == com_) || (&target == com_ && m_SelectionGrid == uncom_);
  if (!drops) return;
  if (refusedForReadOnly()) {
    if (self && &target == com_) clearSelection(*com_);
    return;
  }
  const bool ownBusy = busyOwn_;
  busyOwn_ = true;
  try {
    if (&target == uncom_) {
      ui::setMousePointer(*uncom_->widget(), ui::MousePointer::Hourglass);
      Decommission();
      if (!self) return;
      ui::setMousePointer(*uncom_->widget(), ui::MousePointer::Default);
    } else {
      int count = 0;
      int first = -1;
      for (int r = 1; r < uncom_->Rows(); ++r)
        if (rowSelected(*uncom_, r)) {
          ++count;
          if (first < 0) first = r;
        }
      // The target is the highlighted drop row, which is also the current row.
      const int row = com_->Row();
      if (count == 1 && first <= static_cast<int>(uncomIndex_.size()) && rowSelected(*com_, row) &&
          !com_->TextMatrix(row, 2).isEmpty()) {
        const qint16 point = static_cast<qint16>(uncomIndex_[static_cast<size_t>(first - 1)] + 1);
        const ui::Answer answer =
            ui::askBeforeDestroying(QStringLiteral("Do you want to replace ") + rowDescription(*com_, row) + QStringLiteral("\r\nwith ") +
                           rowDescription(*uncom_, first) + QStringLiteral(" ?"),
                       ui::Buttons::YesNo, ui::Icon::Question);
        if (!self) return;
        if (answer == ui::Answer::Yes) replaceDevice(row, point);
        else clearSelection(*com_);
      } else {
        ui::setMousePointer(*com_->widget(), ui::MousePointer::Hourglass);
        Commission();
        if (!self) return;
        ui::setMousePointer(*com_->widget(), ui::MousePointer::Default);
      }
    }
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(":ComList_DragDrop Error "), e);
  }
  if (self) busyOwn_ = ownBusy;
}

bool frmWiHart::ReadParameters(qint16 point, ParameterList& list) {
  list.clear();
  for (qint16 p : kCarried) list.push_back({{kDevices, point, p}, {}});
  if (readList(list) != 0) {
    ui::msgBox(QStringLiteral("Read Parameters FAILED"), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}

qint16 frmWiHart::ReadCommissionedState(qint16 point) {
  try {
    ParameterList state{{{kDevices, point, 9}, {}}};
    if (readList(state) != 0 || state[0].value.isEmpty()) return 255;
    return static_cast<qint16>(wholeOf(state[0].value));
  } catch (const rt::Error&) {
    return 255;
  }
}

bool frmWiHart::WriteParameters(const ParameterList& list) {
  if (writeList(list) != 0) {
    ui::msgBox(QStringLiteral("Write Parameters FAILED"), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}

// The replacement of the device in `targetRow`'s slot by the heard device
// `droppedPoint` (point type 176): the old device's settings are read first
// and kept until the new device has them. Each move is given 3 seconds; one
// that has not happened by then is said, with the slot's state, and the
// person may wait longer. When the old device has left its slot and the new
// one did not take it (or took it without the settings), the person is
// offered to put the old device back with them.
void frmWiHart::replaceDevice(int targetRow, qint16 droppedPoint) {
  ui::FormRef<frmWiHart> self(this);
  const qint16 point = static_cast<qint16>(targetRow);
  const qint16 slot = static_cast<qint16>(targetRow - 1);
  const QString slotText = QStringLiteral("slot ") + QString::number(targetRow);
  const QString oldId = com_->TextMatrix(targetRow, 2);
  const QString oldDescription = rowDescription(*com_, targetRow);
  int droppedRow = 0;
  for (int r = 1; r <= static_cast<int>(uncomIndex_.size()) && r < uncom_->Rows() && droppedRow == 0; ++r)
    if (uncomIndex_[static_cast<size_t>(r - 1)] + 1 == droppedPoint) droppedRow = r;
  const QString newDescription = droppedRow > 0 ? rowDescription(*uncom_, droppedRow) : QStringLiteral("The new device");
  ParameterList settings;
  bool oldLeft = false;
  bool done = false;
  auto pause = [&] {
    FormFuncs::Delay(kReplacePause);
    return static_cast<bool>(self);
  };
  auto stateText = [](qint16 state) {
    return QStringLiteral("state ") + QString::number(state);
  };
  // The slot's commissioned state after a pause, read again after each
  // further pause the person asks for (`question` puts it to them) until it
  // is `wanted`; none once the window has gone.
  auto awaitState = [&](qint16 wanted, const std::function<QString(qint16)>& question) -> std::optional<qint16> {
    if (!pause()) return std::nullopt;
    qint16 state = ReadCommissionedState(point);
    if (!self) return std::nullopt;
    while (state != wanted) {
      const ui::Answer wait = ui::msgBox(question(state), ui::Buttons::YesNo, ui::Icon::Question);
      if (!self) return std::nullopt;
      if (wait != ui::Answer::Yes) break;
      if (!pause()) return std::nullopt;
      state = ReadCommissionedState(point);
      if (!self) return std::nullopt;
    }
    return state;
  };
  // Writes the kept settings, again as often as the person asks; true once written.
  auto writeSettings = [&](const QString& to) {
    bool written = WriteParameters(settings);
    while (self && !written) {
      if (ui::msgBox(QStringLiteral("The settings of ") + oldDescription + QStringLiteral(" were not written to ") + to +
                         QStringLiteral(".\r\nTry writing them again?"),
                     ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes || !self)
        break;
      written = WriteParameters(settings);
    }
    return written;
  };
  if (ReadParameters(point, settings) && self && DecommissionDevice(point) && self) {
    // The old device has not left yet: nothing is commissioned while it is there.
    const std::optional<qint16> state = awaitState(0, [&](qint16 now) {
      return oldDescription + QStringLiteral(" has not left ") + slotText + QStringLiteral(" after 3 seconds (") +
             stateText(now) + QStringLiteral("): ") + newDescription +
             QStringLiteral(" was not commissioned.\r\nIts settings are kept. Wait 3 seconds more?");
    });
    if (!state) return;
    oldLeft = *state == 0;
    if (!oldLeft) {
      GetUncomList();
      if (!self) return;
      GetComList();
      if (!self) return;
      ui::msgBox(oldDescription + QStringLiteral(" was asked to leave ") + slotText + QStringLiteral(" and has not left (") +
                     stateText(*state) +
                     QStringLiteral("). When it leaves, its tag, message, descriptor, burst rate and variables go "
                                    "with it: commission it again and set them anew."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    if (CommissionDevice(droppedPoint, slot) && self) {
      const std::optional<qint16> arrived = awaitState(1, [&](qint16 now) {
        return newDescription + QStringLiteral(" has not taken ") + slotText + QStringLiteral(" after 3 seconds (") +
               stateText(now) + QStringLiteral("): the settings of ") + oldDescription +
               QStringLiteral(" were not written.\r\nWait 3 seconds more?");
      });
      if (!arrived) return;
      if (*arrived == 1) {
        done = writeSettings(QStringLiteral("the new device"));
        if (!self) return;
        // Whatever the settings did, the slot is the new device's now.
        oldLeft = false;
        if (!done)
          ui::msgBox(newDescription + QStringLiteral(" is in ") + slotText + QStringLiteral(" without the settings of ") +
                         oldDescription + QStringLiteral("."),
                     ui::Buttons::OK, ui::Icon::Warning);
        if (!self) return;
      }
    }
  }
  if (!self) return;
  GetUncomList();
  if (!self) return;
  GetComList();
  if (!self || done || !oldLeft) return;
  // The old device left its slot and no other took it with its settings.
  if (ui::msgBox(QStringLiteral("The replacement did not complete: ") + oldDescription +
                     QStringLiteral(" has left its slot.\r\nCommission it again with its settings?"),
                 ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
    return;
  if (!self) return;
  qint16 heardPoint = 0;
  for (int r = 1; r < uncom_->Rows() && heardPoint == 0; ++r)
    if (!oldId.isEmpty() && uncom_->TextMatrix(r, 2) == oldId && r <= static_cast<int>(uncomIndex_.size()))
      heardPoint = static_cast<qint16>(uncomIndex_[static_cast<size_t>(r - 1)] + 1);
  if (heardPoint == 0) {
    ui::msgBox(oldDescription + QStringLiteral(" is not among the uncommissioned devices: it was not commissioned again."),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  QString outcome;
  ui::Icon icon = ui::Icon::Warning;
  if (!CommissionDevice(heardPoint, slot)) {
    outcome = oldDescription + QStringLiteral(" was not commissioned again: ") + slotText + QStringLiteral(" is free.");
  } else {
    if (!pause()) return;
    const qint16 back = ReadCommissionedState(point);
    if (!self) return;
    if (back != 1) {
      outcome = oldDescription + QStringLiteral(" has not come back into ") + slotText + QStringLiteral(" after 3 seconds (") +
                stateText(back) + QStringLiteral("): its settings were not written.");
    } else if (!writeSettings(QStringLiteral("it"))) {
      if (!self) return;
      outcome = oldDescription + QStringLiteral(" is back in ") + slotText + QStringLiteral(" without its settings.");
    } else {
      outcome = oldDescription + QStringLiteral(" is back in ") + slotText + QStringLiteral(" with its settings.");
      icon = ui::Icon::Information;
    }
  }
  if (!self) return;
  GetUncomList();
  if (!self) return;
  GetComList();
  if (!self) return;
  ui::msgBox(outcome, ui::Buttons::OK, icon);
}
