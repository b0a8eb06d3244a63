// The three-way Scanning Mode (Auto, Manual, Disabled) that the output forms
// of the older families show in place of their Scanning frame: Auto and
// Manual are scanning enabled with a hidden mode value of 0 or 1, Disabled
// is scanning disabled.
#pragma once

#include <QString>
#include <QtGlobal>

class PointForm;

// The protocol version from which the Marlix 237's output forms show the
// Scanning Mode in place of their Scanning frame.
inline const QString kScanningMode237 = QStringLiteral("1.30");

struct ScanningModeControls {
  int scanningFrame;  // the Scanning frame
  int modeFrame;      // the Scanning Mode's frame, hidden where the device has none
  int scanEnabled;   // the Scanning frame's options
  int scanDisabled;
  int modeAuto;      // the Scanning Mode's options
  int modeManual;
  int modeDisabled;
  int modeValueBox;  // the hidden text box of the mode value
};

// The device shows the Scanning Mode: a Marlix 237 from kScanningMode237 on.
bool hasScanningMode(qint16 kivType, const QString& protocolVersion);

// Puts the Scanning Mode's frame in the place of the Scanning frame.
void showScanningModeFrame(PointForm& form, const ScanningModeControls& c);

// Selects Auto or Manual from the mode value read, while scanning is enabled
// (with scanning disabled the engine has already selected "Disabled": it
// shares the scanning Tag). A failed read selects neither.
void showScanningMode(PointForm& form, const ScanningModeControls& c);

// An option of the Scanning Mode chosen: Auto or Manual enable scanning and
// set the mode value, Disabled selects the Scanning frame's "Disabled" too,
// so that a stale "Enabled" there is never written with it. False for any
// other option.
bool followScanningMode(PointForm& form, const ScanningModeControls& c, int option);
