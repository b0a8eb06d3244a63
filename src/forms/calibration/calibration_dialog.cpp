// The sensor calibration dialog's members and its stand-in in the registry.
#include "forms/calibration/calibration_dialog.h"

#include "db/connection.h"
#include "ui/interaction.h"

void SensorCalibrationDialog::unloadDialog() {
  if (m_cnCalReport) m_cnCalReport->close();
  m_cnCalReport.reset();
  m_CreateCalReport = false;
  m_MeterCalHeaderID = 0;
  m_ParentView.reset();
  mTextBox2.clear();
}

CalibrationDialogStandIn::CalibrationDialogStandIn(ui::WindowId window, QString dialogName)
    : window_(window), dialogName_(std::move(dialogName)) {}

void CalibrationDialogStandIn::ShowTheForm(qint16, qint16, std::optional<qint16>) {
  ui::msgBox(windowNotBuiltText(formName()), ui::Buttons::OK, ui::Icon::Information);
}

void CalibrationDialogStandIn::ShowTheForm(qint16 calibrationType, qint16, qint16, qint16) {
  // Any other calibration type hides the dialog.
  if (calibrationType < 0 || calibrationType > 2) return;
  ui::msgBox(windowNotBuiltText(dialogName_), ui::Buttons::OK, ui::Icon::Information);
}

SensorCalibrationDialog* calibrationDialogOf(const WindowRegistry& registry, ui::WindowId window) {
  const WindowEntry* entry = registry.window(window);
  if (!entry || entry->slot < 0) return nullptr;
  return dynamic_cast<SensorCalibrationDialog*>(registry.form(entry->slot));
}

void registerCalibrationDialogs(WindowRegistry& registry) {
  struct StandIn {
    int slot;
    ui::WindowId window;
    const char* dialog;
  };
  // The shared dialog of all series in the flagship window's place, the
  // single-box dialog in the older series' window.
  for (const StandIn& s : {StandIn{kSlotCalibrationValues960, win::frmCalibrationValues_960, "frmCalibrate_230"},
                           StandIn{kSlotCalibrationValues, win::frmCalibrationValues, "frmCalibrate_452"}}) {
    registry.setForm(s.slot, std::make_shared<CalibrationDialogStandIn>(s.window, QString::fromLatin1(s.dialog)));
    registry.addWindow({s.window, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, s.slot});
  }
}
