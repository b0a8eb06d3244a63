// The services through which the lower folders reach the main window and the
// program's own values: the directory's connect and menus, the reconnect of a
// view's device, the active child window of the main window, what the TLP
// selector needs of the program, and the opening of a file File > New made.
// Each reaches the main window while it exists (mainWindow()) and does nothing
// without it; the program's composition installs them.
#pragma once

#include <memory>

#include "device/kiv_identify.h"
#include "directory/directory_host.h"
#include "link/line_state.h"
#include "formkit/form_services.h"
#include "formkit/frm_tlp.h"
#include "formkit/frm_new_config_file.h"

class clsView;

std::shared_ptr<DirectoryHost> mainWindowDirectoryHost();
std::shared_ptr<ReconnectServices> mainWindowReconnectServices();
std::shared_ptr<FormServices::ActiveChildForm> mainWindowActiveChildForm();
std::shared_ptr<NewConfigFileOpener> mainWindowNewConfigFileOpener();
// At a lost line the online views' titles and tree roots say OFF-LINE and
// the menus offer nothing that needs the device.
std::shared_ptr<linkstate::LineLossWatch> mainWindowLineLossWatch();
// The program's access level and options, a ".960" view's database and the
// view's device files, for the TLP selector.
TlpSelectorHost programTlpSelectorHost();

// The first view whose tree window is the online one (its caption names it
// ON LINE, or OFF-LINE once its line was lost).
std::shared_ptr<clsView> onlineTreeView();
// True for the caption of an online view's tree window, on line or with its line lost.
bool namesOnlineView(const QString& caption);
// The caption of an online view whose line was lost ("OFF-LINE - Ethernet -
// ..." for "On Line - Ethernet - ..."), and back.
QString offLineCaption(const QString& caption);
QString onLineCaption(const QString& caption);
