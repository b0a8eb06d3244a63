// The Marlix 233's own modules of a simulated small-series device.
#include "sim_module_233.h"

#include <algorithm>
#include <span>

#include "app/clock.h"
#include "device/module_flash_guard.h"
#include "kiv_sim.h"
#include "link/crc16.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kMessage = 0;
constexpr int kPoll = 1;
constexpr int kCommand = 27;
constexpr int kBlock = 28;
constexpr int kBusy = 1;
constexpr int kDone = 3;
constexpr int kFailed = 2;
constexpr qint64 kPulseInputBusyMs = 1250;
constexpr int kErrInvalidRequest = 4;
constexpr quint16 kFirstAddress[] = {0xFC00, 0xFE00, 0x1100};

quint16 crcOf(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return static_cast<quint16>(KivReadWriteSupport::CalcCRC16(
      std::span<const std::uint8_t>(b, static_cast<std::size_t>(bytes.size())), bytes.size(), 0));
}

// Whether the block continues an image, or starts one at its first address: its kind (-1: neither).
int blockKind(const SmallModules233::Module& m, quint16 address) {
  // An image that has taken nothing yet expects its first address, and a begun one the byte after
  // its last. After two boot blocks of 100 bytes the next boot address is 0xFC00 + 200 = 0xFCC8,
  // so a repeated or skipped block matches no kind.
  for (int kind = 0; kind < 3; ++kind) {
    const auto it = m.images.find(kind);
    const quint16 next = static_cast<quint16>(kFirstAddress[kind] + (it == m.images.end() ? 0 : it->second.size()));
    if (address == next) return kind;
  }
  return -1;
}

// Turns pass-through requests into changes of the shared SmallModules233 state. A message is
// carried out in full on arrival and leaves its outcome in the module; being busy is only a time
// stamp that poll() compares with the clock.
class Modules {
 public:
  explicit Modules(std::shared_ptr<SmallModules233> s) : s_(std::move(s)) {}

  QByteArray message(const QByteArray& data) {
    const int number = byteAt(data, 1);
    SmallModules233::Module& m = s_->modules[number];
    s_->messageLengths.push_back(static_cast<int>(data.size()) + 6);
    m.result = 0;
    bool ok = false;
    if (byteAt(data, 2) == kCommand && data.size() == 26) {
      const int code = word16At(data, 4);
      s_->messages.emplace_back(number, code);
      // The message is logged before the fault is looked up, so a command set to fail still counts
      // as sent but changes nothing in the module's update.
      ok = !s_->failed.count({number, code}) && command(m, code, data);
    } else if (byteAt(data, 2) == kBlock && data.size() == 107) {
      // The kind has to be worked out before block() appends the bytes, because afterwards the
      // same address no longer continues the image.
      s_->messages.emplace_back(number, 100 + blockKindOf(m, data));
      ok = block(m, data);
    } else {
      throw ErrorAnswer{kErrInvalidRequest};
    }
    // State and busy time are set after the command has run, since Prepare-For-Update replaces the
    // whole Module and would wipe them.
    m.state = ok ? kDone : kFailed;
    m.busyUntil = number == 0 ? app::msecs() + kPulseInputBusyMs : 0;
    return QByteArray(1, '\0');
  }

  QByteArray poll(const QByteArray& data) {
    ++s_->polls;
    const SmallModules233::Module& m = s_->modules[byteAt(data, 1)];
    const bool busy = s_->alwaysBusy.count(byteAt(data, 1)) || app::msecs() < m.busyUntil;
    QByteArray r(5, '\0');
    // While the module is busy the outcome stays hidden: state 1 and result 0. A module that has
    // had no message answers 3, the default state.
    r[0] = static_cast<char>(busy ? kBusy : m.state);
    r[4] = static_cast<char>(busy ? 0 : m.result);
    return r;
  }

 private:
  int blockKindOf(const SmallModules233::Module& m, const QByteArray& data) const {
    // A block that fits no image is logged as kind 0, so 100 in the log can also stand for a
    // refused block.
    return std::max(blockKind(m, static_cast<quint16>(word16At(data, 4))), 0);
  }

  bool command(SmallModules233::Module& m, int code, const QByteArray& data) {
    if (data.mid(16, 4) != moduleflash::guardBytes()) return false;
    switch (code) {
      case 0:
        // Drops the images, addresses and check result of an earlier update, so each image starts
        // again at its first address.
        m = SmallModules233::Module{};
        m.prepared = true;
        return true;
      case 1: {
        if (!m.prepared) return false;
        const QByteArray& boot = m.images[0];
        const QByteArray& vector = m.images[1];
        const QByteArray& main = m.images[2];
        // A mismatch still ends the command as done; it shows in the result of command 2 and in
        // the refusal of command 3. An empty main image never passes.
        m.crcPassed = word16At(data, 6) == main.size() && word16At(data, 8) == crcOf(main) &&
                      word16At(data, 10) == crcOf(vector) && word16At(data, 12) == boot.size() &&
                      word16At(data, 14) == crcOf(boot) && !main.isEmpty();
        return true;
      }
      case 2:
        if (!m.prepared) return false;
        // A forced result changes only what is reported; Program-Flash still goes by crcPassed.
        m.result = s_->readCrcResult >= 0 ? s_->readCrcResult : m.crcPassed ? 0 : 1;
        return true;
      case 3:
        if (!m.prepared || !m.crcPassed) return false;
        m.programmed = true;
        return true;
      default: return false;
    }
  }

  bool block(SmallModules233::Module& m, const QByteArray& data) {
    const quint16 address = static_cast<quint16>(word16At(data, 4));
    // The request is always 107 bytes, 7 of header and 100 of room; this count says how many of
    // them belong to the image, and the rest is ignored.
    const int n = byteAt(data, 6);
    const int kind = blockKind(m, address);
    if (!m.prepared || kind < 0 || n < 1 || n > 100) return false;
    m.images[kind] += data.mid(7, n);
    m.blockAddresses[kind].push_back(address);
    s_->blockSizes.push_back(n);
    return true;
  }

  std::shared_ptr<SmallModules233> s_;
};

}  // namespace

int SmallModules233::count(int module, int message) const {
  return static_cast<int>(std::count(messages.begin(), messages.end(), std::make_pair(module, message)));
}

std::shared_ptr<SmallModules233> installSmallModules233(Device& device) {
  auto s = std::make_shared<SmallModules233>();
  device.keep(s);
  auto modules = std::make_shared<Modules>(s);
  // Fetched before the new handler replaces it, so requests for other modules still reach whatever
  // was installed earlier.
  Device::Handler before = device.handler(opcode::kModuleMessage);
  device.setHandler(opcode::kModuleMessage, [modules, before](const QByteArray& data) -> QByteArray {
    const bool ours = data.size() >= 3 && (byteAt(data, 2) == kCommand || byteAt(data, 2) == kBlock);
    if (ours && byteAt(data, 0) == kMessage) return modules->message(data);
    if (ours && byteAt(data, 0) == kPoll) return modules->poll(data);
    if (before) return before(data);
    throw ErrorAnswer{kErrInvalidRequest};
  });
  return s;
}

std::shared_ptr<SmallModules233> smallModules233Of(const Device& device) {
  return device.kept<SmallModules233>();
}

}  // namespace kivsim
