// The tree window as the main window uses it, and the stand-in child window
// that takes its place while the configuration tree is not part of the program.
#include "shell/tree_window.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "device/connect_services.h"
#include "link/cls_comm.h"
#include "runtime/error.h"
#include "ui/form_registry.h"

namespace {
std::vector<std::weak_ptr<ViewWindow>>& viewWindows() {
  static std::vector<std::weak_ptr<ViewWindow>> windows;
  return windows;
}
}  // namespace

void registerViewWindow(const std::shared_ptr<ViewWindow>& window) {
  if (window) viewWindows().push_back(window);
}

std::vector<std::shared_ptr<ViewWindow>> loadedViewWindows() {
  std::vector<std::shared_ptr<ViewWindow>> loaded;
  auto& all = viewWindows();
  std::erase_if(all, [](const std::weak_ptr<ViewWindow>& w) {
    const std::shared_ptr<ViewWindow> window = w.lock();
    return !window || !window->loaded();
  });
  for (const auto& w : all)
    if (auto window = w.lock()) loaded.push_back(window);
  return loaded;
}

ShellTreeWindow* treeWindowOf(const clsView& view) { return dynamic_cast<ShellTreeWindow*>(view.ConfigTree().get()); }

void showTreeSubWindow(QMdiSubWindow* sub, QWidget* focus) {
  if (!sub) return;
  QMdiArea* area = sub->mdiArea();
  static const char* kPlaced = "vantrelPlaced";
  if (area && !sub->property(kPlaced).toBool()) {
    sub->setProperty(kPlaced, true);
    // Its normal place: four fifths of the work area, a step below and right
    // of the windows already there, so that one never hides another's title.
    const QSize work = area->viewport()->size();
    const int others = static_cast<int>(area->subWindowList().size()) - 1;
    const int step = 24 * std::clamp(others, 0, 8);
    const QSize size(std::max(work.width() * 4 / 5, 320), std::max(work.height() * 4 / 5, 240));
    const QPoint at(std::clamp(step, 0, std::max(0, work.width() - size.width())),
                    std::clamp(step, 0, std::max(0, work.height() - size.height())));
    if (!sub->isMaximized()) sub->setGeometry(QRect(at, size));
  }
  if (sub->isMinimized()) sub->showNormal();
  sub->show();
  sub->raise();
  if (area) area->setActiveSubWindow(sub);
  if (focus && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
}

QString viewCaption(const QStringList& parts) {
  QStringList present;
  for (const QString& part : parts) {
    const QString trimmed = part.trimmed();
    if (!trimmed.isEmpty()) present << trimmed;
  }
  return present.join(QStringLiteral(" - "));
}

void endViewOfTreeWindow(const std::shared_ptr<clsView>& view) {
  if (!view) return;
  if (view->ViewType() == kViewOnline) {
    try {
      gComm().ClosePort();
    } catch (const rt::Error&) {
      // The port is gone either way; the view still ends.
    }
    kivDirectoryLink().setConnectedKivId(-99);
  }
  releaseView(view);
}

void MdiTreeWindow::Caption(const QString& caption) {
  caption_ = caption;
  if (sub_) sub_->setWindowTitle(caption);
}

void MdiTreeWindow::Enabled(bool enabled) {
  enabled_ = enabled;
  if (QWidget* w = window()) w->setEnabled(enabled);
}

void MdiTreeWindow::Show() { showTreeSubWindow(sub_, focusWidget()); }

Qt::WindowStates MdiTreeWindow::WindowState() const { return sub_ ? sub_->windowState() : Qt::WindowNoState; }

void MdiTreeWindow::WindowState(Qt::WindowStates state) {
  if (sub_) sub_->setWindowState(state);
}

QWidget* MdiTreeWindow::window() const { return sub_ ? static_cast<QWidget*>(sub_) : body_.data(); }

StandInTreeWindow::StandInTreeWindow(QMdiArea* area) {
  auto* body = new QLabel(QStringLiteral("The configuration tree is not built yet."));
  body->setAlignment(Qt::AlignCenter);
  body_ = body;
  if (area) {
    sub_ = area->addSubWindow(body);
    sub_->setAttribute(Qt::WA_DeleteOnClose);
    sub_->setObjectName(QString::fromLatin1(kName));
    // The close box ends the view as Unload does.
    QObject::connect(sub_, &QObject::destroyed, [this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.expired() || unloading_) return;
      sub_ = nullptr;
      Unload();
    });
  }
  ui::markFormLoaded(QString::fromLatin1(kName), window());
}

StandInTreeWindow::~StandInTreeWindow() {
  alive_.reset();
  unloaded_ = true;
  ui::markFormUnloaded(QString::fromLatin1(kName), window());
  if (sub_) {
    sub_->disconnect();
    sub_->close();
  } else if (body_) {
    delete body_.data();
  }
}

// There is no tree to build until the tree window takes the stand-in's place.
void StandInTreeWindow::BuildTree() {}

QWidget* StandInTreeWindow::focusWidget() const { return body_; }

void StandInTreeWindow::Unload() {
  if (unloading_ || unloaded_) return;
  unloading_ = true;
  const std::shared_ptr<clsView> view = mView();
  // The view holds this window: keep it alive until the view is released.
  std::shared_ptr<ConfigTreeWindow> keep = view ? view->ConfigTree() : nullptr;
  unloaded_ = true;
  ui::markFormUnloaded(QString::fromLatin1(kName), window());
  if (sub_) {
    sub_->disconnect();
    sub_->close();
  }
  endViewOfTreeWindow(view);
}
