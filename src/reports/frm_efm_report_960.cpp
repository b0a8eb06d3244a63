// frmEfmReport_960: the file, the meter list by device type, the period, the
// sections and the report type; the preview through the report model.
#include "reports/frm_efm_report_960.h"
#include "formkit/control_arrays.h"

#include <QDateTimeEdit>

#include "app/clock.h"
#include "db/connection.h"
#include "db/statement.h"
#include "reports/cls_efm_report.h"
#include "reports/report_view.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"

namespace {

constexpr const char* kFormName = "frmEfmReport_960";

const QStringList kSections{QStringLiteral("Characteristic/Configuration Data"), QStringLiteral("Hourly Volume Data"),
                            QStringLiteral("Daily Volume Data"), QStringLiteral("Alarm Data"),
                            QStringLiteral("Event Data")};

// The meter point types of a device type, in the order the list shows them;
// empty for a device type without an EFM report.
std::vector<int> meterTypesOf(int kivType) {
  switch (kivType) {
    case 2:
    case 3:
    case 16:
    case 18: return {efmreport::kOlderMeter};
    case 4:
    case 5:
    case 8:
    case 10: return {efmreport::kMidMeter};
    case 6:
    case 11:
    case 15: return {efmreport::kOrificeRun, efmreport::kTurbineRun};
    default: return {};
  }
}

// The date a picker shows, at midnight.
QDateTime today() { return rt::naiveDateTime(QDate::currentDate()); }

}  // namespace

frmEfmReport_960::frmEfmReport_960() : ui::Form(QString::fromLatin1(kFormName)) {
  setCaption(QStringLiteral("View EFM Report"));

  beginFrame(controlarray::kFrame, 0, QStringLiteral("Report Data"));
  addTextBox(controlarray::kTextBox, 0, {}, QStringLiteral("File :"));
  sameRow().addCommandButton(controlarray::kCommandButton, 3, QStringLiteral("&Browse..."));
  addTextBox(controlarray::kTextBox, 1, {}, QStringLiteral("Station Address :"));
  sameRow().addTextBox(controlarray::kTextBox, 2, {}, QStringLiteral("Station Name :"));
  end();

  beginRow();
  beginFrame(controlarray::kFrame, 3, QStringLiteral("Report &Type"));
  addOptionButton(controlarray::kOptionButton, 0, {}, QStringLiteral("Default"));
  addOptionButton(controlarray::kOptionButton, 1, {}, QStringLiteral("Custom"));
  end();
  beginFrame(controlarray::kFrame, 4, QStringLiteral("Custom Report File"));
  addTextBox(controlarray::kTextBox, 3);
  sameRow().addCommandButton(controlarray::kCommandButton, 2, QStringLiteral("&Browse..."));
  end();
  end();

  beginRow();
  beginFrame(controlarray::kFrame, 1);
  addComboBox(controlarray::kComboBox, -1, {}, QStringLiteral("&Meter Run :"));
  addDatePicker(QStringLiteral("DTPicker"), 0, {}, QStringLiteral("&Start Date :"));
  addDatePicker(QStringLiteral("DTPicker"), 1, {}, QStringLiteral("&End Date :"));
  end();
  beginFrame(controlarray::kFrame, 2, QStringLiteral("&Report Sections"));
  addListBox(QStringLiteral("ListBox"), -1, {}, ui::ListBoxStyle::Checkbox);
  end();
  end();

  efmreport::addPreviewCancelRow(*this);

  for (ui::DatePicker* p : controlArray<ui::DatePicker>(QStringLiteral("DTPicker"))) {
    p->setCustomFormat(QStringLiteral("M/dd/yyyy"));
    p->dateTimeEdit()->setMinimumDate(QDate(1970, 1, 1));
    p->dateTimeEdit()->setMaximumDate(QDate(9999, 12, 31));
  }
  for (int i : {0, 1, 2}) control<ui::TextBox>(controlarray::kTextBox, i).setLocked(true);
  // The paths show whole in boxes as wide as the layout gives them (5535 and
  // 4605 twips), the station name beside its address.
  control(controlarray::kTextBox, 0).widget()->setMinimumWidth(370);
  control(controlarray::kTextBox, 3).widget()->setMinimumWidth(307);
  control(controlarray::kTextBox, 2).widget()->setMinimumWidth(160);

  for (ui::CommandButton* b : controlArray<ui::CommandButton>(controlarray::kCommandButton))
    b->Click = [this, i = b->Index()] { cmdButton_Click(i); };
  for (ui::OptionButton* o : controlArray<ui::OptionButton>(controlarray::kOptionButton))
    o->Click = [this, i = o->Index()] { OptionButton_Click(i); };
  auto& sections = control<ui::ListBox>(QStringLiteral("ListBox"));
  sections.Click = [this] { EnablePrintPreview(); };
  sections.ItemCheck = [this](int) { EnablePrintPreview(); };

  Form_Load = [this] { Form_LoadStep(); };
  Form_Activate = [this] { Form_ActivateStep(); };
  // However the dialog closes (Cancel, its close box, the program's end),
  // the view it found active is active again and the menus follow it.
  Form_Unload = [this](bool&) {
    if (!viewTaken_) return;
    viewTaken_ = false;
    // A view the person brought to the front meanwhile stays in front.
    if (!gViews().ActiveView()) efmreport::restoreActiveView(viewBefore_);
    viewBefore_.reset();
  };
}

namespace {

// A file with calibration runs and no history or logs of an EFM collection.
// A table the file lacks holds no rows: such a file is judged by the others.
// A calibration file shares the layout of an EFM file but holds no
// history: its report is the calibration report.
bool isCalibrationFile(db::Connection& cn) {
  const auto any = [&cn](const char* table) {
    try {
      db::Statement q(cn, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QString::fromLatin1(table)));
      return q.step();
    } catch (const rt::Error&) {
      return false;
    }
  };
  if (!any("tMeterCalibrationHeader")) return false;
  return !any("tHistoryHeader") && !any("tEventHeader") && !any("tAlarmHeader");
}

}  // namespace

void frmEfmReport_960::Form_LoadStep() {
  for (int i = 0; i <= 3; ++i) control<ui::TextBox>(controlarray::kTextBox, i).setText(QString());
  mReportFile.clear();
  control<ui::CommandButton>(controlarray::kCommandButton, 0).setEnabled(false);
  control<ui::CommandButton>(controlarray::kCommandButton, 2).setEnabled(false);
  control<ui::OptionButton>(controlarray::kOptionButton, 0).setValue(true);
  for (ui::DatePicker* p : controlArray<ui::DatePicker>(QStringLiteral("DTPicker"))) p->setValue(today());
  auto& sections = control<ui::ListBox>(QStringLiteral("ListBox"));
  sections.Clear();
  for (int i = 0; i < kSections.size(); ++i) {
    sections.AddItem(kSections[i]);
    sections.setSelected(i, true);
  }
}

void frmEfmReport_960::Form_ActivateStep() {
  try {
    control(controlarray::kComboBox).SetFocus();
  } catch (const rt::Error&) {
  }
  if (!viewTaken_) {
    viewBefore_ = gViews().ActiveView();
    viewTaken_ = true;
  }
  gViews().ActiveView(nullptr);
  programRegistry().EnableMenuItems();
}

void frmEfmReport_960::ShowTheForm(const QString& sFile) {
  Load();
  mBusy = false;
  control<ui::TextBox>(controlarray::kTextBox, 0).setText(sFile);
  mDataFile = sFile;
  if (!sFile.isEmpty() && SetupMeterList(sFile)) {
    Show(false);
  } else {
    Unload();
  }
}

bool frmEfmReport_960::SetupMeterList(const QString& sFile) {
  auto& meters = control<ui::ComboBox>(controlarray::kComboBox);
  auto& preview = control<ui::CommandButton>(controlarray::kCommandButton, 0);
  try {
    meters.Clear();
    control<ui::TextBox>(controlarray::kTextBox, 1).setText(QString());
    control<ui::TextBox>(controlarray::kTextBox, 2).setText(QString());

    // A calibration file is told apart before it is opened as a device's
    // file, whose refusal would name it a damaged configuration file.
    bool calibration = false;
    try {
      db::Connection probe(sFile, db::OpenMode::ReadOnly);
      calibration = isCalibrationFile(probe);
    } catch (const rt::Error&) {
    }
    if (calibration) {
      ui::msgBox(sFile + QStringLiteral(" is a calibration file, not an EFM data file: its report is View > "
                                        "Calibration Report."),
                 ui::Buttons::OK, ui::Icon::Warning);
      preview.setEnabled(false);
      return false;
    }
    auto reader = std::make_shared<clsConfigFile_960>();
    reader->setReadOnly(true);
    bool valid = reader->OpenFile(sFile, sFile, false) == 0;
    int kivType = -1;
    std::shared_ptr<db::Connection> cn;
    if (valid) {
      cn = reader->fileData() ? reader->fileData()->cnConfigDB : nullptr;
      valid = false;
      try {
        if (cn) {
          db::Statement header(*cn, QStringLiteral("SELECT KivType, KivAddress, KivGroup, StationName FROM tKivHeader "
                                                   "ORDER BY rowid LIMIT 1"));
          if (header.step()) {
            kivType = header.column(0).toInt();
            control<ui::TextBox>(controlarray::kTextBox, 1)
                .setText(QStringLiteral("A") + header.column(1).text() + QStringLiteral("G") + header.column(2).text());
            control<ui::TextBox>(controlarray::kTextBox, 2).setText(header.column(3).text());
            valid = true;
          }
        }
      } catch (const rt::Error&) {
        valid = false;
      }
    }
    if (!valid) {
      ui::msgBox(sFile + QStringLiteral(" is not a valid EFM data file."), ui::Buttons::OK, ui::Icon::Warning);
      preview.setEnabled(false);
      return false;
    }
    const std::vector<int> types = meterTypesOf(kivType);
    if (types.empty()) {
      ui::msgBox(QStringLiteral("EFM Report has not been implemented yet for device type ") + QString::number(kivType),
                 ui::Buttons::OK, ui::Icon::Warning);
      preview.setEnabled(false);
      return false;
    }
    for (int type : types) {
      db::Statement rows(*cn, QStringLiteral("SELECT PointType, PointNumber, Value FROM tConfigData "
                                             "WHERE PointType = ? AND Parameter = 0 ORDER BY PointNumber"));
      rows.bind({type});
      while (rows.step()) {
        const int number = rows.column(1).toInt();
        // The item data keeps the point number in its last two digits.
        if (number < 1 || number > 99) continue;
        meters.AddItem(rows.column(2).text());
        meters.setItemData(meters.NewIndex(), rows.column(0).toInt() * 100 + number);
      }
    }
    // The first meter chosen, Print Preview follows the sections and the
    // report type as they stand, as after every other choice.
    if (meters.ListCount() > 0) meters.setListIndex(0);
    EnablePrintPreview();
    return true;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kFormName) + QStringLiteral(":SetupMeterList Error "), e),
               ui::Buttons::OK, ui::Icon::None);
    preview.setEnabled(false);
    return false;
  }
}

void frmEfmReport_960::EnablePrintPreview() {
  const auto& sections = control<ui::ListBox>(QStringLiteral("ListBox"));
  bool anySection = false;
  for (int i = 0; i < sections.ListCount(); ++i) anySection = anySection || sections.Selected(i);
  const bool meter = control<ui::ComboBox>(controlarray::kComboBox).ListIndex() >= 0;
  const bool type = control<ui::OptionButton>(controlarray::kOptionButton, 0).Value() ||
                    !control<ui::TextBox>(controlarray::kTextBox, 3).Text().isEmpty();
  control<ui::CommandButton>(controlarray::kCommandButton, 0).setEnabled(meter && anySection && type);
}

void frmEfmReport_960::OptionButton_Click(int Index) {
  auto& file = control<ui::TextBox>(controlarray::kTextBox, 3);
  auto& browse = control<ui::CommandButton>(controlarray::kCommandButton, 2);
  if (Index == 0) {
    file.setText(QString());
    browse.setEnabled(false);
  } else {
    file.setText(mReportFile);
    browse.setEnabled(true);
  }
  EnablePrintPreview();
}

void frmEfmReport_960::cmdButton_Click(int Index) {
  if (mBusy) return;
  mBusy = true;
  ui::FormRef<frmEfmReport_960> self(this);
  {
    ui::WaitPointer wait;
    switch (Index) {
      case 0: PrintEfmReport(); break;
      case 2: {
        const QString f = programRegistry().selectFileToOpen(QStringLiteral("Select Custom Report"), QStringLiteral("Report"));
        if (self && !f.isEmpty()) {
          mReportFile = f;
          control<ui::TextBox>(controlarray::kTextBox, 3).setText(f);
          EnablePrintPreview();
        }
        break;
      }
      case 3: {
        const QString f = programRegistry().selectFileToOpen(QString(), QStringLiteral("EFMDATA"));
        if (self && !f.isEmpty()) {
          mDataFile = f;
          control<ui::TextBox>(controlarray::kTextBox, 0).setText(f);
          SetupMeterList(f);
        }
        break;
      }
      default: break;
    }
    app::doEvents();
  }
  if (!self) return;
  mBusy = false;
  if (Index == 1) Unload();
}

void frmEfmReport_960::PrintEfmReport() {
  ui::WaitPointer wait;
  std::shared_ptr<clsView> view = efmreport::openReportView(mDataFile);
  if (!view) return;

  const auto& meters = control<ui::ComboBox>(controlarray::kComboBox);
  const int item = meters.ListIndex() >= 0 ? meters.ItemData(meters.ListIndex()) : 0;
  auto model = std::make_shared<clsEfmReport>();
  const auto& sections = control<ui::ListBox>(QStringLiteral("ListBox"));
  for (int i = 0; i < sections.ListCount(); ++i) model->SectionSelected(i, sections.Selected(i));
  model->mParentView = view;
  gViews().ActiveView(view);
  model->ReportPeriodStart(control<ui::DatePicker>(QStringLiteral("DTPicker"), 0).Value().date());
  model->ReportPeriodEnd(control<ui::DatePicker>(QStringLiteral("DTPicker"), 1).Value().date());
  model->DataFileName(mDataFile);
  model->MeterPointType(static_cast<qint16>(item / 100));
  model->MeterPointNumber(static_cast<qint16>(item % 100));
  model->IsCustomReport(control<ui::OptionButton>(controlarray::kOptionButton, 1).Value());
  model->ReportFileName(control<ui::TextBox>(controlarray::kTextBox, 3).Text());
  // A report that does not show leaves no view behind: the report releases
  // the view it showed, and one it refused is released here.
  if (!model->ShowTheReport()) releaseView(view);
  // Back at the dialog: no view is active while it is in front, as when it
  // came to the front; its close gives back the view it found.
  efmreport::activateReportView(nullptr);
}
