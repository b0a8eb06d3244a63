// The sensor calibration dialog as its callers reach it: the members a
// calling form sets before it shows the dialog (the open calibration report
// file, the report's header row, whether entries are written, the view, the
// point's tag and the meter run whose configuration goes with the report)
// and the dialog's ShowTheForm, which runs the calibration modally. Each
// dialog exists once in the program, registered under its own window
// identity without a screen slot; the calling forms find it by that identity.
//
// A stand-in can take a dialog's place under its identity: it keeps what
// its caller hands it, says plainly that the dialog is not built yet, and
// closes the report connection when it is unloaded, as the dialogs do.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

#include "shell/registry.h"

class ViewAccess;
namespace db {
class Connection;
}
namespace ui {
class Form;
class Grid;
class TextBox;
}

class SensorCalibrationDialog : public RegisteredWindow {
 public:
  virtual ~SensorCalibrationDialog() = default;

  // The dialog's own name.
  virtual QString dialogName() const = 0;
  // Prepares the dialog for the point and the calibration type (0 calibrate,
  // 1 offset, 2 verify) and shows it modally; returns when it is closed.
  // The shared dialog of all series also takes the sensor variant of a
  // multivariable sensor (1 or 2), its module's version text and its sensor
  // type code; the single-box dialog has no use for them.
  virtual void ShowTheForm(qint16 calibrationType, qint16 pointType, qint16 pointNumber, qint16 calibrationPoint,
                           qint16 sensorType = 0, const QString& mvsFirmwareVersion = {},
                           std::optional<qint16> actSensor = std::nullopt) = 0;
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
  // The calling form is read-only for the user: the dialog changes nothing.
  bool m_ReadOnly = false;
  // The text of the dialog's TextBox(2): the tag of the point calibrated.
  QString mTextBox2;
  // The meter run whose configuration goes into the report's snapshot; 0
  // when the calibration is not of a meter run. Cleared when a run ends.
  qint16 MeterPointType = 0;
  qint16 MeterPointNumber = 0;
};

// The stand-in of a sensor calibration dialog that is not built yet.
class CalibrationDialogStandIn : public SensorCalibrationDialog {
 public:
  explicit CalibrationDialogStandIn(QString dialogName);

  QString dialogName() const override { return dialogName_; }
  void ShowTheForm(qint16 calibrationType, qint16 pointType, qint16 pointNumber, qint16 calibrationPoint,
                   qint16 sensorType = 0, const QString& mvsFirmwareVersion = {},
                   std::optional<qint16> actSensor = std::nullopt) override;

 private:
  QString dialogName_;
};

// The window of a sensor calibration dialog, loaded: the point (TextBox 2),
// the reference value (0), the live reading (1), the deviation (box
// `deviationBox`) with its unit, the offset frame (Frame 1, TextBox 5), a
// HART raw value box (`hartRawBox`, -1 for none), the action, Cancel and
// Done buttons (cmdButton 2, 1, 3) and the values grid (MSHFlexGrid). The
// reference value takes the focus when the window is activated with it shown.
ui::Form* buildCalibrationWindow(const QString& name, int deviationBox, int hartRawBox);
// The box's whole text is selected each time the box takes the focus, as
// in every box of the calibration windows.
void selectAllOnFocus(ui::TextBox& box);
// The values grid emptied, with its six headings and widths.
void setupCalibrationGrid(ui::Grid& grid, const QStringList& headings);
// The deviation a dialog shows beside the live reading: for an offset (an
// RTD bias or a static pressure offset) the reference less the reading,
// otherwise the difference a report entry keeps of the reading and the
// reference over the input's span.
double calibrationDeviation(double live, double reference, double span, bool offset);

// The calibration dialog registered as `window`, or null when none is.
SensorCalibrationDialog* calibrationDialogOf(const WindowRegistry& registry, ui::WindowId window);

// The calibration dialog a calibrating form works with during one opening:
// the dialog window chosen at the form's first calibration, kept for every
// later one, and the dialog last found under it in the program's registry.
class HeldCalibrationDialog {
 public:
  // The dialog registered under the window kept (`window` when none is kept
  // yet), held from here on; null, after the person was told, when the
  // registry holds none (the dialog held before stays held).
  SensorCalibrationDialog* find(ui::WindowId window);
  // Unloads the dialog held while the registry still holds it under the
  // kept window, and lets go of it.
  void unload();
  // Lets go of the dialog and of the window (a new opening).
  void reset();
  SensorCalibrationDialog* dialog() const { return dialog_; }

 private:
  std::optional<ui::WindowId> window_;
  SensorCalibrationDialog* dialog_ = nullptr;
};

// Hands `dialog` the calibration report of this run of a meter or sensor
// calibration form: none when the form keeps no report; when the report's
// header row is not yet written, the report `make` writes, and none for
// this run when that fails. False when `form` closed meanwhile.
bool handCalibrationReport(SensorCalibrationDialog& dialog, ui::Form& form, bool createReport, bool headerWritten,
                           const std::function<bool(SensorCalibrationDialog&)>& make);

// Puts the sensor calibration dialogs into the registry under their identities.
void registerCalibrationDialogs(WindowRegistry& registry);
