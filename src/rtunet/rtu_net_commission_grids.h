// The Commission tab's two lists at the mouse: the commissioned devices
// (ComList, row 1 the access point) and the discovered ones (UncomList).
// GridSelection is the selection alone, free of any window: the rows chosen
// in the order they were added, the last one the anchor of a Shift-click.
// CommissionGrids applies it to the lists' row marks and drags rows from one
// list to the other: a discovered device dropped on the commissioned list is
// commissioned (into the row under the pointer, or replacing the device
// there), a commissioned one dropped on the discovered list decommissioned.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class frmRtuNetwork;
namespace ui {
class ControlDrag;
class Grid;
}  // namespace ui

namespace rtunet {

// Which list a selection belongs to.
enum class DeviceList { None, Commissioned, Discovered };

class GridSelection {
 public:
  // What a row shows: `device` a row of a device (on the discovered list
  // column 0 holds a value), `tagged` its Tag column not empty.
  struct RowFacts {
    std::function<bool(int)> device;
    std::function<bool(int)> tagged;
  };

  DeviceList list() const { return list_; }
  const std::vector<int>& rows() const { return rows_; }
  bool contains(int row) const;
  bool empty() const { return rows_.empty(); }
  // The last row added: where a Shift-click's range starts (0 when none).
  int anchor() const { return rows_.empty() ? 0 : rows_.back(); }
  void clear() { rows_.clear(); }
  // Only those of the rows that are in `rows` stay, in their order.
  void keepOnly(const std::vector<int>& rows);
  // The selection starts again, empty, on `list`.
  void take(DeviceList list);

  // A left press on `row` of `list` with the keys `shift` (ui::ShiftState).
  // True when the press fell on a row of a selection of several rows: the
  // selection stays for a drag, and a release without one keeps that row alone.
  bool press(DeviceList list, int row, int shift, bool offline, const RowFacts& facts);
  // The release after a press that kept the selection for a drag: `row` alone.
  void reselect(int row);

 private:
  void add(int row);
  void remove(int row);

  DeviceList list_ = DeviceList::None;
  std::vector<int> rows_;
};

// How far the pointer travels (twips, along either axis) before a press on a list becomes a drag.
constexpr int kListDragThresholdTwips = 240;

// The one-row scroll of the commissioned list while a device is dragged over
// row `row`: the new top row (`top` when it stays). `visible` the rows the
// list shows below its heading, `rows` its row count.
int dragScrollTop(int top, int row, int visible, int rows);
// The row a drag over `mouseRow` marks as the drop target: never row 1 (the
// access point), never past the last row.
int dropTargetRow(int mouseRow, int rows);

class CommissionGrids {
 public:
  explicit CommissionGrids(frmRtuNetwork& window);
  ~CommissionGrids();
  CommissionGrids(const CommissionGrids&) = delete;
  CommissionGrids& operator=(const CommissionGrids&) = delete;

  // Wires the lists' mouse to the handlers below.
  void wire();
  const GridSelection& selection() const { return selection_; }
  GridSelection& selection() { return selection_; }
  // The lists' marks as the selection holds them (another list's cleared).
  void showSelection();
  // A drag of the current press is under way.
  bool dragging() const;

  void mouseDown(ui::Grid& grid, int button, int shift, int x, int y);
  void mouseMove(ui::Grid& grid, int button, int shift, int x, int y);
  void mouseUp(ui::Grid& grid, int button, int shift, int x, int y);

 private:
  ui::Grid& com() const;
  ui::Grid& uncom() const;
  DeviceList listOf(const ui::Grid& grid) const;
  void buttonsAfterPress(DeviceList list);
  void beginDrag(ui::Grid& grid, const QPoint& global);
  void dragOver(QWidget* target, int state);
  void drop(QWidget* target);
  // The drop of discovered devices on the commissioned list.
  void dropOnCommissioned();
  // One discovered device in place of the one commissioned in `target`.
  void replace(int target, qint16 uncomPoint, const QString& tag);
  bool inside(const QWidget* target, const ui::Grid& grid) const;

  frmRtuNetwork& window_;
  GridSelection selection_;
  std::unique_ptr<ui::ControlDrag> drag_;
  DeviceList dragFrom_ = DeviceList::None;
  bool reselectOnRelease_ = false;
  bool dragStarted_ = false;
  int pressX_ = 0, pressY_ = 0;
  int pressRow_ = 0;
  int dragTopRow_ = 1;
  int lastOverRow_ = 0;
  QPoint lastPointer_;  // the pointer on the screen at the last move
};

}  // namespace rtunet
