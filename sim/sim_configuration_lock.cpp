// The Kiv960L's weights-and-measures lock, its guarded request and its
// configuration commands (see sim_configuration_lock.h).
#include "sim_configuration_lock.h"

#include "device/wm_lock_guard.h"
#include "sim_device.h"
#include "sim_discrete.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

#include <memory>

namespace kivsim {

namespace {
constexpr int kSystem = 91;
constexpr int kLockState = 51;
constexpr int kCommand = 61;
constexpr int kStatus = 62;
constexpr int kClockPoint = 136;
constexpr int kGuardValue = 6;
constexpr int kRequestLength = 9;
// The device's answer to a request whose guard does not prove it.
constexpr int kRefused = 21;
}  // namespace

ConfigurationLock::ConfigurationLock(Device& device, PointStore& store, std::function<QDateTime()> now)
    : store_(store), now_(std::move(now)) {
  sequences_ = {{1, {1, 3, 0}}, {2, {1, 3, 0}}, {3, {4, 0}}};
  device.setHandler(opcode::kConfigurationLock, [this](const QByteArray& data) -> QByteArray {
    const QDateTime t = now_ ? now_() : QDateTime::currentDateTime();
    lastSecond_ = t.time().second();
    const auto minute = static_cast<quint8>(t.time().minute());
    const auto value = static_cast<quint8>(numberAt(store_, kClockPoint, 0, kGuardValue));
    int action = -1;
    if (data.size() == kRequestLength && data[0] == 1) {
      const QByteArray code = data.mid(1, 4);
      for (int a : {wmlock::kUnlock, wmlock::kLock})
        if (code == wmlock::guardBytes(minute, value, a)) action = a;
    }
    if (action < 0) {
      ++refused_;
      return errorReply(kRefused);
    }
    ++taken_;
    setNumber(store_, kSystem, 0, kLockState, action);
    return QByteArray();
  });
  store.addWriteBehaviour([this](int pointType, int point, int parameter, const QByteArray& bytes) {
    if (pointType != kSystem || point != 0 || parameter != kCommand || bytes.isEmpty()) return;
    command_ = static_cast<quint8>(bytes[0]);
    commands_.push_back(command_);
    const auto it = sequences_.find(command_);
    running_ = it == sequences_.end() ? std::vector<int>{0} : it->second;
    statusReads_ = 0;
  });
  watchParameterLists(
      device, store, [](const WrittenValue&) {},
      [this](const ReadParameter& r) {
        if (r.pointType != kSystem || r.point != 0 || r.parameter != kStatus || running_.empty()) return;
        const int status = running_.front();
        if (running_.size() > 1) running_.erase(running_.begin());
        ++statusReads_;
        setNumber(store_, kSystem, 0, kStatus, status);
      });
}

void ConfigurationLock::setStatusSequence(int command, std::vector<int> statuses) {
  sequences_[command] = std::move(statuses);
}

}  // namespace kivsim
