// The simulated device's file system (its writes included) and transaction history.
#include "sim_files.h"
#include "sim_bytes.h"

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

#include <algorithm>

namespace kivsim {

namespace {

constexpr int kPathField = 100;
constexpr int kNameField = 25;
constexpr int kMaxWriteBlock = 230;
constexpr std::uint8_t kOpenForWriting = 4;
// Data bytes of a listing reply at most: what fits one frame.
constexpr int kMaxListingData = 248;
// The capacity of the file system the device reports unless told otherwise.
constexpr quint32 kCapacity = 4u * 1024 * 1024;

// A zero-filled text field up to its first 0 byte.
QByteArray field(const QByteArray& d, int from, int width) {
  QByteArray f = d.mid(from, width);
  const qsizetype end = f.indexOf('\0');
  return end < 0 ? f : f.left(end);
}

[[noreturn]] void refuse(int code) { throw ErrorAnswer{code}; }

}  // namespace

QString DeviceFiles::folderOf(const QByteArray& path) {
  QString folder = QString::fromLatin1(path);
  if (folder.startsWith(QLatin1Char('/'))) folder.remove(0, 1);
  // A root folder named without its closing "/" is the root folder too.
  if (folder == QLatin1String("flash/data") || folder == QLatin1String("root")) return QString();
  for (const QLatin1StringView root : {QLatin1StringView("flash/data/"), QLatin1StringView("root/")}) {
    if (folder.startsWith(root)) {
      folder.remove(0, root.size());
      break;
    }
  }
  // A folder named without its closing "/" is the same folder.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder.append(QLatin1Char('/'));
  return folder;
}

QString DeviceFiles::key(const QByteArray& path, const QByteArray& name) {
  return folderOf(path) + QLatin1Char('\n') + QString::fromLatin1(name);
}

void DeviceFiles::setFile(const QString& path, const QString& name, const QByteArray& contents) {
  files_[key(path.toLatin1(), name.toLatin1())] = contents;
}

bool DeviceFiles::hasFile(const QString& path, const QString& name) const {
  return files_.count(key(path.toLatin1(), name.toLatin1())) != 0;
}

QByteArray DeviceFiles::contents(const QString& path, const QString& name) const {
  const auto it = files_.find(key(path.toLatin1(), name.toLatin1()));
  return it == files_.end() ? QByteArray() : it->second;
}

void DeviceFiles::setTransaction(int segment, int number, const QByteArray& record, quint32 time) {
  transactions_[segment][number] = Transaction{record, time};
}

quint32 DeviceFiles::transactionTime(int segment, int number) const {
  const auto seg = transactions_.find(segment);
  if (seg == transactions_.end()) return 0;
  const auto t = seg->second.find(number);
  return t == seg->second.end() ? 0 : t->second.time;
}

void DeviceFiles::dropOldestTransaction(int segment) {
  auto seg = transactions_.find(segment);
  if (seg != transactions_.end() && !seg->second.empty()) seg->second.erase(seg->second.begin());
}

std::map<int, QByteArray> DeviceFiles::transactions(int segment) const {
  std::map<int, QByteArray> out;
  const auto seg = transactions_.find(segment);
  if (seg != transactions_.end())
    for (const auto& [number, t] : seg->second) out[number] = t.items;
  return out;
}

QByteArray DeviceFiles::answer203(const QByteArray& data) {
  if (data.isEmpty()) refuse(kErrorInvalidRequest);
  const int function = byteAt(data, 0);
  QByteArray reply(1, static_cast<char>(function));
  switch (function) {
    case 1: {
      if (data.size() != 2 + kPathField + kNameField) refuse(kErrorInvalidRequest);
      ++openRequests_;
      const QByteArray name = field(data, 2 + kPathField, kNameField);
      const QString k = key(field(data, 2, kPathField), name);
      // A file system keeps no file without a name.
      if (name.isEmpty()) refuse(kErrorInvalidParameter);
      if (!failOpenOf_.isEmpty() && QString::fromLatin1(name) == failOpenOf_) refuse(kErrorInvalidParameter);
      const bool writing = byteAt(data, 1) == kOpenForWriting;
      if (writing) files_[k].clear();
      else if (!files_.count(k)) refuse(kErrorInvalidParameter);
      const quint32 descriptor = nextDescriptor_++;
      open_[descriptor] = k;
      if (writing) writing_.insert(descriptor);
      readRequests_ = 0;
      writeRequests_ = 0;
      append32(reply, descriptor);
      return reply;
    }
    case 3: {
      if (data.size() < 14) refuse(kErrorInvalidRequest);
      const quint32 descriptor = word32At(data, 1);
      const quint32 last = word32At(data, 5);
      const quint32 offset = word32At(data, 9);
      const int n = byteAt(data, 13);
      if (data.size() != 14 + n || n > kMaxWriteBlock || offset > last + 1 || offset + n > last + 1)
        refuse(kErrorInvalidRequest);
      const auto it = open_.find(descriptor);
      if (it == open_.end()) refuse(kErrorInvalidParameter);
      if (writeRequests_++ == failWriteAt_) refuse(kErrorInvalidRequest);
      QByteArray& contents = files_[it->second];
      if (contents.size() < qsizetype(offset + n)) contents.resize(offset + n, '\0');
      contents.replace(offset, n, data.mid(14, n));
      return reply;
    }
    case 2: {
      if (data.size() != 9) refuse(kErrorInvalidRequest);
      const quint32 descriptor = word32At(data, 1);
      const quint32 offset = word32At(data, 5);
      const auto it = open_.find(descriptor);
      if (it == open_.end()) refuse(kErrorInvalidParameter);
      if (readRequests_++ == failReadAt_) refuse(kErrorInvalidRequest);
      if (!failReadsOf_.isEmpty() && it->second.section(QLatin1Char('\n'), 1) == failReadsOf_)
        refuse(kErrorInvalidRequest);
      const QByteArray& contents = files_[it->second];
      const int n = emptyBlocks_ || offset >= quint32(contents.size())
                        ? 0
                        : static_cast<int>(std::min<qint64>(std::min(blockSize_, kMaxBlock), contents.size() - offset));
      append32(reply, descriptor);
      append32(reply, static_cast<quint32>(reportedSize_ >= 0 ? reportedSize_ : contents.size()));
      append32(reply, offset);
      reply.append(static_cast<char>(n));
      reply.append(contents.mid(offset, n));
      return reply;
    }
    case 4: {
      if (data.size() != 5) refuse(kErrorInvalidRequest);
      ++closeRequests_;
      if (failClose_) refuse(kErrorInvalidRequest);
      const quint32 descriptor = word32At(data, 1);
      const auto it = open_.find(descriptor);
      if (it == open_.end()) refuse(kErrorInvalidParameter);
      const QString k = it->second;
      open_.erase(it);
      if (writing_.erase(descriptor) != 0 && written) {
        const qsizetype cut = k.indexOf(QLatin1Char('\n'));
        written(k.left(cut), k.mid(cut + 1), files_[k]);
      }
      return reply;
    }
    case 5: {
      if (data.size() != 1 + kPathField + kNameField) refuse(kErrorInvalidRequest);
      if (!failDeleteOf_.isEmpty() && QString::fromLatin1(field(data, 1 + kPathField, kNameField)) == failDeleteOf_)
        refuse(kErrorInvalidParameter);
      if (files_.erase(key(field(data, 1, kPathField), field(data, 1 + kPathField, kNameField))) == 0)
        refuse(kErrorInvalidParameter);
      return reply;
    }
    case 6:
      return answerListing(data);
    case 7:
      return answerSpace(data);
    case 8:
      return answerSize(data);
    default:
      refuse(kErrorInvalidRequest);
  }
}

QByteArray DeviceFiles::answerListing(const QByteArray& data) {
  // The start index is one byte, or two on the devices that list long folders.
  if (data.size() != 2 + kPathField && data.size() != 3 + kPathField) refuse(kErrorInvalidRequest);
  const int index = data.size() == 2 + kPathField ? byteAt(data, 1 + kPathField) : word16At(data, 1 + kPathField);
  ++listingRequests_;
  if (failListingFrom_ >= 0 && index >= failListingFrom_) refuse(kErrorInvalidRequest);
  if (!listingReplies_.isEmpty()) return listingReplies_.takeFirst();
  // The folder's own folders first (a leading "/"), then its files.
  const QString folder = folderOf(field(data, 1, kPathField));
  QList<QByteArray> names;
  for (const auto& [k, contents] : files_) {
    const QString in = k.left(k.indexOf(QLatin1Char('\n')));
    if (in.size() <= folder.size() || !in.startsWith(folder)) continue;
    const QByteArray sub = '/' + in.mid(folder.size()).section(QLatin1Char('/'), 0, 0).toLatin1();
    if (!names.contains(sub)) names << sub;
  }
  for (const auto& [k, contents] : files_)
    if (k.startsWith(folder + QLatin1Char('\n'))) names << k.mid(folder.size() + 1).toLatin1();
  QByteArray reply;
  reply.append(static_cast<char>(6));
  reply.append(static_cast<char>(0));  // more flag, set below
  reply.append(static_cast<char>(0));  // count, set below
  int count = 0;
  int next = index;
  while (next < names.size() && count < listPage_ &&
         reply.size() + names.at(next).size() + 1 <= kMaxListingData) {
    reply.append(names.at(next)).append('\0');
    ++count;
    ++next;
  }
  reply[1] = static_cast<char>(next < names.size() ? 1 : 0);
  reply[2] = static_cast<char>(count);
  return reply;
}

std::array<quint32, 4> DeviceFiles::space() const {
  quint32 used = 0;
  for (const auto& [k, contents] : files_) used += static_cast<quint32>(contents.size());
  return {kCapacity, used < kCapacity ? kCapacity - used : 0, used, static_cast<quint32>(files_.size())};
}

QByteArray DeviceFiles::answerSpace(const QByteArray& data) const {
  if (data.size() != 1) refuse(kErrorInvalidRequest);
  if (failSpace_) refuse(kErrorInvalidRequest);
  QByteArray values;
  for (const quint32 v : space_.value_or(space())) append32(values, v);
  QByteArray reply(1, static_cast<char>(7));
  return reply + (spaceReplyBytes_ >= 0 ? values.left(spaceReplyBytes_) : values);
}

QByteArray DeviceFiles::answerSize(const QByteArray& data) const {
  if (data.size() != 1 + kPathField + kNameField) refuse(kErrorInvalidRequest);
  const QByteArray name = field(data, 1 + kPathField, kNameField);
  if (!failSizeOf_.isEmpty() && QString::fromLatin1(name) == failSizeOf_) refuse(kErrorInvalidParameter);
  const auto it = files_.find(key(field(data, 1, kPathField), name));
  if (it == files_.end()) refuse(kErrorInvalidParameter);
  QByteArray reply(1, static_cast<char>(8));
  append32(reply, static_cast<quint32>(reportedSize_ >= 0 ? reportedSize_ : it->second.size()));
  return reply;
}

QByteArray DeviceFiles::answer206(const QByteArray& data) const {
  if (data.isEmpty()) refuse(kErrorInvalidRequest);
  const int function = byteAt(data, 0);
  if (function == 1) {
    if (data.size() != 4) refuse(kErrorInvalidRequest);
    const auto seg = transactions_.find(byteAt(data, 1));
    if (seg == transactions_.end()) refuse(kErrorInvalidParameter);
    // The offset counts the transactions listed already, oldest first.
    const int offset = word16At(data, 2);
    QByteArray entries;
    int skipped = 0, n = 0;
    bool more = false;
    for (const auto& [number, t] : seg->second) {
      if (skipped < offset) {
        ++skipped;
        continue;
      }
      if (n == listedPerReply_) {
        more = true;
        break;
      }
      append16(entries, number);
      append32(entries, t.time);
      ++n;
    }
    QByteArray reply;
    reply.append(static_cast<char>(1));
    reply.append(static_cast<char>(n));
    reply.append(static_cast<char>(more ? 1 : 0));
    reply.append(static_cast<char>(seg->first));
    append16(reply, offset);
    reply.append(QByteArray(9, '\0'));
    return reply + entries;
  }
  if (function == 2) {
    if (data.size() != 6) refuse(kErrorInvalidRequest);
    const auto seg = transactions_.find(byteAt(data, 1));
    if (seg == transactions_.end()) refuse(kErrorInvalidParameter);
    const auto t = seg->second.find(word16At(data, 2));
    if (t == seg->second.end()) refuse(kErrorInvalidParameter);
    const int offset = word16At(data, 4);
    const QByteArray block = t->second.items.mid(offset, transactionBlock_);
    const bool more = offset + block.size() < t->second.items.size();
    QByteArray reply;
    reply.append(static_cast<char>(2));
    reply.append(static_cast<char>(block.size() + 1));
    reply.append(static_cast<char>(more ? 1 : 0));
    return reply + block;
  }
  refuse(kErrorInvalidRequest);
}

namespace {

// The watch of one device's written files, kept with the device.
struct WrittenFilesWatch {
  FileWrittenWatch watch;
};

std::shared_ptr<WrittenFilesWatch> writtenFilesWatch(Device& device) {
  std::shared_ptr<WrittenFilesWatch> w = device.kept<WrittenFilesWatch>();
  if (!w) {
    w = std::make_shared<WrittenFilesWatch>();
    device.keep(w);
  }
  return w;
}

}  // namespace

void watchWrittenFiles(Device& device, FileWrittenWatch watch) { writtenFilesWatch(device)->watch = std::move(watch); }

void installFileHandlers(Device& device, DeviceFiles& files) {
  const std::weak_ptr<WrittenFilesWatch> weak = writtenFilesWatch(device);
  files.written = [weak](const QString& folder, const QString& name, const QByteArray& contents) {
    const std::shared_ptr<WrittenFilesWatch> w = weak.lock();
    if (w && w->watch) w->watch(folder, name, contents);
  };
  device.setHandler(opcode::kFiles, [&files](const QByteArray& data) {
    return files.answer203(data);
  });
  device.setHandler(opcode::kTransactions, [&files](const QByteArray& data) { return files.answer206(data); });
}

}  // namespace kivsim
