// The device security screens of the small, older and single-box series
// ("Device Security"): the operators of the device (point type 57, one
// point per operator) in a grid that is never edited itself (a click or
// Enter on a row opens the device user editor on that operator, which
// writes the operator; the screen then reads the list again), and the
// security mode of the local ports (point type 13, one byte per port:
// parameter 21 LOI, 22 COM1, 23 COM2, 27 COM3, 24 LCD; 0 disabled, 1 user ID,
// 2 user access level) as option buttons bound on the kit. Every read and
// write goes through the parent view, a device or a configuration file.
//
//   frmKivSecurity_230  the Marlix 237: early (below "1.40"), standard and
//                       long-logon layouts, five port frames, and from
//                       "1.90" on short logons the one-way switch to
//                       enhanced security;
//   frmKivSecurity      the older types 3, 18 (access levels from "2.21"),
//                       4, 5 (from "2.40"), 8 (from "1.20"), 12 and 13
//                       (never); a port frame for each comm port point;
//   frmKivSecurity_452  the Marlix 452 (types 2 and 16): list rights and LCD
//                       per operator, access levels and port frames from
//                       "1.10".
// Versions compare as texts, character by character.
#pragma once

#include <QStringList>
#include <array>
#include <vector>

#include "dictionary/config_source.h"
#include "formkit/bound_form.h"
#include "formkit/control_arrays.h"
#include "shell/registry.h"
#include "ui/grid.h"

#include "dictionary/device_types.h"

// What the three screens share: the grid and its events, the port frames,
// the buttons and the editor's opening.
class KivOperatorsForm : public BoundForm {
 public:
  static constexpr qint16 kOperators = 57;
  static constexpr qint16 kPortSecurity = 13;
  static constexpr int kPortFrames = 5;
  // The option buttons of each frame: "Disabled", "User ID Enabled", "User Access Level Enabled".
  using OptionIndices = std::array<std::array<int, 3>, kPortFrames>;

  // Prepares the form and opens it (modally when Mode is 1); a form whose
  // operators or options cannot be read closes unshown.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);
  void cmdButtonClick(int index) override;

  // --- what the form shows, as a person and the tests reach it ---
  bool mAccessLevelSupported = false;
  // The operators the view holds (its type-57 points).
  int operators() const { return operators_; }
  // The parameter rows each operator reads, in record order.
  int rowsPerOperator() const { return static_cast<int>(parameters_.size()); }
  const ParameterList& operatorList() const { return mOperatorList; }
  ui::Grid& MSHFlexGrid() const { return control<ui::Grid>(QStringLiteral("MSHFlexGrid")); }
  ui::Frame& Frame(int i) const { return control<ui::Frame>(controlarray::kFrame, i); }
  ui::OptionButton& OptionButton(int i) const { return control<ui::OptionButton>(controlarray::kOptionButton, i); }
  // The option of frame `frame` for mode `mode` (0 to 2).
  ui::OptionButton& portOption(int frame, int mode) const { return OptionButton(options_[frame][mode]); }
  // A grid click on `row`, Enter in the grid and a right click on `row`, as a person makes them.
  void MSHFlexGrid_Click(int row);
  void MSHFlexGrid_KeyPress(int& keyAscii);
  void MSHFlexGrid_RightClick(int row);

 protected:
  KivOperatorsForm(const QString& name, const OptionIndices& options);
  // The frames at the grid's right; the 237 adds its switch below them.
  void buildControls(bool enhancedSecurityBox);
  void beforeLoad() override;
  bool acceptLoad() override;
  void afterLoad() override;

  // The gates of the form's device; false: a device type the form does not serve.
  virtual bool decide() = 0;
  virtual void SetupOperatorGrid() = 0;
  // The cells of every operator row from mOperatorList.
  virtual void fillCells() = 0;
  // The editor's texts for grid row `row`.
  virtual QStringList editorData(int row) const = 0;
  // The grid column of the access level (the count of level-5 operators).
  virtual int accessColumn() const { return 3; }

  // A frame shown and bound, or hidden with its options' tags emptied so that
  // the form engine neither reads nor writes its parameter.
  void bindPortFrame(int frame, bool shown);
  // The operator rows of every operator in mOperatorList, `parameters` per
  // operator, read through the view; the read's result (0: every value read).
  qint16 ReadOperatorList();
  void FillOperatorGrid();
  void fitColumns();
  // The value of operator k's (from 1) record row `offset`, and its text.
  const ParameterValue& recordEntry(int k, int offset) const;
  QString recordValue(int k, int offset) const;
  // The grid's rows and columns laid out: the header, one row per operator
  // (one empty row when there is none), row numbers, widths in sight.
  void layOutGrid(int cols, const QString& format);
  void EditSelectedOperator();
  // Runs the shared button handler; true when the form is to close.
  bool sharedButton(int index, bool& failed);
  // After a button that leaves the form open: the list read again.
  void refreshAfterButton(bool keepEdits);
  void finishButton(bool close);

  std::vector<qint16> parameters_;
  ParameterList mOperatorList;
  int operators_ = 0;
  qint16 kivType_ = -1;
  QString mProtocolVersion;

 private:
  OptionIndices options_;
  bool served_ = false;
  bool enhancedSecurityBox_ = false;
  int shownFrames_ = 0;
};

class frmKivSecurity : public KivOperatorsForm {
 public:
  frmKivSecurity();
  // The device type read when the form opens.
  qint16 mKivType = -1;
  bool showsTimeout() const { return devfamily::isKiv610(mKivType); }

 protected:
  bool decide() override;
  void SetupOperatorGrid() override;
  void fillCells() override;
  QStringList editorData(int row) const override;
};

class frmKivSecurity_452 : public KivOperatorsForm {
 public:
  frmKivSecurity_452();

 protected:
  bool decide() override;
  void SetupOperatorGrid() override;
  void fillCells() override;
  QStringList editorData(int row) const override;
};

class frmKivSecurity_230 : public KivOperatorsForm {
 public:
  enum class Layout { Early, Standard, LongLogon };
  static constexpr int kEnhancedSecurity = 0;
  frmKivSecurity_230();
  void cmdButtonClick(int index) override;

  Layout layout() const { return layout_; }
  bool mLongLogons = false;
  bool mEndProgram = false;
  ui::CheckBox& CheckBox(int i) const { return control<ui::CheckBox>(controlarray::kCheckBox, i); }

 protected:
  bool decide() override;
  void SetupOperatorGrid() override;
  void fillCells() override;
  QStringList editorData(int row) const override;
  int accessColumn() const override { return layout_ == Layout::LongLogon ? 4 : 3; }

 private:
  bool HasSecurityUserProgram();
  // The switch to enhanced security; true when the device switched.
  bool switchToEnhancedSecurity();
  Layout layout_ = Layout::Early;
};

// Puts the three screens into their screen slots (47, 90 and 108).
void registerKivSecurityScreens(WindowRegistry& registry);
