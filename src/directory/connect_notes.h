// The connect's and the identification's notes told to the person, each in
// a box of its own, in the order they were noted; the device object keeps
// them (`TakeConnectNotes`) and the window that connected calls this.
#pragma once

#include "device/device_notes.h"
#include "ui/interaction.h"

inline void tellConnectNotes(const DeviceNotes& notes) {
  for (const DeviceNote& note : notes)
    ui::msgBox(note.text, ui::Buttons::OK, note.warning ? ui::Icon::Warning : ui::Icon::None, note.title);
}
