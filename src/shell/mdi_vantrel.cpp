// The main window: its frame (MDI area, menus, toolbar, status bar), the
// tracking of its state and place, and the shut-down.
#include "shell/mdi_vantrel.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "app/settings.h"
#include "db/scratch.h"
#include "directory/frm_kiv_directory.h"
#include "link/frm_diagnostics.h"
#include "runtime/number_text.h"
#include "shell/frm_about.h"
#include "shell/frm_splash.h"
#include "shell/frm_vantrel_options.h"
#include "shell/screen_access.h"
#include "shell/shell_services.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"
#include "views/views.h"

namespace {

QPointer<mdiVantrel>& theMainWindow() {
  static QPointer<mdiVantrel> window;
  return window;
}

const QString kFormInfo = QStringLiteral("MdiFormInfo");

QString numberText(float value) { return rt::singleText(value); }

}  // namespace

mdiVantrel* mainWindow() { return theMainWindow().data(); }

mdiVantrel::mdiVantrel(bool installServices) : installServices_(installServices) {
  setObjectName(QString::fromLatin1(kName));
  theMainWindow() = this;
  installHooks();
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setBackground(QBrush(QColor(0x80, 0x80, 0x80)));
  setCentralWidget(mdiArea_);
  resize(1024, 720);  // the built-in size
  buildMenus();
  buildToolbar();
  if (installServices_) {
    ui::setStatusBar(std::make_shared<ui::QtStatusBar>(statusBar(), 4));
  } else {
    statusBar();
  }
}

mdiVantrel::~mdiVantrel() {
  if (theMainWindow() == this) {
    theMainWindow() = nullptr;
    removeHooks();
  }
}

double mdiVantrel::twipsPerPixel() const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  return 1440.0 / dpi;
}

ui::Menu& mdiVantrel::menu(const QString& name) const {
  auto it = menus_.find(name);
  if (it == menus_.end()) throw rt::Error(rt::kObjectDoesNotSupport, QStringLiteral("No menu %1").arg(name));
  return *it->second;
}

void mdiVantrel::buildMenus() {
  // The menus and the items the start-up, the dispatcher and the shut-down
  // use; their full commands come with the menu handlers.
  struct ItemDef {
    int index;
    const char* caption;
  };
  struct MenuDef {
    const char* name;
    const char* caption;
  };
  static constexpr MenuDef kMenus[] = {
      {"mnuFile", "&File"},         {"mnuEdit", "&Edit"},   {"mnuView", "&View"},   {"mnuKiv_", "&KIV"},
      {"mnuConfigure", "&Configure"}, {"mnuMeter", "&Meter"}, {"mnuUtilities", "&Utilities"},
      {"mnuTools", "&Tools"},       {"mnuWindow", "&Window"}, {"mnuHelp", "&Help"},
  };
  for (const MenuDef& m : kMenus) {
    auto menu = std::make_unique<ui::Menu>(QString::fromLatin1(m.name), QString::fromLatin1(m.caption));
    menuBar()->addMenu(menu->qmenu());
    menus_[QString::fromLatin1(m.name)] = std::move(menu);
  }
  ui::Menu& file = menu(QStringLiteral("mnuFile"));
  static constexpr ItemDef kFileItems[] = {
      {1, "&New"},     {2, "&Open..."},  {3, "&Download..."}, {4, "-"},  {5, "&Close"},  {6, "&Save Configuration"},
      {7, "Print Con&figuration"},       {8, "-"},            {9, "&Print"}, {10, "P&rint Setup"}, {11, "-"},
      {12, "&1"},      {13, "&2"},       {14, "&3"},          {15, "&4"}, {16, "&5"},   {17, "&6"},
      {18, "-"},       {19, "E&xit"},
  };
  for (const ItemDef& d : kFileItems) file.addItem(d.index, QString::fromLatin1(d.caption));
  file.Click = [this](int Index) { mnuFile_Click(Index); };
  ui::Menu& edit = menu(QStringLiteral("mnuEdit"));
  static constexpr ItemDef kEditItems[] = {{1, "&Undo"}, {2, "-"}, {3, "Cu&t"}, {4, "&Copy"}, {5, "&Paste"}};
  for (const ItemDef& d : kEditItems) edit.addItem(d.index, QString::fromLatin1(d.caption));
  ui::Menu& view = menu(QStringLiteral("mnuView"));
  static constexpr ItemDef kViewItems[] = {
      {1, "&Directory"}, {2, "EFM &Report"}, {3, "&Calibration Report"}, {4, "&History"},
      {5, "&Transaction History"}, {6, "&Alarms"}, {7, "&Events"}, {8, "Audit &Log"}, {9, "Dis&play"},
      {10, "&I/O Monitor"}, {11, "-"}, {12, "&Toolbar"}, {13, "-"}, {14, "&Refresh User Program Tree"},
  };
  for (const ItemDef& d : kViewItems) view.addItem(d.index, QString::fromLatin1(d.caption));
  view.Click = [this](int Index) {
    if (Index == 1) showDirectory();
  };
  ui::Menu& utilities = menu(QStringLiteral("mnuUtilities"));
  utilities.addItem(3, QStringLiteral("&Communications Monitor"));
  utilities.addItem(7, QStringLiteral("VANTREL 960 &Security"));
  utilities.Click = [](int Index) {
    if (Index == 3) shellServices().showCommunicationsMonitor();
  };
  ui::Menu& tools = menu(QStringLiteral("mnuTools"));
  tools.addItem(1, QStringLiteral("&Customize")).setEnabled(false);
  tools.addItem(2, QStringLiteral("-"));
  tools.addItem(3, QStringLiteral("&Options"));
  tools.Click = [](int Index) {
    if (Index != 3) return;
    auto* options = new frmVantrelOptions;
    options->mReadOnly = !FormFuncs::HasWriteAccess(57);
    options->ShowTheForm();
  };
  ui::Menu& window = menu(QStringLiteral("mnuWindow"));
  window.addItem(0, QStringLiteral("&Cascade"));
  window.addItem(1, QStringLiteral("&Tile"));
  window.Click = [this](int Index) {
    if (Index == 0) mdiArea_->cascadeSubWindows();
    if (Index == 1) mdiArea_->tileSubWindows();
  };
  ui::Menu& help = menu(QStringLiteral("mnuHelp"));
  help.addItem(3, QStringLiteral("&About VANTREL 960"));
  help.Click = [](int Index) {
    if (Index == 3) (new frmAbout)->Show(true);
  };
}

void mdiVantrel::buildToolbar() {
  toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  QAction* directory = toolbar_->addAction(QStringLiteral("Directory"));
  directory->setToolTip(QStringLiteral("Device Directory"));
  connect(directory, &QAction::triggered, this, [this] { showDirectory(); });
}

void mdiVantrel::showDirectory() {
  frmKivDirectory& directory = frmKivDirectory::load();
  QMdiSubWindow* sub = nullptr;
  for (QMdiSubWindow* s : mdiArea_->subWindowList())
    if (s->widget() == &directory) sub = s;
  if (!sub) sub = mdiArea_->addSubWindow(&directory);
  directory.Show();
  sub->showMaximized();
  mdiArea_->setActiveSubWindow(sub);
}

// --- state and place ----------------------------------------------------------------

void mdiVantrel::MDIForm_Resize() {
  if (isMinimized()) return;
  if (isMaximized()) {
    mWindowState = 2;
    return;
  }
  mWindowState = 0;
  const double t = twipsPerPixel();
  mNormalLeft = static_cast<float>(x() * t);
  mNormalTop = static_cast<float>(y() * t);
  mNormalWidth = static_cast<float>(width() * t);
  mNormalHeight = static_cast<float>(height() * t);
}

void mdiVantrel::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) MDIForm_Resize();
}

void mdiVantrel::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  MDIForm_Resize();
}

void mdiVantrel::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  MDIForm_Resize();
}

// --- shut-down ------------------------------------------------------------------------

void mdiVantrel::MDIForm_QueryUnload(bool& Cancel) {
  if (gViews().Count() == 0) return;
  for (const std::shared_ptr<clsView>& view : gViews().NewEnum()) {
    if (!view->ConfigTree()) continue;
    if (shellServices().treeWindowUnloading(*view)) {
      Cancel = true;
      return;
    }
    shellServices().closeTreeWindow(view);
  }
}

void mdiVantrel::MDIForm_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // Every failure here is ignored: the program ends whatever happens.
  try {
    app::saveSetting(kFormInfo, QStringLiteral("WindowState"), QString::number(mWindowState));
  } catch (...) {
  }
  try {
    float left = mNormalLeft, top = mNormalTop, w = mNormalWidth, h = mNormalHeight;
    if (!isMinimized() && !isMaximized()) {
      const double t = twipsPerPixel();
      left = static_cast<float>(x() * t);
      top = static_cast<float>(y() * t);
      w = static_cast<float>(width() * t);
      h = static_cast<float>(height() * t);
    }
    app::saveSetting(kFormInfo, QStringLiteral("WindowPosition"),
                     QStringList{numberText(left), numberText(top), numberText(w), numberText(h)}.join(
                         QLatin1Char(',')));
  } catch (...) {
  }
  // Only this instance's scratch files: another running instance keeps its own.
  try {
    db::removeInstanceScratchFiles();
  } catch (...) {
  }
  if (onEnd) onEnd();
}

void mdiVantrel::closeEvent(QCloseEvent* event) {
  if (unloaded_) {
    event->accept();
    return;
  }
  bool cancel = false;
  MDIForm_QueryUnload(cancel);
  if (cancel) {
    event->ignore();
    return;
  }
  // The directory only hides from its close box; the program's end unloads it.
  if (frmKivDirectory* directory = frmKivDirectory::loaded()) directory->Unload();
  mdiArea_->closeAllSubWindows();
  for (QMdiSubWindow* s : mdiArea_->subWindowList()) {
    if (s->isVisible()) {
      // A child refused to close: the program goes on.
      event->ignore();
      return;
    }
  }
  MDIForm_Unload();
  event->accept();
}
