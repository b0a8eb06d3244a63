// The transaction points of a set: the set list and description over the
// 100-row grid, typing into the point descriptions, the archive points from
// the TLP picker, the pending edits written as one list, and a change of set
// that asks about the edits of the set being left.
#include "history/frm_trans_pt_config.h"

#include "app/clock.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "formkit/form_data.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "history/window_ids.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/controls.h"
#include "ui/form_growth.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"
#include "formkit/write_failure.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using rt::kCrLf;

const QString kReadFailed = QStringLiteral("Read Transaction Points Configuration FAILED.");
const QString kWriteFailed = QStringLiteral("Write Transaction Points Configuration FAILED.");

// The device pads a description with blanks; the grid shows what was typed.
QString withoutTrailingBlanks(QString text) {
  while (!text.isEmpty() && text.back() == QLatin1Char(' ')) text.chop(1);
  return text;
}

}  // namespace

frmTransPtConfig::frmTransPtConfig() : HistoryPointGrid(win::frmTransPtConfig.toString(), kPointsPointType) {
  setCaption(QStringLiteral("Transaction Points Configuration"));

  // The set and its description stand over the grid.
  QVBoxLayout& column = gridColumn();
  auto* rows = new QVBoxLayout;
  rows->setContentsMargins(0, 0, 0, ui::twipsToPixels(90));
  auto* setRow = new QHBoxLayout;
  auto& setCaption = add<ui::Label>(controlarray::kLabel, 0);
  setCaption.setCaption(QStringLiteral("Trans Pt :"));
  auto& sets = add<ui::ComboBox>(controlarray::kComboBox, 0, ui::ComboStyle::DropdownList);
  bindControl(sets, ControlBinding::pointList(kPointsPointType));
  sets.widget()->setMinimumWidth(ui::twipsToPixels(3600));
  setCaption.label()->setBuddy(sets.widget());
  setRow->addWidget(setCaption.widget());
  setRow->addWidget(sets.widget());
  setRow->addStretch(1);
  auto* descriptionRow = new QHBoxLayout;
  auto& descriptionCaption = add<ui::Label>(controlarray::kLabel, 1);
  descriptionCaption.setCaption(QStringLiteral("Description :"));
  auto& description = add<ui::TextBox>(controlarray::kTextBox, kDescriptionBox);
  bindControl(description, ControlBinding::parameter(kPointsPointType, 1));
  // As wide as the description's longest text in the form's font (its widest letter).
  description.setMinimumTextWidth(
      description.lineEdit()->fontMetrics().horizontalAdvance(QString(kSetDescriptionLength, QLatin1Char('W'))));
  descriptionCaption.label()->setBuddy(description.widget());
  descriptionRow->addWidget(descriptionCaption.widget());
  descriptionRow->addWidget(description.widget());
  descriptionRow->addStretch(1);
  // The captions as wide as each other, so that the two fields line up.
  const int captionWidth = std::max(setCaption.widget()->sizeHint().width(), descriptionCaption.widget()->sizeHint().width());
  setCaption.widget()->setMinimumWidth(captionWidth);
  descriptionCaption.widget()->setMinimumWidth(captionWidth);
  rows->addLayout(setRow);
  rows->addLayout(descriptionRow);
  column.insertLayout(0, rows);

  // A larger window gives the grid its room: more rows, and the archive
  // points' column the extra width; the buttons stay at the bottom.
  ui::growWithWindow(*this, MSHFlexGrid());
  MSHFlexGrid().tableWidget()->horizontalHeader()->setStretchLastSection(true);

  ui::Grid& g = MSHFlexGrid();
  g.KeyPress = [this](int& KeyAscii) { gridKeyPress(KeyAscii); };
  auto walk = g.KeyDown;
  g.KeyDown = [this, walk](int& KeyCode, int Shift) {
    ui::Grid& grid = MSHFlexGrid();
    if (KeyCode == ui::key::Delete) {
      KeyCode = 0;
      if (mReadOnly || mConfigLocked || grid.Row() < 1 || grid.Col() != kColDescription) return;
      if (grid.Text().isEmpty()) return;
      grid.setText(QString());
      MarkCellChanged();
      return;
    }
    if (walk) walk(KeyCode, Shift);
  };
}

ui::ComboBox& frmTransPtConfig::SetList() const { return control<ui::ComboBox>(controlarray::kComboBox, 0); }
ui::TextBox& frmTransPtConfig::DescriptionBox() const {
  return control<ui::TextBox>(controlarray::kTextBox, kDescriptionBox);
}

HistoryPointGrid::CellEditor frmTransPtConfig::cellEditor(int col) const {
  // Descriptions are typed into the cell itself; archive points come from the picker.
  return col == kColArchivePoint ? CellEditor::Picker : CellEditor::None;
}

bool frmTransPtConfig::marksChange(int index) const {
  return index == kDescriptionBox && !mConfigLocked && !mReadOnly && !busy();
}

// --- opening -------------------------------------------------------------------------------

void frmTransPtConfig::ShowTheForm(qint16 iPtNum, qint16 lMode) {
  try {
    ShowBound(kPointsPointType, std::max<qint16>(1, iPtNum), lMode, true);
  } catch (const rt::Error& e) {
    busy_ = false;
    reportProcedureError(QStringLiteral("ShowTheForm"), e);
    if (!isUnloaded()) Unload();
  }
  ui::setScreenMousePointer(ui::MousePointer::Default);
}

void frmTransPtConfig::beforeLoad() { InitPointGrid(); }

void frmTransPtConfig::afterLoad() { sizeForOpening(); }

void frmTransPtConfig::sizeForOpening() {
  if (isVisible() || testAttribute(Qt::WA_Resized)) return;
  QTableWidget* table = MSHFlexGrid().tableWidget();
  if (QLayout* l = layout()) l->activate();
  int rows = 0;
  for (int r = 1; r < table->rowCount() && r <= kRowsOnOpening; ++r) rows += table->rowHeight(r);
  const int wanted = 2 * table->frameWidth() + table->horizontalHeader()->sizeHint().height() + rows;
  const int now = std::max(table->sizeHint().height(), table->minimumHeight());
  const QSize hint = sizeHint().expandedTo(minimumSizeHint());
  int height = hint.height() + std::max(0, wanted - now);
  if (const QScreen* s = screen()) height = std::min(height, s->availableGeometry().height() - 80);
  resize(hint.width(), std::max(height, hint.height()));
}

bool frmTransPtConfig::acceptLoad() {
  // A form whose first grid read failed closes at once, never shown and never left busy.
  if (LoadPointGrid()) {
    forgetChangedCells();
    ResetGridEditing();
    return true;
  }
  ui::msgBox(kReadFailed, ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

void frmTransPtConfig::InitPointGrid() {
  ui::Grid& g = MSHFlexGrid();
  g.setRedraw(false);
  g.setFormatString(QStringLiteral("       |^Point Description                          |^Archive Point                                          "));
  g.setRows(kRows + 1);
  g.setCols(3);
  g.setFixedRows(1);
  g.setFixedCols(1);
  const QStringList titles{QString(), QStringLiteral("Point Description"), QStringLiteral("Archive Point")};
  // The header stays in sight while the rows scroll.
  g.showHeader(titles);
  // The two titles stand centred over their columns, as the format string gives them.
  for (int c : {kColDescription, kColArchivePoint}) g.setHeaderAlignment(c, Qt::AlignCenter);
  g.tableWidget()->setRowHidden(0, true);
  g.setColAlignment(0, Qt::AlignCenter);
  g.setColAlignment(kColDescription, Qt::AlignLeft | Qt::AlignVCenter);
  g.setColAlignment(kColArchivePoint, Qt::AlignLeft | Qt::AlignVCenter);
  for (int r = 1; r <= kRows; ++r) g.setTextMatrix(r, 0, QString::number(r));
  finishGridSetup(4200);
}

bool frmTransPtConfig::LoadPointGrid() {
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return false;
  ui::FormRef<frmTransPtConfig> self(this);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool ok = false;
  // The set this load is of: the one the form is on, which the list shows
  // unless the person has picked another since (that pick makes its own pass).
  const int i = formDef.PointNumber >= 1 && formDef.PointNumber <= SetList().ListCount() ? formDef.PointNumber - 1 : -1;
  try {
    if (i >= 0) {
      const qint16 count = DbSupport::NumParameters(*view, kPointsPointType);
      // The description's read just brought the whole point: the grid takes
      // its values from there rather than reading the point again.
      std::optional<PointValues> values = lastReadPoint(count);
      if (!values) values = FormFuncs::tellReadFailure(view->Config()->GetPointData(kPointsPointType, static_cast<qint16>(i + 1)));
      if (!self) return false;
      if (values && !values->isEmpty() && count == values->size()) {
        // Parameters 2 to 201 are the grid's; a point with more does not fit it.
        if (count - 1 > 2 * kRows + 1)
          throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        ui::Grid& g = MSHFlexGrid();
        for (int p = 2; p < count; ++p) {
          const QString key = QString::number(kPointsPointType) + QLatin1Char('.') + QString::number(p);
          QString text;
          for (const auto& [k, v] : *values)
            if (k == key) text = v;
          const int col = p % 2 == 0 ? kColDescription : kColArchivePoint;
          g.setTextMatrix(p / 2, col, col == kColDescription ? withoutTrailingBlanks(text) : text);
        }
        ok = true;
      }
    }
    RelabelSetList();
  } catch (const rt::Error& e) {
    if (!self) return false;
    ui::setMousePointer(*this, ui::MousePointer::Default);
    reportProcedureError(QStringLiteral("LoadPointGrid"), e);
    return false;
  }
  if (!self) return false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  return ok;
}

std::optional<PointValues> frmTransPtConfig::lastReadPoint(int count) const {
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config || !formDef.PointData || formDef.RequestOpcode != 167 || count < 1) return std::nullopt;
  PointValues values;
  for (int p = 0; p < count; ++p) {
    const auto it = formDef.PointData->constFind(
        FormFuncs::pointDataKey(167, kPointsPointType, static_cast<qint16>(p), formDef.PointNumber));
    if (it == formDef.PointData->constEnd()) return std::nullopt;
    const ParameterEntry entry{{kPointsPointType, formDef.PointNumber, static_cast<qint16>(p)}, *it};
    values.append({QString::number(kPointsPointType) + QLatin1Char('.') + QString::number(p), config->ValueText(entry)});
  }
  return values;
}

void frmTransPtConfig::RelabelSetList() {
  ViewAccess* view = parentView();
  if (!view || !view->Config()) return;
  const qint16 points = view->Config()->NumPoints(kPointsPointType, true);
  if (points < 1) return;
  ParameterList list;
  for (qint16 n = 1; n <= points; ++n) list.push_back({{kPointsPointType, n, 1}, ParameterValue()});
  if (FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) != 0) return;
  ui::ComboBox& sets = SetList();
  for (int j = 0; j < sets.ListCount() && j < static_cast<int>(list.size()); ++j)
    sets.setList(j, QString::number(j + 1) + QStringLiteral(" - ") +
                        view->Config()->ValueText(list[static_cast<size_t>(j)]).trimmed());
}

void frmTransPtConfig::ResetGridEditing() {
  HistoryPointGrid::ResetGridEditing();
  // No cell is current until the person picks one.
  MSHFlexGrid().setRow(0);
  MSHFlexGrid().setCol(0);
  showLockedLook();
}

void frmTransPtConfig::showLockedLook() {
  ui::Grid& g = MSHFlexGrid();
  const int fill = g.FillStyleValue();
  const int row = g.Row(), col = g.Col();
  g.setFillStyle(ui::Grid::kFillRepeat);
  g.setRow(1);
  g.setCol(1);
  g.setRowSel(kRows);
  g.setColSel(kColArchivePoint);
  g.setCellBackColor(mConfigLocked ? ui::kColorButtonFace : ui::kColorWindow);
  g.setFillStyle(fill);
  g.setRow(row);
  g.setCol(col);
  // A locked set's description is not the person's to change either.
  if (!mReadOnly) setEditable(DescriptionBox(), !mConfigLocked);
  // The set list stays a choice of what to see on a read-only form.
  SetList().setEnabled(true);
}

// --- editing --------------------------------------------------------------------------------

void frmTransPtConfig::keepRowInView() {
  ui::Grid& g = MSHFlexGrid();
  const int row = g.Row();
  const int top = g.TopRow();
  const int visible = visibleRows();
  mScrollingByCode = true;
  if (row < top) g.setTopRow(row);
  else if (row > top + visible - 1) g.setTopRow(std::max(1, row - visible + 1));
  mScrollingByCode = false;
}

void frmTransPtConfig::MarkCellChanged() {
  if (mConfigLocked || mReadOnly) return;
  SetCellChanged();
}

void frmTransPtConfig::gridKeyPress(int& keyAscii) {
  const int key = keyAscii;
  // The grid itself takes no key: a description is typed here, by these rules only.
  keyAscii = 0;
  ui::Grid& g = MSHFlexGrid();
  if (mReadOnly || busy() || g.Row() < 1 || g.Col() != kColDescription) return;
  keepRowInView();
  // A locked set takes no typing: the cell stays as it is.
  if (mConfigLocked) return;
  QString text = g.Text();
  if (key == 8) {
    if (text.isEmpty()) return;
    text.chop(1);
  } else if (key >= 32 && key <= 127 && text.size() < kDescriptionLength) {
    text.append(QChar(key));
  } else {
    return;
  }
  g.setText(text);
  MarkCellChanged();
}

// --- writing --------------------------------------------------------------------------------

bool frmTransPtConfig::SavePointChanges() {
  if (mReadOnly) return false;
  ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
  if (!config) return false;
  // The description goes out after the grid: one the device cannot take
  // stops the grid's edits too, before anything is written.
  if (!FormFuncs::ChangesFitTheirFields(*this, formDef)) return false;
  ParameterList list;
  for (int r = 1; r <= kRows; ++r)
    for (int c : {kColDescription, kColArchivePoint})
      if (const std::optional<QString> text = changedCell(r, c))
        // A description read longer than its field (from a file) is written as the field holds it.
        list.push_back({{kPointsPointType, formDef.PointNumber, static_cast<qint16>(2 * r + c - 1)},
                        ParameterValue::text(c == kColDescription ? text->left(kDescriptionLength) : *text)});
  if (list.empty()) return true;
  ui::FormRef<frmTransPtConfig> self(this);
  qint16 result = -1;
  try {
    result = FormFuncs::tellWriteFailure(config->WriteValues(list));
  } catch (const rt::Error& e) {
    if (self) reportProcedureError(QStringLiteral("SavePointChanges"), e);
    return false;
  }
  if (!self) return false;
  // A refused write keeps every edit for another Apply.
  if (result != 0) {
    ui::msgBox(kWriteFailed, ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  forgetChangedCells();
  return true;
}

// --- the set list ---------------------------------------------------------------------------

bool frmTransPtConfig::askLocked(int index) {
  if (!locks_ || !locksOwner_) return false;
  return locks_->IsTransConfigLocked(index);
}

void frmTransPtConfig::pointListClick(int) {
  ui::ComboBox& sets = SetList();
  // The list that the load fills, or that this form sets itself, is no choice of the person's.
  if (settingList_ || !sets.Enabled()) return;
  // Picks while a change of set runs: the last is the set to end on, whatever
  // a read sets the list to meanwhile, in one more pass.
  if (switchClicks_ > 0) {
    chosenSet_ = sets.ListIndex();
    ++switchClicks_;
    return;
  }
  if (busy_ || filling()) {
    // A pick while Apply or Update runs is not taken: the list goes back to
    // the set the grid shows, so that later edits land where they are seen.
    const qint16 shown = formDef.PointNumber;
    if (shown >= 1 && shown <= sets.ListCount() && sets.ListIndex() != shown - 1) {
      settingList_ = true;
      sets.setListIndex(shown - 1);
      settingList_ = false;
    }
    return;
  }
  chosenSet_ = sets.ListIndex();
  ui::FormRef<frmTransPtConfig> self(this);
  busy_ = true;
  switchClicks_ = 1;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  hideCellEditors();
  while (switchClicks_ > 0) {
    const qint16 leaving = formDef.PointNumber;
    bool stay = false;
    bool saved = false;
    if (mDataChanged && FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)) {
      if (!self) return;
      // The grid's edits of the set being left go first, then its description.
      stay = !SavePointChanges();
      if (!self) return;
      if (!stay) {
        mPointsSaved = true;
        saved = true;
      }
    }
    if (!self) return;
    if (!stay) {
      forgetChangedCells();
      filling_ = true;
      if (chosenSet_ >= 0 && chosenSet_ < sets.ListCount() && sets.ListIndex() != chosenSet_) {
        settingList_ = true;
        sets.setListIndex(chosenSet_);
        settingList_ = false;
      }
      stay = !Common::Common_ComboBox_Click(*this, formDef, saved, false, true);
      if (!self) return;
      filling_ = false;
    }
    if (stay) {
      // The edits that could not be written stay, on the set they belong to.
      settingList_ = true;
      if (leaving >= 1 && leaving <= sets.ListCount()) sets.setListIndex(leaving - 1);
      settingList_ = false;
      mDataChanged = true;
      cmdButton(kButtonApply).setEnabled(true);
      switchClicks_ = 0;
      break;
    }
    if (LoadPointGrid()) ResetGridEditing();
    if (!self) return;
    forgetChangedCells();
    mConfigLocked = askLocked(formDef.PointNumber - 1);
    if (!self) return;
    showLockedLook();
    if (switchClicks_ > 0) --switchClicks_;
    if (switchClicks_ > 0) switchClicks_ = 1;
  }
  ui::setMousePointer(*this, ui::MousePointer::Default);
  busy_ = false;
  app::doEvents();
}

// --- buttons --------------------------------------------------------------------------------

void frmTransPtConfig::cmdButtonClick(int index) {
  pressAsBusyStep([this, index] {
    ui::FormRef<frmTransPtConfig> self(this);
    bool close = false;
    auto reload = [&] {
      if (self && LoadPointGrid() && self) ResetGridEditing();
    };
    switch (index) {
      case kButtonOK: {
        if (mDataChanged) {
          if (savingChangesFirst()) {
            if (!self) return false;
            // A refused write keeps the form open with its edits.
            if (!SavePointChanges()) return false;
            bool saved = true;
            bool failed = false;
            filling_ = true;
            Common::Common_cmdButton_Click(*this, formDef, kButtonOK, saved, false, &failed);
            if (!self) return false;
            filling_ = false;
            mPointsSaved = true;
            if (failed) return false;
          }
          if (!self) return false;
          forgetChangedCells();
          mDataChanged = false;
        }
        mPointsSaved = true;
        close = true;
        break;
      }
      case kButtonCancel: close = true; break;
      case kButtonApply: {
        if (!SavePointChanges()) break;
        if (!self) return false;
        mPointsSaved = true;
        bool saved = true;
        bool failed = false;
        filling_ = true;
        Common::Common_cmdButton_Click(*this, formDef, kButtonApply, saved, false, &failed);
        if (!self) return false;
        filling_ = false;
        if (!failed) reload();
        break;
      }
      case kButtonUpdate: {
        bool saved = false;
        if (mDataChanged) {
          const bool save = savingChangesFirst();
          if (!self) return false;
          if (save) {
            if (!SavePointChanges()) break;
            saved = true;
          }
          forgetChangedCells();
          mPointsSaved = true;
        }
        bool failed = false;
        filling_ = true;
        Common::Common_cmdButton_Click(*this, formDef, kButtonUpdate, saved, false, &failed);
        if (!self) return false;
        filling_ = false;
        if (!failed) reload();
        break;
      }
      case kPickerButton: {
        if (mReadOnly || mConfigLocked) break;
        ui::Grid& g = MSHFlexGrid();
        if (g.Row() < 1 || g.Col() != kColArchivePoint) break;
        const QString current = g.Text();
        const QString chosen = FormServices::PromptForTLP(parentView(), current, -1, false, false);
        if (!self) return false;
        g.setText(chosen);
        if (chosen != current) MarkCellChanged();
        break;
      }
      default: break;
    }
    return close;
  });
}
