// The program's history point selection table.
#include "logview/history_point_selection.h"

#include "app/program_context.h"

#include <memory>

// Hands out the table held in the program context's slot, so callers share and change one object
// by reference.
HistoryPointSelectionTable& gHistoryPointSelectionTable() {
  struct Slot {
    using Value = std::unique_ptr<HistoryPointSelectionTable>;
    static Value initial() { return std::make_unique<HistoryPointSelectionTable>(); }
  };
  return *app::slot<Slot>();
}
