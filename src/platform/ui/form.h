// ui::Form: a window of the program with its controls, as the program's code
// knows a form: controls in creation order, found by name and Index (control
// arrays), a Caption, Show (modal or not), Hide and Unload, and the events
// Form_Load, Form_QueryUnload, Form_Unload and Form_Activate. The loaded form
// is entered in the registry of loaded windows under its name.
//
// A form lays itself out with Qt layouts: a small builder places each control
// in a row of its area (the form, a frame, a tab page), with its caption on
// the left; exact pixel positions are not kept:
//
//   auto* f = new ui::Form("frmExample");
//   f->setCaption("Example");
//   f->beginFrame("Frame", 0, "Setup");
//   f->addTextBox("TextBox", 0, "110.3", "Tag :");
//   f->sameRow().addLabel("Label", 4, "psi", "103.902");
//   f->end();
//   f->beginRow(true);
//   f->addCommandButton("cmdButton", 0, "OK").setDefault(true);
//   f->end();
//
// A class of forms whose own work must run on every load, close, unload and
// activation, and on its controls' events, whatever handlers are assigned
// later (the bound forms), overrides the protected parts below: each runs
// first, and the assignable handler adds to it without replacing it.
//
// A form is made with new and deletes itself after Unload (later, through the
// event loop). Code that may outlive a yield keeps a FormRef, never a raw pointer.
#pragma once

#include "runtime/error.h"
#include "ui/clipboard.h"
#include "ui/control.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/list_view.h"
#include "ui/menu.h"
#include "ui/rich_text_box.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QSpacerItem;

namespace ui {

// Why a form is being unloaded (QueryUnload's UnloadMode).
enum UnloadMode : int {
  kFormControlMenu = 0,  // the user closed it from its close box
  kFormCode = 1,         // code unloaded it
};

class Form : public QWidget {
 public:
  // `name` is the form's name in the registry of loaded windows ("frmKivDirectory").
  explicit Form(const QString& name);
  ~Form() override;

  const QString& Name() const { return name_; }
  QString Caption() const { return windowTitle(); }
  void setCaption(const QString& caption) { setWindowTitle(caption); }

  // --- Life of the form ---
  // Loads the form when it is not loaded yet: enters it in the registry and
  // raises Form_Load. Show loads a form that is not loaded.
  void Load();
  // Shows the form. Modal: returns when the form has been hidden or unloaded,
  // yielding to the event loop meanwhile (so timers of the program clock run).
  // A form already shown cannot be shown modally (rt::Error 400).
  void Show(bool modal = false);
  void Hide();
  // A modal form that ends by itself (a run started by its own timer that
  // unloads it): left alone when nobody can answer. Every other modal form
  // is then answered at once with its default button, or closed as its
  // close box closes it.
  void setClosesItself(bool on) { closesItself_ = on; }
  // A window without a default answer whose Cancel button is its answer
  // (its Done or Close): a person works in it and it leaves nothing undone
  // when closed. Nobody there, that button answers it and the job goes on.
  void setCancelAnswers(bool on) { cancelAnswers_ = on; }
  // Unloads the form as code does (UnloadMode 1): Form_QueryUnload, then
  // Form_Unload; either can refuse. Returns false when refused. Afterwards the
  // form is out of the registry, hidden, and is deleted through the event loop.
  bool Unload();
  // True from Load to Unload.
  bool isLoaded() const { return state_ == State::Loaded; }
  // True once the form has been unloaded.
  bool isUnloaded() const { return state_ == State::Unloaded; }
  // The control that has the focus within the form, or null.
  Control* ActiveControl() const { return focused_; }

  // --- Events ---
  std::function<void()> Form_Load;
  // Cancel = true refuses the unload; UnloadMode tells who asks (UnloadMode enum).
  std::function<void(bool& Cancel, int UnloadMode)> Form_QueryUnload;
  std::function<void(bool& Cancel)> Form_Unload;
  std::function<void()> Form_Activate;
  // With the key preview on, each key pressed or let go in any control of
  // the form reaches the form first: KeyCode the key's code (16 Shift, 17
  // Ctrl, 37 to 40 the arrows, 46 Delete, 112 on F1 ...; 0 for others),
  // Shift 1 Shift, 2 Ctrl, 4 Alt added together. A press the handler takes
  // (true) never reaches the control.
  void setKeyPreview(bool on);
  bool KeyPreview() const { return keyPreview_ != nullptr; }
  std::function<bool(int KeyCode, int Shift)> Form_KeyDown;
  std::function<void(int KeyCode, int Shift)> Form_KeyUp;

  // --- The controls ---
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // The control at `position` in creation order (from 0); rt::Error 9 outside.
  Control& Controls(int position) const;
  // Every control, in creation order.
  std::vector<Control*> controls() const;
  // The control of that name (compared without regard to case) and Index
  // (-1 for a control outside an array); null when there is none.
  Control* findControl(const QString& name, int index = -1) const;
  // The same, as its kind. A name the form lacks gives rt::Error 438, a
  // missing array element 340, a control of another kind 13.
  template <class T = Control>
  T& control(const QString& name, int index = -1) const {
    Control& c = requireControl(name, index);
    T* t = dynamic_cast<T*>(&c);
    if (!t) throw rt::Error(rt::kTypeMismatch);
    return *t;
  }
  // The elements of a control array in Index order (empty when none).
  template <class T = Control>
  std::vector<T*> controlArray(const QString& name) const {
    std::vector<T*> out;
    for (Control* c : arrayElements(name))
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  // The number of elements of a control array.
  int arrayCount(const QString& name) const { return static_cast<int>(arrayElements(name).size()); }

  // --- Making controls ---
  // Makes a control of kind T in the current area, with the arguments of T's
  // constructor after the parent widget; it is not placed in the layout (the
  // add... functions below make and place). Name and Index must be unique
  // (rt::Error 360).
  template <class T, class... A>
  T& add(const QString& name, int index, A&&... args) {
    checkFree(name, index);
    auto made = std::make_unique<T>(currentAreaWidget(), std::forward<A>(args)...);
    T& ref = *made;
    adopt(std::move(made), name, index);
    return ref;
  }

  // Each makes the control, places it in the current area and returns it.
  // `caption` is the text shown on the left of the control in its row (none
  // when empty); for check boxes, option buttons, labels, frames and buttons
  // it is the control's own caption.
  TextBox& addTextBox(const QString& name, int index = -1, const QString& tag = {}, const QString& caption = {},
                      bool multiLine = false);
  ComboBox& addComboBox(const QString& name, int index = -1, const QString& tag = {},
                        const QString& caption = {}, ComboStyle style = ComboStyle::DropdownList);
  ListBox& addListBox(const QString& name, int index = -1, const QString& caption = {},
                      ListBoxStyle style = ListBoxStyle::Standard);
  CheckBox& addCheckBox(const QString& name, int index = -1, const QString& tag = {}, const QString& caption = {});
  OptionButton& addOptionButton(const QString& name, int index = -1, const QString& tag = {},
                                const QString& caption = {});
  Label& addLabel(const QString& name, int index = -1, const QString& caption = {}, const QString& tag = {});
  CommandButton& addCommandButton(const QString& name, int index = -1, const QString& caption = {});
  ProgressBar& addProgressBar(const QString& name, int index = -1, const QString& caption = {});
  DatePicker& addDatePicker(const QString& name, int index = -1, const QString& tag = {},
                            const QString& caption = {});
  PictureBox& addPictureBox(const QString& name, int index = -1, const QString& caption = {});
  RichTextBox& addRichTextBox(const QString& name, int index = -1);
  TreeView& addTreeView(const QString& name, int index = -1);
  ListView& addListView(const QString& name, int index = -1);
  Grid& addGrid(const QString& name, int index = -1);

  // Areas. A frame and a tab page are areas of label-and-field rows; a row
  // area puts its controls side by side (right-aligned for a button row).
  // end() closes the innermost area begun.
  Frame& beginFrame(const QString& name, int index = -1, const QString& caption = {});
  TabStrip& beginTabs(const QString& name, int index = -1);
  // A new page of the tab control begun last; returns its number (from 0).
  int beginTab(const QString& caption);
  void beginRow(bool alignRight = false);
  // Adds to an area made earlier: a Frame, a page of a tab control, or the
  // form itself (null), after the rows already there; closed by end().
  void beginIn(Control* frameOrTabs, int tab = -1);
  void end();
  // The next control goes on the right of the last one placed, in the same row.
  Form& sameRow();
  // Places a control made with add<T>() in the current area.
  void place(Control& control, const QString& caption = {});
  // `control` placed (with `caption` as place() takes it), for the add...
  // members that hand it back.
  template <class C>
  C& placed(C& control, const QString& caption = {}) {
    place(control, caption);
    return control;
  }

  // Makes a further element of an existing control array at run time, of the
  // same kind as its lowest element and in the same area, after the rows
  // there. As the classic Load statement: it takes the lowest element's Tag (and a
  // bound form the binding, through controlLoadedLike), caption,
  // Enabled and tool tip, and starts hidden. rt::Error 360 when the element exists.
  Control& loadControl(const QString& name, int index);
  // As loadControl, but the element goes in the area the builder has open
  // now (a row begun with beginRow, a frame, a tab page), so that code which
  // makes controls at run time lays them out in rows of its own.
  Control& loadControlHere(const QString& name, int index);
  // Removes an element made by loadControl. rt::Error 365 while one of its
  // own events runs or while controls sit in it; 362 for an element the form
  // was built with.
  void unloadControl(const QString& name, int index);

  // The width in twips of a text in the form's font.
  int TextWidth(const QString& text) const;

  // The layout of the form's own area, for margins and spacing.
  QGridLayout* formLayout() const;

 protected:
  // The form's own part of its events, run before the assignable handler
  // of the same event. A close or an unload that the part refuses stays
  // refused; the handler can refuse one as well.
  virtual void formLoad() {}
  virtual void formQueryUnload(bool& cancel, int mode) {
    (void)cancel;
    (void)mode;
  }
  virtual void formUnload(bool& cancel) { (void)cancel; }
  virtual void formActivate() {}
  // True when the form takes part in its controls' Click, Change, KeyPress,
  // Validate and GotFocus (the parts below run before their handlers).
  virtual bool chainsControlEvents() const { return false; }
  virtual void controlClick(Control& control) { (void)control; }
  virtual void controlChange(Control& control) { (void)control; }
  virtual void controlKeyPress(Control& control, int& keyAscii) {
    (void)control;
    (void)keyAscii;
  }
  virtual void controlValidate(Control& control, bool& cancel) {
    (void)control;
    (void)cancel;
  }
  virtual void controlGotFocus(Control& control) { (void)control; }
  // A control was loaded at run time as an element like `model` (after its
  // Tag and caption were copied), or is about to be unloaded.
  virtual void controlLoadedLike(const Control& model, Control& made) {
    (void)model;
    (void)made;
  }
  virtual void controlUnloading(const Control& control) { (void)control; }

  // Tab and Shift+Tab within the form: true when the form moved the focus
  // its own way (a grid walking its cells), false for the standard tab order.
  virtual bool focusChainStep(bool next) {
    (void)next;
    return false;
  }

  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  // The key preview's look at a key event bound for `receiver`: true when
  // the form took it.
  bool previewKey(QObject* receiver, QEvent* event);

 private:
  friend class Control;
  enum class State { NotLoaded, Loaded, Unloaded };
  enum class Placement { Field, Whole, Expanding };

  // Rows of a form, frame or tab page.
  struct AreaRows {
    QWidget* widget = nullptr;
    QGridLayout* grid = nullptr;
    Control* owner = nullptr;  // the Frame or tab control; null for the form
    int tab = -1;
    int nextRow = 0;
    int lastRow = -1;
    int nextCol = 0;
    int fillCol = 2;  // the empty column right of every placed one, which takes any extra width
    bool expanding = false;
    QSpacerItem* filler = nullptr;
  };
  // An open area: rows, a side-by-side row, or a tab control awaiting pages.
  struct OpenArea {
    AreaRows* rows = nullptr;
    QHBoxLayout* row = nullptr;
    bool alignRight = false;
    TabStrip* tabs = nullptr;
    // For a frame begun here: the area and grid row it stands in, so that a
    // frame holding a control that takes the height takes it in turn.
    AreaRows* parent = nullptr;
    int parentRow = -1;
  };

  Control& requireControl(const QString& name, int index) const;
  std::vector<Control*> arrayElements(const QString& name) const;
  void checkFree(const QString& name, int index) const;
  QWidget* currentAreaWidget() const;
  void adopt(std::unique_ptr<Control> control, const QString& name, int index);
  void placeAs(Control& control, const QString& caption, Placement how);
  AreaRows& rowsOf(QWidget* areaWidget, Control* owner, int tab);
  static Placement placementOf(const Control& control);
  Control& makeLike(const Control& model, const QString& name, int index);
  Control& loadLike(const QString& name, int index, bool inModelArea);
  void updateFiller(AreaRows& rows);
  void settleSpans();
  bool unloadAs(int mode);
  void answerUnattended();
  void finishUnload();
  template <class... Params, class... Args>
  void raiseFormEvent(const char* event, const std::function<void(Params...)>& handler, Args&&... args);
  // Runs the form's own part of an event with the event's error boundary.
  template <class F>
  void runFormPart(const char* event, F&& part);

  QString name_;
  State state_ = State::NotLoaded;
  bool unloading_ = false;
  bool closesItself_ = false;
  std::unique_ptr<QObject> keyPreview_;
  // The key event the preview saw last and where, so that a key a control
  // lets pass to its parents is seen once.
  const QEvent* previewed_ = nullptr;
  QPointer<QWidget> previewedAt_;
  bool cancelAnswers_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<Control*> loadedAtRunTime_;
  std::map<QWidget*, std::unique_ptr<AreaRows>> areas_;
  std::vector<OpenArea> open_;
  bool sameRow_ = false;
  Control* focused_ = nullptr;
};

// A guarded handle to a form: empty once the form is unloaded or destroyed,
// so code that yielded re-checks it instead of reaching a closed window.
template <class T = Form>
class FormRef {
 public:
  FormRef() = default;
  FormRef(T* form) : form_(form) {}  // NOLINT: a handle is made from the form

  // The form, or null once it has been unloaded or destroyed.
  T* get() const { return form_ && !form_->isUnloaded() ? form_.data() : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // The form; rt::Error 91 when it is gone.
  T* operator->() const {
    T* f = get();
    if (!f) throw rt::Error(91);
    return f;
  }
  T& operator*() const { return *operator->(); }
  void reset() { form_ = nullptr; }

 private:
  QPointer<T> form_;
};

}  // namespace ui
