// The main window's services to the lower folders.
#include "shell/main_window_services.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "device/program_user.h"
#include "dictionary/options.h"
#include "formkit/line_loss.h"
#include "link/link_dialogs.h"
#include "shell/mdi_vantrel.h"
#include "shell/program_globals.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/form.h"
#include "ui/form_registry.h"
#include "views/soft_point_file_access.h"
#include "views/views.h"

namespace {

// The directory's hooks: its connect command and the menus are the main window's.
class MainDirectoryHost : public DirectoryHost {
 public:
  bool ConnectToKiv(qint32 lKivId, qint16 iKivAddress, qint16 iKivGroup) override {
    mdiVantrel* w = mainWindow();
    return w ? w->ConnectToKiv(lKivId, iKivAddress, iKivGroup) : false;
  }
  void EnableMenuItems() override {
    if (mdiVantrel* w = mainWindow()) w->EnableMenuItems();
  }
  bool closeOnlineWindow() override;
  // The directory's selected entry decides the Connect command while the directory is active.
  void setConnectCommand(bool menuEnabled, const QString& menuCaption, bool buttonEnabled,
                         const QString& toolTip) override {
    mdiVantrel* w = mainWindow();
    if (!w) return;
    ui::MenuItem& item = w->menu(QStringLiteral("mnuKiv")).item(2);
    item.setEnabled(menuEnabled);
    item.setCaption(menuCaption);
    w->Toolbar().Buttons(12).setEnabled(buttonEnabled);
    w->Toolbar().Buttons(12).setToolTipText(toolTip);
  }
};

// The reconnect of a view's device: the view takes the protocol version of
// its metadata again, its tree is rebuilt and the menus follow.
class MainReconnectServices : public ReconnectServices {
 public:
  void viewIdentified(ViewAccess& view) override {
    auto* v = dynamic_cast<clsView*>(&view);
    if (!v) return;
    if (ConfigDataStore* d = v->ConfigData()) v->KivProtocolVersion(d->KivProtocolVersion);
    if (ShellTreeWindow* tree = treeWindowOf(*v)) {
      // Back on line after a lost line.
      tree->Caption(onLineCaption(tree->Caption()));
      tree->BuildTree();
    }
    if (mdiVantrel* w = mainWindow()) w->EnableMenuItems();
  }

  // The window the user worked in steps aside while every port is searched.
  void beginScan() override {
    hidden_ = activeWindow();
    if (hidden_) hidden_->hide();
    frmDirectConnect& progress = frmDirectConnect::load();
    progress.show();
    progress.raise();
  }
  void endScan(bool found) override {
    ui::unloadForm(QString::fromLatin1(frmDirectConnect::kName));
    const QPointer<QWidget> hidden = hidden_;
    hidden_ = nullptr;
    if (found && hidden) hidden->show();
  }

 private:
  // The active form: a window of its own, or the main window's active child window.
  static QWidget* activeWindow() {
    QWidget* active = QApplication::activeWindow();
    mdiVantrel* main = mainWindow();
    if (main && (!active || active == main)) {
      QMdiArea* area = main->mdiArea();
      return area ? area->activeSubWindow() : nullptr;
    }
    if (active && active->objectName() == QLatin1String(frmDirectConnect::kName)) return nullptr;
    return active;
  }
  QPointer<QWidget> hidden_;
};

// The online view's tree window is one of the main window's child windows.
bool MainDirectoryHost::closeOnlineWindow() {
  const std::shared_ptr<clsView> online = onlineTreeView();
  if (!online) return false;
  shellServices().closeTreeWindow(online);
  return true;
}

// The active child window of the main window, when it is a form of the program.
class MainActiveChildForm : public FormServices::ActiveChildForm {
 public:
  ui::Form* activeChildForm() override {
    mdiVantrel* w = mainWindow();
    QMdiArea* area = w ? w->mdiArea() : nullptr;
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    return sub ? dynamic_cast<ui::Form*>(sub->widget()) : nullptr;
  }
};

// A file the New form creates opens in a view of its own.
class MainNewConfigFileOpener : public NewConfigFileOpener {
 public:
  void openNewConfigFile(const QString& fileName) override {
    if (mdiVantrel* w = mainWindow()) w->ShowSelectedFile(fileName, QString());
  }
};

// The line of the online views was lost: their titles and tree roots say
// OFF-LINE, and the menus and buttons that need the device are disabled
// until a new connect.
class MainLineLossWatch : public linkstate::LineLossWatch {
 public:
  void lineLost() override {
    bool marked = false;
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
      if (v->ViewType() != kViewOnline) continue;
      ShellTreeWindow* tree = treeWindowOf(*v);
      if (!tree || !tree->loaded()) continue;
      const QString caption = offLineCaption(tree->Caption());
      if (caption == tree->Caption()) continue;
      tree->Caption(caption);
      marked = true;
    }
    if (mdiVantrel* w = mainWindow(); w && marked) w->EnableMenuItems();
    // The forms open on the line's devices offer nothing that needs them.
    formkit::disableDeviceActionsOfOpenForms();
  }
};

}  // namespace

std::shared_ptr<linkstate::LineLossWatch> mainWindowLineLossWatch() { return std::make_shared<MainLineLossWatch>(); }

std::shared_ptr<DirectoryHost> mainWindowDirectoryHost() { return std::make_shared<MainDirectoryHost>(); }
std::shared_ptr<ReconnectServices> mainWindowReconnectServices() { return std::make_shared<MainReconnectServices>(); }
std::shared_ptr<FormServices::ActiveChildForm> mainWindowActiveChildForm() {
  return std::make_shared<MainActiveChildForm>();
}
std::shared_ptr<NewConfigFileOpener> mainWindowNewConfigFileOpener() {
  return std::make_shared<MainNewConfigFileOpener>();
}

TlpSelectorHost programTlpSelectorHost() {
  TlpSelectorHost host;
  host.accessLevel = [] { return gAccessLevel(); };
  host.showAllOption = [] { return gShowAllOption(); };
  // Soft point description files come from the view's own device or file.
  host.softPointFiles = views::softPointFileAccess();
  return host;
}
