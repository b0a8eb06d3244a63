// The RTU network window's state, free of any window: the flags its long
// operations share, the network's device, export, import and discovered
// records, and the rules its window applies (the close request against each
// running operation, the Delete key on a tree node, the splitter's limits,
// the canvas's place for a scroll share, the pass-through lock's clock).
// The window (frmRtuNetwork) owns one and acts on what it answers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "rtunet/rtu_net_design.h"

class clsView;

namespace rtunet {

// The window's names of the design's records.
using RtuNetExportEntry = RtuNetExportRecord;
using RtuNetImportEntry = RtuNetImportRecord;

// What a close request does, by what runs when it comes.
// How a cell of the commissioned list stands out: by the default colour of
// its row, or in one of three warning colours.
enum class CellMark { Default, Cyan, Red, Yellow };

// The commissioned list's texts, from the statuses as the access point gave
// them: the communication status ("Good", "Commissioning", "Comm Fail"; the
// number of another code) and the device status, shown only while the
// communication is good: "Identifying" for bit 7, "Good" for 0, else the
// names of bits 0 to 2 joined by "+". A status with a fraction, below 0 or
// beyond 16 bits is no code: it shows as the number it is, never as a known
// text; one that is no number (NaN) shows nothing.
QString comStatusText(double commStatus);
QString devStatusText(double devStatus, double commStatus);
// A status as the device record keeps it: the code, or -1 for a value that is no code.
qint16 statusCode(double status);
// The mark of cell `column` of a commissioned device's row (`empty`: the
// cell shows no text): the tag cyan while the device has no radio, the
// signal, noise and good-packet cells by their margins.
CellMark comCellMark(int column, const RtuNetDeviceRecord& device, bool empty);

// An import's status code on the Import-Export Values tab: its text and mark.
QString importStatusText(qint64 code);
CellMark importStatusMark(qint64 code);
// What the values grid shows of an import's forward TLP: nothing for none.
QString forwardTlpText(const QString& forwardTlp);

// The data of the identify request (opcode 190) for the radio module
// `moduleNumber`: the device with radio identity `radioId` shows itself; 0
// ends identifying. The identity goes as 32 bits, low byte first.
QByteArray identifyRequestData(int moduleNumber, double radioId);

// The value this program writes into the access point's pass-through lock:
// its own address and group, address x 256 + group.
qint32 passthruLockValue(int appAddress, int appGroup);

enum class CloseAction {
  Proceed,                // the window closes now
  StopScanThenClose,      // a tick runs: the scan stops after it and the tick closes the window
  StopDiscoveryThenClose, // the discovery stops at its next check and then closes the window
  WaitForJob,             // a job runs: the window closes once it has ended
  StopIdentifyFromGrid,   // the grid's device identifies itself: stop it, then close
  StopIdentifyFromDesign, // a design picture's device identifies itself: stop it, then close
};

// What the Delete key does on a tree node.
struct DeleteRequest {
  enum Kind { None, Device, Import } kind = None;
  qint16 device = 0;
  qint16 importNumber = 0;
  QString question;  // what the person is asked first (Yes/No)
};

class RtuNetworkState : public RtuNetDesign {
 public:
  // --- the window's flags -----------------------------------------------------------
  qint16 mViewType = 0;
  bool mOnline = false;
  bool mIsAccessPoint = false;
  qint16 mModuleLogical = 0;
  qint16 mMaxDevices = 0;
  QString mNcfDb;        // the network configuration file a save writes; empty: none open
  QString mNcfWorkFile;  // the working copy this window made; empty until one is made
  bool mDiscovering = false;
  bool mCancelRequested = false;
  bool mUnloadPending = false;
  bool mAutoScan = false;
  qint16 mScanMode = 0;
  bool mStopScan = false;
  bool mInScan = false;
  bool mDesignChanged = false;
  bool mComListChanged = false;
  bool mKeyChanged = false;
  qint16 mEncryptionType = 0;
  bool mConfirmDownload = true;
  bool mBuildingLayout = false;
  bool mPassthruLocked = false;
  qint16 mPassthruLockSeconds = 0;
  qint16 mSelectedDevice = 0;
  qint16 mSelectedNodeType = 0;  // a nodekind::Kind
  double mSplitterDownX = 0;
  // The device of the picture the picture popup was last shown over.
  qint16 mPopupDevice = 0;

  // The design (mDevices, mUncomList, mExports, mImports, mPictureRects) is the base's.
  std::vector<std::shared_ptr<clsView>> mRemoteViews;
  std::vector<qint16> mUncomEntries;
  // The rows of ComList the person selected.
  std::vector<int> mComSelection;
  bool mDataChanged = false;
  bool mLoading = false;

  // The state of a window that opens: every operation's flag cleared, the
  // arrays made for `maxDevices` devices and `discovered` discovered entries.
  void reset(qint16 maxDevices, qint16 discovered);

  // --- the close request ---------------------------------------------------------------
  // What a close does now. `busy`: a command's operation runs; `identifyingFromGrid`
  // and `identifyingFromDesign`: the captions of the Identify button and the
  // picture popup's item say "Stop". Sets mUnloadPending always, and
  // mStopScan / mCancelRequested where the close waits for an operation.
  CloseAction requestClose(bool busy, bool identifyingFromGrid, bool identifyingFromDesign);
  // A close that was refused (by a running operation or by the person's
  // Cancel) leaves no close pending for an operation that ends later.
  void closeRefused() { mUnloadPending = false; }

  // --- the Delete key -------------------------------------------------------------------
  // The request the Delete key makes on the tree node with `key` and `text`;
  // `hasLinks` tells whether a device is source or destination of a live import.
  DeleteRequest deleteRequestFor(const QString& key, const QString& text) const;
  // True when device `device` is source or destination of an import whose Status is not -1.
  bool DeviceHasLinks(qint16 device) const;

  // --- the auto scan --------------------------------------------------------------------
  void startAutoScan();
  void stopAutoScan();

  // --- the pass-through lock's clock ------------------------------------------------------
  // The lock was set on the access point: the clock starts at 0.
  void passthruLockSet();
  // One tick of the clock whose interval is `intervalMs`: true when the
  // lock's time has run out (570 s or more), which clears the held mark.
  bool passthruTick(qint64 intervalMs);
};

// --- the layout -------------------------------------------------------------------------
// The splitter's Left for a drag to `newLeft` in a window `scaleWidth` wide
// (twips): at least 1000, at most a third of the width, the third winning
// when it is below 1000.
double clampSplitterLeft(double newLeft, double scaleWidth);
// The canvas's offset (its Left or Top, 0 or below) in a viewport `viewport`
// long for a scroll share of `percent` (0 to 100): at 0 its near edge meets
// the viewport's, at 100 its far edge; a canvas no longer than the viewport
// stays at 0.
double canvasOffset(double canvas, double viewport, int percent);

}  // namespace rtunet
