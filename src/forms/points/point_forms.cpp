// The point forms' registry entries and their registration.
#include "forms/points/point_forms.h"
#include "dictionary/device_families.h"

#include "forms/calibration/calibration_dialog.h"
#include "forms/points/frm_analog_input.h"
#include "forms/points/frm_analog_output.h"
#include "forms/points/frm_discrete_input.h"
#include "forms/points/frm_discrete_output.h"
#include "forms/points/frm_discrete_output_960.h"
#include "forms/points/frm_fst_parameter.h"
#include "forms/points/frm_pulse_input.h"
#include "forms/points/frm_pulse_input_960.h"
#include "forms/points/frm_soft_point.h"
#include "forms/points/frm_system_analog_input_960.h"
#include "forms/points/frm_thermocouple_960.h"
#include "forms/points/frm_pid_loop.h"
#include "forms/points/frm_pid_loop_960.h"
#include "forms/points/frm_pid_loop_230.h"
#include "forms/points/frm_rtd_960.h"
#include "forms/points/frm_station_setup_960.h"
#include "forms/points/frm_meter_setup_orifice_960.h"
#include "forms/points/frm_meter_setup_452.h"
#include "forms/points/frm_meter_setup_230.h"
#include "forms/points/frm_meter_setup_520.h"
#include "forms/points/frm_sampler_odorizer_960.h"
#include "forms/calibration/frm_mvs_calibration_960.h"
#include "forms/points/frm_meter_setup_turbine_960.h"
#include "forms/points/frm_meter_values_960.h"
#include "forms/points/frm_meter_values_small.h"
#include "forms/calibration/frm_multi_variable_sensor.h"
#include "forms/calibration/frm_multi_variable_sensor_960.h"
#include "forms/calibration/frm_mvs_calibration.h"
#include "forms/modules/frm_hart_960.h"
#include "forms/modules/frm_acio_module_960.h"
#include "forms/modules/frm_advanced_pulse_module_960.h"
#include "formkit/form_bindings.h"
#include "link/cls_comm.h"
#include "link/link_turn.h"
#include "shell/tree_window.h"
#include "views/views.h"
#include "forms/window_ids.h"

namespace {

bool linkBusyFor(const std::shared_ptr<clsView>& view) {
  return view && view->ViewType() == kViewOnline && LinkTurn::busy();
}

}  // namespace

PointScreen::PointScreen(QString name, Factory make) : name_(std::move(name)), make_(std::move(make)) {}

void PointScreen::openWhenTheLinkIsFree() {
  if (!pending_) return;
  const std::shared_ptr<clsView> view = pending_->view.lock();
  if (!view) {
    pending_.reset();  // the view closed meanwhile
    return;
  }
  const PendingOpening p = *pending_;
  pending_.reset();
  mParentView = view;
  mReadOnly = p.readOnly;
  ShowTheForm(p.point, p.mode, p.tab);
}

void PointScreen::ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab) {
  if (linkBusyFor(mParentView)) {
    pending_ = PendingOpening{mParentView, mReadOnly, iPointNumber, Mode, tab.value_or(0)};
    // A link that closes first drops the opening: the form would read nothing.
    linkTurn_.whenFree([this] { openWhenTheLinkIsFree(); }, [this] { pending_.reset(); });
    return;
  }
  pending_.reset();
  // One form of a kind at a time: a form still open from an earlier opening closes first.
  if (PointForm* open = form_.get()) {
    if (!open->Unload()) return;
  }
  PointForm* form = make_();
  form->mParentView = mParentView;
  form->mReadOnly = mReadOnly;
  form_ = form;
  // The registry keeps windows weakly: this entry holds the form's for as long as it is its form.
  viewWindow_ = std::make_shared<FormViewWindow<PointForm>>(form, name_, mParentView);
  registerViewWindow(viewWindow_);
  form->ShowTheForm(iPointNumber, Mode, tab.value_or(0));
}

QStringList PointScreen::unknownBindings(db::Connection& kiv) const {
  return FormBindings::unknownParametersOfNew(make_, kiv);
}

const std::vector<PointFormEntry>& pointFormEntries() {
  static const std::vector<PointFormEntry> entries{
      // The older analog forms serve the single-box, older, mid and small series.
      entryOf<frmAnalogInput>(kSlotAnalogInput, win::frmAnalogInput, devfamily::kOlderSeriesTypes),
      entryOf<frmAnalogOutput>(kSlotAnalogOutput, win::frmAnalogOutput, devfamily::kOlderSeriesTypes),
      entryOf<frmDiscreteInput>(kSlotDiscreteInput, win::frmDiscreteInput, devfamily::kOlderSeriesTypes),
      entryOf<frmDiscreteOutput>(kSlotDiscreteOutput, win::frmDiscreteOutput, devfamily::kOlderSeriesTypes),
      entryOf<frmFSTParameter>(kSlotFstParameter, win::frmFSTParameter, devfamily::kOlderSeriesTypes),
      entryOf<frmPulseInput>(kSlotPulseInput, win::frmPulseInput, devfamily::kOlderSeriesTypes),
      // The flagship forms: the Kiv960 series, the PV4400, and the Kiv960L with a layout of its own.
      entryOf<frmAnalogInput_960>(kSlotAnalogInput960, win::frmAnalogInput_960, devfamily::kFlagshipTypes),
      entryOf<frmAnalogOutput_960>(kSlotAnalogOutput960, win::frmAnalogOutput_960, devfamily::kFlagshipTypes),
      entryOf<frmDiscreteInput_960>(kSlotDiscreteInput960, win::frmDiscreteInput_960, devfamily::kFlagshipTypes),
      entryOf<frmFSTParameter_960>(kSlotFstParameter960, win::frmFSTParameter_960, devfamily::kFlagshipTypes),
      entryOf<frmRTD_960>(kSlotRtd960, win::frmRTD_960, devfamily::kFlagshipTypes),
      // The 960-series inputs: pulse, thermocouple and the device's own system inputs.
      entryOf<frmPulseInput_960>(kSlotPulseInput960, win::frmPulseInput_960, devfamily::kFlagshipTypes),
      entryOf<frmThermocouple_960>(kSlotThermocouple960, win::frmThermocouple_960, devfamily::kFlagshipTypes),
      entryOf<frmSystemAnalogInput_960>(kSlotSystemAnalogInput960, win::frmSystemAnalogInput_960, devfamily::kFlagshipTypes),
      // The PID loops: the older series, the 520 series, the flagship series and the Marlix 237 with their trends.
      entryOf<frmPIDLoop>(kSlotPidLoop, win::frmPIDLoop, devfamily::kSingleBoxAndKiv610Types),
      entryOf<frmPIDLoop_520>(kSlotPidLoop520, win::frmPIDLoop_520, devfamily::kMarlix523And233Types),
      entryOf<frmPIDLoop_960>(kSlotPidLoop960, win::frmPIDLoop_960, devfamily::kFlagshipTypes),
      entryOf<frmPIDLoop_230>(kSlotPidLoop230, win::frmPIDLoop_230, {devfamily::kMarlix237}),
      // The soft points: the older series' with their descriptions on the Marlix 237, and the
      // flagship series', which the Marlix 237 has as its extended soft points.
      entryOf<frmSoftPoint>(kSlotSoftPoint, win::frmSoftPoint, devfamily::kOlderSeriesTypes),
      entryOf<frmSoftPoint_960>(kSlotSoftPoint960, win::frmSoftPoint_960, devfamily::kFlagshipAndMarlix237Types),
      // The flagship meter runs: the station setup and the orifice meter setup
      // (the PV4400 counts no stations or meter runs).
      entryOf<frmStationSetup_960>(kSlotStationSetup960, win::frmStationSetup_960, devfamily::kStationTypes),
      entryOf<frmMeterSetupOrifice_960>(kSlotMeterSetupOrifice960, win::frmMeterSetupOrifice_960, devfamily::kStationTypes),
      // The single-box meter setup, which the older controllers and the
      // Measurement Canada variants share; the flagship samplers and odorizers
      // and the multivariable sensors' calibration values.
      entryOf<frmMeterSetup_452>(kSlotMeterSetup452, win::frmMeterSetup_452, devfamily::kSingleBoxAndKiv610Types),
      // The meter runs of the mid series (the 523, the 524, the 233 and 234) and of the 237.
      entryOf<frmMeterSetup_520>(kSlotMeterSetup520, win::frmMeterSetup_520, {4, 5, 8}),
      entryOf<frmMeterSetup_230>(kSlotMeterSetup230, win::frmMeterSetup_230, {10}),
      entryOf<frmSamplerOdorizer_960>(kSlotSamplerOdorizer960, win::frmSamplerOdorizer_960, devfamily::kFlagshipTypes),
      entryOf<frmMVSCalibration_960>(kSlotMvsCalibration960, win::frmMVSCalibration_960, devfamily::kFlagshipTypes),
      // The values of the orifice and linear meter runs, and the linear meter setup.
      entryOf<frmMeterValuesOrifice_960>(kSlotMeterValuesOrifice960, win::frmMeterValuesOrifice_960, devfamily::kStationTypes),
      entryOf<frmMeterValuesTurbine_960>(kSlotMeterValuesTurbine960, win::frmMeterValuesTurbine_960, devfamily::kStationTypes),
      entryOf<frmMeterSetupTurbine_960>(kSlotMeterSetupTurbine960, win::frmMeterSetupTurbine_960, devfamily::kStationTypes),
      // The live values of the 237's, the mid series' and the single-box series' meter runs.
      entryOf<frmMeterValues_230>(kSlotMeterValues230, win::frmMeterValues_230, {10}),
      entryOf<frmMeterValuesOrifice_520>(kSlotMeterValuesOrifice520, win::frmMeterValuesOrifice_520, {4, 5, 8}),
      entryOf<frmMeterValues_452>(kSlotMeterValues452, win::frmMeterValues_452, devfamily::kSingleBoxAndKiv610Types),
      // The older series' multivariable sensors and their calibration values.
      entryOf<frmMultiVariableSensor>(kSlotMultiVariableSensor, win::frmMultiVariableSensor, devfamily::kOlderSeriesTypes),
      entryOf<frmMVSCalibration>(kSlotMvsCalibration, win::frmMVSCalibration, devfamily::kOlderSeriesTypes),
      // The flagship discrete outputs, physical and virtual: one screen design.
      entryOf<frmDiscreteOutput_960>(kSlotDiscreteOutput960, win::frmDiscreteOutput_960, devfamily::kFlagshipTypes),
      {kSlotDiscreteOutputVirtual, win::frmDiscreteOutputVirtual.toString(),
       [] { return new frmDiscreteOutput_960(frmDiscreteOutput_960::Variant::Virtual); },
       devfamily::kFlagshipTypes, win::frmDiscreteOutputVirtual},
      entryOf<frmMultiVariableSensor_960>(kSlotMultiVariableSensor960, win::frmMultiVariableSensor_960, devfamily::kFlagshipTypes),
      // The HART channels of the flagship series and the Marlix 237.
      entryOf<frmHart_960>(kSlotHart960, win::frmHart_960, {6, 10, 11, 15}),
      // The AC I/O modules of the flagship series.
      entryOf<frmACIOModule_960>(kSlotAcioModule960, win::frmACIOModule_960, {6, 11, 15}),
      entryOf<frmAdvancedPulseModule_960>(kSlotAdvancedPulseModule960, win::frmAdvancedPulseModule_960, {6, 11, 15}),
  };
  return entries;
}

void registerPointForms(WindowRegistry& registry) {
  // The calibration dialogs that the analog input forms' calibration page opens.
  registerCalibrationDialogs(registry);
  for (const PointFormEntry& e : pointFormEntries()) {
    registry.setForm(e.slot, std::make_shared<PointScreen>(e.name, e.make));
    registry.addWindow({e.id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber,
                        e.slot});
  }
}

QStringList unknownPointFormBindings(db::Connection& kiv) {
  QStringList problems;
  for (const PointFormEntry& e : pointFormEntries()) problems << PointScreen(e.name, e.make).unknownBindings(kiv);
  return problems;
}
