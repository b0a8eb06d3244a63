// The callers' road into the download configuration window.
#include "transfer/download_configuration.h"

#include "fst/fst_text_source.h"
#include "transfer/frm_download_config.h"

qint16 downloadConfigurationFile(const std::shared_ptr<clsView>& view, const QString& path, DownloadCaller caller,
                                 std::shared_ptr<FstTextSource> fstEditor) {
  auto* form = new frmDownloadConfiguration();
  form->Load();
  if (caller == DownloadCaller::HardwareUpgrade) form->Upgrading233Hardware(true);
  form->mFstEditor(std::move(fstEditor));
  return form->ShowTheForm(view, path, caller != DownloadCaller::MainWindow);
}
