// The plate changes' shared layer: the layout, the freeze and restore of the
// run's inputs, and the buttons around them.
#include "forms/calibration/plate_change_form.h"

#include "app/clock.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"
#include "formkit/write_failure.h"
#include "runtime/line_break.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

namespace {

using controlarray::kLabel;
using controlarray::kTextBox;
const QString& kButton = controlarray::kCommandButton;
const QString& kOption = controlarray::kOptionButton;

}  // namespace

PlateChangeForm::PlateChangeForm(const QString& name, qint16 meterPointType)
    : BoundForm(name, meterPointType), meterPointType_(meterPointType) {
  setCaption(QStringLiteral("Plate Change"));
}

void PlateChangeForm::flowingOptions() {
  options(0, QStringLiteral("Will P&late Change Be Under Flowing Conditions"), {{kYes, "Yes", {}}, {kNo, "No", {}}});
  control<ui::OptionButton>(kOption, kYes).setValue(true);
}

void PlateChangeForm::valueAndDiameterBoxes(const int (&values)[3], int pipe, int orifice) {
  static const char* const kCaptions[3] = {"Differential Press :", "Static Press :", "Temperature :"};
  for (int i = 0; i < 3; ++i)
    makeDisplayOnly(addTextBox(kTextBox, 6 + i, tag(values[i]), QString::fromLatin1(kCaptions[i])));
  makeDisplayOnly(addTextBox(kTextBox, kPipe, tag(pipe), QStringLiteral("Pipe Diam&eter :")));
  sameRow().addLabel(kLabel, 3, QStringLiteral("Inches"), tag(918));
  addTextBox(kTextBox, kOrifice, tag(orifice), QStringLiteral("&Orifice Diameter :"));
  sameRow().addLabel(kLabel, 5, QStringLiteral("Inches"), tag(918));
  makeDisplayOnly(TextBox(0));
}

void PlateChangeForm::finishDesign() {
  beginRow(true);
  addCommandButton(kButton, kFreeze, QStringLiteral("&Freeze"));
  end();
  addPointFormButtons();
  control<ui::CommandButton>(kButton, kButtonUpdate).setVisible(false);
  showInputValues(false);
  showFlowingLayout(true);
  wireStandardEvents();
}

void PlateChangeForm::setShown(const QString& array, std::initializer_list<int> indexes, bool shown) {
  for (int i : indexes)
    if (ui::Control* c = findControl(array, i)) c->setVisible(shown);
}

void PlateChangeForm::showFlowingLayout(bool flowing) {
  control<ui::CommandButton>(kButton, kFreeze).setVisible(flowing);
  setShown(kLabel, {3, 5}, !flowing);
  setShown(kTextBox, {kPipe, kOrifice}, !flowing);
}

void PlateChangeForm::showInputValues(bool shown) { setShown(kTextBox, {6, 7, 8}, shown); }

void PlateChangeForm::warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

void PlateChangeForm::clearInputs() {
  for (InputPointRecord& in : inputs_) {
    in = InputPointRecord{};
    in.ScanStatus = -1;
  }
}

void PlateChangeForm::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  inputs_.assign(4, InputPointRecord{});
  clearInputs();
  freeze_.clear();
  frozen_ = false;
  ShowBound(-1, iPointNumber, Mode);
}

void PlateChangeForm::optionClicked(int index) {
  // Choosing how the plate is changed is no edit of the run.
  if (TextBox(kOrifice).Text() == readOrifice_) {
    mDataChanged = false;
    control<ui::CommandButton>(kButton, kButtonApply).setEnabled(false);
  }
  if (index == kYes || index == kNo) showFlowingLayout(index == kYes);
}

bool PlateChangeForm::diametersValid() {
  const double pipe = FormFuncs::StringToDouble(TextBox(kPipe).Text());
  const double orifice = FormFuncs::StringToDouble(TextBox(kOrifice).Text());
  if (orifice < pipe) return true;
  warn(QStringLiteral("Orifice Diameter must be less than Pipe Size."));
  return false;
}

bool PlateChangeForm::validateTextBox(ui::TextBox& box) {
  if (box.Index() != kOrifice) return false;
  return !diametersValid();
}

InputPointRecord PlateChangeForm::inputOf(ViewAccess& view, int box) const {
  InputPointRecord in;
  in.ScanStatus = -1;
  QString text = TextBox(box).Text();
  TLPRecord tlp;
  try {
    tlp = FormFuncs::ParseTLPOrThrow(&view, text);
  } catch (const rt::Error&) {
    tlp = {};
  }
  in.PointType = tlp.PointType;
  in.LogicalNumber = tlp.Logical;
  in.Description = text;
  return in;
}

bool PlateChangeForm::readStatus(ViewAccess& view, ParameterList& status) {
  ConfigSource* config = view.Config();
  if (config && FormFuncs::tellReadFailure(config->ReadValues(status)) == 0) return true;
  warn(QStringLiteral("Read meter input points status FAILED."));
  for (InputPointRecord& in : inputs_) in.Defined = false;
  return false;
}

bool PlateChangeForm::putInManual(ViewAccess& view, std::vector<ScanRule> rules) {
  freeze_ = InputFreeze(std::move(rules));
  // A write that fails midway puts back at once what it froze; what it
  // cannot put back stays marked frozen for the ways out. A run without I/O
  // inputs is frozen all the same: nothing to write.
  if (!freeze_.putInManual(view, inputs_, [] {}, true)) {
    if (freeze_.inputsInManual()) {
      frozen_ = true;
      warn(QStringLiteral("These input points could not be put back and may still be frozen:\r\n%1")
               .arg(freeze_.frozenInputs(inputs_).join(rt::kCrLf)));
    }
    return false;
  }
  frozen_ = true;
  return true;
}

bool PlateChangeForm::RestoreScanStatus(Failure failure) {
  if (!frozen_) return false;
  if (freeze_.inputsInManual()) {
    if (!mParentView) return false;
    // No questions: a point off scan before the freeze stays off.
    freeze_.restore(*mParentView, inputs_, [](const QString&) { return false; }, [this, failure] {
      QString text = QStringLiteral("Restore scan status of input points - FAILED.");
      if (failure == kStillFrozen)
        text += QStringLiteral("\r\n\r\nThese input points stay frozen:\r\n%1\r\n\r\nTheir states are kept: they are "
                               "put back before the next freeze and when the form closes.")
                    .arg(freeze_.frozenInputs(inputs_).join(rt::kCrLf));
      warn(text);
    });
    // A failed restore keeps the states: the next way out tries again.
    if (freeze_.inputsInManual()) return false;
  }
  frozen_ = false;
  clearInputs();
  return true;
}

void PlateChangeForm::showUnfrozenRun() {
  UpdateFormControls();
  filling_ = true;
  auto& yes = control<ui::OptionButton>(kOption, kYes);
  yes.setValue(false);
  yes.setValue(true);
  showFlowingLayout(true);
  filling_ = false;
  showInputValues(false);
}

void PlateChangeForm::cmdButtonClick(int index) {
  if (busy_) return;
  ui::FormRef<PlateChangeForm> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool close = false;
  if (index == kFreeze) {
    if (freezeInputs()) {
      control<ui::CommandButton>(kButton, kFreeze).setEnabled(false);
      for (int o : {kYes, kNo}) control<ui::OptionButton>(kOption, o).setEnabled(false);
      showInputValues(true);
      setShown(kLabel, {3, 5}, true);
      setShown(kTextBox, {kPipe, kOrifice}, true);
      TextBox(kOrifice).SetFocus();
    } else if (self) {
      warn(QStringLiteral("Freeze meter input points - FAILED."));
    }
  } else if (index == kButtonOK || index == kButtonCancel || index == kButtonApply) {
    // A diameter that would be written is held to the pipe first (typed or pasted alike).
    const bool refused = index != kButtonCancel && refusesWrite(index);
    const bool checked = !refused && (index == kButtonCancel || !mDataChanged || diametersValid());
    if (checked) {
      filling_ = true;
      bool saved = false;
      bool failed = false;
      close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
      if (!self) return;
      if (!failed) UpdateFormControls();
      else if (mReadOnly && readOnlyAgainAfterFailure_) FormFuncs::SetReadOnlyControls(*this);
      filling_ = false;
      // The inputs go back on scan; when they cannot, the form stays open with
      // them frozen. A change the device or the form refused changes nothing
      // on the device: the inputs stay frozen for the next Apply.
      const bool wasFrozen = frozen_;
      if (failed && index != kButtonCancel) close = false;
      else if (frozen_ && !RestoreScanStatus()) close = false;
      if (!self) return;
      // An Apply that put the inputs back ends the freeze: the form is as it opened.
      if (!close && wasFrozen && !frozen_) freezeEnded();
    } else if (!refused) {
      TextBox(kOrifice).SetFocus();
    }
  }
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (close) Unload();
}

void PlateChangeForm::pointListClick(int index) {
  auto& list = control<ui::ComboBox>(controlarray::kComboBox, 0);
  if (index != 0 || !list.Enabled()) return;
  if (!picks_.pick()) return;
  ui::FormRef<PlateChangeForm> self(this);
  // The whole change is one operation: no button, close or second pass meanwhile.
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  while (picks_.due()) {
    const RunChange change = changeRun();
    if (change == RunChange::kGone || !self) return;
    if (change == RunChange::kStopped) {
      picks_.stop();
      break;
    }
    picks_.passDone();
  }
  app::doEvents();
  if (!self) return;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  busy_ = false;
}
