// The pulse interface module's request, its polls and the decode of its data.
#include "device/pulse_interface_module.h"

#include "app/clock.h"
#include "device/device_exchange.h"
#include "device/device_opcodes.h"

namespace pim {

namespace {

// The request: data byte 0 a message (0), byte 1 the module (0), byte 2 the
// read of the module's data (1), then the message's 64 bytes.
constexpr int kRequestBytes = 67;
constexpr std::uint8_t kMessage = 0;
constexpr std::uint8_t kPoll = 1;
constexpr std::uint8_t kReadData = 1;

// A poll's reply: the status, then the data from byte 3.
constexpr int kStatus = 0;
constexpr std::uint8_t kReady = 3;
constexpr std::uint8_t kWorking = 1;
constexpr int kFlags = 3;
constexpr int kRevision = 4;
constexpr int kBuildDate = 6;  // day, month, year, hour, minute, second
constexpr int kRotationTime = 12;
constexpr int kDeviation = 16;
constexpr int kSwitchTable = 17;
constexpr int kUnexpectedCounts = 57;
constexpr int kPosition = 59;
constexpr int kDataBytes = kPosition + 1;

constexpr qint64 kFirstWaitMs = 1000;
constexpr qint64 kPollEveryMs = 500;
constexpr qint64 kPollForMs = 5000;

std::uint8_t byteOf(const QByteArray& d, int i) { return static_cast<std::uint8_t>(d.at(i)); }

}  // namespace

std::optional<ModuleData> decodeModuleData(const QByteArray& d) {
  if (d.size() < kDataBytes) return std::nullopt;
  ModuleData m;
  m.flags = byteOf(d, kFlags);
  m.revisionMajor = byteOf(d, kRevision);
  m.revisionMinor = byteOf(d, kRevision + 1);
  m.buildDay = byteOf(d, kBuildDate);
  m.buildMonth = byteOf(d, kBuildDate + 1);
  m.buildYear = byteOf(d, kBuildDate + 2);
  m.buildHour = byteOf(d, kBuildDate + 3);
  m.buildMinute = byteOf(d, kBuildDate + 4);
  m.buildSecond = byteOf(d, kBuildDate + 5);
  m.rotationTime = static_cast<quint32>(byteOf(d, kRotationTime)) | (static_cast<quint32>(byteOf(d, kRotationTime + 1)) << 8) |
                   (static_cast<quint32>(byteOf(d, kRotationTime + 2)) << 16) |
                   (static_cast<quint32>(byteOf(d, kRotationTime + 3)) << 24);
  m.rotationDeviation = byteOf(d, kDeviation);
  for (int r = 0; r < kSwitchRows; ++r)
    for (int c = 0; c < kSwitchColumns; ++c) m.switches[r][c] = byteOf(d, kSwitchTable + kSwitchColumns * r + c);
  m.unexpectedSwitchCounts =
      static_cast<quint16>(byteOf(d, kUnexpectedCounts) | (byteOf(d, kUnexpectedCounts + 1) << 8));
  m.rotationPosition = byteOf(d, kPosition);
  return m;
}

ModuleRead readModule(DeviceRequests& device) {
  ModuleRead read;
  QByteArray request(kRequestBytes, '\0');
  request[0] = static_cast<char>(kMessage);
  request[1] = '\0';
  request[2] = static_cast<char>(kReadData);
  if (!exchange(device, opcode::kModuleMessage, request).answered()) return read;
  app::delay(kFirstWaitMs);
  QByteArray poll(3, '\0');
  poll[0] = static_cast<char>(kPoll);
  const qint64 deadline = app::msecs() + kPollForMs;
  for (;;) {
    app::delay(kPollEveryMs);
    const DeviceReply reply = exchange(device, opcode::kModuleMessage, poll);
    if (!reply.answered()) {
      read.outcome = ReadOutcome::NoReply;
      return read;
    }
    const QByteArray data = reply.data();
    // Only the bytes the reply holds are read: a reply without its status is a failure.
    if (data.size() <= kStatus) {
      read.outcome = ReadOutcome::Failed;
      return read;
    }
    const std::uint8_t status = byteOf(data, kStatus);
    if (status == kReady) {
      const std::optional<ModuleData> m = decodeModuleData(data);
      read.outcome = m ? ReadOutcome::Ready : ReadOutcome::Failed;
      if (m) read.data = *m;
      return read;
    }
    if (status != kWorking) {
      read.outcome = ReadOutcome::Failed;
      return read;
    }
    if (app::msecs() >= deadline) {
      read.outcome = ReadOutcome::StillWorking;
      return read;
    }
  }
}

}  // namespace pim
