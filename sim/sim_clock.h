// kivsim::DeviceClock: the simulated device's real-time clock. It runs on the
// program's clock (so a test that moves program time moves the device's time
// with it), answers the read-clock request (opcode 7) and the set-clock
// request (opcode 8) in the layouts of the device's family, and can keep the
// date and time parameters of the clock point (136 on the flagship family,
// 12 on the others) equal to it, with daylight saving rules of a North
// American site.
#pragma once

#include <QDateTime>

namespace kivsim {

class Device;
class PointStore;

class DeviceClock {
 public:
  // Registers opcodes 7 and 8 on `device` (which must outlive the clock).
  explicit DeviceClock(Device& device, const QDateTime& start = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));

  // The device's time now: the time last set plus the program time since.
  QDateTime now() const;
  void set(const QDateTime& time);
  // Set-clock requests the device took.
  int sets() const { return sets_; }

  // Reads of the clock point's parameters (opcodes 180 and 167) answer the
  // clock's time; its daylight saving parameters get a site's rules (on from
  // the second Sunday of March to the first Sunday of November, at 2 o'clock)
  // and the current start and end. `store` must outlive the device's use.
  void keepClockPoint(PointStore& store);

  // The clock point of a device family.
  static int clockPointType(const Device& device);

 private:
  void writeClockPoint(PointStore& store) const;

  Device& device_;
  QDateTime base_;
  qint64 baseMs_ = 0;
  int sets_ = 0;
};

}  // namespace kivsim
