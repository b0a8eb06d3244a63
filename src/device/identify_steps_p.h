// Private helpers of identification: its steps, each noting a run-time
// failure and going on, and the warnings identification ends with.
#pragma once

#include "device/device_notes.h"
#include "runtime/error.h"

#include <QString>

class ConfigDataStore;

namespace kividentify {

// Runs one step of the identification sequence: a run-time failure inside it
// is noted (the report of "ReadInitialKivInfo Error ") and the sequence goes
// on with its next step.
template <class Step>
void noteStep(DeviceNotes& notes, Step&& run) {
  try {
    run();
  } catch (const rt::Error& e) {
    addNote(notes, rt::errorReportText(QStringLiteral("ReadInitialKivInfo Error "), e));
  }
}

// The warnings where the device's firmware is older than the program fully
// supports (identification gives them at the connect, not on a reconnect),
// titled "WARNING".
DeviceNotes firmwareWarnings(const ConfigDataStore& d);

}  // namespace kividentify
