// The device files' and applications' entries in the program's window
// registry. The Meter menu opens each Lattor application form on the active
// view, point 1, modal; the items carry no screen function, so the form takes
// the write level of its menu item.
#include "devfiles/devfiles_windows.h"

#include <memory>

#include "devfiles/frm_collect_lattor_data.h"
#include "devfiles/frm_download_tod_profile.h"
#include "devfiles/frm_read_device_file.h"
#include "devfiles/frm_wihart.h"
#include "devfiles/frm_zefra.h"
#include "devfiles/frm_zefra_230.h"
#include "devfiles/lattor_forms.h"
#include "devfiles/window_ids.h"
#include "shell/form_screen.h"
#include "shell/screen_access.h"
#include "shell/window_ids.h"
#include "devfiles/shared_windows.h"
#include "views/views.h"

namespace {

// Utilities > Read File From Device opens the browser of this slot.
constexpr int kSlotReadDeviceFile = 110;
// The WirelessHART form's slot.
constexpr int kSlotWiHart = 115;

// The Meter menu as the menu levels number it, and the items of the five forms.
constexpr int kMeterMenu = 16;

template <class F>
void addLattorForm(WindowRegistry& registry, ui::WindowId id, int menuIndex) {
  auto screen = std::make_shared<FormScreen<F>>(id.toString(), [] { return new F(); });
  registry.addWindow({id, WindowKind::Modal, kOpensForView | kOpensPointNumber, -1,
                      [screen, menuIndex](const WindowOpenRequest& r) {
                        if (!r.view) return false;
                        const qint16 point = r.args.size() > 0 ? static_cast<qint16>(r.args[0].toInt()) : 1;
                        const qint16 mode = r.args.size() > 1 ? static_cast<qint16>(r.args[1].toInt()) : 1;
                        screen->mParentView = r.view;
                        screen->mReadOnly = r.readOnly || !FormFuncs::HasMenuItemWriteAccess(kMeterMenu, menuIndex);
                        screen->ShowTheForm(point, mode);
                        screen->mParentView.reset();
                        return true;
                      }});
}

}  // namespace

void registerDevfilesWindows(WindowRegistry& registry) {
  registry.setForm(kSlotReadDeviceFile, std::make_shared<ReadDeviceFileScreen>());
  registry.addWindow({win::frmReadDeviceFile, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly,
                      kSlotReadDeviceFile});
  registry.addWindow({win::frmCollectLattorData, WindowKind::Modal, kOpensForView | kOpensPointNumber, -1,
                      [](const WindowOpenRequest& r) {
                        if (!r.view) return false;
                        auto* form = new frmCollectLattorData();
                        form->mParentView = r.view;
                        const qint16 point = r.args.size() > 0 ? static_cast<qint16>(r.args[0].toInt()) : 0;
                        const qint16 mode = r.args.size() > 1 ? static_cast<qint16>(r.args[1].toInt()) : 1;
                        form->ShowTheForm(point, mode);
                        return true;
                      }});
  addLattorForm<frmDR_CommWithLPP>(registry, win::frmDR_CommWithLPP, 9);
  addLattorForm<frmDR_RegulatorControl>(registry, win::frmDR_RegulatorControl, 10);
  addLattorForm<frmDR_HolidayDates>(registry, win::frmDR_HolidayDates, 11);
  addLattorForm<frmLPP_CommWithDR>(registry, win::frmLPP_CommWithDR, 12);
  addLattorForm<frmLPP_LowPressureControl>(registry, win::frmLPP_LowPressureControl, 13);
  registerDownloadTodProfileWindow(registry);
  registerZefraForm(registry);
  registerZefra230Form(registry);
  registry.addWindow({win::frmWiHart, WindowKind::Modal, kOpensForView | kOpensReadOnly | kOpensPointNumber,
                      kSlotWiHart, [](const WindowOpenRequest& request) {
                        if (!request.view) return false;
                        // The module panel's Enable Active Advertising: no form is shown.
                        if (request.member == QLatin1String("EnableActiveAdvertisingFull")) {
                          const qint16 module = request.args.isEmpty() ? 0 : static_cast<qint16>(request.args[0].toInt());
                          frmWiHart::EnableActiveAdvertisingFull(request.view, module,
                                                                 request.readOnly || !FormFuncs::HasWriteAccess(77));
                          return true;
                        }
                        auto* form = new frmWiHart;
                        form->mParentView = request.view;
                        form->mReadOnly = request.readOnly;
                        form->ShowTheForm(request.pointNumber, request.mode, request.tab.value_or(0));
                        return true;
                      }});
}

// The shell's identities of this folder's windows, for the folder's other files.
ui::WindowId devfileswin::frmCollectLattorData() { return win::frmCollectLattorData; }
ui::WindowId devfileswin::frmConfigTree() { return win::frmConfigTree; }
ui::WindowId devfileswin::frmDataLogger() { return win::frmDataLogger; }
ui::WindowId devfileswin::frmDownloadTodProfile() { return win::frmDownloadTodProfile; }
ui::WindowId devfileswin::frmInformationBox() { return win::frmInformationBox; }
ui::WindowId devfileswin::frmWiHart() { return win::frmWiHart; }
