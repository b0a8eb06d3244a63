// The pulse interface module of a simulated Marlix 234, behind the
// controller's module pass-through (opcode 190): the module request (data
// 0, 0, 1 and 64 bytes) is taken at once; the status polls that follow
// (data 1, 0, 0) answer "working" (1) for a few polls, then "ready" (3) with
// the module's data from reply data byte 3 on, or a failure status, or
// "working" for ever. Every other opcode-190 message goes on to the handlers
// installed before.
#pragma once

#include <QByteArray>
#include <memory>

namespace kivsim {

class Device;

struct PulseInterfaceModule {
  enum class Behaviour { Ready, Fails, WorksForEver };
  Behaviour behaviour = Behaviour::Ready;
  // Polls answered "working" after each request before the data is ready.
  int workingPolls = 1;
  // The status a failing module answers with.
  int failureStatus = 2;
  // The module's data as a ready poll carries it after the status byte and
  // its two reserved bytes: flags, revision (2), build day, month, year,
  // hour, minute, second, rotation time (4, low byte first), deviation, the
  // switch table (40), unexpected switch counts (2, low byte first) and the
  // rotation position: 57 bytes.
  QByteArray data;
  // A fault: the ready reply cut to this many data bytes (below 0: whole).
  int replyLength = -1;

  // What the controller passed on.
  int requests = 0;
  int polls = 0;

  PulseInterfaceModule();
  // The module's data with one byte changed (its offset in `data`).
  void setByte(int offset, int value);
};

// Offsets in PulseInterfaceModule::data.
namespace pimdata {
inline constexpr int kFlags = 0;
inline constexpr int kRevision = 1;
inline constexpr int kBuildDate = 3;  // day, month, year, hour, minute, second
inline constexpr int kRotationTime = 9;
inline constexpr int kDeviation = 13;
inline constexpr int kSwitchTable = 14;
inline constexpr int kUnexpectedCounts = 54;
inline constexpr int kPosition = 56;
inline constexpr int kSize = 57;
}  // namespace pimdata

std::shared_ptr<PulseInterfaceModule> installPulseInterfaceModule(Device& device);
std::shared_ptr<PulseInterfaceModule> pulseInterfaceModuleOf(const Device& device);

}  // namespace kivsim
