// The single-box meters' history setup: the meter list and tag over the
// grid, the read of one meter's history points and the write of the
// parameters its changed rows differ in.
#include "history/frm_history_setup_meter_452.h"
#include "formkit/control_arrays.h"

#include "dictionary/config_source.h"
#include "formkit/form_data.h"
#include "formkit/form_utils.h"
#include "history/history_errors.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "history/window_ids.h"
#include "formkit/write_failure.h"

#include <QHBoxLayout>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kReadFailed = QStringLiteral("Read Meter history point configuration FAILED.");
const QString kWriteFailed = QStringLiteral("Write Meter history point configuration FAILED.");

// Archive types 1 and 3 average with the square root: their exponent is 0.5.
bool squareRootType(int code) { return code == 1 || code == 3; }

}  // namespace

// Builds the meter row on top of the grid the base class provides. The list and the tag box must
// exist before ShowTheForm fills them through MeterList and MeterTag.
frmHistorySetupMeter_452::frmHistorySetupMeter_452()
    : HistoryPointGrid(win::frmHistorySetupMeter_452.toString(), kMeterPointType) {
  setCaption(QStringLiteral("Meter History Setup"));

  // The meter row stands over the grid.
  QVBoxLayout& column = gridColumn();
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, ui::twipsToPixels(90));
  auto& meterCaption = add<ui::Label>(controlarray::kLabel, 0);
  meterCaption.setCaption(QStringLiteral("&Meter :"));
  auto& meters = add<ui::ComboBox>(controlarray::kComboBox, 0, ui::ComboStyle::DropdownList);
  meters.widget()->setMinimumWidth(ui::twipsToPixels(900));
  auto& tagCaption = add<ui::Label>(controlarray::kLabel, 1);
  tagCaption.setCaption(QStringLiteral("Meter Tag :"));
  auto& tag = add<ui::TextBox>(controlarray::kTextBox, 1);
  makeDisplayOnly(tag);
  tag.widget()->setMinimumWidth(ui::twipsToPixels(1800));
  // Makes the list the label's buddy, so the mnemonic in "&Meter" moves the focus to the list.
  meterCaption.label()->setBuddy(meters.widget());
  row->addWidget(meterCaption.widget());
  row->addWidget(meters.widget());
  row->addSpacing(ui::twipsToPixels(360));
  row->addWidget(tagCaption.widget());
  row->addWidget(tag.widget());
  row->addStretch(1);
  column.insertLayout(0, row);

  // Typing a history point number is an edit at every keystroke.
  auto typed = TextOverlay().Change;
  TextOverlay().Change = [this, typed] {
    if (typed) typed();
    if (!filling()) SetCellChanged();
  };
}

ui::ComboBox& frmHistorySetupMeter_452::MeterList() const { return control<ui::ComboBox>(controlarray::kComboBox, 0); }
ui::TextBox& frmHistorySetupMeter_452::MeterTag() const { return control<ui::TextBox>(controlarray::kTextBox, 1); }

// Columns 0 and 4 fall to None: the row number is fixed, and appendChanges derives the exponent
// from the archive type.
HistoryPointGrid::CellEditor frmHistorySetupMeter_452::cellEditor(int col) const {
  switch (col) {
    case kColArchiveType: return CellEditor::List;
    case kColArchivePoint: return CellEditor::Picker;
    case kColHistoryPoint: return CellEditor::Text;
    default: return CellEditor::None;
  }
}

// Takes its row count from mNumMeterHistoryPoints, which ShowTheForm must have set for the device
// type.
void frmHistorySetupMeter_452::SetupTheGrid() {
  ui::Grid& g = MSHFlexGrid();
  g.setRedraw(false);
  setupArchiveColumns(mNumMeterHistoryPoints, 29,
                      {{QStringLiteral("History Point"), 4}, {QStringLiteral("Exponent"), 4}});
  // The meters' archive types have the longer descriptions.
  g.setColWidth(kColArchiveType, TextWidth(QStringLiteral("Archive Type") + QString(36, QLatin1Char(' '))));
  // The exponent follows from the archive type: it is never edited.
  g.setFillStyle(ui::Grid::kFillRepeat);
  // Under the repeat fill style a cell format applies to the whole selection, here column 4 from
  // row 1 to the last row. The single style is put back afterwards so that later formatting
  // touches one cell.
  g.setRow(1);
  g.setCol(kColExponent);
  g.setRowSel(g.Rows() - 1);
  g.setColSel(kColExponent);
  g.setCellBackColor(ui::kColorButtonFace);
  g.setFillStyle(ui::Grid::kFillSingle);
  finishGridSetup(3600);
}

void frmHistorySetupMeter_452::ResetGridEditing() {
  // The base class resets first; then the current cell moves to the corner, which has no editor,
  // so no history point is left current.
  HistoryPointGrid::ResetGridEditing();
  MSHFlexGrid().setRow(0);
  MSHFlexGrid().setCol(0);
}

// Meters count from 1 and list entries from 0, so meter 3 is entry 2. A number outside the list
// leaves the selection alone. The flag makes meterListClick ignore the change, which would
// otherwise be taken for a person's choice.
void frmHistorySetupMeter_452::selectMeterInList(int meter) {
  ui::ComboBox& list = MeterList();
  settingMeterList_ = true;
  if (meter >= 1 && meter <= list.ListCount()) list.setListIndex(meter - 1);
  settingMeterList_ = false;
}

void frmHistorySetupMeter_452::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  ui::FormRef<frmHistorySetupMeter_452> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  busy_ = true;
  mSelectingListItem = true;
  try {
    ViewAccess* view = parentView();
    if (!view || !view->Config()) throw rt::Error(91, QStringLiteral("Object variable not set"));
    mNumMeterHistoryPoints = historyPointsOf(view->KivType());
    // Gives appendChanges a record to compare with for every row, even if the first read fails.
    mMeterHistoryPoints.assign(static_cast<size_t>(mNumMeterHistoryPoints), {});
    // A point number of 0 or less opens the form on meter 1.
    mMeterNumber = std::max<qint16>(1, iPointNumber);
    loadArchiveTypes(QStringLiteral("SELECT * FROM tArchiveTypeMeter_452 ORDER BY ArchiveTypeID"));
    SetupTheGrid();
    // The meters of the form's own device or file.
    const qint16 meters = view->Config()->NumPoints(kMeterPointType, true);
    ui::ComboBox& list = MeterList();
    // Covers the clearing and filling too, so that no change of the list starts a read before the
    // meter is selected.
    settingMeterList_ = true;
    list.Clear();
    for (int m = 1; m <= meters; ++m) list.AddItem(QString::number(m));
    settingMeterList_ = false;
    // The list shows the meter that is read.
    selectMeterInList(mMeterNumber);
    // A failed read has told the person already; the form opens all the same, and another meter
    // can be chosen.
    GetFormData();
    if (!self) return;
    ResetGridEditing();
  } catch (const rt::Error& e) {
    busy_ = false;
    mSelectingListItem = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
    reportProcedureError(QStringLiteral("ShowTheForm"), e);
    if (self) Unload();
    return;
  }
  if (!self) return;
  mSelectingListItem = false;
  busy_ = false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  // The meter list stays a choice of what to see on a read-only form.
  MeterList().setEnabled(true);
  Show(Mode == 1);
}

// Saves or gives up the edits of the meter shown, then reads the chosen one. If the save fails,
// the list goes back to the meter still shown and its edits stay in the grid.
void frmHistorySetupMeter_452::meterListClick() {
  if (settingMeterList_ || busy()) return;
  ui::ComboBox& list = MeterList();
  const qint16 chosen = static_cast<qint16>(list.ListIndex() + 1);
  // An empty selection has index -1 and gives 0. Choosing the meter already shown does nothing, so
  // its edits are not lost to a fresh read.
  if (chosen < 1 || chosen == mMeterNumber) return;
  ui::FormRef<frmHistorySetupMeter_452> self(this);
  busy_ = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // Edits of the meter shown are not dropped unasked.
  bool stay = false;
  if (savingChangesFirst()) stay = !SaveFormData();
  // The question and the save can show message boxes, during which the form may be closed; members
  // are not touched again until this test has passed.
  if (!self) return;
  if (stay) {
    selectMeterInList(mMeterNumber);
  } else {
    // Changed only after the save, because appendChanges addresses its parameters with
    // mMeterNumber; set earlier, the old meter's edits would go to the new one.
    mMeterNumber = chosen;
    try {
      GetFormData();
    } catch (const rt::Error& e) {
      reportProcedureError(QStringLiteral("GetFormData"), e);
    }
    if (!self) return;
    ResetGridEditing();
  }
  busy_ = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
}

// Reads the whole point of the current meter, turns it into records, and only then touches the
// grid. The records also become the baseline that appendChanges compares with.
bool frmHistorySetupMeter_452::GetFormData() {
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  std::optional<PointValues> data;
  if (config) data = FormFuncs::tellReadFailure(config->GetPointData(kMeterPointType, mMeterNumber));
  if (!data) {
    ui::msgBox(kReadFailed, ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  auto value = [&](int parameter) -> QString {
    const QString key = QString::number(kMeterPointType) + QLatin1Char('.') + QString::number(parameter);
    for (const auto& [k, v] : *data)
      if (k == key) return v;
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The meter's data has no parameter ") + key + QStringLiteral("."));
  };
  // All values first: a reply short of one leaves the grid as it was.
  std::vector<MeterHistoryPointRecord> read(static_cast<size_t>(mNumMeterHistoryPoints));
  for (int h = 1; h <= mNumMeterHistoryPoints; ++h) {
    MeterHistoryPointRecord& r = read[static_cast<size_t>(h - 1)];
    // Each history point has four parameters in a row: number, archive type, archive point,
    // exponent. Point 1 starts at 15, point 2 at 19, point 10 at 51 and point 16 at 75.
    const int base = baseParameter(h);
    r.HistoryPoint = rt::cInt(value(base));
    r.ArchiveType = rt::cInt(value(base + 1));
    r.ArchivePoint = value(base + 2);
    r.Exponent = rt::cSng(value(base + 3));
  }
  // The tag is parameter 0. It is fetched before the edits are forgotten, because a missing one
  // throws like the others.
  const QString tag = value(0);
  forgetChangedCells();
  mSelectingListItem = true;
  MeterTag().setText(tag.trimmed());
  ui::Grid& g = MSHFlexGrid();
  for (int h = 1; h <= mNumMeterHistoryPoints; ++h) {
    const MeterHistoryPointRecord& r = read[static_cast<size_t>(h - 1)];
    g.setTextMatrix(h, 0, QString::number(h));
    g.setTextMatrix(h, kColArchivePoint, r.ArchivePoint);
    g.setTextMatrix(h, kColHistoryPoint, QString::number(r.HistoryPoint));
    // The exponent shows for types 1 and 3 alone. For other types the cell stays blank, though the
    // record keeps the value read.
    g.setTextMatrix(h, kColExponent, squareRootType(r.ArchiveType) ? QString::number(r.Exponent) : QString());
    // Code 4 is told apart by the rate its exponent parameter carries.
    QString name;
    // The first matching row gives the name. Types other than 4 match by code alone; type 4 with
    // exponent 2 takes only the row whose rate is 2. The comparison is exact, which holds because
    // a float represents every 16-bit integer exactly.
    for (size_t k = 0; k < mArchiveTypes.size() && name.isEmpty(); ++k) {
      const ArchiveCode& c = mArchiveTypes[k];
      if (c.archiveType != r.ArchiveType) continue;
      if (r.ArchiveType == 4 && static_cast<float>(c.avgRateType) != r.Exponent) continue;
      name = mArchiveTypeNames[static_cast<int>(k)];
    }
    // A code no row describes shows no archive type.
    g.setTextMatrix(h, kColArchiveType, name);
  }
  // From here on the records describe what the grid shows. They are replaced as a whole, so an
  // error further up keeps the old baseline.
  mMeterHistoryPoints = std::move(read);
  mSelectingListItem = false;
  return true;
}

// Asks the three editable columns. The exponent needs no test of its own, since it changes only
// through the archive type.
bool frmHistorySetupMeter_452::rowChanged(int row) const {
  for (int c : {kColArchiveType, kColArchivePoint, kColHistoryPoint})
    if (changedCell(row, c)) return true;
  return false;
}

// Compares the row with the record last read and adds just the parameters that differ, so a cell
// edited back to its old value sends nothing. The baseline must belong to mMeterNumber.
void frmHistorySetupMeter_452::appendChanges(int h, ParameterList& list) const {
  const MeterHistoryPointRecord& r = mMeterHistoryPoints[static_cast<size_t>(h - 1)];
  const ui::Grid& g = MSHFlexGrid();
  const qint16 base = static_cast<qint16>(baseParameter(h));
  auto add = [&](int offset, ParameterValue value) {
    list.push_back({{kMeterPointType, mMeterNumber, static_cast<qint16>(base + offset)}, std::move(value)});
  };
  const auto byte = [](qint16 number) { return ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{number}); };
  const qint16 historyPoint = rt::cInt(rt::val(g.TextMatrix(h, kColHistoryPoint)));
  if (historyPoint != r.HistoryPoint) add(0, byte(historyPoint));
  // A description no row has keeps the codes as read.
  qint16 code = r.ArchiveType;
  float exponent = r.Exponent;
  // The names and the codes are parallel lists: the position of the description is also the
  // position of its codes.
  const int at = mArchiveTypeNames.indexOf(g.TextMatrix(h, kColArchiveType));
  if (at >= 0) {
    const ArchiveCode& c = mArchiveTypes[static_cast<size_t>(at)];
    code = c.archiveType;
    // Types 1 and 3 get 0.5 whatever rate the table holds; for the others the table's rate serves
    // as the exponent, so a type 4 row with rate 2 gives 2.
    exponent = squareRootType(code) ? 0.5f : static_cast<float>(c.avgRateType);
  }
  if (code != r.ArchiveType) add(1, byte(code));
  // Tested apart from the type, because two rows of type 4 can differ in rate alone. For history
  // point 2 such a change writes only parameter 22.
  if (exponent != r.Exponent) add(3, ParameterValue(ValueType::ofCode(kDataTypeFL, 4), exponent));
  // The archived point as shown: the write reads it as its type.
  const QString point = g.TextMatrix(h, kColArchivePoint);
  if (point != r.ArchivePoint) add(2, ParameterValue::text(point));
}

bool frmHistorySetupMeter_452::SaveFormData() {
  // A form opened without write access writes nothing.
  if (mReadOnly) return false;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return false;
  ParameterList list;
  try {
    // The whole list is built before anything is sent, so a number out of range in one row stops
    // the save with no row written.
    for (int h = 1; h <= mNumMeterHistoryPoints; ++h)
      if (rowChanged(h)) appendChanges(h, list);
  } catch (const rt::Error& e) {
    historyerror::report(*this, "SaveFormData", e);
    return false;
  }
  // Nothing differs from what was read: this counts as saved, without a call to the device or
  // file.
  if (list.empty()) return true;
  if (FormFuncs::tellWriteFailure(config->WriteValues(list)) != 0) {
    ui::msgBox(kWriteFailed, ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  forgetChangedCells();
  return true;
}
