// UserDisplaySource: the flagship family's user displays and keypad display
// definition, of a device or of a ".960" file.
#pragma once

#include <QByteArray>

namespace ui {
class Label;
class ProgressBar;
}  // namespace ui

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
};
