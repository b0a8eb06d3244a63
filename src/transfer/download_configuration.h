// How the program's callers download a configuration file into a device
// through the download configuration window: the main window's File >
// Download (the window stays until the user closes it), and the firmware
// updates and the 233 hardware upgrade, which restore the configuration
// they saved before changing the device (the window starts by itself and
// closes itself). Each gets the window's result (0 completed, 1 cancelled,
// 2 failed).
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class clsView;
class FstTextSource;

enum class DownloadCaller {
  MainWindow,       // the user ticks the items and starts the download
  FirmwareUpdate,   // everything offered, started after 2 s, closed after the run
  HardwareUpgrade,  // as a firmware update, without the I/O the upgrade changes
};

qint16 downloadConfigurationFile(const std::shared_ptr<clsView>& view, const QString& path, DownloadCaller caller,
                                 std::shared_ptr<FstTextSource> fstEditor = {});
