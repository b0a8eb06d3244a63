// Data collection's entries in the program's window registry.
#include "collect/collect_windows.h"

#include <memory>

#include "collect/frm_collect_kiv_data.h"
#include "collect/frm_convert_efm_file.h"
#include "collect/frm_dialog.h"
#include "collect/window_ids.h"

namespace {

// Device > Collect Data opens the screen of this slot for the active view.
constexpr int kSlotCollectKivData = 69;

}  // namespace

void registerCollectWindows(WindowRegistry& registry) {
  registry.setForm(kSlotCollectKivData, std::make_shared<CollectKivDataScreen>());
  registry.addWindow({win::frmCollectKivData, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly,
                      kSlotCollectKivData});
  // Utilities > Convert EFM File, and the conversion right after a
  // collection (the file, its device type and the conversion type).
  registry.addWindow({win::frmConvertEfmFile, WindowKind::Modal, 0, -1, [](const WindowOpenRequest& request) {
                        auto* form = new frmConvertEfmFile;
                        if (request.file.isEmpty()) {
                          form->ShowInteractive();
                          return true;
                        }
                        const qint16 kivType = request.args.size() > 0 ? static_cast<qint16>(request.args[0].toInt()) : 0;
                        qint16 conversion = request.args.size() > 1 ? static_cast<qint16>(request.args[1].toInt()) : 0;
                        form->ConvertAfterCollectData(request.file, kivType, conversion);
                        return true;
                      }});
  // The folder picker of the callers that want a folder ("Select Folder for Files").
  registry.addWindow({win::frmDialog, WindowKind::Modal, 0, -1, [](const WindowOpenRequest& request) {
                        const QString caption = request.args.isEmpty() ? QStringLiteral("Select Folder for Files")
                                                                        : request.args[0].toString();
                        return !frmDialog::GetFolderForConvertedFiles(caption).isEmpty();
                      }});
}
