// frmHistoryDisplay_520 ("History"): the history viewer of the mid series
// (device types 4, 5, 8, 10, 12 and 13) and of the single-box series and
// the Kiv610 types (1, 2, 3, 16 and 18). A history selection hands it its
// view, itself and a history kind; the viewer reads the device header and
// log pointers, then the minute (opcode 126) or min/max (105) history point
// by point, or the periodic, daily or extended history (130) in windows of
// at most 60 entries walking back from the newest, and shows them one row
// per entry, newest first, one column per chosen point. Periodic history of
// FST-archived points is read from each point's own position (refreshed by
// opcode 107). Offers Plot, Select New, Save, Print Preview and Close (Stop
// while reading), sorting by a header double-click, Ctrl+A and Ctrl+C.
#pragma once

#include "device/history_records.h"
#include "logview/history_handover.h"
#include "logview/history_display.h"
#include "logview/history_point_selection.h"

#include <QPointer>
#include <array>
#include <vector>

class frmHistoryDisplay_520 : public HistoryDisplay {
 public:
  frmHistoryDisplay_520();
  ~frmHistoryDisplay_520() override;

  bool m_BusyReading() const { return busyReading(); }

  // Shows the viewer and reads history kind `iHistoryType` (0 minute, 1
  // periodic, 2 daily, 3 min/max, 4 extended) of the points chosen in the
  // selection. The read's result; false after an error.
  bool DisplayHistoryFromKiv(qint16 iHistoryType);

  void cmdButton_Click(int index) override;

  qint16 mHistoryType = 0;
  // 3 ascending, 4 descending: the order of the last header double-click.
  qint16 mSortOrder520 = 4;
  // What the read kept, by kind: entries of each log and its newest index.
  std::array<qint32, historytype::kCount> mNumEntries{};
  std::array<qint32, historytype::kCount> mCurrentIndex{};
  std::vector<HistoryPointSelectionRecord> mPointSelection;

  // Writes the shown history into a new history file at `path`.
  bool saveTo(const QString& path);

 protected:
  void formQueryUnload(bool& cancel, int mode) override;

 private:
  bool ReadHistoryFromKiv(qint16 iHistoryType);
  bool ReadHistoryPointers();
  bool ReadPointHistory(qint16 iHistoryType, const std::vector<int>& pointList);
  bool readMinuteHistory(const std::vector<int>& pointList);
  bool readMinMaxHistory(const std::vector<int>& pointList);
  bool readLogHistory(qint16 iHistoryType, const std::vector<int>& pointList);
  bool ReadFstPointHistory(const std::vector<int>& pointList);
  bool refreshFstPositions(const std::vector<int>& fstRecords);
  void applyKFactorRule(HistoryPointSelectionRecord& r);
  // The record of point `k` (from 1) of a point list (element 0 the count).
  const HistoryPointSelectionRecord& chosen(const std::vector<int>& pointList, int k) const;
  // Shows `count` entries read oldest first in column `col`, newest first
  // from row `firstRow` + 1, as texts of `archiveType`.
  void showEntries(int firstRow, int col, int archiveType, const std::vector<std::array<std::uint8_t, 4>>& entries,
                   int count);
  void SetupHistoryGrid();
  void copySelection(qint16 iHistoryType);
  void sortOn(int row, int col) override;
  void save() override;
  // The read may not go on: the window or its view went away, or a stop was asked.
  bool stopAsked() const { return m_AskedToCancel || m_CloseWhenDone || askedToClose_; }

  bool m_CloseWhenDone = false;
  qint16 mNumConfiguredPoints = 0;
  QString widthSample_;
};
