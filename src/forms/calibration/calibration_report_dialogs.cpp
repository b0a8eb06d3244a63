// The report format question and the BLM prompts of a meter calibration.
#include "forms/calibration/calibration_report_dialogs.h"
#include "formkit/control_arrays.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "db/connection.h"
#include "db/recordset.h"
#include "forms/calibration/calibration_dialog.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"

namespace {

const QString kInputs = QStringLiteral("tbInputs");
const QString kLoad = QStringLiteral("cmdLoadReport");
const QString kContinue = QStringLiteral("Command");
const QString kHeaderTable = QStringLiteral("tMeterCalibrationHeader");

// One prompt: its caption, the header column of its text and, for the three
// labels the meter's history names, the label's own name.
struct Prompt {
  const char* caption;
  const char* column;
  const char* labelName = nullptr;
};

// The prompts' group boxes in the order of the boxes; the first two stand in
// the left column, the other three in the right one.
struct PromptGroup {
  const char* caption;
  std::vector<Prompt> prompts;
};
const std::vector<PromptGroup>& promptGroups() {
  static const std::vector<PromptGroup> groups{
      {"Site Information",
       {{"Federal / Indian Lease Number :", "LeaseNo"},
        {"Meter Number :", "MeterNo"},
        {"Producer :", "Producer"},
        {"Purchaser :", "Purchaser"},
        {"Meter Last Inspection Date :", "MeterLastInspDate", "lblOrifLastInspDate"},
        {"Meter Last Inspection Condition :", "MeterLastInspCond", "lblOrifLastInspCond"},
        {"Meter Last Calibration Date :", "MeterLastCalibDate", "lblMeterLastCalibDate"}}},
      {"Transducers",
       {{"DP Transducer Information :", "DPTransInfo"},
        {"SP Transducer Information :", "SPTransInfo"},
        {"Temp Transmitter Information :", "TempTransInfo"},
        {"Upper Limit DP :", "DPTransUL"},
        {"Upper Limit SP :", "SPTransUL"},
        {"Upper Limit Temp :", "TempTransUL"}}},
      {"Calibration Equipment",
       {{"Make :", "CEMake"},
        {"Model :", "CEModel"},
        {"Range :", "CERange"},
        {"Accuracy :", "CEAccuracy"},
        {"Last Certification Date :", "CELastCertDate"}}},
      {"Tester Information",
       {{"Tester's Name :", "TesterName"},
        {"Tester's Affiliation :", "TesterAffiliation"},
        {"Tester's Contact Information :", "TesterContact"}}},
      {"Witness Information",
       {{"Witness' Name :", "WitnessName"},
        {"Witness' Affiliation :", "WitnessAffiliation"},
        {"Witness' Contact Information :", "WitnessContact"}}},
  };
  return groups;
}
constexpr int kLeftColumnGroups = 2;
// The width of a prompt's text box.
constexpr int kBoxWidthTwips = 2415;

// The row of the form's own area that holds `control`, or null.
QHBoxLayout* rowOf(const ui::Form& form, const ui::Control& control) {
  QGridLayout* grid = form.formLayout();
  for (int i = 0; grid && i < grid->count(); ++i) {
    auto* row = qobject_cast<QHBoxLayout*>(grid->itemAt(i)->layout());
    if (row && row->indexOf(control.widget()) >= 0) return row;
  }
  return nullptr;
}

}  // namespace

// --- the report format --------------------------------------------------------------

frmCalibrationReportFormat::~frmCalibrationReportFormat() {
  if (ui::Form* f = form_.get()) f->Unload();
}

void frmCalibrationReportFormat::choose(int selection) {
  userSelection = selection;
  if (ui::Form* f = form_.get()) f->Unload();
}

void frmCalibrationReportFormat::ShowTheForm() {
  if (ui::Form* open = form_.get()) open->Unload();
  auto* f = new ui::Form(QStringLiteral("frmCalibrationReportFormat"));
  form_ = f;
  f->setCaption(QStringLiteral("Calibration Report"));
  // The question stands centred over the buttons.
  f->beginRow();
  ui::Label& question = f->addLabel(QStringLiteral("Label1"), -1, QStringLiteral("Would you like to create a calibration report ?"));
  question.label()->setAlignment(Qt::AlignCenter);
  f->end();
  if (QHBoxLayout* row = rowOf(*f, question)) row->insertStretch(0, 1);
  f->beginRow();
  const std::pair<const char*, const char*> buttons[] = {
      {"cmdYesOriginal", "Yes - Original Format"}, {"cmdYesBLM", "Yes - BLM Format"}, {"cmdNo", "No Report"}};
  for (int i = 0; i < 3; ++i) {
    ui::CommandButton& b =
        f->addCommandButton(QString::fromLatin1(buttons[i].first), -1, QString::fromLatin1(buttons[i].second));
    b.Click = [this, i] { choose(i); };
  }
  f->end();
  f->control<ui::CommandButton>(QStringLiteral("cmdNo")).setCancel(true);
  // Loading the question answers "No Report" until a button says otherwise.
  f->Form_Load = [this] { userSelection = kNoReport; };
  f->Show(true);
}

// --- the BLM prompts --------------------------------------------------------------------

frmBLMPrompts::~frmBLMPrompts() {
  if (ui::Form* f = form_.get()) f->Unload();
}

std::array<QString*, frmBLMPrompts::kFields> frmBLMPrompts::answers() {
  return {&m_leaseNumber,
          &m_meterNumber,
          &m_producer,
          &m_purchaser,
          &m_meterLastInspectionDate,
          &m_meterLastInspectionCondition,
          &m_meterLastCalibrationDate,
          &m_dpTransInfo,
          &m_spTransInfo,
          &m_tempTransInfo,
          &m_dpTransUpperLimit,
          &m_spTransUpperLimit,
          &m_tempTransUpperLimit,
          &m_calibrationEquipmentMake,
          &m_calibrationEquipmentModel,
          &m_calibrationEquipmentRange,
          &m_calibrationEquipmentAccuracy,
          &m_calibrationEquipmentLastCertificationDate,
          &m_testerName,
          &m_testerAffiliation,
          &m_testerContactInformation,
          &m_witnessName,
          &m_witnessAffiliation,
          &m_witnessContactInformation};
}

const std::array<QString, frmBLMPrompts::kFields>& frmBLMPrompts::headerColumns() {
  static const std::array<QString, kFields> columns = [] {
    std::array<QString, kFields> c;
    size_t i = 0;
    for (const PromptGroup& g : promptGroups())
      for (const Prompt& p : g.prompts) c.at(i++) = QString::fromLatin1(p.column);
    return c;
  }();
  return columns;
}

void frmBLMPrompts::build() {
  auto* f = new ui::Form(QStringLiteral("frmBLMPrompts"));
  form_ = f;
  f->setCaption(QStringLiteral("BLM Report Required Information"));
  int box = 0;
  int group = 0;
  // Site and transducers on the left; equipment, tester and witness on the
  // right. The boxes are made in index order, so Tab walks them so.
  f->beginRow();
  for (int column = 0; column < 2; ++column) {
    f->beginFrame(QStringLiteral("fraColumn"), column);
    const int last = column == 0 ? kLeftColumnGroups : static_cast<int>(promptGroups().size());
    for (; group < last; ++group) {
      const PromptGroup& g = promptGroups()[static_cast<size_t>(group)];
      f->beginFrame(controlarray::kFrame, group, QString::fromLatin1(g.caption));
      for (const Prompt& p : g.prompts) {
        ui::TextBox& b = f->addTextBox(kInputs, box++, {}, QString::fromLatin1(p.caption));
        if (QLabel* label = b.captionLabel()) {
          label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
          if (p.labelName) label->setObjectName(QString::fromLatin1(p.labelName));
        }
        selectAllOnFocus(b);
      }
      f->end();
    }
    f->end();
  }
  f->end();
  // The prompts right-aligned in one width and the boxes in another, so that
  // the boxes of every group box of a column line up.
  int labelWidth = 0;
  for (ui::TextBox* b : f->controlArray<ui::TextBox>(kInputs))
    if (QLabel* label = b->captionLabel()) labelWidth = std::max(labelWidth, label->sizeHint().width());
  for (ui::TextBox* b : f->controlArray<ui::TextBox>(kInputs)) {
    if (QLabel* label = b->captionLabel()) label->setMinimumWidth(labelWidth);
    b->widget()->setMinimumWidth(ui::twipsToPixels(kBoxWidthTwips));
  }
  // The column frames only hold the group boxes: no border of their own.
  for (ui::Frame* c : f->controlArray<ui::Frame>(QStringLiteral("fraColumn"))) {
    QGroupBox* box = c->groupBox();
    box->setObjectName(QStringLiteral("fraColumn%1").arg(c->Index()));
    box->setFlat(true);
    box->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: 0; margin: 0; padding: 0; }").arg(box->objectName()));
  }
  // Load at the left, Continue at the right of one row of buttons.
  f->beginRow(true);
  ui::CommandButton& load =
      f->addCommandButton(kLoad, -1, QStringLiteral("Load Data From Previous Calibration Report"));
  load.Click = [this] { loadFromPreviousReport(); };
  ui::CommandButton& go = f->addCommandButton(kContinue, -1, QStringLiteral("Continue to Calibration"));
  go.setDefault(true);
  go.Click = [this] { continueToCalibration(); };
  f->end();
  if (QHBoxLayout* row = rowOf(*f, load)) {
    row->removeWidget(load.widget());
    row->insertWidget(0, load.widget());
  }
}

void frmBLMPrompts::continueToCalibration() {
  ui::Form* f = form_.get();
  if (!f) return;
  const auto fields = answers();
  for (int i = 0; i < kFields; ++i) *fields[static_cast<size_t>(i)] = f->control<ui::TextBox>(kInputs, i).Text();
  continued_ = true;
  f->Unload();
}

void frmBLMPrompts::loadFromPreviousReport() {
  ui::FormRef<ui::Form> f = form_;
  if (!f) return;
  const QString path =
      programRegistry().selectFileToOpen(QStringLiteral("Select Calibration File to Import"), QStringLiteral("CALDATA"));
  if (path.isEmpty() || !f) return;
  // A file from outside: read-only, by its plain path, with the defensive settings.
  db::Recordset header;
  try {
    db::Connection file(path, db::OpenMode::ReadOnly, db::ConnectionOptions{true});
    header.openTable(file, kHeaderTable, db::CursorKind::Static, db::LockKind::ReadOnly);
  } catch (const rt::Error& e) {
    ui::msgBox(QStringLiteral("Error, the selected file could not be read as a Calibration Report.\n") + path +
                   QStringLiteral("\n") + e.description(),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  // The column is named exactly "BLM"; what it holds is not looked at.
  const QStringList names = header.FieldNames();
  if (!names.contains(QStringLiteral("BLM"), Qt::CaseSensitive)) {
    ui::msgBox(QStringLiteral("Error, the selected file is not a valid BLM Calibration Report"), ui::Buttons::OK,
               ui::Icon::Warning);
    return;
  }
  if (header.Eof()) {
    ui::msgBox(QStringLiteral("Error, the selected file holds no calibration header.\n") + path, ui::Buttons::OK,
               ui::Icon::Warning);
    return;
  }
  // The first row only; a box whose column the file lacks keeps its text,
  // and a column without a value empties its box.
  const auto& columns = headerColumns();
  for (int i = 0; i < kFields; ++i) {
    const QString& column = columns[static_cast<size_t>(i)];
    if (!names.contains(column, Qt::CaseSensitive)) continue;
    f->control<ui::TextBox>(kInputs, i).setText(header.Fields(column).Value().text());
  }
}

void frmBLMPrompts::ShowTheForm() {
  if (ui::Form* open = form_.get()) open->Unload();
  continued_ = false;
  build();
  form_->Show(true);
}

// --- the registry -------------------------------------------------------------------------

void registerCalibrationReportDialogs(WindowRegistry& registry) {
  registry.addWindow({win::frmCalibrationReportFormat, WindowKind::Modal, 0, -1, {},
                      std::make_shared<frmCalibrationReportFormat>()});
  registry.addWindow({win::frmBLMPrompts, WindowKind::Modal, 0, -1, {}, std::make_shared<frmBLMPrompts>()});
}

frmCalibrationReportFormat* calibrationReportFormatOf(const WindowRegistry& registry) {
  const WindowEntry* e = registry.window(win::frmCalibrationReportFormat);
  return e ? dynamic_cast<frmCalibrationReportFormat*>(e->instance.get()) : nullptr;
}

frmBLMPrompts* blmPromptsOf(const WindowRegistry& registry) {
  const WindowEntry* e = registry.window(win::frmBLMPrompts);
  return e ? dynamic_cast<frmBLMPrompts*>(e->instance.get()) : nullptr;
}
