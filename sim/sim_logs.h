// The simulated device's logs, clock, memory and other small requests:
// circular event and alarm logs that wrap over their oldest records, the log
// and history pointers (opcode 120), history segment point lists (139), the
// real-time clock (7 and 8, on the program's clock: DeviceClock), a memory image (148 read, 149 write), old-style
// displays (150), and restarts of the older families (a cold or warm start
// request, after which the device stays silent for a while and then answers
// again). Everything is registered through kivsim::Device::setHandler.
#pragma once

#include <QByteArray>

#include "sim_clock.h"
#include "sim_old_style_displays.h"
#include <QDateTime>
#include <QList>
#include <array>
#include <cstdint>
#include <map>

namespace kivsim {

class Device;

// A log of fixed capacity whose pointer is the slot after the newest record;
// once full, each new record overwrites the oldest.
class CircularLog {
 public:
  explicit CircularLog(int capacity = 240) : slots_(capacity) {}
  void append(const QByteArray& record);
  void clear();
  int capacity() const { return static_cast<int>(slots_.size()); }
  int pointer() const { return pointer_; }
  // The record in a slot (empty for a slot never written or outside the log).
  QByteArray slot(int index) const;

 private:
  QList<QByteArray> slots_;
  int pointer_ = 0;
};

// Answers the event log reads (119, 122, and 204 with selector 0) from
// `events` and the alarm log reads (118, 121) from `alarms`, with the record
// layouts of the device's family. Both logs must outlive the handlers.
void installCircularLogs(Device& device, CircularLog& events, CircularLog& alarms);

// What the pointer request (opcode 120) answers.
struct LogPointers {
  int alarmPtr = 0, eventPtr = 0, hourHistoryPtr = 0, extendedHistoryPtr = 0, extendedEntries = 0;
  int dayHistoryPtr = 0, maxAlarms = 240, maxEvents = 240;
  int daysDaily = 0, daysHourly = 0, daysExtended = 0, minutesMinute = 0;
};

// The small requests. Registering replaces the device's own answers to 7,
// 8, 120, 139, 148, 149 and 150; installRestartRequests also takes 180 and 181.
class DeviceExtras {
 public:
  explicit DeviceExtras(Device& device);

  // The device clock (the year goes out as 16 bits on the flagship family,
  // else as two digits); it runs on the program's clock and can be set.
  DeviceClock clock;
  // 64 KB of memory; a read answers `memoryReplyBytes` bytes from the address.
  QByteArray memory = QByteArray(65536, '\0');
  int memoryReplyBytes = 64;
  // Old-style displays by number (from 0), 21 lines of 80 characters.
  void setDisplayLine(int display, int line, const QByteArray& text);
  // Reads whose first line is at or past this line answer an error (-1: never).
  int displayFailFromLine = -1;
  // History segment point lists: the device's point numbers.
  std::map<int, QByteArray> historySegmentPoints;
  LogPointers pointers;

  // Answers the parameter-list reads and writes of the restart parameters
  // (point type 13, parameters 0, 15 and 16, one byte each). A write of 15
  // or 16 restarts the device: it leaves the next `silentRequests` requests
  // unanswered, then answers again.
  void installRestartRequests(int silentRequests);
  int restarts() const { return restarts_; }

 private:
  Device& device_;
  OldStyleDisplays oldStyleDisplays_;
  int restarts_ = 0;
};

}  // namespace kivsim
