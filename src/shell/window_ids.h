// The windows the shell names: its own, and every window of the system's
// screens that the main window opens by identity (the numbered screen slots,
// the menus, the toolbar, the open-file command and the command line), built
// in a feature folder or still a placeholder. The feature that builds one of
// them includes this header for its identity; a window only its own feature
// names is declared in that feature's window_ids.h.
#pragma once

#include "ui/window_id.h"

#define VANTREL_SHELL_WINDOWS(X) \
  X(frmAbout) \
  X(frmACIOModule_960) \
  X(frmAdvancedPulseModule_960) \
  X(frmAlarms) \
  X(frmAnalogInput) \
  X(frmAnalogInput_960) \
  X(frmAnalogOutput) \
  X(frmAnalogOutput_960) \
  X(frmCalibrationReport_960) \
  X(frmCalibrationValues) \
  X(frmCalibrationValues_960) \
  X(frmCalibrationValuesRTD_960) \
  X(frmCollectKivData) \
  X(frmCollectLattorData) \
  X(frmCommPort) \
  X(frmCommPort_960) \
  X(frmConfigTree) \
  X(frmConvertEfmFile) \
  X(frmDataLogger) \
  X(frmDiscreteInput) \
  X(frmDiscreteInput_960) \
  X(frmDiscreteOutput) \
  X(frmDiscreteOutput_960) \
  X(frmDiscreteOutputVirtual) \
  X(frmDisplay960) \
  X(frmDisplayAdministrator) \
  X(frmDownloadConfiguration) \
  X(frmDownloadTodProfile) \
  X(frmDR_CommWithLPP) \
  X(frmDR_HolidayDates) \
  X(frmDR_RegulatorControl) \
  X(frmEfmReport_960) \
  X(frmEvents) \
  X(frmFstEditor) \
  X(frmFstMonitor) \
  X(frmFSTParameter) \
  X(frmFSTParameter_960) \
  X(frmHart_960) \
  X(frmHistoryDisplay_520) \
  X(frmHistoryDisplay_960) \
  X(frmHistorySegment) \
  X(frmHistorySegmentPoint) \
  X(frmHistorySelect_452) \
  X(frmHistorySelect_520) \
  X(frmHistorySelect_960) \
  X(frmHistorySetup_233) \
  X(frmHistorySetup_452) \
  X(frmHistorySetup_520) \
  X(frmHistorySetupMeter_452) \
  X(frmHistoryWizard) \
  X(frmInformationBox) \
  X(frmIoMonitor) \
  X(frmIoMonitorSelect) \
  X(frmIoSetup_230) \
  X(frmIoSetup_233) \
  X(frmKeypadDisplayEditor) \
  X(frmKIVClock) \
  X(frmKivFlags_520) \
  X(frmKivFlags_960) \
  X(frmKIVInformation) \
  X(frmKIVInformation_960) \
  X(frmKivMemory) \
  X(frmKivSecurity) \
  X(frmKivSecurity_230) \
  X(frmKivSecurity_452) \
  X(frmKivSecurity_960) \
  X(frmLcdDisplayConfiguration) \
  X(frmLPP_CommWithDR) \
  X(frmLPP_LowPressureControl) \
  X(frmMain_971) \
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
  X(frmMVSCalibration) \
  X(frmMVSCalibration_960) \
  X(frmMyMsgBox) \
  X(frmNewModule) \
  X(frmNotImplementedYet) \
  X(frmOldStyleDisplay) \
  X(frmOpcodeTableSettings_960) \
  X(frmPIDLoop) \
  X(frmPIDLoop_230) \
  X(frmPIDLoop_520) \
  X(frmPIDLoop_960) \
  X(frmPIMdata_234) \
  X(frmPlateChange_452) \
  X(frmPlateChange_520) \
  X(frmPlateChange_960) \
  X(frmPrintConfiguration) \
  X(frmPulseInput) \
  X(frmPulseInput_960) \
  X(frmRadioPowerControl) \
  X(frmRadioPowerControl_960) \
  X(frmReadDeviceFile) \
  X(frmRTD_960) \
  X(frmRtuNetwork) \
  X(frmSamplerOdorizer_960) \
  X(frmSaveConfig) \
  X(frmSoftPoint) \
  X(frmSoftPoint_960) \
  X(frmSplash) \
  X(frmStationSetup_960) \
  X(frmSystemAnalogInput_960) \
  X(frmThermocouple_960) \
  X(frmTransactionHistory) \
  X(frmTransactionHistorySelect) \
  X(frmTransHistoryConfig) \
  X(frmTransPtConfig) \
  X(frmUpdateFirmware_233) \
  X(frmUpdateFirmware_452) \
  X(frmUpdateFirmware_960) \
  X(frmUpgradeHardware_233) \
  X(frmUserList_230) \
  X(frmUserList_520) \
  X(frmUserListBLM_230) \
  X(frmUserListChart_230) \
  X(frmUserPrograms_233) \
  X(frmUserPrograms_452) \
  X(frmUserPrograms_960) \
  X(frmUtility960L) \
  X(frmVantrelOptions) \
  X(frmVantrelSecurity) \
  X(frmWiHart) \
  X(frmZefra) \
  X(frmZefra_230)

namespace win {

VANTREL_DECLARE_WINDOWS(VANTREL_SHELL_WINDOWS, kShellWindows)

// The main window: not one of the windows that are opened by identity, but
// named here too so that no window is named by a spelt-out text.
inline constexpr ui::WindowId mdiVantrel{"mdiVantrel"};

}  // namespace win
