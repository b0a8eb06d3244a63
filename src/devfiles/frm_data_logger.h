// The data logger window: the segments of the module's history (point type
// 156, one point per segment), their sample rates, logging switches and the
// history points each segment is given of the module's maximum, a Sample Now
// per segment, and the module's addresses on the FTP page. A child window of
// the main window on the view it was opened for.
#pragma once

#include "devfiles/data_logger_files.h"
#include "formkit/bound_form.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace ui {
class Grid;
class TreeView;
class DatePicker;
}
class frmHistoryDisplay_960;

class frmDataLogger : public BoundForm {
 public:
  frmDataLogger();

  // Opens the window on mParentView: a view without data logger segments
  // gets the warning and no window. Mode is accepted and not used.
  void Setup();
  void ShowTheForm(qint16 Mode);

  void cmdButtonClick(int index) override;
  void PreSaveFormData() override;

  // Puts what the other segments leave of the maximum into segment 1's box;
  // false (after the warning) when they take more than the maximum.
  bool CheckPointAllocation();

  int numSegments() const { return mNumSegments; }
  int maxPoints() const { return mMaxPoints; }
  // The Number of Points box of a segment (from 0).
  ui::TextBox& pointsBox(int segment);
  ui::CommandButton& sampleNowButton(int segment);

  // The messages of the window's refusals and failures.
  static QString sampleNowQuestion(int segment);
  static QString sampleNowFailed(int segment);
  // The write of `segment`'s Number of Points failed, after those of `written`;
  // `notWritten` (the failed one first) are still the device's old counts.
  // `pointsWritten`: the history point edits went to the device before it.
  static QString allocationFailed(int segment, const std::vector<int>& written, const std::vector<int>& notWritten,
                                  bool pointsWritten = false);
  // A segment's Description holds a character the device cannot keep (one pasted).
  static QString segmentDescriptionRefused(int segment, const QString& text);
  static QString tooManyPointsMessage();
  static QString noSegmentsMessage();
  // The FTP page's note: why its boxes stay empty, on a device with the
  // Internet Parameters point (137) and on one without it.
  static QString addressesClash();
  static QString addressesMissing();
  static QString readPointsFailed();
  static QString writePointsFailed();
  static QString initializeFailed(int segment);
  static QString deadbandRefused(int segment, int row, const QString& text);
  static QString descriptionRefused(int segment, int row, const QString& text);

  // --- the Points page: one grid of history points per segment --------------
  ui::Grid& MSHFlexGrid(int segment);
  // Reads the number of history points of a segment and lays out its grid.
  bool Initialize_HistoryPointCfg(int segment);
  // Reads the rows of the segment shown that are not read yet, each by its whole point.
  void GetPointsData();
  // The history point edits waiting for the next save, by segment (from 0),
  // row and column joined by ".".
  const QMap<QString, QString>& pendingEdits() const { return mPendingEdits; }
  int currentSegment() const { return mCurrentSegment; }
  const QStringList& archiveTypeNames() const { return mArchiveTypeNames; }
  void NextCell();
  void PreviousCell();
  // The rows of a segment's grid wholly in sight below its title row.
  int visibleRows(int segment) const { return mVisibleRows.at(static_cast<size_t>(segment)); }
  // The four hidden buttons around the cell editors that Tab and Shift+Tab
  // reach: 1 and 3 move to the next cell, 0 and 2 to the previous one.
  ui::CommandButton& cmdGridNav(int index);

  // --- the View Data page: the segments' files and their records -----------
  // Opens the window on local copies: the folder of `sFile` (or the folder
  // it names), its files by segment, the module's pages hidden, no device.
  void ViewDataFromFile(const QString& sFile);
  bool viewFromFile() const { return mViewFromFile; }
  const QString& localDirectory() const { return mLocalDirectory; }
  const dlfiles::SegmentFiles& segmentFiles(int segment) const { return mSegmentFiles.at(static_cast<size_t>(segment)); }
  // Lists a segment's files on the module; false (after the message) when a request failed.
  bool ReadDirectory(int segment);
  // Shows the selected data file's information; false when no data file is selected.
  bool GetDataFileInfo(int segment);
  void BuildFileTree(int segment);
  void BuildDataPointTree(int segment);
  void DeleteFiles();
  // Reads the selected data file's records of the checked points between
  // the two moments into a new history window; the window (null when none opened).
  frmHistoryDisplay_960* ReadDataFile(int segment, const QDateTime& start, const QDateTime& end);
  ui::TreeView& tvDataFiles();
  ui::TreeView& tvDataFilePoints();
  ui::DatePicker& datePicker(const QString& name);
  // The View Data page's segment strip.
  int viewDataSegment() const;
  // The history window the last View Data opened.
  frmHistoryDisplay_960* lastViewer() const;

 protected:
  void updateDerivedControls() override;
  bool validateTextBox(ui::TextBox& box) override;
  bool marksChange(int index) const override;
  bool filterKey(int index, int& keyAscii) override;
  void tabClicked() override;

 private:
  struct SegmentConfig {
    QString Description;
    int NumPoints = 0;
    int NewNumPoints = 0;
    int PointsConfigured = 0;
    int SampleRate = 0;
    int EnableLogging = 0;
  };
  void bindSegments();
  void SetFormData();
  void SampleNow(int segment);
  // The new allocation, when one was typed: its writes in the device's order,
  // 250 ms apart, then the reconnect. False (after saying which step failed)
  // when one of them failed.
  bool WritePointAllocation(bool pointsWritten);
  // Every segment Description is plain ASCII; false (after naming the box) when one is not.
  bool DescriptionsKept();
  void showAddresses();
  bool online() const;
  int boxNumber(int index) const;

  void buildPointsPage();
  void loadArchiveTypes();
  void SetupTheGrid(ui::Grid& grid, int rows);
  void segmentChosen();
  void keepChosenSegmentEnabled();
  void placeEditor();
  void hideEditors();
  void recordEdit();
  void gridKeyDown(int& keyCode, int shift);
  void editorKeyDown(int& keyCode, int shift, bool combo);
  void rowMove(int delta);
  void cellChanged();
  // The cell the editor was on holds a Deadband that is no number: says so (true).
  bool refusesLeavingCell();
  // The grid's current cell moved back to the cell being edited, quietly.
  void returnToEditCell(ui::Grid& g);
  // As refusesLeavingCell, and the current cell and its editor are put back on that cell.
  bool keepsCell();
  void EndCellMove();
  void CountVisibleRows();
  void EnableGridNavTabStops();
  void DisableGridNavTabStops();
  void cmdGridNav_GotFocus(int index);
  void gridKeyPress(int& keyAscii);
  // Tab in an editor or the grid: the focus goes to the hidden button behind (or before) it.
  void tabToNav(int& keyCode, int shift, bool fromGrid);
  // The history point edits in one write; false (after saying so) when it failed.
  // `written` is set when the write went to the device.
  bool SavePointEdits(bool& written);
  bool pointsPageShown() const;

  int mCurrentSegment = 0;
  bool mSuppressChange = false;
  bool mQuietTabs = false;  // the window itself is changing the segment tabs
  bool mCellJustChanged = false;
  bool mTabbing = false;  // Tab is moving the focus to a navigation button
  // The cell the editors were last placed on, and the current cell being put back there.
  int mEditSegment = -1, mEditRow = -1, mEditCol = -1;
  bool mRestoringCell = false;
  std::vector<int> mVisibleRows = std::vector<int>(8, 0);
  QStringList mArchiveTypeNames;
  QMap<QString, QString> mPendingEdits;
  std::vector<std::array<bool, 101>> mPointRead;
  // The View Data page (data_logger_view_data.cpp).
  void buildViewDataPage();
  bool viewDataPageShown() const;
  // A button of the View Data page pressed; false for the other buttons.
  bool viewDataButton(int index);
  // Each segment's directory read, as the window opens and after a save changed segments.
  void readDirectories();
  void viewDataTabs();
  void refreshViewDataSegment();
  void fileNodeCheck(ui::TreeView& tree, int node);
  void pointNodeCheck(int node);
  void enableViewData();
  void deleteModeClicked();
  void showFileLabels(const QStringList& texts);
  bool ReadDescriptionFile(int segment);
  std::optional<qint64> ReadTimeStamp(int segment, int file, qint64 record);
  void browseLocalCopies();
  std::vector<dlfiles::SegmentFiles> mSegmentFiles;
  bool mViewFromFile = false;
  QString mLocalDirectory;
  ui::FormRef<ui::Form> mLastViewer;
  bool mKeepPickers = false;  // View Data refreshes the information, not the moments chosen
  int mNumSegments = 0;
  int mMaxPoints = 0;
  std::vector<SegmentConfig> mSegmentConfig;
  std::vector<bool> mSegmentChanged;
};
