// The flagship's device picture window.
#include "tree/screen_slots.h"

#include <QString>

#include "tree/window_ids.h"

void registerTreeScreenSlots(WindowRegistry& registry) {
  // The flagship's device picture window, a child window of the main window on a view.
  if (!registry.window(win::frmMain_971)) registry.addWindow({win::frmMain_971, WindowKind::MdiChild, kOpensForView});
}
