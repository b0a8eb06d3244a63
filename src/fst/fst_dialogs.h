// The FST editor's small modal dialogs: the command picker ("FST Commands",
// every command by category, the history commands greyed where the device
// cannot run them), the version and description of an FST before a
// download ("FST Details") and where to save a changed FST of a
// configuration file ("Save FST n").
#pragma once

#include "ui/form.h"

#include <QString>
#include <vector>

class ViewAccess;

namespace ui {
class Grid;
class CommandButton;
class TextBox;
class OptionButton;
}  // namespace ui

namespace fst {
class FstCommandTable;
}

class frmFstCommands : public ui::Form {
 public:
  explicit frmFstCommands(const fst::FstCommandTable& commands);

  // The mnemonic chosen, or `sCmd` unchanged when the user cancels.
  QString SelectFstCommand(const ViewAccess* view, const QString& sCmd);

  ui::Grid& grdCmd() const;
  ui::CommandButton& cmdButton(int index) const;
  // Whether a grid row's command can be chosen.
  bool rowAvailable(int row) const;
  void cmdButton_Click(int index);
  void grdCmd_DblClick(int row);
  // The picker while one is up, else null.
  static frmFstCommands* shown();

 private:
  void selectRow(int row);
  const fst::FstCommandTable& commands_;
  std::vector<bool> available_;
  QString choice_;
  bool cancelled_ = true;
};

class frmFstDetails : public ui::Form {
 public:
  frmFstDetails();
  // 1 on OK (the texts then hold what was typed), 2 when cancelled.
  static int ShowTheForm(QString& sVersion, QString& sDescription, int versionLength = 4);
  ui::TextBox& TextBox(int index) const;
  void cmdButton_Click(int index);
  static frmFstDetails* shown();

 private:
  int result_ = 2;
};

class frmSaveFst : public ui::Form {
 public:
  frmSaveFst();
  // The save choice: 1 .fst file, 2 configuration file, 3 both, 99 cancelled.
  static int ShowTheForm(int iFstNum, bool bFstErrors = false);
  ui::OptionButton& opSaveFST(int index) const;
  void cmdButton_Click(int index);
  static frmSaveFst* shown();

 private:
  int choice_ = 1;
};
