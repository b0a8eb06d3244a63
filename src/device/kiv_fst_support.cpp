// Reading an FST's code size, texts and code from a connected device, by the
// road of the device's family.
#include "device/kiv_fst_support.h"
#include "device/device_requests.h"
#include "dictionary/feature_support.h"
#include "dictionary/device_families.h"

#include <span>
#include <algorithm>

#include "app/clock.h"
#include "device/fst_version_support.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "link/frame.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "link/link_services.h"
#include "device/device_opcodes.h"

namespace KivFstSupport {

namespace {

constexpr qint16 kCodeSizeParameter = 25;
constexpr int kCodeChunk = 240;
// Items of an opcode 80 request (data byte 2).
constexpr std::uint8_t kItemCode = 2;
constexpr std::uint8_t kItemTexts = 3;
// The older controllers' FST memory area.
constexpr int kOlderFsts = 4;
constexpr int kTextsBytes = 212;
constexpr int kVersionAt = 20;
constexpr int kVersionWidth = 8;
constexpr int kDescriptionAt = 52;
constexpr int kDescriptionWidth = 40;
constexpr int kPointersAt = 212;
constexpr int kPointersBytes = 16;
constexpr int kCodeAreaAt = 254;
constexpr int kCodeAreaSize = 8000;
constexpr int kOlderChunkPause = 50;

enum class Road { None, Older, Flagship, General };

Road roadOf(qint16 kivType) {
  switch (kivType) {
    case 1:
      return Road::None;
    case 2:
    case 3:
    case 16:
    case 18:
      return Road::Older;
    case 6:
    case 11:
    case 15:
      return Road::Flagship;
    default:
      return Road::General;
  }
}

ConfigSource& configOf(ViewAccess& view) {
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(91, QStringLiteral("The view has no device."));
  return *config;
}

std::uint8_t fstIndex(qint16 fstNumber, Road road) {
  const int limit = road == Road::Older ? kOlderFsts : 256;
  if (fstNumber < 1 || fstNumber > limit)
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("There is no FST %1 on this device.").arg(fstNumber));
  return static_cast<std::uint8_t>(fstNumber - 1);
}

// One exchange: `data` goes from frame byte 6 on; the reply's data is given back.
qint16 exchange(ConfigSource& config, std::uint8_t opcode, const QByteArray& data, QByteArray& replyData) {
  frame::Buffer tx{}, rx{};
  tx[frame::kPosOpcode] = opcode;
  tx[frame::kPosDataLength] = static_cast<std::uint8_t>(data.size());
  std::copy(data.begin(), data.end(), tx.begin() + frame::kPosData);
  int rxLen = 0;
  const qint16 result = supported(config.as<DeviceRequests>()).SendMessage(tx, frame::kPosData + static_cast<int>(data.size()), rx, rxLen);
  replyData.clear();
  if (result != 0) return result;
  // Only what the length byte promises and what arrived before the CRC counts.
  const int promised = frame::kPosData + rx[frame::kPosDataLength];
  const int arrived = std::min(rxLen, frame::kFrameSize) - 2;
  const int end = std::max(frame::kPosData, std::min(promised, arrived));
  replyData = QByteArray(reinterpret_cast<const char*>(rx.data()) + frame::kPosData, end - frame::kPosData);
  return 0;
}

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v & 0xFF));
  return out;
}

// A reply that does not answer the read: the device's fault, not the program's.
struct BadFstReply {
  QString sentence;
};

[[noreturn]] void badReply(const QString& what) { throw BadFstReply{what}; }

// The failure of a read that met a reply it could not use or a run-time error.
rt::Outcome replyFailure(const BadFstReply& bad) {
  return {kFstRunTimeFailure, rt::Failure{rt::FailureKind::BadReply, 0, bad.sentence}};
}

rt::Outcome runTimeFailure(const char* place, const rt::Error& e) {
  return {kFstRunTimeFailure,
          rt::Failure{rt::FailureKind::Program, e.number(), rt::errorReportText(QString::fromLatin1(place), e)}};
}

// Memory bytes [at, at + count) of an older controller's FST memory area.
qint16 readOlderMemory(ConfigSource& config, int at, int count, QByteArray& out) {
  const qint16 result = exchange(config, opcode::kReadFstMemory, bytes({at, at >> 8, count}), out);
  if (result != 0) return result;
  if (out.size() < count)
    badReply(QStringLiteral("The FST memory reply holds %1 of %2 bytes.").arg(out.size()).arg(count));
  return 0;
}

// Bytes of an older controller's text, control bytes and bytes above 127 as blanks.
QString olderText(const QByteArray& memory, int at, int width) {
  QByteArray text = memory.mid(at, width);
  for (char& c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 32 || b > 127) c = ' ';
  }
  return rt::trimBlanks(rt::fromAnsi(text));
}

quint16 le16(const QByteArray& data, int at) {
  return static_cast<quint16>(static_cast<std::uint8_t>(data[at]) | (static_cast<std::uint8_t>(data[at + 1]) << 8));
}

// Every code chunk must bring bytes: a device that answers short is asked
// for the rest, one that answers nothing ends the read as failed, so the
// code is never stored incomplete. Copies the `received` bytes at `at` of
// the reply to `code` from `filled` on and gives their number.
int takeChunk(const QByteArray& reply, int at, int received, int asked, int filled, QByteArray& code) {
  if (received < 1) badReply(QStringLiteral("The FST code reply holds no code at offset %1.").arg(filled));
  if (received > asked)
    badReply(QStringLiteral("The FST code reply brings %1 bytes where %2 were asked for.").arg(received).arg(asked));
  std::copy_n(reply.constBegin() + at, received, code.begin() + filled);
  return received;
}

// The general group's code offsets, data bytes 3 and 4, go high byte first.
void putOffsetHighFirst(QByteArray& request, int offset) {
  if (!FST_Put_I2(request, 3, static_cast<qint16>(offset)))
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("FstSupport: FST_Put_I2: no room for an offset."));
}

}  // namespace

bool FST_Put_I2(QByteArray& buffer, int index, qint16 value) {
  if (index < 0 || index + 1 >= buffer.size()) return false;
  const auto raw = static_cast<quint16>(value);
  buffer[index] = static_cast<char>(raw >> 8);
  buffer[index + 1] = static_cast<char>(raw & 0xFF);
  return true;
}

qint16 FstPointType(qint16 kivType) { return devfamily::isFlagship(kivType) ? 96 : 16; }

namespace {

// Parameter 25 of FSTs `first` to `first + count - 1`, each checked to be a code size.
rt::Outcome readSizes(ViewAccess& view, qint16 first, qint16 count, std::vector<qint32>& sizes) {
  sizes.clear();
  ParameterList list;
  for (qint16 n = first; n < first + count; ++n)
    list.push_back({{FstPointType(view.KivType()), n, kCodeSizeParameter}, {}});
  rt::Outcome result = configOf(view).ReadValues(list);
  if (!result.ok()) return result;
  if (list.size() != static_cast<std::size_t>(count)) throw rt::Error(rt::kSubscriptOutOfRange);
  std::vector<qint32> read;
  for (const ParameterEntry& row : list) {
    const qint32 value = rt::cLng(leadingNumberOf(row.value));
    if (value < 0 || value > 0xFFFF)
      badReply(QStringLiteral("FST %1 has a code size of %2 bytes, which no FST can hold.")
                   .arg(row.key.PointNumber)
                   .arg(value));
    read.push_back(value);
  }
  sizes = std::move(read);
  return 0;
}

}  // namespace

rt::Outcome ReadFstCodeSize(ViewAccess& view, qint16 fstNumber, qint32& size) {
  size = 0;
  try {
    std::vector<qint32> sizes;
    rt::Outcome result = readSizes(view, fstNumber, 1, sizes);
    if (result.ok()) size = sizes.front();
    return result;
  } catch (const BadFstReply& bad) {
    return replyFailure(bad);
  } catch (const rt::Error& e) {
    size = 0;
    return runTimeFailure("ReadFstCodeSize Error ", e);
  }
}

rt::Outcome ReadFstCodeSizes(ViewAccess& view, qint16 count, std::vector<qint32>& sizes) {
  sizes.clear();
  if (count < 1) return 0;
  try {
    return readSizes(view, 1, count, sizes);
  } catch (const BadFstReply& bad) {
    sizes.clear();
    return replyFailure(bad);
  } catch (const rt::Error& e) {
    sizes.clear();
    return runTimeFailure("ReadFstCodeSize Error ", e);
  }
}

rt::Outcome ReadFstVersionInfo(ViewAccess& view, qint16 fstNumber, QString& version, QString& description) {
  version.clear();
  description.clear();
  try {
    const Road road = roadOf(view.KivType());
    if (road == Road::None) return 0;
    ConfigSource& config = configOf(view);
    const std::uint8_t index = fstIndex(fstNumber, road);
    QByteArray reply;
    if (road == Road::Older) {
      const qint16 result = readOlderMemory(config, 0, kTextsBytes, reply);
      if (result != 0) return result;
      version = olderText(reply, kVersionAt + kVersionWidth * index, kVersionWidth);
      description = olderText(reply, kDescriptionAt + kDescriptionWidth * index, kDescriptionWidth);
      return 0;
    }
    const int versionWidth = road == Road::Flagship ? 10 : kVersionWidth;
    qint16 result = 0;
    {
      // The texts come whole, at their own length: a code chunk (the late
      // reply of an earlier request) is dropped and the link waits on.
      const ReplyCheck check([length = versionWidth + kDescriptionWidth](std::span<const std::uint8_t> frame) {
        return frame[frame::kPosDataLength] == length;
      }, false);
      result = exchange(config, opcode::kFst, bytes({0, index, kItemTexts}), reply);
    }
    if (result != 0) return result;
    if (reply.size() < versionWidth + kDescriptionWidth)
      badReply(QStringLiteral("The FST texts reply holds %1 bytes.").arg(reply.size()));
    version = rt::trimBlanks(rt::fromAnsi(reply.left(versionWidth)));
    description = rt::trimBlanks(rt::fromAnsi(reply.mid(versionWidth, kDescriptionWidth)));
    return 0;
  } catch (const BadFstReply& bad) {
    version.clear();
    description.clear();
    return replyFailure(bad);
  } catch (const rt::Error& e) {
    version.clear();
    description.clear();
    return runTimeFailure("ReadFstVersionInfo Error ", e);
  }
}

rt::Outcome ReadFstCode(ViewAccess& view, qint16 fstNumber, qint32 size, QByteArray& code) {
  try {
    const Road road = roadOf(view.KivType());
    if (road == Road::None) return 0;
    if (size < 0 || size > code.size())
      throw rt::Error(rt::kSubscriptOutOfRange,
                      QStringLiteral("%1 code bytes do not fit in %2.").arg(size).arg(code.size()));
    ConfigSource& config = configOf(view);
    const std::uint8_t index = fstIndex(fstNumber, road);
    QByteArray reply;
    // An empty FST has no code to read (on the older controllers its end lies one below its start).
    if (size == 0) return 0;

    if (road == Road::Older) {
      qint16 result = readOlderMemory(config, kPointersAt, kPointersBytes, reply);
      if (result != 0) return result;
      const int end = le16(reply, 2 * index);
      const int start = le16(reply, 8 + 2 * index);
      if (end < start || end >= kCodeAreaSize)
        badReply(QStringLiteral("FST %1 lies outside the code area (%2 to %3).").arg(fstNumber).arg(start).arg(end));
      const int wanted = std::min(size, end - start + 1);
      int filled = 0;
      while (filled < wanted) {
        app::delay(kOlderChunkPause);
        const int count = std::min(wanted - filled, kCodeChunk);
        const int at = kCodeAreaAt + start + filled;
        result = exchange(config, opcode::kReadFstMemory, bytes({at, at >> 8, count}), reply);
        if (result != 0) return result;
        filled += takeChunk(reply, 0, static_cast<int>(reply.size()), count, filled, code);
      }
      return 0;
    }

    int filled = 0;
    while (filled < size) {
      const int count = std::min(size - filled, kCodeChunk);
      QByteArray request = bytes({0, index, kItemCode, filled, filled >> 8, count});
      if (road != Road::Flagship) putOffsetHighFirst(request, filled);
      qint16 result = 0;
      {
        // A chunk never brings more than asked: a longer one answers an
        // earlier chunk's request that timed out, and the link drops it and
        // waits on. The flagship's chunk also echoes its FST and names its
        // length; the other families' is the code alone.
        const ReplyCheck check([flagship = road == Road::Flagship, count, index](std::span<const std::uint8_t> frame) {
          if (!flagship) return frame[frame::kPosDataLength] <= count;
          if (frame.size() <= static_cast<std::size_t>(frame::kPosData + 2) || frame[frame::kPosDataLength] < 3)
            return true;
          const int brought = frame[frame::kPosData + 2];
          return frame[frame::kPosData] == index && brought <= count && frame[frame::kPosDataLength] == 3 + brought;
        }, false);
        result = exchange(config, opcode::kFst, request, reply);
      }
      if (result != 0) return result;
      int received = 0;
      int at = 0;
      if (road == Road::Flagship) {
        if (reply.size() < 3) badReply(QStringLiteral("The FST code reply holds %1 bytes.").arg(reply.size()));
        received = static_cast<std::uint8_t>(reply[2]);
        at = 3;
        if (at + received > reply.size())
          badReply(
              QStringLiteral("The FST code reply counts %1 bytes and holds %2.").arg(received).arg(reply.size() - at));
      } else {
        received = static_cast<int>(reply.size());
      }
      filled += takeChunk(reply, at, received, count, filled, code);
    }
    return 0;
  } catch (const BadFstReply& bad) {
    return replyFailure(bad);
  } catch (const rt::Error& e) {
    return runTimeFailure("ReadFstCode Error ", e);
  }
}

namespace {

constexpr std::uint8_t kItemSize = 4;
constexpr int kWriteChunk = 235;
constexpr int kOlderWriteChunk = 200;
constexpr int kOlderWritePause = 60;
constexpr int kCommandAt = 228;
constexpr int kMoveWaitMs = 20000;

// The types whose FSTs the program leaves alone.
bool takesNoFst(qint16 kivType) {
  return !devfamily::isListedType(kivType);
}

// A text in a field of `width` bytes: blank-padded, cut at the width.
QByteArray textField(const QString& text, int width) { return rt::toAnsi(text.leftJustified(width, QLatin1Char(' '), true)); }

QByteArray le16Bytes(int value) { return bytes({value, value >> 8}); }

qint16 writeOlderMemory(ConfigSource& config, int at, const QByteArray& data) {
  QByteArray reply;
  return exchange(config, opcode::kWriteFstMemory, le16Bytes(at) + data, reply);
}

// Code offsets are 16-bit signed on every device type.
void checkedSize(qint32 value) {
  if (value < 0 || value > 32767) throw rt::Error(rt::kOverflow, QStringLiteral("Code size %1").arg(value));
}

}  // namespace

rt::Outcome WriteFstSize_(ViewAccess& view, qint16 fstNumber, qint32 size) {
  try {
    const qint16 type = view.KivType();
    if (takesNoFst(type)) return 0;
    checkedSize(size);
    const Road road = roadOf(type);
    ConfigSource& config = configOf(view);
    const std::uint8_t index = fstIndex(fstNumber, road);
    QByteArray reply;
    if (road == Road::Older) {
      if (size > kCodeAreaSize)
        throw rt::Error(rt::kOverflow, QStringLiteral("Code size %1 is beyond the FST memory.").arg(size));
      app::delay(kOlderWritePause);
      return exchange(config, opcode::kWriteFstSizeOlder, bytes({16, index, kCodeSizeParameter}) + le16Bytes(size), reply);
    }
    if (road == Road::Flagship) return exchange(config, opcode::kFst, bytes({1, index, kItemSize}) + le16Bytes(size), reply);
    const ParameterKey codeSize{16, fstNumber, kCodeSizeParameter};
    return config.WriteValues({{codeSize, ParameterValue::text(QString::number(size))}});
  } catch (const rt::Error& e) {
    return runTimeFailure("WriteFstSize_ Error ", e);
  }
}

rt::Outcome WriteFstInfo_(ViewAccess& view, qint16 fstNumber, const QString& version, const QString& description) {
  try {
    const qint16 type = view.KivType();
    if (takesNoFst(type))
      return {kFstRunTimeFailure, rt::Failure{rt::FailureKind::Program, 0,
                                              QStringLiteral("Device type %1 keeps no FST.").arg(type)}};
    const Road road = roadOf(type);
    ConfigSource& config = configOf(view);
    const std::uint8_t index = fstIndex(fstNumber, road);
    if (road == Road::Older) {
      app::delay(kOlderWritePause);
      if (const qint16 written = writeOlderMemory(config, kVersionAt + kVersionWidth * index, textField(version, kVersionWidth));
          written != 0)
        return written;
      app::delay(kOlderWritePause);
      return writeOlderMemory(config, kDescriptionAt + kDescriptionWidth * index,
                              textField(description, kDescriptionWidth));
    }
    const int versionWidth = road == Road::Flagship ? 10 : kVersionWidth;
    QByteArray reply;
    return exchange(config, opcode::kFst,
                    bytes({1, index, kItemTexts}) + textField(version, versionWidth) +
                        textField(description, kDescriptionWidth),
                    reply);
  } catch (const rt::Error& e) {
    return runTimeFailure("WriteFstInfo_ Error ", e);
  }
}

rt::Outcome WriteFstToKiv_(ViewAccess& view, qint16 fstNumber, const QByteArray& code) {
  // A step of the older road's that failed, in the words a person is told.
  const auto fail = [](const char* text) {
    return rt::Outcome(kFstRunTimeFailure, rt::Failure{rt::FailureKind::DeviceRefused, 0, QString::fromLatin1(text)});
  };
  try {
    const Road road = roadOf(view.KivType());
    ConfigSource& config = configOf(view);
    const std::uint8_t index = fstIndex(fstNumber, road);
    const int length = static_cast<int>(code.size());
    checkedSize(length);
    QByteArray reply;
    // Code that cannot fit the older controllers' area is refused before the move.
    if (road == Road::Older && length > kCodeAreaSize) return fail("Not enough FST memory available.");
    if (road != Road::Older) {
      for (int offset = 0; offset < length; offset += kWriteChunk) {
        const int count = std::min(kWriteChunk, length - offset);
        QByteArray head = road == Road::Flagship ? bytes({1, index, kItemCode, offset, offset >> 8, count})
                                                 : bytes({1, index, kItemCode, 0, 0});
        if (road != Road::Flagship) putOffsetHighFirst(head, offset);
        if (const qint16 written = exchange(config, opcode::kFst, head + code.mid(offset, count), reply); written != 0)
          return written;
      }
      return 0;
    }

    // The device moves its FST memory together first, then reports 0 and 4
    // in the command bytes.
    if (writeOlderMemory(config, kCommandAt, bytes({1, index})) != 0)
      return fail("Write FST request move memory FAILED.");
    const qint64 began = app::msecs();
    qint16 askFailed = 0;
    bool late = false;
    const bool moved = app::pollEverySecond(
        [&] {
          askFailed = exchange(config, opcode::kReadFstMemory, bytes({kCommandAt, kCommandAt >> 8, 2}), reply);
          if (askFailed != 0) return app::Poll::GiveUp;
          if (app::msecs() - began > kMoveWaitMs) {
            late = true;
            return app::Poll::GiveUp;
          }
          return reply.size() >= 2 && reply[0] == 0 && reply[1] == 4 ? app::Poll::Done : app::Poll::Again;
        },
        // The deadline is the poll's own; the wait's limit only stops a clock that never moves.
        kMoveWaitMs + 2000, true);
    if (askFailed != 0) return askFailed;
    if (!moved || late) return fail("Move FST memory FAILED.");
    try {
      if (readOlderMemory(config, kPointersAt, kPointersBytes, reply) != 0)
        return fail("Write FST FST start/end pointers FAILED.");
    } catch (const BadFstReply&) {
      return fail("Write FST FST start/end pointers FAILED.");
    }
    int ends[kOlderFsts], starts[kOlderFsts];
    for (int n = 0; n < kOlderFsts; ++n) {
      ends[n] = le16(reply, 2 * n);
      starts[n] = le16(reply, 8 + 2 * n);
    }
    if (index == kOlderFsts - 1)
      starts[index] = kCodeAreaSize - 1 - length;
    else
      ends[index] = starts[index] + length - 1;
    // An empty FST ends one below its start, in 16 bits: one at offset 0
    // ends at 0xFFFF and takes no room.
    int used = 0;
    for (int n = 0; n < kOlderFsts; ++n) used += (ends[n] - starts[n] + 1) & 0xFFFF;
    if (used > kCodeAreaSize || starts[index] < 0) return fail("Not enough FST memory available.");
    // From here on a failure leaves the FST part-written: its size, some of
    // its code or its pointers are not what the device will run.
    const auto failPartWay = [fstNumber](const char* text) {
      return rt::Outcome(kFstRunTimeFailure,
                         rt::Failure{rt::FailureKind::DeviceRefused, 0,
                                     QString::fromLatin1(text) +
                                         QStringLiteral("\r\nFST %1 in the device is incomplete.").arg(fstNumber)});
    };
    if (!WriteFstSize_(view, fstNumber, length).ok()) return failPartWay("Write FST size FAILED.");
    for (int offset = 0; offset < length; offset += kOlderWriteChunk) {
      app::delay(kOlderWritePause);
      if (writeOlderMemory(config, kCodeAreaAt + starts[index] + offset, code.mid(offset, kOlderWriteChunk)) != 0)
        return failPartWay("Write FST code FAILED.");
    }
    QByteArray pointers;
    for (int n = 0; n < kOlderFsts; ++n) pointers += le16Bytes(ends[n]);
    for (int n = 0; n < kOlderFsts; ++n) pointers += le16Bytes(starts[n]);
    app::delay(kOlderWritePause);
    if (writeOlderMemory(config, kPointersAt, pointers) != 0) return failPartWay("Write FST start/end pointers FAILED.");
    return 0;
  } catch (const rt::Error& e) {
    return runTimeFailure("WriteFstToKiv_ Error ", e);
  }
}

rt::Outcome FstVersionInfoReader::readFstVersion(ViewAccess* view, qint16 fstNumber, QString& version,
                                                 QString& description) {
  if (!view) {
    version.clear();
    description.clear();
    return kFstRunTimeFailure;
  }
  return ReadFstVersionInfo(*view, fstNumber, version, description);
}

}  // namespace KivFstSupport

namespace KivFstSupport {

rt::Outcome ClearFstCode_(ViewAccess& view, qint16 fstNumber) {
  try {
    const qint16 type = view.KivType();
    const Road road = roadOf(type);
    ConfigSource& config = configOf(view);
    const std::uint8_t index = fstIndex(fstNumber, road);
    QByteArray reply;
    // The clear command of the FST memory area.
    if (road == Road::Older) return exchange(config, opcode::kWriteFstMemory, le16Bytes(kCommandAt) + bytes({2, index}), reply);
    // A code size of 0.
    if (road == Road::Flagship) return exchange(config, opcode::kFst, bytes({1, index, kItemSize, 0, 0}), reply);
    // One zero code byte at offset 0.
    if (type == 10) return exchange(config, opcode::kFst, bytes({1, index, kItemCode, 0, 0, 0}), reply);
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("Device type %1 has no FST clear.").arg(type));
  } catch (const rt::Error& e) {
    return runTimeFailure("ClearFstCode_ Error ", e);
  }
}

}  // namespace KivFstSupport
