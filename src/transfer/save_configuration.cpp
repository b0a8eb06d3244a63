// The callers' road into the save configuration window.
#include "transfer/save_configuration.h"

#include "fst/fst_text_source.h"
#include "transfer/frm_save_config.h"
#include "ui/interaction.h"

qint16 saveConfigurationFile(const std::shared_ptr<clsView>& view, const QString& path, SaveCaller caller,
                             std::shared_ptr<FstTextSource> fstEditor) {
  auto* form = new frmSaveConfig();
  form->Load();
  if (caller == SaveCaller::HardwareUpgrade) form->UpgradingHardware(true);
  form->mFstEditor(std::move(fstEditor));
  return form->ShowTheForm(view, path, caller == SaveCaller::FirmwareUpdate, caller == SaveCaller::CommandLine);
}

bool saveBeforeDeviceChange(const std::shared_ptr<clsView>& view, const QString& path, bool upgradingHardware,
                            std::shared_ptr<FstTextSource> fstEditor) {
  const qint16 result = saveConfigurationFile(
      view, path, upgradingHardware ? SaveCaller::HardwareUpgrade : SaveCaller::FirmwareUpdate, std::move(fstEditor));
  if (result == kSaveCompleted) return true;
  ui::msgBox(result == kSaveCancelled ? QStringLiteral("Save device configuration CANCELLED.")
                                      : QStringLiteral("Save device configuration FAILED."),
             ui::Buttons::OK, ui::Icon::None);
  return false;
}
