// The history configuration windows' entries in the program's window registry.
#include "history/history_windows.h"

#include "history/frm_history_segment.h"
#include "history/frm_history_setup_520.h"
#include "history/history_screen.h"
#include "ui/window_ids.h"

void registerHistoryWindows(WindowRegistry& registry) {
  struct Entry {
    int slot;
    ui::WindowId id;
    HistoryScreen::Factory make;
  };
  const Entry entries[] = {
      {kSlotHistorySegment, win::frmHistorySegment, [] { return new frmHistorySegment(); }},
      {kSlotHistorySetup520, win::frmHistorySetup_520, [] { return new frmHistorySetup_520(); }},
  };
  for (const Entry& e : entries) {
    registry.setForm(e.slot, std::make_shared<HistoryScreen>(e.id.toString(), e.make));
    registry.addWindow({e.id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, e.slot});
  }
}
