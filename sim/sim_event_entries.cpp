// The simulated device's answers to the event log entries of opcodes 18 and 20.
#include "sim_event_entries.h"

#include <cstring>

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// Keeps the event entries of opcodes 18 and 20 in one list, in order of arrival, and decodes
// calibration entries from it on demand. The answer methods check just length and kind and store
// the bytes raw; the two free functions later unpack them, giving nullopt for an entry of another
// sort.
constexpr int kErrorInvalidRequest = 4;
constexpr int kEntry18Bytes = 16;
constexpr int kEntry20Bytes = 17;
constexpr int kCalibration20Bytes = 12;


}  // namespace

// The exact length, 3 + 3 + 10 = 16 bytes, is checked first, so the fixed offsets below are always
// filled.
QByteArray EventEntries::answer18(const QByteArray& request) {
  if (request.size() != kEntry18Bytes) throw ErrorAnswer{kErrorInvalidRequest};
  EventEntry e;
  e.opcode = opcode::kEventEntry;
  e.pointType = byteAt(request, 0);
  e.parameter = byteAt(request, 1);
  e.point = byteAt(request, 2);
  e.operatorId = request.mid(3, 3);
  e.text = request.mid(6, 10);
  entries_.append(e);
  return {};
}

// Length tells the two forms apart: 12 bytes pass only with kind 1 or 3, while 17 bytes pass with
// any first byte. The text keeps all after that byte, so 11 or 16 bytes.
QByteArray EventEntries::answer20(const QByteArray& request) {
  // A text entry, or a calibration entry (a value set or a verification).
  const bool calibration =
      request.size() == kCalibration20Bytes && (byteAt(request, 0) == 1 || byteAt(request, 0) == 3);
  if (request.size() != kEntry20Bytes && !calibration) throw ErrorAnswer{kErrorInvalidRequest};
  EventEntry e;
  e.opcode = opcode::kEventEntry960;
  e.eventType = byteAt(request, 0);
  e.text = request.mid(1);
  entries_.append(e);
  return {};
}

void installEventEntryHandlers(Device& device, EventEntries& entries) {
  device.setHandler(opcode::kEventEntry, [&entries](const QByteArray& data) { return entries.answer18(data); });
  device.setHandler(opcode::kEventEntry960, [&entries](const QByteArray& data) { return entries.answer20(data); });
}

// The ten text bytes hold two singles and two single-byte numbers: 4 + 4 + 1 + 1. The size check
// also guards the copies against an entry built elsewhere with a shorter text.
std::optional<CalibrationEntry> calibrationEntryOf(const EventEntry& entry) {
  if (entry.opcode != opcode::kEventEntry || entry.pointType != 79 || entry.text.size() != 10) return std::nullopt;
  CalibrationEntry c;
  c.action = entry.parameter;
  c.ioPoint = entry.point;
  c.operatorId = entry.operatorId;
  // Copied in the host's own byte order, which must be low byte first: 00 00 80 3F reads as 1.0.
  std::memcpy(&c.found, entry.text.constData(), 4);
  std::memcpy(&c.left, entry.text.constData() + 4, 4);
  c.pointType = static_cast<std::uint8_t>(entry.text[8]);
  c.calibrationPoint = static_cast<std::uint8_t>(entry.text[9]);
  return c;
}

// A text entry may also carry event type 1 or 3, so the size decides: its 16 bytes are turned
// away, and 3 + 4 + 4 = 11 are decoded.
std::optional<CalibrationEntry960> calibrationEntry960Of(const EventEntry& entry) {
  if (entry.opcode != opcode::kEventEntry960 || (entry.eventType != 1 && entry.eventType != 3) || entry.text.size() != 11)
    return std::nullopt;
  CalibrationEntry960 c;
  c.kind = entry.eventType;
  c.pointType = byteAt(entry.text, 0);
  c.ioPoint = byteAt(entry.text, 1);
  c.parameter = byteAt(entry.text, 2);
  std::memcpy(&c.first, entry.text.constData() + 3, 4);
  std::memcpy(&c.second, entry.text.constData() + 7, 4);
  return c;
}

}  // namespace kivsim
