// kivsim::ConfigurationLock: the Kiv960L's weights-and-measures lock. The
// lock and unlock request (opcode 9) carries a 1, a guard code and four
// random bytes; the device takes it only when the code is the one the
// program's key (wm_lock_guard.h) mixes from the clock's minute now, its
// guard value (136.6) and one of the two actions, and then sets the lock
// state (91.51) by that action. Any other request answers error 21 and
// changes nothing. A configuration command written to 91.61 (1 rollback to
// current, 2 rollback to previous, 3 create a constant log) starts its
// status sequence: each read of 91.62 from then on answers the sequence's
// next status, the last one staying (0: the command was carried out).
#pragma once

#include <QDateTime>
#include <functional>
#include <map>
#include <vector>

namespace kivsim {

class Device;
class PointStore;

class ConfigurationLock {
 public:
  // `device` and `store` must outlive the lock; `now` gives the device's time.
  ConfigurationLock(Device& device, PointStore& store, std::function<QDateTime()> now);

  // The statuses of 91.62 after a write of `command` (1 to 3).
  void setStatusSequence(int command, std::vector<int> statuses);

  // The lock requests the device took and refused, and the second of the
  // device's minute at which the last one came.
  int requestsTaken() const { return taken_; }
  int requestsRefused() const { return refused_; }
  int lastRequestSecond() const { return lastSecond_; }
  // The commands written to 91.61, in order.
  const std::vector<int>& commands() const { return commands_; }
  // The status reads since the last command.
  int statusReads() const { return statusReads_; }

 private:
  PointStore& store_;
  std::function<QDateTime()> now_;
  std::map<int, std::vector<int>> sequences_;
  std::vector<int> running_;
  int command_ = 0;
  int taken_ = 0, refused_ = 0, lastSecond_ = -1, statusReads_ = 0;
  std::vector<int> commands_;
};

}  // namespace kivsim
