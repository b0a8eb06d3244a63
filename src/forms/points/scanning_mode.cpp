// The Scanning Mode of the output forms, mapped to scanning and a mode value.
#include "forms/points/scanning_mode.h"

#include <cmath>

#include "dictionary/form_funcs_values.h"
#include "forms/points/point_form.h"

void showScanningMode(PointForm& form, const ScanningModeControls& c) {
  if (!form.OptionButton(c.scanEnabled).Value()) return;
  const QString text = form.TextBox(c.modeValueBox).Text();
  double mode = -1;
  if (text != kTlpReadFailed) mode = std::round(FormFuncs::StringToDouble(text));
  form.OptionButton(c.modeAuto).setValue(mode == 0);
  form.OptionButton(c.modeManual).setValue(mode == 1);
}

bool chooseScanningMode(PointForm& form, const ScanningModeControls& c, int option) {
  if (option != c.modeAuto && option != c.modeManual) return false;
  form.OptionButton(c.scanEnabled).setValue(true);
  form.TextBox(c.modeValueBox).setText(option == c.modeAuto ? QStringLiteral("0") : QStringLiteral("1"));
  return true;
}
