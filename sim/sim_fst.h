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
// The older controllers (device types 2 and 3) keep their FSTs in one memory
// area read by address instead:
//   163: address (2, low byte first), count      -> the count bytes from the address
// Memory bytes 20 + 8 (n - 1) hold FST n's version (8 bytes), 52 + 40 (n - 1)
// its description (40), 212 the end pointers and 220 the start pointers of
// the four FSTs (2 bytes each, low byte first, offsets into the code area),
// and the code area starts at 254. An empty FST has its end one below its start.
// Opcode 164 writes the area by address (a memory move, command byte 228 = 1,
// is done at once and reports 0 and 4 in bytes 228 and 229), opcode 162 an
// FST's code size.
#pragma once

#include <QByteArray>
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
  // Code replies carry at most this many bytes (a device answering short); 240 by default.
  void setCodeReplyLimit(int bytes) { replyLimit_ = bytes; }
  // Every code read of FST `number` is refused (error code 4); 0: none.
  void refuseCodeOf(int number) { refused_ = number; }

  // Keeps parameter 25 of the FST points of `pointType` in `store` equal to the code sizes.
  void attach(PointStore& store, int pointType);
  // Reads (data byte 0 is 0) and writes (1) of opcode 80.
  QByteArray answer80(const QByteArray& request, bool flagship);
  // The opcode 80 writes carried out so far.
  int writes() const { return writes_; }
  QByteArray answer163(const QByteArray& request) const;
  // Writes of the older controllers' FST memory area (164: address, bytes)
  // and of an FST's code size (162: 16, index, 25, size). The area then
  // keeps what was written, and the FSTs are what its pointers give.
  QByteArray answer164(const QByteArray& request);
  QByteArray answer162(const QByteArray& request);
  // The older controllers' FST memory area as the FSTs make it.
  QByteArray olderMemory() const;

 private:
  void storeSize(int number) const;
  QByteArray write80(const QByteArray& request, bool flagship);

  std::map<int, Fst> fsts_;
  PointStore* store_ = nullptr;
  int pointType_ = 0;
  int replyLimit_ = 240;
  int refused_ = 0;
  int writes_ = 0;
  std::optional<QByteArray> memoryWritten_;  // the older controllers' area once written
};

// Makes `device` answer opcode 80 (opcode 163 on the older controllers) from `fsts` and attaches `store` under the
// device's FST point type (96 on the flagship series, else 16). Both must
// outlive the simulator's use of the handler.
void installFstHandlers(Device& device, PointStore& store, FstStore& fsts);

}  // namespace kivsim
