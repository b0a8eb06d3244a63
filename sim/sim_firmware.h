// The firmware update's side of a simulated flagship device: the flash
// blocks that opcode 149 writes, kept by address, and on demand the replies
// a firmware update and an enhanced-security login must survive: a
// session-key request refused or answered with a damaged wrap, and a
// whole-point read (opcode 167) whose count of parameters runs past its
// reply. The update points themselves (point types 90 and 91) are answered
// from the device's points by installPointHandlers (sim_points.h); short
// and error replies are the simulator's faults (FaultKind::ShortReply,
// FaultKind::ErrorReply).
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <map>
#include <memory>

namespace kivsim {

class Device;

// The blocks written to the device's flash, by their address; a block
// written again at an address replaces the one before.
struct FlashBlocks {
  std::map<quint32, QByteArray> blocks;
};

// Makes `device` answer opcode 149 (a 32-bit flash address, low byte first,
// then the bytes) by keeping the block; a request without a whole address
// is refused with error 4. The handler keeps the blocks, which are returned.
std::shared_ptr<FlashBlocks> installFlashWrites(Device& device);

// How the device spoils its answer to the session-key request.
enum class SessionKeyFault {
  Refused,      // error reply `code`
  DamagedWrap,  // a wrap with one byte changed, which does not unwrap
};
// The next `times` session-key requests (every one when below 0) are
// answered as `fault` says; every other login request as before.
void spoilSessionKeys(Device& device, SessionKeyFault fault, int times = -1, int code = 4);

// The next `times` whole-point reads (every one when below 0) answer the
// values they hold under a count of `count` parameters, so that the count
// runs past the reply.
void overstatePointReadCounts(Device& device, int count, int times = 1);

}  // namespace kivsim
