// Configuration transfer's services to the main window.
#include "transfer/transfer_services.h"

void TransferShellServices::saveConfiguration(const std::shared_ptr<clsView>& view, const QString& sFile) {
  ShellServices::saveConfiguration(view, sFile);
}
