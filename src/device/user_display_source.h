// UserDisplaySource: the flagship family's user displays and keypad display
// definition, of a device or of a ".960" file.
#pragma once

#include <QByteArray>
#include <vector>

#include "runtime/failure.h"

namespace ui {
class Label;
class ProgressBar;
}  // namespace ui

// How far a keypad display transfer got: the bytes moved so far and the whole
// (for a write that failed, the bytes of the pieces the device took), and the
// progress bar, when one is given, that follows them.
struct KeypadTransfer {
  ui::ProgressBar* progress = nullptr;
  qint64 done = 0;
  qint64 total = 0;
};

// A user display goes into the device in blocks of at most this many bytes,
// so that a request stays within one frame.
inline constexpr int kMaxDisplayBlock = 220;
struct DisplayBlock {
  quint32 offset;
  int length;
  bool operator==(const DisplayBlock&) const = default;
};
// The blocks of a display of `total` bytes, in order from offset 0.
std::vector<DisplayBlock> displayBlocks(qsizetype total);

// How far a user display write got: the blocks of the display and those the
// device took (a write refused part-way leaves them in the slot), and the
// progress bar, when one is given, advanced by the bytes of each block sent.
struct DisplayWrite {
  ui::ProgressBar* progress = nullptr;
  int blocks = 0;
  int blocksTaken = 0;
};

class UserDisplaySource {
 public:
  virtual ~UserDisplaySource() = default;
  // One whole user display; shows nothing: a failure (the device's reply
  // that cannot be a display, no reply, a file row that holds none) comes
  // back as a value for the window that asked to tell. Test it with ok().
  virtual rt::Outcome ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes) = 0;
  // A user display read with a progress bar and a label, either of them null.
  // By default the plain read answers, and both are hidden once it succeeded.
  virtual rt::Outcome ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                                         ui::Label* label);
  // The keypad display definition, read and written whole. They show
  // nothing: a read or write that failed gives false, and keypadFailure()
  // says why when the status line has not (a reply that cannot be a
  // definition, a file that could not be read or changed, a fault).
  virtual bool ReadKivKeypadDisplay_960(QByteArray& buffer) = 0;
  virtual bool WriteKivKeypadDisplay_960(const QByteArray& buffer) = 0;
  // Why the last keypad display read or write failed; null after one that
  // worked, and after a refusal or a lost reply (the link said those).
  virtual const rt::Failure* keypadFailure() const { return nullptr; }
  // The keypad display moved with its progress. By default the plain read or
  // write answers at once: all or nothing of it counts as moved.
  virtual bool ReadKivKeypadDisplay_960(QByteArray& buffer, KeypadTransfer& transfer);
  virtual bool WriteKivKeypadDisplay_960(const QByteArray& buffer, KeypadTransfer& transfer);
  // A whole display image written into display slot `iDisplayIndex` (from
  // 0), block by block, each block carrying the image's whole length; false
  // when the device refused a block. A source without a device writes nothing.
  virtual bool WriteKivDisplay_960(qint16 iDisplayIndex, const QByteArray& bytes, DisplayWrite& transfer);
  // The display of slot `iDisplayIndex` removed: one write of no bytes.
  virtual bool RemoveKivDisplay_960(qint16 iDisplayIndex);
};
