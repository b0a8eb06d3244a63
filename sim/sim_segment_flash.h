// The flash of a simulated Marlix 452 or Kiv610 (device types 2, 3, 16 and
// 18) behind its flash control point (point type 59, point 1) and the
// memory write (opcode 149) at segment:offset (the offset in the low, the
// segment in the high 16 bits of the address).
//
// Command 1 in parameter 0 with a segment in parameter 5 prepares (erases)
// that segment: parameter 0 reads 4 once it is ready, or parameter 1 a
// failure. Memory writes into the prepared segment go to its erased copy;
// writes elsewhere go straight to memory. Command 5 programs the copy into
// the flash (parameter 0 reads 0 when done). A device whose flash was
// programmed restarts at the first request that is not the preparation of
// another segment, a memory write or an event-log entry: it stays silent for
// a while. A user program header that
// lands at the start of a program slot (written there or programmed into
// flash) updates the device's program allocation (sim_user_programs.h).
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <map>
#include <memory>
#include <vector>

namespace kivsim {

class Device;
class MemoryImage;
class PointStore;

struct SegmentFlash {
  // What the device saw.
  std::vector<int> commands;              // parameter 0 as written, in order
  std::vector<qint32> prepared;           // segments prepared, in order
  std::vector<qint32> programmed;         // segments programmed, in order
  std::vector<quint32> writeAddresses;    // every memory write's address, in order
  std::vector<int> writeLengths;          // and its byte count
  std::map<qint32, QByteArray> flash;     // programmed segments, 65536 bytes each
  int restarts = 0;

  // Faults: a prepare that ends with this status in parameter 1 (0: none);
  // a command whose state never changes (0: none).
  int prepareFailStatus = 0;
  int stuckCommand = 0;
  // Reads of parameter 0 before a command is done.
  int readsUntilDone = 1;
  // The restart after the flash was programmed.
  qint64 restartSilentMs = 3000;
  // Where programmed bytes and direct writes show to memory reads (may be null).
  MemoryImage* memory = nullptr;

  // Internal.
  int command = 0;
  int status = 0;
  int pending = 0;
  int readsLeft = 0;
  qint32 segmentParameter = 0;
  qint32 stagedSegment = -1;
  QByteArray staged;
  int stagedEnd = 0;
  bool restartArmed = false;
  qint64 silentUntil = -1;
};

// Makes `device` (its point requests installed from `store` first) carry
// the flash of device type `familyType`; null for a type without it.
std::shared_ptr<SegmentFlash> installSegmentFlash(Device& device, PointStore& store, int familyType);
std::shared_ptr<SegmentFlash> segmentFlashOf(const Device& device);

}  // namespace kivsim
