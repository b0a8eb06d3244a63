// The device image requests of opcode 202 and the application module's request.
#include "firmware/device_image_update.h"
#include "firmware/image_bytes.h"

#include "app/clock.h"
#include "device/device_requests.h"
#include "runtime/error.h"
#include "dictionary/view_access.h"
#include "device/le_bytes.h"
#include "device/module_message_requests.h"

namespace firmware {

namespace {

constexpr int kFnHeader = 2;
constexpr int kFnData = 3;
constexpr int kFnUpdate = 5;
constexpr int kFnStatus = 6;
constexpr int kFnList = 7;
constexpr int kEntrySize = 64;
constexpr int kFirstEntry = 11;
// Update status: finished; stopped without success.
constexpr int kUnitDone = 2;
constexpr int kUnitStopped0 = 0;
constexpr int kUnitStopped3 = 3;
// The application module's information request and its accepted reply.
constexpr int kModuleInfoReply = 3;

quint32 le(const QByteArray& b, int at, int width) {
  if (const std::optional<quint32> v = firmware::littleEndianAt(b, at, width)) return *v;
  throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The reply to opcode 202 ends before byte %1.").arg(at + width));
}
QString text(const QByteArray& b, int at, int width) { return QString::fromLatin1(b.mid(at, width)); }

// The opening bytes of a device image request: function, image type, unit byte.
QByteArray imageRequest(int function, int type) {
  QByteArray r;
  r.append(static_cast<char>(function));
  appendLe16(r, type);
  return r;
}

}  // namespace

std::pair<quint8, quint8> blockSums(const QByteArray& block) {
  quint8 a = 0xA5, b = 0x5A;
  for (char c : block) {
    a = static_cast<quint8>(a + static_cast<quint8>(c));
    b = static_cast<quint8>(b + a);
  }
  return {a, b};
}

DeviceImageRequests::DeviceImageRequests(std::shared_ptr<ViewAccess> view) : view_(std::move(view)) {}

// Sends the data (from frame byte 6) of `opcode` (from frame byte 6) and gives the reply frame.
qint16 DeviceImageRequests::send(std::uint8_t opcode, const QByteArray& request, QByteArray* reply) {
  DeviceRequests* device = view_ ? view_->as<DeviceRequests>() : nullptr;
  if (!device) return static_cast<qint16>(rt::kObjectDoesNotSupport);
  const DeviceReply answer = exchange(*device, opcode, request);
  if (answer.answered() && reply) *reply = answer.frameBytes();
  const qint16 result = answer.result();
  return result;
}

std::optional<InstalledPage> DeviceImageRequests::installed(int type, int first) {
  QByteArray r = imageRequest(kFnList, type);
  appendLe16(r, first);
  QByteArray reply;
  if (send(opcode::kDeviceImage, r, &reply) != 0) return std::nullopt;
  InstalledPage page;
  page.total = static_cast<int>(le(reply, 7, 2));
  const int count = static_cast<int>(le(reply, 9, 2));
  if (kFirstEntry + count * kEntrySize > reply.size())
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The installed image list counts %1 entries, its reply holds %2.")
                        .arg(count)
                        .arg((reply.size() - kFirstEntry) / kEntrySize));
  for (int i = 0; i < count; ++i) {
    const int at = kFirstEntry + i * kEntrySize;
    InstalledUnit u;
    u.id = le(reply, at, 4);
    if (u.id > 0x7FFFFFFFU)
      throw rt::Error(rt::kOverflow, QStringLiteral("The unit identifier %1 is too large.").arg(u.id));
    u.description = text(reply, at + 4, 40).trimmed();
    u.version = text(reply, at + 44, 20).trimmed();
    page.units.push_back(u);
  }
  return page;
}

bool DeviceImageRequests::SendImageHeader(int type, const QByteArray& block) {
  QByteArray r = imageRequest(kFnHeader, type);
  r.append(static_cast<char>(kUnitByte));
  appendLe32(r, 0);
  r.append(static_cast<char>(block.size()));
  r.append(block);
  return send(opcode::kDeviceImage, r) == 0;
}

bool DeviceImageRequests::SendImageData(int type, const QByteArray& image, const ImageUpdateHost& host, bool& cancelled) {
  cancelled = false;
  const int total = static_cast<int>(image.size());
  if (host.progress) host.progress(0, total);
  for (int offset = 0; offset < total;) {
    if (host.cancelRequested && host.cancelRequested()) {
      cancelled = true;
      if (host.progress) host.progress(0, total);
      return false;
    }
    const QByteArray block = image.mid(offset, kImageDataBlock);
    const auto [a, b] = blockSums(block);
    QByteArray r = imageRequest(kFnData, type);
    r.append(static_cast<char>(kUnitByte));
    appendLe32(r, static_cast<quint32>(offset));
    r.append(static_cast<char>(a));
    r.append(static_cast<char>(b));
    r.append(static_cast<char>(block.size()));
    r.append(block);
    if (send(opcode::kDeviceImage, r) != 0) return false;
    offset += static_cast<int>(block.size());
    if (host.progress) host.progress(offset, total);
  }
  return true;
}

bool DeviceImageRequests::RequestDeviceUpdate(int type, quint32 id, const ImageUpdateHost& host, bool& silent) {
  silent = false;
  QByteArray r = imageRequest(kFnUpdate, type);
  r.append(static_cast<char>(kUnitByte));
  appendLe32(r, id);
  if (send(opcode::kDeviceImage, r) != 0) return false;
  const QByteArray poll = imageRequest(kFnStatus, type);
  int status = 1;
  int unanswered = 0;
  for (;;) {
    if (status == kUnitDone) return true;
    app::delay(1000);
    if (host.status) host.status(QStringLiteral("Waiting for device to update firmware..."));
    if (host.cancelRequested && host.cancelRequested()) return false;
    QByteArray reply;
    if (send(opcode::kDeviceImage, poll, &reply) == 0 && reply.size() > 7) {
      unanswered = 0;
      status = static_cast<quint8>(reply[7]);
      if (status == kUnitStopped0 || status == kUnitStopped3) return false;
    } else if (++unanswered >= kUnitSilenceSeconds) {
      // A unit that never answers again must not hold the form for ever.
      silent = true;
      return false;
    }
  }
}

std::optional<App485Info> DeviceImageRequests::app485Info(int slot) {
  QByteArray r;
  r.append(static_cast<char>(164));
  r.append(static_cast<char>(1));
  r.append(static_cast<char>(0));
  DeviceRequests* device = view_ ? view_->as<DeviceRequests>() : nullptr;
  if (!device) return std::nullopt;
  const DeviceReply answer = modulemessage::sendToModule(*device, slot, r);
  if (!answer.answered()) return std::nullopt;
  const QByteArray reply = answer.frameBytes();
  if (reply.size() <= 6 || static_cast<quint8>(reply[6]) != kModuleInfoReply) return std::nullopt;
  App485Info info;
  info.subtype = text(reply, 13, 20);
  info.version = text(reply, 33, 10).trimmed();
  return info;
}

}  // namespace firmware
