// The user programs of a simulated Marlix 233 or 237 as the device installs
// them through its firmware update point (point type 59, point 1): request
// 16 prepares a pass (the image taken by memory writes from address 0 on),
// 17 marks the transfer, 18 checks it (on the 237, whose writes carry the
// image's size and checksum in front of it, against the checksum in 59.3),
// 19 writes the pass to flash, 20 completes the update: the device lays the
// passes into its memory at the address in 59.9 and restarts (the 233
// dropping the line). The Marlix 237's seventh slot goes through 24 and 25,
// the writes, 26 and 27 (the device busy for a moment after it).
//
// On the 233 the program's record (the first 56 bytes of its image) names
// the slot, the segments and the title that opcode 124 then reports; an
// image of zeros with its record CRC alone clears the slot whose code starts
// at the address. The memory read (opcode 148) answers the code memory from
// the installed images. On the 237 a program goes into slot index
// (address / 0x10000) mod 16 of point type 94, its name the image's bytes 36
// to 55; the seventh slot's program into index 6.
#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

#include "sim_memory.h"
#include "sim_user_data.h"

namespace kivsim {

class Device;
class PointStore;

struct SmallUserPrograms {
  int familyType = 8;
  // What the device saw.
  std::vector<int> commands;              // 16 to 27, in order
  std::vector<QByteArray> passes;         // each pass as written to flash
  std::vector<quint32> passChecksums;     // 59.3 at each Write-To-Flash
  std::vector<quint32> passAddresses;     // 59.9 at each Write-To-Flash
  std::vector<quint32> writeAddresses;    // of every memory write, in order
  std::vector<QByteArray> installed;      // the images laid into memory, in order
  int installs = 0;
  // Faults: request `failCommand` ends with `failStatus`.
  int failCommand = 0;
  int failStatus = -5;
  // The device's code memory.
  MemoryImage memory;

  // Internal.
  bool active = false;
  QByteArray pass;
  QByteArray flashed;
};

// Makes `device` (its firmware update installed before, type 8 or 10) take
// user programs; `store` and `userData` must outlive the handlers. Null for
// another family.
std::shared_ptr<SmallUserPrograms> installSmallUserPrograms(Device& device, PointStore& store, UserData& userData,
                                                            int familyType);
std::shared_ptr<SmallUserPrograms> smallUserProgramsOf(const Device& device);
// A program already installed in slot `slot` of a 233: opcode 124 reports
// it, and its code memory holds an image of 256 bytes that begins with its
// record (whose CRC is that of the image as it was before the CRC went in).
void placeSmallUserProgram(SmallUserPrograms& programs, UserData& userData, int slot, const UserData::ProgramSlot& program);
// The code memory answered again by the memory read after a handler of the
// memory read set later replaced it (the simulator program's own memory).
void keepSmallUserProgramMemory(Device& device);

// The 233's memory map as opcode 124 reports it.
constexpr quint32 kUserCodeBase233 = 0x790000;
constexpr quint32 kCodeSegmentSize233 = 0x10000;
constexpr quint32 kUserDataBase233 = 0x46C000;
constexpr quint32 kDataSegmentSize233 = 0x1000;

}  // namespace kivsim
