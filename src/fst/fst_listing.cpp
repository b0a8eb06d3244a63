// The FST listings as runs of text and in the editor's output pane.
#include "fst/fst_listing.h"
#include "runtime/line_break.h"

#include <QColor>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace fst {

// Dark enough to read on the pane's white, apart from the errors' red.
const QColor kWarningColour(0xB0, 0x5A, 0x00);

void FstListingText::append(const QString& text, ListingColour colour) {
  if (text.isEmpty()) return;
  if (!runs_.empty() && runs_.back().colour == colour) {
    runs_.back().text += text;
    return;
  }
  runs_.push_back({text, colour});
}

QString FstListingText::text() const {
  QString all;
  for (const Run& r : runs_) all += r.text;
  return all;
}

QString FstListingText::text(ListingColour colour) const {
  QString all;
  for (const Run& r : runs_)
    if (r.colour == colour) all += r.text;
  return all;
}

void FstListingPane::clear() {
  if (pane_) pane_->clear();
}

void FstListingPane::append(const QString& text, ListingColour colour) {
  if (!pane_ || text.isEmpty()) return;
  QTextCursor cursor(pane_->document());
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(colour == ListingColour::Red     ? QColor(Qt::red)
                       : colour == ListingColour::Amber ? kWarningColour
                                                        : QColor(Qt::black));
  // The listing's columns line up only in a fixed-pitch font: Courier New
  // where the desktop has it, else the desktop's own fixed font.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  format.setFontFamilies({QStringLiteral("Courier New"), fixed.family()});
  format.setFontFixedPitch(true);
  format.setFontStyleHint(QFont::Monospace);
  // The pane keeps one paragraph per listing line.
  QString lines = text;
  lines.replace(rt::kCrLf, QLatin1String("\n"));
  cursor.insertText(lines, format);
}

void FstListingPane::scrollToEnd() {
  if (!pane_) return;
  pane_->moveCursor(QTextCursor::End);
  if (QScrollBar* bar = pane_->verticalScrollBar()) bar->setValue(bar->maximum());
}

}  // namespace fst
