// The simulated device's FSTs and its answers to the opcode 80 reads and writes.
#include "sim_fst.h"

#include <algorithm>

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"

namespace kivsim {

namespace {

constexpr int kCodeSizeParameter = 25;
constexpr int kDescriptionWidth = 40;

std::uint8_t byteAt(const QByteArray& data, int i) { return static_cast<std::uint8_t>(data[i]); }

QByteArray field(const QByteArray& text, int width) { return text.left(width).leftJustified(width, ' '); }

}  // namespace

void FstStore::setFst(int number, const Fst& fst) {
  memoryWritten_.reset();
  fsts_[number] = fst;
  storeSize(number);
}

void FstStore::attach(PointStore& store, int pointType) {
  store_ = &store;
  pointType_ = pointType;
  for (const auto& [number, fst] : fsts_) storeSize(number);
}

void FstStore::storeSize(int number) const {
  if (!store_) return;
  const auto it = fsts_.find(number);
  const int size = it == fsts_.end() ? 0 : static_cast<int>(it->second.code.size());
  QByteArray bytes;
  bytes.append(static_cast<char>(size & 0xFF));
  bytes.append(static_cast<char>((size >> 8) & 0xFF));
  store_->setValue(pointType_, number - 1, kCodeSizeParameter, bytes);
}

QByteArray FstStore::write80(const QByteArray& request, bool flagship) {
  const int number = byteAt(request, 1) + 1;
  Fst& fst = fsts_[number];
  switch (byteAt(request, 2)) {
    case 4: {
      if (!flagship || request.size() != 5) throw ErrorAnswer{kErrorInvalidRequest};
      const int size = byteAt(request, 3) | (byteAt(request, 4) << 8);
      fst.code = fst.code.left(size).leftJustified(size, '\0');
      break;
    }
    case 3: {
      const int versionWidth = flagship ? 10 : 8;
      if (request.size() != 3 + versionWidth + kDescriptionWidth) throw ErrorAnswer{kErrorInvalidRequest};
      fst.version = request.mid(3, versionWidth);
      fst.description = request.mid(3 + versionWidth, kDescriptionWidth);
      break;
    }
    case 2: {
      int offset = 0;
      QByteArray piece;
      if (flagship) {
        if (request.size() < 6 || request.size() != 6 + byteAt(request, 5)) throw ErrorAnswer{kErrorInvalidRequest};
        offset = byteAt(request, 3) | (byteAt(request, 4) << 8);
        piece = request.mid(6);
      } else {
        if (request.size() < 6) throw ErrorAnswer{kErrorInvalidRequest};
        offset = (byteAt(request, 3) << 8) | byteAt(request, 4);
        piece = request.mid(5);
      }
      if (fst.code.size() < offset + piece.size()) fst.code = fst.code.leftJustified(offset + piece.size(), '\0');
      fst.code.replace(offset, piece.size(), piece);
      break;
    }
    default:
      throw ErrorAnswer{kErrorInvalidRequest};
  }
  ++writes_;
  storeSize(number);
  return QByteArray();
}

QByteArray FstStore::answer80(const QByteArray& request, bool flagship) {
  if (request.size() >= 3 && byteAt(request, 0) == 1) return write80(request, flagship);
  if (request.size() < 3 || byteAt(request, 0) != 0) throw ErrorAnswer{kErrorInvalidRequest};
  const int index = byteAt(request, 1);
  const auto it = fsts_.find(index + 1);
  const Fst empty;
  const Fst& fst = it == fsts_.end() ? empty : it->second;
  switch (byteAt(request, 2)) {
    case 3:
      if (request.size() != 3) throw ErrorAnswer{kErrorInvalidRequest};
      return field(fst.version, flagship ? 10 : 8) + field(fst.description, kDescriptionWidth);
    case 2: {
      if (request.size() != 6) throw ErrorAnswer{kErrorInvalidRequest};
      if (refused_ == index + 1) throw ErrorAnswer{kErrorInvalidRequest};
      const int offset =
          flagship ? byteAt(request, 3) | (byteAt(request, 4) << 8) : (byteAt(request, 3) << 8) | byteAt(request, 4);
      const int count = std::min(
          {static_cast<int>(byteAt(request, 5)), replyLimit_, std::max(0, static_cast<int>(fst.code.size()) - offset)});
      const QByteArray piece = fst.code.mid(offset, count);
      if (!flagship) return piece;
      QByteArray reply;
      reply.append(static_cast<char>(index));
      reply.append(static_cast<char>(2));
      reply.append(static_cast<char>(piece.size()));
      return reply + piece;
    }
    default:
      throw ErrorAnswer{kErrorInvalidRequest};
  }
}

QByteArray FstStore::answer164(const QByteArray& request) {
  if (request.size() < 3) throw ErrorAnswer{kErrorInvalidRequest};
  const int address = byteAt(request, 0) | (byteAt(request, 1) << 8);
  const QByteArray bytes = request.mid(2);
  QByteArray memory = olderMemory();
  if (address + bytes.size() > memory.size()) throw ErrorAnswer{kErrorInvalidRequest};
  memory.replace(address, bytes.size(), bytes);
  // A memory move (command 1 with its FST index) is done at once: the
  // command byte goes back to 0 and the next one reports 4.
  constexpr int kCommandAt = 228;
  if (address == kCommandAt && !bytes.isEmpty() && bytes[0] == 1) {
    memory[kCommandAt] = 0;
    memory[kCommandAt + 1] = 4;
  }
  memoryWritten_ = memory;
  ++writes_;
  // The FSTs as the pointers and texts now give them.
  constexpr int kFsts = 4, kVersionAt = 20, kVersionWidth = 8, kDescriptionAt = 52, kPointersAt = 212, kCodeAt = 254;
  const auto le16 = [&memory](int at) { return byteAt(memory, at) | (byteAt(memory, at + 1) << 8); };
  for (int n = 1; n <= kFsts; ++n) {
    const int end = le16(kPointersAt + 2 * (n - 1));
    const int start = le16(kPointersAt + 8 + 2 * (n - 1));
    Fst fst;
    fst.version = memory.mid(kVersionAt + kVersionWidth * (n - 1), kVersionWidth);
    fst.description = memory.mid(kDescriptionAt + kDescriptionWidth * (n - 1), kDescriptionWidth);
    if (end >= start) fst.code = memory.mid(kCodeAt + start, end - start + 1);
    fsts_[n] = fst;
  }
  return QByteArray();
}

QByteArray FstStore::answer162(const QByteArray& request) {
  if (request.size() != 5 || byteAt(request, 0) != 16 || byteAt(request, 2) != kCodeSizeParameter)
    throw ErrorAnswer{kErrorInvalidRequest};
  if (store_) store_->setValue(pointType_, byteAt(request, 1), kCodeSizeParameter, request.mid(3, 2));
  ++writes_;
  return QByteArray();
}

QByteArray FstStore::olderMemory() const {
  if (memoryWritten_) return *memoryWritten_;
  constexpr int kFsts = 4;
  constexpr int kVersionAt = 20;
  constexpr int kVersionWidth = 8;
  constexpr int kDescriptionAt = 52;
  constexpr int kPointersAt = 212;
  constexpr int kCodeAt = 254;
  constexpr int kCodeAreaSize = 8000;
  QByteArray memory(kCodeAt, '\0');
  QByteArray code;
  const auto put16 = [&memory](int at, int value) {
    memory[at] = static_cast<char>(value & 0xFF);
    memory[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  for (int n = 1; n <= kFsts; ++n) {
    const auto it = fsts_.find(n);
    const Fst empty;
    const Fst& fst = it == fsts_.end() ? empty : it->second;
    memory.replace(kVersionAt + kVersionWidth * (n - 1), kVersionWidth, field(fst.version, kVersionWidth));
    memory.replace(kDescriptionAt + kDescriptionWidth * (n - 1), kDescriptionWidth,
                   field(fst.description, kDescriptionWidth));
    const int start = static_cast<int>(code.size());
    code += fst.code.left(kCodeAreaSize - start);
    put16(kPointersAt + 2 * (n - 1), static_cast<int>(code.size()) - 1);
    put16(kPointersAt + 8 + 2 * (n - 1), start);
  }
  return memory + code.leftJustified(kCodeAreaSize, '\0');
}

QByteArray FstStore::answer163(const QByteArray& request) const {
  if (request.size() != 3) throw ErrorAnswer{kErrorInvalidRequest};
  const int address = byteAt(request, 0) | (byteAt(request, 1) << 8);
  const int count = byteAt(request, 2);
  const QByteArray memory = olderMemory();
  if (address + count > memory.size()) throw ErrorAnswer{kErrorInvalidRequest};
  return memory.mid(address, count);
}

void installFstHandlers(Device& device, PointStore& store, FstStore& fsts) {
  const bool flagship = device.isFlagship();
  fsts.attach(store, flagship ? 96 : 16);
  device.setHandler(80, [&fsts, flagship](const QByteArray& data) { return fsts.answer80(data, flagship); });
  const int type = device.kivType();
  if (type == 2 || type == 3 || type == 16 || type == 18) {
    device.setHandler(163, [&fsts](const QByteArray& data) { return fsts.answer163(data); });
    device.setHandler(164, [&fsts](const QByteArray& data) { return fsts.answer164(data); }, Access::Write);
    device.setHandler(162, [&fsts](const QByteArray& data) { return fsts.answer162(data); }, Access::Write);
  }
}

}  // namespace kivsim
