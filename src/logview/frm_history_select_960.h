// "Select History to View" of the flagship series (device types 6, 11 and
// 15): the history segments of the device and their configured history
// points as a check tree, points of one segment at a time, the log (minute,
// hour/periodic, day) and the column headers; OK hands the choice to the
// history display, which it creates once and reuses.
#pragma once

#include "logview/history_handover.h"
#include "ui/form.h"

#include <memory>

class clsView;
class frmHistoryDisplay_960;

class frmHistorySelect_960 : public ui::Form, public FlagshipHistoryChoice {
 public:
  frmHistorySelect_960();
  ~frmHistorySelect_960() override;

  std::shared_ptr<clsView> mParentView;

  // Reads the device's segments, fills the tree and shows the form modally.
  void ViewHistoryFromKiv();
  // History files go to the display directly: the form only unloads.
  void ViewHistoryFromFile(const QString& sFile);
  // 1 for oldest data first, -1 for newest first.
  qint16 SortOption() const override;

  ui::TreeView& tree() const override { return *tree_; }
  HistoryHandOver& handOver() override { return handOver_; }
  // The display made by the first OK (null before).
  frmHistoryDisplay_960* display() const;

  // The buttons: "    OK" and "    Cancel".
  enum Button { kOK = 0, kCancel = 1 };
  void pressOK();

 private:
  bool ReadHistorySegments();
  void BuildHistoryTree();
  void nodeChecked(ui::Node node);
  bool segmentShown(int s) const;

  ui::TreeView* tree_ = nullptr;
  HistoryHandOver handOver_;
  std::vector<QString> descriptions_;
  qint16 sortOption_ = -1;
  ui::FormRef<frmHistoryDisplay_960> display_;
};
