// The module boot loader's commands over the module pass-through.
#include "firmware/module_boot_loader.h"

#include "device/device_requests.h"
#include "device/module_flash_guard.h"
#include "dictionary/view_access.h"
#include "device/le_bytes.h"
#include "runtime/error.h"
#include "device/module_message_requests.h"

namespace firmware {

namespace {

// Module commands (the byte after the leading 0).
constexpr int kEnterBoot = 13;
constexpr int kExitBoot = 14;
constexpr int kErase = 15;
constexpr int kImageBlock = 16;
constexpr int kDisplayInit = 50;
constexpr int kDisplayStart = 51;
constexpr int kDisplayData = 52;
constexpr int kDisplayFinalize = 53;
constexpr int kDisplayVerify = 54;
constexpr int kWriteSubType = 60;
constexpr int kReadInformation = 164;
// Reply bytes of Read-Module-Information (frame positions).
constexpr int kReplySubType = 7;
constexpr int kReplyBootState = 12;

QByteArray command(int code) {
  QByteArray c(1, '\0');
  c.append(static_cast<char>(code));
  return c;
}

}  // namespace

const ModuleKind& moduleKind237(int moduleType) {
  switch (moduleType) {
    case 43:  // network radio module
    case 45:  // Enhanced Comm module
      return kNetworkModuleKind237;
    case 33:  // HART interface
      return kHartModuleKind237;
    default: return kOtherModuleKind237;
  }
}

ModuleBootLoader::ModuleBootLoader(std::shared_ptr<ViewAccess> view, int slot) : view_(std::move(view)), slot_(slot) {}

bool ModuleBootLoader::send(const QByteArray& cmd, QByteArray* reply, qint16* result) {
  DeviceRequests* device = view_ ? view_->as<DeviceRequests>() : nullptr;
  if (!device) {
    if (result) *result = static_cast<qint16>(rt::kObjectDoesNotSupport);
    return false;
  }
  const DeviceReply answer = modulemessage::sendToModule(*device, slot_, cmd);
  if (result) *result = answer.result();
  if (!answer.answered()) return false;
  if (reply) *reply = answer.frameBytes();
  return modulemessage::accepted(answer);
}

bool ModuleBootLoader::EnterBootMode() {
  QByteArray c = command(kEnterBoot);
  c.append('\0');
  qint16 result = -1;
  send(c, nullptr, &result);
  return result == 0;
}

bool ModuleBootLoader::ExitBootMode() { return send(command(kExitBoot)); }

bool ModuleBootLoader::EraseFlash() { return send(command(kErase) + moduleflash::guardBytes()); }

bool ModuleBootLoader::SendImageBlock(quint32 address, const QByteArray& bytes) {
  QByteArray c = command(kImageBlock);
  appendLe32(c, address);
  appendLe16(c, static_cast<int>(bytes.size()));
  return send(c + bytes);
}

bool ModuleBootLoader::SendImage(const QByteArray& image, quint32 start, const ModuleKind& kind,
                                 const ImageHooks& hooks) {
  quint32 address = start;
  quint32 lastAddress = address;
  for (qsizetype at = 0; at < image.size();) {
    const QByteArray block = image.mid(at, kind.blockSize);
    const bool sent = SendImageBlock(address, block);
    hooks.check();
    if (!sent) return false;
    lastAddress = address;
    address += static_cast<quint32>(block.size());
    at += block.size();
    hooks.blockSent();
    hooks.pause(kind.blockWaitMs);
  }
  if (!kind.endOfImage) return true;
  const bool sent = SendImageBlock(lastAddress, {});
  hooks.check();
  return sent;
}

bool ModuleBootLoader::SendDisplay(const QByteArray& display, const ImageHooks& hooks,
                                   const std::function<void()>& sending) {
  for (int offset = 0; offset < display.size();) {
    const QByteArray block = display.mid(offset, kDisplayBlock);
    sending();
    const bool sent = SendDisplayBlock(offset, block);
    hooks.check();
    if (!sent) return false;
    offset += static_cast<int>(block.size());
    hooks.blockSent();
    hooks.pause(100);
  }
  return true;
}

QString ModuleBootLoader::FlashImage(const QByteArray& image, quint32 start, const ModuleKind& kind,
                                     const ImageHooks& hooks, const std::function<void(const QString&)>& status) {
  status(QStringLiteral("Sending Erase-Flash message..."));
  const bool erased = EraseFlash();
  hooks.pause(2000);
  if (!erased) return QStringLiteral("Send Erase-Flash message FAILED.");
  status(QStringLiteral("Downloading Image File..."));
  if (!SendImage(image, start, kind, hooks)) return QStringLiteral("Download Image File FAILED.");
  status(QStringLiteral("Sending Exit-Boot-Mode message..."));
  const bool left = ExitBootMode();
  hooks.pause(2000);
  if (!left) return QStringLiteral("Send Exit-Boot-Mode message FAILED.");
  return {};
}

bool ModuleBootLoader::InitializeDisplayWrite() { return send(command(kDisplayInit)); }

bool ModuleBootLoader::StartDisplayWrite(int size, bool anyReply) {
  QByteArray c = command(kDisplayStart);
  appendLe16(c, size);
  qint16 result = -1;
  const bool accepted = send(c, nullptr, &result);
  return anyReply ? result == 0 : accepted;
}

bool ModuleBootLoader::SendDisplayBlock(int offset, const QByteArray& bytes) {
  QByteArray c = command(kDisplayData);
  appendLe16(c, offset);
  c.append(static_cast<char>(bytes.size()));
  return send(c + bytes);
}

bool ModuleBootLoader::FinalizeDisplayWrite() { return send(command(kDisplayFinalize)); }
bool ModuleBootLoader::VerifyDisplayWrite() { return send(command(kDisplayVerify)); }

bool ModuleBootLoader::WriteModuleSubtype(int subType) {
  QByteArray c = command(kWriteSubType);
  c.append(static_cast<char>(subType));
  return send(c);
}

std::optional<ModuleInformation> ModuleBootLoader::ReadModuleInformation() {
  QByteArray c;
  c.append(static_cast<char>(kReadInformation));
  c.append('\1');
  c.append('\0');
  QByteArray reply;
  if (!send(c, &reply)) return std::nullopt;
  // A reply too short to hold the boot state is no answer.
  if (reply.size() <= kReplyBootState) return std::nullopt;
  return ModuleInformation{static_cast<quint8>(reply[kReplySubType]), static_cast<quint8>(reply[kReplyBootState])};
}

}  // namespace firmware
