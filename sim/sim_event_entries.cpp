// The simulated device's answers to the event log entries of opcodes 18 and 20.
#include "sim_event_entries.h"

#include <cstring>

#include "kiv_sim.h"
#include "sim_device.h"

namespace kivsim {

namespace {

constexpr int kErrorInvalidRequest = 4;
constexpr int kEntry18Bytes = 16;
constexpr int kEntry20Bytes = 17;

std::uint8_t byteAt(const QByteArray& data, int i) { return static_cast<std::uint8_t>(data[i]); }

}  // namespace

QByteArray EventEntries::answer18(const QByteArray& request) {
  if (request.size() != kEntry18Bytes) throw ErrorAnswer{kErrorInvalidRequest};
  EventEntry e;
  e.opcode = 18;
  e.pointType = byteAt(request, 0);
  e.parameter = byteAt(request, 1);
  e.point = byteAt(request, 2);
  e.operatorId = request.mid(3, 3);
  e.text = request.mid(6, 10);
  entries_.append(e);
  return {};
}

QByteArray EventEntries::answer20(const QByteArray& request) {
  if (request.size() != kEntry20Bytes) throw ErrorAnswer{kErrorInvalidRequest};
  EventEntry e;
  e.opcode = 20;
  e.eventType = byteAt(request, 0);
  e.text = request.mid(1, 16);
  entries_.append(e);
  return {};
}

void installEventEntryHandlers(Device& device, EventEntries& entries) {
  device.setHandler(18, [&entries](const QByteArray& data) { return entries.answer18(data); });
  device.setHandler(20, [&entries](const QByteArray& data) { return entries.answer20(data); });
}

std::optional<CalibrationEntry> calibrationEntryOf(const EventEntry& entry) {
  if (entry.opcode != 18 || entry.pointType != 79 || entry.text.size() != 10) return std::nullopt;
  CalibrationEntry c;
  c.action = entry.parameter;
  c.ioPoint = entry.point;
  c.operatorId = entry.operatorId;
  std::memcpy(&c.found, entry.text.constData(), 4);
  std::memcpy(&c.left, entry.text.constData() + 4, 4);
  c.pointType = static_cast<std::uint8_t>(entry.text[8]);
  c.calibrationPoint = static_cast<std::uint8_t>(entry.text[9]);
  return c;
}

}  // namespace kivsim
