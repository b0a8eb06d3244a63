// The rich text box on a QTextEdit, and the RTF writer and reader of its text.
#include "ui/rich_text_box.h"

#include "runtime/ansi.h"
#include "runtime/error.h"
#include "ui/crlf_text_p.h"

#include <QFile>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cctype>

namespace ui {
namespace {

// The CR LF text helpers of the text controls.
using namespace detail;

// The document's text with LF line breaks (a cursor's selection has U+2029).
QString plain(QString text) {
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text.replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// --- Writing RTF ------------------------------------------------------------------

void appendRtfText(QByteArray& out, const QString& text) {
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == u'\t') {
      out += "\\tab ";
    } else if (u == QChar::LineSeparator) {
      out += "\\line ";
    } else if (u < 0x20) {
      out += QByteArray("\\'") + QByteArray::number(u, 16).rightJustified(2, '0');
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      // RTF's Unicode escape is a signed 16-bit number, with '?' for readers without it.
      out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
    }
  }
}

int colourIndex(std::vector<QColor>& table, const QTextCharFormat& format) {
  if (!format.hasProperty(QTextFormat::ForegroundBrush)) return 0;  // the reader's default colour
  const QColor c = format.foreground().color();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].rgb() == c.rgb()) return static_cast<int>(i) + 1;
  table.push_back(c);
  return static_cast<int>(table.size());
}

// --- Reading RTF ------------------------------------------------------------------

class RtfReader {
 public:
  explicit RtfReader(const QByteArray& rtf) : in_(rtf) {}

  bool read(QTextDocument& document) {
    if (!in_.startsWith("{\\rtf")) return false;
    document.setPlainText(QString());
    cursor_ = QTextCursor(&document);
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '{') {
        stack_.push_back(state_);
      } else if (c == '}') {
        flush();
        if (stack_.empty()) break;
        state_ = stack_.back();
        stack_.pop_back();
      } else if (c == '\\') {
        controlSymbol();
      } else if (c == '\r' || c == '\n') {
        // Line breaks of the file itself carry nothing.
      } else if (state_.destination == Destination::Colours) {
        if (c == ';') endColour();
      } else {
        text(QChar(rt::fromAnsi(QByteArray(1, c)).at(0)));
      }
    }
    flush();
    return true;
  }

 private:
  enum class Destination { Text, Colours, Skipped };
  struct State {
    Destination destination = Destination::Text;
    int colour = 0;
    int unicodeSkip = 1;
  };

  void controlSymbol() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      controlWord();
      return;
    }
    ++pos_;
    switch (c) {
      case '\\':
      case '{':
      case '}': text(QLatin1Char(c)); break;
      case '\'': {
        const QByteArray hex = in_.mid(pos_, 2);
        pos_ += 2;
        bool ok = false;
        const int byte = hex.toInt(&ok, 16);
        if (ok) text(rt::fromAnsi(QByteArray(1, static_cast<char>(byte))).at(0));
        break;
      }
      case '*': state_.destination = Destination::Skipped; break;
      case '~': text(QChar(0xA0)); break;
      case '\r':
      case '\n': paragraph(); break;
      default: break;
    }
  }

  void controlWord() {
    const qsizetype start = pos_;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
    const QByteArray word = in_.mid(start, pos_ - start);
    bool hasParam = false;
    int param = 0;
    const qsizetype numberStart = pos_;
    if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
      ++pos_;
      while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
      param = in_.mid(numberStart, pos_ - numberStart).toInt(&hasParam);
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

    if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" || word == "header" ||
        word == "footer") {
      state_.destination = Destination::Skipped;
    } else if (word == "colortbl") {
      state_.destination = Destination::Colours;
      colours_.clear();
      pending_ = QColor(0, 0, 0);
      pendingSet_ = false;
    } else if (state_.destination == Destination::Colours) {
      const int value = std::clamp(param, 0, 255);
      if (word == "red") pending_.setRed(value);
      if (word == "green") pending_.setGreen(value);
      if (word == "blue") pending_.setBlue(value);
      pendingSet_ = pendingSet_ || word == "red" || word == "green" || word == "blue";
    } else if (word == "par") {
      paragraph();
    } else if (word == "line") {
      text(QChar::LineSeparator);
    } else if (word == "tab") {
      text(QLatin1Char('\t'));
    } else if (word == "cf") {
      setColour(hasParam ? param : 0);
    } else if (word == "plain") {
      setColour(0);
    } else if (word == "uc") {
      state_.unicodeSkip = hasParam ? param : 1;
    } else if (word == "u" && hasParam) {
      text(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
      skipFallback();
    }
  }

  // Skips the characters that stand in for a \u character in older readers.
  void skipFallback() {
    for (int n = 0; n < state_.unicodeSkip && pos_ < in_.size(); ++n) {
      if (in_[pos_] == '\\' && pos_ + 1 < in_.size() && in_[pos_ + 1] == '\'')
        pos_ += 4;
      else if (in_[pos_] == '{' || in_[pos_] == '}')
        break;
      else
        ++pos_;
    }
  }

  void endColour() {
    colours_.push_back(pendingSet_ ? pending_ : QColor());
    pending_ = QColor(0, 0, 0);
    pendingSet_ = false;
  }

  void setColour(int index) {
    if (index == state_.colour) return;
    flush();
    state_.colour = index;
  }

  void text(QChar c) {
    if (state_.destination != Destination::Text) return;
    if (run_.isEmpty()) runColour_ = state_.colour;
    if (runColour_ != state_.colour) {
      flush();
      runColour_ = state_.colour;
    }
    run_ += c;
  }

  void paragraph() {
    if (state_.destination != Destination::Text) return;
    flush();
    cursor_.insertBlock();
  }

  void flush() {
    if (run_.isEmpty()) return;
    QTextCharFormat format;
    if (runColour_ >= 0 && runColour_ < static_cast<int>(colours_.size()) && colours_[runColour_].isValid())
      format.setForeground(colours_[runColour_]);
    cursor_.insertText(run_, format);
    run_.clear();
  }

  const QByteArray& in_;
  qsizetype pos_ = 0;
  State state_;
  std::vector<State> stack_;
  std::vector<QColor> colours_;
  QColor pending_{0, 0, 0};
  bool pendingSet_ = false;
  QTextCursor cursor_;
  QString run_;
  int runColour_ = 0;
};

}  // namespace

QByteArray rtfFromDocument(const QTextDocument& document, const QFont& font, const std::vector<QColor>& leadingColours) {
  std::vector<QColor> colours = leadingColours;
  QByteArray body;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      body += "\\cf" + QByteArray::number(colourIndex(colours, fragment.charFormat())) + ' ';
      appendRtfText(body, fragment.text());
    }
    if (block.next().isValid()) body += "\\par\n";
  }

  const qreal points = font.pointSizeF();
  const int halfPoints = points > 0 ? qRound(points * 2) : 20;
  const bool fixedPitch = font.fixedPitch() || font.styleHint() == QFont::TypeWriter;
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\";
  rtf += fixedPitch ? "fmodern" : "fswiss";
  rtf += "\\fcharset0 ";
  appendRtfText(rtf, font.family());
  rtf += ";}}\n{\\colortbl ;";
  for (const QColor& c : colours)
    rtf += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ';';
  rtf += "}\n\\pard\\plain\\f0\\fs" + QByteArray::number(halfPoints) + '\n';
  rtf += body;
  rtf += "}\n";
  return rtf;
}

bool documentFromRtf(const QByteArray& rtf, QTextDocument& document) { return RtfReader(rtf).read(document); }

// --- RichTextBox ------------------------------------------------------------------

RichTextBox::RichTextBox(QWidget* parent) : Control(ControlKind::RichTextBox, new QTextEdit(parent)) {
  edit_ = static_cast<QTextEdit*>(widget());
  edit_->setAcceptRichText(false);
  watch(edit_->viewport());
  QObject::connect(edit_, &QTextEdit::textChanged, connections(), [this] { raiseChange(); });
}

QString RichTextBox::Text() const { return withCrLf(edit_->toPlainText()); }

void RichTextBox::setText(const QString& text) {
  edit_->setPlainText(withLf(text));
  insertColour_ = QColor();
}

int RichTextBox::SelStart() const { return crLfSelStart(*edit_); }

void RichTextBox::setSelStart(int start) {
  if (start < 0) throw rt::Error(380, QStringLiteral("Invalid property value"));
  selectCrLf(*edit_, start, 0);
  insertColour_ = QColor();
}

int RichTextBox::SelLength() const {
  return static_cast<int>(withCrLf(plain(edit_->textCursor().selectedText())).size());
}

void RichTextBox::setSelLength(int length) {
  if (length < 0) throw rt::Error(380, QStringLiteral("Invalid property value"));
  selectCrLf(*edit_, SelStart(), length);
  insertColour_ = QColor();
}

QString RichTextBox::SelText() const { return withCrLf(plain(edit_->textCursor().selectedText())); }

void RichTextBox::setSelText(const QString& text) {
  QTextCursor c = edit_->textCursor();
  QTextCharFormat format = c.charFormat();
  if (insertColour_.isValid()) format.setForeground(insertColour_);
  c.insertText(withLf(text), format);
  edit_->setTextCursor(c);
}

QColor RichTextBox::SelColor() const {
  if (insertColour_.isValid() && !edit_->textCursor().hasSelection()) return insertColour_;
  QTextCursor c = edit_->textCursor();
  c.setPosition(c.selectionStart());
  if (!c.atBlockEnd() || c.hasSelection()) c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  const QTextCharFormat format = c.charFormat();
  return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                          : edit_->palette().color(QPalette::Text);
}

void RichTextBox::setSelColor(const QColor& colour) {
  QTextCursor c = edit_->textCursor();
  if (c.hasSelection()) {
    QTextCharFormat format;
    format.setForeground(colour);
    c.mergeCharFormat(format);
    return;
  }
  insertColour_ = colour;
  edit_->setTextColor(colour);
}

bool RichTextBox::Locked() const { return edit_->isReadOnly(); }
void RichTextBox::setLocked(bool locked) { edit_->setReadOnly(locked); }

QByteArray RichTextBox::TextRTF() const { return rtfFromDocument(*edit_->document(), edit_->font()); }

void RichTextBox::setTextRTF(const QByteArray& rtf) {
  if (!documentFromRtf(rtf, *edit_->document())) throw rt::Error(rt::kInvalidArgument);
  insertColour_ = QColor();
}

void RichTextBox::SaveFile(const QString& path, int format) {
  const QByteArray bytes = format == kTextFormat ? rt::toAnsi(Text()) : TextRTF();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) throw rt::Error(75);
}

void RichTextBox::LoadFile(const QString& path, int format) {
  QFile file(path);
  if (!file.exists()) throw rt::Error(rt::kFileNotFound);
  if (!file.open(QIODevice::ReadOnly)) throw rt::Error(75);
  const QByteArray bytes = file.readAll();
  if (format == kRtfFormat && bytes.startsWith("{\\rtf"))
    setTextRTF(bytes);
  else
    setText(rt::fromAnsi(bytes));
}

}  // namespace ui
