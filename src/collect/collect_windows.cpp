// Data collection's entries in the program's window registry.
#include "collect/collect_windows.h"

void registerCollectWindows(WindowRegistry& registry) {
  // Device > Collect Data keeps its not-built notice until the collection
  // window takes screen slot 69 here.
  (void)registry;
}
