// The configuration tree window: its panes, its place among the main
// window's children (activation, the menus that follow it), its close request
// and the closing of its view, node activation and the status-bar hint.
#include "tree/frm_config_tree.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>

#include "app/clock.h"
#include "app/settings.h"
#include "app/timer.h"
#include "device/connect_services.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "formkit/frm_user_data.h"
#include "dictionary/user_data_points.h"
#include "link/cls_comm.h"
#include "link/status_line.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/grid.h"
#include "shell/feature_context.h"
#include "shell/registry.h"
#include "shell/shell_services.h"
#include "views/view_release.h"
#include "tree/device_picture_pane.h"
#include "tree/device_picture_model.h"
#include "tree/tree_rules.h"
#include "ui/control.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/menu.h"
#include "ui/status_bar.h"
#include "views/views.h"
#include "shell/window_ids.h"
#include "tree/shared_windows.h"
#include "tree/window_ids.h"

namespace {

constexpr int kEnterKey = 13;
// The splitter's first place, 4000 twips from the left (within its bounds).
constexpr int kSplitterTwips = 4000;

// The windows that read from the device and are asked to stop before they are closed.
bool isReadingWindow(const QString& windowName) {
  static constexpr ui::WindowId kReading[] = {win::frmMain_971,           win::frmAlarms,
                                              win::frmEvents,             win::frmDisplay960,
                                              win::frmHistoryDisplay_520, win::frmHistoryDisplay_960,
                                              win::frmFstMonitor,         win::frmIoMonitor};
  for (const ui::WindowId& id : kReading)
    if (id.is(windowName)) return true;
  return false;
}

bool sameView(const std::shared_ptr<clsView>& a, const std::shared_ptr<clsView>& b) {
  return a && b && (a == b || a->Key() == b->Key());
}

// The RTU network window of the view, when one is open.
void closeRtuNetworkWindow(const std::shared_ptr<clsView>& view) {
  for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows()) {
    try {
      if (w->windowName() == win::frmRtuNetwork.name() && sameView(w->parentView(), view)) {
        w->unload();
        break;
      }
    } catch (const rt::Error&) {
    }
  }
}

// The view's windows that give the device back a state of theirs when they
// close (the FST monitor, the run status it changed): closed while the
// device can still be reached, before the logout and the port's close.
void closeWindowsGivingBack(const std::shared_ptr<clsView>& view) {
  for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows()) {
    try {
      if (!w->loaded() || !sameView(w->parentView(), view) || !win::frmFstMonitor.is(w->windowName())) continue;
      w->askToClose();
      w->unload();
    } catch (const rt::Error&) {
    }
    app::doEvents();
  }
}

// The view's windows: those reading from the device are asked to stop
// first; then every window of the view is closed.
void closeViewWindows(const std::shared_ptr<clsView>& view) {
  for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows()) {
    try {
      if (!w->loaded() || !sameView(w->parentView(), view)) continue;
      if (!isReadingWindow(w->windowName())) continue;
      w->askToClose();
      w->unload();
    } catch (const rt::Error&) {
    }
    app::doEvents();
  }
  for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows()) {
    try {
      if (!w->loaded() || !sameView(w->parentView(), view)) continue;
      w->unload();
    } catch (const rt::Error&) {
    }
    app::doEvents();
  }
}

// The view's objects. A window that refused to close still works on the
// view: the view then keeps them, and they go with its last holder.
void releaseViewObjects(const std::shared_ptr<clsView>& view) {
  for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows()) {
    try {
      if (w->loaded() && sameView(w->parentView(), view)) return;
    } catch (const rt::Error&) {
    }
  }
  try {
    if (ConfigDataStore* data = view->ConfigData()) data->setUserDataPoints(nullptr);
  } catch (const rt::Error&) {
  }
  try {
    if (ConfigSource* config = view->Config()) config->ConfigData(nullptr);
  } catch (const rt::Error&) {
  }
  view->ConfigData(nullptr);
  view->Config(nullptr);
}

// The close box of the child window asks the tree window first.
class CloseFilter : public QObject {
 public:
  explicit CloseFilter(std::function<bool()> allowClose) : allowClose_(std::move(allowClose)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && !allowClose_()) {
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool()> allowClose_;
};

}  // namespace

frmConfigTree::frmConfigTree(QMdiArea* area) {
  auto* body = new QWidget;
  body->setObjectName(QString::fromLatin1(kName));
  body_ = body;
  auto* box = new QHBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, body);
  splitter_ = splitter;
  box->addWidget(splitter);
  tree_ = std::make_unique<ui::TreeView>(splitter);
  tree_->setLabelEdit(ui::TreeView::LabelEditMode::Manual);
  splitter->addWidget(tree_->treeWidget());
  // The right pane: the device picture and module panel scroll inside it;
  // it stays empty until the module view draws into it.
  auto* pane = new DevicePane(splitter);
  pane->setWidget(new QWidget);
  pane->Resized = [this] { paneResized(); };
  pic0_ = pane;
  splitter->addWidget(pane);
  splitter->setSizes({ui::twipsToPixels(kSplitterTwips), ui::twipsToPixels(kSplitterTwips)});
  splitter->setChildrenCollapsible(false);
  // A wider window widens the picture's pane; the tree keeps its width.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // A branch opened may hold longer captions: the tree widens for them until the splitter is dragged.
  QObject::connect(tree_->treeWidget(), &QTreeWidget::itemExpanded, body, [this](QTreeWidgetItem*) { layout(); });
  QObject::connect(splitter, &QSplitter::splitterMoved, body, [this](int, int) {
    // The user's place of the splitter stays.
    splitterPlaced_ = true;
    keepSplitterInBounds();
  });
  // Load: the tree and the right pane stay hidden until the build shows what the view needs.
  tree_->treeWidget()->setVisible(false);
  pane->setVisible(false);

  // The WirelessHART device grid: out of sight until the module panel's
  // Transmitter tab takes it. Point, Tag and Integrity over one header row.
  wiHartGrid_ = std::make_unique<ui::Grid>(body);
  wiHartGridWidget_ = wiHartGrid_->widget();
  wiHartGridWidget_->setObjectName(QStringLiteral("WiHartDeviceGrid"));
  wiHartGridWidget_->hide();
  wiHartGridWidget_->setMinimumHeight(ui::twipsToPixels(1800));
  wiHartGrid_->setFixedCols(0);
  wiHartGrid_->setCols(3);
  wiHartGrid_->setFormatString(
      QStringLiteral("^Point     |<Tag                                   |<Integrity    "));
  wiHartGrid_->setSelectionByRow(true);
  // The integrity texts keep to one line, their column as wide as its longest.
  if (auto* table = qobject_cast<QTableWidget*>(wiHartGridWidget_.data())) table->setWordWrap(false);
  const QFontMetrics metrics = wiHartGridWidget_->fontMetrics();
  const int integrityWidth = ui::pixelsToTwips(std::max(metrics.horizontalAdvance(QStringLiteral("Comm Error")),
                                                        metrics.horizontalAdvance(QStringLiteral("Field Error"))) +
                                               24);
  wiHartGrid_->setColWidth(2, std::max(wiHartGrid_->ColWidth(2), integrityWidth));
  wiHartGridWidget_->setMinimumWidth(wiHartGrid_->widthForColumns());
  wiHartGrid_->DblClick = [this] { WiHartDeviceGrid_DblClick(); };
  wiHartGrid_->MouseDown = [this](int Button, int Shift, int x, int y) {
    WiHartDeviceGrid_MouseDown(Button, Shift, x, y);
  };
  GetWiHartCommisionedList();

  // The module view's auto scan: off until its button starts it.
  timer1_ = std::make_unique<app::Timer>();
  timer1_->onTimeout = [this] { Timer1_Timer(); };

  tree_->DblClick = [this] { TreeView1_DblClick(); };
  tree_->KeyPress = [this](int& KeyAscii) { TreeView1_KeyPress(KeyAscii); };
  tree_->MouseMove = [this](int Button, int Shift, int x, int y) {
    ui::Node node;
    try {
      node = tree_->HitTest(x, y);
    } catch (const rt::Error&) {
    }
    TreeView1_MouseMove(Button, Shift, node);
  };
  QObject::connect(tree_->treeWidget(), &QTreeWidget::itemExpanded, body, [this](QTreeWidgetItem* item) {
    for (int i = 1; i <= tree_->Nodes.Count(); ++i) {
      const ui::Node node = tree_->Nodes(i);
      if (node.item() == item) {
        TreeView1_Expand(node);
        return;
      }
    }
  });

  if (area) {
    sub_ = area->addSubWindow(body);
    sub_->setAttribute(Qt::WA_DeleteOnClose);
    sub_->setObjectName(QString::fromLatin1(kName));
    std::weak_ptr<bool> alive = alive_;
    auto* filter = new CloseFilter([this, alive] {
      if (alive.expired() || unloaded_) return true;
      // The close runs from the event loop, not inside the child window's own close.
      app::singleShot(0, [this, alive] {
        if (!alive.expired()) Unload();
      });
      return false;
    });
    filter->setParent(sub_);
    sub_->installEventFilter(filter);
    // The child window outlives this object until its deferred deletion: an
    // activation meanwhile finds the object gone and does nothing.
    QObject::connect(area, &QMdiArea::subWindowActivated, body, [this, alive](QMdiSubWindow* active) {
      if (alive.expired() || unloaded_) return;
      if (active && active == sub_) {
        activated();
      } else if (active && (!mView() || gViews().ActiveView() == mView())) {
        // Another tree window whose activation already ran has made its own
        // view the active one and set the menus for it: leave them.
        deactivated();
      }
    });
  }
  ui::markFormLoaded(QString::fromLatin1(kName), window());
}

frmConfigTree::~frmConfigTree() {
  alive_.reset();
  const bool wasLoaded = !unloaded_;
  unloaded_ = true;
  QWidget* shown = window();
  if (wasLoaded) ui::markFormUnloaded(QString::fromLatin1(kName), shown);
  tree_.reset();
  wiHartGrid_.reset();
  if (sub_) {
    sub_->close();
  } else if (body_) {
    delete body_.data();
  }
}

void frmConfigTree::Caption(const QString& caption) {
  MdiTreeWindow::Caption(caption);
  // The root names the view as the title does (OFF-LINE once its line was lost).
  if (tree_)
    if (ui::Node root = tree_->Nodes.find(QStringLiteral("root"))) root.setText(caption);
}

QWidget* frmConfigTree::focusWidget() const { return tree_ ? tree_->treeWidget() : nullptr; }

void frmConfigTree::reportError(const char* procedure, const rt::Error& e) const {
  ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QLatin1Char(':') + QString::fromLatin1(procedure) +
                                     QStringLiteral(" Error "),
                                 e),
             ui::Buttons::OK, ui::Icon::Warning);
}

// --- panes, activation --------------------------------------------------------------------

void frmConfigTree::showDevicePane(bool show) {
  mShowDevicePicture = show;
  if (pic0_) pic0_->setVisible(show);
  tree_->treeWidget()->setVisible(true);
  layout();
}

void frmConfigTree::layout() {
  // Qt's layouts keep the panes in place: without the device picture the
  // tree fills the window; with it the splitter divides the two panes.
  if (!splitter_) return;
  if (!mShowDevicePicture) return;
  // The splitter's first place, once the window has its width.
  // Until the user drags it, the splitter follows the window: the tree wide
  // enough for the captions it shows, within the splitter's bounds (a window
  // first shown small would otherwise keep its narrow tree when it grows).
  if (!splitterPlaced_ && tree_ && splitter_->isVisible() && splitter_->width() > 1) {
    const int total = splitter_->width() - splitter_->handleWidth();
    QTreeWidget* nodes = tree_->treeWidget();
    const int captions = static_cast<QAbstractItemView*>(nodes)->sizeHintForColumn(0) + 2 * nodes->frameWidth() +
                         nodes->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + nodes->indentation();
    const int wanted = std::max(ui::twipsToPixels(kSplitterTwips), captions);
    const double bounded = devicepicture::splitterLeft(ui::pixelsToTwips(wanted), ui::pixelsToTwips(splitter_->width()));
    const int left = std::min({total, wanted, ui::twipsToPixels(static_cast<int>(bounded))});
    if (splitter_->sizes().value(0) != left) splitter_->setSizes({left, std::max(0, total - left)});
  }
  const QList<int> sizes = splitter_->sizes();
  if (sizes.size() == 2 && sizes.at(1) == 0) {
    const int total = sizes.at(0);
    const int left = std::min(total, ui::twipsToPixels(kSplitterTwips));
    splitter_->setSizes({left, total - left});
  }
  keepSplitterInBounds();
}

void frmConfigTree::keepSplitterInBounds() {
  if (!splitter_ || !mShowDevicePicture) return;
  const QList<int> sizes = splitter_->sizes();
  if (sizes.size() != 2) return;
  const int total = sizes.at(0) + sizes.at(1) + splitter_->handleWidth();
  if (total <= splitter_->handleWidth()) return;
  const double left = devicepicture::splitterLeft(ui::pixelsToTwips(sizes.at(0)), ui::pixelsToTwips(total));
  const int leftPx = std::min(ui::twipsToPixels(static_cast<int>(left)), total - splitter_->handleWidth());
  if (leftPx == sizes.at(0)) return;
  splitter_->setSizes({leftPx, std::max(0, total - splitter_->handleWidth() - leftPx)});
}

void frmConfigTree::activated() {
  const std::shared_ptr<clsView> view = mView();
  if (!view) return;
  gViews().ActiveView(view);
  layout();
  const WindowRegistry& menus = programRegistry();
  // A remote network device's view gets the pass that keeps its firmware update closed.
  if (view->IsRemoteDeviceView())
    menus.EnablePassThroughMenuItems();
  else
    menus.EnableMenuItems();
  const bool show = mHasUserDataPoints;
  menus.setCommandVisible(cmd::refreshUserProgramTreeSeparator(), show);
  menus.setCommandVisible(cmd::refreshUserProgramTree(), show);
}

void frmConfigTree::deactivated() {
  const WindowRegistry& menus = programRegistry();
  menus.setCommandEnabled(cmd::saveConfigurationButton(), false);
  menus.setCommandEnabled(cmd::saveConfiguration(), false);
  menus.setCommandVisible(cmd::refreshUserProgramTree(), false);
  menus.setCommandVisible(cmd::refreshUserProgramTreeSeparator(), false);
}

// --- node activation ------------------------------------------------------------------------

void frmConfigTree::SplitNodeKey(QString& sPrefix, qint16& iNumber, const QString& sKey) const {
  QString key = sKey;
  if (key.isEmpty()) {
    const ui::Node selected = tree_->SelectedItem();
    if (selected) key = selected.Key();
  }
  treerules::SplitNodeKey(key, sPrefix, iNumber);
}

void frmConfigTree::TreeView1_KeyPress(int& KeyAscii) {
  if (KeyAscii != kEnterKey) return;
  KeyAscii = 0;
  TreeView1_DblClick();
}

void frmConfigTree::TreeView1_DblClick() {
  if (mModuleBusy) return;
  mModuleBusy = true;
  std::weak_ptr<bool> alive = alive_;
  QWidget* w = window();
  if (w) w->setCursor(Qt::WaitCursor);
  try {
    activateSelected();
  } catch (const rt::Error& e) {
    if (alive.expired()) return;
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":TreeView1_DblClick Error "), e),
               ui::Buttons::OK);
    if (QWidget* v = window()) v->unsetCursor();
    mModuleBusy = false;
    mDblClickNode = ui::Node();
    return;
  }
  if (alive.expired()) return;
  // Messages queued while the screen opened run before the next double click is taken.
  app::doEvents();
  if (alive.expired()) return;
  mModuleBusy = false;
  if (QWidget* v = window()) v->unsetCursor();
  if (mDblClickNode) tree_->setSelectedItem(mDblClickNode);
  mDblClickNode = ui::Node();
}

QString frmConfigTree::displaysFolder() {
  // Each user keeps display files of their own.
  return QDir(userDatabaseFolder()).filePath(QStringLiteral("displays"));
}

void frmConfigTree::openDisplayFile(const std::shared_ptr<clsView>& view, const QString& folderName,
                                    const QString& fileName, qint16 iPointNumber, bool* opened) {
  if (opened) *opened = false;
  // Names from the device or the file name one file inside the displays folder, nothing else.
  if (!folderName.isEmpty() && !treerules::isSafeDisplayName(folderName)) return;
  if (!treerules::isSafeDisplayName(fileName)) return;
  QDir dir(displaysFolder());
  if (!folderName.isEmpty() && !dir.cd(folderName)) return;
  // The file of that name whose extension is ".dsp" in any case, as the listing finds it.
  QString path;
  for (const QString& name : dir.entryList({QStringLiteral("*.dsp")}, QDir::Files, QDir::Name)) {
    if (name.left(name.size() - 4) == fileName) {
      path = dir.filePath(name);
      break;
    }
  }
  if (path.isEmpty()) return;
  if (opened) *opened = true;
  programRegistry().openUserDisplayFile(view, path, iPointNumber);
}

void frmConfigTree::activateSelected() {
  app::session().setMenuTag({});
  qint16 screenFunction = 0;
  qint16 pointNumber = 0;
  qint16 tabIndex = 0;
  mDblClickNode = tree_->SelectedItem();
  if (!mDblClickNode) return;
  const ui::Node node = mDblClickNode;
  QString prefix;
  qint16 n = -1;
  SplitNodeKey(prefix, n, node.Key());
  if (prefix.isEmpty() || n <= 0) return;
  const std::shared_ptr<clsView> view = mView();
  if (!view) throw rt::Error(rt::kObjectNotSet);
  const ui::Node parent = node.Parent();
  const QString parentKey = parent ? parent.Key() : QString();

  if (prefix.startsWith(QLatin1String("PCD"))) {
    // A display file of a user program: the program's folder under the displays folder.
    if (parentKey.left(4) == QLatin1String("nPCD"))
      openDisplayFile(view, parent.Text().trimmed(), node.Text(), 1, nullptr);
  } else if (prefix.startsWith(QLatin1String("UDP"))) {
    if (parentKey.left(11) == QLatin1String("UserDisplay")) {
      const int display = static_cast<int>(rt::val(parentKey.mid(11)));
      programRegistry().openUserDisplay(2, view, display, n);
    } else if (prefix.size() >= 4) {
      const int index = prefix.at(3).unicode() - 64;
      ConfigDataStore* data = view->ConfigData();
      clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
      if (points && index >= 1 && index <= points->Count()) {
        bool opened = false;
        openDisplayFile(view, QString(), parent ? parent.Text().trimmed() : QString(), n, &opened);
        if (!opened) {
          const bool readOnly = !FormFuncs::HasWriteAccess(54);
          QPointer<frmUserData> form = new frmUserData;
          form->mParentView = view;
          form->mReadOnly = readOnly;
          form->mUserDataPointIndex = static_cast<qint16>(index);
          form->mUserDataPoints = points;
          form->ShowTheForm(n, 1);
          if (form) form->deleteLater();
        }
      }
    }
  } else if (prefix == QLatin1String("DSP")) {
    if (n == 9999) {
      screenFunction = 61;
      pointNumber = 1;
    } else {
      programRegistry().openUserDisplay(2, view, n, 1);
    }
  } else if (prefix == QLatin1String("UserDisplay")) {
    // A display with points under it opens through its points.
    if (node.Children() == 0) programRegistry().openUserDisplay(2, view, n, 1);
  } else if (const std::optional<treerules::Activation> a = treerules::activationFor(prefix, n)) {
    app::session().setMenuTag(a->menuTag);
    screenFunction = a->screenFunction;
    pointNumber = a->pointNumber;
    tabIndex = a->tabIndex;
  }

  if (screenFunction == 0) return;
  programRegistry().showScreen(screenFunction, pointNumber, tabIndex, false);
}

void frmConfigTree::TreeView1_MouseMove(int Button, int Shift, const ui::Node& node) {
  if (Button != 0 || Shift != 0) return;
  QString text;
  try {
    const QString key = node ? node.Key() : QString();
    if (key.startsWith(QLatin1String("UDP")) && key.size() >= 4) {
      const int index = key.at(3).unicode() - 64;
      const std::shared_ptr<clsView> view = mView();
      ConfigDataStore* data = view ? view->ConfigData() : nullptr;
      clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
      if (index > 0 && points) text = QStringLiteral("Point Type ") + QString::number(points->Item(index)->PointType);
    }
  } catch (const rt::Error&) {
    // The hint is left out; the status text is cleared.
  }
  KivReadWriteSupport::UpdateStatusBar(text);
}

// --- closing ---------------------------------------------------------------------------------

bool frmConfigTree::QueryUnload() {
  // A window of the view whose job waits so (the RTU network window's
  // download, discovery ...) closes the view once the job has ended: the
  // device is never logged out under it.
  if (const std::shared_ptr<clsView> view = mView()) {
    for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows()) {
      if (!w->loaded() || !sameView(w->parentView(), view) || !w->refusesToClose()) continue;
      const std::weak_ptr<clsView> weak = view;
      if (w->closeWhenDone([weak] {
            if (const std::shared_ptr<clsView> v = weak.lock()) shellServices().closeTreeWindow(v);
          }))
        return false;
    }
  }
  mFormUnloading = true;
  // Later ticks of a running scan do nothing; a tick running now closes the window when it ends.
  mAutoScanActive = false;
  if (mInTimerTick) {
    mUnloadRequested = true;
    return false;
  }
  return !(mBuildingTree || mModuleBusy);
}

void frmConfigTree::Unload() {
  if (unloaded_) return;
  if (!QueryUnload()) return;
  unloadSteps();
}

void frmConfigTree::unloadSteps() {
  unloaded_ = true;
  const std::shared_ptr<clsView> view = mView();
  // The view holds this window: it stays alive until the last step.
  const std::shared_ptr<ConfigTreeWindow> keep = view ? view->ConfigTree() : nullptr;
  ui::markFormUnloaded(QString::fromLatin1(kName), window());
  const bool online = view && view->ViewType() == kViewOnline;
  const bool remote = view && view->IsRemoteDeviceView();

  // First the windows that give the device something back at their close.
  if (online && view) closeWindowsGivingBack(view);

  // The view's RTU network window too: a device it makes show itself stops,
  // a scan between its ticks ends and its pass-through claim goes back while
  // the device is still logged in.
  if (view) closeRtuNetworkWindow(view);

  // 1. Logout, where the device's firmware has one. When another window's
  // exchange waits for its reply, the logout (and the port after it) waits
  // for the link to be free.
  if (online) view->Logout();

  // 2. The port, by what the view is: an online view reached directly.
  if (online && !remote) viewlink::closePortWhenFree();

  // 3 and 4. The view's windows, those reading from the device first.
  if (view) closeViewWindows(view);

  // 5 and 6. The directory's connected entry and the status bar belong to the online view.
  if (online) {
    try {
      kivDirectoryLink().setConnectedKivId(-99);
    } catch (const rt::Error&) {
    }
    if (!remote) ui::statusBar().setPanelPicture(3, ui::kPictureOffLine);
  }

  // 7. The view's objects, unless a window that refused to close still works on them.
  if (view) releaseViewObjects(view);

  // 8. The tag cache and the module slot table, which the view holds.
  if (view) {
    view->PointTags().clear();
    view->ModuleSlots() = {};
  }

  // 9. The view leaves the list; another view that is active stays active.
  if (view) {
    view->ConfigTree(nullptr);
    gViews().Remove(view->Key());
    if (gViews().ActiveView() == view) gViews().ActiveView(nullptr);
  }
  mView(nullptr);

  // 10. The menus follow the views that are left.
  try {
    programRegistry().EnableMenuItems();
  } catch (const rt::Error&) {
  }
  deactivated();

  if (sub_) sub_->close();
}

ModuleSlotTable& frmConfigTree::moduleSlots() const {
  const std::shared_ptr<clsView> view = mView();
  if (!view) throw rt::Error(rt::kObjectNotSet);
  return view->ModuleSlots();
}

// The shell's identities of this folder's windows, for the folder's other files.
ui::WindowId treewin::frmConfigTree() { return win::frmConfigTree; }
ui::WindowId treewin::frmWiHart() { return win::frmWiHart; }
