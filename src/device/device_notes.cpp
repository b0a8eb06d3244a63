// The notes of the device objects' connects and identifications, kept until
// the window that connected takes them.
#include "device/device_notes.h"

#include "app/service_slot.h"


#include <map>

namespace {

// Keyed by the device object; an object forgets its notes when it ends.
std::map<const clsKiv*, DeviceNotes>& notesByDevice() {
  static std::map<const clsKiv*, DeviceNotes> notes;
  return notes;
}

std::shared_ptr<RequestNotices>& requestNoticesSlot() {
  return app::serviceWithStandIn<RequestNotices, "RequestNotices">();
}

std::function<void(const DeviceNotes&)>& reconnectTeller() {
  static std::function<void(const DeviceNotes&)> teller;
  return teller;
}

}  // namespace

DeviceNotes TakeConnectNotes(const clsKiv& kiv) {
  auto& all = notesByDevice();
  const auto it = all.find(&kiv);
  if (it == all.end()) return {};
  DeviceNotes taken = std::move(it->second);
  all.erase(it);
  return taken;
}

void AddConnectNote(const clsKiv& kiv, QString text, QString title) {
  addNote(notesByDevice()[&kiv], std::move(text), std::move(title));
}

void AddPlainConnectNote(const clsKiv& kiv, QString text) {
  notesByDevice()[&kiv].push_back(DeviceNote{std::move(text), QString(), false});
}

void AddConnectNotes(const clsKiv& kiv, DeviceNotes notes) {
  if (notes.empty()) return;
  DeviceNotes& kept = notesByDevice()[&kiv];
  for (DeviceNote& note : notes) kept.push_back(std::move(note));
}

void ForgetConnectNotes(const clsKiv& kiv) { notesByDevice().erase(&kiv); }

void setReconnectNotesTeller(std::function<void(const DeviceNotes&)> teller) { reconnectTeller() = std::move(teller); }

void tellReconnectNotes(const DeviceNotes& notes) {
  if (!notes.empty() && reconnectTeller()) reconnectTeller()(notes);
}

RequestNotices& requestNotices() { return *requestNoticesSlot(); }

void setRequestNotices(std::shared_ptr<RequestNotices> notices) {
  requestNoticesSlot() = notices ? std::move(notices) : std::make_shared<RequestNotices>();
}
