// ui::RichTextBox: text with coloured runs on a QTextEdit, as the program's
// code writes it (SelStart, SelLength, SelColor, SelText), saved to and loaded
// from rich-text (RTF) or plain text files. The RTF written and read is the
// small part of the format such text needs: one font, a colour table, colour
// changes, paragraphs, line breaks, tabs and characters beyond ASCII.
#pragma once

#include "ui/control.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <vector>

class QTextDocument;
class QTextEdit;

namespace ui {

// The file formats of SaveFile and LoadFile.
enum RichTextFormat : int { kRtfFormat = 0, kTextFormat = 1 };

// Change is raised by every change of the text, typed or made by code.
// Line breaks are CR LF in Text and SelText and count two in SelStart and SelLength.
class RichTextBox : public Control {
 public:
  explicit RichTextBox(QWidget* parent);

  QString Text() const;
  // Replaces the whole text, in the default colour.
  void setText(const QString& text);
  // Setting SelStart clears the selection; the next SelText takes the colour
  // of the text at the caret unless SelColor is set after it.
  int SelStart() const;
  void setSelStart(int start);
  int SelLength() const;
  void setSelLength(int length);
  QString SelText() const;
  // Replaces the selection (or inserts at the caret), caret after it.
  void setSelText(const QString& text);
  // The colour at the start of the selection.
  QColor SelColor() const;
  // Colours the selection; without one, the text inserted or typed next.
  void setSelColor(const QColor& colour);
  bool Locked() const;
  void setLocked(bool locked);

  // The text with its colours as an RTF document.
  QByteArray TextRTF() const;
  // Replaces the text with that of an RTF document (rt::Error 5 for bytes that are not RTF).
  void setTextRTF(const QByteArray& rtf);
  // Writes the text to a file, whole or not at all (db::writeWholeFile: rt::Error 75
  // with the reason, or db::FileInUse);
  // plain text is written in the ANSI code page with CR LF line breaks.
  void SaveFile(const QString& path, int format = kRtfFormat);
  // Reads a file written so (rt::Error 53 when it does not exist, 75 when it cannot be read).
  void LoadFile(const QString& path, int format = kRtfFormat);

  QTextEdit* textEdit() const { return edit_; }

 private:
  QTextEdit* edit_;
  QColor insertColour_;  // set by SelColor without a selection; invalid: the caret's colour
};

// A document as RTF in the ANSI code page: the one font `font`, then a colour
// table of `leadingColours` followed by the other colours in the order they
// are first used; text without a colour of its own takes the reader's default.
QByteArray rtfFromDocument(const QTextDocument& document, const QFont& font,
                           const std::vector<QColor>& leadingColours = {});

// Replaces the document's content with the text and colours of an RTF
// document. Returns false, leaving the document unchanged, for bytes that
// are not RTF.
bool documentFromRtf(const QByteArray& rtf, QTextDocument& document);

}  // namespace ui
