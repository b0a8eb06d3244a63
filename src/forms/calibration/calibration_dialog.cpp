// The sensor calibration dialog's members and its stand-in in the registry.
#include "forms/calibration/calibration_dialog.h"

#include "db/connection.h"
#include "forms/calibration/frm_calibrate_452.h"
#include "ui/interaction.h"

void SensorCalibrationDialog::unloadDialog() {
  if (m_cnCalReport) m_cnCalReport->close();
  m_cnCalReport.reset();
  m_CreateCalReport = false;
  m_MeterCalHeaderID = 0;
  m_ParentView.reset();
  mTextBox2.clear();
  MeterPointType = 0;
  MeterPointNumber = 0;
}

CalibrationDialogStandIn::CalibrationDialogStandIn(QString dialogName) : dialogName_(std::move(dialogName)) {}

void CalibrationDialogStandIn::ShowTheForm(qint16 calibrationType, qint16, qint16, qint16, qint16, const QString&,
                                           std::optional<qint16>) {
  // Any other calibration type hides the dialog.
  if (calibrationType < 0 || calibrationType > 2) return;
  ui::msgBox(windowNotBuiltText(dialogName_), ui::Buttons::OK, ui::Icon::Information);
}

SensorCalibrationDialog* calibrationDialogOf(const WindowRegistry& registry, ui::WindowId window) {
  const WindowEntry* entry = registry.window(window);
  if (!entry) return nullptr;
  return dynamic_cast<SensorCalibrationDialog*>(entry->instance.get());
}

void registerCalibrationDialogs(WindowRegistry& registry) {
  // The single-box dialog, and the shared dialog of all series in a stand-in.
  registry.addWindow({win::frmCalibrate_452, WindowKind::Modal, kOpensForView, -1, {}, std::make_shared<frmCalibrate_452>()});
  registry.addWindow({win::frmCalibrate_230, WindowKind::Modal, kOpensForView, -1, {},
                      std::make_shared<CalibrationDialogStandIn>(QStringLiteral("frmCalibrate_230"))});
}
