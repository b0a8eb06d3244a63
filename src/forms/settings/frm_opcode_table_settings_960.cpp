// The opcode table form: the binding by device type, the 44 entries' TLP
// pickers, and the current values of the defined entries with the soft
// point descriptions of the Marlix 237.
#include "forms/settings/frm_opcode_table_settings_960.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"
#include "dictionary/read_failed_mark.h"
#include "dictionary/shown_cell.h"

#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/tlp_text.h"
#include "forms/settings/settings_tlp_picker.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"
#include "views/soft_point_file_access.h"

namespace {

// Marlix 237: soft point parameters have descriptions (protocol version).
const QString kSoftPointDescriptions237 = QStringLiteral("1.20");

constexpr qint16 kSoftPointType = 17;
constexpr int kEntryColumns = 4;
constexpr int kEntriesPerColumn = 11;
// TLP list of the selector: every point type and parameter but the opcode tables'.
constexpr int kEntryList = -2;

using namespace controlarray;

}  // namespace

qint16 frmOpcodeTableSettings_960::tablePointType(qint16 kivType) { return devfamily::isFlagship(kivType) ? 99 : 0; }

frmOpcodeTableSettings_960::frmOpcodeTableSettings_960()
    // The point type follows the device: the controls are bound again at each opening.
    : PointForm(win::frmOpcodeTableSettings_960.toString(), QStringLiteral("Opcode Table Settings"), -1,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false}),
      descriptions_(views::softPointFileAccess(), win::frmOpcodeTableSettings_960.toString()) {
  beginRow();
  addComboBox(controlarray::kComboBox, 0, ControlBinding::pointList(99), QStringLiteral("&Table No."));
  addTextBox(kTextBox, 0, ControlBinding::parameter(99, 0), QStringLiteral("&Version No.")).setWidth(600);
  end();

  beginPage(QStringLiteral("Settings"));
  beginFrame(QStringLiteral("Frame1"), 0, QStringLiteral("Data"));
  beginRow();
  for (int column = 0; column < kEntryColumns; ++column) {
    borderless(beginFrame(QStringLiteral("fraColumn"), column));
    for (int row = 0; row < kEntriesPerColumn; ++row) {
      const int entry = column * kEntriesPerColumn + row + 1;
      beginRow();
      addLabel(kLabel, entry + 1, QString::number(entry)).setWidth(300);
      ui::TextBox& tlp = addTextBox(kTextBox, entry, ControlBinding::parameter(99, entry));
      tlp.setWidth(1800);
      tlp.setText(QStringLiteral("Undefined"));
      makeDisplayOnly(tlp);
      addCommandButton(kCommandButton, kFirstPicker + entry - 1, QStringLiteral("...")).setWidth(300);
      end();
    }
    end();
  }
  end();
  end();
  endPage();

  beginPage(QStringLiteral("Current Values"));
  ui::Grid& grid = addGrid(QStringLiteral("MSHFlexGrid"), 0);
  grid.setCols(4);
  grid.setRows(kEntries + 1);
  grid.setFixedRows(1);
  grid.setFixedCols(1);
  const QStringList headings{QString(), QStringLiteral("Tag"), QStringLiteral("Parameter"), QStringLiteral("Value")};
  const int widths[] = {600, 3500, 3500, 1500};
  for (int c = 0; c < 4; ++c) {
    grid.setTextMatrix(0, c, headings.at(c));
    grid.setColWidth(c, widths[c]);
  }
  // The grid takes the place of the entries' frame: its columns whole, about 15 rows high.
  grid.widget()->setMinimumSize(grid.widthForColumns(), 15 * grid.widget()->fontMetrics().height() * 3 / 2);
  endPage();
  finish();
}

void frmOpcodeTableSettings_960::beforeLoad() {
  ViewAccess* view = parentView();
  const qint16 type = view ? view->KivType() : -1;
  const qint16 table = tablePointType(type);
  mUseSoftPointDescriptions =
      devfamily::isMarlix237(type) && devfamily::atLeast(view->KivProtocolVersion(), kSoftPointDescriptions237);
  // Each opening reads the description files afresh, each at most once.
  descriptions_.beginSession();
  bindControl(ComboBox(0), ControlBinding::pointList(table));
  for (int i = 0; i <= kEntries; ++i) bindControl(TextBox(i), ControlBinding::parameter(table, i));
}

void frmOpcodeTableSettings_960::updateDerivedControls() {
  if (SSTab().Tab() == 1) ShowCurrentValues();
}

void frmOpcodeTableSettings_960::tabClicked() {
  PointForm::tabClicked();
  // While the form reads, the read's own end fills the grid of the page shown.
  if (SSTab().Tab() == 1 && !busy_) {
    setBusy(true);
    ui::FormRef<frmOpcodeTableSettings_960> self(this);
    ShowCurrentValues();
    if (self) setBusy(false);
  }
}

void frmOpcodeTableSettings_960::ownButtonClicked(int index) {
  if (index < kFirstPicker || index >= kFirstPicker + kEntries) return;
  settingsforms::pickTlp(*this, TextBox(index - kFirstPicker + 1), kEntryList);
}

QString frmOpcodeTableSettings_960::SoftPointDescription(int logical, int parameter) {
  const QString text = descriptions_.description(parentView(), logical, parameter);
  // A failed listing is said in its own words whatever its kind.
  if (const std::optional<rt::Failure> failure = descriptions_.takeFailure()) FormFuncs::tellFailure(&*failure);
  return text;
}

void frmOpcodeTableSettings_960::ShowCurrentValues() {
  ViewAccess* view = parentView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config || gridFilling_) return;
  gridFilling_ = true;
  ui::FormRef<frmOpcodeTableSettings_960> self(this);
  try {
    struct Entry {
      int number;
      qint16 pointType, logical, parameter;
    };
    std::vector<Entry> entries;
    for (int i = 1; i <= kEntries; ++i) {
      const QString text = TextBox(i).Text();
      if (text.contains(QLatin1String("undefined"), Qt::CaseInsensitive)) continue;
      const TLPRecord tlp = FormFuncs::ParseTLP(view, text, false);
      const qint16 logical = config->LogicalPointNumber(tlp.PointType, tlp.Logical);
      entries.push_back({i, tlp.PointType, logical, tlp.Parameter});
    }
    ui::Grid& grid = MSHFlexGrid();
    if (entries.empty()) {
      for (int c = 0; c < grid.Cols(); ++c) grid.setTextMatrix(1, c, QString());
      grid.setTextMatrix(1, 1, QStringLiteral("Undefined"));
      grid.setRows(2);
      gridFilling_ = false;
      return;
    }
    grid.setRows(static_cast<int>(entries.size()) + 1);
    // One read for the whole grid: each entry's point tag and its parameter.
    // An entry naming a point the device does not have is not asked for (it
    // would fail the whole read) and shows its value as unreadable.
    ParameterList list;
    std::vector<int> rowOf(entries.size(), -1);
    for (size_t k = 0; k < entries.size(); ++k) {
      const Entry& e = entries[k];
      if (e.logical < 1) continue;
      rowOf[k] = static_cast<int>(list.size());
      list.push_back({{e.pointType, e.logical, 0}, {}});
      list.push_back({{e.pointType, e.logical, e.parameter}, {}});
    }
    if ((!list.empty() && FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) || !self) {
      if (self) gridFilling_ = false;
      return;
    }
    const QString unreadable = kTlpReadFailed;
    for (size_t k = 0; k < entries.size(); ++k) {
      const Entry& e = entries[k];
      const int row = static_cast<int>(k) + 1;
      const int at = rowOf[k];
      grid.setTextMatrix(row, 0, QString::number(e.number));
      QString tag;
      if (at >= 0 && DbSupport::PointTypeHasTag(*view, e.pointType)) {
        tag = config->ValueText(list[static_cast<size_t>(at)]).trimmed();
      } else {
        tag = DbSupport::PointTypeParameterName(*view, e.pointType, -1).PointTypeDescription.trimmed() +
              QLatin1Char(' ') + QString::number(e.logical);
      }
      grid.setTextMatrix(row, 1, tag);
      QString name = DbSupport::PointTypeParameterName(*view, e.pointType, e.parameter).ParameterName.trimmed();
      if (e.pointType == kSoftPointType && mUseSoftPointDescriptions && at >= 0) {
        const QString d = SoftPointDescription(e.logical, e.parameter).trimmed();
        if (!self) return;
        if (!d.isEmpty()) name += QStringLiteral(", ") + d;
      }
      grid.setTextMatrix(row, 2, name);
      // The value as a box of its parameter shows it: scaled, with its type's decimals.
      const ParameterEntry* value = at >= 0 ? &list[static_cast<size_t>(at) + 1] : nullptr;
      grid.setTextMatrix(row, 3, value ? shown::cellText(*view, *value, config->ValueText(*value)) : unreadable);
    }
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":ShowCurrentValues Error "), e, ui::Icon::Warning);
  }
  if (self) gridFilling_ = false;
}
