// The slot of the hidden FST editors' maker.
#include "fst/fst_text_source.h"

#include "app/service_slot.h"

namespace {
// Keeps the installed maker in one shared slot: setting replaces it, an empty maker clears it, and
// a request copies the slot's pointer, so the maker outlives a replacement during the call.
struct MakerSlot {
  HiddenFstEditorMaker maker;
};
std::shared_ptr<MakerSlot>& makerSlot() { return app::service<MakerSlot, "HiddenFstEditorMaker">(); }
}  // namespace

void setHiddenFstEditorMaker(HiddenFstEditorMaker maker) {
  makerSlot() = maker ? std::make_shared<MakerSlot>(MakerSlot{std::move(maker)}) : nullptr;
}

std::shared_ptr<FstEditorService> makeHiddenFstEditor(const std::shared_ptr<clsView>& view) {
  const std::shared_ptr<MakerSlot> slot = makerSlot();
  return slot && view ? slot->maker(view) : nullptr;
}
