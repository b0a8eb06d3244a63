// The log viewing windows' entries in the program's window registry.
#include "logview/logview_windows.h"

#include "history/history_windows.h"
#include "logview/frm_alarms.h"
#include "logview/frm_events.h"
#include "logview/frm_history_chart.h"
#include "logview/frm_history_display_520.h"
#include "logview/frm_history_display_960.h"
#include "logview/frm_history_select_452.h"
#include "logview/frm_history_select_520.h"
#include "logview/frm_history_select_960.h"
#include "logview/frm_transaction_history.h"
#include "logview/frm_transaction_history_select.h"
#include "views/views.h"
#include "shell/screen_access.h"
#include "logview/window_ids.h"
#include "shell/window_ids.h"
#include "logview/shared_windows.h"

namespace {

// A history selection window for the request's view: with a file named it
// shows nothing (the file is the display's), else it reads the device's
// history points.
template <class Select>
bool openSelection(const WindowOpenRequest& r) {
  auto* f = new Select();
  f->mParentView = r.view;
  if (!r.file.isEmpty()) {
    f->ViewHistoryFromFile(r.file);
    return false;
  }
  f->ViewHistoryFromKiv();
  return true;
}

// The alarm and event log windows: a new window for every request, on the
// active online view or on the file view the main window made for a file.
void registerLogWindows(WindowRegistry& registry) {
  registry.addWindow({win::frmAlarms, WindowKind::MdiChild, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        auto* f = new frmAlarms();
                        f->mParentView = r.view;
                        ui::FormRef<frmAlarms> window(f);
                        const bool shown = r.file.isEmpty() ? f->DisplayAlarmsFromKiv() : f->DisplayAlarmsFromFile(r.file);
                        if (!shown && !r.file.isEmpty() && window) {
                          // The main window lets go of the refused file's view itself.
                          window->mParentView.reset();
                          window->Unload();
                        }
                        return shown;
                      }});
  registry.addWindow({win::frmEvents, WindowKind::MdiChild, kOpensForView | kOpensReadOnly, -1, [](const WindowOpenRequest& r) {
                        auto* f = new frmEvents();
                        f->mParentView = r.view;
                        ui::FormRef<frmEvents> window(f);
                        const bool first = !r.args.isEmpty() && r.args.value(0).toBool();
                        const bool second = r.args.size() > 1 && r.args.value(1).toBool();
                        // From a device the flags come as (weights and measures, audit log), for a
                        // file as (audit log, weights and measures).
                        const bool shown = r.file.isEmpty() ? f->DisplayEventsFromKiv(first, second)
                                                            : f->DisplayEventsFromFile(r.file, first, second);
                        if (!shown && !r.file.isEmpty() && window) {
                          window->mParentView.reset();
                          window->Unload();
                        }
                        return shown;
                      }});
}

// The history selections and viewers of every series, and the chart of either viewer.
void registerHistoryViewers(WindowRegistry& registry) {
  // View > History > From Device on the single-box series and the Kiv610
  // types: a new selection window each time. It shows the device's history
  // point configuration, so it opens only for a user who may read the
  // history points screen.
  registry.addWindow({win::frmHistorySelect_452, WindowKind::Modal, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        if (!FormFuncs::HasReadAccess(kHistoryPointsScreenFunction)) return false;
                        auto* f = new frmHistorySelect_452();
                        f->mParentView = r.view;
                        ui::FormRef<frmHistorySelect_452> window(f);
                        f->ViewHistoryFromKiv();
                        // Not shown (the read failed), or left open by nobody: let it go.
                        if (window && !window->isVisible() && !window->mHistoryDisplay) window->Unload();
                        return true;
                      }});
  // The flagship history: the selection from View > History > From Device,
  // and the display of a history file the main window opens.
  registry.addWindow(
      {win::frmHistorySelect_960, WindowKind::MdiChild, kOpensForView, -1, openSelection<frmHistorySelect_960>});
  registry.addWindow({win::frmHistoryDisplay_960, WindowKind::MdiChild, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        auto* f = new frmHistoryDisplay_960();
                        f->mParentView = r.view;
                        ui::FormRef<frmHistoryDisplay_960> window(f);
                        const bool shown = f->DisplayHistoryFromFile(r.file);
                        if (!shown && window) {
                          window->mParentView.reset();
                          window->Unload();
                        }
                        return shown;
                      }});
  // The mid-series selection (device types 4, 5, 8, 10, 12 and 13).
  registry.addWindow(
      {win::frmHistorySelect_520, WindowKind::MdiChild, kOpensForView, -1, openSelection<frmHistorySelect_520>});
  // The history viewer of the mid and single-box series: opened by either
  // selection's OK with the history kind and the selection window itself;
  // one viewer per selection, reused by each later OK (Select New).
  registry.addWindow({win::frmHistoryDisplay_520, WindowKind::MdiChild, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        auto* select = dynamic_cast<ui::Form*>(r.args.value(1).value<QObject*>());
                        auto* select452 = dynamic_cast<frmHistorySelect_452*>(select);
                        auto* select520 = dynamic_cast<frmHistorySelect_520*>(select);
                        ui::Form* kept = select452 ? select452->mHistoryDisplay.data()
                                                   : (select520 ? select520->mHistoryDisplay.data() : nullptr);
                        ui::FormRef<frmHistoryDisplay_520> viewer(dynamic_cast<frmHistoryDisplay_520*>(kept));
                        if (!viewer) {
                          auto* f = new frmHistoryDisplay_520();
                          f->mParentView = r.view;
                          f->m_HistorySelectForm = select;
                          if (select452) select452->mHistoryDisplay = f;
                          if (select520) select520->mHistoryDisplay = f;
                          viewer = f;
                        }
                        viewer->DisplayHistoryFromKiv(static_cast<qint16>(r.args.value(0).toInt()));
                        return true;
                      }});
  // Plot of either history viewer: a new chart of the viewer's grid each time.
  registry.addWindow({win::frmHistoryChart, WindowKind::MdiChild, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        auto* viewer = dynamic_cast<LogViewWindow*>(r.args.value(1).value<QObject*>());
                        if (!viewer) return false;
                        auto* f = new frmHistoryChart();
                        f->mParentView = r.view;
                        f->ShowTheForm(*viewer, static_cast<qint16>(r.args.value(0).toInt()));
                        return true;
                      }});
}

// The Kiv960L's transactions: View > Transaction History > From Device
// opens a new selection each time, on the active online view; its OK makes
// the one viewer of that selection. A ".tdb" file opens in a viewer of its
// own on the file view the main window made for it.
void registerTransactionViewers(WindowRegistry& registry) {
  registry.addWindow({win::frmTransactionHistorySelect, WindowKind::Modal, kOpensForView, -1,
                      [](const WindowOpenRequest& r) {
                        if (!r.view || r.view->ViewType() != 1) return false;
                        auto* f = new frmTransactionHistorySelect();
                        f->ParentView = r.view;
                        f->IsReadOnly = r.readOnly;
                        ui::FormRef<frmTransactionHistorySelect> window(f);
                        f->ViewTransactionsFromDevice();
                        // Left open by nobody (cancelled before a viewer held it): let it go.
                        if (window && !window->isVisible() && !window->viewer()) window->Unload();
                        return true;
                      }});
  WindowEntry viewer = registry.window(win::frmTransactionHistory)
                           ? *registry.window(win::frmTransactionHistory)
                           : WindowEntry{win::frmTransactionHistory, WindowKind::MdiChild, kOpensForView, -1, {}, {}};
  viewer.open = [](const WindowOpenRequest& r) {
    if (r.file.isEmpty()) return false;
    auto* f = new frmTransactionHistory();
    f->mParentView = r.view;
    ui::FormRef<frmTransactionHistory> window(f);
    const bool shown = f->DisplayTransactionHistoryFromFile(r.file);
    if (!shown && window) {
      // The main window lets go of the refused file's view itself.
      window->mParentView.reset();
      window->Unload();
    }
    return shown;
  };
  registry.addWindow(viewer);
}

}  // namespace

void registerLogViewWindows(WindowRegistry& registry) {
  registerLogWindows(registry);
  registerHistoryViewers(registry);
  registerTransactionViewers(registry);
}

// The shell's identities of this folder's windows, for the folder's other files.
ui::WindowId logviewwin::frmAlarms() { return win::frmAlarms; }
ui::WindowId logviewwin::frmEvents() { return win::frmEvents; }
ui::WindowId logviewwin::frmHistoryDisplay_520() { return win::frmHistoryDisplay_520; }
ui::WindowId logviewwin::frmHistoryDisplay_960() { return win::frmHistoryDisplay_960; }
ui::WindowId logviewwin::frmTransactionHistory() { return win::frmTransactionHistory; }
