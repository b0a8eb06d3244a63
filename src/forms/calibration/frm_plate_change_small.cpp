// The plate change of the mid series and of the single-box series.
#include "forms/calibration/frm_plate_change_small.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/write_failure.h"

#include <QLayout>
#include <algorithm>

#include "dictionary/form_funcs_values.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"
#include "forms/window_ids.h"
#include "runtime/convert.h"
#include "shell/form_screen.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

using controlarray::kCommandButton;
using controlarray::kLabel;
using controlarray::kOptionButton;
using controlarray::kTextBox;

constexpr int kSlotPlateChange520 = 81;
constexpr int kSlotPlateChange452 = 18;
// The scan parameter of the I/O points (bit 128: off scan) and of the sensors of point type 40.
constexpr qint16 kIoScanParameter = 15;
constexpr qint16 kSensorScanParameter = 3;
constexpr qint32 kOffScanBit = 128;

}  // namespace

SmallPlateChange::SmallPlateChange(const QString& name, const Design& design)
    : PlateChangeForm(name, design.meterPointType), design_(design) {
  addComboBox(controlarray::kComboBox, 0, ControlBinding::pointList(design_.meterPointType), QStringLiteral("Meter &Number :"));
  beginRow();
  addTextBox(kTextBox, 0, tag(0)).setVisible(false);
  for (int i = 0; i < 4; ++i) addTextBox(kTextBox, kInputBoxes[i], tag(design.inputDefinitions[i])).setVisible(false);
  end();
  options(1, QStringLiteral("Meter Type"),
          {{kOrificeMeter, "Orifice", {design.meterTypeParameter, 2, 0}}, {kTurbine, "Turbine", {design.meterTypeParameter, 2, 2}}});
  for (int o : {kOrificeMeter, kTurbine}) control<ui::OptionButton>(kOptionButton, o).setEnabled(false);
  flowingOptions();
  valueAndDiameterBoxes(design.inputs, design.pipe, design.orifice);
}

void SmallPlateChange::setUnitCaptions(const QString& caption) {
  for (int l : {3, 5}) control<ui::Label>(kLabel, l).setCaption(caption);
}

void SmallPlateChange::afterLoad() {
  UpdateUnitLabels();
  EnableFreezeControls();
  if (!sizeFixed_) fixWindowSize();
}

void SmallPlateChange::fixWindowSize() {
  // The room of the frozen layout, the largest: the window keeps its size
  // through a run change, a freeze and the choice of how the plate is changed.
  sizeFixed_ = true;
  const bool flowing = control<ui::OptionButton>(kOptionButton, kYes).Value();
  const bool valuesShown = TextBox(6).Visible();
  showInputValues(true);
  setShown(kLabel, {3, 5}, true);
  setShown(kTextBox, {kPipe, kOrifice}, true);
  control<ui::CommandButton>(kCommandButton, kFreeze).setVisible(true);
  // A window not shown yet is told of its children shown and hidden only here.
  for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
  if (layout()) layout()->activate();
  const QSize most = sizeHint().expandedTo(minimumSizeHint());
  showFlowingLayout(flowing);
  showInputValues(valuesShown);
  if (frozen_) {
    setShown(kLabel, {3, 5}, true);
    setShown(kTextBox, {kPipe, kOrifice}, true);
  }
  if (most.isValid()) setFixedSize(most);
}

void SmallPlateChange::updateDerivedControls() { readOrifice_ = TextBox(kOrifice).Text(); }

void SmallPlateChange::EnableFreezeControls() {
  // A turbine meter has no plate: nothing to freeze, no diameter to enter.
  const bool orifice = !control<ui::OptionButton>(kOptionButton, kTurbine).Value();
  for (int o : {kYes, kNo}) control<ui::OptionButton>(kOptionButton, o).setEnabled(orifice);
  control<ui::CommandButton>(kCommandButton, kFreeze).setEnabled(orifice);
}

bool SmallPlateChange::refusedForReadOnly(const QString& what) {
  if (!mReadOnly) return false;
  warn(QStringLiteral("A read-only user cannot %1.").arg(what));
  return true;
}

bool SmallPlateChange::refusesWrite(int index) {
  const bool writes = index == kButtonApply || (index == kButtonOK && mDataChanged);
  return writes && refusedForReadOnly(QStringLiteral("change the orifice plate"));
}

bool SmallPlateChange::freezeInputs() {
  if (refusedForReadOnly(QStringLiteral("freeze the meter input points")) || !mParentView) return false;
  ViewAccess& view = *mParentView;
  if (view.ViewType() != kViewOnline) {
    warn(QStringLiteral("The input points of a configuration file cannot be frozen: connect to the device."));
    return false;
  }
  ConfigSource* config = view.Config();
  if (!config) return false;
  // The states of inputs a restore could not put back are kept until they are back.
  if (frozen_ && !RestoreScanStatus(kStillFrozen)) return false;
  try {
    const qint16 kivType = view.KivType();
    ParameterList status;
    std::vector<size_t> listed;
    for (size_t i = 0; i < inputs_.size(); ++i) {
      InputPointRecord in = inputOf(view, kInputBoxes[i]);
      const bool sensor = in.PointType == pointtype::kSensor;
      if (in.PointType != 0 && (sensor || FormFuncs::IsIoPointType(in.PointType, kivType))) {
        in.LogicalNumber = config->LogicalPointNumber(in.PointType, in.LogicalNumber);
        // A point the device does not have is nothing to freeze.
        if (in.LogicalNumber < 1) {
          inputs_[i] = in;
          continue;
        }
        in.Parameter = sensor ? kSensorScanParameter : kIoScanParameter;
        in.Defined = true;
        const bool named = std::any_of(listed.begin(), listed.end(), [&](size_t j) {
          return inputs_[j].PointType == in.PointType && inputs_[j].LogicalNumber == in.LogicalNumber;
        });
        if (!named) {
          listed.push_back(i);
          status.push_back({{in.PointType, in.LogicalNumber, in.Parameter}, {}});
        }
      }
      inputs_[i] = in;
    }
    if (!status.empty()) {
      if (!readStatus(view, status)) return false;
      for (size_t k = 0; k < listed.size(); ++k) {
        qint64 value = 0;
        try {
          value = wholeNumberOf(status[k].value);
        } catch (const rt::Error&) {
          // A status that is no number freezes nothing.
          for (InputPointRecord& in : inputs_) in.Defined = false;
          return false;
        }
        const ParameterKey& key = status[k].key;
        for (InputPointRecord& in : inputs_) {
          if (!in.Defined || in.PointType != key.PointType || in.LogicalNumber != key.PointNumber) continue;
          in.ScanStatus = static_cast<qint32>(value);
          // An input off scan already (or a sensor that is off) is neither frozen nor put back.
          if (in.PointType == pointtype::kSensor ? value == 0 : (value & kOffScanBit) != 0) in.Defined = false;
        }
      }
    }
    std::vector<ScanRule> rules{{pointtype::kSensor, kSensorScanParameter, ScanRule::Style::SensorKept}};
    for (const InputPointRecord& in : inputs_)
      if (in.Defined && in.PointType != pointtype::kSensor &&
          std::none_of(rules.begin(), rules.end(), [&](const ScanRule& r) { return r.pointType == in.PointType; }))
        rules.push_back({in.PointType, kIoScanParameter, ScanRule::Style::OffScanBit});
    return putInManual(view, std::move(rules));
  } catch (const rt::Error&) {
    return false;
  }
}

PlateChangeForm::RunChange SmallPlateChange::changeRun() {
  ui::FormRef<SmallPlateChange> self(this);
  // The run left behind gets its inputs back before the new one is read;
  // when it cannot, their states stay with the form.
  if (frozen_) RestoreScanStatus(kStillFrozen);
  if (!self) return RunChange::kGone;
  filling_ = true;
  bool saved = false;
  const bool changed = Common::Common_ComboBox_Click(*this, formDef, saved, true, true);
  filling_ = false;
  if (!self) return RunChange::kGone;
  if (!changed) return RunChange::kStopped;
  showUnfrozenRun();
  UpdateUnitLabels();
  EnableFreezeControls();
  return RunChange::kShown;
}

void SmallPlateChange::freezeEnded() {
  // The unfrozen layout again, the input values hidden until the next
  // freeze, the unit captions and the freeze controls back.
  showUnfrozenRun();
  UpdateUnitLabels();
  EnableFreezeControls();
}

void SmallPlateChange::queryUnloadStep(bool& cancel, int mode) {
  if (busy_ && Common::CancelCloseWhileBusy(mode, busy_) != 0) return;
  // A restore that fails is offered again before the form goes.
  while (frozen_ && !RestoreScanStatus()) {
    if (ui::msgBox(QStringLiteral("The meter input points are still frozen.\r\n\r\nTry to put them back again?"),
                   ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
      return;
  }
  (void)cancel;
}

// --- the two members ------------------------------------------------------------------------

frmPlateChange_520::frmPlateChange_520()
    : SmallPlateChange(win::frmPlateChange_520.toString(), {46, 2, {51, 52, 53}, 7, 10, {47, 48, 49, 50}}) {
  finishDesign();
}

void frmPlateChange_520::UpdateUnitLabels() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  ParameterList row{{{15, 1, 25}, {}}};
  bool read = false;
  try {
    read = config && FormFuncs::tellReadFailure(config->ReadValues(row)) == 0;
  } catch (const rt::Error&) {
    read = false;
  }
  if (!read) {
    setUnitCaptions(QStringLiteral("?"));
    return;
  }
  try {
    FormFuncs::SetUnitsLabels(*this, wholeNumberOf(row[0].value), 0, -1);
  } catch (const rt::Error&) {
    setUnitCaptions(row[0].value.toText(mParentView.get()));
  }
}

frmPlateChange_452::frmPlateChange_452()
    : SmallPlateChange(win::frmPlateChange_452.toString(), {7, 3, {51, 52, 53}, 9, 10, {45, 46, 47, 48}}) {
  ui::Frame& units = beginFrame(controlarray::kFrame, 2);
  addOptions({{kUs, "US", {3, 8, 0}}, {kMetric, "Metric", {3, 8, 8}}});
  end();
  units.setVisible(false);
  control<ui::OptionButton>(kOptionButton, kUs).setValue(true);
  finishDesign();
}

void frmPlateChange_452::UpdateUnitLabels() {
  const qint16 units = control<ui::OptionButton>(controlarray::kOptionButton, kUs).Value() ? 0 : 1;
  FormFuncs::SetUnitsLabels(*this, units, 0, -1);
}

void registerSmallPlateChangeForms(WindowRegistry& registry) {
  const ui::WindowId mid = win::frmPlateChange_520;
  registry.setForm(kSlotPlateChange520, std::make_shared<FormScreen<frmPlateChange_520>>(
                                            mid.toString(), [] { return new frmPlateChange_520(); }));
  registry.addWindow({mid, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotPlateChange520});
  const ui::WindowId single = win::frmPlateChange_452;
  registry.setForm(kSlotPlateChange452, std::make_shared<FormScreen<frmPlateChange_452>>(
                                            single.toString(), [] { return new frmPlateChange_452(); }));
  registry.addWindow(
      {single, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotPlateChange452});
}
