// The user program slots of a simulated Kiv960, Kiv960L, PV4400 or Marlix
// 237 (point type 94, one point a slot) as the device runs them: the run
// flag (94.4) starts a loaded program and stops a running one, the clear
// command (94.5) empties the slot and frees the displays it owned, and a
// program file arrives through opcode 100 function 4: a name request that
// opens the transfer, then the file in order, each request carrying the
// handle the reply before it gave; the last byte loads the program.
//
// Request data as the device sees it (frame position 6 onward):
//   100 function 4: 4, slot, file length (4), handle (4), offset (4), n, n bytes
//                   reply: 4, the next handle (4)
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kivsim {

class Device;
class PointStore;
class UserData;

struct UserProgramTransfers {
  struct Request {
    int slot = 0;
    quint32 length = 0, handle = 0, offset = 0;
    int count = 0;
    QByteArray bytes;
  };
  // What the device saw, in order.
  std::vector<Request> requests;
  // The files loaded, by slot index (from 0), and the names they came with.
  std::map<int, QByteArray> files;
  std::map<int, QByteArray> names;
  // The handle the name request's reply gives; each later reply the one before plus `handleStep`.
  quint32 firstHandle = 0x80000010u;
  quint32 handleStep = 0x01000001u;
  // Faults by request index (from 0, the name request included): an error
  // reply, or no reply at all (-1: none).
  int failAt = -1;
  int silentAt = -1;
  // Internal.
  int openSlot = -1;
  quint32 expectedHandle = 0;
  QByteArray pending;
  QByteArray pendingName;
};

// Makes `device` run its user program slots from `store` and take program
// files; its point and user data handlers must be installed first. Returned
// and later found with userProgramsOf.
std::shared_ptr<UserProgramTransfers> installUserPrograms960(Device& device, PointStore& store, UserData& userData);
std::shared_ptr<UserProgramTransfers> userProgramsOf(const Device& device);

}  // namespace kivsim
