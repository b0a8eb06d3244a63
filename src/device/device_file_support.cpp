// The device file services of a view: folder listing, open, block read,
// block write, close, delete, space and file size (opcode 203, functions 6,
// 1, 2, 3, 4, 5, 7 and 8).
#include "device/device_file_support.h"
#include "device/device_requests.h"
#include "dictionary/feature_support.h"

#include "device/cls_kiv.h"
#include "device/cls_kiv_request_support.h"
#include "device/device_file_requests_p.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/view_access.h"
#include "link/frame.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "runtime/failure.h"
#include "runtime/line_break.h"

#include <QIODevice>
#include <algorithm>
#include <limits>
#include "device/device_opcodes.h"

namespace DeviceFileSupport {

namespace {

using namespace devicefiles;

// Frame positions of the listing's request and replies (data from position 6).
constexpr int kListIndex = 7 + kPathField;  // 107, one byte
constexpr int kListMore = 7;
constexpr int kListCount = 8;
constexpr int kListNames = 9;
// The listing's start index is one byte, or two on the firmware that lists
// long folders: a folder never lists past it.
constexpr int kMaxListIndex = 255;
constexpr int kMaxLongListIndex = 32767;

DeviceRequests& configOf(ViewAccess* view) {
  if (!view || !view->Config())
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("There is no device to reach through this view."));
  return supported(view->Config()->as<DeviceRequests>());
}

// A text field of a request: one byte per character, the rest of the field 0.
void putField(frame::Buffer& tx, int position, int width, const QByteArray& bytes) {
  std::fill_n(tx.begin() + position, width, 0);
  std::copy(bytes.begin(), bytes.begin() + std::min<qsizetype>(bytes.size(), width), tx.begin() + position);
}

// The bytes of a path or name that the code page carries character for
// character. A character it cannot hold would go out as "?" and a zero
// character would end the field early: either would name another file, so
// the text is refused before anything is sent.
QByteArray carriedBytes(const QString& text, const QString& what) {
  const QByteArray bytes = rt::toAnsi(text);
  if (text.contains(QChar(0)) || rt::fromAnsi(bytes) != text) {
    throw rt::Error(rt::kInvalidArgument,
                    QStringLiteral("The %1 \"%2\" holds a character that cannot be sent to the device.")
                        .arg(what, QString(text).replace(QChar(0), QStringLiteral("\\0"))));
  }
  return bytes;
}

// The bytes of a path or a name that must go out whole in a field of
// `width` bytes: cut short it could name another file or folder.
QByteArray wholeFieldBytes(const QString& text, const QString& what, int width) {
  const QByteArray bytes = carriedBytes(text, what);
  if (bytes.size() > width)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The %1 is longer than %2 characters.").arg(what).arg(width));
  return bytes;
}

QByteArray pathBytes(const QString& path) { return wholeFieldBytes(path, QStringLiteral("path"), kPathField); }

// A name that a delete or a size request names a file by.
QByteArray wholeNameBytes(const QString& name) {
  return wholeFieldBytes(name, QStringLiteral("file name"), kNameField);
}

// A frame of the files opcode: its data length and function; the rest 0.
frame::Buffer fileFrame(std::uint8_t function, int dataLength) {
  frame::Buffer tx{};
  tx[frame::kPosOpcode] = opcode::kFiles;
  tx[frame::kPosDataLength] = static_cast<std::uint8_t>(dataLength);
  tx[frame::kPosData] = function;
  return tx;
}

// The request of a delete or a size: the function, the path and the name,
// both checked before anything is sent.
frame::Buffer fileNameRequest(std::uint8_t function, const QString& path, const QString& name) {
  frame::Buffer tx = fileFrame(function, 1 + kPathField + kNameField);
  putField(tx, frame::kPosData + 1, kPathField, pathBytes(path));
  putField(tx, frame::kPosData + 1 + kPathField, kNameField, wholeNameBytes(name));
  return tx;
}
constexpr int kFileNameRequestLength = frame::kPosData + 1 + kPathField + kNameField;  // 132

// A 32-bit number of a reply that the caller keeps signed: one above
// 2147483647 would turn negative, so it is refused.
qint32 signedValue(const frame::Buffer& rx, int position, const char* what) {
  const quint32 value = get32(rx, position);
  if (value > quint32(std::numeric_limits<qint32>::max())) {
    throw rt::Error(rt::kOverflow,
                    QStringLiteral("The device names %1 of %2 bytes, more than a signed 32-bit number holds.")
                        .arg(QLatin1String(what))
                        .arg(value));
  }
  return static_cast<qint32>(value);
}

bool putHandle(frame::Buffer& tx, const QString& handle) {
  const QByteArray bytes = rt::toAnsi(handle);
  if (handle.size() != kHandleBytes || bytes.size() != kHandleBytes) return false;
  std::copy(bytes.begin(), bytes.end(), tx.begin() + frame::kPosData + 1);
  return true;
}

// A frame on an open file: the function, then the file's handle; none for
// a handle that is not one.
std::optional<frame::Buffer> handleFrame(std::uint8_t function, int dataLength, const QString& handle) {
  frame::Buffer tx = fileFrame(function, dataLength);
  if (!putHandle(tx, handle)) return std::nullopt;
  return tx;
}

}  // namespace

QString netConfigFolder(qint16 kivType) { return devfamily::isMarlix237(kivType) ? QString() : QStringLiteral("/flash/data/"); }

std::optional<qint64> netConfigDeclaredSize(const QByteArray& bytes) {
  constexpr int kHeaderBytes = 20;
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  quint32 size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<quint32>(static_cast<quint8>(bytes[2 + i])) << (8 * i);
  return static_cast<qint32>(size);
}

QString rootFolder(qint16 kivType) {
  return devfamily::isFlagship(kivType) ? QStringLiteral("flash/data/") : QStringLiteral("root/");
}

ListingIndex listingIndexOf(qint16 kivType, const QString& protocolVersion) {
  return devfamily::hasFeature({"3.10", "2.20", "1.00"}, kivType, protocolVersion) ? ListingIndex::Long
                                                                                   : ListingIndex::Short;
}

QString listingPath(const QString& folder, qint16 kivType) {
  const QString root = rootFolder(kivType);
  const qsizetype at = folder.indexOf(root);
  return at < 0 ? root : folder.mid(at + root.size());
}

bool DeviceListFolder(ViewAccess* view, const QString& folder, const std::function<void(const QString&)>& entry) {
  DeviceRequests& config = configOf(view);
  const bool wide = listingIndexOf(view->KivType(), view->KivProtocolVersion()) == ListingIndex::Long;
  const int maxIndex = wide ? kMaxLongListIndex : kMaxListIndex;
  frame::Buffer tx = fileFrame(kList, (wide ? 3 : 2) + kPathField);
  putField(tx, frame::kPosData + 1, kPathField, pathBytes(listingPath(folder, view->KivType())));
  const int txLen = frame::kPosData + tx[frame::kPosDataLength];
  int index = 0;
  for (;;) {
    frame::Buffer rx{};
    int rxLen = 0;
    tx[kListIndex] = static_cast<std::uint8_t>(index & 0xFF);
    if (wide) tx[kListIndex + 1] = static_cast<std::uint8_t>(index >> 8);
    if (config.SendMessage(tx, txLen, rx, rxLen) != 0) return false;
    const int end = kivrequest::replyDataEnd(rx, rxLen);
    if (end < kListNames)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The reply holds no directory entries."));
    const bool more = rx[kListMore] != 0;
    const int count = rx[kListCount];
    if (count > 0) {
      QByteArray name;
      for (int i = kListNames; i < end; ++i) {
        if (rx[static_cast<std::size_t>(i)] != 0) {
          name.append(static_cast<char>(rx[static_cast<std::size_t>(i)]));
        } else {
          entry(rt::fromAnsi(name));
          name.clear();
        }
      }
    }
    if (!more) return true;
    // A device that promises more entries must send some, or the listing
    // would ask for the same entries for ever.
    if (count == 0)
      throw rt::Error(rt::kInvalidArgument, QStringLiteral("The device announces further entries but sends none."));
    index += count;
    if (index > maxIndex)
      throw rt::Error(rt::kOverflow, QStringLiteral("The folder holds more than %1 entries.").arg(maxIndex));
  }
}

rt::Result<QStringList> DeviceReadDirectory(ViewAccess* view, const QString& folder) {
  const QString failed = QStringLiteral("Read Device Directory Contents FAILED");
  try {
    QStringList names;
    if (DeviceListFolder(view, folder, [&names](const QString& name) { names << name; })) return names;
    return rt::Failure{rt::FailureKind::NoResponse, 0, failed, 0, 0};
  } catch (const rt::Error& e) {
    // A reply that does not add up, or a folder the request cannot carry:
    // said with the reason, after the listing's own words.
    const bool outside = e.number() == rt::kInvalidArgument || e.number() == rt::kOverflow ||
                         e.number() == rt::kSubscriptOutOfRange;
    if (!outside)
      return rt::Failure{rt::FailureKind::Program, e.number(),
                         rt::errorReportText(QStringLiteral("DeviceReadDirectory Error "), e), 0, 0};
    return rt::Failure{rt::FailureKind::BadReply, e.number(), failed + rt::kCrLf + e.description(), 0, 0};
  }
}

QString DeviceOpenFile(ViewAccess* view, const QString& path, const QString& name, int mode) {
  DeviceRequests& config = configOf(view);
  frame::Buffer tx = fileFrame(kOpen, 2 + kPathField + kNameField), rx{};
  int rxLen = 0;
  kivrequest::putByte(tx, frame::kPosData + 1, mode, "The mode");
  putField(tx, frame::kPosData + 2, kPathField, pathBytes(path));
  putField(tx, frame::kPosData + 2 + kPathField, kNameField, carriedBytes(name, QStringLiteral("file name")).left(kNameField));
  if (config.SendMessage(tx, frame::kPosData + 2 + kPathField + kNameField, rx, rxLen) != 0) return {};
  if (kivrequest::replyDataEnd(rx, rxLen) < frame::kPosData + 1 + kHandleBytes) return {};
  return rt::fromAnsi(QByteArray(reinterpret_cast<const char*>(rx.data()) + frame::kPosData + 1, kHandleBytes));
}

namespace {

// A progress bar followed by the bytes done of the whole.
TransferWatch barWatch(ui::ProgressBar* progress) {
  TransferWatch watch;
  if (progress)
    watch.progress = [progress](qint64 done, qint64 total) {
      if (total <= 0) return;
      const int max = static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
      if (progress->Max() != max) progress->setMax(max);
      progress->setValue(static_cast<int>(std::min<qint64>(done, max)));
    };
  return watch;
}

}  // namespace

bool DeviceReadFile(ViewAccess* view, const QString& handle, QIODevice& into, ui::ProgressBar* progress,
                    qint64 maxSize) {
  if (progress) progress->setValue(progress->Min());
  bool stopped = false;
  return DeviceReadFile(view, handle, into, barWatch(progress), stopped, maxSize);
}

bool DeviceReadFile(ViewAccess* view, const QString& handle, QIODevice& into, const TransferWatch& watch,
                    bool& stopped, qint64 maxSize) {
  stopped = false;
  try {
    DeviceRequests& config = configOf(view);
    std::optional<frame::Buffer> tx = handleFrame(kRead, 9, handle);
    if (!tx) return false;
    // The blocks are gathered first: the local file gets the whole device
    // file or nothing, never the part read before a failure or a stop.
    const std::optional<QByteArray> whole = readWhole(
        *tx, [&](frame::Buffer& request, frame::Buffer& rx, int& rxLen) {
          return config.SendMessage(request, frame::kPosData + 9, rx, rxLen);
        },
        [&watch, &stopped](quint32 read, quint32 size) {
          if (watch.progress) watch.progress(std::min<qint64>(read, size), size);
          if (watch.stop && watch.stop()) stopped = true;
          return !stopped;
        },
        maxSize < 0 ? clsKiv::kMaxDeviceFileSize : maxSize);
    if (!whole) return false;
    return whole->isEmpty() || into.write(*whole) == whole->size();
  } catch (const rt::Error&) {
    return false;
  }
}

bool DeviceReadFileStart(ViewAccess* view, const QString& handle, QByteArray& first, qint64& size) {
  try {
    DeviceRequests& config = configOf(view);
    std::optional<frame::Buffer> tx = handleFrame(kRead, 9, handle);
    if (!tx) return false;
    put32(*tx, kReadOffset, 0);
    frame::Buffer rx{};
    int rxLen = 0;
    if (config.SendMessage(*tx, frame::kPosData + 9, rx, rxLen) != 0) return false;
    const int end = kivrequest::replyDataEnd(rx, rxLen);
    if (end < kReadBytes) return false;
    const int n = rx[kReadCount];
    if (kReadBytes + n > end) return false;
    first = QByteArray(reinterpret_cast<const char*>(rx.data()) + kReadBytes, n);
    size = get32(rx, kReadSize);
    return true;
  } catch (const rt::Error&) {
    return false;
  }
}

bool DeviceWriteFile(ViewAccess* view, const QString& handle, const QByteArray& bytes, ui::ProgressBar* progress) {
  if (progress) {
    progress->setMax(static_cast<int>(std::max<qsizetype>(bytes.size(), 1)));
    progress->setValue(progress->Min());
  }
  bool stopped = false;
  return DeviceWriteFile(view, handle, bytes, barWatch(progress), stopped);
}

bool DeviceWriteFile(ViewAccess* view, const QString& handle, const QByteArray& bytes, const TransferWatch& watch,
                     bool& stopped) {
  stopped = false;
  try {
    DeviceRequests& config = configOf(view);
    if (bytes.size() > clsKiv::kMaxDeviceFileSize) return false;
    std::optional<frame::Buffer> request = handleFrame(kWrite, 0, handle);
    if (!request) return false;
    frame::Buffer& tx = *request;
    const quint32 total = static_cast<quint32>(bytes.size());
    // Every block names the index of the last byte of the whole content.
    // Empty content needs no block: the open for writing emptied the file.
    if (total == 0) return true;
    put32(tx, kWriteLast, total - 1);
    quint32 offset = 0;
    do {
      const int n = static_cast<int>(std::min<quint32>(total - offset, kMaxWriteBlock));
      frame::Buffer rx{};
      int rxLen = 0;
      put32(tx, kWriteOffset, offset);
      tx[kWriteCount] = static_cast<std::uint8_t>(n);
      std::copy_n(bytes.constData() + offset, n, tx.begin() + kWriteBytes);
      tx[frame::kPosDataLength] = static_cast<std::uint8_t>(14 + n);
      if (config.SendMessage(tx, kWriteBytes + n, rx, rxLen) != 0) return false;
      offset += static_cast<quint32>(n);
      if (watch.progress) watch.progress(offset, total);
      if (offset < total && watch.stop && watch.stop()) {
        stopped = true;
        return false;
      }
    } while (offset < total);
    return true;
  } catch (const rt::Error&) {
    return false;
  }
}

bool DeviceCloseFile(ViewAccess* view, const QString& handle) {
  try {
    DeviceRequests& config = configOf(view);
    std::optional<frame::Buffer> tx = handleFrame(kClose, 1 + kHandleBytes, handle);
    if (!tx) return false;
    frame::Buffer rx{};
    int rxLen = 0;
    return config.SendMessage(*tx, frame::kPosData + 1 + kHandleBytes, rx, rxLen) == 0;
  } catch (const rt::Error&) {
    return false;
  }
}

bool DeviceDeleteFile(ViewAccess* view, const QString& path, const QString& name) {
  DeviceRequests& config = configOf(view);
  frame::Buffer tx = fileNameRequest(kDelete, path, name);
  frame::Buffer rx{};
  int rxLen = 0;
  // The reply says nothing beyond the device's having taken the request.
  return config.SendMessage(tx, kFileNameRequestLength, rx, rxLen) == 0;
}

bool DeviceGetFileSize(ViewAccess* view, const QString& path, const QString& name, qint32& size) {
  DeviceRequests& config = configOf(view);
  frame::Buffer tx = fileNameRequest(kSize, path, name);
  frame::Buffer rx{};
  int rxLen = 0;
  if (config.SendMessage(tx, kFileNameRequestLength, rx, rxLen) != 0) return false;
  constexpr int kSizeAt = frame::kPosData + 1;
  if (kivrequest::replyDataEnd(rx, rxLen) < kSizeAt + 4) return false;
  size = signedValue(rx, kSizeAt, "a file");
  return true;
}

bool DeviceGetSpaceInfo(ViewAccess* view, std::array<qint32, 4>& values) {
  DeviceRequests& config = configOf(view);
  frame::Buffer tx = fileFrame(kSpace, 1);
  frame::Buffer rx{};
  int rxLen = 0;
  if (config.SendMessage(tx, frame::kPosData + 1, rx, rxLen) != 0) return false;
  constexpr int kValuesAt = frame::kPosData + 1;
  if (kivrequest::replyDataEnd(rx, rxLen) < kValuesAt + 4 * int(values.size())) return false;
  // All four are checked before any is handed on.
  static constexpr const char* kWhat[] = {"a space value", "a free space", "a used space", "a space value"};
  std::array<qint32, 4> read{};
  for (std::size_t i = 0; i < read.size(); ++i) read[i] = signedValue(rx, kValuesAt + 4 * static_cast<int>(i), kWhat[i]);
  values = read;
  return true;
}

}  // namespace DeviceFileSupport
