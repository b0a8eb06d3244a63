// The main window: its frame (MDI area, menus, toolbar, status bar), the
// tracking of its state and place, and the shut-down.
#include "shell/mdi_vantrel.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/settings.h"
#include "db/scratch.h"
#include "directory/frm_kiv_directory.h"
#include "runtime/number_text.h"
#include "shell/frm_about.h"
#include "shell/frm_splash.h"
#include "shell/frm_vantrel_options.h"
#include "shell/program_icons.h"
#include "shell/screen_access.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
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

mdiVantrel::mdiVantrel() {
  setObjectName(QString::fromLatin1(kName));
  theMainWindow() = this;
  installHooks();
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setBackground(QBrush(QColor(0x80, 0x80, 0x80)));
  setCentralWidget(mdiArea_);
  resize(1024, 720);  // the built-in size
  // The built-in icon; a picture file beside the program may replace it at load.
  setWindowIcon(programicons::windowIcon());
  buildMenus();
  // The paths come from the design captions; the toolbar's buttons take them over.
  BuildMenuPathNames();
  buildToolbar();
  buildStatusBar();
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

void mdiVantrel::showDirectory() {
  frmKivDirectory& directory = frmKivDirectory::load();
  QMdiSubWindow* sub = nullptr;
  for (QMdiSubWindow* s : mdiArea_->subWindowList())
    if (s->widget() == &directory) sub = s;
  if (!sub) sub = mdiArea_->addSubWindow(&directory);
  directory.Show();
  sub->showMaximized();
  mdiArea_->setActiveSubWindow(sub);
  // The directory is active from the start: the menus and the toolbar follow
  // it now, not only at an activation the window system may never send.
  if (directory.Form_Activate) directory.Form_Activate();
  if (!directoryActivation_) {
    directoryActivation_ = true;
    QObject::connect(mdiArea_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* active) {
      frmKivDirectory* d = frmKivDirectory::loaded();
      if (active && d && active->widget() == d && ui::activationDue(d) && d->Form_Activate) d->Form_Activate();
    });
  }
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
  // A window that refuses to close keeps the program, and every session it
  // works in, as it was: nothing is logged out or closed under it.
  // A window whose job waits so closes the program once the job has ended.
  for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows()) {
    if (w->loaded() && w->refusesToClose()) {
      Cancel = true;
      QPointer<mdiVantrel> self(this);
      w->closeWhenDone([self] {
        if (self) QTimer::singleShot(0, self, [self] {
          if (self) self->close();
        });
      });
      return;
    }
  }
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
  {
    // The program's end closes its children: no close box of theirs.
    ui::ClosingFromCode code;
    mdiArea_->closeAllSubWindows();
  }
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
