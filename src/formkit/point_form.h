// PointForm: the point-selection layer of the tag-bound point configuration
// forms on the BoundForm skeleton. It adds what every point form shares:
// one point of the form's point type shown at a time, the "n - tag" point
// selector, Apply, OK, Cancel, Update, Copy, Paste and Auto Scan along the
// bottom, the busy and scan flags that keep the device exchanges one at a
// time, the deferred close of an auto-scan tick, and read-only mode. A form
// is then its binding table, written with the skeleton's builder, plus the
// behaviour of its own:
//
//   frmExample::frmExample() : PointForm("frmExample", "Example", 46) {
//     pointSelector("E&xamples :");           // ComboBox(0) the point list, the tag box parameter 0
//     beginPage("General");
//     box(0, Bind::pointNumber(), "Point Number :", kDisplay);
//     scanningOptions(0, 0, 1, {2, 1, 1});     // "&Scanning": Enabled 0, Disabled 1 over bit 0 of parameter 2
//     endPage();
//     finish();
//   }
//
// and overrides only the steps it needs: the skeleton's (beforeLoad,
// afterLoad, updateDerivedControls, optionClicked, checkBoxClicked,
// filterKey, marksChange, and tabClicked, unloadStep and activateStep, which
// this layer adds to: a form's own calls this layer's first) and this
// layer's: ownButtonClicked() for further buttons, scanLock() for further
// controls that auto scan locks, and stopTicks() and resetFlags() for a
// further timer of its own. A step only one form or layer takes (its own load
// point type, its own scan read, a step after each button, putting back the
// point's state before a point change, the engine's clock and point-change
// steps) is declared in its options; a page with steps of its own (the analog
// inputs' calibration page) is a PointFormBlock the form holds.
//
// The sections that recur are built from the blocks below (pointSelector,
// scanningOptions, enabledOrDisabled, rbxAlarming, alarmingAndRbx,
// alarmLimitRows) rather than written out again.
//
// A form that departs from the standard one says so with its options
// (PointFormOptions), given at construction:
//
//   PointForm(name, caption, 107, {.tagBoxIndex = 5, .autoScan = false, .scanPeriodBox = 2,
//                                  .deviceValuesOncePerLoad = true})
//   PointForm(name, caption, 12, {.tagBoxIndex = -1, .scanRead = [this] { readClock(); }})
#pragma once

#include "app/timer.h"
#include "dictionary/device_families.h"
#include "formkit/form_kit.h"
#include "link/link_turn.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How a point form departs from the standard one.
struct PointFormOptions {
  // The TextBox that holds the point's tag; -1: the form shows no tag of its
  // point (a settings form whose list only chooses a module or a backplane).
  int tagBoxIndex = 6;
  // False: finish() makes no Auto Scan button (12) and the form has no scan
  // timer, so Cancel always closes at once and a close is refused only while
  // the form is busy; a button 12 the form makes itself is one of its own
  // (ownButtonClicked).
  bool autoScan = true;
  // False: finish() makes Copy and Paste (buttons 4 and 5) hidden and
  // disabled; they stay so after every read (the engine's clipboard check
  // included), their clicks do nothing, and auto scan neither disables nor
  // enables them.
  bool copyPaste = true;
  // The scan period box, -1 for none: its TextBox takes Backspace, the digits
  // and the locale's decimal separator once; the other separator and every
  // other key are refused (the engine's unsigned decimal filter, set after
  // every read).
  int scanPeriodBox = -1;
  // True: the device type, series and protocol version are taken from the
  // parent view once, when the form first opens, and kept while the form
  // stays loaded: a later opening on another point uses them as they were.
  bool deviceValuesOncePerLoad = false;
  // True: before OK, Update and a point change with edits pending the form
  // asks "Do you want to save changes?" itself and, on Yes, runs its own
  // steps before the save (beforeSave) and then the shared save, which asks
  // nothing more; Apply runs beforeSave and saves without a question.
  bool ownSaveQuestion = false;
  // False: a fixed point type without a list. The form has no point list
  // (no pointSelector, no ComboBox 0 of its point type): the load fills
  // none, and the form shows the point it was opened on (a device-wide
  // point such as the system flags or the device information).
  bool pointList = true;
  // True: the window closed while an Update read runs closes when the read
  // has ended, as one closed during an auto-scan tick does, rather than
  // refusing the close.
  bool closeAfterUpdate = false;

  // --- the steps only some forms take (empty: the standard behaviour) -------
  // The point the form opens on for the number it is given (a channel the
  // caller names by its I/O place, say).
  std::function<qint16(qint16 given)> openingPoint;
  // False: the load leaves the point list to the form, which fills it in its
  // afterLoad (items that are not "n - tag"); asked at every load.
  std::function<bool()> enginePointList;
  // The point type the form reads its point of, in place of its own: one the
  // parent view's device type keeps the same values in (the clock's 136).
  std::function<qint16()> loadPointType;
  // The read of one auto-scan tick in place of Update's read of the point
  // (the device clock reads the clock itself).
  std::function<void()> scanRead;
  // After a button's action ended and the form stays open, no longer busy:
  // a form that follows an action with another (a re-read) starts it here.
  std::function<void(int button)> afterButton;
  // Before each point change and when the form unloads: a form that changed
  // the point's state for its own purposes puts it back here.
  std::function<void()> leavePoint;
  // The engine's steps of the form (BoundFormSteps).
  BoundFormSteps formSteps;
};

class PointForm;

// A part of a point form with steps of its own (a page that keeps a timer of
// its own, takes the point off scan and has buttons of its own), held by the
// form as a member rather than as a base class: the form runs the block's
// steps beside its own (holdBlock). The block reaches the form through form()
// and the few point-form helpers below.
class PointFormBlock {
 public:
  explicit PointFormBlock(PointForm& form) : form_(form) {}
  virtual ~PointFormBlock() = default;
  PointFormBlock(const PointFormBlock&) = delete;
  PointFormBlock& operator=(const PointFormBlock&) = delete;

  // A button of no standard row: true when it is the block's (then the form's own step is not asked).
  virtual bool buttonClicked(int index) {
    (void)index;
    return false;
  }
  // Before each point change and when the form unloads: puts back what the block changed of the point.
  virtual void leavePoint() {}
  // Stops the block's timers; true while one of them is still in a tick.
  virtual bool stopTicks() { return false; }
  // The form opens.
  virtual void resetFlags() {}
  // Another page of the tab control was chosen.
  virtual void tabClicked() {}
  // The form unloads (after leavePoint).
  virtual void unloadStep() {}
  // The device's line was lost: the block's timers stop, and the buttons it
  // gives here (those that need the device) stay disabled from now on.
  virtual std::vector<int> lineLost() { return {}; }

 protected:
  PointForm& form() const { return form_; }
  qint16 selectedPoint() const;
  void enableButton(int index, bool enabled) const;
  bool isOnlineView() const;
  bool linkBusy() const;

 private:
  PointForm& form_;
};

class PointForm : public BoundForm {
 public:
  // Index of the Auto Scan / Stop Scan button in cmdButton.
  static constexpr int kButtonAutoScan = 12;

  PointForm(const QString& name, const QString& caption, qint16 pointType, PointFormOptions options = {});
  ~PointForm() override;

  // Opens the form on point iPointNumber (from 1) of its point type, modal
  // when Mode is 1, on page `tab` of its tab control. A load that fails
  // leaves the form unshown and unloaded.
  void ShowTheForm(qint16 iPointNumber, qint32 Mode, qint16 tab = 0);

  // --- the skeleton's state ---------------------------------------------------
  bool mCloseRequested = false;     // a close arrived during a tick; the tick closes the form
  bool mStopScanRequested = false;  // Stop Scan pressed while busy; the next tick stops
  bool mInScanTick = false;
  bool mScanTimerOn = false;
  int mScanMode = 0;  // 1 while auto scan runs
  const app::Timer& scanTimer() const { return scanTimer_; }

  // --- the handlers (the controls call them; tests may too) ------------------
  void cmdButton_Click(int index);
  void ComboBox_Click(int index);
  void cmdButtonClick(int index) override { cmdButton_Click(index); }
  void pointListClick(int index) override { ComboBox_Click(index); }
  void SSTab_Click();
  // One auto-scan tick.
  void scanTick();
  void StartAutoScan();
  void StopAutoScan();
  // The line of the form's device was lost: the scan stops, and Update,
  // Auto Scan, OK, Apply and the blocks' device buttons stay disabled, as
  // the menus are, until the form closes (a new connect makes a new view).
  void lineLost();
  // True once lineLost has disabled the form's device buttons.
  bool deviceActionsLost() const { return !lostButtons_.empty(); }

  // --- what the forms and the tests read --------------------------------------
  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(QStringLiteral("TextBox"), index); }
  ui::OptionButton& OptionButton(int index) const {
    return control<ui::OptionButton>(QStringLiteral("OptionButton"), index);
  }
  ui::CheckBox& CheckBox(int index) const { return control<ui::CheckBox>(QStringLiteral("CheckBox"), index); }
  ui::ComboBox& ComboBox(int index) const { return control<ui::ComboBox>(QStringLiteral("ComboBox"), index); }
  ui::Label& Label(int index) const { return control<ui::Label>(QStringLiteral("Label"), index); }
  ui::Frame& Frame(int index) const { return control<ui::Frame>(QStringLiteral("Frame"), index); }
  ui::Frame& frTab(int index) const { return control<ui::Frame>(QStringLiteral("frTab"), index); }
  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(QStringLiteral("cmdButton"), index); }
  ui::TabStrip& SSTab() const { return control<ui::TabStrip>(QStringLiteral("SSTab"), 0); }
  bool hasTabs() const { return findControl(QStringLiteral("SSTab"), 0) != nullptr; }
  ui::TextBox& tagBox() const { return TextBox(options_.tagBoxIndex); }
  bool hasTagBox() const { return options_.tagBoxIndex >= 0; }
  // The form has the Auto Scan button, Copy and Paste (see PointFormOptions).
  bool hasAutoScan() const { return options_.autoScan; }
  bool hasCopyPaste() const { return options_.copyPaste; }
  bool hasPointList() const { return options_.pointList; }

 protected:
  // The point number of the point list's selected entry; the form's point
  // when none is selected.
  qint16 selectedPoint() const;
  // A button of the form's own (not one of the standard row), run while the form is busy.
  virtual void ownButtonClicked(int index) { (void)index; }
  // Further controls locked while auto scan runs (scanning true) and freed after.
  virtual void scanLock(bool scanning) { (void)scanning; }
  // Stops every timer of the form from starting another tick; true while
  // one of them is still in a tick (a close then waits for it to end).
  virtual bool stopTicks() {
    mScanTimerOn = false;
    return mInScanTick;
  }
  // Runs when the form opens, with the flags of the skeleton.
  virtual void resetFlags() {}
  // An exchange of the form's own besides its scan (a trend's sample) waits
  // for its reply: a scan tick due meanwhile reads as soon as it has ended.
  virtual bool ownExchangeRunning() const { return false; }
  // Runs after each point change read the new point, before its controls are updated.
  virtual void pointChanged() {}
  // Before OK, Update, Apply, Copy or Paste does anything: false refuses
  // the button (the form said why), and the form stays as it is. A check of
  // the edits before they are written asks writesEdits(index) first.
  virtual bool acceptButton(int index) {
    (void)index;
    return true;
  }
  // The button writes the form's edits: Apply, or OK with edits pending.
  bool writesEdits(int index) const { return index == kButtonApply || (index == kButtonOK && mDataChanged); }
  // The point type the form reads its point of (options' loadPointType, else its own).
  qint16 loadPointType() const { return options_.loadPointType ? options_.loadPointType() : pointType(); }
  // A form that asks its own save question: its steps before the shared
  // save writes the bound controls (values it writes by requests of its own).
  virtual void beforeSave() {}
  // After OK, Apply, Update (button) or a point change (button -1) ran the
  // shared save: whether a save took place.
  virtual void afterSaveStep(int button, bool saved) {
    (void)button;
    (void)saved;
  }

  // The last save that afterSaveStep is told of was refused (its write
  // failed): what the form does after a save then waits for a save that worked.
  bool lastSaveFailed() const { return lastSaveFailed_; }

  // Busy (a load, a button action or a point change is running): clicks do
  // nothing, closes are refused, and values put into controls are no edits.
  void setBusy(bool busy);
  // The button whose action is running (-1 none).
  int runningButton() const { return runningButton_; }

  // The device type and protocol-version text of the parent view (-1 and
  // "0.00" without one), and its kind.
  qint16 kivType() const;
  QString protocolVersion() const;
  // The device series byte of the parent view's data (0 without one, or for
  // a view whose data has none).
  qint16 kivSeries() const;
  bool versionAtLeast(const QString& threshold) const;
  // True when the parent view's device has a feature of the flagship series' later firmware.
  bool hasFeature(const devfamily::FlagshipFeature& feature) const;
  bool isOnlineView() const;

  // --- the point selection's builder -----------------------------------------------
  // ComboBox(0) tagged "T.999" with its caption, and the tag box beside
  // `tagCaption`.
  void pointSelector(const QString& caption, const QString& tagCaption = QStringLiteral("&Tag :"));
  // --- the sections that recur (blocks) --------------------------------------------
  // The point-number row of a page: its caption, a Label named
  // "lblPointNumber" (or Label(captionIndex) where the form numbers it), and
  // Label(2) bound to the point number, showing `placeholder` until a read.
  void pointNumberRow(const QString& caption, int captionIndex = -1, const QString& placeholder = {});
  // The "Active Alarms" row: TextBox(textBox) shows the alarm texts of the
  // active-alarms code in `parameter`, TextBox(codeBox) beside it the code.
  void activeAlarmsRow(int textBox, int codeBox, int parameter,
                       const QString& caption = QStringLiteral("Active Alarms :"));
  // The "RB&X Alarming" frame: options firstOption to firstOption + 3 over bits 5 and 6 of `parameter`.
  ui::Frame& rbxAlarming(int frameIndex, int firstOption, int parameter);
  // A frame of two options, "Enabled" (enabledOption) and "Disabled"
  // (disabledOption), over the bits of `enabled`: Enabled holds enabled.bits,
  // Disabled the other value of the mask (0 when Enabled's bits are set, the
  // whole mask when they are clear, as the devices store an "off" flag).
  ui::Frame& enabledOrDisabled(int frameIndex, const QString& caption, int enabledOption, int disabledOption,
                               Bits enabled);
  // The "&Scanning" frame every point form has: enabledOrDisabled over the scanning flag.
  ui::Frame& scanningOptions(int frameIndex, int enabledOption, int disabledOption, Bits enabled) {
    return enabledOrDisabled(frameIndex, QStringLiteral("&Scanning"), enabledOption, disabledOption, enabled);
  }
  // The alarm page's rows of limits: Low, High, LoLo and HiHi Alarm, then
  // Rate Alarm and Alarm Deadband, in TextBox firstBox to firstBox + 5 in
  // that order. The flagship series show them from the highest limit down
  // (HiHi, High, Low, LoLo) and keep them from LoLo up (LoLo at
  // firstParameter, then Low, High, HiHi); the older series show and keep
  // them as Low, High, LoLo, HiHi from firstParameter on. Rate and Deadband
  // follow the limits in both.
  enum class AlarmLimitOrder { HighestFirst, LowFirst };
  void alarmLimitRows(int firstBox, int firstParameter, AlarmLimitOrder order);
  // The alarm page's head on the flagship series: the alarming pair
  // (enabledOption, enabledOption + 1 over `alarming`) and the RBX check
  // boxes 0 "On Alarm Set" and 1 "On Alarm Clear", bound to the two
  // parameters after the alarming flag's (Set the second, Clear the first).
  void alarmingAndRbx(int alarmingFrame, int enabledOption, Bits alarming, int rbxFrame,
                      const QString& alarmingCaption = QStringLiteral("Ala&rming"),
                      const QString& rbxCaption = QStringLiteral("RB&X"));
  // The meter forms' rows of input definitions: a heading row ("I/O
  // Definition", "Values"), then per input its locked TLP box, its picker
  // button "..." and its value box with the unit caption.
  struct InputDefinitionRow {
    int definitionBox, definitionParameter, button, valueBox, valueParameter, unitIndex, unit;
    const char* caption;
  };
  void inputDefinitionRows(std::initializer_list<InputDefinitionRow> rows);
  static constexpr int kValueBoxWidth = 1300;
  static constexpr int kDefinitionBoxWidth = 2200;
  static constexpr int kPickerButtonWidth = 400;
  // Opens the TLP selector on list `list` for a box of a point reference:
  // a new choice goes into the box and marks the form changed (the
  // undefined point as "Manual" where the form says so); the choice shown
  // already changes nothing. A read-only form opens nothing.
  void pickPointFor(ui::TextBox& box, int list, bool undefinedAsManual);
  // The keys a meter's tag refuses (its history files are named after it): true when refused.
  static bool refusedInMeterTag(int keyAscii);
  // The keys of a box of an unsigned decimal number: digits, backspace and
  // the locale's decimal separator while the box's text holds none (the
  // whole text counts, also when it is all selected); any other key is dropped.
  static void keepUnsignedDecimalKey(const ui::TextBox& box, int& keyAscii);
  // A meter run's alarming beside its limits, in one row: the options 0
  // "Disabled", 1 "Alarm on Volume/Day", 16 "Alarm on Mass/Day", 17 "Alarm on
  // Volume/Hour" and 18 "Alarm on Mass/Hour" (values 0 to 4 of
  // `alarmingParameter`) in Frame(alarmingFrame), and the High, Low and
  // Deadband rows (box, parameter, units caption, each captioned in volume
  // per day at first) in a borderless Frame(limitsFrame).
  struct MeterAlarmLimit {
    int box, parameter, unitLabel;
  };
  void meterAlarming(int alarmingFrame, const QString& caption, int alarmingParameter, int limitsFrame,
                     const std::array<MeterAlarmLimit, 3>& highLowDeadband);
  // Adds the button row and connects every control's handlers; the last call of a form's constructor.
  void finish();

  // Sets a command button's enabling when it exists.
  void enableButton(int index, bool enabled);
  // Locks a text box against edits (the button-face colour) or frees it
  // (the window colour); unlike a display-only box it keeps its tab stop.
  static void lockKeepingTabStop(ui::TextBox& box, bool locked);
  // A units caption Label(index) beside the control just made: its binding
  // carries the unit code (above 900) that the units table captions.
  ui::Label& unitCaption(int index, int unitCode);
  // A fixed units text ("Secs" and the like) beside the control just made:
  // the Label `name`(index).
  ui::Label& unitText(const char* name, int index, const char* text);
  // Another window's exchange waits for its reply on the link of this
  // form's device: a read or write now would be refused.
  bool linkBusy() const;
  // The frame of the page shown, or null.
  ui::Frame* currentPageFrame() const;

  // The skeleton's steps this layer adds to; a form that adds to them too
  // calls these first. The tab control's page shown before is
  // SSTab().PreviousTab().
  void unloadStep() override;
  void activateStep() override;
  void tabClicked() override;

  // Runs the block's steps beside the form's own from here on; the block is
  // a member of the form, made in its constructor.
  void holdBlock(PointFormBlock& block) { blocks_.push_back(&block); }

 private:
  friend class PointFormBlock;
  // The form's and its blocks' stopTicks: true while any of them is in a tick.
  bool stopEveryTick();
  // The blocks' and the form's leavePoint.
  void leaveEveryPoint();
  // The skeleton's steps this layer keeps to itself.
  void queryUnloadStep(bool& cancel, int mode) final;
  // The point selection's part of every read (the engine's afterRead step).
  void afterPointRead();
  // OK, Apply or Update of a form that asks its own save question; true when the form is to close.
  bool ownQuestionSave(int index);
  // Selects the point shown in the point list without a Click.
  void showCurrentPoint();
  // The point change that waited for a button action or for the link.
  void runHeldPointChange();

  // The device values of the parent view, as the options take them.
  struct DeviceValues {
    qint16 kivType = -1;
    qint16 series = 0;
    QString version = QStringLiteral("0.00");
  };
  DeviceValues readDeviceValues() const;
  // Keeps Copy and Paste out of use on a form without them.
  void lockCopyPaste();
  // Gives each button of the row the width its caption needs.
  void fitButtonsToCaptions();

  const PointFormOptions options_;
  std::vector<PointFormBlock*> blocks_;
  // The buttons the lost line disabled for good.
  std::vector<int> lostButtons_;
  std::optional<DeviceValues> loadValues_;  // taken at the first opening when values are kept per load

  int pendingClicks_ = 0;  // point changes that arrived while one was being read
  int heldPoint_ = -1;
  int runningButton_ = -1;  // list index chosen during a button action; -1 none
  bool lastSaveFailed_ = false;
  bool closeAfterButton_ = false;  // a close arrived during an Update read (closeAfterUpdate)
  app::Timer scanTimer_;
  LinkTurn linkTurn_;  // a point change that waits for the link
};

// The line of the devices was lost: every open point form of an online view
// disables what needs its device (PointForm::lineLost).
void disableDeviceActionsOfOpenPointForms();

