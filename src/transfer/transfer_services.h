// What configuration transfer offers the main window: saving the
// configuration of a view into a new configuration file, with the save
// configuration window (it stays open after the run until the user closes
// it), and the command line's unattended save (the window closes itself).
#pragma once

#include <QString>
#include <memory>

#include "shell/registry.h"

class TransferShellServices {
 public:
  bool saveConfiguration(const std::shared_ptr<clsView>& view, const QString& sFile);
  // The command line's SAVE: true when the file was written.
  bool saveConfigurationFromCommandLine(const std::shared_ptr<clsView>& view, const QString& sFile);
};

// Transfer's windows: the save configuration window (its opener saves the
// view into the request's file, unattended for the command line) and the
// download of a configuration file, each a dialog on a view.
void registerTransferWindows(WindowRegistry& registry);
