// The network radio module's firmware against its controller's: a module
// firmware above "1.00" needs a Kiv960 of at least "3.70" or a Kiv960L of at
// least "1.50". One rule for every window that warns about it (the firmware
// update and the RTU network window).
#pragma once

#include <QString>

namespace radiomodule {

// The module's firmware version in its flash revision text (parameter 6 of
// the module point, "NRM  1.10"): the four characters from the sixth on.
QString moduleVersionOf(const QString& flashRevision);

// The controller's label ("Kiv960 Firmware: ", "Kiv960L Firmware: ") when a
// controller of `kivType` running `controllerVersion` is too old for module
// firmware `moduleVersion`; empty when the two go together (or the type has
// no such rule). Versions compare as version texts.
QString incompatibleControllerLabel(qint16 kivType, const QString& controllerVersion, const QString& moduleVersion);

// The head of the warning, before the two versions.
QString incompatibilityWarningHead();

}  // namespace radiomodule
