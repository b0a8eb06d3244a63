// kivsim::KeypadDisplay: the keypad display definition of a simulated
// 960-family device, read and written in pieces (opcode 201). The user
// displays themselves are read through kivsim::UserData (opcode 100, kind 6).
//
// Request data (frame position 6 onward) and replies, numbers low byte first:
//   201/3 read:  3, offset (4)                          -> total (4), offset (4), the piece
//   201/0 write: 0, offset (4), n (4), total (4), n bytes -> 0
// A read piece holds at most pieceSize() bytes (240 fill a frame). A write
// whose lengths disagree, or that runs past its total, is refused with the
// error reply (code 4); a written definition replaces the old one once its
// last piece has arrived. Writes are refused (code 19) while the device's
// configuration is locked.
#pragma once

#include "kiv_sim.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

namespace kivsim {

class Device;

class KeypadDisplay {
 public:
  static constexpr int kMaxPiece = 240;

  void setDefinition(const QByteArray& definition) { definition_ = definition; }
  const QByteArray& definition() const { return definition_; }
  // Bytes of a read reply at most (1 to 240).
  void setPieceSize(int bytes);

  // --- faults on demand -------------------------------------------------------
  // The request with this index (from 0, reads and writes counted together) is refused.
  void failRequestAt(int index) { failAt_ = index; }
  // Every read reply names this total instead of the definition's (-1: the definition's).
  void reportTotal(qint64 total) { reportedTotal_ = total; }
  // Every read reply for an offset past 0 names this total (-1: as the first does).
  void reportLaterTotal(qint64 total) { laterTotal_ = total; }
  // Every read reply carries no bytes.
  void sendEmptyPieces(bool on) { emptyPieces_ = on; }

  // What the device saw: every write piece's offset, length and total.
  struct Piece {
    quint32 offset = 0, length = 0, total = 0;
    bool operator==(const Piece&) const = default;
  };
  const QList<Piece>& writes() const { return writes_; }
  int requests() const { return requests_; }

  QByteArray answer201(const QByteArray& request, bool configurationLocked);

 private:
  QByteArray read(const QByteArray& request) const;
  QByteArray write(const QByteArray& request);

  QByteArray definition_;
  QByteArray pending_;
  int pieceSize_ = kMaxPiece;
  int failAt_ = -1;
  qint64 reportedTotal_ = -1;
  qint64 laterTotal_ = -1;
  bool emptyPieces_ = false;
  int requests_ = 0;
  QList<Piece> writes_;
};

// Makes `device` answer opcode 201 from `keypad`, which must outlive the handler's use.
void installDisplayHandlers(Device& device, KeypadDisplay& keypad);

// The simulator's fault chooser for a device that goes silent in a transfer:
// the opcode-201 requests from this index on (as KeypadDisplay::requests()
// counts them, retries included) are carried out and not answered (a written
// piece is kept). `keypad` must outlive the chooser's use.
Simulator::FaultChooser keypadSilentFrom(const KeypadDisplay& keypad, int index);

}  // namespace kivsim
