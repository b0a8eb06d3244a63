// UserDisplaySource: the flagship family's user displays and keypad display
// definition, of a device or of a ".960" file.
#pragma once

#include <QByteArray>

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

class UserDisplaySource {
 public:
  virtual ~UserDisplaySource() = default;
  virtual bool ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes) = 0;
  // A user display read with a progress bar and a label, either of them null.
  // By default the plain read answers, and both are hidden once it succeeded.
  virtual bool ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                                  ui::Label* label);
  virtual bool ReadKivKeypadDisplay_960(QByteArray& buffer) = 0;
  virtual bool WriteKivKeypadDisplay_960(const QByteArray& buffer) = 0;
  // The keypad display moved with its progress. By default the plain read or
  // write answers at once: all or nothing of it counts as moved.
  virtual bool ReadKivKeypadDisplay_960(QByteArray& buffer, KeypadTransfer& transfer);
  virtual bool WriteKivKeypadDisplay_960(const QByteArray& buffer, KeypadTransfer& transfer);
};
