// frmVantrelOptions: the program options dialog. It edits the four options
// that start-up reads from the settings (how TLPs are shown, the auto-scan
// interval, the TLP selector's show-all option and the TLP tool tip of
// displays), writes them back on OK, and can make the notices the user hid
// with "Do not show again" appear again.
#pragma once

#include "ui/controls.h"
#include "ui/form.h"
#include "shell/window_ids.h"

class frmVantrelOptions : public ui::Form {
 public:
  static constexpr const char* kName = win::frmVantrelOptions.c_str();
  // The auto-scan interval the screens' timers accept, in seconds.
  static constexpr double kMinIntervalSeconds = 0.001;
  static constexpr double kMaxIntervalSeconds = 86400.0;

  frmVantrelOptions();

  // Fills the controls from the options, applies the read-only state and shows the dialog modally.
  void ShowTheForm();
  // Fills the controls from the options (the first part of ShowTheForm).
  void fillFromOptions();
  void cmdButton_Click(int Index);

  bool mReadOnly = false;

  ui::OptionButton& OptionButton(int i) const { return *options_[i]; }
  ui::TextBox& TextBox() const { return *interval_; }
  ui::CheckBox& CheckBox(int i) const { return *checks_[i]; }
  ui::CommandButton& cmdButton(int i) const { return *buttons_[i]; }

 private:
  ui::OptionButton* options_[2] = {};
  ui::TextBox* interval_ = nullptr;
  ui::CheckBox* checks_[2] = {};
  ui::CommandButton* buttons_[3] = {};
};
