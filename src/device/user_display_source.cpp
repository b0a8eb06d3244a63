// UserDisplaySource: the display read with a progress bar falls back on the plain read.
#include "device/user_display_source.h"

#include "ui/controls.h"

bool UserDisplaySource::ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                                           ui::Label* label) {
  if (!ReadKivDisplay_960(iDisplayNumber, bytes)) return false;
  if (progress) progress->setVisible(false);
  if (label) label->setVisible(false);
  return true;
}
