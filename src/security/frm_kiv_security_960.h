// frmKivSecurity_960 ("Device Security"): the security screen of the
// flagship series. Four pages: the device's users (operator ID, password
// mask, access level, keypad PIN; a row opens the device user editor), the
// names of the twenty security groups, the security mode and inactivity
// time-out of the six comm ports (both bound on the kit), and the
// membership of every user in the groups as a matrix of check boxes. On a
// device that still runs short logons it offers the one-way switch to
// enhanced security: a new administrator, written with its password's
// digest enciphered under a session key, then the switch, after which the
// program ends so that the engineer reconnects with the new credentials.
//
// What the device type and version give (versions compared as texts):
//   users 64 / 32 / 16: type 6 from "3.90" / "3.30", type 11 from "2.60" /
//   "2.20", type 15 from "1.70" / "1.10"; access levels and port security:
//   type 6 from "1.21", types 11 and 15 always; groups: type 6 from "1.50",
//   11 and 15 always; inactivity time-out: type 6 from "3.20", 11 from
//   "2.20", 15 from "1.10".
#pragma once

#include <QScrollBar>
#include <optional>
#include <vector>

#include "dictionary/config_source.h"
#include "formkit/bound_form.h"
#include "formkit/control_arrays.h"
#include "shell/registry.h"
#include "ui/grid.h"

class frmKivSecurity_960 : public BoundForm {
 public:
  // The enhanced-security box, of the same array as the matrix.
  static constexpr int kEnhancedSecurity = 1280;
  static constexpr int kGroups = 20;
  static constexpr int kMatrixUsers = 64;
  // The first port time-out box (TextBox 20 to 25: LOI, COM1 to COM5).
  static constexpr int kFirstTimeout = 20;
  static constexpr int kPorts = 6;
  enum Page : int { kUsersPage = 0, kGroupsPage = 1, kPortsPage = 2, kSummaryPage = 3 };

  frmKivSecurity_960();

  // Prepares the form and opens it (modally when Mode is 1); a form whose
  // users cannot be read closes unshown.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);
  // Opens the device user editor for the grid's current row.
  void ShowUserIdPswdForm();
  void cmdButtonClick(int index) override;

  // --- what the form found and shows, as a person and the tests reach it ---
  int mNumUsers = 16;
  bool mAccessLevelSupported = false;
  bool mGroupSecuritySupported = false;
  bool mInactivityTimeoutSupported = false;
  bool mLongLogons = false;
  // The users the device holds (its type-92 points), at most mNumUsers.
  int users() const { return users_; }
  bool mEndProgram = false;
  ui::Grid& MSHFlexGrid() const { return control<ui::Grid>(QStringLiteral("MSHFlexGrid")); }
  ui::CheckBox& CheckBox(int i) const { return control<ui::CheckBox>(controlarray::kCheckBox, i); }
  ui::TextBox& TextBox(int i) const { return control<ui::TextBox>(controlarray::kTextBox, i); }
  ui::Label& hintLabel(int i) const { return control<ui::Label>(QStringLiteral("lblHint"), i); }
  ui::Label& userLabel(int u) const { return control<ui::Label>(QStringLiteral("lblUser"), u); }
  bool pageSelectable(int page) const;
  // A grid click on `row` and a key typed in the grid, as a person makes them.
  void MSHFlexGrid_Click(int row);
  void MSHFlexGrid_KeyPress(int& keyAscii);
  // The hints of a matrix box the pointer is over.
  void matrixHover(int index);
  // The matrix rows a page shows, and the first row shown.
  static constexpr int kMatrixPage = 16;
  QScrollBar* matrixScrollBar() const { return matrixScroll_; }

 protected:
  void beforeLoad() override;
  bool acceptLoad() override;
  void afterLoad() override;
  void tabClicked() override;

 private:
  qint16 ReadOperatorList();
  void SetupOperatorGrid();
  void FillOperatorGrid();
  // The grid's rows only (the matrix and the edits on the other pages stay).
  void fillGridRows();
  bool GetGroupDef(qint16 user, std::vector<int>& groups);
  bool SetGroupDef(qint16 user, const std::vector<int>& groups);
  // True when every changed user's groups were written.
  bool SaveGroupMembership();
  // The enhanced security opt-in; true when the device switched.
  bool optIn();
  void buildUsersPage();
  void buildGroupsPage();
  void buildPortsPage();
  void buildSummaryPage();
  qint16 idParameter() const { return mLongLogons ? 26 : 0; }

  void showMatrixRows();
  int users_ = 0;
  QScrollBar* matrixScroll_ = nullptr;
  ParameterList mOperatorList;
  std::vector<std::optional<PointValues>> mUserPoints;  // by user, from 0
};

// Puts the flagship series' device security screen into its screen slot (52).
void registerKivSecurity960(WindowRegistry& registry);
