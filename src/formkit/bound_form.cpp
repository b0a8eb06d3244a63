// BoundForm: the standard event pattern of the tag-bound forms and the
// builder of their binding tables.
#include "formkit/bound_form.h"
#include "formkit/control_arrays.h"

#include <QGroupBox>

#include "app/clock.h"
#include "formkit/common_handlers.h"
#include "formkit/form_bindings.h"
#include "formkit/form_utils.h"
#include "formkit/line_loss.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QVariant>

namespace {

using namespace controlarray;

// The caption of a row as written, access-key marks included.
constexpr const char* kCaptionProperty = "vantrelCaption";

}  // namespace

BoundForm::BoundForm(const QString& name, qint16 pointType, BoundFormSteps steps)
    : ui::Form(name), steps_(std::move(steps)), pointType_(pointType) {}

BoundForm::~BoundForm() = default;

void BoundForm::formQueryUnload(bool& cancel, int mode) {
  // A form's step can refuse a close as well, never allow one the skeleton refuses.
  bool refused = false;
  queryUnloadStep(refused, mode);
  cancel = refused || Common::CancelCloseWhileBusy(mode, busy_) != 0;
}

void BoundForm::formUnload(bool&) {
  try {
    unloadStep();
  } catch (...) {
    mParentView.reset();
    throw;
  }
  mParentView.reset();
}

void BoundForm::formActivate() { activateStep(); }

namespace {

bool isElementOf(const ui::Control& control, const QString& array) {
  return control.Name().compare(array, Qt::CaseInsensitive) == 0;
}

}  // namespace

void BoundForm::controlClick(ui::Control& control) {
  const int index = control.Index();
  if (isElementOf(control, kCommandButton)) {
    cmdButtonClick(index);
  } else if (isElementOf(control, controlarray::kOptionButton)) {
    SetDataChanged();
    optionClicked(index);
  } else if (isElementOf(control, controlarray::kCheckBox)) {
    SetDataChanged();
    checkBoxClicked(index);
  } else if (isElementOf(control, controlarray::kComboBox) && index == 0) {
    pointListClick(0);
  } else if (isElementOf(control, controlarray::kTabControl)) {
    tabClicked();
  }
}

void BoundForm::controlChange(ui::Control& control) {
  if (!isElementOf(control, kTextBox)) return;
  // A change while the box has the focus is the person's (typed or pasted):
  // a save checks it unless the box's own check has passed it since.
  auto* box = dynamic_cast<ui::TextBox*>(&control);
  if (!filling_ && box && box->lineEdit() && box->lineEdit()->hasFocus()) editedBoxes_.insert(box);
  if (marksChange(control.Index())) SetDataChanged();
}

void BoundForm::controlKeyPress(ui::Control& control, int& keyAscii) {
  auto* box = dynamic_cast<ui::TextBox*>(&control);
  if (!box || !isElementOf(control, kTextBox)) return;
  const int i = box->Index();
  if (filterKey(i, keyAscii)) return;
  const qint16 mode = i >= 0 && i < static_cast<int>(keyFilter.size()) ? keyFilter[static_cast<size_t>(i)] : 0;
  keyAscii = Common::FilterNumericKey(*box, keyAscii, mode);
}

void BoundForm::controlValidate(ui::Control& control, bool& cancel) {
  auto* box = dynamic_cast<ui::TextBox*>(&control);
  if (!box || !isElementOf(control, kTextBox)) return;
  cancel = validateTextBox(*box);
  if (!cancel) checkedText_[box] = box->Text();
}

bool BoundForm::refusesTypedText() {
  for (const ControlDef& d : formDef.Controls) {
    if (d.ControlKind != kControlTextBox || d.Parameter >= 256) continue;
    auto* box = dynamic_cast<ui::TextBox*>(findControl(kTextBox, d.ControlIndex));
    if (!box || !editedBoxes_.count(box) || box->Locked() || !box->Visible() || !box->Enabled()) continue;
    const QString text = box->Text();
    if (text == d.CurrentValue) continue;
    const auto checked = checkedText_.find(box);
    if (checked != checkedText_.end() && checked->second == text) continue;
    // A text its parameter's type cannot hold at all is the save's to refuse,
    // with the parameter named; here the rule of the box's meaning is checked.
    const Field field = Common::FieldOf(d);
    const Field typeOnly(field.key(), FieldFacts{field.type(), field.facts().scaling, {}, {}, false});
    try {
      static_cast<void>(typeOnly.valueOfText(parentView(), text));
    } catch (const FieldRefused&) {
      continue;
    } catch (const rt::Error&) {
      continue;
    }
    ui::FormRef<BoundForm> self(this);
    const bool refused = validateTextBox(*box);
    if (!self) return true;
    if (refused) {
      try {
        box->SetFocus();
      } catch (const rt::Error&) {
        // A box on a page not shown keeps its text: the message has named it.
      }
      return true;
    }
    checkedText_[box] = box->Text();
  }
  return false;
}

bool BoundForm::validateTextBox(ui::TextBox& box) { return Common::ValidateTextBox(box, formDef); }

void BoundForm::controlGotFocus(ui::Control& control) {
  auto* box = dynamic_cast<ui::TextBox*>(&control);
  if (!box || !isElementOf(control, kTextBox) || !box->lineEdit()) return;
  box->setSelStart(0);
  box->setSelLength(static_cast<int>(box->Text().size()));
  // A click that brought the focus keeps the text selected too.
  if (control.lastFocusReason() == Qt::MouseFocusReason) box->selectAllAfterClick();
}

void BoundForm::SetDataChanged() {
  if (filling_) return;
  mDataChanged = true;
  // An edit on a device whose line was lost has nowhere to go.
  if (Common::LineLostUnder(*this)) return;
  if (ui::Control* apply = findControl(kCommandButton, kButtonApply)) apply->setEnabled(true);
}

void BoundForm::ClearDataChanged() {
  if (ui::Control* apply = findControl(kCommandButton, kButtonApply)) apply->setEnabled(false);
  mDataChanged = false;
  checkedText_.clear();
  editedBoxes_.clear();
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
}

void BoundForm::UpdateFormControls() {
  // A failing step still leaves the form unchanged and a read-only form locked.
  try {
    if (steps_.afterRead) steps_.afterRead();
    updateDerivedControls();
  } catch (...) {
    ClearDataChanged();
    throw;
  }
  ClearDataChanged();
}

bool BoundForm::ShowBound(qint16 pointType, qint16 pointNumber, int mode, bool fillPointList) {
  // A form shown again (on a new connection) has its device buttons back.
  formkit::releaseLineLoss(*this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  busy_ = true;
  filling_ = true;
  ui::FormRef<BoundForm> self(this);
  bool ok = false;
  bool readFailed = false;
  try {
    beforeLoad();
    if (pointType < 0) {
      ui::Control* list = findControl(kComboBox, 0);
      const ControlBinding* bound = list ? binding(*list) : nullptr;
      if (bound && bound->Fault) ui::reportError(QStringLiteral("ParseTagProperty Error "), *bound->Fault, ui::Icon::Warning);
      pointType = bound && !bound->Fault ? bound->Tag.PointType : 0;
    }
    formDef.PointType = pointType;
    formDef.PointNumber = pointNumber;
    ok = Common::Common_Form_Load(*this, formDef, keyFilter, fillPointList);
    readFailed = !ok;
    if (ok && self) ok = acceptLoad();
  } catch (...) {
    ui::setScreenMousePointer(ui::MousePointer::Default);
    busy_ = false;
    filling_ = false;
    throw;
  }
  if (!self) {
    ui::setScreenMousePointer(ui::MousePointer::Default);
    return false;
  }
  if (ok) {
    afterLoad();
    UpdateFormControls();
    busy_ = false;
    filling_ = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
    Show(mode == 1);
  } else {
    busy_ = false;
    filling_ = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
    if (readFailed) loadFailed();
    if (self) Unload();
  }
  ui::setScreenMousePointer(ui::MousePointer::Default);
  return ok;
}

void BoundForm::addPointFormButtons(bool copyPaste) {
  beginRow(true);
  if (copyPaste) {
    addCommandButton(kCommandButton, kButtonCopy, QStringLiteral("&Copy"));
    addCommandButton(kCommandButton, kButtonPaste, QStringLiteral("&Paste")).setEnabled(false);
  }
  addCommandButton(kCommandButton, kButtonUpdate, QStringLiteral("&Update"));
  addCommandButton(kCommandButton, kButtonOK, QStringLiteral("OK")).setDefault(true);
  addCommandButton(kCommandButton, kButtonCancel, QStringLiteral("Cancel")).setCancel(true);
  addCommandButton(kCommandButton, kButtonApply, QStringLiteral("&Apply")).setEnabled(false);
  end();
}

void BoundForm::cmdButtonClick(int index) {
  if (busy_) return;
  // Nothing reaches a device whose line was lost (the buttons are disabled).
  if (formkit::heldOnLineLoss(*this, index)) return;
  ui::FormRef<BoundForm> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  filling_ = true;
  bool saved = false;
  bool failed = false;
  const bool close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
  if (!self) return;
  // After a failed save the edits stay; after Copy and Paste the changed state is theirs.
  if (!failed && index != kButtonCopy && index != kButtonPaste) UpdateFormControls();
  else if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  filling_ = false;
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (close) Unload();
}

void BoundForm::pointListClick(int index) {
  auto* list = dynamic_cast<ui::ComboBox*>(findControl(controlarray::kComboBox, 0));
  if (!list) return;
  if (index == 0 && !list->Enabled()) return;
  if (pointListClicks_ >= 1) {
    ++pointListClicks_;
    return;
  }
  ui::FormRef<BoundForm> self(this);
  pointListClicks_ = 1;
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  while (pointListClicks_ > 0) {
    filling_ = true;
    const qint16 before = formDef.PointNumber;
    bool saved = false;
    const bool takeNewPoint = !steps_.takesPointFromList || steps_.takesPointFromList();
    const bool changed = Common::Common_ComboBox_Click(*this, formDef, saved, true, takeNewPoint);
    if (!self) return;
    if (changed) {
      UpdateFormControls();
    } else {
      // The edits of the point shown could not be saved: stay on it.
      list->setEnabled(false);
      if (before >= 1 && before <= list->ListCount()) list->setListIndex(before - 1);
      list->setEnabled(true);
      pointListClicks_ = 0;
      if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
    }
    filling_ = false;
    if (pointListClicks_ > 0) --pointListClicks_;
    if (pointListClicks_ > 0) pointListClicks_ = 1;
  }
  ui::setMousePointer(*this, ui::MousePointer::Default);
  busy_ = false;
}

// --- the binding table ----------------------------------------------------------

ControlBinding BoundForm::bindingOf(const Bind& bind) const {
  switch (bind.kind) {
    case Bind::kParameter: return ControlBinding::parameter(pointType_, bind.parameter);
    case Bind::kPointNumber: return ControlBinding::pointNumber(pointType_);
    case Bind::kActiveAlarms: return ControlBinding::activeAlarms(pointType_, bind.parameter);
    case Bind::kNone: break;
  }
  return ControlBinding::none();
}

ControlBinding BoundForm::bindingOf(const Bits& bits) const {
  if (bits.parameter < 0) return ControlBinding::none();
  return ControlBinding::bits(pointType_, bits.parameter, bits.mask, bits.bits);
}

void BoundForm::bindControl(ui::Control& control, ControlBinding binding) {
  if (!binding.binds()) {
    bindings_.erase(&control);
    return;
  }
  binding.Kind = FormFuncs::ControlKindOf(control);
  bindings_[&control] = std::move(binding);
}

void BoundForm::controlLoadedLike(const ui::Control& model, ui::Control& made) {
  if (const ControlBinding* bound = binding(model)) bindControl(made, *bound);
  else unbindControl(made);
}

void BoundForm::controlUnloading(const ui::Control& control) {
  bindings_.erase(&control);
  checkedText_.erase(&control);
  editedBoxes_.erase(&control);
}

const ControlBinding* BoundForm::binding(const ui::Control& control) const {
  const auto it = bindings_.find(&control);
  return it == bindings_.end() ? nullptr : &it->second;
}

std::vector<BoundForm::BoundControl> BoundForm::boundControls() const {
  std::vector<BoundControl> out;
  for (ui::Control* c : controls()) {
    const ControlBinding* bound = binding(*c);
    if (!bound) continue;
    // A binding that is no binding (a number too large) is left to the engine's report.
    out.push_back({c->Name(), c->Index(), bound->Fault ? TagProperty{} : bound->Tag});
  }
  return out;
}

ui::TextBox& BoundForm::addTextBox(const QString& name, int index, const ControlBinding& binding,
                                   const QString& caption, bool multiLine) {
  ui::TextBox& made = ui::Form::addTextBox(name, index, {}, caption, multiLine);
  bindControl(made, binding);
  return made;
}

ui::ComboBox& BoundForm::addComboBox(const QString& name, int index, const ControlBinding& binding,
                                     const QString& caption, ui::ComboStyle style) {
  ui::ComboBox& made = ui::Form::addComboBox(name, index, {}, caption, style);
  bindControl(made, binding);
  return made;
}

ui::CheckBox& BoundForm::addCheckBox(const QString& name, int index, const ControlBinding& binding,
                                     const QString& caption) {
  ui::CheckBox& made = ui::Form::addCheckBox(name, index, {}, caption);
  bindControl(made, binding);
  return made;
}

ui::OptionButton& BoundForm::addOptionButton(const QString& name, int index, const ControlBinding& binding,
                                             const QString& caption) {
  ui::OptionButton& made = ui::Form::addOptionButton(name, index, {}, caption);
  bindControl(made, binding);
  return made;
}

ui::Label& BoundForm::addLabel(const QString& name, int index, const QString& caption,
                               const ControlBinding& binding) {
  ui::Label& made = ui::Form::addLabel(name, index, caption, {});
  bindControl(made, binding);
  return made;
}

void BoundForm::beginPage(const QString& caption) {
  if (pages_ == 0) beginTabs(controlarray::kTabControl, 0);
  beginTab(caption);
  beginFrame(QStringLiteral("frTab"), pages_);
  ++pages_;
}

void BoundForm::endPage() {
  end();  // the page's frame
  end();  // the tab page
}

void BoundForm::endPages() {
  if (pages_ > 0) end();  // the tab control
}

ui::TextBox& BoundForm::box(int index, const Bind& bind, const QString& caption, int style) {
  ui::TextBox& b = addTextBox(kTextBox, index, bindingOf(bind), caption);
  if (!caption.isEmpty()) setRowCaption(b, caption);
  if (style & kDisplay) makeDisplayOnly(b);
  if (style & kHidden) b.setVisible(false);
  return b;
}

void BoundForm::addOptions(std::initializer_list<Option> buttons) {
  for (const Option& o : buttons)
    addOptionButton(kOptionButton, o.index, bindingOf(o.bits), QString::fromLatin1(o.caption));
}

ui::Frame& BoundForm::options(int frameIndex, const QString& caption, std::initializer_list<Option> buttons,
                              const QString& frameName) {
  ui::Frame& frame = beginFrame(frameName, frameIndex, caption);
  beginRow();
  addOptions(buttons);
  end();
  end();
  return frame;
}

ui::Frame& BoundForm::optionColumn(int frameIndex, const QString& caption, std::initializer_list<Option> buttons) {
  ui::Frame& frame = beginFrame(controlarray::kFrame, frameIndex, caption);
  addOptions(buttons);
  end();
  return frame;
}

ui::Frame& BoundForm::checks(int frameIndex, const QString& caption, std::initializer_list<Check> boxes) {
  ui::Frame& frame = beginFrame(controlarray::kFrame, frameIndex, caption);
  beginRow();
  for (const Check& c : boxes)
    addCheckBox(kCheckBox, c.index, bindingOf(Bind(c.parameter)), QString::fromLatin1(c.caption));
  end();
  end();
  return frame;
}

// --- looks --------------------------------------------------------------------

QString BoundForm::rowCaption(const ui::Control& control) {
  QLabel* label = control.captionLabel();
  return label ? label->property(kCaptionProperty).toString() : QString();
}

void BoundForm::setRowCaption(ui::Control& control, const QString& caption) {
  QLabel* label = control.captionLabel();
  if (!label) return;
  label->setProperty(kCaptionProperty, caption);
  QString shown = caption;
  shown.remove(QLatin1Char('&'));
  label->setText(shown);
}

void BoundForm::makeEditable(ui::TextBox& box) {
  box.setLocked(false);
  box.setTabStop(true);
  box.setBackColor(ui::kColorWindow);
}

void BoundForm::borderless(ui::Frame& frame) {
  frame.groupBox()->setFlat(true);
  frame.groupBox()->setObjectName(QStringLiteral("borderless"));
  // By name: the frames inside keep their borders. A form made only for the
  // check of its bindings is never shown: its frames need no style.
  if (!FormBindings::buildingForCheck())
    frame.groupBox()->setStyleSheet(
        QStringLiteral("QGroupBox#borderless { border: none; margin-top: 0; padding-top: 0; }"));
  // A frame without a border only groups its rows: its rows line up with
  // those of the framed areas beside it.
  if (QLayout* rows = frame.groupBox()->layout()) rows->setContentsMargins(0, 0, 0, 0);
}

void BoundForm::makeDisplayOnly(ui::TextBox& box) {
  box.setLocked(true);
  box.setTabStop(false);
  box.setBackColor(ui::kColorButtonFace);
}
