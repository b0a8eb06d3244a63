// The screen slots of the device files' windows.
#include "devfiles/screen_slots.h"

void registerDevfilesScreenSlots(WindowRegistry& registry) {
  // The data logger window's slot (114) is the shell's: its View > History
  // menu hands the window a data file by identity. Its form is filled by
  // registerDataLoggerWindows.
  (void)registry;
}
