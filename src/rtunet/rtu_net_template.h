// What a new design taken from a template needs, free of any window: the
// test that a chosen file is a network configuration file the design can be
// loaded from, and the reset that turns a design loaded from a template into
// a new design of this network, not yet downloaded into any device.
#pragma once

#include <QString>

#include "rtunet/rtu_net_design.h"

namespace rtunet {

// True when `path` is a network configuration file: a database that opens
// (as a file from outside, read only) and holds the tables and columns a
// design is read from. Otherwise false, with what is wrong in `why`.
bool isNetworkFile(const QString& path, QString* why = nullptr);

// Every device belongs to network `mNetworkId`, has no radio yet and gets
// its imports and exports initialized at the next download; every export
// and import in the design (Status not -1) is marked Modified and not
// Downloaded or Deleted, so that the next download sends it.
void ResetTemplateDesign(RtuNetDesign& design);

}  // namespace rtunet
