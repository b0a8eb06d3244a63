// The sensor calibration dialog as its callers reach it: the members a
// calling form sets before it shows the dialog (the open calibration report
// file, the report's header row, whether entries are written, the view and
// the point's tag) and the dialog's ShowTheForm, which runs the calibration
// modally. The point forms find the dialog through the window registry.
//
// Until the sensor calibration dialogs are built, a stand-in takes their
// place in the registry: it keeps what its caller hands it, says plainly
// that the dialog is not built yet, and closes the report connection when it
// is unloaded, as the dialogs do.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

#include "shell/registry.h"

class ViewAccess;
namespace db {
class Connection;
}

class SensorCalibrationDialog {
 public:
  virtual ~SensorCalibrationDialog() = default;

  // The dialog's own name.
  virtual QString dialogName() const = 0;
  // Prepares the dialog for the point and the calibration type (0 calibrate,
  // 1 offset, 2 verify) and shows it modally; returns when it is closed.
  virtual void ShowTheForm(qint16 calibrationType, qint16 pointType, qint16 pointNumber, qint16 calibrationPoint) = 0;
  // Unloads the dialog: an open report connection is closed and released.
  virtual void unloadDialog();

  // --- set by the caller before ShowTheForm -----------------------------------
  // The open connection to the calibration report file, or null.
  std::shared_ptr<db::Connection> m_cnCalReport;
  // MeterCalibrationHeaderID of the report's header row.
  qint32 m_MeterCalHeaderID = 0;
  // Report entries are written (only while m_cnCalReport is set too).
  bool m_CreateCalReport = false;
  std::shared_ptr<ViewAccess> m_ParentView;
  // The text of the dialog's TextBox(2): the tag of the point calibrated.
  QString mTextBox2;
};

// The stand-in of a sensor calibration dialog, in the registry slot of the
// calibration window it stands for. Opened by the dispatcher as a screen it
// is that window's placeholder.
class CalibrationDialogStandIn : public ScreenForm, public SensorCalibrationDialog {
 public:
  CalibrationDialogStandIn(ui::WindowId window, QString dialogName);

  QString formName() const override { return window_.toString(); }
  bool isMdiChild() const override { return false; }
  // Opened as a screen it says that the window is not built yet.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab) override;

  QString dialogName() const override { return dialogName_; }
  void ShowTheForm(qint16 calibrationType, qint16 pointType, qint16 pointNumber, qint16 calibrationPoint) override;

 private:
  ui::WindowId window_;
  QString dialogName_;
};

// Registry slots of the calibration windows whose places the stand-ins take.
enum CalibrationDialogSlot : int {
  kSlotCalibrationValues = 3,
  kSlotCalibrationValues960 = 59,
};

// The calibration dialog registered as `window`, or null when none is.
SensorCalibrationDialog* calibrationDialogOf(const WindowRegistry& registry, ui::WindowId window);

// Puts the stand-ins of the sensor calibration dialogs into the registry.
void registerCalibrationDialogs(WindowRegistry& registry);
