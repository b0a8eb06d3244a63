// The firmware update's side of a simulated flagship device: flash blocks
// by address, and the spoiled session-key and whole-point replies.
#include "sim_firmware.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"

#include <algorithm>
#include <span>

#include "app/clock.h"
#include "app/timer.h"
#include "link/crc16.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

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
      opcode::kWriteMemory,
      [flash](const QByteArray& data) {
        if (data.size() < kAddressBytes) throw ErrorAnswer{kErrInvalidRequest};
        flash->blocks[word32At(data, 0)] = data.mid(kAddressBytes);
        return QByteArray();
      },
      Access::Write);
  return flash;
}

void spoilSessionKeys(Device& device, SessionKeyFault fault, int times, int code) {
  const Device::Handler login = device.handler(opcode::kLogin);
  auto remaining = std::make_shared<int>(times);
  Device* d = &device;
  device.setHandler(opcode::kLogin, [login, remaining, d, fault, code](const QByteArray& data) {
    if (!Device::isSessionKeyRequest(data) || !takeOne(*remaining)) return login ? login(data) : QByteArray();
    if (fault == SessionKeyFault::Refused) throw ErrorAnswer{code};
    return d->damagedSessionKeyReply();
  });
}

void overstatePointReadCounts(Device& device, int count, int times) {
  const Device::Handler read = device.handler(opcode::kReadPoint);
  if (!read) return;
  auto remaining = std::make_shared<int>(times);
  device.setHandler(opcode::kReadPoint, [read, remaining, count](const QByteArray& data) {
    QByteArray reply = read(data);
    if (reply.size() > kCountPosition && takeOne(*remaining)) reply[kCountPosition] = static_cast<char>(count);
    return reply;
  });
}

namespace {

constexpr int kUpdatePoint = 90;
constexpr int kSystemPoint = 91;
constexpr int kClearParameter = 20;
constexpr int kEcho = 4;
constexpr int kLineDropAfterMs = 1000;
// Value widths of the update point's parameters 0 to 6.
constexpr int kWidths[] = {1, 1, 2, 4, 1, 4, 2};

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
  device.keep(u);
  Device* d = &device;
  device.setHandler(
      opcode::kWriteMemory,
      [u](const QByteArray& data) {
        if (data.size() < kAddressBytes) throw ErrorAnswer{kErrInvalidRequest};
        const QByteArray bytes = data.mid(kAddressBytes);
        u->flash.blocks[word32At(data, 0)] = bytes;
        if (u->state == 1) u->sector.append(bytes);
        return QByteArray();
      },
      Access::Write);
  const Device::Handler write = device.handler(opcode::kWritePoint);
  device.setHandler(
      opcode::kWritePoint,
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
  const Device::Handler read = device.handler(opcode::kReadPoint);
  device.setHandler(opcode::kReadPoint, [u, d, read](const QByteArray& data) {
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
  return device.kept<FirmwareUpdate>();
}

}  // namespace kivsim


namespace kivsim {

namespace {

constexpr int kEntriesPerReply = 3;
constexpr int kDescriptionBytes = 40;
constexpr int kVersionBytes = 20;
constexpr int kApp485Module = 27;

QByteArray fixed(const QByteArray& text, int width) {
  QByteArray b = text.left(width);
  b.append(QByteArray(width - b.size(), ' '));
  return b;
}

QByteArray answerDeviceImage(DeviceImages& d, const QByteArray& data) {
  if (data.isEmpty()) throw ErrorAnswer{kErrInvalidRequest};
  const int function = byteAt(data, 0);
  d.functions.push_back(function);
  const int type = data.size() >= 3 ? word16At(data, 1) : -1;
  switch (function) {
    case 7: {
      if (data.size() < 5 || std::find(d.failingLists.begin(), d.failingLists.end(), type) != d.failingLists.end())
        throw ErrorAnswer{kErrInvalidRequest};
      const std::vector<DeviceImages::Unit>& units = d.units[type];
      const int first = word16At(data, 3);
      const int total = static_cast<int>(units.size());
      const int count = std::clamp(total - first, 0, kEntriesPerReply);
      QByteArray r(1, static_cast<char>(function));
      r += numberBytes(static_cast<quint64>(total), 2);
      r += numberBytes(static_cast<quint64>(count), 2);
      for (int i = 0; i < count; ++i) {
        const DeviceImages::Unit& u = units[static_cast<std::size_t>(first + i)];
        r += numberBytes(u.id, 4) + fixed(u.description, kDescriptionBytes) + fixed(u.version, kVersionBytes);
      }
      return r;
    }
    case 2: {
      if (data.size() < 9 || data.size() < 9 + byteAt(data, 8)) throw ErrorAnswer{kErrInvalidRequest};
      d.header = data.mid(9, byteAt(data, 8));
      d.headerType = type;
      d.image.clear();
      d.blockSizes.clear();
      d.imageType = type;
      return QByteArray(1, static_cast<char>(function));
    }
    case 3: {
      if (data.size() < 11) throw ErrorAnswer{kErrInvalidRequest};
      const quint32 offset = word32At(data, 4);
      const int count = byteAt(data, 10);
      const QByteArray block = data.mid(11);
      quint8 a = 0xA5, b = 0x5A;
      for (char c : block) {
        a = static_cast<quint8>(a + static_cast<quint8>(c));
        b = static_cast<quint8>(b + a);
      }
      // A block out of order, of another length than it says, or with wrong sums is refused.
      if (block.size() != count || offset != static_cast<quint32>(d.image.size()) || a != byteAt(data, 8) ||
          b != byteAt(data, 9) || type != d.headerType) {
        ++d.badBlocks;
        throw ErrorAnswer{kErrInvalidRequest};
      }
      d.image += block;
      d.blockSizes.push_back(count);
      return QByteArray(1, static_cast<char>(function));
    }
    case 5: {
      if (data.size() < 8 || d.image.isEmpty()) throw ErrorAnswer{kErrInvalidRequest};
      d.updatedUnits.push_back(word32At(data, 4));
      d.pollsSinceUpdate = 0;
      return QByteArray(1, static_cast<char>(function));
    }
    case 6: {
      ++d.polls;
      const int n = d.pollsSinceUpdate++;
      if (d.silentAfter >= 0 && n >= d.silentAfter) throw ErrorAnswer{kErrInvalidRequest};
      const std::size_t at = std::min(static_cast<std::size_t>(n), d.statusScript.size() - 1);
      QByteArray r(1, static_cast<char>(function));
      r.append(static_cast<char>(d.statusScript.empty() ? 2 : d.statusScript[at]));
      return r;
    }
    case 0: {
      QByteArray r(1, static_cast<char>(function));
      const bool has = type == d.headerType && !d.header.isEmpty();
      r += numberBytes(has ? static_cast<quint64>(d.header.size()) : 0, 4);
      r += QByteArray(4, '\0');
      r.append(static_cast<char>(has ? d.header.size() : 0));
      if (has) r += d.header;
      return r;
    }
    default: throw ErrorAnswer{kErrInvalidRequest};
  }
}

}  // namespace

std::shared_ptr<DeviceImages> installDeviceImages(Device& device, PointStore& store) {
  if (auto known = device.kept<DeviceImages>()) return known;
  auto d = std::make_shared<DeviceImages>();
  device.keep(d);
  // What a flagship device of the field holds: its keypad display, its CPU
  // backplane, and its I/O modules by kind.
  d->units[1] = {{101, "Keypad Display", "1.04"}};
  d->units[2] = {{201, "CPU Backplane", "2.10"}};
  d->units[3] = {{301, "Expanded Backplane 1", "1.20"}, {302, "Expanded Backplane 2", "1.20"},
                 {303, "Expanded Backplane 3", "1.21"}};
  d->units[5] = {{501, "ACIO Module Slot 1", "1.30"}, {502, "ACIO Module Slot 2", "1.30"},
                 {503, "ACIO Module Slot 4", "1.31"}, {504, "ACIO Module Slot 5", "1.31"},
                 {505, "ACIO Module Slot 6", "1.32"}};
  d->units[6] = {{601, "MVS Module Slot 3", "1.05"}};
  d->units[7] = {{701, "HART Module Slot 7", "2.01"}};
  device.setHandler(
      opcode::kDeviceImage, [d](const QByteArray& data) { return answerDeviceImage(*d, data); }, Access::Write);
  const Device::Handler before = device.handler(opcode::kModuleMessage);
  device.setHandler(opcode::kModuleMessage, [d, before, &store](const QByteArray& data) {
    // The application module's information: function 2, its slot, 164, 1, 0.
    if (data.size() >= 5 && byteAt(data, 0) == 2 && byteAt(data, 2) == 164 && byteAt(data, 3) == 1) {
      const int slot = byteAt(data, 1);
      d->app485Requests.push_back(slot);
      std::pair<QByteArray, QByteArray> info;
      if (const auto it = d->app485.find(slot); it != d->app485.end()) info = it->second;
      else if (slot >= 1 && numberOf(store.value(139, slot - 1, 0).left(1)) == kApp485Module)
        info = {"RS-485 Application", "  1.0" + QByteArray::number(slot) + " "};
      else throw ErrorAnswer{kErrInvalidRequest};
      QByteArray r(1, '\3');
      r += QByteArray(6, '\0');
      r += fixed(info.first, 20) + fixed(info.second, 10);
      return r;
    }
    if (before) return before(data);
    throw ErrorAnswer{kErrInvalidRequest};
  });
  return d;
}

std::shared_ptr<DeviceImages> deviceImagesOf(const Device& device) {
  return device.kept<DeviceImages>();
}

}  // namespace kivsim
