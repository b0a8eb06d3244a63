// How the program's callers save a device configuration into a file through
// the save configuration window: the main window's save command, the
// command line's SAVE, and the firmware updates and the hardware upgrade,
// which save before they change the device. Each gets the window's result
// (0 completed, 1 cancelled, 2 failed).
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class clsView;
class FstTextSource;

enum class SaveCaller {
  MainWindow,       // the window stays open after the run until the user closes it
  CommandLine,      // the window closes itself after the run
  FirmwareUpdate,   // the window closes itself after the run
  HardwareUpgrade,  // the window closes itself after the run
};

// Saves the configuration of the online `view` into `path` with the save
// configuration window; `fstEditor` gives the FSTs' texts (none: no texts).
qint16 saveConfigurationFile(const std::shared_ptr<clsView>& view, const QString& path, SaveCaller caller,
                             std::shared_ptr<FstTextSource> fstEditor = {});

// The save before a firmware update or a hardware upgrade: true when the
// configuration was saved; otherwise the caller's message ("Save device
// configuration CANCELLED." or "Save device configuration FAILED.") has been
// shown and the device must not be changed.
bool saveBeforeDeviceChange(const std::shared_ptr<clsView>& view, const QString& path, bool upgradingHardware,
                            std::shared_ptr<FstTextSource> fstEditor = {});
