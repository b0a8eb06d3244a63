// The user accounts editor: the grid with its typing rules and cell moves,
// the User Group list over its cell, and the save of every row in one
// transaction to the two account tables.
#include "security/frm_vantrel_security.h"
#include "formkit/control_arrays.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <set>

#include "crypto/sha256_text.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/transaction.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "security/frm_vantrel_security2.h"
#include "shell/feature_context.h"
#include "ui/interaction.h"

namespace {

const QString kPlace = QString::fromLatin1(frmVantrelSecurity::kName);

// Every account: a look-up row and the password row it points to.
const QString kAccountsQuery = QStringLiteral(
    "SELECT tTypeLookup.rowid AS LookupRow, tTypeLookup.User_Name, tTypeLookup2.ID, tTypeLookup2.Password, "
    "tTypeLookup2.Access_Level, tTypeLookup2.UsrGrp FROM tTypeLookup INNER JOIN tTypeLookup2 ON tTypeLookup2.ID = "
    "tTypeLookup.PasswordID ORDER BY tTypeLookup.rowid");

struct Account {
  qint64 lookupRow = 0;
  qint64 passwordId = 0;
};

// The account of a look-up row, when that row is still an account.
std::optional<Account> accountOfRow(db::Connection& cn, qint64 lookupRow) {
  db::Recordset rs;
  rs.Open(cn,
          QStringLiteral("SELECT tTypeLookup.rowid, tTypeLookup2.ID FROM tTypeLookup INNER JOIN tTypeLookup2 ON "
                         "tTypeLookup2.ID = tTypeLookup.PasswordID WHERE tTypeLookup.rowid = ?"),
          {lookupRow});
  if (rs.Eof()) return std::nullopt;
  return Account{rs.Fields(0).Value().toLongLong(), rs.Fields(1).Value().toLongLong()};
}

// The operator IDs more than one look-up row holds, letter case ignored as
// the login ignores it. A database made before the unique index may hold such.
QStringList duplicatedOperatorIds(db::Connection& cn) {
  QStringList out;
  db::Recordset rs;
  rs.Open(cn, QStringLiteral("SELECT min(User_Name) FROM tTypeLookup GROUP BY User_Name COLLATE NOCASE "
                             "HAVING count(*) > 1 ORDER BY 1"));
  for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().text();
  return out;
}

// Gives a database made before it the index that refuses a second account
// of one operator ID, when its rows allow it.
void ensureUniqueOperatorIds(db::Connection& cn) {
  if (!duplicatedOperatorIds(cn).isEmpty()) return;
  cn.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS tTypeLookup_User_Name ON tTypeLookup "
                            "(User_Name COLLATE NOCASE)"));
}

void showDuplicateOperatorId() {
  ui::msgBox(QStringLiteral("Duplicate User IDs are not allowed."), ui::Buttons::OK, ui::Icon::Warning);
}

// The number a level or group cell holds; an empty cell counts 0.
int numberOf(const QString& cell) { return cell.trimmed().isEmpty() ? 0 : cell.trimmed().toInt(); }

// A password no account can hold: 5 to 7 characters, or more than 32.
bool refusedLength(const QString& password) {
  const auto n = password.size();
  return (n >= 5 && n <= 7) || n > 32;
}

void showRefusedPassword() {
  ui::msgBox(QStringLiteral("Passwords must be 4 or less or 8 more more characters."), ui::Buttons::OK,
             ui::Icon::Information);
}

// A grid row the save is to write.
struct PlannedRow {
  int row;
  QString operatorId;
  QString password;
  int level;
  int group;
  std::optional<Account> account;  // the row's own account while it exists
};

// A grid row once written.
struct SavedRow {
  int row;
  qint64 lookupRow;
  bool masked;  // the cell now stands for a stored digest
};

// Every account no row keeps goes first, both of its rows, which frees its
// name for a row that takes it.
void deleteAccountsNotKept(db::Connection& cn, const std::set<qint64>& kept) {
  std::vector<Account> gone;
  {
    db::Recordset rs;
    rs.Open(cn, kAccountsQuery);
    for (; !rs.Eof(); rs.MoveNext()) {
      const qint64 lookupRow = rs.Fields(QStringLiteral("LookupRow")).Value().toLongLong();
      if (!kept.count(lookupRow)) gone.push_back({lookupRow, rs.Fields(QStringLiteral("ID")).Value().toLongLong()});
    }
  }
  for (const Account& a : gone) {
    cn.execute(QStringLiteral("DELETE FROM tTypeLookup WHERE rowid = ?"), {a.lookupRow});
    cn.execute(QStringLiteral("DELETE FROM tTypeLookup2 WHERE ID = ? AND NOT EXISTS (SELECT 1 FROM tTypeLookup "
                              "WHERE PasswordID = ?)"),
               {a.passwordId, a.passwordId});
  }
}

// Writes each row to its own account or to a new one; a row of a refused
// password is left out after the message.
std::vector<SavedRow> writeAccounts(db::Connection& cn, const std::vector<PlannedRow>& planned) {
  std::vector<SavedRow> saved;
  // The accounts saved under a name pass first through one nobody can
  // type, so that two accounts can trade names under the unique index.
  for (const PlannedRow& p : planned)
    if (p.account && (frmVantrelSecurity::isStoredPlaceholder(p.password) || !refusedLength(p.password)))
      cn.execute(QStringLiteral("UPDATE tTypeLookup SET User_Name = ? WHERE rowid = ?"),
                 {QChar(1) + QString::number(p.account->lookupRow), p.account->lookupRow});
  for (const PlannedRow& p : planned) {
    const bool isPlaceholder = frmVantrelSecurity::isStoredPlaceholder(p.password);
    if (!isPlaceholder && refusedLength(p.password)) {
      showRefusedPassword();
      continue;
    }
    if (!p.account) {
      // A placeholder stands for a password stored under another account.
      if (isPlaceholder) continue;
      const qint64 lookupRow =
          ProgramAccounts::insertAccount(cn, p.operatorId, ProgramPasswords::storedForm(p.password), p.level, p.group);
      saved.push_back({p.row, lookupRow, p.password.size() >= 8});
      continue;
    }
    cn.execute(QStringLiteral("UPDATE tTypeLookup SET User_Name = ? WHERE rowid = ?"),
               {p.operatorId, p.account->lookupRow});
    if (isPlaceholder) {
      cn.execute(QStringLiteral("UPDATE tTypeLookup2 SET Access_Level = ?, UsrGrp = ? WHERE ID = ?"),
                 {p.level, p.group, p.account->passwordId});
    } else {
      ProgramAccounts::updatePassword(cn, p.account->passwordId, ProgramPasswords::storedForm(p.password), p.level,
                                      p.group);
    }
    saved.push_back({p.row, p.account->lookupRow, !isPlaceholder && p.password.size() >= 8});
  }
  return saved;
}

}  // namespace

namespace ProgramAccounts {

qint64 insertAccount(db::Connection& cn, const QString& userName, const QString& storedPassword, int level,
                     int group) {
  cn.execute(QStringLiteral("INSERT INTO tTypeLookup2 (Password, Access_Level, UsrGrp) VALUES (?, ?, ?)"),
             {storedPassword, level, group});
  const qint64 passwordId = cn.lastInsertRowId();
  cn.execute(QStringLiteral("INSERT INTO tTypeLookup (User_Name, PasswordID) VALUES (?, ?)"), {userName, passwordId});
  return cn.lastInsertRowId();
}

void updatePassword(db::Connection& cn, qint64 passwordId, const QString& storedPassword, int level, int group) {
  cn.execute(QStringLiteral("UPDATE tTypeLookup2 SET Password = ?, Access_Level = ?, UsrGrp = ? WHERE ID = ?"),
             {storedPassword, level, group, passwordId});
}

}  // namespace ProgramAccounts

frmVantrelSecurity::frmVantrelSecurity() : ui::Form(QString::fromLatin1(kName)) {
  setWindowFlags(Qt::Dialog);
  grid_ = &addGrid(QStringLiteral("MSHFlexGrid"));
  beginRow(true);
  buttons_[0] = &addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("&Save"));
  buttons_[1] = &addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("&Close"));
  buttons_[2] = &addCommandButton(controlarray::kCommandButton, 2, QStringLiteral("&User Access Levels"));
  end();
  // The User Group list lies over the grid's cells, not in the form's rows.
  groups_ = &add<ui::ComboBox>(controlarray::kComboBox, -1);
  groups_->widget()->setParent(grid_->tableWidget()->viewport());
  groups_->widget()->hide();

  QTableWidget* table = grid_->tableWidget();
  table->setMinimumHeight(420);
  table->horizontalHeader()->setStretchLastSection(true);
  table->setTabKeyNavigation(false);
  for (int i = 0; i < 3; ++i) buttons_[i]->Click = [this, i] { cmdButton_Click(i); };
  grid_->KeyDown = [this](int& KeyCode, int Shift) { MSHFlexGrid_KeyDown(KeyCode, Shift); };
  grid_->KeyPress = [this](int& KeyAscii) { MSHFlexGrid_KeyPress(KeyAscii); };
  grid_->LeaveCell = [this] {
    if (!moving_) leaveCell();
  };
  grid_->EnterCell = [this] {
    if (!moving_) enterCell();
  };
  grid_->RowColChange = [this] {
    if (!moving_) rowColChange();
  };
  groups_->Click = [this] { ComboBox_Click(); };
  // The keys that move through the cells move from the list as from the grid.
  groups_->KeyDown = [this](int& KeyCode, int Shift) {
    if (KeyCode != ui::key::Tab && KeyCode != ui::key::Return) return;
    const bool back = (Shift & ui::kShiftMask) != 0;
    if (KeyCode == ui::key::Return && mReadOnly) return;
    KeyCode = 0;
    if (back)
      MoveToPreviousCell();
    else
      MoveToNextCell();
  };
  QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, table, [this] {
    if (!moving_) groups_->widget()->hide();
  });
}

namespace {
// Stands for one character of a stored short password; the grid takes no such key.
constexpr QChar kStoredCharacter(0x01);
}  // namespace

QString frmVantrelSecurity::storedPlaceholder(const QString& stored) {
  if (stored.isEmpty()) return {};
  if (stored.size() > 4) return kStoredPlaceholder;
  return QString(stored.size(), kStoredCharacter);
}

bool frmVantrelSecurity::isStoredPlaceholder(const QString& value) {
  if (value == kStoredPlaceholder) return true;
  return !value.isEmpty() && value.size() <= 4 && value.count(kStoredCharacter) == value.size();
}

QString frmVantrelSecurity::cellValue(int row, int col) const {
  if (col == kColPassword) return row >= 0 && row < static_cast<int>(passwords_.size()) ? passwords_[row] : QString();
  return grid_->TextMatrix(row, col);
}

void frmVantrelSecurity::setCellValue(int row, int col, const QString& value) {
  if (col == kColPassword) {
    passwords_[static_cast<size_t>(row)] = value;
    grid_->setTextMatrix(row, col, QString(value.size(), QLatin1Char('*')));
  } else {
    grid_->setTextMatrix(row, col, value);
  }
  if (col == kColAccessLevel || col == kColUserGroup)
    if (QTableWidgetItem* item = grid_->tableWidget()->item(row, col)) item->setTextAlignment(Qt::AlignCenter);
}

std::optional<qint64> frmVantrelSecurity::rowAccount(int row) const {
  if (row < 1 || row >= static_cast<int>(accounts_.size())) return std::nullopt;
  return accounts_[static_cast<size_t>(row)];
}

void frmVantrelSecurity::SetUpGrid(int accountRows) {
  moving_ = true;
  grid_->setRows(accountRows + 1);
  grid_->setCols(5);
  grid_->setFixedRows(1);
  grid_->setFixedCols(1);
  grid_->Clear();
  const char* headings[] = {"", "Operator ID", "Password", "Access Level", "User Group"};
  for (int c = 0; c < 5; ++c) grid_->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
  grid_->setColWidth(0, TextWidth(QStringLiteral("     ")) + 120);
  grid_->setColWidth(kColOperatorId, 3000);
  grid_->setColWidth(kColPassword, 3000);
  grid_->setColWidth(kColAccessLevel, TextWidth(QStringLiteral("Access Level  ")) + 240);
  grid_->setColWidth(kColUserGroup, TextWidth(QStringLiteral("User Group  ")) + 240);
  // The heading row stays in sight while the rows scroll: it is shown as the
  // table's header, over the grid's own row 0.
  QTableWidget* table = grid_->tableWidget();
  QStringList labels;
  for (const char* h : headings) labels << QString::fromLatin1(h);
  grid_->showHeader(labels);
  table->setRowHidden(0, true);
  // The grid is as wide as its columns and the scroll bar beside them.
  table->setMinimumWidth(grid_->widthForColumns());
  grid_->setRow(1);
  grid_->setCol(1);
  moving_ = false;
  passwords_.assign(static_cast<size_t>(accountRows + 1), QString());
  accounts_.assign(static_cast<size_t>(accountRows + 1), std::nullopt);
}

bool frmVantrelSecurity::loadAccounts() {
  setCaption(ui::appTitle() + QStringLiteral(" Security"));
  groups_->Clear();
  for (int i = 0; i <= 15; ++i) groups_->AddItem(QString::number(i));
  try {
    struct Loaded {
      qint64 lookupRow;
      QString name, password, level, group;
    };
    std::vector<Loaded> loaded;
    db::Recordset rs;
    rs.Open(gcnKivTypesDB(), kAccountsQuery);
    for (; !rs.Eof(); rs.MoveNext())
      loaded.push_back({rs.Fields(QStringLiteral("LookupRow")).Value().toLongLong(),
                        rs.Fields(QStringLiteral("User_Name")).Value().text(),
                        rs.Fields(QStringLiteral("Password")).Value().text(),
                        rs.Fields(QStringLiteral("Access_Level")).Value().text(),
                        rs.Fields(QStringLiteral("UsrGrp")).Value().text()});
    // Every account is shown, followed by free rows: none is deleted unseen.
    SetUpGrid(std::max<int>(kMinAccountRows, static_cast<int>(loaded.size()) + kFreeRows));
    int row = 1;
    for (const Loaded& a : loaded) {
      setCellValue(row, kColOperatorId, a.name);
      // A stored password, short or digest, never comes into the grid.
      setCellValue(row, kColPassword, storedPlaceholder(a.password));
      setCellValue(row, kColAccessLevel, a.level);
      setCellValue(row, kColUserGroup, a.group);
      accounts_[static_cast<size_t>(row)] = a.lookupRow;
      ++row;
    }
  } catch (const rt::Error& e) {
    ui::reportError(kPlace + QStringLiteral(":ShowTheForm Error "), e);
    Unload();
    return false;
  }
  reportDuplicateAccounts();
  mDataChanged = false;
  mReplaceOnKey = true;
  mCellText = cellValue(1, 1);
  mLastRow = 0;
  mLastCol = 0;
  buttons_[0]->setEnabled(false);
  return true;
}

void frmVantrelSecurity::reportDuplicateAccounts() {
  db::Connection& cn = gcnKivTypesDB();
  QStringList duplicated;
  try {
    duplicated = duplicatedOperatorIds(cn);
    if (duplicated.isEmpty() && !mReadOnly) ensureUniqueOperatorIds(cn);
  } catch (const rt::Error&) {
    // A database that cannot take the index now still has the check on Save.
  }
  if (duplicated.isEmpty()) return;
  // Both accounts stay as they are, shown in the grid: which one goes is the
  // administrator's choice, never merged unseen.
  QStringList quoted;
  for (const QString& id : duplicated) quoted << QLatin1Char('"') + id + QLatin1Char('"');
  ui::msgBox(QStringLiteral("More than one account has the Operator ID ") + quoted.join(QStringLiteral(", ")) +
                 QStringLiteral(" (letter case ignored), and each of their passwords logs in under it. Rename or "
                                "delete all but one of them, then save."),
             ui::Buttons::OK, ui::Icon::Warning);
}

int frmVantrelSecurity::firstDuplicateRow() const {
  for (int r = 2; r < grid_->Rows(); ++r) {
    const QString id = cellValue(r, kColOperatorId).trimmed();
    if (id.isEmpty()) continue;
    for (int earlier = 1; earlier < r; ++earlier)
      if (cellValue(earlier, kColOperatorId).trimmed().compare(id, Qt::CaseInsensitive) == 0) return r;
  }
  return 0;
}

void frmVantrelSecurity::ShowTheForm() {
  Load();
  if (!loadAccounts()) return;
  Show(true);
}

void frmVantrelSecurity::SetDataChanged() {
  mDataChanged = true;
  buttons_[0]->setEnabled(true);
}

// --- typing and keys ---------------------------------------------------------------------

void frmVantrelSecurity::MSHFlexGrid_KeyPress(int& KeyAscii) {
  const int typed = KeyAscii;
  // The grid itself takes no typed character: every one is the editor's.
  KeyAscii = 0;
  const int row = grid_->Row();
  const int col = grid_->Col();
  if (mReadOnly || col == 0 || row == 0) return;
  QString value = cellValue(row, col);
  if (typed == ui::key::Back) {
    if (!value.isEmpty()) {
      // A stored short password is taken back whole: a part of it is no password.
      if (col == kColPassword && value.size() <= 4 && isStoredPlaceholder(value)) value.clear();
      else value.chop(1);
      setCellValue(row, col, value);
      SetDataChanged();
    }
    return;
  }
  bool inRange = false;
  int limit = 0;
  switch (col) {
    case kColOperatorId:
      inRange = typed >= 32 && typed <= 126;
      limit = 30;
      break;
    case kColPassword:
      inRange = typed >= 32 && typed <= 126;
      limit = 32;
      break;
    case kColAccessLevel:
      inRange = typed >= '0' && typed <= '6';
      limit = 1;
      break;
    case kColUserGroup:
      inRange = typed >= '0' && typed <= '9';
      limit = 2;
      break;
    default: break;
  }
  if (!inRange) return;
  if (mReplaceOnKey) {
    mReplaceOnKey = false;
    value.clear();
  }
  // A key typed over a stored short password begins a new one: the stand-in
  // characters are no part of what is typed.
  if (col == kColPassword && value.size() <= 4 && isStoredPlaceholder(value)) value.clear();
  if (value.size() >= limit) return;
  SetDataChanged();
  setCellValue(row, col, value + QChar(static_cast<char16_t>(typed)));
}

void frmVantrelSecurity::MSHFlexGrid_KeyDown(int& KeyCode, int Shift) {
  const bool shift = (Shift & ui::kShiftMask) != 0;
  // Tab and Shift+Tab move through the cells without leaving the grid, for
  // a reader too.
  if (KeyCode == ui::key::Tab) {
    KeyCode = 0;
    if (shift)
      MoveToPreviousCell();
    else
      MoveToNextCell();
    return;
  }
  const int row = grid_->Row();
  const int col = grid_->Col();
  if (mReadOnly || col == 0) return;
  switch (KeyCode) {
    case ui::key::Return:
      KeyCode = 0;
      if (shift)
        MoveToPreviousCell();
      else
        MoveToNextCell();
      break;
    case ui::key::Escape:
      KeyCode = 0;
      if (!mCellText.isEmpty()) setCellValue(row, col, mCellText);
      break;
    case ui::key::Delete: {
      KeyCode = 0;
      const int lastRow = grid_->RowSel();
      const int lastCol = grid_->ColSel();
      for (int r = row; r <= lastRow; ++r)
        for (int c = col; c <= lastCol; ++c) {
          if (cellValue(r, c).isEmpty()) continue;
          setCellValue(r, c, QString());
          SetDataChanged();
        }
      break;
    }
    default: break;
  }
}

// --- moving through the cells ----------------------------------------------------------------

void frmVantrelSecurity::goToCell(int row, int col) {
  moving_ = true;
  grid_->setRow(row);
  grid_->setCol(col);
  moving_ = false;
  if (QTableWidgetItem* item = grid_->tableWidget()->item(row, col))
    grid_->tableWidget()->scrollToItem(item);
  else
    grid_->tableWidget()->scrollTo(grid_->tableWidget()->model()->index(row, col));
}

void frmVantrelSecurity::MoveToNextCell() {
  const int row = grid_->Row();
  const int col = grid_->Col();
  int targetRow = row;
  int targetCol = col + 1;
  if (col >= kColUserGroup) {
    targetRow = row + 1;
    targetCol = kColOperatorId;
  }
  if (col < 1) targetCol = kColOperatorId;
  if (targetRow >= grid_->Rows()) return;
  stepToCell(targetRow, targetCol);
}

void frmVantrelSecurity::MoveToPreviousCell() {
  const int row = grid_->Row();
  const int col = grid_->Col();
  int targetRow = row;
  int targetCol = col - 1;
  if (col <= kColOperatorId) {
    targetRow = row - 1;
    targetCol = kColUserGroup;
  }
  if (targetRow < 1) return;
  stepToCell(targetRow, targetCol);
}

void frmVantrelSecurity::stepToCell(int row, int col) {
  leaveCell();
  goToCell(row, col);
  enterCell();
  rowColChange();
}

void frmVantrelSecurity::leaveCell() {
  mLastRow = grid_->Row();
  mLastCol = grid_->Col();
}

void frmVantrelSecurity::enterCell() {
  if (IsDuplicateOperatorId()) return;
  mCellText = cellValue(grid_->Row(), grid_->Col());
}

bool frmVantrelSecurity::IsDuplicateOperatorId() {
  if (mLastCol != kColOperatorId || mLastRow < 1 || mLastRow >= grid_->Rows()) return false;
  const QString left = cellValue(mLastRow, kColOperatorId).trimmed();
  if (left.isEmpty()) return false;
  // As the save finds an account: letter case does not count.
  for (int r = 1; r < grid_->Rows(); ++r) {
    if (r == mLastRow) continue;
    if (cellValue(r, kColOperatorId).trimmed().compare(left, Qt::CaseInsensitive) != 0) continue;
    showDuplicateOperatorId();
    goToCell(mLastRow, kColOperatorId);
    groups_->widget()->hide();
    mReplaceOnKey = true;
    mCellText = cellValue(mLastRow, kColOperatorId);
    grid_->widget()->setFocus();
    return true;
  }
  return false;
}

void frmVantrelSecurity::rowColChange() {
  if (grid_->Col() == kColUserGroup) {
    placeGroupList();
    return;
  }
  mReplaceOnKey = true;
  groups_->widget()->hide();
  grid_->widget()->setFocus();
}

void frmVantrelSecurity::placeGroupList() {
  const int row = grid_->Row();
  QTableWidget* table = grid_->tableWidget();
  settingList_ = true;
  groups_->setEnabled(false);
  const QRect cell = table->visualRect(table->model()->index(row, kColUserGroup));
  QWidget* list = groups_->widget();
  list->setGeometry(cell.adjusted(0, 0, 0, std::max(0, list->sizeHint().height() - cell.height())));
  groups_->setListIndex(0);
  const QString wanted = QString::number(numberOf(cellValue(row, kColUserGroup)));
  for (int i = 0; i < groups_->ListCount(); ++i)
    if (groups_->List(i) == wanted) {
      groups_->setListIndex(i);
      break;
    }
  groups_->setEnabled(true);
  settingList_ = false;
  list->show();
  list->raise();
  list->setFocus();
}

void frmVantrelSecurity::ComboBox_Click() {
  if (settingList_ || !groups_->Enabled() || mReadOnly) return;
  const int row = grid_->Row();
  if (row < 1 || grid_->Col() != kColUserGroup) return;
  if (groups_->Text() == cellValue(row, kColUserGroup)) return;
  setCellValue(row, kColUserGroup, groups_->Text());
  SetDataChanged();
}

// --- saving -------------------------------------------------------------------------------------

bool frmVantrelSecurity::CheckIncompleteRows() {
  bool asked = false;
  for (int r = 1; r < grid_->Rows(); ++r) {
    const bool noId = cellValue(r, kColOperatorId).isEmpty();
    const bool noPassword = cellValue(r, kColPassword).isEmpty();
    if (noId == noPassword) continue;
    if (!asked) {
      const ui::Answer a =
          ui::msgBox(QStringLiteral("Operator IDs without a Password or \r\nPasswords without an Operator ID will "
                                    "not be saved."),
                     ui::Buttons::OKCancel, ui::Icon::Warning, QStringLiteral("Warning"));
      if (a == ui::Answer::Cancel) return false;
      asked = true;
    }
    setCellValue(r, kColOperatorId, QString());
    setCellValue(r, kColPassword, QString());
  }
  return true;
}

bool frmVantrelSecurity::SaveAccounts() {
  // Each Operator ID names one account. The check on leaving a cell misses a
  // row renamed and saved without leaving it, so the save checks every row.
  if (const int duplicate = firstDuplicateRow()) {
    showDuplicateOperatorId();
    goToCell(duplicate, kColOperatorId);
    groups_->widget()->hide();
    mReplaceOnKey = true;
    mCellText = cellValue(duplicate, kColOperatorId);
    return false;
  }
  std::vector<SavedRow> saved;
  db::Connection& cn = gcnKivTypesDB();
  try {
    db::Transaction transaction(cn);
    std::vector<PlannedRow> planned;
    std::set<qint64> kept;
    for (int r = 1; r < grid_->Rows(); ++r) {
      const QString operatorId = cellValue(r, kColOperatorId).trimmed();
      if (operatorId.isEmpty()) continue;
      std::optional<Account> account;
      // A row keeps its own account, renamed or not; a row without one makes
      // a new account, never takes over another row's.
      if (const std::optional<qint64> own = accounts_[static_cast<size_t>(r)]) account = accountOfRow(cn, *own);
      if (account) kept.insert(account->lookupRow);
      planned.push_back({r, operatorId, cellValue(r, kColPassword), numberOf(cellValue(r, kColAccessLevel)),
                         numberOf(cellValue(r, kColUserGroup)), account});
    }
    deleteAccountsNotKept(cn, kept);
    saved = writeAccounts(cn, planned);
    // A database that held a duplicate before gets its index once the
    // administrator has resolved it.
    ensureUniqueOperatorIds(cn);
    // With no account left the login would bring back the user database's accounts.
    if (cn.scalar(QStringLiteral("SELECT count(*) FROM tTypeLookup INNER JOIN tTypeLookup2 ON tTypeLookup2.ID = "
                                 "tTypeLookup.PasswordID"))
            .toLongLong() == 0) {
      transaction.rollback();
      ui::msgBox(QStringLiteral("The accounts were not saved: at least one Operator ID with a Password must "
                                "remain."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    transaction.commit();
  } catch (const rt::Error& e) {
    ui::reportError(kPlace + QStringLiteral(":SaveAccounts Error "), e);
    return false;
  }
  // Committed: each row now stands for the account it was saved to.
  for (int r = 1; r < grid_->Rows(); ++r)
    if (cellValue(r, kColOperatorId).trimmed().isEmpty()) accounts_[static_cast<size_t>(r)].reset();
  // An empty level or group was stored as 0: the grid shows it so, and the
  // administrator is told which accounts took which default.
  QStringList defaulted;
  for (const SavedRow& s : saved) {
    accounts_[static_cast<size_t>(s.row)] = s.lookupRow;
    if (s.masked) setCellValue(s.row, kColPassword, kStoredPlaceholder);
    QStringList took;
    for (const auto& [col, caption] :
         {std::pair{int{kColAccessLevel}, "Access Level"}, std::pair{int{kColUserGroup}, "User Group"}})
      if (cellValue(s.row, col).trimmed().isEmpty()) {
        setCellValue(s.row, col, QStringLiteral("0"));
        took << QLatin1String(caption) + QStringLiteral(" 0");
      }
    if (!took.isEmpty())
      defaulted << QLatin1Char('"') + cellValue(s.row, kColOperatorId).trimmed() + QStringLiteral("\": ") +
                       took.join(QStringLiteral(", "));
  }
  if (!defaulted.isEmpty())
    ui::msgBox(QStringLiteral("Saved without an Access Level or a User Group, these accounts took the defaults:") +
                   rt::kCrLf + defaulted.join(rt::kCrLf),
               ui::Buttons::OK, ui::Icon::Information);
  return true;
}

// --- buttons --------------------------------------------------------------------------------------

void frmVantrelSecurity::cmdButton_Click(int Index) {
  switch (Index) {
    case 0:
      if (mReadOnly) return;
      groups_->widget()->hide();
      if (!CheckIncompleteRows()) return;
      if (!SaveAccounts()) return;
      mDataChanged = false;
      buttons_[0]->setEnabled(false);
      break;
    case 1:
      if (mDataChanged && !mReadOnly) {
        const ui::Answer a = ui::msgBox(QStringLiteral("Do you want to save changes?"), ui::Buttons::YesNo,
                                        ui::Icon::Question);
        if (a == ui::Answer::Yes) {
          groups_->widget()->hide();
          // A refused or failed save keeps the form open with its edits.
          if (!CheckIncompleteRows()) return;
          if (!SaveAccounts()) return;
        }
      }
      Unload();
      break;
    case 2: {
      if (mReadOnly) return;
      auto* levels = new frmVantrelSecurity2;
      levels->ShowTheForm();
      break;
    }
    default: break;
  }
}
