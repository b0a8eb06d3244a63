// The control base: identity, common properties, and the classic key, focus
// and mouse events made from the Qt events of the widget underneath.
#include "ui/control.h"

#include "runtime/error.h"
#include "ui/form.h"
#include "ui/interaction.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

// Watches the control's widgets and hands their events to the control. It is
// also the context of the control's Qt connections, so deleting it ends them.
class ControlEventFilter : public QObject {
 public:
  explicit ControlEventFilter(Control& control) : control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return control_.filterEvent(watched, event); }
  QPointer<QObject> mouseSource;
  // The control's widgets, watched: a frame removed first takes the widgets inside it along.
  QPointer<QWidget> widget;
  QPointer<QLabel> caption;

 private:
  Control& control_;
};

int shiftOf(Qt::KeyboardModifiers m) {
  int s = 0;
  if (m & Qt::ShiftModifier) s |= kShiftMask;
  if (m & Qt::ControlModifier) s |= kCtrlMask;
  if (m & Qt::AltModifier) s |= kAltMask;
  return s;
}

int buttonsOf(Qt::MouseButtons b) {
  int s = 0;
  if (b & Qt::LeftButton) s |= kLeftButton;
  if (b & Qt::RightButton) s |= kRightButton;
  if (b & Qt::MiddleButton) s |= kMiddleButton;
  return s;
}

namespace {

QHash<const QWidget*, Control*>& controlsByWidget() {
  static QHash<const QWidget*, Control*> map;
  return map;
}

// While above 0, focus changes are the layer's own (a Validate handler that
// shows a message, the focus put back after a refused validation) and raise nothing.
int gFocusQuiet = 0;
// The control whose next mouse click is swallowed: it took the focus with a
// click while the control losing it refused its validation.
QPointer<QWidget> gSwallowClickOn;

int buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return kLeftButton;
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return 0;
  }
}

// The classic key code of a Qt key; 0 for keys that have none.
int keyCodeOf(const QKeyEvent& e) {
  const int k = e.key();
  const bool keypad = e.modifiers() & Qt::KeypadModifier;
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return keypad ? key::Numpad0 + (k - Qt::Key_0) : k;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return key::F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return key::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return key::Return;
    case Qt::Key_Shift: return key::Shift;
    case Qt::Key_Control: return key::Control;
    case Qt::Key_Alt: return key::Menu;
    case Qt::Key_Pause: return key::Pause;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return key::Escape;
    case Qt::Key_Space: return key::Space;
    case Qt::Key_PageUp: return key::PageUp;
    case Qt::Key_PageDown: return key::PageDown;
    case Qt::Key_End: return key::End;
    case Qt::Key_Home: return key::Home;
    case Qt::Key_Left: return key::Left;
    case Qt::Key_Up: return key::Up;
    case Qt::Key_Right: return key::Right;
    case Qt::Key_Down: return key::Down;
    case Qt::Key_Insert: return key::Insert;
    case Qt::Key_Delete: return key::Delete;
    case Qt::Key_Asterisk: return keypad ? key::Multiply : 56;
    case Qt::Key_Plus: return keypad ? key::Add : 187;
    case Qt::Key_Minus: return keypad ? key::Subtract : 189;
    case Qt::Key_Period: return keypad ? key::Decimal : 190;
    case Qt::Key_Slash: return keypad ? key::Divide : 191;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
  }
}

// The character a key types, as KeyPress gives it; 0 for keys that type none
// (arrows, Delete, function keys, Tab which moves the focus).
int keyAsciiOf(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return 0;
    default: break;
  }
  // Alt with a key is a menu's access key, not a character.
  if ((e.modifiers() & Qt::AltModifier) && !(e.modifiers() & Qt::ControlModifier)) return 0;
  const QString text = e.text();
  if (text.size() == 1 && text[0].unicode() != 127) return text[0].unicode();
  // Ctrl with a letter types the control character (Ctrl+C is 3) even where
  // the platform gives no text for it.
  if ((e.modifiers() & Qt::ControlModifier) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
    return e.key() - Qt::Key_A + 1;
  return 0;
}

// The Qt key that types `ascii`, for a key event that carries the character.
int qtKeyOf(int ascii) {
  switch (ascii) {
    case 8: return Qt::Key_Backspace;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: break;
  }
  const QChar c(static_cast<char16_t>(ascii));
  if (c.isLetter() && c.toUpper().unicode() >= 'A' && c.toUpper().unicode() <= 'Z') return c.toUpper().unicode();
  if (ascii >= 0x20 && ascii < 0x7F) return ascii;
  return Qt::Key_unknown;
}

bool isWindowSwitch(Qt::FocusReason r) {
  return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason;
}

}  // namespace

QString typeName(ControlKind kind) {
  switch (kind) {
    case ControlKind::TextBox: return QStringLiteral("TextBox");
    case ControlKind::ComboBox: return QStringLiteral("ComboBox");
    case ControlKind::ListBox: return QStringLiteral("ListBox");
    case ControlKind::CheckBox: return QStringLiteral("CheckBox");
    case ControlKind::OptionButton: return QStringLiteral("OptionButton");
    case ControlKind::Label: return QStringLiteral("Label");
    case ControlKind::Frame: return QStringLiteral("Frame");
    case ControlKind::CommandButton: return QStringLiteral("CommandButton");
    case ControlKind::TabStrip: return QStringLiteral("SSTab");
    case ControlKind::TreeView: return QStringLiteral("TreeView");
    case ControlKind::ListView: return QStringLiteral("ListView");
    case ControlKind::Grid: return QStringLiteral("MSHFlexGrid");
    case ControlKind::ProgressBar: return QStringLiteral("ProgressBar");
    case ControlKind::DatePicker: return QStringLiteral("DTPicker");
    case ControlKind::RichTextBox: return QStringLiteral("RichTextBox");
    case ControlKind::PictureBox: return QStringLiteral("PictureBox");
    case ControlKind::Image: return QStringLiteral("Image");
  }
  return {};
}

Control* controlOf(const QWidget* widget) {
  const auto& map = controlsByWidget();
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const auto it = map.constFind(w);
    if (it != map.constEnd()) return it.value();
  }
  return nullptr;
}

Control::Control(ControlKind kind, QWidget* widget)
    : kind_(kind), widget_(widget), filter_(std::make_unique<ControlEventFilter>(*this)) {
  controlsByWidget().insert(widget_, this);
  // Each control has its own mouse events; they do not reach its frame or form.
  widget_->setAttribute(Qt::WA_NoMousePropagation);
  widget_->installEventFilter(filter_.get());
  filter_->mouseSource = widget_;
  filter_->widget = widget_;
}

Control::~Control() {
  // The widget may have gone first (with its parent) and a new control's
  // widget taken its address: that control's entry stays.
  auto& map = controlsByWidget();
  if (const auto it = map.find(widget_); it != map.end() && it.value() == this) map.erase(it);
  if (form_ && form_->focused_ == this) form_->focused_ = nullptr;
  QWidget* widget = filter_->widget.data();
  QLabel* caption = filter_->caption.data();
  // No event or signal of the widget reaches this control from here on.
  filter_.reset();
  delete caption;
  delete widget;
}

void Control::setTag(const QString& tag) { tag_ = tag; }

void Control::setCaptionLabel(QLabel* label) { filter_->caption = label; }

QLabel* Control::captionLabel() const { return filter_->caption.data(); }

QObject* Control::connections() const { return filter_.get(); }

void Control::watch(QObject* object) {
  object->installEventFilter(filter_.get());
  filter_->mouseSource = object;
}

bool Control::onHiddenTab() const {
  for (const Control* c = this; c->container_; c = c->container_) {
    const Control* holder = c->container_;
    if (c->containerTab_ >= 0 && holder->currentPage() != c->containerTab_) return true;
  }
  return false;
}

bool Control::Visible() const { return !widget_->isHidden(); }

void Control::setVisible(bool visible) {
  widget_->setVisible(visible);
  if (QLabel* caption = captionLabel()) caption->setVisible(visible);
}

bool Control::Enabled() const { return !widget_->testAttribute(Qt::WA_ForceDisabled); }

void Control::setEnabled(bool enabled) {
  widget_->setEnabled(enabled);
  if (QLabel* caption = captionLabel()) caption->setEnabled(enabled);
}

QString Control::ToolTipText() const { return widget_->toolTip(); }
void Control::setToolTipText(const QString& text) { widget_->setToolTip(text); }

int Control::Width() const { return width_ > 0 ? width_ : pixelsToTwips(widget_->sizeHint().width()); }

void Control::setWidth(int twips) {
  width_ = twips > 0 ? twips : 0;
  if (width_ > 0) {
    widget_->setFixedWidth(twipsToPixels(width_));
  } else {
    widget_->setMinimumWidth(0);
    widget_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
}

bool Control::TabStop() const { return (widget_->focusPolicy() & Qt::TabFocus) != 0; }

void Control::setTabStop(bool on) {
  if (on)
    widget_->setFocusPolicy(Qt::StrongFocus);
  else
    widget_->setFocusPolicy(Qt::ClickFocus);
}

void Control::SetFocus() {
  // As the classic control: an invisible or disabled control cannot take the focus.
  if (!widget_->isVisible() || !widget_->isEnabled())
    throw rt::Error(rt::kInvalidArgument);
  widget_->setFocus(Qt::OtherFocusReason);
}

bool Control::formTakesPart() const { return form_ && form_->chainsControlEvents(); }

void Control::raiseWithForm(const char* event, void (Form::*formPart)(Control&),
                            const std::function<void()>& handler) {
  QPointer<QWidget> alive = widget_;
  if (formTakesPart()) raise(event, std::function<void()>([this, formPart] { (form_->*formPart)(*this); }));
  if (alive) raise(event, handler);
}

void Control::raiseClick() { raiseWithForm("Click", &Form::controlClick, Click); }
void Control::raiseChange() { raiseWithForm("Change", &Form::controlChange, Change); }

void Control::raiseKeyPress(int& keyAscii) {
  QPointer<QWidget> alive = widget_;
  if (formTakesPart())
    raise("KeyPress", std::function<void(int&)>([this](int& key) { form_->controlKeyPress(*this, key); }), keyAscii);
  if (alive && keyAscii != 0) raise("KeyPress", KeyPress, keyAscii);
}

void Control::reportHandlerFailure(const char* event) const {
  const QString place = (form_ ? form_->Name() : QString()) + QLatin1Char(':') + name_ + QLatin1Char('_') +
                        QString::fromLatin1(event) + QStringLiteral(" Error ");
  try {
    throw;
  } catch (const rt::Error& e) {
    reportError(place, e);
  } catch (const std::exception& e) {
    reportError(place, rt::Error(51, QString::fromLocal8Bit(e.what())));
  } catch (...) {
    reportError(place, rt::Error(51, QStringLiteral("Internal error")));
  }
}

bool Control::filterEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return watched == widget_ && keyEvent(watched, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
      if (watched == widget_) {
        focusReason_ = static_cast<QFocusEvent*>(event)->reason();
        focusIn();
      }
      return false;
    case QEvent::FocusOut:
      return watched == widget_ && focusOut(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      if (watched != filter_->mouseSource) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      if (gSwallowClickOn && gSwallowClickOn == widget_ && event->type() != QEvent::MouseMove) {
        if (event->type() == QEvent::MouseButtonRelease) gSwallowClickOn = nullptr;
        return true;
      }
      auto* source = qobject_cast<QWidget*>(watched);
      const QPoint at = source == widget_ ? e->position().toPoint()
                                          : source->mapTo(widget_, e->position().toPoint());
      const int x = pixelsToTwips(at.x());
      const int y = pixelsToTwips(at.y());
      const int shift = shiftOf(e->modifiers());
      switch (event->type()) {
        case QEvent::MouseButtonPress:
          if (e->button() == Qt::LeftButton) mousePressed_ = true;
          raise("MouseDown", MouseDown, buttonOf(e->button()), shift, x, y);
          break;
        case QEvent::MouseButtonRelease: {
          const bool click = mousePressed_ && e->button() == Qt::LeftButton;
          if (e->button() == Qt::LeftButton) mousePressed_ = false;
          raise("MouseUp", MouseUp, buttonOf(e->button()), shift, x, y);
          if (click && clicksFromMouse() && widget_->rect().contains(at)) raiseClick();
          break;
        }
        case QEvent::MouseButtonDblClick:
          raise("DblClick", DblClick);
          break;
        default:
          raise("MouseMove", MouseMove, buttonsOf(e->buttons()), shift, x, y);
          break;
      }
      return false;
    }
    default:
      return false;
  }
}

bool Control::keyEvent(QObject*, QKeyEvent* e) {
  if (forwardingKey_) return false;
  const int shift = shiftOf(e->modifiers());
  if (e->type() == QEvent::KeyRelease) {
    int code = keyCodeOf(*e);
    if (code == 0 || !KeyUp) return false;
    raise("KeyUp", KeyUp, code, shift);
    return code == 0;
  }
  if (int code = keyCodeOf(*e); code != 0 && KeyDown) {
    raise("KeyDown", KeyDown, code, shift);
    if (code == 0) return true;
  }
  const int typed = keyAsciiOf(*e);
  if (typed == 0 || (!KeyPress && !formTakesPart())) return false;
  int ascii = typed;
  QPointer<QWidget> alive = widget_;
  raiseKeyPress(ascii);
  if (!alive) return true;
  if (ascii == typed) return false;
  // A field that takes only some characters (a number field) drops the
  // control characters of Ctrl+A and Ctrl+C too; selecting and copying change
  // no text, so the field still does them.
  if (ascii == 0) return !(e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy));
  // Another character: the widget gets that one instead of the one typed.
  QKeyEvent changed(QEvent::KeyPress, qtKeyOf(ascii), e->modifiers() & ~(Qt::ControlModifier | Qt::AltModifier),
                    QString(QChar(static_cast<char16_t>(ascii))), e->isAutoRepeat(), 1);
  if (!filter_->widget) return true;
  forwardingKey_ = true;
  QCoreApplication::sendEvent(widget_, &changed);
  forwardingKey_ = false;
  return true;
}

void Control::focusIn() {
  if (gFocusQuiet || !form_ || form_->focused_ == this) return;
  form_->focused_ = this;
  QPointer<QWidget> alive = widget_;
  if (formTakesPart()) raise("GotFocus", std::function<void()>([this] { form_->controlGotFocus(*this); }));
  if (alive) raise("GotFocus", GotFocus);
}

bool Control::focusOut(QEvent* event) {
  if (gFocusQuiet || !form_ || form_->focused_ != this) return false;
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  // Switching windows leaves the focus where it is within the form.
  if (isWindowSwitch(reason)) return false;
  QWidget* next = QApplication::focusWidget();
  Control* nextControl = controlOf(next);
  if ((Validate || formTakesPart()) && nextControl && nextControl != this && nextControl->form_ == form_ &&
      nextControl->causesValidation_) {
    bool cancel = false;
    QPointer<QWidget> self = widget_;
    ++gFocusQuiet;
    if (formTakesPart())
      raise("Validate", std::function<void(bool&)>([this](bool& c) { form_->controlValidate(*this, c); }), cancel);
    // The handler can refuse the value as well, never accept one the form refused.
    bool refused = false;
    if (self) raise("Validate", Validate, refused);
    cancel = cancel || refused;
    --gFocusQuiet;
    if (!self) return true;
    if (cancel && widget_->isVisible() && widget_->isEnabled()) {
      // The focus never leaves: it is put back at once, and a click that took
      // it away does not reach the control clicked.
      if (reason == Qt::MouseFocusReason) gSwallowClickOn = nextControl->widget_;
      ++gFocusQuiet;
      widget_->setFocus(Qt::OtherFocusReason);
      --gFocusQuiet;
      return true;
    }
  }
  form_->focused_ = nullptr;
  raise("LostFocus", LostFocus);
  return false;
}

}  // namespace ui
