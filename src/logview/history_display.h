// HistoryDisplay: what the history displays of every series share: the
// button row (Plot, Select New, Save, Print Preview, Close), the selection
// window that made the display (closed with it), sorting on a heading's
// double click, and the presses of Plot, Select New, Save and Print Preview.
// A display adds its reads, its grid and what Close does.
#pragma once

#include "logview/log_view_window.h"

class HistoryDisplay : public LogViewWindow {
 public:
  enum Button { kPlot = 0, kSelectNew = 1, kSave = 2, kPrintPreview = 3, kClose = 4 };

  // The selection window that made this display; Select New shows it again.
  ui::FormRef<ui::Form> m_HistorySelectForm;
  // Set by the Stop or Cancel button: the running read stops at its next check.
  bool m_AskedToCancel = false;

  // Presses a button as the user does (ignored while another press runs).
  virtual void cmdButton_Click(int index) = 0;

 protected:
  // Plot, Select New and Print Preview start disabled.
  HistoryDisplay(const QString& name, const QString& formatString);
  ~HistoryDisplay() override;

  // The press of Plot, Select New, Save or Print Preview for the history of
  // `historyType`; a failure is reported while the window stays. False when
  // the press has already ended: Select New shows the selection, whose OK
  // reads again while this press is still on the stack.
  bool runPress(int index, qint16 historyType);
  virtual void sortOn(int row, int col) = 0;
  virtual void save() = 0;
  void printPreview();

  bool inButton_ = false;
};
