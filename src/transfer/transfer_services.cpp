// Configuration transfer's services to the main window.
#include "transfer/transfer_services.h"

#include "transfer/download_configuration.h"
#include "transfer/frm_print_configuration.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"
#include "shell/window_ids.h"
#include "transfer/shared_windows.h"

bool TransferShellServices::saveConfiguration(const std::shared_ptr<clsView>& view, const QString& sFile) {
  return saveConfigurationFile(view, sFile, SaveCaller::MainWindow) == kSaveCompleted;
}

bool TransferShellServices::saveConfigurationFromCommandLine(const std::shared_ptr<clsView>& view, const QString& sFile) {
  return saveConfigurationFile(view, sFile, SaveCaller::CommandLine) == kSaveCompleted;
}

void registerTransferWindows(WindowRegistry& registry) {
  registry.addWindow({win::frmSaveConfig, WindowKind::Modal, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        TransferShellServices transfer;
                        return r.unattended ? transfer.saveConfigurationFromCommandLine(r.view, r.file)
                                            : transfer.saveConfiguration(r.view, r.file);
                      }});
  // An unattended opening is a restore after a firmware update: the window
  // starts by itself and closes when the run returns.
  registry.addWindow({win::frmDownloadConfiguration, WindowKind::Modal, kOpensForView, -1,
                      [](const WindowOpenRequest& r) {
                        return downloadConfigurationFile(r.view, r.file,
                                                         r.unattended ? DownloadCaller::FirmwareUpdate
                                                                      : DownloadCaller::MainWindow) == 0;
                      }});
  registry.addWindow({win::frmPrintConfiguration, WindowKind::Modal, kOpensForView, -1, [](const WindowOpenRequest& r) {
                        if (!r.view) return false;
                        (new frmPrintConfiguration())->ShowTheForm(r.view);
                        return true;
                      }});
}

// The shell's identities of this folder's windows, for the folder's other files.
ui::WindowId transferwin::frmDownloadConfiguration() { return win::frmDownloadConfiguration; }
ui::WindowId transferwin::frmSaveConfig() { return win::frmSaveConfig; }
