// The texts the Lattor forms spell out of the codes their hidden boxes hold:
// the regulator's setpoint limit state, the regulator's last control mode
// and PID calculation state as the low-pressure point keeps them, and the
// link's communication status.
#pragma once

#include <QString>

namespace lattor {

// The whole number a hidden code box's text holds, rounded; a text that is
// no number (or none that fits) counts as 0.
int codeOfText(const QString& text);

// Bits 0-1 of a link's option bits: "Within Limits", "At Minimum Limit",
// "At Maximum Limit", and nothing for 3.
QString limitStateText(int code);
// Bits 0-1 of the regulator's reported state: "Manual", "Inner", "Outer", "Adaptive".
QString controlModeText(int code);
// Bit 7 of the regulator's reported state: "Enabled" when clear, "Disabled" when set.
QString pidCalcStatusText(int code);
// Bit 0 of the link's status: true when the last call failed.
inline bool commFailed(int code) { return (code & 1) != 0; }

}  // namespace lattor
