// The mid series' Modbus register map screen: its binding table, the rows'
// device parameters in the user's TLP form, their picker and the indexing
// choice kept in bit 7 of each row's logical number.
#include "forms/modbus/frm_modbus_registers_520.h"
#include "formkit/control_arrays.h"

#include "dictionary/options.h"
#include "dictionary/read_failed_mark.h"
#include "formkit/form_services.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"

namespace {

constexpr qint16 kRegisterMap = 54;
// The picker's list of every parameter of the device type and version.
constexpr int kEveryParameter = -1;
constexpr int kDeviceParameterWidth = 2200;
constexpr int kRegisterWidth = 900;

QString numericText(const TLPRecord& tlp) {
  return QStringLiteral("%1, %2, %3").arg(tlp.PointType).arg(tlp.Logical).arg(tlp.Parameter);
}

BoundFormSteps registerMapSteps() {
  BoundFormSteps steps;
  // The hidden boxes keep the TLPs as numbers, whatever the TLP display option.
  steps.keepTlpNumbers = true;
  return steps;
}

}  // namespace

frmModbusRegisters_520::frmModbusRegisters_520()
    : PointForm(win::frmModbusRegisters_520.toString(), QStringLiteral("Modbus Registers"), kRegisterMap,
                {.tagBoxIndex = 0,
                 .autoScan = false,
                 // Copy and Paste bring new rows: they show as the rows read do.
                 .afterButton = [this](int button) {
                   if (button == kButtonCopy || button == kButtonPaste) ShowRegisterRows();
                 },
                 .formSteps = registerMapSteps()}) {
  pointSelector(QStringLiteral("Function Index :"), QStringLiteral("Function &Name :"));
  // The headings stand over the rows' columns, right of their numbers.
  const std::pair<const char*, const char*> headings[] = {
      {"lblStarting", "Starting\nRegister"}, {"lblEnding", "Ending\nRegister"}, {"lblDevice", "Device\nParameter(s)"},
      {"lblPicker", ""},                     {"lblIndexing", "Indexing"},      {"lblConversion", "Conversion"}};
  bool first = true;
  for (const auto& [name, text] : headings) {
    if (!first) sameRow();
    ui::Label& label = add<ui::Label>(QString::fromLatin1(name), -1);
    label.setCaption(QString::fromLatin1(text));
    place(label, first ? QStringLiteral(" ") : QString());
    first = false;
  }
  for (int r = 1; r <= kRows; ++r) {
    addTextBox(controlarray::kTextBox, startBox(r), bindingOf(Bind(4 * r - 3)), QString::number(r)).setWidth(kRegisterWidth);
    sameRow();
    addTextBox(controlarray::kTextBox, endBox(r), bindingOf(Bind(4 * r - 2))).setWidth(kRegisterWidth);
    sameRow();
    ui::TextBox& shown = addTextBox(controlarray::kTextBox, displayBox(r));
    shown.setWidth(kDeviceParameterWidth);
    makeDisplayOnly(shown);
    sameRow();
    addCommandButton(controlarray::kCommandButton, pickerButton(r), QStringLiteral("...")).setWidth(kPickerButtonWidth);
    sameRow();
    borderless(beginFrame(controlarray::kFrame, r));
    beginRow();
    addOptionButton(controlarray::kOptionButton, pointOption(r), ControlBinding::none(), QStringLiteral("Point"));
    addOptionButton(controlarray::kOptionButton, paramOption(r), ControlBinding::none(), QStringLiteral("Param"));
    end();
    end();
    sameRow();
    addTextBox(controlarray::kTextBox, conversionBox(r), bindingOf(Bind(4 * r))).setWidth(kRegisterWidth);
    sameRow();
    addTextBox(controlarray::kTextBox, tlpBox(r), bindingOf(Bind(4 * r - 1))).setVisible(false);
  }
  finish();
}

TLPRecord frmModbusRegisters_520::storedTlp(int row) const {
  return FormFuncs::ParseTLP(parentView(), TextBox(tlpBox(row)).Text());
}

void frmModbusRegisters_520::storeTlp(int row, const TLPRecord& tlp) { TextBox(tlpBox(row)).setText(numericText(tlp)); }

void frmModbusRegisters_520::updateDerivedControls() { ShowRegisterRows(); }

void frmModbusRegisters_520::ShowRegisterRows() {
  mRowsReady = false;
  for (int r = 1; r <= kRows; ++r) {
    const QString stored = TextBox(tlpBox(r)).Text();
    if (stored == kTlpReadFailed) {
      // A row the read did not bring shows the mark, as its other boxes do.
      TextBox(displayBox(r)).setText(stored);
      continue;
    }
    TLPRecord tlp = storedTlp(r);
    const bool byParameter = (tlp.Logical & kParamIndexing) != 0;
    OptionButton(byParameter ? paramOption(r) : pointOption(r)).setValue(true);
    tlp.Logical = static_cast<qint16>(tlp.Logical & ~kParamIndexing);
    TextBox(displayBox(r)).setText(gDisplayTLP() == 1 ? FormFuncs::TLPtoString(parentView(), tlp) : numericText(tlp));
  }
  mRowsReady = true;
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
}

bool frmModbusRegisters_520::marksChange(int index) const {
  // The display boxes only follow the hidden TLPs, which hold the edits.
  return index < displayBox(1) || index > displayBox(kRows);
}

void frmModbusRegisters_520::optionClicked(int index) {
  if (!mRowsReady || index < 0 || index >= 2 * kRows || !OptionButton(index).Value()) return;
  const int row = 1 + index / 2;
  // A row the read did not bring has no TLP to keep the choice in.
  if (TextBox(tlpBox(row)).Text() == kTlpReadFailed) return;
  TLPRecord tlp = storedTlp(row);
  tlp.Logical = static_cast<qint16>((tlp.Logical & (kParamIndexing - 1)) | ((index % 2) * kParamIndexing));
  storeTlp(row, tlp);
}

void frmModbusRegisters_520::ownButtonClicked(int index) {
  if (index >= pickerButton(1) && index <= pickerButton(kRows)) pickDeviceParameter(index - pickerButton(0));
}

void frmModbusRegisters_520::pickDeviceParameter(int row) {
  if (mReadOnly) return;
  ui::TextBox& shown = TextBox(displayBox(row));
  const QString before = shown.Text();
  const QString chosen = FormServices::PromptForTLP(parentView(), before, kEveryParameter, false, false);
  if (chosen == before) return;
  TLPRecord picked = FormFuncs::ParseTLP(parentView(), chosen);
  // Bit 7 of the logical number is the row's indexing choice: a higher logical number cannot be kept.
  if (picked.Logical >= kParamIndexing) {
    ui::msgBox(QStringLiteral("The logical number of a register's device parameter must be below %1.")
                   .arg(kParamIndexing),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  shown.setText(chosen);
  picked.Logical = static_cast<qint16>(picked.Logical | (storedTlp(row).Logical & kParamIndexing));
  storeTlp(row, picked);
  // The form is busy while its button runs: the edit is marked here.
  mDataChanged = true;
  enableButton(kButtonApply, true);
}
