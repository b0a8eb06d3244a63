// The simulated device's FSTs and its answers to the opcode 80 reads and writes.
#include "sim_fst.h"

#include <algorithm>

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// Keeps a simulated device's FSTs and answers the requests that read and write them, in two forms:
// opcode 80 addresses one FST at a time, while the older controllers expose a single memory area
// holding the texts, pointers and code of four. That area is laid out from the stored FSTs until a
// write replaces it with a raw copy, which is then parsed back into them. Moving an FST is asked
// for by a write and completed by later reads of the command bytes. Attaching a point store comes
// first for code sizes to show up as parameters.
constexpr int kCodeSizeParameter = 25;
constexpr int kRunStatusParameter = 24;
constexpr int kDescriptionWidth = 40;
// The older controllers' FST memory area.
constexpr int kOlderFsts = 4;
// The header's tables adjoin: four versions of 8 bytes from 20 end at 52, four descriptions of 40
// end at 212, and the pointers, four ends and then four starts of 2 bytes, end at the command
// bytes at 228.
constexpr int kVersionAt = 20;
constexpr int kVersionWidth = 8;
constexpr int kDescriptionAt = 52;
constexpr int kPointersAt = 212;
constexpr int kCommandAt = 228;
constexpr int kCodeAt = 254;
constexpr int kCodeAreaSize = 8000;
constexpr std::uint8_t kMoveCommand = 1;
constexpr std::uint8_t kClearCommand = 2;
constexpr std::uint8_t kMoveDone = 4;

void put16(QByteArray& data, int at, int value) {
  data[at] = static_cast<char>(value & 0xFF);
  data[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}


// Cuts or pads with blanks to the exact width, since a text of another length would shift the
// fields behind it.
QByteArray field(const QByteArray& text, int width) { return text.left(width).leftJustified(width, ' '); }

}  // namespace

// Dropping the raw area makes the next memory read lay it out afresh with the new FST.
void FstStore::setFst(int number, const Fst& fst) {
  memoryWritten_.reset();
  fsts_[number] = fst;
  storeSize(number);
}

// FSTs set before there was a store had their sizes skipped, so they are stored now.
void FstStore::attach(PointStore& store, int pointType) {
  store_ = &store;
  pointType_ = pointType;
  for (const auto& [number, fst] : fsts_) storeSize(number);
}

// FST numbers count from 1 and points from 0. An unknown FST gets size 0; 300 bytes are stored as
// 2C 01.
void FstStore::storeSize(int number) const {
  if (!store_) return;
  const auto it = fsts_.find(number);
  const int size = it == fsts_.end() ? 0 : static_cast<int>(it->second.code.size());
  QByteArray bytes;
  bytes.append(static_cast<char>(size & 0xFF));
  bytes.append(static_cast<char>((size >> 8) & 0xFF));
  store_->setValue(pointType_, number - 1, kCodeSizeParameter, bytes);
}

int FstStore::runStatus(int number) const {
  if (!store_) return 0;
  const QByteArray value = store_->value(pointType_, number - 1, kRunStatusParameter);
  return value.isEmpty() ? 0 : static_cast<std::uint8_t>(value[0]);
}

// A negative failAfter_ means no fault. With 2, two writes pass and the third is refused; the
// counter is then -1, so later writes pass again.
void FstStore::takeWrite() {
  if (failAfter_ < 0) return;
  if (failAfter_-- > 0) return;
  throw ErrorAnswer{kErrorInvalidRequest};
}

QByteArray FstStore::write80(const QByteArray& request, bool flagship) {
  const int number = byteAt(request, 1) + 1;
  takeWrite();
  Fst& fst = fsts_[number];
  switch (byteAt(request, 2)) {
    case 4: {
      if (!flagship || request.size() != 5) throw ErrorAnswer{kErrorInvalidRequest};
      const int size = word16At(request, 3);
      // Both shortens and extends; added bytes are zero.
      fst.code = fst.code.left(size).leftJustified(size, '\0');
      note(QStringLiteral("80 FST %1 size %2").arg(number).arg(size));
      break;
    }
    case 3: {
      const int versionWidth = flagship ? 10 : 8;
      if (request.size() != 3 + versionWidth + kDescriptionWidth) throw ErrorAnswer{kErrorInvalidRequest};
      fst.version = request.mid(3, versionWidth);
      fst.description = request.mid(3 + versionWidth, kDescriptionWidth);
      note(QStringLiteral("80 FST %1 texts").arg(number));
      break;
    }
    case 2: {
      int offset = 0;
      QByteArray piece;
      if (flagship) {
        if (request.size() < 6 || request.size() != 6 + byteAt(request, 5)) throw ErrorAnswer{kErrorInvalidRequest};
        offset = word16At(request, 3);
        piece = request.mid(6);
      } else {
        if (request.size() < 6) throw ErrorAnswer{kErrorInvalidRequest};
        // The offset is high byte first here and low byte first on the flagship: 300 is 01 2C
        // here, 2C 01 there. There is no count byte either, so the data starts one byte earlier.
        offset = (byteAt(request, 3) << 8) | byteAt(request, 4);
        piece = request.mid(5);
      }
      // Type 10 takes one zero byte at offset 0 as the clear of the FST.
      if (!flagship && offset == 0 && piece == QByteArray(1, '\0')) {
        fst.code.clear();
        note(QStringLiteral("80 FST %1 clear").arg(number));
        break;
      }
      // A write past the end fills the gap with zeros: 20 bytes at 150 into 100 bytes of code give
      // 170. A write inside leaves the rest as it was, so it does not shorten the code.
      if (fst.code.size() < offset + piece.size()) fst.code = fst.code.leftJustified(offset + piece.size(), '\0');
      fst.code.replace(offset, piece.size(), piece);
      note(QStringLiteral("80 FST %1 code at %2 count %3").arg(number).arg(offset).arg(piece.size()));
      break;
    }
    default:
      throw ErrorAnswer{kErrorInvalidRequest};
  }
  ++writes_;
  storeSize(number);
  return QByteArray();
}

// The first byte selects write (1) or read (0). An FST that was not set reads as blank texts and
// no code rather than as an error.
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
          flagship ? word16At(request, 3) : (byteAt(request, 3) << 8) | byteAt(request, 4);
      // The piece is bounded by the count asked for, the reply limit and the code left: 100 bytes
      // at 250 of a 300-byte FST give at most 50. An offset past the end gives an empty piece.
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

// Replaces FSTs 1 to 4 with what the area holds, but leaves the code size parameter as it is.
void FstStore::fstsFromMemory(const QByteArray& memory) {
  for (int n = 1; n <= kOlderFsts; ++n) {
    const int end = word16At(memory, kPointersAt + 2 * (n - 1));
    const int start = word16At(memory, kPointersAt + 8 + 2 * (n - 1));
    Fst fst;
    fst.version = memory.mid(kVersionAt + kVersionWidth * (n - 1), kVersionWidth);
    fst.description = memory.mid(kDescriptionAt + kDescriptionWidth * (n - 1), kDescriptionWidth);
    // The end pointer is inclusive: start 0 and end 99 are 100 bytes. An empty FST has its end one
    // below its start; at start 0 that is stored as 0xFFFF, which the upper bound rejects.
    if (end >= start && end < kCodeAreaSize) fst.code = memory.mid(kCodeAt + start, end - start + 1);
    fsts_[n] = fst;
  }
}

// FST 4 sits against the end of the code area, and the other three are packed from offset 0 in the
// given order. The free room lies between them, and code that would run into FST 4 is cut.
QByteArray FstStore::layOut(const QByteArray& header, const int (&order)[3]) const {
  QByteArray memory = header.left(kCodeAt).leftJustified(kCodeAt, '\0');
  QByteArray code;
  const Fst empty;
  const auto fstOf = [&](int n) -> const Fst& {
    const auto it = fsts_.find(n);
    return it == fsts_.end() ? empty : it->second;
  };
  const Fst& last = fstOf(kOlderFsts);
  const int lastStart = kCodeAreaSize - static_cast<int>(std::min<qsizetype>(last.code.size(), kCodeAreaSize));
  for (int n : order) {
    const int start = static_cast<int>(code.size());
    code += fstOf(n).code.left(lastStart - start);
    put16(memory, kPointersAt + 2 * (n - 1), static_cast<int>(code.size()) - 1);
    put16(memory, kPointersAt + 8 + 2 * (n - 1), start);
  }
  put16(memory, kPointersAt + 2 * (kOlderFsts - 1), kCodeAreaSize - 1);
  put16(memory, kPointersAt + 8 + 2 * (kOlderFsts - 1), lastStart);
  code = code.leftJustified(lastStart, '\0') + last.code.right(kCodeAreaSize - lastStart);
  return memory + code;
}

// The move packs the other FSTs of 1 to 3 from offset 0 and puts the one
// asked for after them, so that it can grow into the free room.
void FstStore::completeMove(QByteArray& memory) {
  // layOut takes the code from the stored FSTs, so they must first be brought up to date with the
  // area.
  fstsFromMemory(memory);
  int order[3] = {1, 2, 3};
  if (moveIndex_ >= 0 && moveIndex_ < 3) {
    int k = 0;
    for (int n = 1; n <= 3; ++n)
      if (n != moveIndex_ + 1) order[k++] = n;
    // Moving FST 1 gives the order 2, 3, 1. An index outside 0 to 2 keeps 1, 2, 3.
    order[2] = moveIndex_ + 1;
  }
  memory = layOut(memory, order);
  memory[kCommandAt] = 0;
  memory[kCommandAt + 1] = static_cast<char>(kMoveDone);
  moveIndex_ = -1;
}

QByteArray FstStore::answer164(const QByteArray& request) {
  if (request.size() < 3) throw ErrorAnswer{kErrorInvalidRequest};
  const int address = word16At(request, 0);
  const QByteArray bytes = request.mid(2);
  QByteArray memory = olderMemory();
  // Checked ahead of takeWrite(), so a request out of range does not use up the fault countdown.
  if (address + bytes.size() > memory.size()) throw ErrorAnswer{kErrorInvalidRequest};
  takeWrite();
  memory.replace(address, bytes.size(), bytes);
  ++writes_;
  if (address == kCommandAt && bytes.size() >= 2 && byteAt(bytes, 0) == kMoveCommand) {
    // The move is just noted here; answer163 carries it out.
    moveIndex_ = byteAt(bytes, 1);
    moveReads_ = 0;
    note(QStringLiteral("164 move FST %1").arg(moveIndex_ + 1));
  } else if (address == kCommandAt && bytes.size() >= 2 && byteAt(bytes, 0) == kClearCommand) {
    // The clear command empties the FST; the area is laid out again without it.
    const int number = byteAt(bytes, 1) + 1;
    fstsFromMemory(memory);
    fsts_[number].code.clear();
    // Without the raw copy the area is rebuilt from the stored FSTs, with the command bytes back
    // at zero.
    memoryWritten_.reset();
    storeSize(number);
    note(QStringLiteral("164 clear FST %1").arg(number));
    return QByteArray();
  } else {
    note(QStringLiteral("164 at %1 count %2").arg(address).arg(bytes.size()));
  }
  memoryWritten_ = memory;
  fstsFromMemory(memory);
  return QByteArray();
}

// Sets the size parameter alone; the stored code keeps its length.
QByteArray FstStore::answer162(const QByteArray& request) {
  if (request.size() != 5 || byteAt(request, 0) != 16 || byteAt(request, 2) != kCodeSizeParameter)
    throw ErrorAnswer{kErrorInvalidRequest};
  takeWrite();
  const int size = word16At(request, 3);
  if (store_) store_->setValue(pointType_, byteAt(request, 1), kCodeSizeParameter, request.mid(3, 2));
  ++writes_;
  note(QStringLiteral("162 FST %1 size %2").arg(byteAt(request, 1) + 1).arg(size));
  return QByteArray();
}

QByteArray FstStore::olderMemory() const {
  if (memoryWritten_) return *memoryWritten_;
  QByteArray header(kCodeAt, '\0');
  for (int n = 1; n <= kOlderFsts; ++n) {
    const auto it = fsts_.find(n);
    const Fst empty;
    const Fst& fst = it == fsts_.end() ? empty : it->second;
    header.replace(kVersionAt + kVersionWidth * (n - 1), kVersionWidth, field(fst.version, kVersionWidth));
    header.replace(kDescriptionAt + kDescriptionWidth * (n - 1), kDescriptionWidth,
                   field(fst.description, kDescriptionWidth));
  }
  return layOut(header, {1, 2, 3});
}

QByteArray FstStore::answer163(const QByteArray& request) {
  if (request.size() != 3) throw ErrorAnswer{kErrorInvalidRequest};
  const int address = word16At(request, 0);
  int count = byteAt(request, 2);
  QByteArray memory = olderMemory();
  if (address + count > memory.size()) throw ErrorAnswer{kErrorInvalidRequest};
  // A read of the command bytes while a move is asked for: done at the read the move takes.
  if (moveIndex_ >= 0 && address <= kCommandAt && address + count > kCommandAt) {
    ++moveReads_;
    if (moveDoneAfter_ != kMoveNeverDone && moveReads_ >= moveDoneAfter_) {
      completeMove(memory);
      memoryWritten_ = memory;
    }
  }
  // The reply limit applies to reads that start in the code; header reads come back whole.
  if (address >= kCodeAt) count = std::min(count, std::max(0, replyLimit_));
  return memory.mid(address, count);
}

// The handlers and the observer hold the FstStore by reference, so it must outlive their use by
// the device and the point store.
void installFstHandlers(Device& device, PointStore& store, FstStore& fsts) {
  const bool flagship = device.isFlagship();
  fsts.attach(store, flagship ? 96 : 16);
  device.setHandler(opcode::kFst, [&fsts, flagship](const QByteArray& data) { return fsts.answer80(data, flagship); });
  const int type = device.kivType();
  if (type == 2 || type == 3 || type == 16 || type == 18) {
    device.setHandler(opcode::kReadFstMemory, [&fsts](const QByteArray& data) { return fsts.answer163(data); });
    device.setHandler(opcode::kWriteFstMemory, [&fsts](const QByteArray& data) { return fsts.answer164(data); }, Access::Write);
    device.setHandler(opcode::kWriteFstSizeOlder, [&fsts](const QByteArray& data) { return fsts.answer162(data); }, Access::Write);
  }
  // Parameter writes of an FST's run status or code size go into the write log.
  // On the general group the code size written ends the code there.
  const bool older = type == 2 || type == 3 || type == 16 || type == 18;
  store.setWriteObserver([&fsts, older, flagship](int pointType, int point, int parameter, const QByteArray& bytes) {
    if (pointType != fsts.pointType() || (parameter != kRunStatusParameter && parameter != kCodeSizeParameter)) return;
    qint64 value = 0;
    // Assembled low byte first; bytes beyond the eighth are ignored.
    for (int i = 0; i < bytes.size() && i < 8; ++i) value |= static_cast<qint64>(byteAt(bytes, i)) << (8 * i);
    fsts.noteParameterWrite(point + 1, parameter, value);
    if (parameter == kCodeSizeParameter && !older && !flagship) fsts.takeCodeSize(point + 1, static_cast<int>(value));
  });
}

}  // namespace kivsim
