// The simple kinds of control: TextBox, CheckBox, OptionButton, Label, Frame,
// CommandButton, ProgressBar, DatePicker and PictureBox (also Image), each
// with the value members the program's code uses and a note on which of its
// events code changes raise, as the classic controls do.
#pragma once

#include "ui/control.h"

#include <QColor>
#include <QDateTime>
#include <QPixmap>
#include <QString>

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ui {

// Classic colour values: system colours and plain 0xBBGGRR colours.
constexpr quint32 kColorWindow = 0x80000005;
constexpr quint32 kColorButtonFace = 0x8000000F;
constexpr quint32 kColorRed = 0x000000FF;
constexpr quint32 kColorWindowText = 0x80000008;
constexpr quint32 kColorWhite = 0x00FFFFFF;
// The system's colours of a selected item and of its text.
constexpr quint32 kColorHighlight = 0x8000000D;
constexpr quint32 kColorHighlightText = 0x8000000E;
// The Qt colour of a classic colour value.
QColor qtColor(quint32 color);

// A text box that takes a text at least this long (a description, a modem's
// commands) is as wide as that many characters; a shorter one is held to
// the text it shows.
constexpr int kLongTextLength = 30;

// A text box on a QLineEdit, or on a QPlainTextEdit when multi-line.
// Change is raised by every change of the text, typed or set by code (setting
// the same text again raises nothing). In a multi-line box line breaks are
// CR LF in Text and count two in SelStart and SelLength.
class TextBox : public Control {
 public:
  explicit TextBox(QWidget* parent, bool multiLine = false);

  bool MultiLine() const { return plain_ != nullptr; }
  QString Text() const;
  void setText(const QString& text);
  // The caret position (from 0); setting it clears the selection.
  int SelStart() const;
  void setSelStart(int start);
  // Length of the selection from SelStart; rt::Error 380 when negative.
  int SelLength() const;
  void setSelLength(int length);
  QString SelText() const;
  // Replaces the selection (or inserts at the caret) and puts the caret after it.
  void setSelText(const QString& text);
  // The most characters the user can type (0: no limit). Text set by code is
  // never cut; a longer text set by code can be shortened but not lengthened.
  int MaxLength() const { return maxLength_; }
  void setMaxLength(int length);
  // A box that refuses cut edits takes an edit of the user's (a paste, a
  // drop, a key) only whole: one its limit would cut leaves the text as it
  // was, where a plain box keeps the characters that fit. A number box
  // refuses them: a number cut short is another number.
  bool RefusesCutEdits() const { return refusesCutEdits_; }
  void setRefusesCutEdits(bool refuses);
  // A locked box shows its text and lets it be selected, but not edited.
  bool Locked() const;
  void setLocked(bool locked);
  // The character shown for each character typed ("*"); empty shows the text.
  QString PasswordChar() const { return passwordChar_; }
  void setPasswordChar(const QString& c);
  // The background colour as a classic colour value: 0xBBGGRR, or a system
  // colour 0x800000nn (kColorButtonFace, kColorWindow). kColorWindow at first.
  quint32 BackColor() const { return backColor_; }
  void setBackColor(quint32 color);
  // The text colour: kColorWindowText (the style's, or on a background of
  // the box's own whichever of black and white stands out more) or a colour
  // of its own, kept in every state.
  quint32 ForeColor() const { return foreColor_; }
  void setForeColor(quint32 color);

  QLineEdit* lineEdit() const { return line_; }
  QPlainTextEdit* plainTextEdit() const { return plain_; }
  // Makes the box at least as wide as it must be to show `pixels` of text
  // whole, its frame and margins besides.
  void setMinimumTextWidth(int pixels);
  // The click that gave the box the focus ends with its whole text selected:
  // the press of a click places the caret, so a selection made when the focus
  // came is made again when the button is let go, unless the person dragged
  // a selection of their own. A one-line box only.
  void selectAllAfterClick();

 protected:
  bool filterEvent(QObject* watched, QEvent* event) override;

 private:
  void applyMaxLength();
  void fitLockedText();
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* plain_ = nullptr;
  friend class WholeEditValidator;
  int maxLength_ = 0;
  bool refusesCutEdits_ = false;
  bool selectAfterClick_ = false;
  bool byCode_ = false;     // code is changing the text: never refused
  int allowedLength_ = 0;   // the longest text an edit of the user's may leave
  QString passwordChar_;
  quint32 backColor_ = 0x80000005;
  quint32 foreColor_ = kColorWindowText;
};

// A check box: Value 0 unchecked, 1 checked, 2 grayed. Setting Value to a
// different value raises Click, as a click does; a click turns 0 into 1, 1
// into 0 and 2 into 1.
class CheckBox : public Control {
 public:
  explicit CheckBox(QWidget* parent);
  int Value() const { return value_; }
  // rt::Error 380 for a value other than 0, 1, 2.
  void setValue(int value);
  QString Caption() const;
  void setCaption(const QString& caption);
  QCheckBox* checkBox() const { return box_; }

 private:
  void show(int value);
  QCheckBox* box_;
  int value_ = 0;
};

// An option button. The option buttons of one area (the form, a frame, a tab
// page) are exclusive: setting one on turns the others off. Setting Value to
// true on a button that is off raises its Click, as a click does; turning the
// others off raises nothing. Value false leaves the area with none on.
class OptionButton : public Control {
 public:
  explicit OptionButton(QWidget* parent);
  bool Value() const;
  void setValue(bool on);
  QString Caption() const;
  void setCaption(const QString& caption);
  // The background as a classic colour value (kColorButtonFace at first):
  // a system colour or 0xBBGGRR, painted behind the button and its caption.
  quint32 BackColor() const { return backColor_; }
  void setBackColor(quint32 color);
  QRadioButton* radioButton() const { return button_; }

 private:
  void turnOffOthers();
  QRadioButton* button_;
  quint32 backColor_ = kColorButtonFace;
};

// A label. Click comes from a mouse click on it.
class Label : public Control {
 public:
  explicit Label(QWidget* parent);
  QString Caption() const;
  void setCaption(const QString& caption);
  QLabel* label() const { return label_; }

 protected:
  bool clicksFromMouse() const override { return true; }

 private:
  QLabel* label_;
  QString captionText_;
};

// A frame: a captioned group box that holds other controls (an area of rows).
class Frame : public Control {
 public:
  explicit Frame(QWidget* parent);
  QString Caption() const;
  void setCaption(const QString& caption);
  QGroupBox* groupBox() const { return box_; }

 protected:
  bool clicksFromMouse() const override { return true; }

 private:
  QGroupBox* box_;
};

// A command button. Enter in its form clicks the Default button (or the
// focused button), Esc clicks the Cancel button. Captions may begin with
// blanks that made room for a small picture left of the text; the buttons
// here carry no picture, so the button shows the caption without them,
// while Caption() keeps the caption as it was given.
class CommandButton : public Control {
 public:
  explicit CommandButton(QWidget* parent);
  QString Caption() const;
  void setCaption(const QString& caption);
  bool Default() const { return default_; }
  void setDefault(bool on);
  bool Cancel() const { return cancel_; }
  void setCancel(bool on) { cancel_ = on; }
  QPushButton* pushButton() const { return button_; }

 private:
  QPushButton* button_;
  QString caption_;
  bool default_ = false;
  bool cancel_ = false;
};

// A progress bar from Min to Max (0 to 100 at first). A Value outside Min to
// Max, or a Min not below Max, is rt::Error 380.
class ProgressBar : public Control {
 public:
  explicit ProgressBar(QWidget* parent);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  void setMin(int min);
  void setMax(int max);
  void setValue(int value);
  QProgressBar* progressBar() const { return bar_; }

 private:
  void apply();
  QProgressBar* bar_;
  int min_ = 0, max_ = 100, value_ = 0;
};

// A date and time picker. Change is raised when the user changes the value,
// not when code sets it. The display format is a Qt date-time format.
class DatePicker : public Control {
 public:
  explicit DatePicker(QWidget* parent);
  QDateTime Value() const;
  void setValue(const QDateTime& value);
  QString CustomFormat() const;
  void setCustomFormat(const QString& qtFormat);
  QDateTimeEdit* dateTimeEdit() const { return edit_; }

 private:
  QDateTimeEdit* edit_;
};

// A picture box (or an Image control) showing a picture. Click comes from a mouse click.
class PictureBox : public Control {
 public:
  explicit PictureBox(QWidget* parent, ControlKind kind = ControlKind::PictureBox);
  QPixmap Picture() const { return picture_; }
  void setPicture(const QPixmap& picture);
  // The picture painted stretched over the whole box instead of at its own size.
  void setStretch(bool stretch);
  QLabel* label() const { return label_; }

 protected:
  bool clicksFromMouse() const override { return true; }

 private:
  QLabel* label_;
  QPixmap picture_;
};

}  // namespace ui
