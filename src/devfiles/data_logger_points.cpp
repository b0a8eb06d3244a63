// The data logger window's Points page: one grid per segment of the history
// points the segment logs (point type 157 + segment), read on demand by whole
// point, edited in place and saved with one write.
#include "devfiles/data_logger_allocation.h"
#include "devfiles/frm_data_logger.h"

#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "formkit/form_services.h"
#include "db/recordset.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/tab_strip.h"
#include "formkit/write_failure.h"
#include "runtime/line_break.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>

using namespace controlarray;

namespace {

// Segment s, counted from 0, is point s + 1 of this type, and parameter 1 of that point is its
// number of history points. The history points themselves are points 1 onward of type 157 + s.
constexpr qint16 kSegmentType = 156;
constexpr qint16 kFirstHistoryType = 157;
constexpr int kPointsPage = 1;
constexpr int kSegmentTabs = 1;
constexpr int kTextEditor = 0, kArchiveTypeEditor = 1, kTlpButton = 99;
constexpr int kColArchiveType = 1, kColArchivePoint = 2, kColTag = 3, kColDescription = 4, kColValue = 5,
              kColDeadband = 6, kCols = 7;
constexpr quint32 kColor3DLight = 0x80000016;
const char* const kNotRead = "    <<Not read yet.>>";
// The parameter each edited column writes.
int parameterOf(int col) {
  // The point number, tag and current value columns give -1, which is how recordEdit knows that
  // they are never written.
  switch (col) {
    case kColArchiveType: return 4;
    case kColArchivePoint: return 2;
    case kColDescription: return 1;
    case kColDeadband: return 3;
    default: return -1;
  }
}
// The segment counts from 0, so the Deadband of point 5 in the second segment is "1.5.6".
// SavePointEdits splits the key at the dots to find the segment and the row again; keep the order
// and the separator.
QString editKey(int segment, int row, int col) { return QStringLiteral("%1.%2.%3").arg(segment).arg(row).arg(col); }
using datalogger::isPlainText;
// A Deadband typed is refused unless the device can keep it as a number.
bool isNumberText(const QString& text) { return datalogger::isDeadbandText(text); }

}  // namespace

QString frmDataLogger::readPointsFailed() { return QStringLiteral("Read point configuration FAILED."); }
QString frmDataLogger::writePointsFailed() {
  return QStringLiteral("Writing the history points FAILED.") + rt::kCrLf +
         QStringLiteral("The edits are kept for the next save.");
}
QString frmDataLogger::deadbandRefused(int segment, int row, const QString& text) {
  return QStringLiteral("The Deadband of point %1 of segment %2 is not a number the device can keep: \"%3\".")
             .arg(row)
             .arg(segment + 1)
             .arg(text) +
         rt::kCrLf + QStringLiteral("Type a number, such as 0.5.");
}
QString frmDataLogger::descriptionRefused(int segment, int row, const QString& text) {
  return QStringLiteral("The User Description of point %1 of segment %2 holds a character the device cannot keep: "
                        "\"%3\".")
             .arg(row)
             .arg(segment + 1)
             .arg(text) +
         rt::kCrLf + QStringLiteral("Use letters, digits and signs of plain ASCII only.");
}
QString frmDataLogger::initializeFailed(int segment) {
  return QStringLiteral("Initialize History Point Configuration for Segment %1 FAILED.").arg(segment + 1);
}

ui::Grid& frmDataLogger::MSHFlexGrid(int segment) { return control<ui::Grid>(QStringLiteral("MSHFlexGrid"), segment); }

bool frmDataLogger::pointsPageShown() const {
  const auto* tabs = dynamic_cast<const ui::TabStrip*>(findControl(kTabControl, 0));
  return tabs && tabs->Tab() == kPointsPage;
}

// All eight tabs and grids are built whatever the module has; Initialize_HistoryPointCfg sizes a
// grid and enables its tab later. One text box, one list and one button serve all the grids, and
// placeEditor moves them over the current cell.
void frmDataLogger::buildPointsPage() {
  beginPage(QStringLiteral("Points"));
  beginTabs(kTabControl, kSegmentTabs);
  for (int s = 0; s < datalogger::kMaxSegments; ++s) {
    beginTab(QStringLiteral("Segment %1").arg(s + 1));
    ui::Grid& grid = addGrid(QStringLiteral("MSHFlexGrid"), s);
    grid.RowColChange = [this] { cellChanged(); };
    grid.Scroll = [this] { hideEditors(); };
    grid.KeyDown = [this](int& keyCode, int shift) { gridKeyDown(keyCode, shift); };
    grid.KeyPress = [this](int& keyAscii) { gridKeyPress(keyAscii); };
    // The window scrolls the rows itself, a row at a time as the cell moves on.
    grid.setFollowsCurrentCell(false);
    end();
  }
  end();
  // Out of sight, left of the page: they only take the focus Tab gives them.
  for (int i = 0; i < 4; ++i) {
    auto& nav = add<ui::CommandButton>(QStringLiteral("cmdGridNav"), i);
    nav.widget()->setGeometry(0, 0, 0, 0);
    nav.GotFocus = [this, i] { cmdGridNav_GotFocus(i); };
  }
  ui::TextBox& text = addTextBox(kTextBox, kTextEditor);
  text.setVisible(false);
  // An editor's text goes into the cell it stands on, as an edit of the page.
  const auto intoCell = [this](const QString& typed) {
    // placeEditor sets this flag while it loads an editor from the cell, so that loading does not
    // count as an edit. The text goes to the grid's current cell, which must therefore still be
    // the one the editor stands on.
    if (mSuppressChange) return;
    MSHFlexGrid(mCurrentSegment).setText(typed);
    recordEdit();
  };
  text.Change = [this, intoCell] { intoCell(control<ui::TextBox>(kTextBox, kTextEditor).Text()); };
  text.KeyDown = [this](int& keyCode, int shift) { editorKeyDown(keyCode, shift, false); };
  text.KeyPress = [](int& keyAscii) {
    // Enter moves to the next cell; it types nothing. The device keeps
    // plain ASCII only: a letter beyond it is refused as the grid's own keys
    // refuse it (the control keys, Ctrl+V among them, pass).
    if (keyAscii == ui::key::Return || keyAscii > 126) keyAscii = 0;
  };
  ui::ComboBox& types = addComboBox(kComboBox, kArchiveTypeEditor);
  types.setVisible(false);
  types.Click = [this, intoCell] { intoCell(control<ui::ComboBox>(kComboBox, kArchiveTypeEditor).Text()); };
  types.KeyDown = [this](int& keyCode, int shift) { editorKeyDown(keyCode, shift, true); };
  ui::CommandButton& pick = addCommandButton(kCommandButton, kTlpButton, QStringLiteral("..."));
  pick.setVisible(false);
  pick.KeyDown = [this](int& keyCode, int shift) { editorKeyDown(keyCode, shift, false); };
  endPage();
}

// The archive types a history point of the module takes: entry i has the code pair (i, 0).
void frmDataLogger::loadArchiveTypes() {
  // The position of a name in this list is its code: GetPointsData looks names up by it and
  // SavePointEdits writes the index found. The query's order and its set of types must therefore
  // stay as they are, or rows would show and save other types.
  mArchiveTypeNames.clear();
  db::Recordset rs;
  rs.Open(gcnKivDB(), QStringLiteral("SELECT Description FROM tArchiveTypeExtendedHistory_230 WHERE ArchiveTypeID IN "
                                     "(1, 11, 12, 13) ORDER BY ArchiveTypeID"));
  for (; !rs.Eof(); rs.MoveNext()) mArchiveTypeNames << rs.Fields(QStringLiteral("Description")).Value().text();
  auto& types = control<ui::ComboBox>(kComboBox, kArchiveTypeEditor);
  types.Clear();
  for (int i = 0; i < mArchiveTypeNames.size(); ++i) types.AddItem(mArchiveTypeNames[i]);
}

void frmDataLogger::SetupTheGrid(ui::Grid& g, int rows) {
  g.setRedraw(false);
  g.setFormatString(QStringLiteral("^Point   |^Archive Type                               |^Archive Point                         "
                                   "|^Point Tag       |^User Description|^Current Value    |^Deadband    "));
  // `rows` counts the title row, so a segment without points comes in as 1 and still gets a blank
  // row 1. Its number cell is not filled below, and the other methods take an empty cell (1, 0) as
  // the sign that the segment has no points.
  g.setRows(std::max(rows, 2));
  g.setCols(kCols);
  g.setFixedCols(1);
  g.setFixedRows(1);
  // While the fill repeats, one colour or alignment call covers the whole selected block, which
  // paint and the alignment steps rely on. The single fill is put back afterwards, so that later
  // changes to a cell stay in that cell.
  g.setFillStyle(ui::Grid::kFillRepeat);
  const auto paint = [&](int row, int rowSel, int col, int colSel, quint32 colour) {
    g.setRow(row);
    g.setCol(col);
    g.setRowSel(rowSel);
    g.setColSel(colSel);
    g.setCellBackColor(colour);
  };
  if (rows <= 1) {
    paint(1, 1, 1, kCols - 1, ui::kColorButtonFace);
  } else {
    paint(1, rows - 1, 1, kCols - 1, ui::kColorWindow);
    paint(1, rows - 1, kColTag, kColTag, kColor3DLight);
    paint(1, rows - 1, kColValue, kColValue, kColor3DLight);
    // The numbers centred, the rest left-aligned; the titles stay centred.
    g.setRow(1);
    g.setCol(0);
    g.setRowSel(rows - 1);
    g.setColSel(0);
    g.setCellAlignment(Qt::AlignCenter);
    g.setCol(1);
    g.setRowSel(rows - 1);
    g.setColSel(kCols - 1);
    g.setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows get just their number and a placeholder here; GetPointsData puts the device's values in
    // once the segment is shown.
    for (int k = 1; k < rows; ++k) {
      g.setTextMatrix(k, 0, QString::number(k));
      g.setTextMatrix(k, kColArchiveType, QString::fromLatin1(kNotRead));
    }
  }
  g.setFillStyle(ui::Grid::kFillSingle);
  // The titles stay in sight as the rows scroll: the table's own header shows
  // them, centred, in place of the title row, which keeps its texts unshown.
  QStringList titles;
  for (int c = 0; c < kCols; ++c) titles << g.TextMatrix(0, c);
  g.showHeader(titles);
  if (QTableWidget* t = g.tableWidget()) {
    t->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    t->setRowHidden(0, true);
  }
  // The whole row in sight: the grid is as wide as its columns.
  if (QWidget* w = g.widget()) w->setMinimumWidth(g.widthForColumns());
  // The current cell is left on the title row, which placeEditor and recordEdit take as no cell,
  // so no editor opens by itself. NextCell goes from there to row 1, column 1.
  g.setRow(0);
  g.setCol(0);
  g.setRowSel(0);
  g.setColSel(0);
  g.setRedraw(true);
}

bool frmDataLogger::Initialize_HistoryPointCfg(int s) {
  if (s < 0 || s >= mNumSegments) return false;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  ParameterList list = parameterList({{kSegmentType, static_cast<qint16>(s + 1), 1}});
  // The tests run left to right: without a configuration nothing is read, and the value is looked
  // at only after a read that did not fail. Every failed return of this method leaves the grid and
  // its read flags as they were.
  if (!config || FormFuncs::tellReadFailure(config->ReadValues(list)) != 0 || list.front().value.isReadFailed()) {
    ui::msgBox(initializeFailed(s), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  const int n = static_cast<int>(std::nearbyint(leadingNumberOf(list.front().value)));
  // The read flags and the grid hold at most a segment's 100 points.
  if (n < 0 || n > datalogger::kMaxPointsPerSegment) {
    ui::msgBox(tooManyPointsMessage(), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  mPointRead[static_cast<size_t>(s)].fill(false);
  // CountVisibleRows and the grid's cell events work on mCurrentSegment, so it is lent to segment
  // `s` for the setup and then put back.
  const int shown = mCurrentSegment;
  mCurrentSegment = s;
  SetupTheGrid(MSHFlexGrid(s), n + 1);
  CountVisibleRows();
  mCurrentSegment = shown;
  if (auto* tabs = dynamic_cast<ui::TabStrip*>(findControl(kTabControl, kSegmentTabs))) {
    // The tab strip moves off a tab disabled under it on its own: the window
    // chooses the segment shown itself, as below.
    mQuietTabs = true;
    tabs->setTabEnabled(s, n > 0);
    mQuietTabs = false;
  }
  keepChosenSegmentEnabled();
  return true;
}

// The segment chosen is one with points: a segment whose tab is disabled
// (no points) gives way to the first segment that has them.
void frmDataLogger::keepChosenSegmentEnabled() {
  auto* tabs = dynamic_cast<ui::TabStrip*>(findControl(kTabControl, kSegmentTabs));
  if (!tabs || mNumSegments <= 0) return;
  // If no tab is enabled the loop finds nothing, and the segment chosen before stays, held within
  // the module's segments.
  int chosen = std::clamp(mCurrentSegment, 0, mNumSegments - 1);
  if (!tabs->TabEnabled(chosen)) {
    for (int t = 0; t < mNumSegments; ++t)
      if (tabs->TabEnabled(t)) {
        chosen = t;
        break;
      }
  }
  // This has to come before mCurrentSegment changes, because hideEditors hands the focus to the
  // grid of the segment it finds there.
  if (chosen != mCurrentSegment) hideEditors();
  if (tabs->Tab() != chosen) {
    mQuietTabs = true;
    tabs->setTab(chosen);
    mQuietTabs = false;
  }
  mCurrentSegment = chosen;
}

void frmDataLogger::GetPointsData() {
  const int s = mCurrentSegment;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config || s >= mNumSegments) return;
  ui::Grid& g = MSHFlexGrid(s);
  const qint16 type = static_cast<qint16>(kFirstHistoryType + s);
  const int rows = g.Rows() - 1;
  if (g.TextMatrix(1, 0).isEmpty()) return;
  g.setRedraw(false);
  for (int r = 1; r <= rows && r <= datalogger::kMaxPointsPerSegment; ++r) {
    // Rows already read are skipped, so showing a segment again costs no traffic. After a save
    // only the rows written are read, as SavePointEdits clears just their flags.
    if (mPointRead[static_cast<size_t>(s)][static_cast<size_t>(r)]) continue;
    const std::optional<ParameterList> point = FormFuncs::tellReadFailure(config->ReadPoint(type, static_cast<qint16>(r), false));
    if (!point || point->empty()) {
      ui::msgBox(readPointsFailed(), ui::Buttons::OK, ui::Icon::Warning);
      // Leaves the loop rather than the method, so that redrawing is turned on again below. The
      // rows read so far keep their flags, and the next call goes on with the row that failed.
      break;
    }
    // The index is the parameter number: 0 tag, 1 description, 2 archive point, 3 deadband, 4 and
    // 5 the pair of archive type codes, 6 current value. A parameter that could not be read stays
    // blank.
    QString values[7];
    for (const ParameterEntry& e : *point)
      if (e.key.Parameter >= 0 && e.key.Parameter < 7 && !e.value.isReadFailed())
        values[e.key.Parameter] = displayText(parentView(), e);
    g.setTextMatrix(r, kColArchivePoint, values[2]);
    g.setTextMatrix(r, kColTag, values[0]);
    g.setTextMatrix(r, kColDescription, values[1]);
    g.setTextMatrix(r, kColValue, values[6]);
    g.setTextMatrix(r, kColDeadband, values[3]);
    const int code = static_cast<int>(std::nearbyint(FormFuncs::StringToDouble(values[4])));
    const int second = static_cast<int>(std::nearbyint(FormFuncs::StringToDouble(values[5])));
    // The codes 2 and 0 show the third name; 2 and 1, or a first code past the list, show a blank
    // cell.
    g.setTextMatrix(r, kColArchiveType,
                    second == 0 && code >= 0 && code < mArchiveTypeNames.size() ? mArchiveTypeNames[code] : QString());
    mPointRead[static_cast<size_t>(s)][static_cast<size_t>(r)] = true;
  }
  g.setRedraw(true);
}

void frmDataLogger::tabClicked() {
  // The window choosing the segment shown itself: it has set up what it shows.
  if (mQuietTabs) return;
  hideEditors();
  // Unsaved changes are saved or read again first, as Update does: the person is asked.
  if (mDataChanged && !busy()) {
    // The Update command asks the person and runs events, so the window can be gone when it
    // returns; no member may be used before `self` is tested.
    ui::FormRef<frmDataLogger> self(this);
    cmdButtonClick(kButtonUpdate);
    if (!self) return;
  }
  if (pointsPageShown()) {
    EnableGridNavTabStops();
    segmentChosen();
  } else {
    DisableGridNavTabStops();
  }
  if (viewDataPageShown() && !busy()) refreshViewDataSegment();
}

ui::CommandButton& frmDataLogger::cmdGridNav(int index) {
  return control<ui::CommandButton>(QStringLiteral("cmdGridNav"), index);
}

void frmDataLogger::EnableGridNavTabStops() {
  // The navigation buttons take part in the Tab order only while the Points page is shown;
  // tabClicked turns them off for the other pages.
  for (int i = 0; i < 4; ++i) cmdGridNav(i).setTabStop(true);
}

void frmDataLogger::DisableGridNavTabStops() {
  for (int i = 0; i < 4; ++i) cmdGridNav(i).setTabStop(false);
}

void frmDataLogger::cmdGridNav_GotFocus(int index) {
  // Only Tab moves the cell: a button the focus falls to otherwise (an
  // editor hidden while it had the focus) moves nothing.
  if (!mTabbing) return;
  // One Tab allows one move: the flag is used up here, so that a later focus change cannot move
  // the cell again.
  mTabbing = false;
  if (mNumSegments <= 0 || !pointsPageShown()) return;
  if (index == 1 || index == 3) NextCell();
  else if (index == 0 || index == 2) PreviousCell();
}

void frmDataLogger::tabToNav(int& keyCode, int shift, bool fromGrid) {
  keyCode = 0;
  // From an editor Tab goes to button 1 and Shift+Tab to 0; from the grid they go to 3 and 2. Odd
  // buttons move forward and even ones back, as cmdGridNav_GotFocus reads them.
  const int index = (fromGrid ? 2 : 0) + ((shift & ui::kShiftMask) ? 0 : 1);
  ui::CommandButton& nav = cmdGridNav(index);
  // A button the focus is on already hears of no new focus: it goes there afresh.
  if (nav.widget()->hasFocus()) MSHFlexGrid(mCurrentSegment).widget()->setFocus(Qt::TabFocusReason);
  // Set just before the focus moves, because the button's GotFocus handler ignores a focus that
  // comes without it.
  mTabbing = true;
  nav.widget()->setFocus(shift & ui::kShiftMask ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void frmDataLogger::CountVisibleRows() {
  if (mCurrentSegment < 0 || mCurrentSegment >= datalogger::kMaxSegments) return;
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  int visible = g.Rows() - 1;
  int sum = 0;
  const int height = g.RowAreaHeight();
  for (int i = 0; i < g.Rows(); ++i) {
    sum += g.RowHeight(i);
    // Row i is the first that does not fit whole, so rows 1 to i - 1 do. With a height of 100 and
    // rows of 20, the sum passes 95 at row 4 and 3 rows are visible.
    if (sum > height - 5) {
      visible = i - 1;
      break;
    }
  }
  mVisibleRows[static_cast<size_t>(mCurrentSegment)] = std::max(visible, 1);
}

void frmDataLogger::cellChanged() {
  if (mReadOnly) return;
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  // mEditRow and mEditCol still name the cell being left, since placeEditor moves them to the new
  // cell only later. mRestoringCell keeps the way back from being judged, which would show the
  // message again.
  if (!mRestoringCell && (g.Row() != mEditRow || g.Col() != mEditCol) && refusesLeavingCell()) {
    // The cell left holds what it cannot keep: the current cell goes back to it.
    returnToEditCell(g);
    placeEditor();
    return;
  }
  // Tells gridKeyDown that the grid has just moved by itself, so that an arrow key does not move
  // the cell a second time.
  mCellJustChanged = true;
  placeEditor();
}

void frmDataLogger::returnToEditCell(ui::Grid& g) {
  // Copied first: setRow raises cellChanged, whose placeEditor overwrites mEditRow and mEditCol
  // before the column is back in place.
  const int row = mEditRow, col = mEditCol;
  mRestoringCell = true;
  g.setRow(row);
  g.setCol(col);
  mRestoringCell = false;
}

bool frmDataLogger::refusesLeavingCell() {
  if (mEditCol != kColDeadband || mEditRow < 1 || mEditSegment != mCurrentSegment) return false;
  // Only a pending edit is judged; a Deadband that came from the device can be left whatever it
  // holds. A refusal has already shown its message when this returns true, so callers show none of
  // their own.
  const auto it = mPendingEdits.constFind(editKey(mEditSegment, mEditRow, mEditCol));
  if (it == mPendingEdits.constEnd() || isNumberText(it.value())) return false;
  ui::msgBox(deadbandRefused(mEditSegment, mEditRow, it.value()), ui::Buttons::OK, ui::Icon::Warning);
  return true;
}

bool frmDataLogger::keepsCell() {
  if (!refusesLeavingCell()) return false;
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  // Callers ask before they move, when the cell is normally still the edited one. The text is then
  // selected whole, so that the next key typed replaces it.
  if (g.Row() != mEditRow || g.Col() != mEditCol) returnToEditCell(g);
  placeEditor();
  auto& text = control<ui::TextBox>(kTextBox, kTextEditor);
  if (text.Visible()) {
    text.setSelStart(0);
    text.setSelLength(text.Text().size());
  }
  return true;
}

void frmDataLogger::EndCellMove() {
  // Scrolling hides the editors, so the editor is placed only once the move and its scrolling are
  // done. The move itself raised cellChanged and set the flag; clearing it lets the next arrow key
  // move on through NextCell or PreviousCell.
  placeEditor();
  mCellJustChanged = false;
}

void frmDataLogger::gridKeyPress(int& keyAscii) {
  if (mReadOnly || mNumSegments <= 0) return;
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  if (g.Col() != kColDescription || g.Row() < 1 || g.TextMatrix(1, 0).isEmpty()) return;
  const int visible = mVisibleRows[static_cast<size_t>(mCurrentSegment)];
  const int row = g.Row();
  if (row < g.TopRow()) g.setTopRow(row);
  else if (g.TopRow() + visible < row) g.setTopRow(std::max(1, row - visible + 2));
  const QString text = g.Text();
  if (keyAscii == ui::key::Back) {
    if (!text.isEmpty()) {
      g.setText(text.left(text.size() - 1));
      recordEdit();
    }
  } else if (keyAscii >= 32 && keyAscii <= 126 && text.size() < 10) {
    // The limit of 10 characters is the one placeEditor gives the text box for this column.
    g.setText(text + QChar(static_cast<char16_t>(keyAscii)));
    recordEdit();
  }
  keyAscii = 0;
}

void frmDataLogger::segmentChosen() {
  auto* tabs = dynamic_cast<ui::TabStrip*>(findControl(kTabControl, kSegmentTabs));
  if (!tabs || busy()) return;
  hideEditors();
  // The upper bound is held at 0 or more, because std::clamp needs a range that is not reversed; a
  // module without segments would give -1.
  mCurrentSegment = std::clamp(tabs->Tab(), 0, std::max(mNumSegments - 1, 0));
  CountVisibleRows();
  const bool wasChanged = mDataChanged;
  GetPointsData();
  // Reading rows is no edit: what was changed before stays changed.
  if (!wasChanged) ClearDataChanged();
}

void frmDataLogger::hideEditors() {
  // The focus stays in the grid rather than falling to the next control.
  QWidget* grid = mNumSegments > 0 ? MSHFlexGrid(mCurrentSegment).widget() : nullptr;
  for (const auto& [name, index] : {std::pair{kTextBox, kTextEditor}, std::pair{kComboBox, kArchiveTypeEditor},
                                    std::pair{kCommandButton, kTlpButton}})
    if (ui::Control* c = findControl(name, index); c && grid && grid->isVisible() && c->widget()->hasFocus())
      grid->setFocus();
  if (ui::Control* c = findControl(kTextBox, kTextEditor)) c->setVisible(false);
  if (ui::Control* c = findControl(kComboBox, kArchiveTypeEditor)) c->setVisible(false);
  if (ui::Control* c = findControl(kCommandButton, kTlpButton)) c->setVisible(false);
}

void frmDataLogger::placeEditor() {
  if (mReadOnly || mNumSegments <= 0) return;
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  hideEditors();
  if (g.TextMatrix(1, 0).isEmpty() || g.Row() < 1) return;
  const int col = g.Col();
  // Noted for every cell, also those without an editor: refusesLeavingCell judges the next move by
  // these three.
  mEditSegment = mCurrentSegment;
  mEditRow = g.Row();
  mEditCol = col;
  if (col == kColArchiveType) {
    auto& types = control<ui::ComboBox>(kComboBox, kArchiveTypeEditor);
    // As tall as the cell at least: no strip of the cell's selection shows below it.
    g.placeOverCurrentCell(*types.widget(), -10, -10, 10,
                           std::max(g.CellHeight() + 10, ui::pixelsToTwips(types.widget()->sizeHint().height())));
    mSuppressChange = true;
    // A text that is not in the list, such as the placeholder of an unread row, makes the list
    // show its first entry. The cell keeps its text, because changes are suppressed here.
    const int at = static_cast<int>(mArchiveTypeNames.indexOf(g.Text()));
    if (types.ListCount() > 0) types.setListIndex(at < 0 ? 0 : at);
    mSuppressChange = false;
    types.setVisible(true);
    types.widget()->setFocus();
  } else if (col == kColArchivePoint) {
    auto& pick = control<ui::CommandButton>(kCommandButton, kTlpButton);
    // In a cell 2000 wide the button starts at 1700 and is narrowed by 1700, which leaves it 300
    // wide at the cell's right end.
    g.placeOverCurrentCell(*pick.widget(), g.CellWidth() - 300, -10, 300 - g.CellWidth());
    pick.setVisible(true);
    pick.widget()->setFocus();
  } else if (col == kColDescription || col == kColDeadband) {
    auto& text = control<ui::TextBox>(kTextBox, kTextEditor);
    text.setMaxLength(col == kColDescription ? 10 : 12);
    g.placeOverCurrentCell(*text.widget(), 30, 30, -40);
    mSuppressChange = true;
    text.setText(g.Text());
    mSuppressChange = false;
    text.setVisible(true);
    text.widget()->setFocus();
  } else if (pointsPageShown() && g.widget()->isVisible()) {
    // The tag and the current value have no editor, so the grid takes the focus and gridKeyDown
    // goes on serving the keys.
    g.widget()->setFocus();
  }
}

void frmDataLogger::recordEdit() {
  if (mSuppressChange || mReadOnly) return;
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  if (parameterOf(g.Col()) < 0 || g.Row() < 1) return;
  // One text is kept per cell, the latest. It is read back from the grid, so callers must set the
  // cell's text before they call this.
  mPendingEdits.insert(editKey(mCurrentSegment, g.Row(), g.Col()), g.Text());
  mDataChanged = true;
  if (ui::Control* apply = findControl(kCommandButton, 2)) apply->setEnabled(true);
}

void frmDataLogger::NextCell() {
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  if (g.TextMatrix(1, 0).isEmpty() || keepsCell()) return;
  int row = g.Row(), col = g.Col();
  // The order is along the row from column 1 to the last, then column 1 of the next row; the
  // read-only columns are visited too. At the last cell of the last row nothing moves.
  if (row < 1) {
    row = 1;
    col = 1;
  } else if (col < kCols - 1) {
    ++col;
  } else if (row < g.Rows() - 1) {
    ++row;
    col = 1;
  } else {
    return;
  }
  g.setRow(row);
  g.setCol(col);
  CountVisibleRows();
  // With top row 3 and 8 visible rows the last in sight is 10, so a move to row 11 scrolls by one
  // row.
  const int lastInSight = g.TopRow() + mVisibleRows[static_cast<size_t>(mCurrentSegment)] - 1;
  if (row > lastInSight && g.TopRow() + 1 < g.Rows()) g.setTopRow(g.TopRow() + 1);
  EndCellMove();
}

void frmDataLogger::PreviousCell() {
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  if (g.TextMatrix(1, 0).isEmpty() || keepsCell()) return;
  int row = g.Row(), col = g.Col();
  if (row < 1) return;
  if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    // Going back from column 1 lands on the last column of the row above; at row 1, column 1 the
    // cell stays.
    col = kCols - 1;
  } else {
    return;
  }
  g.setRow(row);
  g.setCol(col);
  if (row < g.TopRow()) g.setTopRow(row);
  EndCellMove();
}

// One row up or down in the same column; the cell-change handling runs as for a click.
void frmDataLogger::rowMove(int delta) {
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  const int row = g.Row() + delta;
  // The bounds are tested first, so that a key at the first or last row does not bring up the
  // refusal message.
  if (row < 1 || row > g.Rows() - 1 || keepsCell()) return;
  g.setRow(row);
  if (row < g.TopRow()) g.setTopRow(row);
  else if (row > g.TopRow() + mVisibleRows[static_cast<size_t>(mCurrentSegment)] - 1) g.setTopRow(g.TopRow() + 1);
  placeEditor();
}

void frmDataLogger::gridKeyDown(int& keyCode, int shift) {
  if (mReadOnly) return;
  ui::Grid& g = MSHFlexGrid(mCurrentSegment);
  switch (keyCode) {
    case ui::key::Delete:
      if (g.Col() == kColDescription && !g.Text().isEmpty()) {
        g.setText(QString());
        recordEdit();
      }
      break;
    case ui::key::Return:
      keyCode = 0;
      if (shift & ui::kShiftMask) PreviousCell();
      else NextCell();
      break;
    case ui::key::Left:
    case ui::key::Right:
      // Just after the cell moved the grid's own move stands; otherwise the
      // key moves on row by row, past the row's ends.
      if (!mCellJustChanged) {
        const bool left = keyCode == ui::key::Left;
        keyCode = 0;
        if (left) PreviousCell();
        else NextCell();
      }
      break;
    case ui::key::Tab:
      tabToNav(keyCode, shift, true);
      break;
    default: break;
  }
  // The flag spares one key only: after a click, the first Left or Right is the grid's own move,
  // and the next one goes through PreviousCell or NextCell.
  mCellJustChanged = false;
}

void frmDataLogger::editorKeyDown(int& keyCode, int shift, bool combo) {
  switch (keyCode) {
    case ui::key::Return:
      keyCode = 0;
      if (shift & ui::kShiftMask) PreviousCell();
      else NextCell();
      break;
    // Left and Right change the cell even in the text box, so they do not move the caret within
    // its text.
    case ui::key::Right:
      keyCode = 0;
      NextCell();
      break;
    case ui::key::Left:
      keyCode = 0;
      PreviousCell();
      break;
    case ui::key::Up:
    case ui::key::Down:
      // The list of archive types keeps its own Up and Down.
      if (!combo) {
        const int delta = keyCode == ui::key::Up ? -1 : 1;
        keyCode = 0;
        rowMove(delta);
      }
      break;
    case ui::key::Tab:
      tabToNav(keyCode, shift, false);
      break;
    default: break;
  }
}

bool frmDataLogger::SavePointEdits(bool& pointsWritten) {
  if (mPendingEdits.isEmpty()) return true;
  if (mReadOnly) return false;
  // Rows are gathered and checked in full before anything is sent: a refused text returns with
  // nothing written and all edits still pending.
  ParameterList rows;
  QStringList written;
  for (int s = 0; s < mNumSegments; ++s) {
    const int n = MSHFlexGrid(s).TextMatrix(1, 0).isEmpty() ? 0 : MSHFlexGrid(s).Rows() - 1;
    for (int r = 1; r <= n; ++r)
      for (int col : {kColArchiveType, kColArchivePoint, kColDescription, kColDeadband}) {
        const auto it = mPendingEdits.constFind(editKey(s, r, col));
        if (it == mPendingEdits.constEnd()) continue;
        QString value = it.value().trimmed();
        // A text the device cannot keep is named, never written changed.
        if (col == kColDescription && !isPlainText(value)) {
          ui::msgBox(descriptionRefused(s, r, value), ui::Buttons::OK, ui::Icon::Warning);
          return false;
        }
        if (col == kColDeadband && !isNumberText(value)) {
          ui::msgBox(deadbandRefused(s, r, value), ui::Buttons::OK, ui::Icon::Warning);
          return false;
        }
        // The name goes out as its position in the list; a name that is not there is written as 0.
        if (col == kColArchiveType) value = QString::number(std::max<qsizetype>(0, mArchiveTypeNames.indexOf(value)));
        rows.push_back({{static_cast<qint16>(kFirstHistoryType + s), static_cast<qint16>(r),
                         static_cast<qint16>(parameterOf(col))},
                        ParameterValue::text(value)});
        written << it.key();
        // Only a new archive type or archive point marks the segment as changed; a description or
        // Deadband does not.
        if (col == kColArchiveType || col == kColArchivePoint) mSegmentChanged[static_cast<size_t>(s)] = true;
      }
  }
  if (rows.empty()) return true;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  // All edits go in one call. On failure the pending edits are left alone, so the next save sends
  // them again.
  if (!config || FormFuncs::tellWriteFailure(config->WriteValues(rows)) != 0) {
    ui::msgBox(writePointsFailed(), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // Set only after a successful write and never cleared here, so the caller must start it at
  // false.
  pointsWritten = true;
  for (const QString& key : written) {
    mPendingEdits.remove(key);
    const QStringList parts = key.split(QLatin1Char('.'));
    // The row counts as unread again, so the next GetPointsData shows what the device holds rather
    // than what was typed.
    mPointRead[static_cast<size_t>(parts[0].toInt())][static_cast<size_t>(parts[1].toInt())] = false;
  }
  return true;
}
