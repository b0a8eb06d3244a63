// UserDisplaySource: the reads and writes with a progress bar fall back on the plain ones.
#include "device/user_display_source.h"

#include "ui/controls.h"

bool UserDisplaySource::ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                                           ui::Label* label) {
  if (!ReadKivDisplay_960(iDisplayNumber, bytes)) return false;
  if (progress) progress->setVisible(false);
  if (label) label->setVisible(false);
  return true;
}

bool UserDisplaySource::ReadKivKeypadDisplay_960(QByteArray& buffer, KeypadTransfer& transfer) {
  transfer.done = transfer.total = 0;
  if (!ReadKivKeypadDisplay_960(buffer)) return false;
  transfer.done = transfer.total = buffer.size();
  return true;
}

bool UserDisplaySource::WriteKivKeypadDisplay_960(const QByteArray& buffer, KeypadTransfer& transfer) {
  transfer.done = 0;
  transfer.total = buffer.size();
  if (!WriteKivKeypadDisplay_960(buffer)) return false;
  transfer.done = transfer.total;
  return true;
}
