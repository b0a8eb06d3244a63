// The history displays' shared buttons, selection and print preview.
#include "logview/history_display.h"

#include "history/history_errors.h"
#include "logview/history_report.h"
#include "logview/log_reports.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/grid.h"

#include <QPointer>

// Wires the five shared buttons, the sort on a double click and the closing of the selection
// window when a display is built. A derived display later hands its presses to runPress, which
// opens the chart, the selection, the save or the preview.
HistoryDisplay::HistoryDisplay(const QString& name, const QString& formatString)
    : LogViewWindow(name, QStringLiteral("History"), formatString,
                    {QStringLiteral("Plot"), QStringLiteral("Select &New"), QStringLiteral("&Save"),
                     QStringLiteral("&Print Preview"), QStringLiteral("&Close")}) {
  for (int b : {kPlot, kSelectNew, kPrintPreview}) button(b).setEnabled(false);
  for (int i = kPlot; i <= kClose; ++i) button(i).Click = [this, i] { cmdButton_Click(i); };
  grid().DblClick = [this] { sortOn(grid().MouseRow(), grid().MouseCol()); };
  Form_Unload = [this](bool&) {
    // The selection belongs to this display from its first hand-over on: it closes with it.
    if (ui::Form* select = m_HistorySelectForm.get()) {
      // Cleared before the unload, so that code run by the unload finds no selection here to close
      // again.
      m_HistorySelectForm.reset();
      select->Unload();
    }
  };
}

HistoryDisplay::~HistoryDisplay() = default;

bool HistoryDisplay::runPress(int index, qint16 historyType) {
  QPointer<HistoryDisplay> self(this);
  try {
    switch (index) {
      case kPlot: openHistoryChart(historyType); break;
      case kSelectNew:
        // Released before Show: the selection's OK reads again inside that call and would be
        // ignored as a second press.
        inButton_ = false;
        if (ui::Form* select = m_HistorySelectForm.get()) select->Show(true);
        return false;
      case kSave: save(); break;
      case kPrintPreview: printPreview(); break;
      default: break;
    }
  } catch (const rt::Error& e) {
    // The action may have destroyed the display; self is then null and *this must not be touched.
    if (self) historyerror::report(*this, "", e);
  }
  return true;
}

void HistoryDisplay::printPreview() {
  try {
    logreport::showReport(historyreport::arPrintHistory(*this), *this);
  } catch (const rt::Error&) {
    // The preview's own failures end it quietly.
  }
}
