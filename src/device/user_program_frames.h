// The frames of the user programs and user displays that more than one part
// of the program sends: the opcode 100 display frame (a flagship display
// piece, the display piece of a small-series user program that names the
// program's slot, and the removal of a display), and the opcode 124 request
// for one user program slot of the small series with the reader of its reply.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <span>

#include "device/device_requests.h"
#include "link/frame.h"
#include "device/device_opcodes.h"

namespace userprogram {
// Opcode 100 functions: a display piece (a piece of length 0 at offset 0
// with a total of 0 removes the display), and a display piece of a user
// program, which carries the program's slot after the piece's length.
constexpr std::uint8_t kFunctionDisplay = 5;
constexpr std::uint8_t kFunctionProgramDisplay = 12;
// The most display bytes one piece of a user program's display carries.
constexpr int kProgramDisplayChunk = 218;

// Builds an opcode 100 display frame in `tx` up to its CRC: the function,
// the display number, the display's total length, the piece's offset and
// length, the owner slot when one is given, then the piece. Returns the
// frame length (6 plus the data length, which it also sets). rt::Error 5
// for a piece that would not fit a frame.
int buildDisplayFrame(frame::Buffer& tx, std::uint8_t function, std::uint8_t displayNumber, quint32 total,
                      quint32 offset, std::span<const std::uint8_t> piece, std::optional<std::uint8_t> ownerSlot);
// The removal of display `displayNumber` (function 5, length 0).
int buildRemoveDisplayFrame(frame::Buffer& tx, std::uint8_t displayNumber);
// The two sent to the device: the exchange's result.
qint16 sendDisplayPiece(DeviceRequests& device, std::uint8_t function, std::uint8_t displayNumber, quint32 total,
                        quint32 offset, std::span<const std::uint8_t> piece, std::optional<std::uint8_t> ownerSlot);
qint16 sendRemoveDisplay(DeviceRequests& device, std::uint8_t displayNumber);

// What the device reports of one user program slot (opcode 124).
struct SlotInfo {
  std::uint8_t inUse = 0;  // the reply's first byte as it came
  bool present = false;    // a program is installed (inUse not 0)
  quint32 codeBase = 0;
  quint32 codeSegmentSize = 0;
  int firstCodeSegment = 0;
  int codeSegments = 0;
  quint32 dataBase = 0;
  quint32 dataSegmentSize = 0;
  int firstDataSegment = 0;
  int dataSegments = 0;
  QByteArray name;  // 32 bytes as the device keeps them
};
constexpr int kSlotReplyBytes = 55;

// The request for slot `slot` (from 0); returns the frame length (7).
int buildSlotRequest(frame::Buffer& tx, int slot);
// The slot's fields from a reply of `rxLen` bytes; none when the reply's
// data, as its length byte gives it and as it arrived, is shorter than the
// fields.
std::optional<SlotInfo> readSlotReply(const frame::Buffer& rx, int rxLen);

// Asks the device for slot `slot`: the exchange's result, and in `info` the
// slot's fields where the reply holds them all (none otherwise).
qint16 requestSlot(DeviceRequests& device, int slot, std::optional<SlotInfo>& info);

}  // namespace userprogram
