// frmCalibrationReport_960: the file's runs and station read read-only, the
// layout chosen by the template's version and the run's BLM mark, and the
// preview over a report view of the file.
#include "reports/frm_calibration_report_960.h"
#include "formkit/control_arrays.h"

#include <QAbstractItemView>
#include <QComboBox>

#include "app/clock.h"
#include "db/connection.h"
#include "db/statement.h"
#include "reports/ar_calibration_report.h"
#include "reports/report_view.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "views/file_data_960.h"
#include "views/views.h"

namespace {

constexpr const char* kFormName = "frmCalibrationReport_960";

QString invalidFileText(const QString& sFile) { return sFile + QStringLiteral(" is not a valid calibration report file."); }

// Puts the form name in front of the step text, so a failure in the station read is headed
// "frmCalibrationReport_960:SetupMeterList Error ". It only shows the message; the caller carries
// on after it.
void reportStepError(const char* step, const rt::Error& e) {
  ui::msgBox(rt::errorReportText(QString::fromLatin1(kFormName) + QString::fromLatin1(step), e), ui::Buttons::OK);
}

}  // namespace

// Builds the controls and hooks the handlers; no file is read here. Text box indexes don't follow
// the screen order: 0 is the file, 1 the address, 2 the station name, 3 the description, 4 the
// meter point, and the other methods rely on these numbers.
frmCalibrationReport_960::frmCalibrationReport_960() : ui::Form(QString::fromLatin1(kFormName)) {
  setCaption(QStringLiteral("View Calibration Report"));

  beginFrame(controlarray::kFrame, 0, QStringLiteral("Report Data"));
  beginRow();
  addLabel(controlarray::kLabel, 0, QStringLiteral("File :"));
  addTextBox(controlarray::kTextBox, 0);
  end();
  beginRow();
  addLabel(controlarray::kLabel, 1, QStringLiteral("Station Address :"));
  addTextBox(controlarray::kTextBox, 1);
  addLabel(controlarray::kLabel, 3, QStringLiteral("Station Name :"));
  addTextBox(controlarray::kTextBox, 2);
  end();
  beginRow();
  addLabel(controlarray::kLabel, 4, QStringLiteral("Meter Point :"));
  addTextBox(controlarray::kTextBox, 4);
  addComboBox(controlarray::kComboBox);
  end();
  beginRow();
  addLabel(controlarray::kLabel, 2, QStringLiteral("Meter Description :"));
  addTextBox(controlarray::kTextBox, 3);
  end();
  end();

  efmreport::addPreviewCancelRow(*this);

  // Display fields: the program fills them, and they look it (locked, no
  // tab stop, the button-face colour).
  for (int i = 0; i <= 4; ++i) {
    auto& field = control<ui::TextBox>(controlarray::kTextBox, i);
    field.setLocked(true);
    field.setTabStop(false);
    field.setBackColor(ui::kColorButtonFace);
  }
  control(controlarray::kTextBox, 0).widget()->setMinimumWidth(361);
  control(controlarray::kTextBox, 2).widget()->setMinimumWidth(149);
  control(controlarray::kTextBox, 3).widget()->setMinimumWidth(257);
  control(controlarray::kComboBox).widget()->setMinimumWidth(109);
  // A long meter point is cut with an ellipsis (its whole text in its tip)
  // rather than widening the dialog past the screen.
  if (auto* box = qobject_cast<QComboBox*>(control(controlarray::kComboBox).widget())) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    box->view()->setTextElideMode(Qt::ElideRight);
  }

  // Each handler keeps its own copy of the button's index: 0 previews and closes, 1 only closes.
  for (ui::CommandButton* b : controlArray<ui::CommandButton>(controlarray::kCommandButton))
    b->Click = [this, i = b->Index()] { cmdButton_Click(i); };
  auto& runs = control<ui::ComboBox>(controlarray::kComboBox);
  // The list index is passed on as a position in runs_, so both must keep the same order.
  runs.Click = [this, &runs] { showRun(runs.ListIndex()); };

  Form_Load = [this] { Form_LoadStep(); };
}

// Preview stays disabled from here until SetupMeterList has found at least one run.
void frmCalibrationReport_960::Form_LoadStep() {
  for (int i = 0; i <= 4; ++i) control<ui::TextBox>(controlarray::kTextBox, i).setText(QString());
  mIsBlmFile = false;
  control<ui::CommandButton>(controlarray::kCommandButton, 0).setEnabled(false);
}

void frmCalibrationReport_960::ShowTheForm(const QString& sFile) {
  // Loading comes before the file name is set, because the load step blanks all five text boxes.
  Load();
  mBusy = false;
  control<ui::TextBox>(controlarray::kTextBox, 0).setText(sFile);
  if (SetupMeterList(sFile)) {
    Show(true);
  } else {
    Unload();
  }
}

// Fills runs_, the list and the station boxes from one read-only connection. It returns false for
// an empty name (silently) or when no run can be read (with a message). Failures in the later
// reads are reported but still return true, so the dialog opens with what was found.
bool frmCalibrationReport_960::SetupMeterList(const QString& sFile) {
  auto& list = control<ui::ComboBox>(controlarray::kComboBox);
  list.Clear();
  runs_.clear();
  control<ui::TextBox>(controlarray::kTextBox, 1).setText(QString());
  control<ui::TextBox>(controlarray::kTextBox, 2).setText(QString());
  if (sFile.isEmpty()) return false;

  // A file from outside: opened read-only, with the defensive settings.
  db::Connection cn;
  // A file that won't open, a failed query and an empty table all end the same way: runs_ is empty
  // and the file is refused. Rows read before an error are dropped, so a partial list is never
  // offered.
  try {
    db::ConnectionOptions options;
    options.fromOutside = true;
    cn.open(sFile, db::OpenMode::ReadOnly, options);
    db::Statement rows(cn, QStringLiteral("SELECT MeterCalibrationHeaderID, MeterPoint, MeterDescription "
                                          "FROM tMeterCalibrationHeader ORDER BY MeterCalibrationHeaderID"));
    while (rows.step())
      runs_.push_back({rows.column(0).toInt(), rows.column(1).text(), rows.column(2).text(), false});
  } catch (const rt::Error&) {
    runs_.clear();
  }
  if (runs_.empty()) {
    ui::msgBox(invalidFileText(sFile), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  for (const Run& r : runs_) {
    list.AddItem(r.meterPoint);
    if (auto* box = qobject_cast<QComboBox*>(list.widget())) box->setItemData(list.NewIndex(), r.meterPoint, Qt::ToolTipRole);
    // The header ID travels with the list item; PrintCalibrationReport reads it back to tell the
    // report which run to print.
    list.setItemData(list.NewIndex(), r.headerId);
  }

  try {
    db::Statement kiv(cn, QStringLiteral("SELECT KivAddress, KivGroup, StationName FROM tKivHeader ORDER BY rowid LIMIT 1"));
    // An empty station table is raised as an error to share the catch below: the user sees a
    // message and both station boxes stay blank. With a row, address 5 and group 2 show as "A5G2".
    if (!kiv.step()) throw rt::Error(3021, QStringLiteral("No current record."));
    control<ui::TextBox>(controlarray::kTextBox, 1)
        .setText(QStringLiteral("A") + kiv.column(0).text() + QStringLiteral("G") + kiv.column(1).text());
    control<ui::TextBox>(controlarray::kTextBox, 2).setText(kiv.column(2).text());
  } catch (const rt::Error& e) {
    reportStepError(":SetupMeterList Error ", e);
  }
  try {
    // The inner LIMIT 1 makes the count 0 or 1, so the test asks only whether a row exists and
    // needn't count the whole table.
    mNoConfigData = cn.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM tConfigData LIMIT 1)")).toLongLong() == 0;
  } catch (const rt::Error& e) {
    // A failed read counts as having no configuration data, which sends the preview down the path
    // that opens no report view.
    mNoConfigData = true;
    reportStepError(":SetupMeterList Error ", e);
  }
  try {
    // Read apart from the run list, so an error here leaves the runs usable, with the marks not
    // yet read staying false. Marks are paired with runs by position, so this ORDER BY must match
    // the first query's. Only the exact text "True" sets the mark.
    db::Statement blm(cn, QStringLiteral("SELECT MeterCalibrationHeaderID, BLM FROM tMeterCalibrationHeader "
                                         "ORDER BY MeterCalibrationHeaderID"));
    for (std::size_t i = 0; i < runs_.size() && blm.step(); ++i)
      runs_[i].blm = blm.column(1).text() == QLatin1String("True");
  } catch (const rt::Error& e) {
    reportStepError(":SetupMeterList Error ", e);
  }
  // The first run chosen: the boxes show it, as they show every run chosen.
  list.setListIndex(0);
  // Called directly so that the boxes and mIsBlmFile are set even if choosing the index raises no
  // Click; a second call would just set the same values.
  showRun(0);
  control<ui::CommandButton>(controlarray::kCommandButton, 0).setEnabled(true);
  return true;
}

void frmCalibrationReport_960::showRun(int index) {
  // An index of -1 (nothing chosen) or past the end leaves the boxes and the BLM mark as they
  // were.
  if (index < 0 || index >= static_cast<int>(runs_.size())) return;
  const Run& r = runs_[static_cast<std::size_t>(index)];
  control<ui::TextBox>(controlarray::kTextBox, 3).setText(r.description);
  control<ui::TextBox>(controlarray::kTextBox, 4).setText(r.meterPoint);
  mIsBlmFile = r.blm;
}

void frmCalibrationReport_960::cmdButton_Click(int Index) {
  // doEvents below can deliver another click while this one is still running; the flag drops it.
  if (mBusy) return;
  mBusy = true;
  ui::FormRef<frmCalibrationReport_960> self(this);
  {
    ui::WaitPointer wait;
    if (Index == 0) PrintCalibrationReport();
    app::doEvents();
  }
  // The form may be gone once events have run, so no member is touched before this check.
  if (!self) return;
  mBusy = false;
  // Preview closes the dialog whether or not the report could be shown, since the result of
  // PrintCalibrationReport isn't used.
  if (Index == 0 || Index == 1) Unload();
}

bool frmCalibrationReport_960::PrintCalibrationReport() {
  ui::WaitPointer wait;
  const QString file = control<ui::TextBox>(controlarray::kTextBox, 0).Text();
  // Remembered before a report view is opened, so that both the normal and the error path can put
  // it back.
  const std::shared_ptr<clsView> before = gViews().ActiveView();
  std::shared_ptr<clsView> view;
  std::shared_ptr<arCalibrationReport> report;
  try {
    // Without a configuration snapshot there is no report view: the header
    // alone says the layout, and the report prints without point details.
    QString version;
    if (!mNoConfigData) {
      view = efmreport::openReportView(file);
      // Leaves before the active view is changed here, so there is nothing to restore.
      if (!view) return false;
      if (auto* data = dynamic_cast<clsFileData_960*>(view->ConfigData())) version = data->ConfigFileVersion;
    }
    // With no configuration data the run's mark decides alone: marked gives Blm, unmarked gives
    // Standard. Otherwise the version is weighed together with the mark.
    const arCalibrationReport::Layout layout =
        mNoConfigData ? (mIsBlmFile ? arCalibrationReport::Layout::Blm : arCalibrationReport::Layout::Standard)
                      : calreport::reportLayoutFor(version, mIsBlmFile);
    report = layout == arCalibrationReport::Layout::Blm ? std::make_shared<arBLMCalReport>()
                                                        : std::make_shared<arCalibrationReport>();
    report->mParentView = view;
    // view is null when the file has no configuration data, so no view is active while that report
    // is built.
    gViews().ActiveView(view);
    report->DataFileName(file);
    const auto& list = control<ui::ComboBox>(controlarray::kComboBox);
    report->MeterHeaderID(list.ListIndex() >= 0 ? list.ItemData(list.ListIndex()) : 0);
    // The report owns the view from here and releases it when its preview closes.
    view.reset();
    report->Show(arCalibrationReport::designedCaption() + QStringLiteral(" - ") + rt::abbreviatePath(file));
    efmreport::restoreActiveView(before);
    return true;
  } catch (const rt::Error& e) {
    // The report view leaves the view list on this path too.
    if (report) report->ActiveReport_Terminate();
    // Acts only when the error came before the handover above; after it, view is null and the
    // release is left to the report.
    if (view) releaseView(view);
    efmreport::restoreActiveView(before);
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kFormName) + QStringLiteral(":PrintCalibrationReport Error"), e),
               ui::Buttons::OK);
    return false;
  }
}
