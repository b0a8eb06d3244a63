// Small device requests that many forms share: the device clock (opcode 7),
// an old-style display of 21 lines of 80 characters (opcode 150), raw device
// memory (opcodes 148 and 149), and the cold or warm start of a device of the
// older families with the wait until it answers again.
#pragma once

#include "device/device_exchange.h"
#include "dictionary/config_source.h"
#include "runtime/failure.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class ViewAccess;

namespace KivReadWriteSupport {

// [0] seconds, [1] minutes, [2] hours, [3] day, [4] month, [5] year.
using KivClock = std::array<qint16, 6>;
// Lines 0 to 20 of 80 single-byte characters.
using OldStyleDisplayLines = std::array<std::array<std::uint8_t, 80>, 21>;

// Result of a request whose reply did not add up, or of a failure the routine reported.
constexpr qint16 kRequestFailed = -1;

// 0 and the clock filled, or the request's non-zero status (the clock left as
// it was), or kRequestFailed for a reply too short to hold a clock.
qint16 ReadKivClock(ViewAccess& view, KivClock& clock);

// Sets the device clock of `view` (opcode 8) to `clock` (a four-digit year),
// the year laid out as the device's family keeps it: two bytes low first on
// the flagship series, the two-digit year with the century three bytes on
// for the small, mid and district regulator series, the two-digit year
// alone on the others. The exchange's result (0 on success); `deviceError`,
// where given, gets the code of an error reply (0 otherwise).
qint16 SetKivClock(ViewAccess& view, const KivClock& clock, qint16* deviceError = nullptr);

// The owner of a communication port of the flagship series (point type 95,
// parameter 43 of the port's point `portPoint`): written alone in one
// parameter list write (opcode 181), and read back alone (opcode 180), the
// owner then being data byte 4 of the reply.
DeviceReply WritePortOwner(DeviceRequests& device, std::uint8_t portPoint, std::uint8_t owner);
DeviceReply ReadPortOwner(DeviceRequests& device, std::uint8_t portPoint);

// These show nothing: a request that failed gives the request's non-zero
// status (a refusal or a lost reply, which the status line said), or
// kRequestFailed with its failure (a reply that does not hold what it names,
// a value the request cannot carry, a programming fault). Test with ok().

// 0 when all 21 lines were read; the lines read before a failed request stay.
rt::Outcome ReadOldStyleDisplayFromKiv(ViewAccess& view, int displayNumber, OldStyleDisplayLines& lines);

// Reads the bytes the device returns from `address` into data from index 0
// (a reply of more bytes than `data` holds fails). Works on `view`'s device
// (none: the active view's). `received`, when given, is set to the number of
// bytes the reply held.
rt::Outcome KivReadMemory(qint32 address, std::span<std::uint8_t> data, ViewAccess* view = nullptr,
                          int* received = nullptr);
// Writes data[first] to data[first + count - 1] (at most 244 bytes) at
// `address`: the request's status, or kRequestFailed for bytes outside
// `data` or more than one request carries.
rt::Outcome KivWriteMemory(qint32 address, std::span<const std::uint8_t> data, qint32 first, qint16 count,
                           ViewAccess* view = nullptr);
constexpr int kMaxMemoryWrite = 244;

// The module type the view's slot table holds for a slot (45: Enhanced
// Comm), as its tree read it. The configuration tree installs it; without it
// no port counts as an Enhanced Comm port.
class ModuleTypeLookup {
 public:
  virtual ~ModuleTypeLookup() = default;
  virtual qint16 moduleType(ViewAccess& view, qint16 slot) = 0;
};
void setModuleTypeLookup(std::shared_ptr<ModuleTypeLookup> lookup);
// The module type of slot `slot` (from 0) as the view's tree window holds
// it: 0 for an empty slot, for a slot outside the tree's module table, and
// for a view without a tree window.
qint16 ModuleType(ViewAccess& view, qint16 slot);

bool IsEnhancedCommPort(ViewAccess& view, int commPort);

// Restart kinds.
constexpr int kColdStart = 1;
constexpr int kWarmStart = 2;
constexpr int kWaitOnly = 3;

TLP_List BuildRestartTlp(ViewAccess& view, int kind, qint16 value);
qint16 SendRestartRequest(ViewAccess& view, int kind, qint16 value);
// Waits for the device to answer again after a restart. A cold start (or a
// wait only) on an Enhanced Comm port closes the port first, and reopens it
// once the PC lists the port again (within 10 s).
qint16 WaitForRestart(ViewAccess& view, int kind, qint16 value);
// Flagship devices: 0 at once. Not an online view, or an unknown kind: -1.
qint16 RestartKiv(ViewAccess* view, int kind, qint16 value);

}  // namespace KivReadWriteSupport
