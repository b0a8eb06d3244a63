// UserDisplaySource: the reads and writes with a progress bar fall back on the plain ones.
#include "device/user_display_source.h"

#include "ui/controls.h"

#include <algorithm>

std::vector<DisplayBlock> displayBlocks(qsizetype total) {
  std::vector<DisplayBlock> out;
  for (qsizetype offset = 0; offset < total; offset += kMaxDisplayBlock)
    out.push_back({static_cast<quint32>(offset), static_cast<int>(std::min<qsizetype>(kMaxDisplayBlock, total - offset))});
  return out;
}

bool UserDisplaySource::WriteKivDisplay_960(qint16, const QByteArray& bytes, DisplayWrite& transfer) {
  transfer.blocks = static_cast<int>(displayBlocks(bytes.size()).size());
  transfer.blocksTaken = 0;
  return false;
}

bool UserDisplaySource::RemoveKivDisplay_960(qint16) { return false; }

rt::Outcome UserDisplaySource::ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& bytes, ui::ProgressBar* progress,
                                                  ui::Label* label) {
  rt::Outcome read = ReadKivDisplay_960(iDisplayNumber, bytes);
  if (!read.ok()) return read;
  if (progress) progress->setVisible(false);
  if (label) label->setVisible(false);
  return read;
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
