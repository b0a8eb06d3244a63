// frmHistorySegment ("History Segment Configuration"): the history segments
// of a flagship-series device or .960 file, one row per segment (point type
// 124): tag, number of history points, minute, periodic and daily entries,
// the archive space each takes, sample rate, contract hour, logging, on newer
// firmware the user flow weighting TLP, and a "Now" button that forces an end
// of day. Under the rows the total space, the space allocated and the space
// left. A saved change of segment sizes takes effect when the form closes:
// the device is reconnected, or the file's history point rows are rewritten.
#pragma once

#include "history/history_screen.h"

#include <QString>
#include <vector>

class QGridLayout;

namespace ui {
class TextBox;
class ComboBox;
class CheckBox;
class CommandButton;
class Label;
}  // namespace ui

class frmHistorySegment : public HistoryForm {
 public:
  // The rows the form has: General History (segment 0) and segments 1 to 12.
  static constexpr int kMaxSegments = 13;
  // The archive space of every flagship device, in entries.
  static constexpr qint32 kAvailableSpace = 236555;
  // Every segment keeps this many minute entries.
  static constexpr int kMinuteEntries = 60;

  frmHistorySegment();

  void ShowTheForm(qint16 iPointNumber, qint16 Mode) override;
  void cmdButtonClick(int index) override;
  void pointListClick(int index) override;

  // Control indexes of segment s (0 to 12) by column.
  static int tagBox(int s) { return s <= 10 ? 11 + s : s == 11 ? 71 : 77; }
  static int pointsBox(int s) { return s <= 10 ? 22 + s : s == 11 ? 76 : 82; }
  static int minuteBox(int s) { return s <= 10 ? s : s == 11 ? 75 : 81; }
  static int periodicBox(int s) { return s <= 10 ? 33 + s : s == 11 ? 74 : 80; }
  static int dailyBox(int s) { return s <= 10 ? 44 + s : s == 11 ? 73 : 79; }
  static int spaceBox(int s) { return s <= 10 ? 55 + s : s == 11 ? 72 : 78; }
  static int weightBox(int s) { return 83 + s; }
  static int sampleRateList(int s) { return s <= 10 ? s : s == 11 ? 34 : 37; }
  static int contractHourList(int s) { return s <= 10 ? 11 + s : s == 11 ? 33 : 36; }
  static int loggingList(int s) { return s <= 10 ? 22 + s : s == 11 ? 35 : 38; }
  static int loggingCheck(int s) { return s; }
  static int pickButton(int s) { return 33 + s; }
  static int nowButton(int s) { return 20 + s; }
  static constexpr int kTotalSpaceBox = 70;
  static constexpr int kAllocatedBox = 67;
  static constexpr int kAvailableBox = 66;
  static constexpr int kStoredGeneralPointsBox = 69;
  static constexpr int kFreeSpaceBox = 68;

  ui::TextBox& TextBox(int index) const;
  ui::ComboBox& ComboBox(int index) const;
  ui::CheckBox& CheckBox(int index) const;
  ui::CommandButton& cmdButton(int index) const;
  ui::Label& Label(int index) const;

  // Computes the allocated and available space from the boxes; false when
  // the sizes are refused (with the warning shown).
  bool CalculateSpace();

  qint16 mNumSegments = 0;
  // The segments whose rows the form shows: mNumSegments, at most kMaxSegments.
  int shownSegments() const;
  bool mDataSaved = false;
  bool mSegmentsChanged = false;
  qint32 mTotalPoints = 0;

 protected:
  bool marksChange(int index) const override;
  void updateDerivedControls() override;
  bool validateTextBox(ui::TextBox& box) override;
  void checkBoxClicked(int index) override;
  void unloadStep() override;

 private:
  // The rows of the form: the column headers, one row per segment (its
  // boxes, lists, check box and buttons, made left to right so that Tab
  // walks along it), the totals under them and the hidden stored values.
  void buildRows();
  void addColumnHeaders(QGridLayout& grid);
  void addSegmentRow(QGridLayout& grid, int segment, int digits);
  void addTotals(QGridLayout& grid, int digits);
  void MarkDataChanged();
  void SetupForViewType();
  void SetupForSeries();
  void ShowLoggingList(bool useList);
  void ShowUserWeighting(bool show);
  void SetupFor960();
  void SetupFor960L();
  void SetupForPV4400();
  void FixSegmentsOneAndTwo();
  void RefreshTotals();
  void UpdateConfigFileSegments();
  void forceEndOfDay(int segment);
  void pickWeighting(int segment);
  bool segmentShown(int s) const;
  bool online() const;

  std::vector<ControlBinding> loggingListTags_, loggingCheckTags_;
  bool seriesOne_ = false;
};
