// frmDownloadConfiguration ("Download Configuration"): writes the point types
// a user ticks in a ".960" configuration file into the connected device.
//
// The window shows one family of check boxes, chosen by the device type;
// an item is offered when the file holds its points and the device can take
// them. Download runs DownloadConfig: the ticked items in index order, each
// point of each point type from the file into the device, the FST
// parameters and register tags after them, the "Config From File" event,
// the warm start the device needs and the reconnect. Shown for a firmware
// update's restore, it ticks everything it offers, starts by itself 2 s
// later and closes itself when the run returns.
#pragma once

#include <QColor>
#include <QString>
#include <memory>

#include <QList>
#include <QStringList>
#include <QPair>
#include <QStringList>

#include "transfer/download_step_rules.h"
#include "ui/form.h"

class clsView;
class clsConfigFile_960;
class FstTextSource;
// What the window and its run share, and what a run lends its steps (download_state.h).
struct DownloadState;
struct DownloadRunHooks;
using PointValues = QList<QPair<QString, QString>>;

namespace app {
class Timer;
}

// ShowTheForm's results.
enum DownloadConfigResult : qint16 {
  kDownloadCompleted = 0,
  kDownloadCancelled = 1,
  kDownloadFailed = 2,
};

class frmDownloadConfiguration : public ui::Form {
 public:
  frmDownloadConfiguration();
  ~frmDownloadConfiguration() override;

  // Sets the window up for the device of `ActiveView` and the file `sFile`,
  // shows it modally and returns once it is closed: kDownloadCancelled when
  // the cancelled flag is set, else kDownloadFailed when a step failed, else
  // kDownloadCompleted when the last run completed, else kDownloadCancelled.
  qint16 ShowTheForm(const std::shared_ptr<clsView>& ActiveView, const QString& sFile, bool bFirmwareUpdate);

  // Set by the 233 hardware upgrade after loading the form, before
  // ShowTheForm: the I/O items the upgrade changes are not downloaded.
  bool Upgrading233Hardware() const;
  void Upgrading233Hardware(bool on);
  // The hidden FST editor set up for the view (the FST code step uses it).
  void mFstEditor(std::shared_ptr<FstTextSource> editor);

  // Download (0), Close or Cancel (1), Select All (2), Deselect All (3).
  void cmdButton_Click(int Index);
  // An item of the family shown changed its tick.
  void CheckBox_Click(int Index);

  // The family's items (null outside the family).
  ui::CheckBox* item(int index) const;
  // The status line's back colour: invalid while it shows the button face.
  QColor statusColour() const;
  bool busy() const;
  // The item marked as the one being written; -1 when none.
  int highlightedItem() const;

 private:
  using State = DownloadState;
  using RunHooks = DownloadRunHooks;
  // One run of DownloadConfig and its steps (download_run.cpp).
  struct Run;

  // The steps before the loop. A step that stops the run shows why in red
  // and marks the run failed; `wrote` is set once the device was written.
  enum class SegmentCheck { Go, Unticked, Failed };
  SegmentCheck CheckHistorySegments_960(bool& wrote);
  enum class SizingCheck { Go, ColdStart, Cancelled, Failed };
  SizingCheck CheckHistorySizing();
  bool SetHistorySizing();
  bool DownloadSystemVariables(bool coldStart, bool& wrote);
  // A refused module joins `refused`; false when the restart after the modules failed.
  bool DownloadModuleParameters(QStringList& refused, bool& wrote);
  void stopFailed(const QString& text);
  // Marks the item as the one being written (until the answer goes) and
  // shows "Downloading ..." with the step's caption.
  std::shared_ptr<void> beginStepOfItem(int index, const QString& caption);
  // Why an FST the file holds did not go into the device.
  enum class FstSkip {
    None,           // written, or nothing to write
    CompileErrors,  // its text does not compile for the device
    Declined,       // the person answered No to a question about its code
    Refused,        // the device refused a write
    Error,          // a run-time error, shown in its own message
  };
  // FST `n` (from 1) from the file into the device, its code compiled again
  // from a stored text; `length` becomes its code length once it was chosen.
  // True when written, or when the file holds no such FST; otherwise
  // `skipped` says why the FST is not in the device (None for nothing to
  // write on this device).
  bool DownloadFstCode(qint16 n, qint16& length, FstSkip& skipped);
  bool reconnectDevice();
  // The reconnect after a restart: false, with the run stopped on `failed`,
  // when the device does not answer again.
  bool reconnectOrStop(const QString& failed);
  // The small series' warm start, then the reconnect; false (the run
  // stopped, with `reconnectFailed` when the reconnect failed) otherwise.
  bool warmStartAndReconnect_230(const QString& reconnectFailed);

  void Form_Load_();
  // The run: true only when every ticked item was written and the device answered again.
  bool DownloadConfig();
  void label(int index, const QString& text);
  void Timer1_Timer();
  void setStatus(const QString& text, const QColor& colour);
  void SetupPointTypeCheckBoxes();
  void familySetup();
  void UpdateDownloadButton();
  void highlight(int index, bool on);
  bool userMayWrite() const;
  // Point `point` of 92, 103, 115 or 145 by its point type's own rule;
  // false when the run ends there.
  bool WriteSpecialPoint(qint16 pointType, int point, const PointValues& values, RunHooks& run);
  // Comm port `port` (from 1) with its writable parameters from the file.
  bool DownloadCommPortParms_960(qint16 port);
  // History point `point` (from 1) of the single-box and mid families, read back.
  bool DownloadHistoryParameters_452(qint16 point);

  // The steps below add what they could not write to `failed` (the run then
  // ends failed, going on with its next item).
  // The user displays of the file the download writes (type 254, display
  // point type below 239 or 255), counted for the progress.
  qint16 NumUserDisplays();
  // Each such display in chunks, one progress step each; false at the first
  // display the device refuses (the rest are not written).
  bool DownloadUserDisplays(QStringList& failed);
  // Device type 8: the file's configurable I/O bits into the device, with
  // the warm start and reconnect; false after its message.
  bool DownloadConfigurableIo_233();
  // The keypad display image of the file; false when there is none or the device refused it.
  bool DownloadKeypadDisplay(QStringList& failed);
  qint16 NumZefraResourceFiles();
  qint16 NumSoftPointFiles();
  // The resource files and the soft point description files of the file
  // (the latter one progress step each); true when every one was written.
  bool DownloadZefraResourceFiles(QStringList& failed);
  bool DownloadSoftPointFiles(QStringList& failed);
  bool DownloadDeviceFiles(bool resources, QStringList& failed);
  // One device file of the download, line 5 following its bytes; a Cancel
  // stops it after the block under way and says what the device holds.
  // True when it was written whole.
  bool writeFollowed(const QString& folder, const QString& name, const QByteArray& bytes);
  // "net.cfg" into its folder; false when the file keeps none or the write failed.
  bool DownloadNetConfigFile(QStringList& failed);
  // The network settings of the file's module of the kind into the
  // device's module of that kind; false when nothing was written.
  bool DownloadWiHartNetworkParams(QStringList& failed);
  bool DownloadRtuNetworkParams(QStringList& failed);
  bool DownloadNetworkModule(download::NetworkModule kind, QStringList& failed);

  std::shared_ptr<State> state_;
  std::unique_ptr<app::Timer> timer1_;
};
