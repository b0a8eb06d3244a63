// kivsim: what a device does when the settings screens act on it. The
// flagship family restarts on a cold start, a restore of its configuration
// or the clear of its history (91.27, 91.40) as on a warm start; a save of
// its configuration to flash memory (91.21 = 1) shows in its flash write
// status (91.22), 0 while the save runs and 1 from the third read of it on;
// a reset of the TCP/IP connections (137.7, 137.12, and 80.7, 80.12 of an
// Enhanced Comm module) closes the TCP/IP links once the reply is out. The
// clear of the history (91.40) also empties the layout of every history
// segment (124: sizes, entries, sample rate). On the older families a save to
// flash memory (13.18 = 1) shows in 13.19 the same way, a clear of the flash
// memory (13.11) wipes the device's configuration (every value but the
// version name and sub type of 15 reads zero, 13.11 too once the clear is
// done), and a cold start request (13.15)
// restarts the device. The
// older types answer opcode 102: the station name and the active PID and
// meter-run counts of point type 15 written from the 30 bytes of its first
// parameters.
#pragma once

namespace kivsim {

class Device;
class PointStore;

// `flagsFlashReads`: reads of 13.19 that see a save to flash still running
// (0: two; below 0: the save never ends).
struct SettingsActionQuirks {
  // A clear of the flash configuration (13.11) never completes: 13.11 keeps reading 1.
  bool flashClearNever = false;
  // After a cold start the device answers only at 9600 baud (a serial line's rate).
  bool backAt9600 = false;
};
void installSettingsActionHandlers(Device& device, PointStore& store, int flagsFlashReads = 0,
                                   SettingsActionQuirks quirks = {});

}  // namespace kivsim
