// The typed objects of program-wide values, each held by the program context.
#include "app/link_state.h"
#include "app/program_context.h"
#include "app/program_files.h"
#include "app/program_options.h"
#include "app/program_session.h"

namespace app {

namespace {
struct SessionSlot {
  using Value = Session;
};
struct FilesSlot {
  using Value = Files;
};
struct OptionsSlot {
  using Value = Options;
};
struct LinkStateSlot {
  using Value = LinkState;
};
}  // namespace

Session& session() { return slot<SessionSlot>(); }
Files& files() { return slot<FilesSlot>(); }
Options& options() { return slot<OptionsSlot>(); }
LinkState& linkState() { return slot<LinkStateSlot>(); }

}  // namespace app
