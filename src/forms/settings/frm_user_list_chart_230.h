// "LCD User List - Chart": the chart list of the Marlix 237's LCD, 16
// entries, each a point of point type 89 shown all at once. An entry draws
// its value from the standard history, the extended history or a live
// parameter (its data source), names the history point and the data point,
// and carries a text, a units text and an automatic or manual scale. The
// "..." button of a history entry opens the history point picker; that of a
// live entry the TLP selector limited to numeric parameters. Picking a data
// point names the entry and, for the ten meter values of the user lists,
// fills its units (the rate's volume part: "MCF" of "MCF/Day"); the units
// stay the user's to edit. The form only configures the device's chart.
#pragma once

#include "formkit/point_form.h"
#include "forms/settings/user_list_units.h"

#include <QPointer>

class frmHistorySelectChart_230;

class frmUserListChart_230 : public PointForm {
 public:
  static constexpr int kEntries = 16;
  // The "..." button of entry n (from 1) is kFirstPicker + n - 1.
  static constexpr int kFirstPicker = 101;
  // The data sources, as the entries' lists carry them.
  static constexpr int kStandardHistory = 0;
  static constexpr int kExtendedHistory = 1;
  static constexpr int kLiveValue = 2;

  frmUserListChart_230();
  ~frmUserListChart_230() override;

  // The controls of entry i (from 0).
  ui::ComboBox& sourceList(int i) const { return ComboBox(i); }
  ui::TextBox& historyBox(int i) const { return TextBox(80 + i); }
  ui::TextBox& dataPointBox(int i) const { return TextBox(16 + i); }
  ui::TextBox& textBox(int i) const { return TextBox(i); }
  ui::TextBox& unitsBox(int i) const { return TextBox(32 + i); }
  ui::TextBox& highBox(int i) const { return TextBox(48 + i); }
  ui::TextBox& lowBox(int i) const { return TextBox(64 + i); }
  // The history point picker while this form has one (made at its first use).
  frmHistorySelectChart_230* historyPicker() const;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  void ownButtonClicked(int index) override;
  void unloadStep() override;

 private:
  // Auto greys the entry's scale boxes and hides their values; Manual makes them editable.
  void SetScalingControls(int index);
  // The chart's unit look-up of entry i: a meter value's units (before any
  // "/"), never locked; then the entry's text from the data point's name.
  void UpdateUnits(int entry, const QString& tlpText);
  void chooseDataPoint(int entry);
  void markChanged();

  bool unitsRead_ = false;
  userlists::MeterUnits units_;
  QPointer<frmHistorySelectChart_230> picker_;
};
