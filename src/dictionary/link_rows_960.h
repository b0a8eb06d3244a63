// The two link rows of the flagship series whose dictionary version follows
// the firmware.
#pragma once

#include <QString>

namespace DbSupport {

// Moves the two link rows of device type 6 whose dictionary version follows
// the firmware to the dictionary version of `version` (kiv.mdb itself
// changes): a view's dictionary and a new file of that firmware then list
// the same parameters.
void pointType6LinkRows(const QString& version);

}  // namespace DbSupport
