// The sensor calibration dialog's members and its stand-in in the registry.
#include "forms/calibration/calibration_dialog.h"
#include "forms/calibration/frm_calibration_information.h"
#include "forms/calibration/frm_mvs_alarm_limits.h"
#include "formkit/control_arrays.h"

#include <QTableWidget>

#include "db/connection.h"
#include "forms/calibration/calibration_report.h"
#include "forms/calibration/frm_calibrate_230.h"
#include "forms/calibration/frm_calibrate_452.h"
#include "forms/window_ids.h"
#include "ui/form.h"
#include "ui/grid.h"
#include "ui/interaction.h"

// Lays out the window the calibration dialogs share, finds a dialog in the registry for a calling
// form and settles which report it writes to. The registry owns the dialogs; HeldCalibrationDialog
// keeps a plain pointer and checks it against the registry before unloading. handCalibrationReport
// belongs before ShowTheForm, because it decides m_cnCalReport and m_CreateCalReport. Those
// members outlive a run, so unloadDialog is what closes the file and returns them to their
// defaults.
void SensorCalibrationDialog::unloadDialog() {
  if (m_cnCalReport) m_cnCalReport->close();
  m_cnCalReport.reset();
  m_CreateCalReport = false;
  m_MeterCalHeaderID = 0;
  m_ParentView.reset();
  m_ReadOnly = false;
  mTextBox2.clear();
  MeterPointType = 0;
  MeterPointNumber = 0;
}

CalibrationDialogStandIn::CalibrationDialogStandIn(QString dialogName) : dialogName_(std::move(dialogName)) {}

// Types 0 to 2 bring the notice and nothing else, so what the caller set stays in the members
// until unloadDialog.
void CalibrationDialogStandIn::ShowTheForm(qint16 calibrationType, qint16, qint16, qint16, qint16, const QString&,
                                           std::optional<qint16>) {
  // Any other calibration type hides the dialog.
  if (calibrationType < 0 || calibrationType > 2) return;
  ui::msgBox(windowNotBuiltText(dialogName_), ui::Buttons::OK, ui::Icon::Information);
}

// Dialogs reach these controls by index, so the indexes are a contract. deviationBox and
// hartRawBox have to differ from each other and from 0, 1, 2 and 5, which the layout takes itself.
ui::Form* buildCalibrationWindow(const QString& name, int deviationBox, int hartRawBox) {
  auto* f = new ui::Form(name);
  f->setCaption(QStringLiteral("Calibrate"));
  f->beginFrame(controlarray::kFrame, 0);
  f->addLabel(controlarray::kLabel, 0, QStringLiteral("Point :"));
  f->sameRow().addTextBox(controlarray::kTextBox, 2).setLocked(true);
  f->addLabel(controlarray::kLabel, 1, QStringLiteral("Dead Weight/Tester Value :"));
  f->sameRow().addTextBox(controlarray::kTextBox, 0);
  f->addLabel(controlarray::kLabel, 2, QStringLiteral("Live Reading :"));
  f->sameRow().addTextBox(controlarray::kTextBox, 1).setLocked(true);
  if (hartRawBox >= 0) {
    ui::TextBox& raw = f->sameRow().addTextBox(controlarray::kTextBox, hartRawBox);
    raw.setLocked(true);
    raw.setText(QStringLiteral("HART Raw Value"));
  }
  f->addLabel(controlarray::kLabel, 3, QStringLiteral("Deviation :"));
  f->sameRow().addTextBox(controlarray::kTextBox, deviationBox).setLocked(true);
  f->sameRow().addLabel(controlarray::kLabel, 4, QStringLiteral("%"));
  f->beginFrame(controlarray::kFrame, 1);
  f->addLabel(controlarray::kLabel, 5, QStringLiteral("with Offset"));
  f->sameRow().addLabel(controlarray::kLabel, 6, QStringLiteral("applied"));
  f->sameRow().addTextBox(controlarray::kTextBox, 5).setLocked(true);
  // The offset frame lies inside the first one: this end closes the inner frame, the next the
  // outer.
  f->end();
  f->end();
  f->beginRow(true);
  f->addCommandButton(controlarray::kCommandButton, 2, QStringLiteral("   Set Value")).setDefault(true);
  f->addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("    Cancel"));
  f->addCommandButton(controlarray::kCommandButton, 3, QStringLiteral("    Done"));
  f->end();
  ui::Grid& g = f->addGrid(QStringLiteral("MSHFlexGrid"));
  g.setCols(6);
  g.setFixedCols(1);
  // The grid lists the actions done: no cell of it is picked, so none shows
  // as picked (the empty row before the first action least of all).
  QTableWidget* table = g.tableWidget();
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);
  QPalette palette = table->palette();
  // Highlight colours equal to the normal ones keep a cell looking plain even if the table still
  // paints it as highlighted.
  palette.setColor(QPalette::Highlight, palette.color(QPalette::Base));
  palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
  table->setPalette(palette);
  // Runs after the last addTextBox, since only boxes that exist by now get the handler.
  for (ui::TextBox* b : f->controlArray<ui::TextBox>(controlarray::kTextBox)) selectAllOnFocus(*b);
  // The reference value takes the focus whenever it shows.
  f->Form_Activate = [f] {
    ui::TextBox& reference = f->control<ui::TextBox>(controlarray::kTextBox, 0);
    if (reference.Visible()) reference.SetFocus();
  };
  return f;
}

// Replaces any GotFocus handler the box had. The length is read at focus time, so text set later
// is selected in full too.
void selectAllOnFocus(ui::TextBox& box) {
  box.GotFocus = [&box] {
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(box.Text().size()));
  };
}

// Leaves the heading row and one empty row. Missing headings stay blank and those past the sixth
// are dropped: three headings fill columns 0 to 2. The widths must be set before the minimum
// width, which is computed from them.
void setupCalibrationGrid(ui::Grid& g, const QStringList& headings) {
  g.Clear();
  g.setRows(2);
  g.setCols(6);
  for (int c = 0; c < 6 && c < headings.size(); ++c) g.setTextMatrix(0, c, headings[c]);
  const int widths[] = {400, 2400, 1200, 1200, 1200, 1200};
  for (int c = 0; c < 6; ++c) g.setColWidth(c, widths[c]);
  // Every column in sight: the grid is as wide as its columns.
  g.tableWidget()->setMinimumWidth(g.widthForColumns());
}

// The sign matters for an offset: a reading of 98 against a reference of 100 gives +2, the amount
// to add. The span counts only in the other case.
double calibrationDeviation(double live, double reference, double span, bool offset) {
  return offset ? reference - live : calreport::valueDifference(live, reference, span);
}

// The cast also gives null when the window is registered but its instance is no calibration
// dialog.
SensorCalibrationDialog* calibrationDialogOf(const WindowRegistry& registry, ui::WindowId window) {
  const WindowEntry* entry = registry.window(window);
  if (!entry) return nullptr;
  return dynamic_cast<SensorCalibrationDialog*>(entry->instance.get());
}

// The first call fixes the window, even if the lookup fails; a different argument later is ignored
// until reset.
SensorCalibrationDialog* HeldCalibrationDialog::find(ui::WindowId window) {
  if (!window_) window_ = window;
  SensorCalibrationDialog* found = calibrationDialogOf(programRegistry(), *window_);
  if (!found) {
    ui::msgBox(windowNotBuiltText(window_->toString()), ui::Buttons::OK, ui::Icon::Information);
    return nullptr;
  }
  dialog_ = found;
  return found;
}

// The held pointer is compared before it is used, as the registry may have let that dialog go. The
// window is kept, so a later find looks under the same identity.
void HeldCalibrationDialog::unload() {
  if (!dialog_) return;
  // Unloading the dialog closes the report file it holds.
  if (window_ && calibrationDialogOf(programRegistry(), *window_) == dialog_) dialog_->unloadDialog();
  dialog_ = nullptr;
}

// Unloads nothing: a report still open in the dialog stays open unless unload came first.
void HeldCalibrationDialog::reset() {
  dialog_ = nullptr;
  window_.reset();
}

void registerCalibrationDialogs(WindowRegistry& registry) {
  // The single-box dialog, and the dialog of the flagship series and the 237.
  registry.addWindow({win::frmCalibrate_452, WindowKind::Modal, kOpensForView, -1, {}, std::make_shared<frmCalibrate_452>()});
  registry.addWindow({win::frmCalibrate_230, WindowKind::Modal, kOpensForView, -1, {}, std::make_shared<frmCalibrate_230>()});
  // The notice that a sensor calibration shows first.
  registerCalibrationInformation(registry);
  // The alarm limits dialog of the older-series multivariable sensor form.
  registerMvsAlarmLimits(registry);
}

// With the header already written, the dialog keeps the connection it has. A failed make still
// returns true while the form lives, so the calibration goes on without a report.
bool handCalibrationReport(SensorCalibrationDialog& dialog, ui::Form& form, bool createReport, bool headerWritten,
                           const std::function<bool(SensorCalibrationDialog&)>& make) {
  if (!createReport) {
    dialog.m_CreateCalReport = false;
    dialog.m_cnCalReport.reset();
    return true;
  }
  if (headerWritten) return true;
  // Watches the form while make runs, because the form can be closed during that call.
  ui::FormRef<ui::Form> self(&form);
  if (!make(dialog)) {
    if (!self) return false;
    // This calibration writes no entries; the next button tries the header again.
    dialog.m_CreateCalReport = false;
    dialog.m_cnCalReport.reset();
  }
  return static_cast<bool>(self);
}
