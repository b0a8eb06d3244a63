// kivsim::CfxGeneration: the liquid variant's CFX file generation, per liquid
// meter (point type 204, device point n - 1 for meter n). Writing the command
// (204.246) 1 starts a generation over the range in 204.248 and 204.249: each
// read of the status (204.247) shows the next phase, 1 to 13, and the read
// after the last phase shows 0 with the command back at 0 and the file
// "Meter-0<n>.cfx" written into the device's "/flash/data/" folder. Writing 2
// aborts a running generation: the next status read shows 247 and the
// command goes back to 0.
//
// Faults on demand: a generation that ends with an error code (200 and up)
// instead of 0, one that never ends (its status stays at a phase, an abort
// is never answered either), and phases that last several reads.
#pragma once

#include <memory>

namespace kivsim {

class Device;
class DeviceFiles;
class PointStore;

class CfxGeneration {
 public:
  // Wraps the parameter read and write handlers of `device` (installed
  // before) over `store`; the files go into `files`. All must outlive it.
  CfxGeneration(Device& device, PointStore& store, DeviceFiles& files);
  ~CfxGeneration();
  CfxGeneration(const CfxGeneration&) = delete;
  CfxGeneration& operator=(const CfxGeneration&) = delete;

  // Status reads each phase lasts (1 at first).
  void setReadsPerPhase(int reads);
  // The status a generation ends with (0 at first: finished, file written).
  void setEndStatus(int status);
  // The generation stays at its phase for ever, and an abort is never answered.
  void setNeverEnds(bool on);
  // Generations started since the device was made.
  int started() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The contents the device writes for a meter's CFX file over a range (seconds since 1970).
QByteArray cfxContents(int meter, unsigned start, unsigned end);

}  // namespace kivsim
