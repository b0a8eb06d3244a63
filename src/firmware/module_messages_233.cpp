// The messages of the Marlix 233's own modules and their status polls.
#include "firmware/module_messages_233.h"

#include <algorithm>

#include "device/device_requests.h"
#include "device/module_flash_guard.h"
#include "dictionary/view_access.h"
#include "device/module_message_requests.h"

namespace firmware {

namespace {

constexpr int kCommandData = 26;
constexpr int kBlockData = 107;
constexpr int kCommandKind = 27;
constexpr int kBlockKind = 28;
constexpr int kBlockBytes = 100;

void put16(QByteArray& b, int at, int value) {
  b[at] = static_cast<char>(value & 0xFF);
  b[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// A header value sent in 16 bits: outside 0 to 65535 it goes as 0.
int as16(qint32 v) { return v >= 0 && v <= 0xFFFF ? v : 0; }

// The message's head: its data bytes 0 to 3.
void head(QByteArray& b, int module, int kind) {
  b[0] = 0;
  b[1] = static_cast<char>(module);
  b[2] = static_cast<char>(kind);
  b[3] = 0;
}

}  // namespace

ModuleMessages233::ModuleMessages233(std::shared_ptr<ViewAccess> view, int module)
    : view_(std::move(view)), module_(module) {}

bool ModuleMessages233::ExchangeModuleMessage_233(const QByteArray& message, int& result) {
  result = 0;
  DeviceRequests* device = view_ ? view_->as<DeviceRequests>() : nullptr;
  if (!device) return false;
  return modulemessage::exchangeOwnModuleMessage(*device, message, result);
}

bool ModuleMessages233::SendModuleCommand_233(ModuleCommand233 code, const ModuleImageHeader_233& h) {
  QByteArray b(kCommandData, '\0');
  head(b, module_, kCommandKind);
  put16(b, 4, static_cast<int>(code));
  if (code == ModuleCommand233::VerifyCrc) {
    put16(b, 6, as16(h.MainImageSize));
    put16(b, 8, as16(h.MainImageCRC));
    put16(b, 10, as16(h.VectorImageCRC));
    put16(b, 12, as16(h.BootImageSize));
    put16(b, 14, as16(h.BootImageCRC));
  }
  const QByteArray guard = moduleflash::guardBytes();
  for (int i = 0; i < 4; ++i) b[16 + i] = guard[i];
  int result = 0;
  const bool done = ExchangeModuleMessage_233(b, result);
  return done && (code != ModuleCommand233::ReadCrc || result == 0);
}

bool ModuleMessages233::SendModuleImage_233(int kind, const QByteArray& image) {
  static constexpr int kFirstAddress[] = {0xFC00, 0xFE00, 0x1100};
  if (kind < 0 || kind > 2) return false;
  quint16 address = static_cast<quint16>(kFirstAddress[kind]);
  // The block message keeps its bytes from one block to the next: a short
  // last block carries the bytes of the block before it after its own.
  QByteArray b(kBlockData, '\0');
  qsizetype position = 0;
  while (position < image.size() && !(cancelled && cancelled())) {
    const int n = static_cast<int>(std::min<qsizetype>(image.size() - position, kBlockBytes));
    head(b, module_, kBlockKind);
    put16(b, 4, address);
    b[6] = static_cast<char>(n);
    for (int i = 0; i < n; ++i) b[7 + i] = image[position + i];
    int result = 0;
    if (!ExchangeModuleMessage_233(b, result)) return false;
    if (progress) progress(n);
    position += n;
    address = static_cast<quint16>(address + n);
  }
  return true;
}

}  // namespace firmware
