// The LCD user lists of the Marlix 237: the standard lists (point type 43,
// one list of 16 lines a point) and the BLM list (point type 88, one line a
// point, 48 lines on three tabs, its title and scroll time in point 4 of the
// module points). Each line names a device parameter, a text and a units
// text; picking the parameter names the line, and for the ten meter values
// the units follow the device's unit system and are locked (protocol version
// later than 1.00, the menu's gate of the BLM and chart lists; earlier
// devices show no units labels and take every units text typed).
#pragma once

#include "formkit/point_form.h"
#include "forms/settings/user_list_units.h"

// What the standard and the BLM list share: the lines, their units and their pickers.
class UserList230Form : public PointForm {
 public:
  // The units box of the line whose text box is TextBox(line).
  ui::TextBox& unitsBoxOf(int line) const { return TextBox(line + unitsOffset_); }
  ui::TextBox& parameterBoxOf(int line) const { return TextBox(line + parameterOffset_); }
  // True when the lines take their units from the unit table (protocol version later than 1.00).
  bool looksUpUnits() const { return looksUpUnits_; }

 protected:
  UserList230Form(const QString& name, const QString& caption, qint16 pointType, int unitsOffset,
                  int parameterOffset);

  // The text-box index of every line, and the line of a "..." button (-1 for none).
  virtual std::vector<int> lines() const = 0;
  virtual int lineOfButton(int index) const = 0;
  // The labels shown only with the units look-up.
  virtual std::vector<int> unitLabels() const = 0;

  void beforeLoad() override;
  void updateDerivedControls() override;
  void ownButtonClicked(int index) override;
  void unloadStep() override;

  // The unit look-up of one line: the ten meter values fill and lock its
  // units box, any other parameter leaves it editable.
  void updateUnits(int line, const QString& tlpText);

 private:
  const int unitsOffset_;
  const int parameterOffset_;
  bool looksUpUnits_ = false;
  bool unitsRead_ = false;
  userlists::MeterUnits units_;
};

class frmUserList_230 : public UserList230Form {
 public:
  static constexpr int kLines = 16;
  // The "..." button of line n (from 1) is kFirstPicker + n - 1.
  static constexpr int kFirstPicker = 101;
  frmUserList_230();

 protected:
  std::vector<int> lines() const override;
  int lineOfButton(int index) const override;
  std::vector<int> unitLabels() const override { return {18, 20, 21, 22}; }
};

class frmUserListBLM_230 : public UserList230Form {
 public:
  static constexpr int kLines = 48;
  static constexpr int kFirstPicker = 101;
  // The text box of line n (from 1): 48 per tab apart, 16 lines a tab.
  static int textBoxOfLine(int n) { return 48 * ((n - 1) / 16) + (n - 1) % 16; }
  frmUserListBLM_230();

 protected:
  std::vector<int> lines() const override;
  int lineOfButton(int index) const override;
  std::vector<int> unitLabels() const override { return {18, 20, 21, 22, 48, 78}; }
  // The scroll time takes what the display scrolls by: a byte of seconds.
  bool validateTextBox(ui::TextBox& box) override;

 public:
  static constexpr int kTitleBox = 144;
  static constexpr int kScrollTimeBox = 145;
  static constexpr int kLongestScrollTime = 255;
};
