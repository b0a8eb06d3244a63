// The mid-series history setup: the archive-type table of the device type,
// the grid of 15 history points, its read from point type 8 and the write of
// the cells changed.
#include "history/frm_history_setup_520.h"

#include "db/recordset.h"
#include "dictionary/databases.h"
#include "formkit/form_utils.h"
#include "history/history_errors.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "history/window_ids.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"
#include <QTableWidget>

namespace {


// The key joins point type and parameter with a dot, so parameter 5 gives "8.5". GetFormData
// compares these keys with those of the point data, so both sides must keep the same form.
QString parameterKey(int parameter) {
  return QString::number(frmHistorySetup_520::kHistoryPointType) + QLatin1Char('.') + QString::number(parameter);
}

}  // namespace

frmHistorySetup_520::frmHistorySetup_520() : HistoryPointGrid(win::frmHistorySetup_520.toString(), kHistoryPointType) {
  setCaption(QStringLiteral("History Setup"));
}

HistoryPointGrid::CellEditor frmHistorySetup_520::cellEditor(int col) const {
  if (col == 1) return CellEditor::List;
  if (col == 2) return CellEditor::Picker;
  return CellEditor::None;
}

// Needs mIsLT set first. With it false, rows 1 to 8 are locked and 9 to 15 are open; row 0, the
// header, does not count as locked here.
bool frmHistorySetup_520::lockedRow(int row) const { return !mIsLT && row >= 1 && row <= kLockedRows; }

void frmHistorySetup_520::SetupTheGrid() {
  ui::Grid& g = MSHFlexGrid();
  g.setRedraw(false);
  setupArchiveColumns(kNumHistoryPoints, 25);
  // Greys the same rows that lockedRow refuses. Both go by mIsLT and kLockedRows, so a change to
  // one has to be made in the other.
  if (!mIsLT) greyRows(1, kLockedRows);
  finishGridSetup(4695, GridSize::Fixed);
}

void frmHistorySetup_520::ShowTheForm(qint16, qint16 Mode) {
  ui::FormRef<frmHistorySetup_520> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  busy_ = true;
  try {
    ViewAccess* view = parentView();
    if (!view || !view->Config()) throw rt::Error(91, QStringLiteral("Object variable not set"));
    // Decided before the table is chosen and the grid is set up, because both depend on it.
    mIsLT = devfamily::isDistrictRegulator(view->KivType());
    loadArchiveTypes(mIsLT ? QStringLiteral("SELECT * FROM tArchiveType_LT ORDER BY ArchiveTypeID")
                           : QStringLiteral("SELECT * FROM tArchiveType_520 ORDER BY ArchiveTypeID"));
    // Without rows no code could be named and the list would offer nothing, so opening ends in the
    // error path, which unloads the form.
    if (mArchiveTypes.empty()) throw rt::Error(3021, QStringLiteral("The archive type table has no rows."));
    SetupTheGrid();
    // The result is not used: after a failed read, which has shown its own message, the form still
    // opens with its rows unfilled. A missing parameter throws instead and closes the form.
    GetFormData();
    if (!self) return;
    ResetGridEditing();
  } catch (const rt::Error& e) {
    busy_ = false;
    ui::setScreenMousePointer(ui::MousePointer::Default);
    reportProcedureError(QStringLiteral("ShowTheForm"), e);
    if (self) Unload();
    return;
  }
  if (!self) return;
  busy_ = false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  Show(Mode == 1);
}

bool frmHistorySetup_520::GetFormData() {
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  std::optional<PointValues> data;
  if (config) data = FormFuncs::tellReadFailure(config->GetPointData(kHistoryPointType, 1));
  if (!data) {
    ui::msgBox(QStringLiteral("Read history point configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // Searches the whole reply for the key. A parameter that is not there throws, so a short reply
  // is not taken for an empty value.
  auto value = [&](int parameter) -> QString {
    const QString key = parameterKey(parameter);
    for (const auto& [k, v] : *data)
      if (k == key) return v;
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The point data has no parameter ") + key + QStringLiteral("."));
  };
  // Reached only once the read has succeeded, so a failed read leaves the recorded edits in place.
  forgetChangedCells();
  ui::Grid& g = MSHFlexGrid();
  for (int i = 1; i <= kNumHistoryPoints; ++i) {
    g.setTextMatrix(i, 0, QString::number(i));
    // History point i uses parameters 4i - 3 (archive point), 4i - 2 (archive type) and 4i - 1
    // (rate). Point 1 has 1, 2 and 3; point 15 has 57, 58 and 59. SaveFormData uses the same
    // arithmetic.
    g.setTextMatrix(i, 2, value(4 * i - 3));
    const qint16 code = rt::cInt(value(4 * i - 2));
    // The first history point's rate is always taken as 0.
    const qint16 rate = i == 1 ? 0 : rt::cInt(value(4 * i - 1));
    const QString name = archiveTypeName(code, rate);
    if (!name.isEmpty()) g.setTextMatrix(i, 1, name);
  }
  return true;
}

// Gathers the changed cells into one list and sends it in one call. With nothing to send it
// returns true; the cells stay marked as changed until the write has succeeded, so a failed save
// can be tried again.
bool frmHistorySetup_520::SaveFormData() {
  // A form opened without write access writes nothing.
  if (mReadOnly) return false;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return false;
  try {
    ParameterList list;
    std::vector<std::pair<int, int>> written;
    const auto byte = [](qint16 number) { return ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{number}); };
    for (int i = 1; i <= kNumHistoryPoints; ++i) {
      for (int c = 1; c <= 2; ++c) {
        const std::optional<QString> cell = changedCell(i, c);
        if (!cell) continue;
        const QString text = cell->trimmed();
        if (c == 1) {
          const std::optional<ArchiveCode> codes = archiveCodesOf(text);
          // A text that names no archive type leaves the point's codes as they are.
          if (codes) {
            // One description stands for a pair of codes, so both are sent together. A new type in
            // row 9 writes parameters 34 and 35.
            list.push_back({{kHistoryPointType, 1, static_cast<qint16>(4 * i - 2)}, byte(codes->archiveType)});
            list.push_back({{kHistoryPointType, 1, static_cast<qint16>(4 * i - 1)}, byte(codes->avgRateType)});
          }
        } else {
          // The archived point as typed: the write reads it as its type.
          list.push_back({{kHistoryPointType, 1, static_cast<qint16>(4 * i - 3)}, ParameterValue::text(text)});
        }
        // Noted even when the text named no archive type, so that this cell's mark is dropped as
        // well after the save.
        written.emplace_back(i, c);
      }
    }
    if (!list.empty() && FormFuncs::tellWriteFailure(config->WriteValues(list)) != 0) {
      ui::msgBox(QStringLiteral("Write history point configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    for (const auto& [row, col] : written) forgetChangedCell(row, col);
    return true;
  } catch (const rt::Error& e) {
    historyerror::report(*this, "SaveFormData", e);
    return false;
  }
}
