// The plate change of the mid series and of the single-box series.
#include "forms/calibration/frm_plate_change_small.h"
#include "formkit/write_failure.h"

#include <QLayout>
#include <algorithm>

#include "app/clock.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"
#include "runtime/convert.h"
#include "shell/form_screen.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "runtime/line_break.h"

namespace {

using controlarray::kLabel;
using controlarray::kTextBox;
const QString& kButton = controlarray::kCommandButton;
const QString& kOption = controlarray::kOptionButton;

constexpr int kSlotPlateChange520 = 81;
constexpr int kSlotPlateChange452 = 18;
// The scan parameter of the I/O points (bit 128: off scan) and of the sensors of point type 40.
constexpr qint16 kIoScanParameter = 15;
constexpr qint16 kSensorPointType = 40;
constexpr qint16 kSensorScanParameter = 3;
constexpr qint32 kOffScanBit = 128;
// The TLP boxes of the inputs, first to fourth.
constexpr int kInputBoxes[4] = {9, 3, 4, 5};

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

}  // namespace

SmallPlateChange::SmallPlateChange(const QString& name, const Design& design)
    : BoundForm(name, design.meterPointType), design_(design) {
  setCaption(QStringLiteral("Plate Change"));
  addComboBox(controlarray::kComboBox, 0, ControlBinding::pointList(design_.meterPointType), QStringLiteral("Meter &Number :"));
  beginRow();
  addTextBox(kTextBox, 0, tag(0)).setVisible(false);
  for (int i = 0; i < 4; ++i) addTextBox(kTextBox, kInputBoxes[i], tag(design.inputDefinitions[i])).setVisible(false);
  end();
  options(1, QStringLiteral("Meter Type"),
          {{kOrificeMeter, "Orifice", {design.meterTypeParameter, 2, 0}}, {kTurbine, "Turbine", {design.meterTypeParameter, 2, 2}}});
  for (int o : {kOrificeMeter, kTurbine}) control<ui::OptionButton>(kOption, o).setEnabled(false);
  options(0, QStringLiteral("Will P&late Change Be Under Flowing Conditions"), {{kYes, "Yes", {}}, {kNo, "No", {}}});
  control<ui::OptionButton>(kOption, kYes).setValue(true);

  const std::pair<int, const char*> values[] = {{6, "Differential Press :"}, {7, "Static Press :"}, {8, "Temperature :"}};
  for (int i = 0; i < 3; ++i)
    makeDisplayOnly(addTextBox(kTextBox, values[i].first, tag(design.inputs[i]), QString::fromLatin1(values[i].second)));
  makeDisplayOnly(addTextBox(kTextBox, kPipe, tag(design.pipe), QStringLiteral("Pipe Diam&eter :")));
  sameRow().addLabel(kLabel, 3, QStringLiteral("Inches"), tag(918));
  addTextBox(kTextBox, kOrifice, tag(design.orifice), QStringLiteral("&Orifice Diameter :"));
  sameRow().addLabel(kLabel, 5, QStringLiteral("Inches"), tag(918));
  makeDisplayOnly(TextBox(0));
}

void SmallPlateChange::finishDesign() {
  beginRow(true);
  addCommandButton(kButton, kFreeze, QStringLiteral("&Freeze"));
  end();
  addPointFormButtons();
  control<ui::CommandButton>(kButton, kButtonUpdate).setVisible(false);
  showInputValues(false);
  showFlowingLayout(true);
  wireStandardEvents();
}

ControlBinding SmallPlateChange::tag(int parameter) const {
  return ControlBinding::parameter(design_.meterPointType, parameter);
}

void SmallPlateChange::setShown(const QString& array, std::initializer_list<int> indexes, bool shown) {
  for (int i : indexes)
    if (ui::Control* c = findControl(array, i)) c->setVisible(shown);
}

void SmallPlateChange::showFlowingLayout(bool flowing) {
  control<ui::CommandButton>(kButton, kFreeze).setVisible(flowing);
  setShown(kLabel, {3, 5}, !flowing);
  setShown(kTextBox, {kPipe, kOrifice}, !flowing);
}

void SmallPlateChange::showInputValues(bool shown) { setShown(kTextBox, {6, 7, 8}, shown); }

void SmallPlateChange::setUnitCaptions(const QString& caption) {
  for (int l : {3, 5}) control<ui::Label>(kLabel, l).setCaption(caption);
}

void SmallPlateChange::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  inputs_.assign(4, InputPointRecord{});
  for (InputPointRecord& in : inputs_) in.ScanStatus = -1;
  freeze_.clear();
  frozen_ = false;
  ShowBound(-1, iPointNumber, Mode);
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
  const bool flowing = control<ui::OptionButton>(kOption, kYes).Value();
  const bool valuesShown = TextBox(6).Visible();
  showInputValues(true);
  setShown(kLabel, {3, 5}, true);
  setShown(kTextBox, {kPipe, kOrifice}, true);
  control<ui::CommandButton>(kButton, kFreeze).setVisible(true);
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
  const bool orifice = !control<ui::OptionButton>(kOption, kTurbine).Value();
  for (int o : {kYes, kNo}) control<ui::OptionButton>(kOption, o).setEnabled(orifice);
  control<ui::CommandButton>(kButton, kFreeze).setEnabled(orifice);
}

void SmallPlateChange::optionClicked(int index) {
  // Choosing how the plate is changed is no edit of the run.
  if (TextBox(kOrifice).Text() == readOrifice_) {
    mDataChanged = false;
    control<ui::CommandButton>(kButton, kButtonApply).setEnabled(false);
  }
  if (index == kYes || index == kNo) showFlowingLayout(index == kYes);
}

bool SmallPlateChange::diametersValid() {
  const double pipe = FormFuncs::StringToDouble(TextBox(kPipe).Text());
  const double orifice = FormFuncs::StringToDouble(TextBox(kOrifice).Text());
  if (orifice < pipe) return true;
  warn(QStringLiteral("Orifice Diameter must be less than Pipe Size."));
  return false;
}

bool SmallPlateChange::validateTextBox(ui::TextBox& box) {
  if (box.Index() != kOrifice) return false;
  return !diametersValid();
}

bool SmallPlateChange::refusedForReadOnly(const QString& what) {
  if (!mReadOnly) return false;
  warn(QStringLiteral("A read-only user cannot %1.").arg(what));
  return true;
}

bool SmallPlateChange::FreezeMeterInputs() {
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
      InputPointRecord in;
      in.ScanStatus = -1;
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
      const bool sensor = tlp.PointType == kSensorPointType;
      if (tlp.PointType != 0 && (sensor || FormFuncs::IsIoPointType(tlp.PointType, kivType))) {
        in.LogicalNumber = config->LogicalPointNumber(tlp.PointType, tlp.Logical);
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
      if (FormFuncs::tellReadFailure(config->ReadValues(status)) != 0) {
        warn(QStringLiteral("Read meter input points status FAILED."));
        for (InputPointRecord& in : inputs_) in.Defined = false;
        return false;
      }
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
          if (in.PointType == kSensorPointType ? value == 0 : (value & kOffScanBit) != 0) in.Defined = false;
        }
      }
    }
    std::vector<ScanRule> rules{{kSensorPointType, kSensorScanParameter, ScanRule::Style::SensorKept}};
    for (const InputPointRecord& in : inputs_)
      if (in.Defined && in.PointType != kSensorPointType &&
          std::none_of(rules.begin(), rules.end(), [&](const ScanRule& r) { return r.pointType == in.PointType; }))
        rules.push_back({in.PointType, kIoScanParameter, ScanRule::Style::OffScanBit});
    freeze_ = InputFreeze(rules);
    // A write that fails midway puts back at once what it froze; what it
    // cannot put back stays marked frozen for the ways out.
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
  } catch (const rt::Error&) {
    return false;
  }
}

bool SmallPlateChange::RestoreScanStatus(Failure failure) {
  if (!frozen_) return false;
  if (freeze_.inputsInManual()) {
    if (!mParentView) return false;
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
  for (InputPointRecord& in : inputs_) {
    in = InputPointRecord{};
    in.ScanStatus = -1;
  }
  return true;
}

void SmallPlateChange::cmdButtonClick(int index) {
  if (busy_) return;
  ui::FormRef<SmallPlateChange> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool close = false;
  if (index == kFreeze) {
    if (FreezeMeterInputs()) {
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
    const bool writes = index == kButtonApply || (index == kButtonOK && mDataChanged);
    const bool refused = writes && refusedForReadOnly(QStringLiteral("change the orifice plate"));
    const bool checked = !refused && (index == kButtonCancel || !mDataChanged || diametersValid());
    if (checked) {
      filling_ = true;
      bool saved = false;
      bool failed = false;
      close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
      if (!self) return;
      if (!failed) UpdateFormControls();
      filling_ = false;
      // The inputs go back on scan; when they cannot, the form stays open with
      // them frozen. A change the device or the form refused changes nothing
      // on the device: the inputs stay frozen for the next Apply.
      if (failed && index != kButtonCancel) close = false;
      else if (frozen_ && !RestoreScanStatus()) close = false;
      if (!self) return;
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

void SmallPlateChange::pointListClick(int index) {
  auto& list = control<ui::ComboBox>(controlarray::kComboBox, 0);
  if (index != 0 || !list.Enabled()) return;
  if (!picks_.pick()) return;
  ui::FormRef<SmallPlateChange> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  while (picks_.due()) {
    // The run left behind gets its inputs back before the new one is read;
    // when it cannot, their states stay with the form.
    if (frozen_) RestoreScanStatus(kStillFrozen);
    if (!self) return;
    filling_ = true;
    bool saved = false;
    const bool changed = Common::Common_ComboBox_Click(*this, formDef, saved, true, true);
    filling_ = false;
    if (!self) return;
    if (!changed) {
      picks_.stop();
      break;
    }
    UpdateFormControls();
    filling_ = true;
    auto& yes = control<ui::OptionButton>(kOption, kYes);
    yes.setValue(false);
    yes.setValue(true);
    showFlowingLayout(true);
    filling_ = false;
    showInputValues(false);
    UpdateUnitLabels();
    EnableFreezeControls();
    picks_.passDone();
  }
  app::doEvents();
  if (!self) return;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  busy_ = false;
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
  control<ui::OptionButton>(kOption, kUs).setValue(true);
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
