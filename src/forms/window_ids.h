// The windows of the bound forms: the screens of the numbered slots the
// forms fill or will fill, the calibration dialogs a form opens and the
// report questions of a meter calibration.
#pragma once

#include "ui/window_id.h"

// Keeps the names of the forms' windows in one list, an X-macro that applies X to each name in
// turn. A new window needs one more X(...) line here, and its identifier can then be used as
// win::name, as the form registration does with win::frmCommPort. Each line must end in a
// backslash with nothing after it, or the macro stops there and the names below fall outside it.
// The last entry has one too, so the blank line after it belongs to the macro and must stay.
#define VANTREL_FORMS_WINDOWS(X) \
  X(frmACIOModule_960) \
  X(frmAdvancedPulseModule_960) \
  X(frmAnalogInput) \
  X(frmAnalogInput_960) \
  X(frmAnalogOutput) \
  X(frmAnalogOutput_960) \
  X(frmBLMPrompts) \
  X(frmCalibrate_230) \
  X(frmCalibrate_452) \
  X(frmCalibrationInformation) \
  X(frmCalibrationReportFormat) \
  X(frmCalibrationValues) \
  X(frmCalibrationValues_960) \
  X(frmCalibrationValuesRTD_960) \
  X(frmCommPort) \
  X(frmCommPort_960) \
  X(frmDiscreteInput) \
  X(frmDiscreteInput_960) \
  X(frmDiscreteOutput) \
  X(frmDiscreteOutput_960) \
  X(frmDiscreteOutputVirtual) \
  X(frmFSTParameter) \
  X(frmFSTParameter_960) \
  X(frmHart_960) \
  X(frmHistorySelectChart_230) \
  X(frmIoSetup_230) \
  X(frmIoSetup_233) \
  X(frmKIVClock) \
  X(frmKivFlags_520) \
  X(frmKivFlags_960) \
  X(frmKIVInformation) \
  X(frmKIVInformation_960) \
  X(frmKivMemory) \
  X(frmMeterCalibration_520) \
  X(frmMeterCalibrationOrifice_960) \
  X(frmMeterCalibrationTurbine_960) \
  X(frmMeterSetup_230) \
  X(frmMeterSetup_452) \
  X(frmMeterSetup_520) \
  X(frmMeterSetupOrifice_960) \
  X(frmMeterSetupTurbine_960) \
  X(frmMeterValues_230) \
  X(frmMeterValues_452) \
  X(frmMeterValuesOrifice_520) \
  X(frmMeterValuesOrifice_960) \
  X(frmMeterValuesTurbine_960) \
  X(frmModbusConfiguration_520) \
  X(frmModbusConfiguration_960) \
  X(frmModbusRegisters_520) \
  X(frmMultiVariableSensor) \
  X(frmMultiVariableSensor_960) \
  X(frmMvsAlarmLimits) \
  X(frmMVSCalibration) \
  X(frmMVSCalibration_960) \
  X(frmOpcodeTableSettings_960) \
  X(frmPIDLoop) \
  X(frmPIDLoop_230) \
  X(frmPIDLoop_520) \
  X(frmPIDLoop_960) \
  X(frmPIMdata_234) \
  X(frmPlateChange_452) \
  X(frmPlateChange_520) \
  X(frmPlateChange_960) \
  X(frmPulseInput) \
  X(frmPulseInput_960) \
  X(frmRadioPowerControl) \
  X(frmRadioPowerControl_960) \
  X(frmRTD_960) \
  X(frmSamplerOdorizer_960) \
  X(frmSoftPoint) \
  X(frmSoftPoint_960) \
  X(frmStationSetup_960) \
  X(frmSystemAnalogInput_960) \
  X(frmThermocouple_960) \
  X(frmUserList_230) \
  X(frmUserList_520) \
  X(frmUserListBLM_230) \
  X(frmUserListChart_230) \
  X(frmUtility960L) \

namespace win {

// The list is passed by name without an argument, so it is not expanded here but inside
// VANTREL_DECLARE_WINDOWS, which can supply its own X. The call has to stand within namespace win
// for the win:: names to resolve.
VANTREL_DECLARE_WINDOWS(VANTREL_FORMS_WINDOWS, kFormsWindows)

}  // namespace win
