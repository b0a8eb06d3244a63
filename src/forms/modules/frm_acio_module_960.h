// frmACIOModule_960: one channel of an AC I/O module of the flagship series
// (point type 140, a point per channel), on a device or a configuration
// file. A channel is a discrete input or a discrete output driving a relay:
// the form shows the input pages or the output pages by the channel mode the
// device reports, turns the three output-type flags into one choice and back
// (clearing a stale flag before the save writes the new ones), shows the AC
// power input and the relay status, and resets a relay fault.
#pragma once

#include "forms/modules/module_point_form.h"
#include "forms/modules/acio_form_rules.h"

class frmACIOModule_960 : public ModulePointForm {
 public:
  static constexpr qint16 kAcioPointType = 140;
  // The boxes and buttons the form's own rules handle.
  static constexpr int kScanPeriodBox = 1;
  static constexpr int kModeTextBox = 8;
  static constexpr int kModeBox = 9;
  static constexpr int kTimeOnBox = 14;
  static constexpr int kMomBox = 15;
  static constexpr int kTogBox = 16;
  static constexpr int kTdoBox = 17;
  static constexpr int kPowerTextBox = 27;
  static constexpr int kPowerBox = 28;
  static constexpr int kRelayBox = 30;
  static constexpr int kRelayTextBox = 31;
  static constexpr int kFaultReset = 13;
  static constexpr int kFailureActionFrame = 13;
  // The output type options, Latched to Momentary.
  static constexpr int kLatched = 23;
  static constexpr int kTdo = 24;
  static constexpr int kToggle = 25;
  static constexpr int kTdoToggle = 26;
  static constexpr int kMomentary = 27;
  static constexpr int kMomentaryOn = 18;
  static constexpr int kMomentaryOff = 19;

  frmACIOModule_960();

  // The output type option of a type, and the type of an option (Latched for any other).
  static int optionOf(acio::OutputType type);
  // Writes 0 into the flags a change of output type leaves stale, before
  // the save writes the new ones; a write that fails stops the save (said).
  void PreSaveFormData() override;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  void ownButtonClicked(int index) override;
  // The scan period is held to its range where the form's device has one.
  bool refusedAtWrite(ui::TextBox& box) override;
  bool validateTextBox(ui::TextBox& box) override;

 private:
  void buildTopRow();
  void buildInputPages();
  void buildOutputPages();
  // The relay status text, its colour and Fault Reset from the value in the holder box.
  void showRelayStatus();
  // The pages of the channel's mode, the page chosen moved to its counterpart.
  void showModePages();
  // The output type of the flags just read.
  void showOutputType();
  void showTimeOn(acio::OutputType type);
  // Writes 0 into the relay status only, then reads it back.
  void faultReset();
  acio::Flags boxFlags() const;

  // The flags as last read and shown.
  acio::Flags mPrev;
  // True while the form shows the flags just read: the options then leave the flag boxes alone.
  bool refreshing_ = false;
};
