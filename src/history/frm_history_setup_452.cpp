// The single-box history setup: the archive-type table, one grid row per
// history point of point type 19, its read point by point and the write of
// the points changed, verified on a device.
#include "history/frm_history_setup_452.h"

#include "db/recordset.h"
#include "device/device_requests.h"
#include "dictionary/databases.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "formkit/form_utils.h"
#include "history/history_errors.h"
#include "history/history_setup_resize.h"
#include "link/frame.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "history/window_ids.h"

#include <QApplication>
#include <QTableWidget>
#include "device/history_point_requests.h"
#include "formkit/write_failure.h"

namespace {


// Builds the "type.parameter" key under which GetFormData looks up a value in the point data, so
// parameter 3 of point type 19 gives "19.3".
QString parameterKey(int parameter) {
  return QString::number(frmHistorySetup_452::kHistoryPointType) + QLatin1Char('.') + QString::number(parameter);
}

// Takes the index from 0 used in mHistoryPoints and names the point from 1, as the grid's column 0
// does: index 0 reads "history point 1".
QString writeFailed(int index) {
  return QStringLiteral("Write history point ") + QString::number(index + 1) + QStringLiteral(" configuration FAILED.");
}

}  // namespace

frmHistorySetup_452::frmHistorySetup_452() : HistoryPointGrid(win::frmHistorySetup_452.toString(), kHistoryPointType) {
  setCaption(QStringLiteral("History Setup"));
  ui::Grid& g = MSHFlexGrid();
  // Where the mouse is: its moves over the grid, and the press and release
  // of a click that did not move it first.
  auto keep = [this](int, int, int x, int y) {
    // The grid's Click carries no position, so the last one is kept here for MSHFlexGrid_Click to
    // compare with the picker button's place.
    mMouseX = x;
    mMouseY = y;
  };
  g.MouseMove = keep;
  g.MouseDown = keep;
  g.MouseUp = keep;
  g.Click = [this] { MSHFlexGrid_Click(); };
}

// The current cell goes to the heading corner after the base class has ended its editing, so no
// point's cell is left current.
void frmHistorySetup_452::ResetGridEditing() {
  HistoryPointGrid::ResetGridEditing();
  MSHFlexGrid().setRow(0);
  MSHFlexGrid().setCol(0);
}

// Does nothing while the form is read-only or busy. The busy test matters because GetFormData
// processes events while it fills the rows, and a click can arrive then.
void frmHistorySetup_452::MSHFlexGrid_Click() {
  if (mReadOnly || busy()) return;
  ui::Grid& g = MSHFlexGrid();
  // The click's own cell, where the grid has not moved its current cell there yet.
  const int row = g.MouseRow(), col = g.MouseCol();
  // Clicks on the heading row or the number column have no point to edit and leave the current
  // cell where it is.
  if (row < g.FixedRows() || col < g.FixedCols()) return;
  if (row != g.Row() || col != g.Col()) {
    g.setRow(row);
    g.setCol(col);
  }
  if (g.Col() != 2) return;
  // A click on the cell's right end, where the picker button sits, opens the picker at once.
  const int right = g.CellLeft() + g.CellWidth();
  // The button's width is in pixels while the cell's edges and the mouse position are compared in
  // twips, so it is converted first.
  const int buttonWidth = ui::pixelsToTwips(PickerButton().widget()->width());
  // Both edges are exclusive. With the cell's right end at 3000 and a button 300 wide, positions
  // 2701 to 2999 open the picker.
  if (mMouseX > right - buttonWidth && mMouseX < right) cmdButtonClick(kPickerButton);
}

// Turns an index from 0 into the group and the place in it that the device requests take. The
// group is capped at 2, so the last group takes all remaining points and IndexInGroup may reach
// kPointsPerGroup or more there: index 3 * kPointsPerGroup gives group 2, place kPointsPerGroup.
// Only these two fields are set.
frmHistorySetup_452::HistoryPointRecord frmHistorySetup_452::placeOf(int index) {
  HistoryPointRecord r;
  r.Group = static_cast<qint16>(std::min(index / kPointsPerGroup, 2));
  r.IndexInGroup = static_cast<qint16>(index - r.Group * kPointsPerGroup);
  return r;
}

// Column 1 holds the archive type, chosen from the list loadArchiveTypes fills; column 2 holds the
// archived point's TLP, chosen with the picker.
HistoryPointGrid::CellEditor frmHistorySetup_452::cellEditor(int col) const {
  if (col == 1) return CellEditor::List;
  if (col == 2) return CellEditor::Picker;
  return CellEditor::None;
}

// Fills two parallel lists: entry k of mArchiveTypes is the code of name k in mArchiveTypeNames.
// GetFormData goes from code to name and wantedOf from name to code by that shared index, so both
// must grow together and keep one order.
void frmHistorySetup_452::loadArchiveTypes() {
  db::Recordset rs;
  rs.Open(gcnKivDB(), QStringLiteral("SELECT * FROM tArchiveType_452 ORDER BY ArchiveTypeID"));
  mArchiveTypes.clear();
  mArchiveTypeNames.clear();
  for (; !rs.Eof(); rs.MoveNext()) {
    mArchiveTypeNames << rs.Fields(QStringLiteral("Description")).Value().text();
    mArchiveTypes.push_back(static_cast<qint16>(rs.Fields(QStringLiteral("ArchiveType")).Value().toInt()));
  }
  fillList(mArchiveTypeNames);
}

void frmHistorySetup_452::SetupTheGrid() {
  ui::Grid& g = MSHFlexGrid();
  g.setRedraw(false);
  // The grid gets at least one row below its heading, even when there are no points.
  setupArchiveColumns(std::max<int>(mNumHistoryPoints, 1), 27);
  // With no history points the single row is grey.
  if (mNumHistoryPoints == 0) greyRows(1, 1);
  // The grid takes the height the window is given.
  finishGridSetup(4695, GridSize::FixedWidth);
}

void frmHistorySetup_452::ShowTheForm(qint16, qint16 Mode) {
  ui::FormRef<frmHistorySetup_452> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  // Set until the rows are read, so that clicks handled during the read are ignored.
  busy_ = true;
  // Each step reports its own failure and the opening goes on with the next.
  auto step = [&](auto&& run) {
    // An earlier step may have let the form close; the later ones must then not touch its members.
    if (!self) return;
    try {
      run();
    } catch (const rt::Error& e) {
      reportProcedureError(QStringLiteral("ShowTheForm"), e);
    }
  };
  ViewAccess* view = parentView();
  step([&] {
    // Thrown rather than returned, so that the step reports it and the opening continues with the
    // count it had.
    if (!view || !view->Config()) throw rt::Error(91, QStringLiteral("Object variable not set"));
    mNumHistoryPoints = std::max<qint16>(0, view->Config()->NumPoints(kHistoryPointType, true));
  });
  // Sized outside the steps, so the records match the count even when a step fails; GetFormData
  // stores into them by index.
  mHistoryPoints.assign(static_cast<size_t>(mNumHistoryPoints), {});
  // The types must be loaded before GetFormData, which looks up each point's description in them.
  step([&] { loadArchiveTypes(); });
  step([&] { SetupTheGrid(); });
  step([&] {
    GetFormData();
    if (self) ResetGridEditing();
  });
  if (!self) return;
  busy_ = false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  if (view) HistorySetupResize::ApplyLimits(*this, view->KivType());
  Show(Mode == 1);
}

// Reads points 1 to mNumHistoryPoints in turn, each into its grid row and its record. The first
// failure ends the read and returns false, as does the form closing meanwhile. Marks of changed
// cells are dropped first, since the rows are filled afresh.
bool frmHistorySetup_452::GetFormData() {
  ui::FormRef<frmHistorySetup_452> self(this);
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  forgetChangedCells();
  ui::Grid& g = MSHFlexGrid();
  for (int d = 0; d < mNumHistoryPoints; ++d) {
    std::optional<PointValues> data;
    // Without a configuration `data` stays empty and takes the same path as a failed read.
    if (config) data = FormFuncs::tellReadFailure(config->GetPointData(kHistoryPointType, static_cast<qint16>(d + 1)));
    if (!data) {
      ui::msgBox(QStringLiteral("Read history point configuration FAILED"), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    // A missing parameter raises an error instead of counting as 0, because 0 is a value a point
    // can really hold.
    auto value = [&](int parameter) -> qint16 {
      const QString key = parameterKey(parameter);
      for (const auto& [k, v] : *data)
        if (k == key) return rt::cInt(v);
      throw rt::Error(rt::kInvalidArgument, QStringLiteral("The point data has no parameter ") + key + QStringLiteral("."));
    };
    HistoryPointRecord r = placeOf(d);
    try {
      r.ArchiveType = value(1);
      r.TlpPointType = value(2);
      r.TlpLogical = value(3);
      r.TlpParameter = value(4);
    } catch (const rt::Error& e) {
      reportProcedureError(QStringLiteral("GetFormData"), e);
      return false;
    }
    g.setTextMatrix(d + 1, 0, QString::number(d + 1));
    // The first table row with the code gives the description. A code not in the table writes no
    // text here, and the number itself stays in the record.
    for (size_t k = 0; k < mArchiveTypes.size(); ++k)
      if (mArchiveTypes[k] == r.ArchiveType) {
        g.setTextMatrix(d + 1, 1, mArchiveTypeNames[static_cast<int>(k)]);
        break;
      }
    g.setTextMatrix(d + 1, 2,
                    FormFuncs::TLPtoString(parentView(), TLPRecord{r.TlpPointType, r.TlpLogical, r.TlpParameter}));
    mHistoryPoints[static_cast<size_t>(d)] = r;
    // Lets the window repaint between points. The form may be closed by this, so `self` is tested
    // before the loop uses a member again.
    QApplication::processEvents();
    if (!self) return false;
  }
  return true;
}

// Takes an index from 0; the grid row is one more because row 0 is the heading.
bool frmHistorySetup_452::pointChanged(int index) const {
  return changedCell(index + 1, 1).has_value() || changedCell(index + 1, 2).has_value();
}

// Gives the four values to write for a point, combining the record with the grid's text. Throws
// when a changed TLP text cannot be parsed or a value is out of range, so callers must catch per
// point.
frmHistorySetup_452::Wanted frmHistorySetup_452::wantedOf(int index) {
  const HistoryPointRecord& r = mHistoryPoints[static_cast<size_t>(index)];
  Wanted w;
  // A description that names no table row keeps the code as read.
  w.code = r.ArchiveType;
  const QString name = MSHFlexGrid().TextMatrix(index + 1, 1).trimmed();
  for (int k = 0; k < mArchiveTypeNames.size(); ++k)
    if (mArchiveTypeNames[k] == name) {
      w.code = mArchiveTypes[static_cast<size_t>(k)];
      break;
    }
  // An archive point left alone is written as read: its text need not name
  // it again (a point the configuration does not have shows without its number).
  w.pointType = r.TlpPointType;
  w.logical = r.TlpLogical;
  w.parameter = r.TlpParameter;
  if (changedCell(index + 1, 2)) {
    QString text = MSHFlexGrid().TextMatrix(index + 1, 2);
    const TLPRecord tlp = FormFuncs::ParseTLPOrThrow(parentView(), text);
    w.pointType = tlp.PointType;
    w.logical = tlp.Logical;
    w.parameter = tlp.Parameter;
  }
  // Both save paths narrow these values to one byte, where 256 would silently become 0; the check
  // has to come before that.
  for (int v : {w.code, w.pointType, w.logical, w.parameter})
    if (v < 0 || v > 255)
      throw rt::Error(rt::kInvalidArgument,
                      QStringLiteral("History point %1 holds %2, which a history point cannot take (0 to 255).")
                          .arg(index + 1)
                          .arg(v));
  return w;
}

// Writes one point and reads it back until all four values agree, at most kMaxAttempts times. Only
// a differing or short read-back is tried again; a request left unanswered ends it at once with
// false. The caller must have checked that the view and its configuration exist.
bool frmHistorySetup_452::writeToDevice(int index, const Wanted& w) {
  auto* requests = parentView()->Config()->as<DeviceRequests>();
  if (!requests) return false;
  const HistoryPointRecord place = placeOf(index);
  const bool undefined = w.pointType == 0 && w.logical == 0 && w.parameter == 0;
  // A point archiving nothing reads back with code 0.
  const int expectedCode = undefined ? 0 : w.code;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const auto group = static_cast<std::uint8_t>(place.Group);
    const auto inGroup = static_cast<std::uint8_t>(place.IndexInGroup);
    const historypoint::Setup setup{static_cast<std::uint8_t>(w.code), static_cast<std::uint8_t>(w.pointType),
                                    static_cast<std::uint8_t>(w.logical), static_cast<std::uint8_t>(w.parameter)};
    if (!historypoint::writeSetup(*requests, group, inGroup, setup).answered()) return false;
    FormFuncs::Delay(100);
    const DeviceReply back = historypoint::readSetup(*requests, group, inGroup);
    if (!back.answered()) return false;
    // A reply too short to hold the four values is no read-back.
    if (back.received() >= 13 && back.at(3) == expectedCode && back.at(4) == w.pointType && back.at(5) == w.logical &&
        back.at(6) == w.parameter)
      return true;
  }
  return false;
}

// Online, each changed point is written and verified by itself; otherwise all go into one
// parameter list written at once. A point that fails keeps its change marks, so the next save
// takes it up again. True means that no changed point was refused or failed, which includes having
// nothing changed.
bool frmHistorySetup_452::SaveFormData() {
  if (mReadOnly) return false;
  ViewAccess* view = parentView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) return false;
  ui::FormRef<frmHistorySetup_452> self(this);
  std::vector<int> changed;
  for (int d = 0; d < mNumHistoryPoints && d < static_cast<int>(mHistoryPoints.size()); ++d)
    if (pointChanged(d)) changed.push_back(d);
  bool allWritten = true;
  if (view->ViewType() == kViewOnline) {
    for (int d : changed) {
      bool done = false;
      try {
        done = writeToDevice(d, wantedOf(d));
      } catch (const rt::Error& e) {
        historyerror::report(*this, "SaveFormData", e);
        // The form can be closed while a message is open or the device is being asked, so `self`
        // is tested before going on.
        if (!self) return false;
        allWritten = false;
        continue;
      }
      if (!self) return false;
      if (!done) {
        ui::msgBox(writeFailed(d), ui::Buttons::OK, ui::Icon::Warning);
        if (!self) return false;
        allWritten = false;
        continue;
      }
      // Marks are dropped only once the device has read back the values.
      forgetChangedCell(d + 1, 1);
      forgetChangedCell(d + 1, 2);
    }
    return allWritten;
  }
  ParameterList list;
  std::vector<int> held;
  const auto byte = [](int number) { return ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{number}); };
  // A point whose values are refused is reported and left out, and the others are still written.
  for (int d : changed) {
    Wanted w;
    try {
      w = wantedOf(d);
    } catch (const rt::Error& e) {
      historyerror::report(*this, "SaveFormData", e);
      if (!self) return false;
      allWritten = false;
      continue;
    }
    const qint16 point = static_cast<qint16>(d + 1);
    // Parameters 1 to 4 are the same ones GetFormData reads: archive type, then point type,
    // logical and parameter of the TLP. Index 4 writes them to point 5.
    list.push_back({{kHistoryPointType, point, 1}, byte(w.code)});
    list.push_back({{kHistoryPointType, point, 2}, byte(w.pointType)});
    list.push_back({{kHistoryPointType, point, 3}, byte(w.logical)});
    list.push_back({{kHistoryPointType, point, 4}, byte(w.parameter)});
    held.push_back(d);
  }
  // True when nothing was changed, false when every changed point was refused.
  if (list.empty()) return allWritten;
  if (FormFuncs::tellWriteFailure(config->WriteValues(list)) != 0) {
    // One write held them all: the message names every point it held.
    QStringList numbers;
    for (int d : held) numbers << QString::number(d + 1);
    ui::msgBox(QStringLiteral("Write history point ") + numbers.join(QStringLiteral(", ")) +
                   QStringLiteral(" configuration FAILED."),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // Only points that were in the list lose their marks; refused ones stay changed.
  for (int d : held) {
    forgetChangedCell(d + 1, 1);
    forgetChangedCell(d + 1, 2);
  }
  return allWritten;
}
