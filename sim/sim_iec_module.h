// The IEC 62591 (WirelessHART) modules of a simulated device behind the
// controller's module pass-through (opcode 190, byte 0 of the data 2, byte 1
// the slot: the flagship family's from 1, the Marlix 237's from 0; then the
// module message: byte 2 the reply length, byte 3 95 a read or 96 a write,
// byte 4 the item or action). A module answers with byte 0 = 3 (2 when it
// refuses) and the message's bytes after it; a status read adds the status.
// The upgrade from its USB flash drive: the preparation (96, 4), Idle (2)
// after `idleAfterMs`, the start (96, 1) taken only while Idle, the upgrade
// running (1) from `startAfterMs` after the start for `upgradeMs`, then
// finished (0) or the scripted failure (128 to 131). A finished module
// reboots for `rebootMs`: meanwhile the device reports it not ready (on a
// Marlix 237 bit 31 of its integrity bits, point type 20 parameter 10; on the
// flagship family its board health, point type 139 parameter 2, is 1), and
// afterwards it runs its new firmware (its revision text: 20.3 or 139.6).
// The diagnostic log's backup to the same drive runs the same way: its
// preparation (96, 3), Idle after `idleAfterMs`, the start (96, 0) taken
// only while Idle, running from `startAfterMs` for `backupMs`, then
// finished or `backupFailure`; its status read is (95, 0). The statistics
// read (95, 2) answers the twenty counters high byte first (`statisticsLength`
// bytes of them, 80 for a whole reply), their reset (96, 2) zeroes them; the
// logging severity read (95, 3) answers `severity`, its write (96, 5) with a
// value byte takes it.
// All times are program time.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace kivsim {

class Device;
class PointStore;

struct IecModules {
  struct Module {
    qint64 preparedAt = -1;  // the last preparation (-1: none since the start)
    qint64 startedAt = -1;   // the start of the upgrade (-1: none)
    bool upgraded = false;   // the new firmware runs
    qint64 backupPreparedAt = -1;
    qint64 backupStartedAt = -1;
  };
  std::map<int, Module> modules;  // by the slot the messages address

  // What the device saw: (slot, byte 3, byte 4) of each message.
  std::vector<std::tuple<int, int, int>> messages;
  std::vector<qint64> messageTimes;  // the program time each arrived
  int count(int kind, int item) const;

  // The script of the upgrade; the status reported after the preparation
  // until Idle (any code the program takes for "keep waiting").
  int statusBeforeIdle = 3;
  qint64 idleAfterMs = 0;
  qint64 startAfterMs = 0;
  qint64 upgradeMs = 8000;
  int failure = 0;
  qint64 rebootMs = 125000;
  // Messages (byte 3, byte 4) the module refuses.
  std::set<std::pair<int, int>> refused;
  QByteArray newRevision = "IEC  2.00";

  // The backup's script.
  qint64 backupMs = 5000;
  int backupFailure = 0;
  // The module's statistics and logging severity.
  std::array<quint32, 20> counters{};
  int statisticsLength = 80;
  int severity = 3;

  // The status a status read reports now.
  int status(const Module& m, qint64 now) const;
  int backupStatus(const Module& m, qint64 now) const;
};

// Makes the device's IEC 62591 modules answer; the opcode-190 handler
// installed before answers every other module message.
std::shared_ptr<IecModules> installIecModules(Device& device, PointStore& store);
std::shared_ptr<IecModules> iecModulesOf(const Device& device);

}  // namespace kivsim
