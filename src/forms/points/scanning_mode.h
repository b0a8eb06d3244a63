// The three-way Scanning Mode (Auto, Manual, Disabled) that the output forms
// of the older families show in place of their Scanning frame: Auto and
// Manual are scanning enabled with a hidden mode value of 0 or 1, Disabled
// is scanning disabled.
#pragma once

#include <QString>

class PointForm;

// The protocol version from which the Marlix 237's output forms show the
// Scanning Mode in place of their Scanning frame.
inline const QString kScanningMode237 = QStringLiteral("1.30");

struct ScanningModeControls {
  int scanEnabled;   // the Scanning frame's options
  int scanDisabled;
  int modeAuto;      // the Scanning Mode's options
  int modeManual;
  int modeDisabled;
  int modeValueBox;  // the hidden text box of the mode value
};

// Selects Auto or Manual from the mode value read, while scanning is enabled
// (with scanning disabled the engine has already selected "Disabled": it
// shares the scanning Tag). A failed read selects neither.
void showScanningMode(PointForm& form, const ScanningModeControls& c);

// Auto or Manual chosen: scanning is enabled and the mode value follows.
// False for any other option.
bool chooseScanningMode(PointForm& form, const ScanningModeControls& c, int option);
