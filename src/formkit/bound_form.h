// BoundForm: the one skeleton of every tag-bound configuration form. It holds
// what the form engine and the shared handlers reach on a form (its parent
// view, read-only and changed flags, its form definition and key filters,
// and the optional members some forms add), the builder of its binding
// table, and the standard event pattern: busy and filling flags, the Apply
// button kept equal to the changed flag, the text boxes' key filter,
// validation and select-on-focus, refusing the close box while busy, and
// point-list clicks merged into at most one more pass while a point change
// runs.
//
// The skeleton takes part in the window's and the controls' events itself
// (ui::Form's own parts, which run before any assignable handler); a form
// adds to them by overriding the steps below (beforeLoad, afterLoad,
// updateDerivedControls, filterKey, marksChange, optionClicked,
// checkBoxClicked, tabClicked, queryUnloadStep, unloadStep, activateStep).
// The window's assignable handlers (Form_Load, Form_QueryUnload, Form_Unload,
// Form_Activate) are closed to a bound form, and a handler assigned to one of
// its controls only adds to the skeleton's work: the skeleton's own work
// (stopping the scan, releasing the view, refusing a close while busy, the
// key filter, validation, the Apply button) runs whatever a form adds.
//
// A form is then a short description of its controls, bound by parameter
// number to the form's own point type:
//
//   class frmExample : public BoundForm {
//    public:
//     frmExample() : BoundForm("frmExample", 46) {
//       addComboBox("ComboBox", 0, ControlBinding::pointList(46), "Point Number :");
//       box(0, 0, "Tag :");                       // parameter 0 of point type 46
//       options(0, "&Scanning", {{0, "Enabled", {2, 1, 1}}, {1, "Disabled", {2, 1, 0}}});
//       addPointFormButtons();
//       wireStandardEvents();
//     }
//   };
//   form->mParentView = view; form->ShowBound(46, point, 1);
#pragma once

#include "formkit/form_def.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "ui/form.h"
#include "formkit/control_arrays.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

// The engine's steps that only some forms take, declared with the form's
// options where it is built; a step left empty is the standard behaviour.
struct BoundFormSteps {
  // A point-list click changes the point by the form's own means: the engine
  // sets formDef's point from the list and runs this in place of its read.
  std::function<void()> ownPointChange;
  // Each pass of a point-list click: true when the point shown is the list's
  // selection; false when the form has set formDef's point from it itself
  // (a list whose items are not the points in order). Empty: true.
  std::function<bool()> takesPointFromList;
  // The device clock's date or time was edited: the save sends the set-clock
  // request before the changed parameters.
  std::function<bool()> clockEdited;
  // Asked between the controls of a fill: true ends the fill (an automatic
  // update the person paused).
  std::function<bool()> pauseAsked;
  // The point selection's part of every read, before updateDerivedControls
  // (the point layer's tag in the point list).
  std::function<void()> afterRead;
  // TLP values reach the form's boxes in the numeric form, whatever the TLP
  // display option (a form that shows them itself from the numbers).
  bool keepTlpNumbers = false;
};

class BoundForm : public ui::Form {
 public:
  // pointType: the point type every binding of the builder refers to; -1 for
  // a form whose bindings are made at run time.
  explicit BoundForm(const QString& name, qint16 pointType = -1, BoundFormSteps steps = {});
  ~BoundForm() override;

  // --- what the form engine and the shared handlers reach ------------------
  // The view the form works on; released when the form unloads.
  std::shared_ptr<ViewAccess> mParentView;
  ViewAccess* parentView() const { return mParentView.get(); }
  // Set by the opener from the user's write access; the form then refuses every write.
  bool mReadOnly = false;
  // Edits not saved yet.
  bool mDataChanged = false;
  FormDef formDef;
  // KeyFilterMode of each text box, by its Index.
  std::vector<qint16> keyFilter;
  // Gives TextBox(box) the key filter `mode` in place of its data type's
  // (after a load: each load gives every box its data type's filter again).
  // A box the engine keeps no filter for is left alone.
  void setKeyFilter(int box, qint16 mode) {
    if (box >= 0 && box < static_cast<int>(keyFilter.size())) keyFilter[static_cast<size_t>(box)] = mode;
  }

  // Text boxes that hold counts and times kept as floating point values: a
  // whole value reads as a whole number ("3", not "3.0"); any other value as
  // the engine lays it out.
  void showWholeNumbers(std::initializer_list<int> boxes) { wholeNumberBoxes_.insert(boxes); }
  bool showsWholeNumbers(int box) const { return wholeNumberBoxes_.count(box) > 0; }

  // Called before every save; a failure inside it is ignored by the callers,
  // but for SaveRefused: a write of the form's own that the save must not
  // go on without failed (the form said so), and the save does not happen.
  virtual void PreSaveFormData() {}
  struct SaveRefused {};
  // Every save's first step, before anything is written: each box the person
  // typed or pasted into whose text is not the value read and was not yet
  // checked as the focus left it (a keyboard or menu Apply leaves the focus
  // in the box) is checked now by the very check the focus-out runs, the
  // form's own rule where it has one. True when one refuses its text: that
  // check has said why (with the range), the focus is put in the box and
  // nothing is saved.
  bool refusesTypedText();
  // The steps the form declared with its options.
  const BoundFormSteps& steps() const { return steps_; }

  // The point type of the form's bindings (-1: made at run time).
  qint16 pointType() const { return pointType_; }
  // True for a further point type whose parameters of the same point the
  // form shows beside its own (the tags of an FST's registers, say).
  bool showsAlso(qint16 pointType) const {
    for (qint16 t : alsoShown_)
      if (t == pointType) return true;
    return false;
  }

  // --- the standard pattern -------------------------------------------------
  bool busy() const { return busy_; }
  bool filling() const { return filling_; }
  // Marks the form changed (Apply enabled) unless it is filling its controls.
  void SetDataChanged();
  // Apply disabled, not changed; a read-only form makes its controls read-only again.
  void ClearDataChanged();
  // After every successful read: the point selection's and the form's own
  // derived controls, then Apply disabled and read-only again (ClearDataChanged).
  void UpdateFormControls();

  // Sets the form definition's point (a point type below 0: the one of the
  // point list's binding), loads the form through the shared load handler and
  // shows it (modally when mode is 1). When the load fails the form is
  // unloaded without being shown and false is returned.
  // `fillPointList` false: the form has no point list (a fixed point type
  // without a list) and the load fills none.
  bool ShowBound(qint16 pointType, qint16 pointNumber, int mode, bool fillPointList = true);

  // The standard buttons in one right-aligned row: Update, OK, Cancel, Apply
  // (cmdButton 3, 0, 1, 2), with Copy and Paste (4, 5) when asked.
  void addPointFormButtons(bool copyPaste = false);
  // From here on the skeleton handles the events of every element of
  // TextBox, cmdButton, OptionButton and CheckBox, of element 0 of ComboBox
  // (the point list) and of the tab control, elements made later included.
  // The last call of a form's constructor, so that values set while the form
  // is built are no edits.
  void wireStandardEvents() { eventsOn_ = true; }

  // The handlers themselves (also for tests). A point form replaces the
  // button and point-list handling with its own point selection.
  virtual void cmdButtonClick(int index);
  virtual void pointListClick(int index);

  // --- the binding table ------------------------------------------------------
  // What a control shows of the form's point type.
  struct Bind {
    enum Kind { kNone, kParameter, kPointNumber, kActiveAlarms };
    Kind kind = kNone;
    qint16 parameter = 0;
    constexpr Bind() = default;
    // A parameter of the form's point type, by number.
    constexpr Bind(int parameterNumber) : kind(kParameter), parameter(static_cast<qint16>(parameterNumber)) {}
    // The point's number and location.
    static constexpr Bind pointNumber() { return Bind(kPointNumber, 0); }
    // The active alarms spelled out from the alarm status parameter.
    static constexpr Bind activeAlarms(int parameterNumber) {
      return Bind(kActiveAlarms, static_cast<qint16>(parameterNumber));
    }

   private:
    constexpr Bind(Kind k, qint16 p) : kind(k), parameter(p) {}
  };
  // The bits of a parameter an option button stands for: selected when
  // (value & mask) == bits. A negative parameter: the form maps the button itself.
  struct Bits {
    int parameter = -1;
    int mask = 0;
    int bits = 0;
  };
  struct Option {
    int index;
    const char* caption;
    Bits bits;
  };
  // A check box bound to a whole parameter.
  struct Check {
    int index;
    const char* caption;
    int parameter;
  };
  enum BoxStyle { kEditable = 0, kDisplay = 1, kHidden = 2 };

  // The binding of a binding of this form's point type (none for Bits of a
  // negative parameter).
  ControlBinding bindingOf(const Bind& bind) const;
  ControlBinding bindingOf(const Bits& bits) const;

  // Binds a control of the form (none() unbinds it), in place of what it was
  // bound to; what it is bound to is typed from here to every load.
  void bindControl(ui::Control& control, ControlBinding binding);
  void bindControl(ui::Control& control, const Bind& bind) { bindControl(control, bindingOf(bind)); }
  void bindControl(ui::Control& control, const Bits& bits) { bindControl(control, bindingOf(bits)); }
  void unbindControl(ui::Control& control) { bindings_.erase(&control); }

  // A control of the form with its binding, for whatever checks the bindings.
  struct BoundControl {
    QString name;
    int index;
    TagProperty tag;
  };
  // Every bound control (point list, point number and alarm texts included),
  // in the form's order.
  std::vector<BoundControl> boundControls() const;
  // The binding of a control of this form, as it was defined; null when it is not bound.
  const ControlBinding* binding(const ui::Control& control) const;

  // The builder's controls, each bound as it is made (none(): unbound).
  ui::TextBox& addTextBox(const QString& name, int index = -1, const ControlBinding& binding = {},
                          const QString& caption = {}, bool multiLine = false);
  ui::ComboBox& addComboBox(const QString& name, int index = -1, const ControlBinding& binding = {},
                            const QString& caption = {}, ui::ComboStyle style = ui::ComboStyle::DropdownList);
  ui::CheckBox& addCheckBox(const QString& name, int index = -1, const ControlBinding& binding = {},
                            const QString& caption = {});
  ui::OptionButton& addOptionButton(const QString& name, int index = -1, const ControlBinding& binding = {},
                                    const QString& caption = {});
  ui::Label& addLabel(const QString& name, int index = -1, const QString& caption = {},
                      const ControlBinding& binding = {});
  // The next control goes on the right of the last one placed, in the same row.
  BoundForm& sameRow() {
    ui::Form::sameRow();
    return *this;
  }

  // A box the user may edit: unlocked, a tab stop, the window background.
  static void makeEditable(ui::TextBox& box);
  // A box that only shows a value: locked, no tab stop, the button-face background.
  static void makeDisplayOnly(ui::TextBox& box);
  static void setEditable(ui::TextBox& box, bool editable) {
    if (editable) makeEditable(box);
    else makeDisplayOnly(box);
  }
  // A frame that only groups controls: no border, no caption (the frames inside keep theirs).
  static void borderless(ui::Frame& frame);
  // The caption shown on the left of a control's row (access keys marked by "&").
  static QString rowCaption(const ui::Control& control);
  static void setRowCaption(ui::Control& control, const QString& caption);

 protected:
  // --- the steps a form adds ---------------------------------------------------
  // Before the engine reads: build controls at run time, show, hide or
  // re-caption them by device type and version.
  virtual void beforeLoad() {}
  // After the first successful read, before the form shows.
  virtual void afterLoad() {}
  // After the first successful read, before afterLoad: false closes the form
  // unshown (a form that needs more than its point read for its first fill).
  virtual bool acceptLoad() { return true; }
  // The first read failed and the form closes unshown: a form whose read
  // failure no one else reports says so here.
  virtual void loadFailed() {}
  // Controls derived from the values just read (after every read).
  virtual void updateDerivedControls() {}
  // A key of a text box; true when the form decided it (keyAscii set), false
  // for the standard filter.
  virtual bool filterKey(int index, int& keyAscii) {
    (void)index;
    (void)keyAscii;
    return false;
  }
  // The check of a text box the focus leaves; true refuses its text. The
  // standard check holds it to its parameter's limits; a form whose box
  // follows a rule of its own in their place answers for that box here.
  virtual bool validateTextBox(ui::TextBox& box);
  // True when typing into this text box is an edit of the point.
  virtual bool marksChange(int index) const {
    (void)index;
    return true;
  }
  // After an option button or check box was set (by the user or by the engine).
  virtual void optionClicked(int index) { (void)index; }
  virtual void checkBoxClicked(int index) { (void)index; }
  // Another page of the tab control was chosen.
  virtual void tabClicked() {}
  // A close is asked for; setting `cancel` refuses it (a close the skeleton
  // refuses, the close box while busy, stays refused whatever the step says).
  virtual void queryUnloadStep(bool& cancel, int mode) {
    (void)cancel;
    (void)mode;
  }
  // The form unloads; the skeleton releases the view after this step.
  virtual void unloadStep() {}
  // The window became active.
  virtual void activateStep() {}

  // --- the builder ----------------------------------------------------------------
  // Controls of the form may show parameters of this point type too, at the form's point.
  void showAlso(qint16 pointType) { alsoShown_.push_back(pointType); }
  // Begins the next page of the tab control (made at the first page) with its frame frTab(i).
  void beginPage(const QString& caption);
  void endPage();
  // Ends the tab control when pages were made.
  void endPages();
  int pages() const { return pages_; }
  ui::TextBox& box(int index, const Bind& bind, const QString& caption, int style = kEditable);
  // A frame of option buttons side by side.
  ui::Frame& options(int frameIndex, const QString& caption, std::initializer_list<Option> buttons,
                     const QString& frameName = controlarray::kFrame);
  // A frame of option buttons one under the other: for groups that stand
  // side by side in a row, which would otherwise make the form wide.
  ui::Frame& optionColumn(int frameIndex, const QString& caption, std::initializer_list<Option> buttons);
  // Option buttons in the frame or row being built.
  void addOptions(std::initializer_list<Option> buttons);
  // A frame of check boxes side by side.
  ui::Frame& checks(int frameIndex, const QString& caption, std::initializer_list<Check> boxes);

  bool busy_ = false;
  bool filling_ = false;

  // --- the skeleton's part of the window's and the controls' events ---------------
  void formQueryUnload(bool& cancel, int mode) final;
  void formUnload(bool& cancel) final;
  void formActivate() final;
  bool chainsControlEvents() const final { return eventsOn_; }
  void controlClick(ui::Control& control) final;
  void controlChange(ui::Control& control) final;
  void controlKeyPress(ui::Control& control, int& keyAscii) final;
  void controlValidate(ui::Control& control, bool& cancel) final;
  void controlGotFocus(ui::Control& control) final;
  // A control loaded at run time takes its model's binding; one unloaded has none.
  void controlLoadedLike(const ui::Control& model, ui::Control& made) final;
  void controlUnloading(const ui::Control& control) final;

 private:
  BoundFormSteps steps_;
  std::set<int> wholeNumberBoxes_;
  // The bindings by control.
  std::unordered_map<const ui::Control*, ControlBinding> bindings_;
  // The text each box last passed its check with (as the focus left it or at a save).
  std::unordered_map<const ui::Control*, QString> checkedText_;
  // The boxes the person changed since the last read or save.
  std::set<const ui::Control*> editedBoxes_;
  // The window's assignable handlers: a bound form adds to its events
  // through the steps above, never by replacing a handler.
  using ui::Form::Form_Activate;
  using ui::Form::Form_Load;
  using ui::Form::Form_QueryUnload;
  using ui::Form::Form_Unload;

  bool eventsOn_ = false;

  qint16 pointType_;
  std::vector<qint16> alsoShown_;
  int pages_ = 0;
  int pointListClicks_ = 0;
};
