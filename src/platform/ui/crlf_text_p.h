// Private helpers of the text controls: documents keep one LF per line break,
// the program's texts have CR LF, and positions in the program's text count
// a line break as two characters.
#pragma once

#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "runtime/line_break.h"

namespace ui::detail {

inline QString withCrLf(QString text) { return text.replace(QLatin1Char('\n'), rt::kCrLf); }

inline QString withLf(QString text) {
  text.replace(rt::kCrLf, QStringLiteral("\n"));
  return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// A position in the document as a position in the CR LF text.
inline int crLfPosition(const QString& doc, int pos) {
  return pos + static_cast<int>(doc.left(pos).count(QLatin1Char('\n')));
}

// A position in the CR LF text as a position in the document.
inline int documentPosition(const QString& doc, int pos) {
  int i = 0;
  for (int p = 0; i < doc.size() && p < pos; ++i) p += doc[i] == QLatin1Char('\n') ? 2 : 1;
  return i;
}

// The start of a text editor's selection (its caret when none) in the CR LF text.
template <class Edit>
int crLfSelStart(const Edit& edit) {
  const QTextCursor c = edit.textCursor();
  return crLfPosition(c.document()->toPlainText(), c.selectionStart());
}

// Puts a text editor's caret at `start` of the CR LF text and selects
// `length` characters from there; neither goes past the end of the text.
template <class Edit>
void selectCrLf(Edit& edit, int start, int length) {
  QTextCursor c = edit.textCursor();
  const QString doc = c.document()->toPlainText();
  const auto at = [&doc](int pos) { return std::min<int>(documentPosition(doc, pos), static_cast<int>(doc.size())); };
  c.setPosition(at(start));
  if (length > 0) c.setPosition(at(start + length), QTextCursor::KeepAnchor);
  edit.setTextCursor(c);
}

}  // namespace ui::detail
