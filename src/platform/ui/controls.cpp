// The simple kinds of control on their Qt widgets.
#include "ui/controls.h"

#include <QApplication>
#include <QPalette>

#include "runtime/error.h"
#include "ui/crlf_text_p.h"
#include "ui/interaction.h"
#include "ui/menu.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>

namespace ui {
namespace {

// The CR LF text helpers of the text controls.
using namespace detail;

constexpr int kNoLimit = 32767;  // a QLineEdit's own limit

rt::Error invalidPropertyValue() { return rt::Error(380, QStringLiteral("Invalid property value")); }

}  // namespace

// --- TextBox ------------------------------------------------------------------

namespace {

constexpr char kEditRefusalPending[] = "vantrelEditRefusalPending";

// Tells the person, once the refused edit has been undone, that a paste or a
// drop of `length` characters was refused whole by a box of `limit`.
void sayEditTooLong(QLineEdit* line, int length, int limit) {
  if (line->property(kEditRefusalPending).toBool()) return;
  line->setProperty(kEditRefusalPending, true);
  QPointer<QLineEdit> alive(line);
  QMetaObject::invokeMethod(
      line,
      [alive, length, limit] {
        if (!alive) return;
        alive->setProperty(kEditRefusalPending, false);
        msgBox(QStringLiteral("The text is %1 characters long, and this box takes at most %2: nothing of it was "
                              "pasted. Shorten it and paste it again.")
                   .arg(length)
                   .arg(limit),
               Buttons::OK, Icon::Warning);
      },
      Qt::QueuedConnection);
}

}  // namespace

// Refuses an edit of the user's that leaves the text longer than the box's
// allowance; the line edit then puts back the text it had.
class WholeEditValidator : public QValidator {
 public:
  WholeEditValidator(TextBox& box, QObject* parent) : QValidator(parent), box_(box) {}
  State validate(QString& input, int&) const override {
    if (box_.byCode_ || input.size() <= box_.allowedLength_) return Acceptable;
    // More than one character past the limit is a paste or a drop (a key
    // adds one): it is refused whole, and the person is told why nothing
    // changed.
    if (input.size() > box_.allowedLength_ + 1)
      sayEditTooLong(box_.line_, static_cast<int>(input.size()), box_.allowedLength_);
    return Invalid;
  }

 private:
  TextBox& box_;
};

namespace {

// Code changes the text of the box while one lives.
class ByCode {
 public:
  explicit ByCode(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~ByCode() { flag_ = was_; }
  Q_DISABLE_COPY(ByCode)

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

TextBox::TextBox(QWidget* parent, bool multiLine)
    : Control(ControlKind::TextBox,
              multiLine ? static_cast<QWidget*>(new QPlainTextEdit(parent)) : new QLineEdit(parent)) {
  if (multiLine) {
    plain_ = static_cast<QPlainTextEdit*>(widget());
    watch(plain_->viewport());
    QObject::connect(plain_, &QPlainTextEdit::textChanged, connections(), [this] { raiseChange(); });
  } else {
    line_ = static_cast<QLineEdit*>(widget());
    QObject::connect(line_, &QLineEdit::textChanged, connections(), [this] {
      applyMaxLength();
      raiseChange();
    });
  }
}

void TextBox::selectAllAfterClick() { selectAfterClick_ = line_ != nullptr; }

bool TextBox::filterEvent(QObject* watched, QEvent* event) {
  if (selectAfterClick_ && watched == line_) {
    switch (event->type()) {
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        selectAfterClick_ = false;
        if (!line_->hasSelectedText()) line_->setSelection(0, static_cast<int>(line_->text().size()));
        break;
      case QEvent::FocusOut:
      case QEvent::KeyPress: selectAfterClick_ = false; break;
      default: break;
    }
  }
  return Control::filterEvent(watched, event);
}

QColor qtColor(quint32 color) {
  if (color & 0x80000000u) {
    const QPalette palette = QApplication::palette();
    switch (color & 0xFF) {
      case 0x0F: return palette.color(QPalette::Button);
      case 0x05: return palette.color(QPalette::Base);
      case 0x08: return palette.color(QPalette::Text);
      case 0x0D: return palette.color(QPalette::Highlight);
      case 0x0E: return palette.color(QPalette::HighlightedText);
      default: return palette.color(QPalette::Window);
    }
  }
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

namespace {

// The box's palette for its back and text colours. A locked box looks
// locked: on the window colour it shows the buttons' face, as every box that
// only shows its text does, and so does a disabled box (a read-only form's);
// a colour of its own (an alarm's red) it keeps in every state.
void paintBox(TextBox& box) {
  const quint32 backColor = box.BackColor();
  const quint32 foreColor = box.ForeColor();
  const quint32 color = box.Locked() && backColor == kColorWindow ? kColorButtonFace : backColor;
  QWidget* widget = box.widget();
  QPalette palette = widget->palette();
  const QColor back = qtColor(color);
  const QPalette standard = QApplication::palette();
  // A system colour keeps the style's text colours. On a colour of its own
  // (an alarm's red) the text takes black or white, whichever stands out
  // more, in every state: a locked or disabled box shows its alarm as
  // readably as an open one.
  const bool own = (color & 0x80000000u) == 0;
  const double luminance = 0.2126 * back.redF() + 0.7152 * back.greenF() + 0.0722 * back.blueF();
  const bool ownText = foreColor != kColorWindowText;
  const QColor text = ownText ? qtColor(foreColor) : luminance >= 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  const QColor lockedBack = qtColor(kColorButtonFace);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, own || group != QPalette::Disabled ? back : lockedBack);
    palette.setColor(group, QPalette::Text, own || ownText ? text : standard.color(group, QPalette::Text));
  }
  widget->setPalette(palette);
}

}  // namespace

void TextBox::setBackColor(quint32 color) {
  backColor_ = color;
  paintBox(*this);
}

void TextBox::setForeColor(quint32 color) {
  foreColor_ = color;
  paintBox(*this);
}

QString TextBox::Text() const { return line_ ? line_->text() : withCrLf(plain_->toPlainText()); }

void TextBox::setText(const QString& text) {
  if (line_) {
    if (text == line_->text()) return;
    // Code may set a text longer than the user may type.
    const ByCode byCode(byCode_);
    line_->setMaxLength(std::max<int>(kNoLimit, static_cast<int>(text.size())));
    line_->setText(text);
    applyMaxLength();
    fitLockedText();
  } else {
    const QString doc = withLf(text);
    if (doc == plain_->toPlainText()) return;
    plain_->setPlainText(doc);
  }
}

void TextBox::setMinimumTextWidth(int pixels) {
  QWidget* w = line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(plain_);
  // A line box's size hint is seventeen "x" and its frame and margins.
  const int chrome =
      line_ ? line_->sizeHint().width() - 17 * line_->fontMetrics().horizontalAdvance(QLatin1Char('x'))
            : 2 * plain_->frameWidth() + 2 * static_cast<int>(plain_->document()->documentMargin()) + 4;
  w->setMinimumWidth(pixels + chrome);
}

int TextBox::SelStart() const {
  if (line_) return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
  return crLfSelStart(*plain_);
}

void TextBox::setSelStart(int start) {
  if (start < 0) throw invalidPropertyValue();
  if (line_) {
    line_->setCursorPosition(std::min<int>(start, static_cast<int>(line_->text().size())));
    return;
  }
  selectCrLf(*plain_, start, 0);
}

int TextBox::SelLength() const {
  if (line_) return static_cast<int>(line_->selectedText().size());
  return static_cast<int>(withCrLf(plain_->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                                               QLatin1Char('\n')))
                              .size());
}

void TextBox::setSelLength(int length) {
  if (length < 0) throw invalidPropertyValue();
  const int start = SelStart();
  if (line_) {
    const int len = static_cast<int>(line_->text().size());
    line_->setSelection(start, std::min(length, len - start));
    return;
  }
  selectCrLf(*plain_, start, length);
}

QString TextBox::SelText() const {
  if (line_) return line_->selectedText();
  return withCrLf(plain_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

void TextBox::setSelText(const QString& text) {
  if (line_) {
    const ByCode byCode(byCode_);
    line_->setMaxLength(std::max<int>(kNoLimit, static_cast<int>(line_->text().size() + text.size())));
    line_->insert(text);
    applyMaxLength();
    return;
  }
  QTextCursor c = plain_->textCursor();
  c.insertText(withLf(text));
  plain_->setTextCursor(c);
}

void TextBox::setMaxLength(int length) {
  if (length < 0) throw invalidPropertyValue();
  maxLength_ = length;
  applyMaxLength();
}

void TextBox::setRefusesCutEdits(bool refuses) {
  if (!line_ || refuses == refusesCutEdits_) return;
  refusesCutEdits_ = refuses;
  if (refuses) {
    line_->setValidator(new WholeEditValidator(*this, line_));
    QObject::connect(line_, &QLineEdit::inputRejected, connections(), [] { QApplication::beep(); });
  } else {
    const QValidator* validator = line_->validator();
    line_->setValidator(nullptr);
    delete validator;
  }
  applyMaxLength();
}

void TextBox::applyMaxLength() {
  if (!line_) return;
  const int limit = maxLength_ > 0 ? maxLength_ : kNoLimit;
  // A text set by code longer than the limit may be shortened, never lengthened.
  const int allowance = std::max<int>(limit, static_cast<int>(line_->text().size()));
  if (refusesCutEdits_) {
    // The line edit would cut a long paste to its own limit before any
    // check: it takes any length and the validator refuses what is too long.
    allowedLength_ = allowance;
    line_->setMaxLength(kNoLimit);
  } else {
    line_->setMaxLength(allowance);
  }
}

bool TextBox::Locked() const { return line_ ? line_->isReadOnly() : plain_->isReadOnly(); }

void TextBox::setLocked(bool locked) {
  if (line_)
    line_->setReadOnly(locked);
  else
    plain_->setReadOnly(locked);
  paintBox(*this);
  fitLockedText();
}

void TextBox::fitLockedText() {
  // A box that only shows its text (a point's name, a firmware revision)
  // grows to show it whole: no one can scroll it by typing.
  if (!line_ || !line_->isReadOnly() || line_->echoMode() != QLineEdit::Normal) return;
  const int needed = line_->fontMetrics().horizontalAdvance(line_->text());
  const int chrome = line_->sizeHint().width() - 17 * line_->fontMetrics().horizontalAdvance(QLatin1Char('x'));
  if (needed + chrome > line_->minimumWidth()) setMinimumTextWidth(needed);
}

void TextBox::setPasswordChar(const QString& c) {
  passwordChar_ = c.left(1);
  if (!line_) return;
  if (passwordChar_.isEmpty()) {
    line_->setEchoMode(QLineEdit::Normal);
    line_->setStyleSheet(QString());
  } else {
    line_->setEchoMode(QLineEdit::Password);
    line_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                             .arg(static_cast<int>(passwordChar_[0].unicode())));
  }
}

// --- CheckBox -------------------------------------------------------------------

CheckBox::CheckBox(QWidget* parent) : Control(ControlKind::CheckBox, new QCheckBox(parent)) {
  box_ = static_cast<QCheckBox*>(widget());
  QObject::connect(box_, &QAbstractButton::clicked, connections(), [this] {
    value_ = value_ == 1 ? 0 : 1;
    show(value_);
    raiseClick();
  });
}

void CheckBox::setValue(int value) {
  if (value < 0 || value > 2) throw invalidPropertyValue();
  if (value == value_) return;
  value_ = value;
  show(value);
  raiseClick();
}

void CheckBox::show(int value) {
  const QSignalBlocker block(box_);
  box_->setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
  if (value != 2) box_->setTristate(false);
}

QString CheckBox::Caption() const { return box_->text(); }
void CheckBox::setCaption(const QString& caption) { box_->setText(caption); }

// --- OptionButton ---------------------------------------------------------------

OptionButton::OptionButton(QWidget* parent) : Control(ControlKind::OptionButton, new QRadioButton(parent)) {
  button_ = static_cast<QRadioButton*>(widget());
  // Exclusivity is kept here: Qt's own would not let code turn every button off.
  button_->setAutoExclusive(false);
  QObject::connect(button_, &QAbstractButton::clicked, connections(), [this](bool checked) {
    if (!checked) {
      // A click on the button that is on leaves it on.
      const QSignalBlocker block(button_);
      button_->setChecked(true);
      return;
    }
    turnOffOthers();
    raiseClick();
  });
}

bool OptionButton::Value() const { return button_->isChecked(); }

void OptionButton::setValue(bool on) {
  if (on == Value()) return;
  {
    const QSignalBlocker block(button_);
    button_->setChecked(on);
  }
  if (!on) return;
  turnOffOthers();
  raiseClick();
}

void OptionButton::turnOffOthers() {
  QWidget* area = button_->parentWidget();
  if (!area) return;
  for (QRadioButton* other : area->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
    if (other == button_ || !dynamic_cast<OptionButton*>(controlOf(other))) continue;
    const QSignalBlocker block(other);
    other->setChecked(false);
  }
}

QString OptionButton::Caption() const { return button_->text(); }

void OptionButton::setBackColor(quint32 color) {
  backColor_ = color;
  // On the button face the button shows its area's own colours; any other
  // colour fills its whole rectangle, under a caption that stands out on it.
  if (color == kColorButtonFace) {
    button_->setPalette(QPalette());
    button_->setAutoFillBackground(false);
    return;
  }
  QPalette palette = button_->palette();
  const QPalette standard = QApplication::palette();
  const QColor back = qtColor(color);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, back);
    if (color == kColorHighlight) palette.setColor(group, QPalette::WindowText, standard.color(group, QPalette::HighlightedText));
  }
  button_->setPalette(palette);
  button_->setAutoFillBackground(true);
}
void OptionButton::setCaption(const QString& caption) { button_->setText(caption); }

// --- Label, Frame, CommandButton ------------------------------------------------

Label::Label(QWidget* parent) : Control(ControlKind::Label, new QLabel(parent)) {
  label_ = static_cast<QLabel*>(widget());
}

QString Label::Caption() const { return captionText_; }

void Label::setCaption(const QString& caption) {
  captionText_ = caption;
  label_->setText(withoutAccessKeys(caption));
}

Frame::Frame(QWidget* parent) : Control(ControlKind::Frame, new QGroupBox(parent)) {
  box_ = static_cast<QGroupBox*>(widget());
}

QString Frame::Caption() const { return box_->title(); }
void Frame::setCaption(const QString& caption) { box_->setTitle(caption); }

CommandButton::CommandButton(QWidget* parent) : Control(ControlKind::CommandButton, new QPushButton(parent)) {
  button_ = static_cast<QPushButton*>(widget());
  button_->setAutoDefault(false);
  QObject::connect(button_, &QAbstractButton::clicked, connections(), [this] { raiseClick(); });
}

QString CommandButton::Caption() const { return caption_; }

void CommandButton::setCaption(const QString& caption) {
  caption_ = caption;
  qsizetype blanks = 0;
  while (blanks < caption.size() && caption.at(blanks) == QLatin1Char(' ')) ++blanks;
  button_->setText(caption.mid(blanks));
}

void CommandButton::setDefault(bool on) {
  default_ = on;
  button_->setDefault(on);
}

// --- ProgressBar ------------------------------------------------------------------

ProgressBar::ProgressBar(QWidget* parent) : Control(ControlKind::ProgressBar, new QProgressBar(parent)) {
  bar_ = static_cast<QProgressBar*>(widget());
  apply();
}

void ProgressBar::setMin(int min) {
  if (min >= max_) throw invalidPropertyValue();
  min_ = min;
  value_ = std::max(value_, min_);
  apply();
}

void ProgressBar::setMax(int max) {
  if (max <= min_) throw invalidPropertyValue();
  max_ = max;
  value_ = std::min(value_, max_);
  apply();
}

void ProgressBar::setValue(int value) {
  if (value < min_ || value > max_) throw invalidPropertyValue();
  value_ = value;
  apply();
}

void ProgressBar::apply() {
  bar_->setRange(min_, max_);
  bar_->setValue(value_);
}

// --- DatePicker -------------------------------------------------------------------

DatePicker::DatePicker(QWidget* parent) : Control(ControlKind::DatePicker, new QDateTimeEdit(parent)) {
  edit_ = static_cast<QDateTimeEdit*>(widget());
  edit_->setCalendarPopup(true);
  edit_->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
  QObject::connect(edit_, &QDateTimeEdit::dateTimeChanged, connections(), [this] { raiseChange(); });
}

QDateTime DatePicker::Value() const { return edit_->dateTime(); }

void DatePicker::setValue(const QDateTime& value) {
  const QSignalBlocker block(edit_);
  edit_->setDateTime(value);
}

QString DatePicker::CustomFormat() const { return edit_->displayFormat(); }
void DatePicker::setCustomFormat(const QString& qtFormat) { edit_->setDisplayFormat(qtFormat); }

// --- PictureBox -------------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent, ControlKind kind) : Control(kind, new QLabel(parent)) {
  label_ = static_cast<QLabel*>(widget());
}

void PictureBox::setPicture(const QPixmap& picture) {
  picture_ = picture;
  label_->setPixmap(picture);
}

void PictureBox::setStretch(bool stretch) { label_->setScaledContents(stretch); }

}  // namespace ui
