// What a new design taken from a template needs, free of any window: the
// test that a chosen file is a network configuration file the design can be
// loaded from, and the reset that turns a design loaded from a template into
// a new design of this network, not yet downloaded into any device.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "rtunet/rtu_net_design.h"

namespace db {
class Connection;
}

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

// What marking the file's commissioned devices did.
struct FlaggedDevices {
  std::vector<qint16> flagged;  // the devices whose radio ID became -1, in file and record
  QStringList problems;         // one line for each entry state that is no number
};

// Every device the network file (the open working copy `cn`) lists in use
// in the access point's commissioned list (ConfigHeaderID 1, point type
// 173, parameter 14 = 1), the access point excepted, is marked as a design
// entry without a radio until the access point confirms it: its parameter 1
// row in the file becomes -1, and its record gets DeviceId -1 and
// CommStatus 2 ("Comm Fail"). A device without a parameter 1 row is left as
// it is. The rows come in ascending device order: the first one beyond the
// design's devices gets its -1 and ends the pass.
FlaggedDevices FlagComDevicesInNcf(db::Connection& cn, RtuNetDesign& design);

}  // namespace rtunet
