// What configuration transfer offers the main window: saving the
// configuration of a view into a new configuration file.
#pragma once

#include "shell/shell_services.h"

class TransferShellServices : public ShellServices {
 public:
  bool saveConfiguration(const std::shared_ptr<clsView>& view, const QString& sFile) override;
};
