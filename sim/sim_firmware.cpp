// The firmware update's side of a simulated flagship device: flash blocks
// by address, and the spoiled session-key and whole-point replies.
#include "sim_firmware.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"

#include <span>

#include "app/clock.h"
#include "app/timer.h"
#include "link/crc16.h"

namespace kivsim {

namespace {

constexpr std::uint8_t kOpLogin = 17;
constexpr std::uint8_t kOpWriteFlash = 149;
constexpr std::uint8_t kOpReadPoint = 167;
constexpr int kErrInvalidRequest = 4;
constexpr int kAddressBytes = 4;
// The count of parameters in a whole-point reply's echo of the request.
constexpr int kCountPosition = 2;

// Counts down the replies still to spoil; below 0 spoils every one.
bool takeOne(int& remaining) {
  if (remaining == 0) return false;
  if (remaining > 0) --remaining;
  return true;
}

}  // namespace

std::shared_ptr<FlashBlocks> installFlashWrites(Device& device) {
  auto flash = std::make_shared<FlashBlocks>();
  device.setHandler(
      kOpWriteFlash,
      [flash](const QByteArray& data) {
        if (data.size() < kAddressBytes) throw ErrorAnswer{kErrInvalidRequest};
        flash->blocks[word32At(data, 0)] = data.mid(kAddressBytes);
        return QByteArray();
      },
      Access::Write);
  return flash;
}

void spoilSessionKeys(Device& device, SessionKeyFault fault, int times, int code) {
  const Device::Handler login = device.handler(kOpLogin);
  auto remaining = std::make_shared<int>(times);
  Device* d = &device;
  device.setHandler(kOpLogin, [login, remaining, d, fault, code](const QByteArray& data) {
    if (!Device::isSessionKeyRequest(data) || !takeOne(*remaining)) return login ? login(data) : QByteArray();
    if (fault == SessionKeyFault::Refused) throw ErrorAnswer{code};
    return d->damagedSessionKeyReply();
  });
}

void overstatePointReadCounts(Device& device, int count, int times) {
  const Device::Handler read = device.handler(kOpReadPoint);
  if (!read) return;
  auto remaining = std::make_shared<int>(times);
  device.setHandler(kOpReadPoint, [read, remaining, count](const QByteArray& data) {
    QByteArray reply = read(data);
    if (reply.size() > kCountPosition && takeOne(*remaining)) reply[kCountPosition] = static_cast<char>(count);
    return reply;
  });
}

namespace {

constexpr std::uint8_t kOpWritePoint = 166;
constexpr int kUpdatePoint = 90;
constexpr int kSystemPoint = 91;
constexpr int kClearParameter = 20;
constexpr int kEcho = 4;
constexpr int kLineDropAfterMs = 1000;
// Value widths of the update point's parameters 0 to 6.
constexpr int kWidths[] = {1, 1, 2, 4, 1, 4, 2};

std::map<const Device*, std::weak_ptr<FirmwareUpdate>>& updates() {
  static std::map<const Device*, std::weak_ptr<FirmwareUpdate>> all;
  return all;
}

quint32 crcOf(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return static_cast<quint32>(KivReadWriteSupport::CalcCRC16(std::span<const std::uint8_t>(b, static_cast<std::size_t>(bytes.size())),
                                        bytes.size(), 0));
}

// The state a command leads to and the status then.
void finish(FirmwareUpdate& u, int command, int state, int status) {
  if (u.failCommand == command) {
    if (!u.failInWrongState) u.state = state;
    u.status = u.failStatus;
    return;
  }
  u.status = status;
  if (!u.neverReachState) u.state = state;
  else u.state = state == 0 ? 7 : 0;
}

// The restart after the last sector: the line drops once the reply that
// told the program has gone.
void restart(FirmwareUpdate& u, Device& device) {
  u.restartPending = false;
  ++u.restarts;
  u.restartedAt = app::msecs();
  const QByteArray config = device.configReplyData();
  u.runningConfigByte = config.isEmpty() ? 1 : byteAt(config, 0);
  // A moment later on the program's clock, so that the reply is out first.
  Simulator* sim = &device.simulator();
  u.dropTimer = std::make_shared<app::Timer>();
  u.dropTimer->setSingleShot(true);
  u.dropTimer->onTimeout = [sim] { sim->disconnectTcpClients(); };
  u.dropTimer->start(kLineDropAfterMs);
}

void command(FirmwareUpdate& u, int c) {
  u.commands.push_back(c);
  switch (c) {
    case 10:
      u.active = true;
      u.sectorAddress = 0;
      u.bytesLoaded = 0;
      u.sectorAddresses.clear();
      u.cancelled = false;
      finish(u, c, 0, 1);
      return;
    case 20:
      u.sectorAddresses.push_back(u.sectorAddress);
      u.sector.clear();
      finish(u, c, 1, 1);
      return;
    case 30: {
      // The sector must follow the one before and arrive whole.
      const bool inPlace =
          u.sectorAddresses.size() < 2 || u.sectorAddress == u.sectorAddresses.front() + u.bytesLoaded;
      int status = 1;
      if (!inPlace) status = -3;
      else if (crcOf(u.sector) != u.sectorCrc) status = -5;
      if (status == 1) u.bytesLoaded += static_cast<quint32>(u.sector.size());
      finish(u, c, 0, status);
      // The whole image is in: the device restarts once it has said so.
      if (status == 1 && u.failCommand != c && u.imageSize > 0 && u.bytesLoaded >= u.imageSize) u.restartPending = true;
      return;
    }
    case 40:
      u.cancelled = true;
      u.state = 0;
      u.status = 1;
      return;
    default:
      return;
  }
}


}  // namespace

std::shared_ptr<FirmwareUpdate> installFirmwareUpdate(Device& device) {
  auto u = std::make_shared<FirmwareUpdate>();
  updates()[&device] = u;
  Device* d = &device;
  device.setHandler(
      kOpWriteFlash,
      [u](const QByteArray& data) {
        if (data.size() < kAddressBytes) throw ErrorAnswer{kErrInvalidRequest};
        const QByteArray bytes = data.mid(kAddressBytes);
        u->flash.blocks[word32At(data, 0)] = bytes;
        if (u->state == 1) u->sector.append(bytes);
        return QByteArray();
      },
      Access::Write);
  const Device::Handler write = device.handler(kOpWritePoint);
  device.setHandler(
      kOpWritePoint,
      [u, d, write](const QByteArray& data) {
        const int type = data.size() >= kEcho ? byteAt(data, 0) : -1;
        if (type == kSystemPoint && byteAt(data, 3) <= kClearParameter &&
            byteAt(data, 3) + byteAt(data, 2) > kClearParameter) {
          QByteArray reply = write ? write(data) : QByteArray();
          ++u->clears;
          return reply;
        }
        if (type != kUpdatePoint) return write ? write(data) : QByteArray();
        const int count = byteAt(data, 2);
        const int first = byteAt(data, 3);
        qsizetype at = kEcho;
        std::map<int, quint32> values;
        for (int p = first; p < first + count; ++p) {
          if (p > 6 || at + kWidths[p] > data.size()) throw ErrorAnswer{kErrInvalidRequest};
          quint32 v = 0;
          for (int i = kWidths[p] - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(data[at + i]);
          values[p] = v;
          at += kWidths[p];
        }
        if (values.count(3)) u->imageSize = values[3];
        if (values.count(4)) u->compression = static_cast<int>(values[4]);
        if (values.count(5)) u->sectorAddress = values[5];
        if (values.count(6)) u->sectorCrc = values[6];
        QByteArray reply = write ? write(data) : QByteArray();
        if (values.count(2)) command(*u, static_cast<int>(values[2]));
        return reply;
      },
      Access::Write);
  const Device::Handler read = device.handler(kOpReadPoint);
  device.setHandler(kOpReadPoint, [u, d, read](const QByteArray& data) {
    QByteArray reply = read ? read(data) : QByteArray();
    if (!u->active || data.size() < kEcho || byteAt(data, 0) != kUpdatePoint) return reply;
    // The update's state and status stand in the reply's first two values.
    const int first = byteAt(data, 3);
    const int count = byteAt(data, 2);
    int at = kEcho;
    for (int p = first; p < first + count && p <= 6; ++p) {
      if (at + kWidths[p] > reply.size()) break;
      if (p == 0) reply[at] = static_cast<char>(u->state);
      if (p == 1) reply[at] = static_cast<char>(u->status);
      at += kWidths[p];
    }
    if (u->restartPending && first == 0 && u->state == 0) restart(*u, *d);
    return reply;
  });
  // After the restart: silent, then in firmware update mode, then running.
  device.simulator().setFaultChooser([u, d](std::uint8_t, const QByteArray&) -> std::optional<Fault> {
    if (u->restartedAt < 0) return std::nullopt;
    const qint64 since = app::msecs() - u->restartedAt;
    if (since < u->silentMs) return Fault{FaultKind::NoReply};
    if (since < u->silentMs + u->updateModeMs) {
      d->setConfigByte(6, 0);
    } else {
      d->setConfigByte(6, static_cast<std::uint8_t>(u->runningConfigByte));
      u->restartedAt = -1;
    }
    return std::nullopt;
  });
  return u;
}

std::shared_ptr<FirmwareUpdate> firmwareUpdateOf(const Device& device) {
  const auto it = updates().find(&device);
  return it == updates().end() ? nullptr : it->second.lock();
}

}  // namespace kivsim

