// The firmware update's side of a simulated flagship device: flash blocks
// by address, and the spoiled session-key and whole-point replies.
#include "sim_firmware.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"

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

}  // namespace kivsim
