// The history display of the flagship series: the minute, periodic or daily
// log entries of the points chosen in the history selection, read from the
// device by opcode 139 command 1, one row per entry newest first and one
// column per point; or a history file (".mdb", ".pdb", ".day", ".edb")
// opened from disk. Saves a history file, previews and prints the grid,
// copies cells, and goes back to the selection for a new choice.
#pragma once

#include "device/history_records.h"
#include "logview/history_display.h"
#include "logview/history_handover.h"

#include <array>

// Its selection (m_HistorySelectForm, none for a file) is a form that
// answers FlagshipHistoryChoice.
class frmHistoryDisplay_960 : public HistoryDisplay {
 public:
  frmHistoryDisplay_960();
  ~frmHistoryDisplay_960() override;

  bool m_AskedToStop = false;

  // Reads and shows the history of the points chosen in m_HistorySelectForm:
  // iHistoryType 0 minute, 1 periodic, 2 daily; iHeaderType 0 the default
  // column headers, 1 the user descriptions. True when the read reached its
  // end (after a cancel too).
  bool DisplayHistoryFromKiv(qint16 iHistoryType, qint16 iHeaderType);
  // Shows a history file; false (and a message) when it cannot be read.
  bool DisplayHistoryFromFile(const QString& sFile);

  void cmdButton_Click(int index) override;

  qint16 historyType() const { return historyType_; }
  // 3 ascending, 4 descending.
  qint16 sortCode() const { return sortCode_; }
  const QString& fileName() const { return fileName_; }

  // Writes the shown history into a new history file at `path` (the
  // template, the header rows, the user data, the history tables). False
  // when a step failed (reported).
  bool saveTo(const QString& path);

 private:
  // The selection as the choice it answers, or null once it is gone.
  FlagshipHistoryChoice* choice() const;
  // The value columns: the checked points' columns grow past them when more are read.
  void SetupTheGrid() override;
  void PrepareHistoryGrid();
  int valueColumns() const;
  void growColumns(int columns);
  // Centres the headings of the value columns from `from` on.
  void centreHeadings(int from);
  bool ReadHistoryFromKiv(qint16 iHistoryType, qint16 iHeaderType);
  bool ReadSegmentInfo(int segment, qint16 iHistoryType);
  bool ReadPointHistory(int segment, qint16 iHistoryType, int& columnOffset, const std::vector<std::uint8_t>& list);
  bool ReadHistoryFromFile(const QString& sFile);
  int FindPointSlot(int segment, int pointNumber) const;
  void sortOn(int row, int col) override;
  void save() override;
  void widenFor(int col, const QString& text);

  qint16 historyType_ = 0;
  qint16 sortCode_ = 4;
  QString fileName_;
  std::array<HistorySegmentRecord, kHistorySegments> segments_{};
  HistoryHandOver points_;
};
