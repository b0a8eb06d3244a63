// "Select History Point": the history point picker of the Marlix 237's chart
// user list. It lists the history points configured on the device, of the
// standard history (point type 8, 15 history points a point) or of the
// extended history (point type 86, 25 a point), each as the TLP it archives
// and its archive kind ("ACCUM/Hour", "CUR VAL"), numbered as the chart entry
// stores them (1 up; "Undefined" is 0). Each list is read once, a whole point
// at a time, and kept while the picker stays loaded: the chart form that
// opened it keeps it hidden between uses and unloads it when it closes.
#pragma once

#include "formkit/control_arrays.h"
#include "ui/form.h"

#include <QStringList>
#include <array>

class ViewAccess;

class frmHistorySelectChart_230 : public ui::Form {
 public:
  // The history kinds, as the chart entry's data source gives them.
  static constexpr int kStandardHistory = 0;
  static constexpr int kExtendedHistory = 1;

  frmHistorySelectChart_230();

  // Offers the history points of kind `kind` of `view`'s device with the one
  // numbered `historyPoint` selected. Returns the TLP text the entry is to
  // show and sets `historyPoint` to the chosen number; after Cancel, the
  // close box, a device other than the Marlix 237 or a list that could not
  // be read, `tlpText` comes back and `historyPoint` is left as it was.
  QString SelectChartHistoryPoint(ViewAccess* view, int kind, const QString& tlpText, int& historyPoint);

  // The text of an archive type with its averaging or rate type.
  static QString GetArchiveTypeText(int archiveType, int rateType);

  // The picker while it shows (tests), or null.
  static frmHistorySelectChart_230* shown();

  ui::ListBox& List(int kind) const { return control<ui::ListBox>(QStringLiteral("List1"), kind); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(controlarray::kCommandButton, index);
  }
  bool loaded(int kind) const { return mHistoryLoaded[static_cast<size_t>(kind)]; }

 private:
  void cmdButton_Click(int index);
  // Ends the picker with the selection (OK, a double click) or without it.
  void finish(bool cancelled);
  bool LoadHistoryList(ViewAccess* view, int kind);
  bool ReadHistoryPoints(ViewAccess* view, int kind);

  std::array<bool, 2> mHistoryLoaded{false, false};
  // The TLP text of each list position; position 0 is "Undefined".
  std::array<QStringList, 2> mHistoryTLP;
  bool mCancelled = true;
  bool mBusy = false;
};
