// The menu access level editor: the working table of options, the grid in
// menu order or by level, the one-digit editor over the Access Level cells,
// and the save and factory reset, each one transaction on tMenu.
#include "security/frm_vantrel_security2.h"
#include "formkit/control_arrays.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QPointer>
#include <algorithm>
#include <optional>

#include "app/clock.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/transaction.h"
#include "dictionary/databases.h"
#include "runtime/error.h"
#include "shell/feature_context.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

namespace {

// Prefix of the place named in each error report of the form: a failed save is reported under this
// name followed by ":SaveChanges Error ".
const QString kPlace = QString::fromLatin1(frmVantrelSecurity2::kName);
constexpr int kLevelColumn = 3;

// The three readers turn NULL into a plain value: a NULL level counts as 0, a NULL SameAs as id 0,
// and a NULL Hide leaves the option listed.
int intOf(const db::Value& v) { return v.isNull() ? 0 : v.toInt(); }
qint64 longOf(const db::Value& v) { return v.isNull() ? 0 : v.toLongLong(); }
bool truthOf(const db::Value& v) { return !v.isNull() && v.toLongLong() != 0; }

// The row of side-by-side controls that holds `widget`, searched from `layout` down.
QHBoxLayout* rowHolding(QLayout* layout, QWidget* widget) {
  // An item that holds a widget or a spacer has no layout of its own, so the recursion below
  // passes null for it and ends here.
  if (!layout) return nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    // A match ends the search even when the layout is no horizontal row; the cast then gives null,
    // which is why callers test the result.
    if (item->widget() == widget) return qobject_cast<QHBoxLayout*>(layout);
    if (QHBoxLayout* found = rowHolding(item->layout(), widget)) return found;
  }
  return nullptr;
}

// Writes menu levels in one transaction of the security database:
// `write(cn, levels, saved)` works on copies of the form's levels, which
// take the form's place only once the transaction has committed. False after
// a failure, reported as the step's.
template <class Levels, class Saved, class Write>
bool writeLevels(const char* step, Levels& levels, Saved& saved, Write&& write) {
  // The copies keep a half-done write out of the form. If the third of five updates throws, the
  // levels and the saved map still hold what they held before the call, so the user's edits stay
  // pending and can be saved again.
  Levels newLevels = levels;
  Saved newSaved = saved;
  db::Connection& cn = gcnSecurityDB();
  try {
    db::Transaction transaction(cn);
    write(cn, newLevels, newSaved);
    transaction.commit();
  } catch (const rt::Error& e) {
    ui::reportError(kPlace + QLatin1Char(':') + QLatin1String(step) + QStringLiteral(" Error "), e);
    return false;
  }
  // Reached only after the commit, so both members change together and match the database's state.
  levels = std::move(newLevels);
  saved = std::move(newSaved);
  return true;
}

}  // namespace

frmVantrelSecurity2::frmVantrelSecurity2() : ui::Form(QString::fromLatin1(kName)) {
  setWindowFlags(Qt::Dialog);
  setCaption(QStringLiteral("User Access Levels"));
  grid_ = &addGrid(QStringLiteral("MSHFlexGrid"));
  beginRow();
  factory_ = &addCommandButton(controlarray::kCommandButton, kFactoryDefaults, QStringLiteral("Set To Factory Defaults"));
  end();
  beginRow();
  sortByLevel_ = &addCheckBox(QStringLiteral("Check1"), -1, {}, QStringLiteral("Sort by Access Level"));
  buttons_[kOK] = &addCommandButton(controlarray::kCommandButton, kOK, QStringLiteral("    OK"));
  buttons_[kCancel] = &addCommandButton(controlarray::kCommandButton, kCancel, QStringLiteral("    Cancel"));
  buttons_[kApply] = &addCommandButton(controlarray::kCommandButton, kApply, QStringLiteral("  &Apply"));
  end();
  // The check box at the left, the buttons at the right.
  if (QHBoxLayout* row = rowHolding(formLayout(), sortByLevel_->widget())) row->insertStretch(1, 1);
  // The one-digit editor lies over the grid's cells, not in the form's rows.
  editor_ = &add<ui::TextBox>(controlarray::kTextBox, -1);
  // As a child of the viewport the editor shares the coordinates visualRect returns, so
  // ShowCellEditor can use a cell's rectangle directly.
  editor_->widget()->setParent(grid_->tableWidget()->viewport());
  editor_->setMaxLength(1);
  editor_->widget()->hide();

  QTableWidget* table = grid_->tableWidget();
  table->setMinimumHeight(420);
  // Tab must not walk the cells: the editor's KeyDown handles it and moves by rows, since one
  // column alone is editable.
  table->setTabKeyNavigation(false);
  grid_->setCols(4);
  grid_->setFixedCols(1);
  grid_->setFixedRows(1);
  const char* headings[] = {"", "Menu", "Menu Option", "Access Level"};
  for (int c = 0; c < 4; ++c) grid_->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
  // The heading row stays in sight while the rows scroll: it is shown as the
  // table's header, over the grid's own row 0.
  QStringList labels;
  for (const char* h : headings) labels << QString::fromLatin1(h);
  grid_->showHeader(labels);
  grid_->setColWidth(0, TextWidth(QStringLiteral("        ")) + 120);
  grid_->setColWidth(1, TextWidth(QString(30, QLatin1Char('x'))));
  grid_->setColWidth(2, TextWidth(QString(39, QLatin1Char('x'))));
  grid_->setColWidth(3, TextWidth(QStringLiteral("Access Level ")) + 360);
  // The grid is as wide as its columns and the scroll bar beside them; the
  // factory defaults button spans it.
  table->setMinimumWidth(grid_->widthForColumns());
  factory_->widget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (QHBoxLayout* row = rowHolding(formLayout(), factory_->widget())) {
    // An aligned widget keeps its preferred width in a Qt layout; clearing the alignment lets the
    // expanding size policy fill the row.
    row->setAlignment(factory_->widget(), Qt::Alignment());
    // Counting down keeps the remaining indexes valid while items are taken out. takeAt hands the
    // item over to the caller, hence the delete.
    for (int i = row->count() - 1; i >= 0; --i)
      if (row->itemAt(i)->spacerItem()) delete row->takeAt(i);
  }

  // Wiring by index relies on kOK, kCancel and kApply covering 0, 1 and 2. The factory defaults
  // button lies outside that range and is wired by itself.
  for (int i = 0; i < 3; ++i) buttons_[i]->Click = [this, i] { cmdButton_Click(i); };
  factory_->Click = [this] { cmdButton_Click(kFactoryDefaults); };
  buttons_[kApply]->setEnabled(false);
  sortByLevel_->Click = [this] { Check1_Click(); };
  // A click into the grid, or the focus arriving there, opens the editor.
  grid_->GotFocus = [this] { ShowCellEditor(); };
  // Follows the current cell while the editor is open. Moves made by code set moving_ first;
  // otherwise setRow inside ShowCellEditor would call ShowCellEditor again.
  grid_->RowColChange = [this] {
    if (!moving_ && editor_->widget()->isVisible()) ShowCellEditor();
  };
  // Lets Backspace and the digits 0 to 5 through; any other key is cancelled by zeroing its code.
  // Text that arrives without key presses is checked in TextBox_Change.
  editor_->KeyPress = [](int& KeyAscii) {
    if (KeyAscii == ui::key::Back) return;
    if (KeyAscii < '0' || KeyAscii > '5') KeyAscii = 0;
  };
  editor_->KeyDown = [this](int& KeyCode, int Shift) {
    if (KeyCode != ui::key::Tab) return;
    KeyCode = 0;
    cmdGridNav_GotFocus((Shift & ui::kShiftMask) ? 0 : 1);
  };
  editor_->GotFocus = [this] {
    editor_->setSelStart(0);
    editor_->setSelLength(static_cast<int>(editor_->Text().size()));
  };
  editor_->Change = [this] { TextBox_Change(); };
  editor_->LostFocus = [this] { TextBox_LostFocus(); };
  // The editor is placed for one scroll position, so a scroll by the user closes it. Focus goes to
  // the check box, because the grid's GotFocus would open the editor again. Scrolling done by
  // ShowCellEditor and FillGrid is exempt through moving_.
  QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, table, [this] {
    if (moving_ || !editor_->widget()->isVisible()) return;
    editor_->widget()->hide();
    if (sortByLevel_->widget()->isVisible()) sortByLevel_->widget()->setFocus();
  });
}

ui::CommandButton& frmVantrelSecurity2::cmdButton(int index) const {
  if (index == kFactoryDefaults) return *factory_;
  if (index < 0 || index > 2) throw rt::Error(340, QStringLiteral("Control array element does not exist"));
  return *buttons_[index];
}

// --- loading ----------------------------------------------------------------------------------

bool frmVantrelSecurity2::loadLevels() {
  // Starts from a clean state, so that a second load on the same form object neither ignores
  // clicks nor mixes old levels with new ones.
  mBusy = false;
  mSettingText = false;
  mMenuLevels.clear();
  mSavedLevels.clear();
  try {
    db::Recordset levels;
    levels.Open(gcnSecurityDB(), QStringLiteral("SELECT id, WriteLevel FROM tMenu ORDER BY id"));
    // An empty table is treated as a failure: the error goes to this function's own catch, which
    // reports it and unloads the form.
    if (levels.Eof())
      throw rt::Error(3021, QStringLiteral("The security database holds no menu option (tMenu is empty)."));
    for (; !levels.Eof(); levels.MoveNext())
      mSavedLevels[longOf(levels.Fields(0).Value())] = intOf(levels.Fields(1).Value());

    db::Recordset options;
    options.Open(gcnKivDB(),
                 QStringLiteral("SELECT tMenuDefaults.id, tMenuTop.ParentName, tMenuDefaults.Name, "
                                "tMenuDefaults.SameAs, tMenuDefaults.Hide FROM tMenuDefaults INNER JOIN tMenuTop ON "
                                "tMenuTop.id = tMenuDefaults.ParentID ORDER BY tMenuDefaults.Sequence, "
                                "tMenuDefaults.id"));
    int listed = 0;
    for (; !options.Eof(); options.MoveNext()) {
      MenuLevel m;
      m.id = longOf(options.Fields(0).Value());
      m.parentName = options.Fields(1).Value().text();
      m.name = options.Fields(2).Value().text();
      m.sameAs = longOf(options.Fields(3).Value());
      m.hide = truthOf(options.Fields(4).Value());
      // Listed options are numbered from 1 in menu order and hidden ones get 0: shown, hidden,
      // shown become 1, 0, 2. Hidden options stay in mMenuLevels because a save can still change
      // their level through SameAs.
      m.row = m.hide ? 0 : ++listed;
      const auto saved = mSavedLevels.find(m.id);
      // An option without a tMenu row shows level 0 but has no entry in mSavedLevels, and
      // SaveChanges tells the two apart.
      m.accessLevel = saved == mSavedLevels.end() ? 0 : saved->second;
      mMenuLevels.push_back(m);
    }
    moving_ = true;
    // One row more than the listed options, for the grid's own row 0, which is hidden because the
    // table's header shows the headings.
    grid_->setRows(listed + 1);
    grid_->tableWidget()->setRowHidden(0, true);
    moving_ = false;
    // The option's menu and name are read, not edited: they take the button face.
    const QBrush face = grid_->tableWidget()->palette().brush(QPalette::Button);
    for (int r = 1; r <= listed; ++r)
      for (int c = 1; c <= 2; ++c) {
        // QTableWidget::item returns null for a cell that has no item yet, so the cell is written
        // before its background is set.
        grid_->setTextMatrix(r, c, QString());
        grid_->tableWidget()->item(r, c)->setBackground(face);
      }
  } catch (const rt::Error& e) {
    ui::reportError(kPlace + QStringLiteral(":ShowTheForm Error "), e);
    Unload();
    return false;
  }
  clearDataChanged();
  FillGrid();
  return true;
}

void frmVantrelSecurity2::ShowTheForm() {
  Load();
  if (!loadLevels()) return;
  Show(true);
}

// Column 0 receives the option's menu-order number, not its position in the grid. TextBox_Change
// and refreshLevels find the option by that number, so it must be written along with the other
// cells whatever the sort order.
void frmVantrelSecurity2::FillGrid() {
  std::vector<const MenuLevel*> listed;
  for (const MenuLevel& m : mMenuLevels)
    if (m.row > 0) listed.push_back(&m);
  if (sortByLevel_->Value() == 1) {
    // Highest level first, menu order within a level: options 1, 2 and 3 with levels 2, 5 and 2
    // are shown as 2, 1, 3.
    std::stable_sort(listed.begin(), listed.end(), [](const MenuLevel* a, const MenuLevel* b) {
      if (a->accessLevel != b->accessLevel) return a->accessLevel > b->accessLevel;
      return a->row < b->row;
    });
  } else {
    std::stable_sort(listed.begin(), listed.end(),
                     [](const MenuLevel* a, const MenuLevel* b) { return a->row < b->row; });
  }
  moving_ = true;
  for (size_t i = 0; i < listed.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    if (r >= grid_->Rows()) break;
    grid_->setTextMatrix(r, 0, QString::number(listed[i]->row));
    grid_->setTextMatrix(r, 1, listed[i]->parentName);
    grid_->setTextMatrix(r, 2, listed[i]->name);
    grid_->setTextMatrix(r, kLevelColumn, QString::number(listed[i]->accessLevel));
  }
  if (grid_->Rows() > 1) {
    grid_->setRow(1);
    grid_->setCol(kLevelColumn);
    grid_->tableWidget()->scrollToTop();
  }
  moving_ = false;
}

// Rewrites the levels in place without sorting again, so rows keep their position after a save
// even where the new levels would sort differently.
void frmVantrelSecurity2::refreshLevels() {
  for (int r = 1; r < grid_->Rows(); ++r) {
    const int listedRow = grid_->TextMatrix(r, 0).toInt();
    for (const MenuLevel& m : mMenuLevels)
      if (m.row == listedRow && m.row > 0) grid_->setTextMatrix(r, kLevelColumn, QString::number(m.accessLevel));
  }
}

// --- editing ----------------------------------------------------------------------------------

void frmVantrelSecurity2::ShowCellEditor() {
  // With the heading row alone there is no cell to edit.
  if (grid_->Rows() < 2) return;
  QTableWidget* table = grid_->tableWidget();
  moving_ = true;
  if (grid_->Row() < 1) grid_->setRow(1);
  grid_->setCol(kLevelColumn);
  // Scrolling comes before visualRect is asked, since the rectangle depends on the scroll
  // position.
  table->scrollTo(table->model()->index(grid_->Row(), kLevelColumn));
  moving_ = false;
  mEditRow = grid_->Row();
  mEditCol = kLevelColumn;
  const QRect cell = table->visualRect(table->model()->index(mEditRow, mEditCol));
  QWidget* box = editor_->widget();
  // Inset by two pixels, but grown downwards when the box needs more height than the cell has.
  // With a cell 20 high and a box wanting 24, the bottom moves down 4 and the editor is 22 high;
  // in a taller cell the bottom edge stays put.
  box->setGeometry(cell.adjusted(2, 2, -2, std::max(0, box->sizeHint().height() - cell.height())));
  box->show();
  box->raise();
  // Keeps TextBox_Change from taking the loaded text for an edit, which would enable Apply merely
  // by visiting a cell.
  mSettingText = true;
  editor_->setText(grid_->TextMatrix(mEditRow, mEditCol));
  mSettingText = false;
  box->setFocus();
  editor_->setSelStart(0);
  editor_->setSelLength(static_cast<int>(editor_->Text().size()));
}

void frmVantrelSecurity2::TextBox_Change() {
  if (mSettingText) return;
  const QString text = editor_->Text().trimmed();
  const int row = grid_->Row();
  // An emptied editor changes nothing: the previous level stays.
  if (text.isEmpty() || row < 1) return;
  // Only a level reaches the table, whichever way the text came (a paste too).
  if (text.size() != 1 || text[0] < QLatin1Char('0') || text[0] > QLatin1Char('5')) {
    // Puts the cell's level back in place of the rejected text; the flag stops this assignment
    // from being handled as another edit.
    mSettingText = true;
    editor_->setText(grid_->TextMatrix(row, grid_->Col()));
    mSettingText = false;
    return;
  }
  grid_->setTextMatrix(row, grid_->Col(), text);
  // The grid row is no index into the options: sorted by level, grid row 1 may show option 7, and
  // it is option 7 that must change.
  const int listedRow = grid_->TextMatrix(row, 0).toInt();
  for (MenuLevel& m : mMenuLevels)
    if (m.row == listedRow && m.row > 0) m.accessLevel = text.toInt();
  SetDataChanged();
}

void frmVantrelSecurity2::TextBox_LostFocus() {
  const QString text = editor_->Text().trimmed();
  // Uses the remembered cell, because the grid's current row may have moved on by the time focus
  // is lost. An emptied editor is skipped, so the cell keeps its previous level.
  if (!text.isEmpty() && mEditRow > 0 && mEditRow < grid_->Rows()) grid_->setTextMatrix(mEditRow, mEditCol, text);
}

// Index 1 steps down a row, any other value steps up. With 10 grid rows, heading included,
// stepping down from row 9 leaves the grid for the check box.
void frmVantrelSecurity2::cmdGridNav_GotFocus(int Index) {
  const int row = grid_->Row();
  if (Index == 1) {
    if (row + 1 < grid_->Rows()) {
      moving_ = true;
      grid_->setRow(row + 1);
      moving_ = false;
      ShowCellEditor();
    } else {
      moving_ = true;
      grid_->setRow(grid_->Rows() - 1);
      moving_ = false;
      sortByLevel_->widget()->setFocus();
    }
  } else {
    if (row - 1 > 0) {
      moving_ = true;
      grid_->setRow(row - 1);
      moving_ = false;
      ShowCellEditor();
    } else {
      moving_ = true;
      if (grid_->Rows() > 1) grid_->setRow(1);
      moving_ = false;
      // A disabled button cannot take the focus, so Cancel receives it while nothing has changed.
      if (buttons_[kApply]->Enabled())
        buttons_[kApply]->widget()->setFocus();
      else
        buttons_[kCancel]->widget()->setFocus();
    }
  }
}

void frmVantrelSecurity2::hideEditor() { editor_->widget()->hide(); }

void frmVantrelSecurity2::Check1_Click() {
  // The editor must close before the rows are reordered: losing focus writes its text to mEditRow,
  // which after the sort may belong to another option.
  hideEditor();
  FillGrid();
}

void frmVantrelSecurity2::SetDataChanged() {
  mDataChanged = true;
  buttons_[kApply]->setEnabled(true);
}

void frmVantrelSecurity2::clearDataChanged() {
  mDataChanged = false;
  buttons_[kApply]->setEnabled(false);
}

// --- writing ----------------------------------------------------------------------------------

bool frmVantrelSecurity2::SaveChanges() {
  // Worked on copies: the form's state follows only a committed save.
  const bool written = writeLevels("SaveChanges", mMenuLevels, mSavedLevels,
                                   [](db::Connection& cn, auto& levels, std::map<qint64, int>& saved) {
    auto savedLevel = [&saved](qint64 id) {
      const auto it = saved.find(id);
      return it == saved.end() ? std::optional<int>() : std::optional<int>(it->second);
    };
    const QString update = QStringLiteral("UPDATE tMenu SET ReadLevel = ?, WriteLevel = ? WHERE id = ?");
    for (MenuLevel& m : levels) {
      // A missing saved level compares unequal to any number, so an option without a tMenu row is
      // tried even at level 0.
      if (savedLevel(m.id) == m.accessLevel) continue;
      cn.execute(update, {m.accessLevel, m.accessLevel, m.id});
      // No row was changed, so nothing is recorded as saved and followers are left alone.
      if (cn.changes() == 0) continue;
      const int level = m.accessLevel;
      saved[m.id] = level;
      // The options that follow this one take its level, one step deep.
      for (MenuLevel& follower : levels) {
        // A follower takes the level even if it was edited itself: with the leader set to 5 and
        // the follower to 2, both end at 5. Recording it as saved makes the outer loop skip it
        // later, so its own followers are not touched.
        if (follower.sameAs != m.id) continue;
        cn.execute(update, {level, level, follower.id});
        if (cn.changes() == 0) continue;
        saved[follower.id] = level;
        follower.accessLevel = level;
      }
    }
  });
  if (!written) return false;
  // Followers may have changed without being edited, so their cells are brought up to date here.
  refreshLevels();
  LoadVantrelSecurityDef();
  clearDataChanged();
  return true;
}

bool frmVantrelSecurity2::SetToFactoryDefaults() {
  hideEditor();
  const bool written = writeLevels("SetToFactoryDefaults", mMenuLevels, mSavedLevels,
                                   [](db::Connection& cn, auto& levels, std::map<qint64, int>& saved) {
    db::Recordset defaults;
    defaults.Open(gcnKivDB(), QStringLiteral("SELECT id, ReadLevel, WriteLevel FROM tMenuDefaults ORDER BY id"));
    for (; !defaults.Eof(); defaults.MoveNext()) {
      const qint64 id = longOf(defaults.Fields(0).Value());
      // Kept as database values so that a NULL default is written to tMenu as NULL, while the
      // form's copy holds 0 for it.
      const db::Value readLevel = defaults.Fields(1).Value();
      const db::Value writeLevel = defaults.Fields(2).Value();
      cn.execute(QStringLiteral("UPDATE tMenu SET ReadLevel = ?, WriteLevel = ? WHERE id = ?"),
                 {readLevel, writeLevel, id});
      for (MenuLevel& m : levels)
        if (m.id == id) m.accessLevel = intOf(writeLevel);
      saved[id] = intOf(writeLevel);
    }
  });
  if (!written) return false;
  // Filled anew rather than refreshed, so that a list sorted by level is put in order for the new
  // levels.
  FillGrid();
  LoadVantrelSecurityDef();
  clearDataChanged();
  return true;
}

void frmVantrelSecurity2::cmdButton_Click(int Index) {
  // Drops clicks that arrive while an earlier one is being handled, including those delivered by
  // doEvents below.
  if (mBusy) return;
  mBusy = true;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool close = false;
  switch (Index) {
    case kOK:
      if (!mDataChanged) {
        close = true;
        break;
      }
      switch (ui::msgBox(QStringLiteral("Do you want to save changes?"), ui::Buttons::YesNoCancel,
                         ui::Icon::Question)) {
        // A failed save keeps the form open with its edits.
        case ui::Answer::Yes: close = SaveChanges(); break;
        case ui::Answer::No: close = true; break;
        default: break;
      }
      break;
    // Closes without asking, even when there are unsaved edits.
    case kCancel: close = true; break;
    case kApply: SaveChanges(); break;
    case kFactoryDefaults:
      if (ui::askBeforeDestroying(QStringLiteral("Set Access Levels to Factory Defaults?"), ui::Buttons::YesNo,
                     ui::Icon::Question) == ui::Answer::Yes)
        SetToFactoryDefaults();
      break;
    default: break;
  }
  // The events processed next may destroy the form; the guarded pointer then becomes null and no
  // member may be touched.
  QPointer<frmVantrelSecurity2> self(this);
  app::doEvents();
  if (!self) return;
  mBusy = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // Unloading comes last, after the busy flag and mouse pointer are restored, so nothing uses the
  // form once it has closed.
  if (close) Unload();
}
