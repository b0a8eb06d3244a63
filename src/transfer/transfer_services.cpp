// Configuration transfer's services to the main window.
#include "transfer/transfer_services.h"

bool TransferShellServices::saveConfiguration(const std::shared_ptr<clsView>& view, const QString& sFile) {
  return ShellServices::saveConfiguration(view, sFile);
}
