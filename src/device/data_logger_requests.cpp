#include "device/data_logger_requests.h"

#include "device/device_exchange.h"

#include <algorithm>

namespace dataloggerreq {

namespace {

constexpr std::uint8_t kReadFileBytes = 1, kReadDirectory = 4, kDeleteFile = 5;
// Data bytes of a directory reply: 2 not interpreted, used (4), free (4), more (1), count (1).
constexpr int kFirstEntry = 12, kEntryBytes = 28;
// Data bytes of a file read reply: 1 not interpreted, the count (2), the bytes.
constexpr int kFirstFileByte = 3;

void putLe(QByteArray& d, quint64 value, int size) {
  for (int i = 0; i < size; ++i) d.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

quint32 le32(const QByteArray& d, int at) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(d[at + i]);
  return v;
}

QByteArray head(std::uint8_t kind, int segment) {
  QByteArray d;
  d.append(static_cast<char>(kind));
  d.append(static_cast<char>(segment & 0xFF));
  return d;
}

}  // namespace

QByteArray nameField(const QByteArray& name) {
  QByteArray f = name.left(kNameBytes);
  f.append(QByteArray(kNameBytes - f.size(), '\0'));
  return f;
}

DirectoryPage readDirectory(DeviceRequests& device, int segment, int first) {
  QByteArray d = head(kReadDirectory, segment);
  putLe(d, static_cast<quint64>(std::clamp(first, 0, 0xFFFF)), 2);
  DirectoryPage page;
  const DeviceReply reply = exchange(device, opcode::kDataLogger, d);
  if (!reply.answered()) return page;
  const QByteArray data = reply.data();
  if (data.size() < kFirstEntry) {
    page.outcome = Outcome::Malformed;
    return page;
  }
  page.usedSpace = le32(data, 2);
  page.freeSpace = le32(data, 6);
  page.more = data[10] != 0;
  const int n = static_cast<std::uint8_t>(data[11]);
  if (n > kMostEntriesPerReply || kFirstEntry + n * kEntryBytes > data.size()) {
    page.outcome = Outcome::Malformed;
    return page;
  }
  for (int i = 0; i < n; ++i) {
    const int at = kFirstEntry + i * kEntryBytes;
    page.entries.push_back({data.mid(at, kNameBytes), le32(data, at + kNameBytes)});
  }
  page.outcome = Outcome::Done;
  return page;
}

FileBytes readFileBytes(DeviceRequests& device, int segment, const QByteArray& name, int count, quint32 offset) {
  QByteArray d = head(kReadFileBytes, segment);
  d.append(nameField(name));
  count = std::clamp(count, 0, kMostBytesPerRead);
  putLe(d, static_cast<quint64>(count), 2);
  putLe(d, offset, 4);
  FileBytes out;
  const DeviceReply reply = exchange(device, opcode::kDataLogger, d);
  if (!reply.answered()) return out;
  const QByteArray data = reply.data();
  if (data.size() < kFirstFileByte) {
    out.outcome = Outcome::Malformed;
    return out;
  }
  const int n = static_cast<std::uint8_t>(data[1]) | (static_cast<std::uint8_t>(data[2]) << 8);
  // More bytes than were asked for, or than the reply holds, are no answer to trust.
  if (n > count || kFirstFileByte + n > data.size()) {
    out.outcome = Outcome::Malformed;
    return out;
  }
  out.bytes = data.mid(kFirstFileByte, n);
  out.outcome = Outcome::Done;
  return out;
}

bool deleteFile(DeviceRequests& device, int segment, const QByteArray& name) {
  QByteArray d = head(kDeleteFile, segment);
  d.append('\x01');
  d.append(nameField(name));
  return exchange(device, opcode::kDataLogger, d).answered();
}

}  // namespace dataloggerreq
