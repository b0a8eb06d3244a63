// kivsim::FstStore: the function sequence tables (FSTs) of a simulated
// device of the flagship series or of the general group: each FST's version
// and description texts and its code, read with opcode 80. The code size of
// each FST is also parameter 25 of its FST point, kept in the device's
// PointStore so that parameter reads and code reads agree.
//
// Request data (frame position 6 onward) and replies:
//   80 texts: 0, index, 3                         -> version (10 bytes flagship,
//                                                    8 others), description (40)
//   80 code:  0, index, 2, offset (2), count      -> flagship: index, 2, n, n bytes;
//             offset low byte first on the flagship    others: the n bytes
//             series, high byte first on the others
//   80 writes: 1, index, then as the reads with the item's bytes:
//     4, size (2, low first)                       flagship only: the code's size
//     3, version (10 flagship, 8 others), description (40)
//     2, offset (2), count, bytes                  flagship (offset low byte first)
//     2, offset (2, high byte first), bytes        others
//   a write answers no data; the code grows to take what is written.
// A code read past the code answers no bytes; a request of another shape is
// refused with the error reply (code 4).
//
// The older controllers (device types 2, 3, 16 and 18) keep their FSTs in
// one memory area read by address instead:
//   163: address (2, low byte first), count      -> the count bytes from the address
// Memory bytes 20 + 8 (n - 1) hold FST n's version (8 bytes), 52 + 40 (n - 1)
// its description (40), 212 the end pointers and 220 the start pointers of
// the four FSTs (2 bytes each, low byte first, offsets into the code area),
// and the code area starts at 254. FSTs 1 to 3 lie one after the other from
// offset 0, FST 4 at the end of the area (its end at 7999); an empty FST has
// its end one below its start.
// Opcode 164 writes the area by address; command byte 228 = 1 with an FST
// index in 229 asks for a memory move: the device packs the other FSTs of 1
// to 3 from offset 0 and puts the one asked for after them (FST 4 stays at
// the end), and reports the move done (0 in 228, 4 in 229) at a later read
// of the command bytes; command byte 228 = 2 with an FST index in 229 clears
// that FST. Opcode 162 writes an FST's code size. On the general group a code
// write of one zero byte at offset 0 clears the FST.
//
// Parameter 24 of an FST point is its run status, 0 stopped; parameter 25 its
// code size. Every write the device takes of an FST, of its memory area or
// of those two parameters goes into a write log, in order.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace kivsim {

class Device;
class PointStore;

class FstStore {
 public:
  struct Fst {
    QByteArray version;
    QByteArray description;
    QByteArray code;
  };

  // FST `number` (from 1); its code size goes into the attached store.
  void setFst(int number, const Fst& fst);
  const std::map<int, Fst>& fsts() const { return fsts_; }
  // Code replies carry at most this many bytes (a device answering short; 0: no
  // bytes at all); 240 by default. On the older controllers this holds for
  // reads of the code area.
  void setCodeReplyLimit(int bytes) { replyLimit_ = bytes; }
  // Every code read of FST `number` is refused (error code 4); 0: none.
  void refuseCodeOf(int number) { refused_ = number; }
  // A memory move of the older controllers is reported done at the `reads`-th
  // read of the command bytes after it was asked for (1 by default);
  // kMoveNeverDone: never.
  static constexpr int kMoveNeverDone = -1;
  void setMoveDoneAfter(int reads) { moveDoneAfter_ = reads; }
  // After `writes` more FST writes have been taken, the next one is refused
  // with the error reply (code 4), once; -1: none.
  void failWriteAfter(int writes) { failAfter_ = writes; }

  // FST `number`'s run status, parameter 24 of its FST point (0 stopped).
  int runStatus(int number) const;

  // Keeps parameter 25 of the FST points of `pointType` in `store` equal to the code sizes.
  void attach(PointStore& store, int pointType);
  // Reads (data byte 0 is 0) and writes (1) of opcode 80.
  QByteArray answer80(const QByteArray& request, bool flagship);
  // The opcode 80 and FST memory writes carried out so far.
  int writes() const { return writes_; }
  // The writes taken, one line each, in order:
  //   "80 FST n size S", "80 FST n texts", "80 FST n code at O count C",
  //   "80 FST n clear", "162 FST n size S", "164 move FST n", "164 clear FST n", "164 at A count C",
  //   "FST n parameter P = V" (parameters 24 and 25 by a list or whole-point write).
  const QStringList& writeLog() const { return log_; }
  void clearWriteLog() { log_.clear(); }
  // Logs a parameter write of an FST point (the device's parameter writes call it).
  void noteParameterWrite(int number, int parameter, qint64 value) {
    note(QStringLiteral("FST %1 parameter %2 = %3").arg(number).arg(parameter).arg(value));
  }
  // A code size written as parameter 25 (the general group): the code ends there.
  void takeCodeSize(int number, int size) {
    QByteArray& code = fsts_[number].code;
    if (size >= 0 && size != code.size()) code = code.left(size).leftJustified(size, '\0');
  }
  // Called with each line as it goes into the write log (kivsim --log-writes).
  void setWriteObserver(std::function<void(const QString&)> observer) { observer_ = std::move(observer); }
  int pointType() const { return pointType_; }
  QByteArray answer163(const QByteArray& request);
  // Writes of the older controllers' FST memory area (164: address, bytes)
  // and of an FST's code size (162: 16, index, 25, size). The area then
  // keeps what was written, and the FSTs are what its pointers give.
  QByteArray answer164(const QByteArray& request);
  QByteArray answer162(const QByteArray& request);
  // The older controllers' FST memory area as the FSTs make it.
  QByteArray olderMemory() const;

 private:
  void storeSize(int number) const;
  void note(const QString& line) {
    log_ << line;
    if (observer_) observer_(line);
  }
  QByteArray write80(const QByteArray& request, bool flagship);
  // Throws the error reply when the write fault is due.
  void takeWrite();
  // The FSTs as the memory area's pointers and texts give them.
  void fstsFromMemory(const QByteArray& memory);
  // The memory area with FSTs 1 to 3 packed from offset 0 in `order` and FST 4 at the end.
  QByteArray layOut(const QByteArray& header, const int (&order)[3]) const;
  void completeMove(QByteArray& memory);

  std::map<int, Fst> fsts_;
  PointStore* store_ = nullptr;
  int pointType_ = 0;
  int replyLimit_ = 240;
  int refused_ = 0;
  int writes_ = 0;
  int moveDoneAfter_ = 1;
  int failAfter_ = -1;
  int moveIndex_ = -1;  // the FST index of a move asked for and not yet done
  int moveReads_ = 0;
  QStringList log_;
  std::function<void(const QString&)> observer_;
  std::optional<QByteArray> memoryWritten_;  // the older controllers' area once written
};

// Makes `device` answer opcode 80 (opcode 163 on the older controllers) from `fsts` and attaches `store` under the
// device's FST point type (96 on the flagship series, else 16). Both must
// outlive the simulator's use of the handler.
void installFstHandlers(Device& device, PointStore& store, FstStore& fsts);

}  // namespace kivsim
