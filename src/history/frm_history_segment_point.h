// frmHistorySegmentPoint ("History Segment Point Configuration"): the
// history points of the flagship series' history segments, one tab per
// segment (point type 124) over one grid of that segment's history points
// (point types 125 to 135, 142 and 143): archive type, archive point, tag,
// user description, current and last daily value. Rows are read lazily
// around the visible window (again 0.5 s after the last scroll); the edits
// of every segment wait until one save writes them all.
#pragma once

#include "history/history_point_grid.h"

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class QTabBar;
namespace app {
class Timer;
}

class frmHistorySegmentPoint : public HistoryPointGrid {
 public:
  static constexpr int kMaxSegments = 13;
  static constexpr int kDescriptionLength = 10;
  static constexpr int kButtonGasWizard = 4;
  static constexpr int kButtonLiquidWizard = 5;
  static const QString kNotReadYet;

  frmHistorySegmentPoint();
  ~frmHistorySegmentPoint() override;

  void ShowTheForm(qint16 iPointNumber, qint16 Mode) override;
  void cmdButtonClick(int index) override;

  QTabBar& SSTab() const { return *tabs_; }
  // Shows segment s (0-based) as a user's click on its tab does.
  void selectSegment(int s);
  // The deferred read of the visible window, as the timer after a scroll runs it.
  void Timer1Timer();

  qint16 mNumSegments = 0;
  int mCurrentSegment = 0;
  qint16 mHistoryPointType = 125;
  std::vector<int> mSegmentPointCount;
  // The pending edits of every segment, keyed "segment.row.column".
  int pendingCount();

 protected:
  CellEditor cellEditor(int col) const override;
  // The archive type list is placed on its cell closed.
  bool dropsListOpen() const override { return false; }
  bool GetFormData() override;
  bool SaveFormData() override;
  void unloadStep() override;

 private:
  bool readRows(bool force);
  int rowsInSight() const;
  void SetupTheGrid();
  void showSegment(int s);
  void collectEdits();
  void discardEdits();
  void tabChanged(int tab);
  QString cellText(int s, int row, int col) const;
  void addWizardButtons();
  void openGasWizard();
  void openLiquidWizard();
  void keepRowInSight();
  // Sizes the window before it first shows: its tabs' width, within a small screen.
  void fitOpeningWidth();

  QTabBar* tabs_ = nullptr;
  std::unique_ptr<app::Timer> timer_;
  bool settingTab_ = false;
  // Each segment's rows as read or edited (columns 1 to 6), and which were read.
  std::vector<std::vector<QStringList>> rows_;
  std::vector<std::vector<bool>> mRowRead;
  std::map<QString, QString> pending_;
};
