// frmVantrelSecurity: the editor of the program's own user accounts, the
// operator IDs and passwords the login at start-up checks, each with the
// access level and user group the login takes over. One grid row per
// account (Operator ID, Password shown masked, Access Level, User Group),
// followed by free rows for new accounts; each row remembers the account it
// was loaded from. Save writes every row in one transaction; the third
// button opens the menu access level editor.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "security/window_ids.h"

namespace db { class Connection; }

// The account writes of the accounts editor, which the device security's
// new administrator takes too: a new account (its password row, then its
// look-up row, whose rowid is returned) and a new password, level and group
// of an account's password row.
namespace ProgramAccounts {
qint64 insertAccount(db::Connection& cn, const QString& userName, const QString& storedPassword, int level, int group);
void updatePassword(db::Connection& cn, qint64 passwordId, const QString& storedPassword, int level, int group);
}  // namespace ProgramAccounts

class frmVantrelSecurity : public ui::Form {
 public:
  static constexpr const char* kName = win::frmVantrelSecurity.c_str();
  // Grid columns.
  enum Column : int { kColOperatorId = 1, kColPassword = 2, kColAccessLevel = 3, kColUserGroup = 4 };
  // The grid has at least this many account rows, and never fewer free rows
  // after the last account than kFreeRows.
  static constexpr int kMinAccountRows = 64;
  static constexpr int kFreeRows = 8;
  // What a Password cell holds for a stored password: never the password
  // itself. A digest stands as eight characters; a short password (4
  // characters at most) as one character nobody can type for each of its
  // own, so that the cell shows one asterisk a stored character.
  static inline const QString kStoredPlaceholder = QStringLiteral("********");
  static QString storedPlaceholder(const QString& stored);
  static bool isStoredPlaceholder(const QString& value);

  frmVantrelSecurity();

  // Sets up and fills the grid from the accounts and shows the form modally;
  // returns when it has closed.
  void ShowTheForm();
  // The filling part of ShowTheForm: grid, list and accounts (false when the
  // accounts cannot be read: the failure is reported and the form unloaded).
  bool loadAccounts();

  bool mReadOnly = false;

  // --- the controls and the form's state, as its handlers see them ---
  ui::Grid& MSHFlexGrid() const { return *grid_; }
  ui::ComboBox& ComboBox() const { return *groups_; }
  ui::CommandButton& cmdButton(int i) const { return *buttons_[i]; }
  bool dataChanged() const { return mDataChanged; }
  // A cell's value (a Password cell's typed text, or the placeholder of a stored password).
  QString cellValue(int row, int col) const;
  // The account (its look-up row) a grid row was loaded from or saved to.
  std::optional<qint64> rowAccount(int row) const;
  int accountRows() const { return grid_->Rows() - 1; }

  void cmdButton_Click(int Index);
  void MSHFlexGrid_KeyDown(int& KeyCode, int Shift);
  void MSHFlexGrid_KeyPress(int& KeyAscii);
  void ComboBox_Click();
  void MoveToNextCell();
  void MoveToPreviousCell();

 private:
  void setCellValue(int row, int col, const QString& value);
  void SetUpGrid(int accountRows);
  void SetDataChanged();
  // Makes the cell current without the grid's own cell events.
  void goToCell(int row, int col);
  // Leaves the current cell for that one, as a move of the user's would.
  void stepToCell(int row, int col);
  void leaveCell();
  void enterCell();
  void rowColChange();
  void placeGroupList();
  bool IsDuplicateOperatorId();
  // The first row whose Operator ID an earlier row holds, letter case
  // ignored (0 when none).
  int firstDuplicateRow() const;
  // Warns of accounts that already share an Operator ID in the database.
  void reportDuplicateAccounts();
  bool CheckIncompleteRows();
  // Writes every row in one transaction; false when nothing was saved.
  bool SaveAccounts();

  ui::Grid* grid_ = nullptr;
  ui::ComboBox* groups_ = nullptr;
  ui::CommandButton* buttons_[3] = {};

  std::vector<QString> passwords_;                // a Password cell's value by row
  std::vector<std::optional<qint64>> accounts_;   // the account of each row
  bool mDataChanged = false;
  bool mReplaceOnKey = false;
  QString mCellText;
  int mLastRow = 0;
  int mLastCol = 0;
  bool moving_ = false;        // code moves the current cell
  bool settingList_ = false;   // code sets the User Group list
};
