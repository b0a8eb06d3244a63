// frmVantrelSecurity2: the menu access level editor. It lists the menu
// options of kiv.mdb's tMenuDefaults (in their Sequence order, or by level)
// with the level each needs in the security database's tMenu, lets a level
// be typed as one digit, saves changed levels (and the options that follow
// a changed one) in one transaction, restores the factory defaults, and
// has the screen access table reloaded after every write.
#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "security/window_ids.h"

class frmVantrelSecurity2 : public ui::Form {
 public:
  static constexpr const char* kName = win::frmVantrelSecurity2.c_str();
  enum Button : int { kOK = 0, kCancel = 1, kApply = 2, kFactoryDefaults = 101 };

  // One option of the working table.
  struct MenuLevel {
    int row = 0;        // position among the listed options in Sequence order; 0 for a hidden one
    qint64 id = 0;
    QString parentName;
    QString name;
    int accessLevel = 0;
    qint64 sameAs = 0;
    bool hide = false;
  };

  frmVantrelSecurity2();

  // Loads the levels and shows the form modally; returns when it has closed.
  void ShowTheForm();
  // The loading part of ShowTheForm; false when loading failed (reported,
  // and the form unloaded).
  bool loadLevels();

  // --- the controls and the form's state, as its handlers see them ---
  ui::Grid& MSHFlexGrid() const { return *grid_; }
  ui::TextBox& TextBox() const { return *editor_; }
  ui::CheckBox& Check1() const { return *sortByLevel_; }
  ui::CommandButton& cmdButton(int index) const;
  const std::vector<MenuLevel>& menuLevels() const { return mMenuLevels; }
  bool dataChanged() const { return mDataChanged; }

  void cmdButton_Click(int Index);
  // Places the one-digit editor over the Access Level cell of the current row.
  void ShowCellEditor();
  void cmdGridNav_GotFocus(int Index);
  void Check1_Click();

 private:
  void FillGrid();
  void SetDataChanged();
  void clearDataChanged();
  bool SaveChanges();
  bool SetToFactoryDefaults();
  void hideEditor();
  // The grid's level cells from the working table, rows where they stand.
  void refreshLevels();
  void TextBox_Change();
  void TextBox_LostFocus();

  ui::Grid* grid_ = nullptr;
  ui::TextBox* editor_ = nullptr;
  ui::CheckBox* sortByLevel_ = nullptr;
  ui::CommandButton* buttons_[3] = {};
  ui::CommandButton* factory_ = nullptr;

  std::vector<MenuLevel> mMenuLevels;
  std::map<qint64, int> mSavedLevels;
  bool mDataChanged = false;
  bool mBusy = false;
  bool mSettingText = false;
  bool moving_ = false;
  int mEditRow = 0;
  int mEditCol = 3;
};
