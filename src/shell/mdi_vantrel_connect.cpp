// The main window's connect: from a directory entry, the direct connect or
// the command line to an online view on the device object, the view's tree
// window and caption, the directory's connect/disconnect toggle, the modem
// call that is put through after the connect, and the main window's own
// registry with its dispatcher, menu states and save dialog.
#include "shell/mdi_vantrel.h"
#include "directory/connect_notes.h"
#include "link/line_state.h"
#include "ui/menu.h"
#include "shell/frm_information_box.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/clock.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/connect_services.h"
#include "device/device_file_support.h"
#include "device/kiv_identify.h"
#include "device/program_user.h"
#include "dictionary/db_support.h"
#include "formkit/form_services.h"
#include "formkit/frm_tlp.h"
#include "directory/directory_host.h"
#include "directory/frm_kiv_directory.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/link_dialogs.h"
#include "link/link_services.h"
#include "link/status_line.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "shell/program_globals.h"
#include "shell/main_window_services.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/form.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"
#include "views/file_data_960.h"
#include "views/views.h"
#include "formkit/window_ids.h"
#include "link/window_ids.h"
#include "shell/window_ids.h"

namespace {

const QString kOnLinePrefix = QStringLiteral("On Line - ");

QString placeText(const char* member) { return QString::fromLatin1(mdiVantrel::kName) + QLatin1String(member); }

// The device object as a view's Config: the view does not own it.
std::shared_ptr<ConfigSource> deviceObjectAsConfig() {
  return std::shared_ptr<ConfigSource>(std::shared_ptr<ConfigSource>(), static_cast<ConfigSource*>(&gKiv()));
}

}  // namespace

namespace {
const QString kOffLinePrefix = QStringLiteral("OFF-LINE - ");
}  // namespace

bool namesOnlineView(const QString& caption) {
  return caption.toUpper().contains(QLatin1String("ON LINE")) || caption.startsWith(kOffLinePrefix);
}

QString offLineCaption(const QString& caption) {
  return caption.startsWith(kOnLinePrefix) ? kOffLinePrefix + caption.mid(kOnLinePrefix.size()) : caption;
}

QString onLineCaption(const QString& caption) {
  return caption.startsWith(kOffLinePrefix) ? kOnLinePrefix + caption.mid(kOffLinePrefix.size()) : caption;
}

std::shared_ptr<clsView> onlineTreeView() {
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    ShellTreeWindow* tree = treeWindowOf(*v);
    if (tree && tree->loaded() && namesOnlineView(tree->Caption())) return v;
  }
  return nullptr;
}

namespace {

// The main window's menus and toolbar as the features change them.
class MainMenuStates final : public MenuStates {
 public:
  explicit MainMenuStates(mdiVantrel* window) : window_(window) {}
  void setCommandVisible(const CommandId& id, bool visible) override {
    if (window_) window_->setCommandVisible(id, visible);
  }
  void setCommandEnabled(const CommandId& id, bool enabled) override {
    if (window_) window_->setCommandEnabled(id, enabled);
  }
  void EnableMenuItems() override {
    if (window_) window_->EnableMenuItems();
  }
  void EnablePassThroughMenuItems() override {
    if (window_) window_->EnablePassThroughMenuItems();
  }
  void showPopupMenu(const QString& menuName, const std::vector<PopupItemState>& states) override {
    if (!window_) return;
    for (const PopupItemState& s : states)
      if (ui::MenuItem* item = window_->menu(s.menu).findItem(s.index)) {
        item->setEnabled(s.enabled);
        item->setVisible(s.visible);
      }
    ui::PopupMenu(window_->menu(menuName));
  }

 private:
  QPointer<mdiVantrel> window_;
};

}  // namespace

void mdiVantrel::installHooks() {
  // The features reach the main window's registry, dispatcher and menus through the registry.
  setProgramRegistry(&registry_);
  registry_.setScreenDispatcher([this](qint16 sf, qint16 point, qint16 tab, bool popup) {
    ShowTheForm(sf, point, tab, popup);
  });
  registry_.setMenuStates(std::make_shared<MainMenuStates>(this));
  registry_.setSaveAsChooser([this](const QString& sType, qint16& kind, const QString& sFileName) {
    return SelectSaveAsFile(sType, kind, sFileName);
  });
  registry_.setOpenChooser([this](const QString& sDialogTitle, const QString& sFileType) {
    return SelectFileToOpen(sDialogTitle, sFileType);
  });
  registry_.setHelpViewer([](const QString& topic) { ShowHelpDocument(topic); });
  registry_.setProgramEnder([this] { close(); });
  // The notice of a topic (the asking screen's function) with its "do not show again" flag.
  registry_.addWindow({win::frmInformationBox, WindowKind::Modal, kOpensPointNumber, -1,
                       [](const WindowOpenRequest& request) {
                         qint16 topic = request.pointNumber;
                         frmInformationBox::ShowTheForm(topic);
                         return true;
                       }});
}

bool mdiVantrel::IsFormLoaded(const QString& sFormName) const { return ui::isFormLoaded(sFormName); }


bool mdiVantrel::ConnectToKiv(qint32 lKivId, qint16 iKivAddress, qint16 iKivGroup) {
  if (mConnectInProgress) return false;
  mConnectInProgress = true;
  bool result = false;
  // The view this connect made; the audit-log follow-up works on it alone.
  std::shared_ptr<clsView> connected;
  // The connect yields: the program may close its main window meanwhile.
  QPointer<mdiVantrel> self(this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    KivReadWriteSupport::UpdateStatusBar(QString());
    if (const std::shared_ptr<clsView> online = onlineTreeView()) {
      // The user is told, not asked, when forms of the view will close with it.
      bool othersOpen = false;
      try {
        for (const QString& name : shellServices().openFormsOfView(*online))
          if (name != win::frmTLP.name()) othersOpen = true;
      } catch (const rt::Error&) {
      }
      if (othersOpen) ui::msgBox(QStringLiteral("All ON-LINE views will be closed."), ui::Buttons::OK, ui::Icon::Information);
      shellServices().closeTreeWindow(online);
      app::doEvents();
      unloadCommForm();
      app::doEvents();
      commForm();
    }
    gKiv().ConfigData(nullptr);
    auto data = std::make_shared<clsKivData>();
    gKiv().ConfigData(data);
    if (lKivId == 0) {
      data->KivAddress(iKivAddress);
      data->KivGroup(iKivGroup);
    }
    const bool connectedNow = gKiv().Connect(lKivId);
    tellConnectNotes(TakeConnectNotes(gKiv()));
    if (!connectedNow) {
      gComm().ClosePort();
      gKiv().ConfigData(nullptr);
    } else {
      const qint16 port = gComm().CommPort();
      const qint16 useInit = gComm().UseInitString();
      if (port >= 1) {
        const QString key = QStringLiteral("On Line - Com") + QString::number(port);
        if (std::shared_ptr<clsView> v = CreateNewView()) {
          UpdateConfigTree(v, key);
          v->KivDirectoryKivId(lKivId);
          gViews().ActiveView(v);
          connected = v;
          result = true;
        }
      } else if ((port == 0 && useInit == 1) || port == -1) {
        const QString key = port == 0 ? QStringLiteral("On Line - Modem") : QStringLiteral("On Line - Ethernet");
        if (std::shared_ptr<clsView> v = CreateNewView()) {
          // The tree takes no clicks while it is read from the device.
          if (ShellTreeWindow* tree = treeWindowOf(*v)) tree->Enabled(false);
          UpdateConfigTree(v, key);
          v->KivDirectoryKivId(lKivId);
          gViews().ActiveView(v);
          // A disabled window cannot become the active one: it comes to the front now.
          if (ShellTreeWindow* tree = treeWindowOf(*v)) {
            tree->Enabled(true);
            tree->Show();
          }
          connected = v;
          result = true;
        }
      } else if (port == 0) {
        // A call the modem is still putting through: its view follows when it connects.
        result = true;
        if (commForm().IsTapiConnected()) connected = callConnected(lKivId);
      }
    }
    // A line lost while the tree was read leaves no view "On Line": the
    // connect did not complete (the loss has been said once).
    if (result && linkstate::lineLost()) {
      for (const std::shared_ptr<clsView>& v : gViews().NewEnum())
        if (v->ViewType() == kViewOnline && v->Config() == static_cast<ConfigSource*>(&gKiv()))
          shellServices().closeTreeWindow(v);
      connected = nullptr;
      result = false;
      gComm().ClosePort();
      gKiv().ConfigData(nullptr);
      ui::statusBar().setPanelPicture(3, ui::kPictureOffLine);
    }
    if (result && connected && gAuditLogDownload())
      displayEventsFromKiv(connected, false, true);
    if (result && connected && self) registry_.runConnectChecks(connected);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(placeText(":ConnectToKiv Error "), e), ui::Buttons::OK, ui::Icon::None);
  }
  if (!self) {
    QApplication::restoreOverrideCursor();
    return result;
  }
  try {
    EnableMenuItems();
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(placeText(":ConnectToKiv Error "), e), ui::Buttons::OK, ui::Icon::None);
  }
  QApplication::restoreOverrideCursor();
  setEnabled(true);
  mConnectInProgress = false;
  return result;
}

void mdiVantrel::CallConnected() {
  if (std::shared_ptr<clsView> v = callConnected(commForm().kivId())) registry_.runConnectChecks(v);
}

std::shared_ptr<clsView> mdiVantrel::callConnected(qint32 lKivId) {
  linkDialogs().unloadEntryEditor();
  linkDialogs().unloadCallProgress();
  const bool identified = gKiv().ReadInitialKivInfo(false);
  tellConnectNotes(TakeConnectNotes(gKiv()));
  if (!identified) {
    gComm().ClosePort();
    ui::msgBox(QStringLiteral("Device is not responding."), ui::Buttons::OK, ui::Icon::Warning);
    return nullptr;
  }
  gKiv().setHasConnected(true);
  std::shared_ptr<clsView> v = CreateNewView();
  if (!v) return nullptr;
  UpdateConfigTree(v, QStringLiteral("On Line - Modem"));
  // The directory's toggle finds the view by its entry, also when it came late.
  v->KivDirectoryKivId(lKivId);
  return v;
}

std::shared_ptr<clsView> mdiVantrel::CreateNewView() {
  std::shared_ptr<clsView> result;
  std::shared_ptr<clsView> v;
  try {
    const qint16 port = gComm().CommPort();
    const QString word = port >= 1 ? QStringLiteral("Com") + QString::number(port)
                         : port == 0 ? QStringLiteral("Modem")
                                     : QStringLiteral("Ethernet");
    const QString key = kOnLinePrefix + word;
    v = gViews().Add(key, kViewOnline, key);
    if (!v) return nullptr;  // the view list has reported why
    std::shared_ptr<ShellTreeWindow> tree = shellServices().newTreeWindow(mdiArea_);
    v->Config(deviceObjectAsConfig());
    v->ConfigTree(tree);
    v->ConfigData(gKiv().ConfigData());
    ConfigDataStore* d = v->ConfigData();
    if (!d) throw rt::Error(rt::kObjectNotSet);
    d->mParentView(v.get());
    v->KivType(d->KivType);
    v->KivProtocolVersion(d->KivProtocolVersion);
    if (tree) tree->mView(v);
    result = v;
    gViews().ActiveView(v);
    ui::statusBar().setPanelPicture(3, ui::kPictureOnLine);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(placeText(":CreateNewView Error "), e), ui::Buttons::OK, ui::Icon::None);
    // A view that never got its parts does not stay in the list.
    if (v && !result) shellServices().closeTreeWindow(v);
  }
  return result;
}

void mdiVantrel::UpdateConfigTree(const std::shared_ptr<clsView>& TheView, const QString& sKey) {
  try {
    ShellTreeWindow* tree = TheView ? treeWindowOf(*TheView) : nullptr;
    if (!tree) throw rt::Error(rt::kObjectNotSet);
    tree->mView(TheView);
    tree->Tag(sKey);
    ConfigDataStore* d = TheView->ConfigData();
    if (!d) throw rt::Error(rt::kObjectNotSet);
    tree->Caption(viewCaption({sKey, DbSupport::GetKivTypeName(*TheView), d->StationName()}));
    tree->BuildTree();
    tree->Show();
    if (IsFormLoaded(win::frmKivDirectoryCommSetup.toString())) {
      if (QWidget* editor = ui::loadedForm(win::frmKivDirectoryCommSetup.toString())) editor->setVisible(false);
    }
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(placeText(":UpdateConfigTree Error "), e), ui::Buttons::OK, ui::Icon::Warning);
  }
}

void mdiVantrel::ConnectToSelectedKiv() {
  frmKivDirectory* directory = frmKivDirectory::loaded();
  if (!directory) return;
  const ui::Node node = directory->TreeView1->SelectedItem();
  if (!node) return;
  const QString key = node.Key();
  if (!key.contains(QLatin1Char('o'))) return;
  const qint32 id = rt::cLng(rt::val(key.mid(1)));
  if (directory->mConnectedKivId == id) {
    // Closing a tree removes its view: walk a snapshot.
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum())
      if (v->KivDirectoryKivId() == id && v->ConfigTree()) shellServices().closeTreeWindow(v);
    if (frmKivDirectory* d = frmKivDirectory::loaded()) d->mConnectedKivId = -99;
    return;
  }
  const bool ok = ConnectToKiv(id, 0, 0);
  if (frmKivDirectory* d = frmKivDirectory::loaded()) d->mConnectedKivId = ok ? id : -99;
}

void mdiVantrel::removeHooks() {
  if (&programRegistry() == &registry_) setProgramRegistry(nullptr);
}
