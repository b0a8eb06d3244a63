// "Monitor FST": the child window that watches one FST while it runs in the
// connected device. On the left the FST's steps as the editor read them
// back, each with the code address of its instruction; on the right the
// registers of the FST point (flags, run status, instruction pointer, code
// size, R1 to R10, timers, messages, miscellaneous values), read by one
// whole-point read per tick while the window is the active one and polling
// is on. Trace mode selects the step at the device's instruction pointer and
// lets Next Step (F6) advance the FST one step at a time; a value typed into
// a register is written at the next tick, before its read. Closing restores
// the run status the FST had when the window opened.
//
// One monitor at a time; a second Monitor command brings it to the front.
// Every command waits for a tick's exchange to end and runs after it, never
// as a second exchange; a close during that exchange closes the window
// when it has ended.
#pragma once

#include "app/timer.h"
#include "ui/form.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class clsView;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;

namespace fst {
class FstEditorModel;
}

namespace ui {
class Grid;
class TextBox;
}  // namespace ui

namespace fstmonitor {

// One register row: its caption and the FST point's parameter it shows
// (kHexRow: the compare flag in hexadecimal; 0: none).
struct RegisterRow {
  QString caption;
  qint16 parameter = 0;
};
inline constexpr qint16 kHexRow = 999;

// The register rows of device type `kivType` at protocol version `version`.
std::vector<RegisterRow> registerTable(qint16 kivType, const QString& version);

// "CF Bny": the compare flag's text as a whole number in upper-case
// hexadecimal (255 gives FF; an empty text 0).
QString compareFlagHex(const QString& cfText);

// One step as the monitor shows it: its code offset (none for a row
// without a step) and the editor's cells.
struct Step {
  std::optional<qint32> offset;
  QString label, command, argument1, argument2, comment;
};

// The steps of an editor page: one per row, 1 to MaxFstSteps.
std::vector<Step> stepsOfPage(const fst::FstEditorModel& model, int page);

// The row (from 1) of the first step whose address (start pointer +
// offset; none counts as 0) is at or above `ip`; 0 when no row has one.
int currentStepRow(const std::vector<std::optional<qint32>>& addresses, qint32 ip);

// The device types whose FSTs lie at a code address of their own (the
// start pointer read with opcode 163).
bool hasCodeStartPointer(qint16 kivType);

// The start pointer of FST `n` (1 to 4) in a reply's data to the read of 16
// bytes from address 212; none when the reply is too short for it.
std::optional<qint32> startPointerOf(const QByteArray& replyData, int n);

}  // namespace fstmonitor

class frmFstMonitor : public ui::Form {
 public:
  frmFstMonitor();
  ~frmFstMonitor() override;

  std::shared_ptr<clsView> mParentView;
  bool m_MonitorRunning = false;
  bool m_BusyReading = false;
  // Writes refused: the editor it came from was opened read-only.
  bool mReadOnly = false;

  // Opens on FST `iPointNumber` of the view with the steps of the editor's
  // page; `sFstTag` is the FST point's tag (may be empty).
  void ShowTheForm(const std::shared_ptr<clsView>& ParentView, qint16 iPointNumber, const QString& sFstTag,
                   std::vector<fstmonitor::Step> steps);

  // The commands, as the toolbar, F6 and the menus run them.
  void PauseMonitoring();
  void ResumeMonitoring();
  void TraceOn();
  void TraceOff();
  void NextStep();
  void Toolbar_ButtonClick(int n);
  void menuClick(const QString& array, int index);
  void F6Released();
  // Enter in the register edit box over `row` with the text typed.
  void TextBox_Enter(int row, const QString& typed);
  // A printable key typed into the register grid's current cell.
  void registerGrid_KeyPress(int keyAscii);

  void Timer1_Timer();

  // What the tests and the composition read.
  bool monitoring() const { return mMonitoring; }
  bool tracing() const { return mTracing; }
  qint16 initialRunStatus() const { return mInitialRunStatus; }
  qint16 fstNumber() const { return mFstNumber; }
  const std::vector<fstmonitor::RegisterRow>& registers() const { return mRegisters; }
  // The status picture: 143 stop hand, 144 reading, 147 stopwatch.
  int statusPicture() const { return mStatusPicture; }
  QString statusLine() const;
  ui::Grid& stepGrid() const;
  ui::Grid& registerGrid() const;
  ui::TextBox& editBox() const;
  QAction* button(int n) const;
  QAction* menuItem(const QString& array, int index) const;
  QToolBar* toolbar() const { return toolbar_; }
  const app::Timer& pollTimer() const { return timer1_; }
  // Pending register writes, in order: parameter and value text.
  std::vector<std::pair<qint16, QString>> pendingWrites() const;

  // The open monitor, or null.
  static frmFstMonitor* loaded();
  void bringToFront();
  void activated();

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // The constructor's steps.
  void buildLayout();
  void addToolbarButtons();
  QAction* addMenuItem(QMenu* menu, const QString& array, const QString& caption, int index);
  void buildMenus();
  void connectEvents();
  void SetupTheToolbar();
  void SetupTheParameterGrid();
  void SetupTheFstGrid(const std::vector<fstmonitor::Step>& steps);
  void ReadFstParameters();
  void showCurrentStep();
  // Toolbar button `n` and the Monitor menu's item `n`, which run the same command.
  void enableCommand(int n, bool on);
  // Trace mode's switch and the buttons and menu items it enables.
  void showTraceState(bool on);
  // The pause and resume commands (and, in trace mode, the step) as monitoring is running or not.
  void showMonitoringState(bool running);
  void QueueParameterWrite(const QString& value, qint16 parameter);
  void FlushParameterWrites();
  qint16 ReadRunStatus();
  bool WriteRunStatus(qint16 value);
  qint32 ReadCodeStartPointer(qint16 n);
  void setStatusPicture(int picture);
  void setStatusLine(const QString& text);
  // Runs a command under the action guard; during a tick's exchange it waits
  // for the exchange to end.
  void runAction(const std::function<void()>& action);
  void runDeferred();
  // Gives the FST back the run status it had at opening; where the device
  // cannot be reached (or not asked now), says which FST is left halted.
  void restoreRunStatus(bool mayAsk);
  bool deviceReachable() const;
  bool refuseWrite();
  void startTimer();

  QMenuBar* menuBar_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* status_ = nullptr;
  std::map<int, QAction*> buttons_;
  std::map<QString, std::vector<QAction*>> menuItems_;
  app::Timer timer1_;
  bool mActionBusy = false;
  bool mCloseRequested = false;
  bool mMonitoring = false;
  bool mTracing = false;
  bool mInactiveNoted = false;
  bool mExchanging = false;
  qint16 mFstNumber = 0;
  qint16 mFstPointType = 16;
  qint16 mRunStatusParameter = 24;
  qint16 mInitialRunStatus = -1;
  // The monitor wrote the run status (trace, a step): it owes the FST its first one.
  bool mChangedRunStatus = false;
  qint32 mCodeStartPointer = 0;
  std::vector<fstmonitor::RegisterRow> mRegisters;
  // Pending writes keyed by parameter, in the order they were first queued.
  std::vector<std::pair<qint16, QString>> mWriteQueue;
  std::vector<std::function<void()>> mDeferred;
  int mEditRow = 0;
  int mStatusPicture = 147;
  std::shared_ptr<class ViewWindow> viewWindow_;
};

// Opens the monitor on FST `fstNumber` of `view` with the steps given, or
// brings the running monitor to the front. `openedFrom` (may be null), the
// window whose command opened it, comes back to the front when the monitor
// has closed, if it is still open.
void openFstMonitor(const std::shared_ptr<clsView>& view, bool readOnly, qint16 fstNumber, const QString& tag,
                    std::vector<fstmonitor::Step> steps, ui::Form* openedFrom = nullptr);
