// The IEC 62591 modules of a simulated device and their upgrade.
#include "sim_iec_module.h"

#include <algorithm>

#include "app/clock.h"
#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kToModule = 2;
constexpr int kAccepted = 3;
constexpr int kRefused = 2;
constexpr int kRead = 95;
constexpr int kWrite = 96;
constexpr int kUpgradeItem = 1;
constexpr int kPrepareUpgrade = 4;
constexpr int kBackupItem = 0;
constexpr int kPrepareBackup = 3;
constexpr int kStatisticsItem = 2;
constexpr int kSeverityItem = 3;
constexpr int kSetSeverity = 5;
constexpr int kIdle = 2;
constexpr int kRunning = 1;
constexpr int kFinished = 0;
constexpr int kIecModule = 36;
constexpr int kErrInvalidRequest = 4;
// Where the device keeps what it knows of the module.
constexpr int kSmallModulePointType = 20;
constexpr int kSmallConfigured = 0;
constexpr int kSmallActual = 1;
constexpr int kSmallRevision = 3;
constexpr int kSmallIntegrity = 10;
constexpr quint32 kNotReadyBit = 0x80000000u;
constexpr int kModulePointType = 139;
constexpr int kModuleCode = 0;
constexpr int kBoardHealth = 2;
constexpr int kFlashRevision = 6;

QByteArray numberBytesHighFirst(quint32 v) {
  QByteArray b;
  for (int shift = 24; shift >= 0; shift -= 8) b.append(static_cast<char>((v >> shift) & 0xFF));
  return b;
}

class Modules {
 public:
  Modules(std::shared_ptr<IecModules> s, Device& device, PointStore& store)
      : s_(std::move(s)), store_(store), small_(!device.isFlagship()) {}

  bool serves(const QByteArray& data) const {
    // Only the severity write carries a value byte.
    const bool withValue = data.size() == 6 && byteAt(data, 3) == kWrite && byteAt(data, 4) == kSetSeverity;
    return (data.size() == 5 || withValue) && byteAt(data, 0) == kToModule && (byteAt(data, 3) == kRead || byteAt(data, 3) == kWrite) &&
           isIecModule(byteAt(data, 1));
  }

  QByteArray answer(const QByteArray& data) {
    const int slot = byteAt(data, 1);
    const int kind = byteAt(data, 3);
    const int item = byteAt(data, 4);
    const qint64 now = app::msecs();
    s_->messages.emplace_back(slot, kind, item);
    s_->messageTimes.push_back(now);
    IecModules::Module& m = s_->modules[slot];
    if (s_->refused.count({kind, item})) return QByteArray(1, static_cast<char>(kRefused));
    if (kind == kWrite && item == kPrepareUpgrade) {
      m.preparedAt = now;
      m.startedAt = -1;
    } else if (kind == kWrite && item == kUpgradeItem) {
      if (m.preparedAt < 0 || s_->status(m, now) != kIdle) return QByteArray(1, static_cast<char>(kRefused));
      m.startedAt = now;
      m.preparedAt = -1;
    }
    if (kind == kWrite && item == kPrepareBackup) {
      m.backupPreparedAt = now;
      m.backupStartedAt = -1;
    } else if (kind == kWrite && item == kBackupItem) {
      if (m.backupPreparedAt < 0 || s_->backupStatus(m, now) != kIdle) return QByteArray(1, static_cast<char>(kRefused));
      m.backupStartedAt = now;
      m.backupPreparedAt = -1;
    } else if (kind == kWrite && item == kStatisticsItem) {
      s_->counters.fill(0);
    } else if (kind == kWrite && item == kSetSeverity) {
      if (data.size() < 6) return QByteArray(1, static_cast<char>(kRefused));
      s_->severity = byteAt(data, 5);
    }
    QByteArray reply(1, static_cast<char>(kAccepted));
    reply += data.mid(1, 4);
    if (kind != kRead) return reply;
    if (item == kStatisticsItem) {
      QByteArray counters;
      for (quint32 c : s_->counters) counters += numberBytesHighFirst(c);
      return reply + counters.left(std::max(0, s_->statisticsLength));
    }
    int value = kIdle;
    if (item == kUpgradeItem) value = s_->status(m, now);
    else if (item == kBackupItem) value = s_->backupStatus(m, now);
    else if (item == kSeverityItem) value = s_->severity;
    reply.append(static_cast<char>(value));
    return reply;
  }

  // The modules that finished their upgrade reboot, then run the new firmware.
  void settle() {
    const qint64 now = app::msecs();
    for (auto& [slot, m] : s_->modules) {
      if (m.startedAt < 0 || s_->failure != 0) continue;
      const qint64 finished = m.startedAt + s_->startAfterMs + s_->upgradeMs;
      if (now < finished) continue;
      const bool rebooting = now < finished + s_->rebootMs;
      setReady(slot, !rebooting);
      if (!rebooting && !m.upgraded) {
        setText(small_ ? kSmallModulePointType : kModulePointType, point(slot), small_ ? kSmallRevision : kFlashRevision,
                s_->newRevision);
        m.upgraded = true;
      }
    }
  }

 private:
  int point(int slot) const { return small_ ? slot : slot - 1; }

  int number(int pointType, int p, int parameter) const {
    return static_cast<int>(numberOf(store_.value(pointType, p, parameter).left(1)));
  }

  bool isIecModule(int slot) const {
    if (!small_) return slot >= 1 && number(kModulePointType, point(slot), kModuleCode) == kIecModule;
    const int actual = number(kSmallModulePointType, slot, kSmallActual);
    return (actual != 0 ? actual : number(kSmallModulePointType, slot, kSmallConfigured)) == kIecModule;
  }

  void setReady(int slot, bool ready) {
    if (!small_) {
      store_.setValue(kModulePointType, point(slot), kBoardHealth, numberBytes(ready ? 0 : 1, 1));
      return;
    }
    const quint32 bits = static_cast<quint32>(numberOf(store_.value(kSmallModulePointType, slot, kSmallIntegrity).left(4)));
    store_.setValue(kSmallModulePointType, slot, kSmallIntegrity,
                    numberBytes(ready ? bits & ~kNotReadyBit : bits | kNotReadyBit, 4));
  }

  void setText(int pointType, int p, int parameter, const QByteArray& text) {
    const ParameterDef* def = store_.parameter(pointType, parameter);
    const int length = def ? def->length : static_cast<int>(text.size());
    store_.setValue(pointType, p, parameter, text.left(length).leftJustified(length, ' '));
  }

  std::shared_ptr<IecModules> s_;
  PointStore& store_;
  bool small_;
};

}  // namespace

int IecModules::count(int kind, int item) const {
  return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const auto& m) {
    return std::get<1>(m) == kind && std::get<2>(m) == item;
  }));
}

int IecModules::backupStatus(const Module& m, qint64 now) const {
  if (m.backupStartedAt >= 0) {
    const qint64 running = m.backupStartedAt + startAfterMs;
    if (now < running) return kIdle;
    if (now < running + backupMs) return kRunning;
    return backupFailure != 0 ? backupFailure : kFinished;
  }
  if (m.backupPreparedAt >= 0 && now < m.backupPreparedAt + idleAfterMs) return statusBeforeIdle;
  return kIdle;
}

int IecModules::status(const Module& m, qint64 now) const {
  if (m.startedAt >= 0) {
    const qint64 running = m.startedAt + startAfterMs;
    if (now < running) return kIdle;
    if (now < running + upgradeMs) return kRunning;
    return failure != 0 ? failure : kFinished;
  }
  if (m.preparedAt >= 0 && now < m.preparedAt + idleAfterMs) return statusBeforeIdle;
  return kIdle;
}

std::shared_ptr<IecModules> installIecModules(Device& device, PointStore& store) {
  auto s = std::make_shared<IecModules>();
  device.keep(s);
  auto modules = std::make_shared<Modules>(s, device, store);
  const Device::Handler before = device.handler(opcode::kModuleMessage);
  device.setHandler(opcode::kModuleMessage, [modules, before](const QByteArray& data) -> QByteArray {
    modules->settle();
    if (modules->serves(data)) return modules->answer(data);
    if (before) return before(data);
    throw ErrorAnswer{kErrInvalidRequest};
  });
  // What the device reports of a module follows its reboot.
  for (std::uint8_t opcode : {opcode::kReadList, opcode::kReadPoint}) {
    const Device::Handler read = device.handler(opcode);
    if (!read) continue;
    device.setHandler(opcode, [modules, read](const QByteArray& data) {
      modules->settle();
      return read(data);
    });
  }
  return s;
}

std::shared_ptr<IecModules> iecModulesOf(const Device& device) {
  return device.kept<IecModules>();
}

}  // namespace kivsim
