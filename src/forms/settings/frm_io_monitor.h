// "IO Monitor": the child window of the main window that shows the live
// values of the points chosen in the point selection, one grid per run of a
// point type (a column per point, a row per monitored parameter). All values
// are read by one GetParameterValues call per update, at the auto scan
// interval, only while the monitor is the active window and no resize or
// scroll pauses it; the status bar counts the updates. One monitor at a
// time; closing its view's tree window closes it, also during a read.
#pragma once

#include "app/timer.h"
#include "dictionary/config_source.h"
#include "forms/settings/frm_io_monitor_select.h"
#include "forms/settings/io_monitor_table.h"
#include "ui/form.h"
#include "formkit/control_arrays.h"

#include <memory>
#include <vector>

class clsView;
class QScrollArea;
class QTableWidget;
class QVBoxLayout;

class frmIoMonitor : public ui::Form {
 public:
  frmIoMonitor();
  ~frmIoMonitor() override;

  std::shared_ptr<clsView> mParentView;

  // Builds the grids for `points` (never empty), reads them once and starts auto scan.
  void ShowTheForm(const IoPointList& points);

  bool FormUnloading() const { return mFormUnloading; }
  const IoPointList& SelectedPoints() const { return mPointList; }
  int updateCount() const { return mUpdateCount; }
  bool scanning() const { return mScanning; }
  bool busy() const { return mBusy; }
  bool paused() const { return mPaused; }

  // One grid's record: its point type, its columns' points and its rows.
  struct IoGridRecord {
    qint16 PointType = 0;
    std::vector<qint16> PointNumbers;
    std::vector<iomonitor::Row> Rows;
  };
  const std::vector<IoGridRecord>& grids() const { return mIoGrids; }
  ui::Grid& MSHFlexGrid(int index) const { return control<ui::Grid>(QStringLiteral("MSHFlexGrid"), index); }
  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(controlarray::kCommandButton, index); }
  QScrollArea* scrollArea() const { return scroll_; }
  const app::Timer& pollTimer() const { return timer1_; }

  // Shows the monitor in front of the other child windows, active.
  void bringToFront();

  // The open monitor, or null.
  static frmIoMonitor* loaded();

  // One update: every value read by one GetParameterValues call into the
  // grids, the count shown in the status bar; a failed read changes nothing.
  void UpdateIoValues();

  // The handlers.
  void cmdButton_Click(int index);
  void Timer1_Timer();
  void activated();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildIoList(const IoPointList& points);
  // The build's steps: the points grouped into one grid each, a grid made
  // once per place, each grid's heads, labels and size (false: the form
  // closed during its read).
  void groupByPointType(const IoPointList& points, const clsView& view);
  ui::Grid& ioGrid(int index);
  bool fillGrid(ui::Grid& grid, const IoGridRecord& r, const std::shared_ptr<clsView>& view);
  static void fitToCells(QTableWidget& table, int rows, int cols);
  void ChangePoints();
  void pause(int ms);
  // What Close and Select New asked for during a read, once it has ended.
  void runDeferred();
  void startTimer();

  QScrollArea* scroll_ = nullptr;
  QWidget* gridArea_ = nullptr;
  QVBoxLayout* gridLayout_ = nullptr;
  IoPointList mPointList;
  bool mHasList = false;
  std::vector<IoGridRecord> mIoGrids;
  TLP_List mTlpList;
  int mUpdateCount = 0;
  bool mScanning = false;
  bool mBusy = false;
  bool mUnloadRequested = false;
  bool mSelectNewRequested = false;
  bool mFormUnloading = false;
  bool mPaused = false;
  app::Timer timer1_;
  app::Timer timer2_;
  std::shared_ptr<class ViewWindow> viewWindow_;
};

// Opens the monitor for `view` and `points`: the one open already closes first.
void openIoMonitor(const std::shared_ptr<clsView>& view, const IoPointList& points);
