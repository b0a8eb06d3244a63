// The Kiv960L's transaction history as the device keeps it: writing 1 to a
// set's Transaction Clear (144.5) empties the set (Stored 0, its
// transactions gone from the device's store); writing 1 to a set's write
// trigger (145.0) logs one transaction of a locked set into the store
// (kivsim::DeviceFiles, read by opcode 206 with the set's device point as
// the segment): Stored counts it up to the allocation, Last Logged takes its
// number, and a full set overwrites its oldest or, set to Stop (144.4 = 1),
// logs nothing. Both commands read back 0 once carried out.
#pragma once

namespace kivsim {

class DeviceFiles;
class PointStore;

// `store` and `files` must outlive the device's use of the behaviour.
void installTransactionHistory(PointStore& store, DeviceFiles& files);

}  // namespace kivsim
