// The plate change of a flagship orifice meter run.
#include "forms/calibration/frm_plate_change_960.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include <algorithm>

#include "app/clock.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"
#include "shell/form_screen.h"
#include "runtime/convert.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "forms/window_ids.h"
#include "runtime/line_break.h"

namespace {

using controlarray::kTextBox;
using controlarray::kLabel;
const QString& kButton = controlarray::kCommandButton;
const QString& kOption = controlarray::kOptionButton;

constexpr int kSlotPlateChange = 38;
constexpr qint16 kMeterPointType = 113;
constexpr qint16 kStationPointType = 112;
constexpr qint16 kSensorPointType = 108;
constexpr qint16 kScanStatus = 2;
// The TLP boxes of the inputs in their fixed order: low DP, DP, SP, temperature.
constexpr int kInputBoxes[4] = {9, 3, 4, 5};

ControlBinding tag(int parameter) { return ControlBinding::parameter(113, parameter); }

}  // namespace

frmPlateChange_960::frmPlateChange_960() : BoundForm(win::frmPlateChange_960.toString(), kMeterPointType) {
  setCaption(QStringLiteral("Plate Change"));
  addComboBox(controlarray::kComboBox, 0, tag(999), QStringLiteral("Meter &Number :"));
  // What the form reads but never shows: the tag, the station and the four input definitions.
  const std::pair<int, int> hidden[] = {{0, 0}, {10, 11}, {9, 24}, {3, 25}, {4, 27}, {5, 29}};
  beginRow();
  for (const auto& [index, parameter] : hidden) addTextBox(kTextBox, index, tag(parameter)).setVisible(false);
  end();

  options(0, QStringLiteral("Will P&late Change Be Under Flowing Conditions"),
          {{kYes, "Yes", {}}, {kNo, "No", {}}});
  control<ui::OptionButton>(kOption, kYes).setValue(true);

  // The input values, shown once frozen.
  const std::tuple<int, const char*, int> values[] = {
      {6, "Differential Press :", 26}, {7, "Static Press :", 28}, {8, "Temperature :", 30}};
  for (const auto& [index, caption, parameter] : values)
    makeDisplayOnly(addTextBox(kTextBox, index, tag(parameter), QString::fromLatin1(caption)));
  // The diameters with their unit labels.
  makeDisplayOnly(addTextBox(kTextBox, kPipe, tag(12), QStringLiteral("Pipe Diam&eter :")));
  sameRow().addLabel(kLabel, 3, QStringLiteral("Inches"), tag(918));
  addTextBox(kTextBox, kOrifice, tag(15), QStringLiteral("&Orifice Diameter :"));
  sameRow().addLabel(kLabel, 5, QStringLiteral("Inches"), tag(918));
  makeDisplayOnly(TextBox(0));

  beginRow(true);
  addCommandButton(kButton, kFreeze, QStringLiteral("&Freeze"));
  end();
  addPointFormButtons();
  control<ui::CommandButton>(kButton, kButtonUpdate).setVisible(false);
  showInputValues(false);
  showFlowingLayout(true);
  wireStandardEvents();
}

void frmPlateChange_960::setShown(const QString& array, std::initializer_list<int> indexes, bool shown) {
  for (int i : indexes)
    if (ui::Control* c = findControl(array, i)) c->setVisible(shown);
}

void frmPlateChange_960::showFlowingLayout(bool flowing) {
  control<ui::CommandButton>(kButton, kFreeze).setVisible(flowing);
  setShown(kLabel, {3, 5}, !flowing);
  setShown(kTextBox, {kPipe, kOrifice}, !flowing);
}

void frmPlateChange_960::showInputValues(bool shown) {
  setShown(kTextBox, {6, 7, 8}, shown);
}

void frmPlateChange_960::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  inputs_.assign(4, InputPointRecord{});
  for (InputPointRecord& in : inputs_) in.ScanStatus = -1;
  freeze_.clear();
  ShowBound(-1, iPointNumber, Mode);
}

void frmPlateChange_960::afterLoad() { SetStationUnits(); }

void frmPlateChange_960::updateDerivedControls() {
  readOrifice_ = TextBox(kOrifice).Text();
  // A read-only user changes no plate: nothing is frozen for one.
  if (mReadOnly) control<ui::CommandButton>(kButton, kFreeze).setEnabled(false);
}

void frmPlateChange_960::SetStationUnits() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  bool read = false;
  ParameterList row = parameterList(
      {{kStationPointType, static_cast<qint16>(rt::cInt(FormFuncs::StringToDouble(TextBox(10).Text())) + 1), 4}});
  try {
    read = config && FormFuncs::tellReadFailure(config->ReadValues(row)) == 0;
  } catch (const rt::Error&) {
    read = false;
  }
  if (!read) {
    control<ui::Label>(kLabel, 3).setCaption(QStringLiteral("?"));
    control<ui::Label>(kLabel, 5).setCaption(QStringLiteral("?"));
    return;
  }
  FormFuncs::SetUnitsLabels(*this, static_cast<qint16>(rt::cInt(leadingNumberOf(row[0].value))), 0, -1);
}

void frmPlateChange_960::optionClicked(int index) {
  // Choosing how the plate is changed is no edit of the run.
  if (TextBox(kOrifice).Text() == readOrifice_) {
    mDataChanged = false;
    control<ui::CommandButton>(kButton, kButtonApply).setEnabled(false);
  }
  if (index == kYes || index == kNo) showFlowingLayout(index == kYes);
}

bool frmPlateChange_960::diametersValid() {
  const double pipe = FormFuncs::StringToDouble(TextBox(kPipe).Text());
  const double orifice = FormFuncs::StringToDouble(TextBox(kOrifice).Text());
  if (orifice < pipe) return true;
  ui::msgBox(QStringLiteral("Orifice Diameter must be less than Pipe Size."), ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

bool frmPlateChange_960::validateTextBox(ui::TextBox& box) {
  if (box.Index() != kOrifice) return false;
  return !diametersValid();
}

bool frmPlateChange_960::FreezeInputPoints() {
  if (mReadOnly || !mParentView) return false;
  ViewAccess& view = *mParentView;
  ConfigSource* config = view.Config();
  if (!config) return false;
  // The states of inputs a restore could not put back are kept until they are back.
  if (frozen_ && !RestoreScanStatus()) return false;
  try {
    const qint16 kivType = view.KivType();
    std::vector<ScanRule> rules;
    ParameterList status;
    std::vector<size_t> listed;
    for (size_t i = 0; i < inputs_.size(); ++i) {
      InputPointRecord in;
      in.ScanStatus = -1;
      in.Parameter = kScanStatus;
      QString text = TextBox(kInputBoxes[i]).Text();
      TLPRecord tlp;
      try {
        tlp = FormFuncs::ParseTLPOrThrow(&view, text);
      } catch (const rt::Error&) {
        tlp = {};
      }
      in.PointType = tlp.PointType;
      in.LogicalNumber = tlp.Logical;
      in.Description = text;
      // The I/O checks follow the form's own device or file.
      if (tlp.PointType != 0 && FormFuncs::IsIoPointType(tlp.PointType, kivType)) {
        in.LogicalNumber = config->LogicalPointNumber(tlp.PointType, tlp.Logical);
        in.Defined = true;
        bool named = false;
        for (size_t j : listed)
          if (inputs_[j].PointType == in.PointType && inputs_[j].LogicalNumber == in.LogicalNumber) named = true;
        if (!named) {
          listed.push_back(i);
          status.push_back({{in.PointType, in.LogicalNumber, kScanStatus}, {}});
          const bool known = std::any_of(rules.begin(), rules.end(), [&](const ScanRule& r) { return r.pointType == in.PointType; });
          if (!known)
            rules.push_back({in.PointType, kScanStatus,
                             in.PointType == kSensorPointType ? ScanRule::Style::Sensor : ScanRule::Style::Mode});
        }
      }
      inputs_[i] = in;
    }
    freeze_ = InputFreeze(rules);
    if (!status.empty()) {
      if (FormFuncs::tellReadFailure(config->ReadValues(status)) != 0) {
        ui::msgBox(QStringLiteral("Read meter input points status FAILED."), ui::Buttons::OK, ui::Icon::Warning);
        for (InputPointRecord& in : inputs_) in.Defined = false;
        return false;
      }
      for (size_t k = 0; k < listed.size(); ++k) {
        const auto value = static_cast<qint32>(rt::cInt(leadingNumberOf(status[k].value)));
        const ParameterKey& key = status[k].key;
        for (InputPointRecord& in : inputs_)
          if (in.Defined && in.PointType == key.PointType && in.LogicalNumber == key.PointNumber)
            in.ScanStatus = value;
      }
    }
    // A run without I/O inputs is frozen all the same: nothing to write.
    if (!freeze_.putInManual(view, inputs_, [] {}, true)) {
      // What the undo of a failed write could not put back stays marked frozen for the ways out.
      if (freeze_.inputsInManual()) {
        frozen_ = true;
        ui::msgBox(QStringLiteral("These input points could not be put back and may still be frozen:\r\n%1")
                       .arg(freeze_.frozenInputs(inputs_).join(rt::kCrLf)),
                   ui::Buttons::OK, ui::Icon::Warning);
      }
      return false;
    }
    frozen_ = true;
    return true;
  } catch (const rt::Error&) {
    return false;
  }
}

bool frmPlateChange_960::RestoreScanStatus() {
  if (!frozen_) return false;
  if (freeze_.inputsInManual()) {
    if (!mParentView) return false;
    // No questions: a point off scan before the freeze stays off.
    freeze_.restore(
        *mParentView, inputs_, [](const QString&) { return false; },
        [] { ui::msgBox(QStringLiteral("Restore scan status of input points - FAILED."), ui::Buttons::OK, ui::Icon::Warning); });
    // A failed restore keeps the statuses: the next way out tries again.
    if (freeze_.inputsInManual()) return false;
  }
  frozen_ = false;
  for (InputPointRecord& in : inputs_) {
    in = InputPointRecord{};
    in.ScanStatus = -1;
  }
  return true;
}

void frmPlateChange_960::cmdButtonClick(int index) {
  if (busy_) return;
  ui::FormRef<frmPlateChange_960> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool close = false;
  if (index == kFreeze) {
    if (FreezeInputPoints()) {
      control<ui::CommandButton>(kButton, kFreeze).setEnabled(false);
      for (int o : {kYes, kNo}) control<ui::OptionButton>(kOption, o).setEnabled(false);
      showInputValues(true);
      setShown(kLabel, {3, 5}, true);
      setShown(kTextBox, {kPipe, kOrifice}, true);
      TextBox(kOrifice).SetFocus();
    } else if (self) {
      ui::msgBox(QStringLiteral("Freeze meter input points - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    }
  } else if (index == kButtonOK || index == kButtonCancel || index == kButtonApply) {
    // A diameter that would be written is held to the pipe first (typed or pasted alike).
    const bool checked = index == kButtonCancel || !mDataChanged || diametersValid();
    if (checked) {
      filling_ = true;
      bool saved = false;
      bool failed = false;
      close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
      if (!self) return;
      if (!failed) UpdateFormControls();
      else if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
      filling_ = false;
      // The inputs go back on scan; when they cannot, the form stays open with
      // them frozen. A change the device or the form refused changes nothing
      // on the device: the inputs stay frozen for the next Apply.
      if (failed && index != kButtonCancel) close = false;
      else if (frozen_ && !RestoreScanStatus()) close = false;
      if (!self) return;
    } else {
      TextBox(kOrifice).SetFocus();
    }
  }
  app::doEvents();
  if (!self) return;
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (close) Unload();
}

void frmPlateChange_960::pointListClick(int index) {
  auto& list = control<ui::ComboBox>(controlarray::kComboBox, 0);
  if (index != 0 || !list.Enabled()) return;
  if (!picks_.pick()) return;
  ui::FormRef<frmPlateChange_960> self(this);
  // The whole change is one operation: no button, close or second pass meanwhile.
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  while (picks_.due()) {
    const qint16 before = formDef.PointNumber;
    // The diameter typed for the run being left is settled first.
    bool changed = !mDataChanged || diametersValid();
    if (changed) {
      filling_ = true;
      bool saved = false;
      changed = Common::Common_ComboBox_Click(*this, formDef, saved, true, true);
      filling_ = false;
      if (!self) return;
    }
    if (!changed) {
      list.setEnabled(false);
      if (before >= 1 && before <= list.ListCount()) list.setListIndex(before - 1);
      list.setEnabled(true);
      picks_.stop();
      break;
    }
    // Then the run left behind gets its inputs back, and the new one shows unfrozen.
    RestoreScanStatus();
    if (!self) return;
    UpdateFormControls();
    filling_ = true;
    auto& yes = control<ui::OptionButton>(kOption, kYes);
    yes.setValue(false);
    yes.setValue(true);
    showFlowingLayout(true);
    filling_ = false;
    for (int o : {kYes, kNo}) control<ui::OptionButton>(kOption, o).setEnabled(!mReadOnly);
    control<ui::CommandButton>(kButton, kFreeze).setEnabled(!mReadOnly);
    showInputValues(false);
    SetStationUnits();
    picks_.passDone();
  }
  app::doEvents();
  if (!self) return;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  busy_ = false;
}

void frmPlateChange_960::queryUnloadStep(bool& cancel, int mode) {
  // A close the busy guard refuses puts nothing back.
  if (busy_ && Common::CancelCloseWhileBusy(mode, busy_) != 0) return;
  if (!frozen_ || RestoreScanStatus()) return;
  // The inputs could not be put back: the person decides whether to leave them frozen.
  if (mode == 0 &&
      ui::msgBox(QStringLiteral("The meter input points are still frozen.\r\n\r\nClose the form and leave them frozen?"),
                 ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
    cancel = true;
}

void registerPlateChangeForm(WindowRegistry& registry) {
  const ui::WindowId id = win::frmPlateChange_960;
  registry.setForm(kSlotPlateChange, std::make_shared<FormScreen<frmPlateChange_960>>(
                                         id.toString(), [] { return new frmPlateChange_960(); }));
  registry.addWindow({id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotPlateChange});
}
