// kivsim::EventEntries: the entries the program writes into the simulated
// device's own event log: the point-type entry (opcode 18) and the
// 960-family entry (opcode 20). Each request is kept as it arrived; the
// replies carry no data.
//
// Request data (frame position 6 onward):
//   18: point type, parameter, point number, operator (3 bytes), text (10 bytes)
//   20: event type, text (16 bytes); or a calibration entry: its kind (1 a
//       value set, 3 a verification), point type, I/O point number,
//       parameter and two singles (12 bytes)
// A request of another length is refused with the error reply (code 4).
#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <optional>

namespace kivsim {

class Device;

struct EventEntry {
  std::uint8_t opcode = 0;
  std::uint8_t pointType = 0;   // opcode 18
  std::uint8_t parameter = 0;   // opcode 18
  std::uint8_t point = 0;       // opcode 18
  std::uint8_t eventType = 0;   // opcode 20
  QByteArray operatorId;        // opcode 18: 3 bytes
  QByteArray text;              // 10 bytes (18), 16 bytes (20) or 11 (a 20 calibration entry), as sent
};

// A calibration entry: an opcode-18 entry whose first data byte is 79, with
// the action in the second, the input's I/O point number in the third and a
// binary tail of the values found and left (singles, low byte first), the
// input's point type and its calibration point.
struct CalibrationEntry {
  std::uint8_t action = 0;
  std::uint8_t ioPoint = 0;
  QByteArray operatorId;
  float found = 0, left = 0;
  std::uint8_t pointType = 0;
  std::uint8_t calibrationPoint = 0;
};
// The calibration entry an entry is, if it is one.
std::optional<CalibrationEntry> calibrationEntryOf(const EventEntry& entry);

// A calibration entry of the flagship family (opcode 20): the kind, the
// input's point type and I/O point number, the parameter and the two values
// (left and found of a value set; reference and live of a verification).
struct CalibrationEntry960 {
  std::uint8_t kind = 0;
  std::uint8_t pointType = 0;
  std::uint8_t ioPoint = 0;
  std::uint8_t parameter = 0;
  float first = 0, second = 0;
};
std::optional<CalibrationEntry960> calibrationEntry960Of(const EventEntry& entry);

class EventEntries {
 public:
  const QList<EventEntry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

  QByteArray answer18(const QByteArray& request);
  QByteArray answer20(const QByteArray& request);

 private:
  QList<EventEntry> entries_;
};

// Makes `device` answer opcodes 18 and 20 into `entries`, which must outlive the handlers' use.
void installEventEntryHandlers(Device& device, EventEntries& entries);

}  // namespace kivsim
