// The Scanning Mode of the output forms, mapped to scanning and a mode value.
#include "formkit/scanning_mode.h"

#include <cmath>

#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/point_form.h"
#include "runtime/version_text.h"

// Carries the Scanning Mode over the form's own scanning options and a hidden text box holding 0
// or 1: showScanningMode goes from that box to Auto or Manual, and followScanningMode goes from a
// chosen option back to the box and the scanning options.
bool hasScanningMode(qint16 kivType, const QString& protocolVersion) {
  return devfamily::isMarlix237(kivType) && rt::versionAtLeast(protocolVersion, kScanningMode237);
}

void showScanningModeFrame(PointForm& form, const ScanningModeControls& c) {
  form.Frame(c.scanningFrame).setVisible(false);
  form.Frame(c.modeFrame).setVisible(true);
}

void showScanningMode(PointForm& form, const ScanningModeControls& c) {
  if (!form.OptionButton(c.scanEnabled).Value()) return;
  const QString text = form.TextBox(c.modeValueBox).Text();
  double mode = -1;
  // The rounding lets a value such as 0.9999 still match 1. After a failed read the mode stays -1,
  // which equals neither number, so both options are cleared.
  if (text != kTlpReadFailed) mode = std::round(FormFuncs::StringToDouble(text));
  form.OptionButton(c.modeAuto).setValue(mode == 0);
  form.OptionButton(c.modeManual).setValue(mode == 1);
}

bool followScanningMode(PointForm& form, const ScanningModeControls& c, int option) {
  if (option == c.modeDisabled) {
    form.OptionButton(c.scanDisabled).setValue(true);
    return true;
  }
  if (option != c.modeAuto && option != c.modeManual) return false;
  form.OptionButton(c.scanEnabled).setValue(true);
  form.TextBox(c.modeValueBox).setText(option == c.modeAuto ? QStringLiteral("0") : QStringLiteral("1"));
  return true;
}
