// The main window's hooks of the device directory, and their defaults.
#include "directory/directory_host.h"
#include "directory/connect_notes.h"
#include "app/service_slot.h"

#include <QApplication>
#include <QWidget>

#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "runtime/error.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "ui/menu.h"

namespace {

std::shared_ptr<DirectoryHost>& hostSlot() { return app::service<DirectoryHost, "DirectoryHost">(); }

bool gConnecting = false;

}  // namespace

DirectoryHost& directoryHost() {
  auto& host = hostSlot();
  if (!host) host = std::make_shared<DirectoryHost>();
  return *host;
}

void setDirectoryHost(std::shared_ptr<DirectoryHost> host) { hostSlot() = std::move(host); }

bool DirectoryHost::ConnectToKiv(qint32 lKivId, qint16 iKivAddress, qint16 iKivGroup) {
  return connectDeviceObject(gKiv(), lKivId, iKivAddress, iKivGroup);
}

bool DirectoryHost::closeOnlineWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->windowTitle().toUpper().contains(QLatin1String("ON LINE"))) continue;
    if (auto* form = dynamic_cast<ui::Form*>(w))
      form->Unload();
    else
      w->close();
    return true;
  }
  return false;
}

void DirectoryHost::showPopupMenu(ui::Menu& menu) { ui::PopupMenu(menu); }

bool connectDeviceObject(clsKiv& kiv, qint32 lKivId, qint16 iKivAddress, qint16 iKivGroup) {
  // The connect yields while it waits for the device: a second connect
  // started meanwhile is refused.
  if (gConnecting) return false;
  gConnecting = true;
  struct Done {
    ~Done() { gConnecting = false; }
  } done;
  try {
    unloadCommForm();
    commForm();
    auto data = std::make_shared<clsKivData>();
    if (lKivId == 0) {
      data->KivAddress(iKivAddress);
      data->KivGroup(iKivGroup);
    }
    kiv.ConfigData(data);
    const bool connected = kiv.Connect(lKivId);
    tellConnectNotes(TakeConnectNotes(kiv));
    if (!connected) return false;
    // A call the telephony service still dials is completed by the
    // communication form when it connects.
    return !(gComm().CommPort() == 0 && gComm().UseInitString() != 1);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("ConnectToKiv Error "), e);
    return false;
  }
}
