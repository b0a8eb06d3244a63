// The plate change of a flagship orifice meter run.
#include "forms/calibration/frm_plate_change_960.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include <algorithm>

#include "dictionary/form_funcs_values.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"
#include "forms/window_ids.h"
#include "runtime/convert.h"
#include "shell/form_screen.h"
#include "ui/interaction.h"

namespace {

using controlarray::kCommandButton;
using controlarray::kLabel;
using controlarray::kOptionButton;
using controlarray::kTextBox;

constexpr qint16 kMeterPointType = pointtype::kOrificeRun;
constexpr qint16 kStationPointType = pointtype::kStation;
constexpr qint16 kSensorPointType = 108;
constexpr qint16 kScanStatus = 2;

}  // namespace

frmPlateChange_960::frmPlateChange_960() : PlateChangeForm(win::frmPlateChange_960.toString(), kMeterPointType) {
  readOnlyAgainAfterFailure_ = true;
  addComboBox(controlarray::kComboBox, 0, tag(999), QStringLiteral("Meter &Number :"));
  // What the form reads but never shows: the tag, the station and the four input definitions.
  const std::pair<int, int> hidden[] = {{0, 0}, {10, 11}, {9, 24}, {3, 25}, {4, 27}, {5, 29}};
  beginRow();
  for (const auto& [index, parameter] : hidden) addTextBox(kTextBox, index, tag(parameter)).setVisible(false);
  end();

  flowingOptions();
  // The input values, shown once frozen, and the diameters with their unit labels.
  valueAndDiameterBoxes({26, 28, 30}, 12, 15);

  finishDesign();
}

void frmPlateChange_960::afterLoad() { SetStationUnits(); }

void frmPlateChange_960::updateDerivedControls() {
  readOrifice_ = TextBox(kOrifice).Text();
  // A read-only user changes no plate: nothing is frozen for one.
  if (mReadOnly) control<ui::CommandButton>(kCommandButton, kFreeze).setEnabled(false);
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

bool frmPlateChange_960::freezeInputs() {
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
      InputPointRecord in = inputOf(view, kInputBoxes[i]);
      in.Parameter = kScanStatus;
      // The I/O checks follow the form's own device or file.
      if (in.PointType != 0 && FormFuncs::IsIoPointType(in.PointType, kivType)) {
        in.LogicalNumber = config->LogicalPointNumber(in.PointType, in.LogicalNumber);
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
    if (!status.empty()) {
      if (!readStatus(view, status)) return false;
      for (size_t k = 0; k < listed.size(); ++k) {
        const auto value = static_cast<qint32>(rt::cInt(leadingNumberOf(status[k].value)));
        const ParameterKey& key = status[k].key;
        for (InputPointRecord& in : inputs_)
          if (in.Defined && in.PointType == key.PointType && in.LogicalNumber == key.PointNumber)
            in.ScanStatus = value;
      }
    }
    return putInManual(view, std::move(rules));
  } catch (const rt::Error&) {
    return false;
  }
}

PlateChangeForm::RunChange frmPlateChange_960::changeRun() {
  auto& list = control<ui::ComboBox>(controlarray::kComboBox, 0);
  ui::FormRef<frmPlateChange_960> self(this);
  const qint16 before = formDef.PointNumber;
  // The diameter typed for the run being left is settled first.
  bool changed = !mDataChanged || diametersValid();
  if (changed) {
    filling_ = true;
    bool saved = false;
    changed = Common::Common_ComboBox_Click(*this, formDef, saved, true, true);
    filling_ = false;
    if (!self) return RunChange::kGone;
  }
  if (!changed) {
    list.setEnabled(false);
    if (before >= 1 && before <= list.ListCount()) list.setListIndex(before - 1);
    list.setEnabled(true);
    return RunChange::kStopped;
  }
  // Then the run left behind gets its inputs back, and the new one shows unfrozen.
  RestoreScanStatus();
  if (!self) return RunChange::kGone;
  showUnfrozenRun();
  for (int o : {kYes, kNo}) control<ui::OptionButton>(kOptionButton, o).setEnabled(!mReadOnly);
  control<ui::CommandButton>(kCommandButton, kFreeze).setEnabled(!mReadOnly);
  SetStationUnits();
  return RunChange::kShown;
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
  constexpr int kSlotPlateChange = 38;
  const ui::WindowId id = win::frmPlateChange_960;
  registry.setForm(kSlotPlateChange, std::make_shared<FormScreen<frmPlateChange_960>>(
                                         id.toString(), [] { return new frmPlateChange_960(); }));
  registry.addWindow({id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotPlateChange});
}
