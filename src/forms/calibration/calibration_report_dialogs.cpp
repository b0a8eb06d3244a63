// The report format question and the BLM prompts of a meter calibration.
#include "forms/calibration/calibration_report_dialogs.h"

#include "ui/controls.h"
#include "ui/window_ids.h"

namespace {

const QString kButton = QStringLiteral("cmdButton");
const QString kBox = QStringLiteral("TextBox");

// The prompts' boxes by frame: the frame's caption and the captions of its boxes.
struct PromptGroup {
  const char* caption;
  std::vector<const char*> boxes;
};
const std::vector<PromptGroup>& promptGroups() {
  static const std::vector<PromptGroup> groups{
      {"Site Information",
       {"Lease Number :", "Meter Number :", "Producer :", "Purchaser :", "Meter Last Inspection Date :",
        "Meter Last Inspection Condition :", "Meter Last Calibration Date :"}},
      {"Transmitters",
       {"DP Transmitter Information :", "SP Transmitter Information :", "Temperature Transmitter Information :",
        "DP Transmitter Upper Limit :", "SP Transmitter Upper Limit :", "Temperature Transmitter Upper Limit :"}},
      {"Calibration Equipment", {"Make :", "Model :", "Range :", "Accuracy :", "Last Certification Date :"}},
      {"Tester", {"Name :", "Affiliation :", "Contact Information :"}},
      {"Witness", {"Name :", "Affiliation :", "Contact Information :"}},
  };
  return groups;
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
  f->addLabel(QStringLiteral("Label"), 0, QStringLiteral("Would you like to create a calibration report ?"));
  f->beginRow(true);
  const char* captions[] = {"Yes - Original Format", "Yes - BLM Format", "No Report"};
  for (int i = 0; i < 3; ++i) {
    ui::CommandButton& b = f->addCommandButton(kButton, i, QString::fromLatin1(captions[i]));
    b.Click = [this, i] { choose(i); };
  }
  f->end();
  f->control<ui::CommandButton>(kButton, kNoReport).setCancel(true);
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

void frmBLMPrompts::build() {
  auto* f = new ui::Form(QStringLiteral("frmBLMPrompts"));
  form_ = f;
  f->setCaption(QStringLiteral("BLM Report Required Information"));
  int box = 0;
  int frame = 0;
  // Site and transmitters on the left, equipment, tester and witness on the right.
  f->beginRow();
  for (int column = 0; column < 2; ++column) {
    f->beginFrame(QStringLiteral("Frame"), 10 + column);
    const int first = column == 0 ? 0 : 2;
    const int last = column == 0 ? 2 : 5;
    for (int g = first; g < last; ++g) {
      const PromptGroup& group = promptGroups()[static_cast<size_t>(g)];
      f->beginFrame(QStringLiteral("Frame"), frame++, QString::fromLatin1(group.caption));
      for (const char* caption : group.boxes) f->addTextBox(kBox, box++, {}, QString::fromLatin1(caption));
      f->end();
    }
    f->end();
  }
  f->end();
  f->beginRow(true);
  ui::CommandButton& go = f->addCommandButton(kButton, kContinue, QStringLiteral("Continue to Calibration"));
  go.setDefault(true);
  go.Click = [this] { continueToCalibration(); };
  f->end();
  for (ui::TextBox* b : f->controlArray<ui::TextBox>(kBox)) {
    b->GotFocus = [b] {
      b->setSelStart(0);
      b->setSelLength(static_cast<int>(b->Text().size()));
    };
  }
}

void frmBLMPrompts::continueToCalibration() {
  ui::Form* f = form_.get();
  if (!f) return;
  const auto fields = answers();
  for (int i = 0; i < kFields; ++i) *fields[static_cast<size_t>(i)] = f->control<ui::TextBox>(kBox, i).Text();
  continued_ = true;
  f->Unload();
}

void frmBLMPrompts::ShowTheForm() {
  if (ui::Form* open = form_.get()) open->Unload();
  continued_ = false;
  build();
  const auto fields = answers();
  for (int i = 0; i < kFields; ++i) form_->control<ui::TextBox>(kBox, i).setText(*fields[static_cast<size_t>(i)]);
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
