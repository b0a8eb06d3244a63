// ui::Control: what every control on a form has, whatever its kind: a name
// and an Index in its control array, a Tag, Visible, Enabled, a tool tip, the
// frame or tab page it sits in, and the classic events (Click, Change,
// KeyPress that can drop or change a key, Validate that can keep the focus,
// GotFocus, LostFocus, key and mouse events). Each control is a real Qt widget
// underneath; the kinds (TextBox, ComboBox, TreeView, ...) derive from this.
//
// Events are std::function members named as the classic events, with their
// classic arguments. A handler that throws rt::Error is caught at the event's
// boundary and reported with the standard message, named "form:Name_Event".
// A form whose own work must run on its controls' events (the bound forms)
// takes part in Click, Change, KeyPress, Validate and GotFocus before the
// handler: the handler adds to that work and cannot replace it.
//
// Positions and sizes that the program's code computes (mouse coordinates,
// hit tests, column widths) are in twips, 15 to the pixel.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QEvent;
class QKeyEvent;
class QLabel;
class QObject;
class QWidget;

namespace rt { class Error; }

namespace ui {

class Form;
class ControlEventFilter;

enum class ControlKind {
  TextBox,
  ComboBox,
  ListBox,
  CheckBox,
  OptionButton,
  Label,
  Frame,
  CommandButton,
  TabStrip,
  TreeView,
  ListView,
  Grid,
  ProgressBar,
  DatePicker,
  RichTextBox,
  PictureBox,
  Image,
};

// The classic type name of a kind, as code compares it: "TextBox", "ComboBox",
// "SSTab" for the tab control, "DTPicker", "MSHFlexGrid" for the grid, ...
QString typeName(ControlKind kind);

// Twips: the classic unit of positions and sizes.
constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// Shift-state bits of key and mouse events.
enum ShiftState : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };
// Mouse buttons of mouse events (MouseMove gives the buttons held, ORed).
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
// The shift-state bits of Qt's modifiers, and the mouse-button bits of the buttons held.
int shiftOf(Qt::KeyboardModifiers m);
int buttonsOf(Qt::MouseButtons b);

// Key codes of KeyDown and KeyUp. Letters and digits are their upper-case
// character codes ('A' 65, '0' 48).
namespace key {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19, Escape = 27,
              Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
              Down = 40, Insert = 45, Delete = 46, Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109,
              Decimal = 110, Divide = 111, F1 = 112, F2 = 113, F5 = 116, F12 = 123;
}  // namespace key

class Control {
 public:
  virtual ~Control();
  Q_DISABLE_COPY(Control)

  ControlKind Kind() const { return kind_; }
  QString TypeName() const { return typeName(kind_); }
  const QString& Name() const { return name_; }
  // The control's Index within its control array; -1 when it is not in one.
  int Index() const { return index_; }
  // The form the control is on (null only while it is being made).
  Form* parentForm() const { return form_; }
  // The Frame or tab control the control sits in; null when it sits on the form itself.
  Control* Container() const { return container_; }
  // The page of the tab control it sits on (from 0); -1 when its container is no tab control.
  int ContainerTab() const { return containerTab_; }
  // True when the control, or a frame it sits in, lies on a tab page that is not the current one.
  bool onHiddenTab() const;

  const QString& Tag() const { return tag_; }
  // The form hears of every new Tag (a bound form reads its binding from it once).
  void setTag(const QString& tag);
  // The control's own setting: true even while its form is not shown.
  bool Visible() const;
  void setVisible(bool visible);
  bool Enabled() const;
  void setEnabled(bool enabled);
  QString ToolTipText() const;
  void setToolTipText(const QString& text);
  // When false, moving the focus to this control does not validate the control that loses it.
  bool CausesValidation() const { return causesValidation_; }
  void setCausesValidation(bool on) { causesValidation_ = on; }
  // rt::Error 5 for a control that is not shown or is disabled.
  void SetFocus();
  // The control's width in twips; setting 0 gives it back its natural width.
  int Width() const;
  void setWidth(int twips);
  // The classic left position in twips. Layouts place the control; code
  // that moves a control out of view gives it a negative Left, which is kept
  // (and read back) without moving the widget. 0 at first.
  int Left() const { return left_; }
  void setLeft(int twips) { left_ = twips; }
  // The classic top position in twips, kept in the same way.
  int Top() const { return top_; }
  void setTop(int twips) { top_ = twips; }
  // Whether the Tab key stops at the control.
  bool TabStop() const;
  void setTabStop(bool on);

  // The Qt widget underneath.
  QWidget* widget() const { return widget_; }
  // The caption shown beside the control by the form's layout, or null. It
  // follows the control's Visible and Enabled.
  QLabel* captionLabel() const;

  // --- Events ---
  std::function<void()> Click;
  std::function<void()> DblClick;
  // The control's value changed, by the user or by code (each kind says which).
  std::function<void()> Change;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;
  // A character typed (its code: 8 backspace, 13 Enter, 27 Esc, printable
  // characters by their code). Setting KeyAscii to 0 drops the key; setting
  // it to another code types that character instead.
  std::function<void(int& KeyAscii)> KeyPress;
  // A key pressed or released (key codes of namespace key; Shift of ShiftState).
  // Setting KeyCode to 0 in KeyDown drops the key: the control does not see it
  // and no KeyPress follows.
  std::function<void(int& KeyCode, int Shift)> KeyDown;
  std::function<void(int& KeyCode, int Shift)> KeyUp;
  // The focus is about to move from this control to another control of the
  // program whose CausesValidation is true. Cancel = true keeps the focus here
  // (and LostFocus is not raised).
  std::function<void(bool& Cancel)> Validate;
  // x and y in twips from the control's top left corner.
  std::function<void(int Button, int Shift, int x, int y)> MouseDown;
  std::function<void(int Button, int Shift, int x, int y)> MouseUp;
  std::function<void(int Button, int Shift, int x, int y)> MouseMove;

  // Raises KeyPress as a typed character does: the form's part first (a
  // bound form's key filter), then the handler while the key is not dropped.
  void raiseKeyPress(int& keyAscii);

  // How the control last took the focus: a click, Tab, the program.
  Qt::FocusReason lastFocusReason() const { return focusReason_; }

 protected:
  Control(ControlKind kind, QWidget* widget);

  // Calls an event handler, when one is set, with the error boundary: an
  // rt::Error (or other exception) escaping it is reported as "form:Name_event Error ".
  template <class... Params, class... Args>
  void raise(const char* event, const std::function<void(Params...)>& handler, Args&&... args) {
    if (!handler) return;
    auto copy = handler;  // the handler may replace itself
    RaiseScope scope(*this);
    try {
      copy(std::forward<Args>(args)...);
    } catch (...) {
      reportHandlerFailure(event);
    }
  }
  struct RaiseScope {
    explicit RaiseScope(Control& c) : control(c) { ++control.raising_; }
    ~RaiseScope() { --control.raising_; }
    Control& control;
  };

  // Click and Change with the form's part first (see the events above).
  void raiseClick();
  void raiseChange();
  // True when the form takes part in this control's events.
  bool formTakesPart() const;

  // Also delivers the key, focus and mouse events of `object` (a viewport of a
  // scrolling view, an inner editor) as this control's events.
  void watch(QObject* object);
  // Sees every event of the watched objects first; returns true to consume it.
  // Kinds that need more (drag and drop) override it and call this one.
  virtual bool filterEvent(QObject* watched, QEvent* event);
  // True for kinds whose Click comes from a mouse click on them (Label, Frame,
  // pictures, the item views); the others raise Click from their own signals.
  virtual bool clicksFromMouse() const { return false; }
  // The page shown by a tab control (from 0); -1 for the other kinds.
  virtual int currentPage() const { return -1; }
  // The error boundary: reports the exception being handled.
  void reportHandlerFailure(const char* event) const;
  // The object that keeps Qt connections of this control: they end with it.
  QObject* connections() const;

 private:
  friend class Form;
  friend class ControlEventFilter;

  void setCaptionLabel(QLabel* label);
  // Raises `event`: the form's part first when it takes part, then the
  // control's handler unless the form's part removed the control.
  void raiseWithForm(const char* event, void (Form::*formPart)(Control&), const std::function<void()>& handler);
  bool keyEvent(QObject* watched, QKeyEvent* event);
  bool focusOut(QEvent* event);
  void focusIn();

  ControlKind kind_;
  QWidget* widget_;
  std::unique_ptr<ControlEventFilter> filter_;
  QString name_;
  int index_ = -1;
  Form* form_ = nullptr;
  Control* container_ = nullptr;
  int containerTab_ = -1;
  QString tag_;
  bool causesValidation_ = true;
  Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
  int width_ = 0;  // twips; 0 for the natural width
  int left_ = 0;   // twips
  int top_ = 0;    // twips
  bool mousePressed_ = false;   // a left press inside, for Click from the mouse
  bool forwardingKey_ = false;  // re-sending a key changed by KeyPress
  int raising_ = 0;             // events of this control being raised now
};

// The control whose widget is `widget` or contains it; null when none.
Control* controlOf(const QWidget* widget);

}  // namespace ui
