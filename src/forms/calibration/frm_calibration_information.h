// frmCalibrationInformation: the notice that the multivariable sensor forms
// show before each sensor calibration, pointing to the calibration guide of
// the program's help, with a "Do not show again" box kept in the settings
// ("CalFormInfo"/"ShowState"). One object for the program's run, registered
// under its identity.
#pragma once

#include <QString>

#include "shell/registry.h"
#include "ui/form.h"

class WindowRegistry;

class frmCalibrationInformation : public RegisteredWindow {
 public:
  // The page of the help document that the link opens.
  static const QString kHelpTopic;

  ~frmCalibrationInformation() override;
  // Shows the notice modally unless the stored choice is exactly "True";
  // returns when it closes (at once when suppressed). A failure to read the
  // setting reaches the caller.
  void ShowTheForm();

  // Mirrors the check box of the showing: unchecked, and so False, whenever
  // the notice comes up, so that only an OK with the box checked suppresses it.
  bool mDoNotShowAgain = false;

  // The window while it is up, else null.
  ui::Form* form() const { return form_.get(); }
  // The window's events, as the person's clicks raise them.
  void chkDoNotShowAgain_Click();
  void cmdOk_Click();
  void lbInternetLink_Click();

 private:
  ui::FormRef<ui::Form> form_;
};

void registerCalibrationInformation(WindowRegistry& registry);
frmCalibrationInformation* calibrationInformationOf(const WindowRegistry& registry);
