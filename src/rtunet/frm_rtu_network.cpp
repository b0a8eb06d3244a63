// The RTU network window: its tabs and controls, its lifecycle (opening,
// activation, Delete, the close request and unload), the Design tab's
// layout with its splitter and scrolled canvas, and its three timers.
#include "rtunet/frm_rtu_network.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/read_failure.h"
#include "rtunet/rtu_net_commission_grids.h"

#include <utility>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "app/clock.h"
#include "db/connection.h"
#include "db/value.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_values.h"
#include "dictionary/read_failed_mark.h"
#include "device/device_exchange.h"
#include "device/device_link_facts.h"
#include "device/kiv_header.h"
#include "device/radio_module_firmware.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "formkit/control_arrays.h"
#include "formkit/form_utils.h"
#include "link/cls_comm.h"
#include "link/link_settings_hold.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/user_data_points.h"
#include "link/line_state.h"
#include "link/status_line.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_commission.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_design_view.h"
#include "rtunet/rtu_net_io_tree.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_net_parameters.h"
#include "rtunet/rtu_net_tree.h"
#include "rtunet/rtu_network_support.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"
#include "shell/popup_item_caption.h"
#include "shell/registry.h"
#include "shell/tree_window.h"
#include "shell/window_ids.h"
#include "rtunet/shared_windows.h"
#include "ui/form_growth.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"
#include "ui/notice_box.h"
#include "ui/percent_scroll_area.h"
#include "ui/splitter_bar.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "ui/twip_canvas.h"
#include "views/file_data_960.h"
#include "views/views.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"

namespace {

using controlarray::kTextBox;
const QString& kButton = controlarray::kCommandButton;

constexpr qint16 kDeviceListPointType = 173;
constexpr qint16 kDiscoveredPointType = 172;
constexpr qint16 kExportPointType = 174;
constexpr qint16 kImportPointType = 175;
// The link while the window is open: the radio network answers late.
constexpr qint16 kRetries = 3;
constexpr float kTimeoutSeconds = 6.0f;
constexpr qint64 kScanMs = 1000;
// The device type's byte in a configuration reply frame.
constexpr int kConfigTypeByte = 24;
constexpr qint64 kBlinkMs = 500;
// How often a close that waits looks whether the job has ended.
constexpr qint64 kJobEndPollMs = 100;
constexpr qint64 kLockClockMs = 30000;
const char* const kTabCaptions[] = {"Module/Network",      "Commission",          "Design",
                                    "Import-Export Values", "Import-Export List", "Encryption"};

int px(double twips) { return ui::twipsToPixels(static_cast<int>(std::lround(twips))); }
double twipsOf(int pixels) { return static_cast<double>(ui::pixelsToTwips(pixels)); }

qint64 wholeOf(const ParameterValue& v) { return std::llround(leadingNumberOf(v)); }

// Runs `resized` whenever the watched page changes size or is shown.
class DesignPageFollower : public QObject {
 public:
  DesignPageFollower(QObject* parent, std::function<void()> resized) : QObject(parent), resized_(std::move(resized)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) resized_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> resized_;
};

}  // namespace

// The window as one of its view's windows: the tree's closing closes it.
class RtuNetworkViewWindow : public ViewWindow {
 public:
  explicit RtuNetworkViewWindow(frmRtuNetwork* form) : form_(form) {}
  QString windowName() const override { return win::frmRtuNetwork.toString(); }
  std::shared_ptr<clsView> parentView() const override {
    frmRtuNetwork* f = form_.get();
    return f ? f->parentClsView() : nullptr;
  }
  bool unload() override {
    frmRtuNetwork* f = form_.get();
    return !f || f->Unload();
  }
  bool loaded() const override { return static_cast<bool>(form_); }
  // The program's end and the view's close wait for the window's job.
  bool refusesToClose() const override {
    frmRtuNetwork* f = form_.get();
    return f && f->isLoaded() && f->holdsJob();
  }
  bool closeWhenDone(std::function<void()> then) override {
    frmRtuNetwork* f = form_.get();
    return f && f->closeWhenDone(std::move(then));
  }
  frmRtuNetwork* form() const { return form_.get(); }

 private:
  ui::FormRef<frmRtuNetwork> form_;
};

frmRtuNetwork::frmRtuNetwork() : BoundForm(win::frmRtuNetwork.toString(), pointtype::kSlotModule960) {
  setCaption(QStringLiteral("RTU Network"));
  buildModuleTab();
  buildCommissionTab();
  buildDesignTab();
  buildValuesTab();
  buildListTab();
  buildEncryptionTab();
  endPages();
  // The Commission tab's lists take the room of a larger window.
  ui::growWithWindow(*this, control<ui::Grid>(QStringLiteral("UncomList")));
  ui::growWithWindow(*this, control<ui::Grid>(QStringLiteral("ComList")));
  designCanvas_ = std::make_unique<rtunet::DesignCanvas>(*this);
  designView_ = std::make_unique<rtunet::DesignView>(*this);
  // Every tab is hidden until the window knows which apply.
  for (int t = 0; t < kTabCount; ++t) SSTab().setTabVisible(t, false);
  setKeyPreview(true);
  Form_KeyDown = [this](int keyCode, int) {
    if (keyCode != 46) return false;
    ui::Control* focused = ActiveControl();
    if (focused != &TreeView()) return false;
    DeleteSelectedNode();
    return true;
  };
  timer1_.onTimeout = [this] { Timer1_Timer(); };
  timer2_.setInterval(kBlinkMs);
  timer2_.onTimeout = [this] { Timer2_Timer(); };
  // On the event loop's own clock: the job's end is looked for between its
  // waits, whatever clock the program's delays run on.
  jobEnd_ = new QTimer(this);
  jobEnd_->setInterval(static_cast<int>(kJobEndPollMs));
  QObject::connect(jobEnd_, &QTimer::timeout, this, [this] { jobEndCheck(); });
  lockTimer_.setInterval(kLockClockMs);
  lockTimer_.onTimeout = [this] { tmrPassthruLock_Timer(); };
  resize(px(12000), px(8400));
  wireStandardEvents();
}

frmRtuNetwork::~frmRtuNetwork() = default;

std::shared_ptr<clsView> frmRtuNetwork::parentClsView() const {
  return std::dynamic_pointer_cast<clsView>(mParentView);
}

ui::TabStrip& frmRtuNetwork::SSTab() const { return control<ui::TabStrip>(controlarray::kTabControl, 0); }
ui::CommandButton& frmRtuNetwork::cmdButton(int index) const { return control<ui::CommandButton>(kButton, index); }
ui::TreeView& frmRtuNetwork::TreeView() const { return control<ui::TreeView>(QStringLiteral("TreeView")); }
ui::TextBox& frmRtuNetwork::TextBox(int index) const { return control<ui::TextBox>(kTextBox, index); }
QWidget* frmRtuNetwork::designArea() const { return design_.data(); }

// --- building --------------------------------------------------------------------------------

void frmRtuNetwork::buildModuleTab() {
  beginPage(QString::fromLatin1(kTabCaptions[kModuleTab]));
  // The module's own fields on the left, its network's on the right.
  beginRow(false);
  borderless(beginFrame(QStringLiteral("frModule")));
  makeDisplayOnly(addTextBox(kTextBox, 0, {}, QStringLiteral("Module Type :")));
  box(1, 0, {}, kHidden);
  const std::pair<int, std::pair<int, const char*>> shown[] = {
      {2, {11, "Description :"}},      {3, {7, "Flash Part Number :"}}, {4, {6, "Flash Revision :"}},
      {5, {8, "Flash Build Date :"}},  {6, {10, "Serial Number :"}},    {7, {4, "Boot Part Number :"}},
      {8, {3, "Boot Revision :"}},     {9, {5, "Boot Build Date :"}},   {10, {9, "Data :"}}};
  for (const auto& [index, p] : shown) box(index, p.first, QString::fromLatin1(p.second), kDisplay);
  makeDisplayOnly(addTextBox(kTextBox, 11, {}, QStringLiteral("System Mode :")));
  box(12, 1, {}, kHidden);
  makeDisplayOnly(addTextBox(kTextBox, 13, {}, QStringLiteral("Board Health :")));
  box(14, 2, {}, kHidden);
  auto& networkId = addTextBox(kTextBox, 15, {}, QStringLiteral("Network ID :"));
  // Three digits at most; a longer paste is refused whole rather than cut into another ID.
  networkId.setMaxLength(3);
  networkId.setRefusesCutEdits(true);
  sameRow().addLabel(controlarray::kLabel, 30,
                     QStringLiteral("Devices within the same network must have the same Network ID and Channel."));
  auto& channel = addComboBox(QStringLiteral("Combo1"), -1, {}, QStringLiteral("Channel :"));
  sameRow().addLabel(controlarray::kLabel, 31,
                     QStringLiteral("Devices in adjacent networks must have a different Network ID and a different Channel."));
  // The two notes wrap rather than widen the module's fields.
  for (int note : {30, 31})
    if (auto* label = qobject_cast<QLabel*>(control(controlarray::kLabel, note).widget())) label->setWordWrap(true);
  for (int c = 0; c <= 14; ++c) channel.AddItem(QString::number(c));
  channel.Click = [this] { Combo1_Click(); };
  box(16, 12, {}, kHidden);
  makeDisplayOnly(addTextBox(kTextBox, 28, {}, QStringLiteral("Encryption Type : ")));
  box(17, 15, QStringLiteral("Radio Transmit Power :"));
  sameRow().addLabel(controlarray::kLabel, 17, QStringLiteral("dBm"));
  makeDisplayOnly(addTextBox(kTextBox, 18, {}));
  sameRow().addLabel(controlarray::kLabel, 18, QStringLiteral("mW"));
  box(27, 27, QStringLiteral("Stale Data Timeout :"));
  sameRow().addLabel(controlarray::kLabel, 27, QStringLiteral("sec"));
  end();
  beginFrame(QStringLiteral("frNetwork"), -1, QStringLiteral("Network"));
  buildNetworkStatusRows();
  end();
  end();
  // The imports and exports frame and the Update and Apply buttons share
  // the tab's last row: with the Stale Data Timeout row the tab still fits
  // a small window.
  beginRow(true);
  beginFrame(controlarray::kFrame, 1, QStringLiteral("Imports and Exports"));
  beginRow(true);
  addCommandButton(kButton, 20, QStringLiteral("Clear Imports and Exports"));
  end();
  end();
  addCommandButton(kButton, 3, QStringLiteral("        &Update"));
  addCommandButton(kButton, 2, QStringLiteral("  &Apply")).setEnabled(false);
  end();
  endPage();
  // The module's fields and the network's frame keep their own widths: the
  // row's spare width stays at its end.
  QWidget* network = control(QStringLiteral("frNetwork")).widget();
  if (QBoxLayout* row = ui::boxHolding(network->parentWidget()->layout(), network)) row->addStretch(1);
  // The module's fields are the tallest of the tabs' contents: in a small
  // window they scroll, so that no tab's buttons fall below the window.
  ui::growWithWindow(*this, control(QStringLiteral("frModule")));
  keepModuleRowToItsContent(ui::scrollWhenShort(*this, control(QStringLiteral("frModule"))));
}

void frmRtuNetwork::keepModuleRowToItsContent(QScrollArea* scroll) {
  // The module's fields and the network's frame stand side by side at the
  // top of the tab, each as wide as its content: the window's extra width
  // stays right of them, and the network's frame keeps its own height while
  // the module's fields take the tab's height (and scroll when it is short).
  QWidget* network = control(QStringLiteral("frNetwork")).widget();
  QWidget* fields = control(QStringLiteral("frModule")).widget();
  QBoxLayout* row = network->parentWidget() ? ui::boxHolding(network->parentWidget()->layout(), network) : nullptr;
  if (!row || !scroll) return;
  for (int i = 0; i < row->count(); ++i) row->setStretch(i, row->itemAt(i)->spacerItem() ? 1 : 0);
  row->setAlignment(network, Qt::AlignTop);
  // Narrower than its fields the area would scroll sideways: it keeps their width.
  scroll->setMinimumWidth(fields->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
}

void frmRtuNetwork::buildCommissionTab() {
  beginPage(QString::fromLatin1(kTabCaptions[kCommissionTab]));
  // Offline the left list holds the design's devices rather than those heard.
  // Each list's caption above it.
  beginRow(false);
  addLabel(controlarray::kLabel, 24, QStringLiteral("Discovered"));
  addLabel(controlarray::kLabel, 25, QStringLiteral("Commissioned"));
  end();
  // Their widths follow the lists' share of the row, not their texts.
  for (int caption : {24, 25})
    control(controlarray::kLabel, caption).widget()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The devices heard on the left, the network's members on the right.
  beginRow(false);
  auto& uncom = addGrid(QStringLiteral("UncomList"));
  auto& com = addGrid(QStringLiteral("ComList"));
  end();
  com.RowColChange = [this] { UpdateIdentifyButton(); };
  uncom.RowColChange = [this] { UpdateIdentifyButton(); };
  beginRow(true);
  addCommandButton(kButton, 6, QStringLiteral("&Commission")).setEnabled(false);
  addCommandButton(kButton, 7, QStringLiteral("&Decommission")).setEnabled(false);
  addCommandButton(kButton, 8, QStringLiteral("&Update"));
  addCommandButton(kButton, 9, QStringLiteral("Aut&o Scan"));
  addCommandButton(kButton, 10, QStringLiteral("Disco&ver"));
  addCommandButton(kButton, 16, QStringLiteral("&Identify")).setEnabled(false);
  addCommandButton(kButton, 17, QStringLiteral("&Add Device")).setVisible(false);
  auto& remove = addCommandButton(kButton, 18, QStringLiteral("&Remove Device"));
  remove.setEnabled(false);
  remove.setVisible(false);
  addCommandButton(kButton, 19, QStringLiteral("  &Apply")).setEnabled(false);
  end();
  // The PassThru cell's editor, laid over the cell when it is clicked.
  addComboBox(QStringLiteral("Combo2"), -1, {}, {}).setVisible(false);
  endPage();
  setupDeviceGrids();
  wireCommissionLists();
}

void frmRtuNetwork::buildDesignTab() {
  beginPage(QString::fromLatin1(kTabCaptions[kDesignTab]));
  // The working area: the tree, the splitter and the canvas's viewport,
  // placed by layOutDesign on every resize.
  // It follows the tab's page rather than the page's layout: layOutDesign
  // gives it the whole page whenever the page changes size.
  auto& area = add<ui::PictureBox>(QStringLiteral("pic"), 1);
  design_ = area.widget();
  QWidget* page = SSTab().page(kDesignTab);
  design_->setParent(page);
  page->installEventFilter(new DesignPageFollower(page, [this] { layOutDesign(); }));
  ui::TreeView& tree = add<ui::TreeView>(QStringLiteral("TreeView"), -1);
  tree.widget()->setParent(design_);
  // No line of this tree is renamed in place: a click on the selected line
  // (the release of a double click too) starts no label edit.
  tree.setLabelEdit(ui::TreeView::LabelEditMode::Manual);
  tree.MouseUp = [this](int button, int shift, int x, int y) {
    if (shift == 0) TreeView_MouseUp(button, x, y);
  };
  tree.DblClick = [this] { TreeView_DblClick(); };
  {
    // Long labels show whole: the column grows with them and the tree scrolls sideways.
    QTreeWidget* labels = tree.treeWidget();
    labels->setTextElideMode(Qt::ElideNone);
    labels->header()->setStretchLastSection(false);
    labels->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    labels->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  splitter_ = new ui::SplitterBar(design_, px(kSplitterTwips));
  splitter_->pressed = [this] { splitterAtPress_ = splitterLeft(); };
  splitter_->dragged = [this](int dx) { dragSplitterTo(splitterAtPress_ + twipsOf(dx)); };
  splitter_->hovered = [] { app::doEvents(); };
  viewport_ = new ui::PercentScrollArea(design_);
  viewport_->setObjectName(QStringLiteral("pic0"));
  viewport_->horizontalScrollBar()->setSingleStep(5);
  viewport_->horizontalScrollBar()->setPageStep(20);
  viewport_->verticalScrollBar()->setSingleStep(5);
  viewport_->verticalScrollBar()->setPageStep(20);
  canvas_ = new QWidget;
  canvas_->setObjectName(QStringLiteral("picMain"));
  canvas_->setFixedSize(px(kCanvasWidthTwips), px(kCanvasHeightTwips));
  canvas_->setAutoFillBackground(true);
  QPalette white = canvas_->palette();
  white.setColor(QPalette::Window, Qt::white);
  canvas_->setPalette(white);
  viewport_->setWidget(canvas_);
  // The IDENTIFY box, shown over the picture of the device that identifies itself.
  identify_ = new QLineEdit(QStringLiteral("IDENTIFY"), canvas_);
  identify_->setObjectName(QStringLiteral("tbIdentify"));
  identify_->setReadOnly(true);
  identify_->setAlignment(Qt::AlignCenter);
  identify_->setAutoFillBackground(true);
  identify_->hide();
  // The button row and the zoom float in the viewport's lower right corner.
  QWidget* over = viewport_->viewport();
  const std::pair<int, const char*> buttons[] = {
      {12, "&Download Changes"}, {11, "&Save Changes"}, {15, "       &Update"}, {21, "New Template"}};
  for (const auto& [index, caption] : buttons) {
    auto& b = add<ui::CommandButton>(kButton, index);
    b.setCaption(QString::fromLatin1(caption));
    b.widget()->setParent(over);
    b.widget()->adjustSize();
  }
  cmdButton(12).setEnabled(false);
  cmdButton(11).setEnabled(false);
  cmdButton(11).setVisible(false);
  zoomFrame_ = new QWidget(over);
  zoomFrame_->setObjectName(QStringLiteral("frZoom"));
  zoom_ = new QSlider(Qt::Horizontal, zoomFrame_);
  zoom_->setObjectName(QStringLiteral("Zoom"));
  zoom_->setRange(25, 175);
  zoom_->setSingleStep(25);
  zoom_->setPageStep(25);
  zoom_->setTickInterval(25);
  zoom_->setValue(100);
  zoomFrame_->resize(px(2400), px(360));
  zoom_->setGeometry(0, 0, zoomFrame_->width(), zoomFrame_->height());
  endPage();
}

void frmRtuNetwork::buildValuesTab() {
  beginPage(QString::fromLatin1(kTabCaptions[kValuesTab]));
  addComboBox(controlarray::kComboBox, 0, {}, QStringLiteral("Device :"));
  addGrid(QStringLiteral("FlexGrid"), 0);
  addGrid(QStringLiteral("FlexGrid"), 1);
  beginRow(true);
  addCommandButton(kButton, 4, QStringLiteral("        &Update"));
  addCommandButton(kButton, 13, QStringLiteral("Aut&o Scan"));
  end();
  endPage();
  // The two grids share the room the window gives the tab.
  for (int g : {0, 1}) ui::growWithWindow(*this, control(QStringLiteral("FlexGrid"), g));
  SetupImpExpValuesGrids();
}

void frmRtuNetwork::buildListTab() {
  beginPage(QString::fromLatin1(kTabCaptions[kListTab]));
  auto& grid = addGrid(QStringLiteral("ImportExportGrid"));
  // Column 0 numbers the rows; the list is columns 1 to 7.
  grid.setCols(8);
  grid.setFormatString(QStringLiteral(
      "^      |<Source                      |^Export TLP     |<Export Tag          "
      "|<Destination                 |<Forward TLP               |^Fault Enable|>Fault Value      "));
  beginRow(true);
  addOptionButton(controlarray::kOptionButton, 2, {}, QStringLiteral("Sort by Source Device")).setValue(true);
  addOptionButton(controlarray::kOptionButton, 3, {}, QStringLiteral("Sort by Destination Device"));
  addCommandButton(QStringLiteral("cmdPrint"), -1, QStringLiteral("&Print Preview")).Click = [this] { cmdPrint_Click(); };
  end();
  endPage();
  // The list takes the room of a larger window, its button row below it.
  ui::growWithWindow(*this, grid);
}

// --- opening ---------------------------------------------------------------------------------

qint16 frmRtuNetwork::modulePointType() const {
  return mParentView && devfamily::isMarlix237(mParentView->KivType()) ? pointtype::kModule : pointtype::kSlotModule960;
}

bool frmRtuNetwork::readModuleFacts() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return false;
  const bool small = devfamily::isMarlix237(mParentView->KivType());
  const qint16 type = modulePointType();
  // The radio module: the first point of its type whose module type is a
  // network radio module's.
  const qint16 nim = FindAccessPointNim();
  nimPoint_ = nim;
  // Without one the module's fields are those of the first point.
  state_.mModuleLogical = nim > 0 ? static_cast<qint16>(nim - 1) : qint16(0);
  const qint16 point = static_cast<qint16>(state_.mModuleLogical + 1);
  ParameterList facts = parameterList({{type, point, small ? qint16(11) : qint16(12)},
                                       {type, point, small ? qint16(12) : qint16(13)}});
  if (FormFuncs::tellReadFailure(config->ReadValues(facts)) != 0) return false;
  state_.mNetworkId = static_cast<qint16>(wholeOf(facts[0].value) & 0xFF);
  state_.mIsAccessPoint = (wholeOf(facts[1].value) & 1) != 0;
  return true;
}

void frmRtuNetwork::showApplicableTabs() {
  // The access point shows its whole network; another device its module
  // and the values it exchanges, which only a device online has.
  const bool ap = state_.mIsAccessPoint;
  const bool shown[kTabCount] = {true, ap, ap, state_.mOnline, ap, ap && state_.mOnline};
  for (int t = 0; t < kTabCount; ++t) SSTab().setTabVisible(t, shown[t]);
  SSTab().setTab(kModuleTab);
}

void frmRtuNetwork::showModeButtons() {
  const bool online = state_.mOnline;
  // A file has no access point to read, scan, discover on, identify or
  // download to: its devices are the design's files, added and removed by hand.
  // A new template (21) replaces the design, online or offline.
  // Nor a PassThru column, whose changes "Apply" (19) writes.
  for (int b : {8, 9, 10, 16, 12, 15, 19}) cmdButton(b).setVisible(online);
  cmdButton(17).setVisible(!online);
  cmdButton(18).setVisible(!online);
  control<ui::Label>(controlarray::kLabel, 24).setCaption(online ? QStringLiteral("Discovered") : QStringLiteral("Network Devices"));
  // Identify waits for one device of the lists to be marked.
  cmdButton(16).setEnabled(false);
  cmdButton(21).setEnabled(false);
}

void frmRtuNetwork::selectOpeningTab() {
  // The access point opens on its members; another device of a Marlix 237 on
  // the values it exchanges.
  if (state_.mIsAccessPoint) SelectTab(kCommissionTab);
  else if (state_.mOnline && mParentView && devfamily::isMarlix237(mParentView->KivType())) SelectTab(kValuesTab);
}

bool frmRtuNetwork::ShowTheForm() {
  ui::FormRef<frmRtuNetwork> self(this);
  // The whole opening holds the window's operation: every step yields to the
  // event loop while it waits for the device, and a close asked for
  // meanwhile is carried out once the opening has ended, never on a window
  // whose steps are still running.
  std::shared_ptr<app::LongOperation> operation = operation_;
  bool opened = false;
  {
    app::LongOperationRun run(*operation);
    if (!run.started()) return false;
    opening_ = true;
    openingCancelled_ = false;
    silentDevices_.clear();
    try {
      opened = openSteps();
    } catch (...) {
      if (self) opening_ = false;
      ui::setScreenMousePointer(ui::MousePointer::Default);
      throw;
    }
    if (self) opening_ = false;
  }
  if (!self) return false;
  endOpeningRequests();
  if (!self) return false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (!opened) {
    closeAfterCommand_ = false;
    if (isLoaded()) Unload();
    return false;
  }
  // The opening's questions and dialogs (a template, a network file of the
  // access point) may have let another window come forward meanwhile.
  if (isLoaded()) ui::bringToFront(this);
  closeIfAsked();
  return true;
}

bool frmRtuNetwork::openSteps() {
  ui::FormRef<frmRtuNetwork> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  if (!linkHold_) {
    std::shared_ptr<LinkSettings> link = gComm().shared_from_this();
    linkHold_ = LinkSettingsHold::take(link, kRetries, kTimeoutSeconds);
  }
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  const qint16 devices = config ? config->NumPoints(kDeviceListPointType, true) : 0;
  const qint16 discovered = config ? config->NumPoints(kDiscoveredPointType, true) : 0;
  state_.reset(devices, discovered);
  state_.mViewType = mParentView ? mParentView->ViewType() : 0;
  state_.mOnline = state_.mViewType == 1;
  state_.mOffline = !state_.mOnline;
  timer1_.stop();
  timer1_.setInterval(0);
  lockTimer_.stop();
  lockTimer_.setInterval(kLockClockMs);
  if (!viewWindow_) {
    viewWindow_ = std::make_shared<RtuNetworkViewWindow>(this);
    registerViewWindow(viewWindow_);
  }
  bool ok = false;
  try {
    ok = readModuleFacts();
  } catch (const rt::Error&) {
    ok = false;
  }
  if (!self) return false;
  if (!ok) {
    ui::setScreenMousePointer(ui::MousePointer::Default);
    ui::msgBox(QStringLiteral("Read Network Radio Module configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  // Without a station name the caption ends at the network's number.
  const QString station = stationName();
  setCaption(QStringLiteral("RTU Network ") + QString::number(state_.mNetworkId) +
             (station.isEmpty() ? QString() : QStringLiteral(" - ") + station));
  if (mParentView && devfamily::isMarlix237(mParentView->KivType())) bindSmallSeries();
  // The Kiv960 keeps a stale data timeout from firmware 3.60 on.
  if (mParentView && devfamily::isKiv960(mParentView->KivType()) && !rt::versionAtLeast(controllerVersion(), QStringLiteral("3.60")))
    hideStaleDataTimeout();
  Load();
  if (!self) return false;
  if (!ui::showInMainArea(this, [self] {
        if (self) self->activateStep();
      }))
    Show();
  if (!self) return false;
  // The module's fields read through the form engine, at its point.
  // A module read that fails shows its marks and says so here.
  setProperty(FormFuncs::kShowsFailedRead, true);
  ok = ShowBound(modulePointType(), static_cast<qint16>(state_.mModuleLogical + 1), 0, false);
  if (!self) return false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  // The window never stays open without its module's fields.
  if (!ok) return false;
  CheckModuleFirmware();
  if (!self) return false;
  setupDeviceGrids();
  showModeButtons();
  SetupImpExpValuesGrids();
  if (state_.mOnline && !state_.mIsAccessPoint) {
    // A device that is no access point shows the exchanges its own tables hold.
    app::LongOperationRun run(*operation_);
    ImpExpCfgRead(1);
    if (!self) return false;
  }
  showApplicableTabs();
  ShowEncryptionTab();
  if (!self) return false;
  layOutDesign();
  openNetworkDesign();
  if (!self) return false;
  selectOpeningTab();
  return true;
}

void frmRtuNetwork::waitingFor(qint16 device) {
  if (!state_.hasDevice(device)) return;
  const QString text = QStringLiteral("Waiting for device ") + QString::number(device) + QStringLiteral(" - ") +
                       state_.mDevices[static_cast<std::size_t>(device)].Tag.trimmed() + QStringLiteral("...");
  if (!progress_ || !progress_->isVisible()) ShowProgressPanel();
  // The panel lives on the Design tab: while another tab is shown it comes
  // onto that one, for the person to see the wait and its Cancel.
  if (!progress_->isVisible()) placeProgressPanelOn(SSTab().Tab());
  if (auto* label = progress_->findChild<QLabel*>(QStringLiteral("lbProgress"))) label->setText(text);
  if (auto* cancel = progress_->findChild<QPushButton*>(QStringLiteral("cmdProgressCancel")); cancel && !cancel->isVisible()) {
    cancel->setVisible(true);
    progress_->resize(progress_->width(), std::max(progress_->height(), progress_->sizeHint().height()));
  }
  KivReadWriteSupport::UpdateStatusBar(text);
}

void frmRtuNetwork::endOpeningRequests() {
  if (progress_)
    if (auto* cancel = progress_->findChild<QPushButton*>(QStringLiteral("cmdProgressCancel")); cancel && cancel->isVisible()) {
      cancel->setVisible(false);
      progress_->hide();
      if (QWidget* home = viewport_ ? viewport_->viewport() : nullptr; home && progress_->parentWidget() != home)
        progress_->setParent(home);
      KivReadWriteSupport::UpdateStatusBar(QString());
    }
  if (silentDevices_.empty() || !isLoaded()) return;
  ui::FormRef<frmRtuNetwork> self(this);
  QStringList names;
  for (qint16 d : silentDevices_) {
    // Not asked again while the window is open, unless the person asks for it by name.
    if (std::find(unanswered_.begin(), unanswered_.end(), d) == unanswered_.end()) unanswered_.push_back(d);
    if (state_.hasDevice(d))
      names << QString::number(d) + QStringLiteral(" - ") + state_.mDevices[static_cast<std::size_t>(d)].Tag.trimmed();
  }
  silentDevices_.clear();
  ShowLineAsItIs();
  if (!self) return;
  // The focus a box gives back when it closes is the network window's: its
  // frame, not the one in front before the window opened, comes forward again.
  ui::bringToFront(this);
  if (!isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
  ui::msgBox((names.size() == 1 ? QStringLiteral("Device ") + names.front() + QStringLiteral(" did not answer")
                                : QStringLiteral("Devices ") + names.join(QStringLiteral(", ")) +
                                      QStringLiteral(" did not answer")) +
                 QStringLiteral(" while the window opened and ") +
                 (names.size() == 1 ? QStringLiteral("was") : QStringLiteral("were")) +
                 QStringLiteral(" not asked again; what the design shows of ") +
                 (names.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")) +
                 QStringLiteral(" may be incomplete."),
             ui::Buttons::OK, ui::Icon::Warning);
  // The box's close gives the front back to the window shown before it: the network window keeps it.
  if (!self || !isLoaded()) return;
  ui::bringToFront(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->isLoaded()) ui::bringToFront(self.get());
  });
}

void frmRtuNetwork::ShowLineAsItIs() {
  // A device behind the access point that keeps silent leaves the line's
  // badge at OFF-LINE and its last request on the status line; the access
  // point itself is asked once, and shows the line as it is.
  KivReadWriteSupport::UpdateStatusBar(QString());
  if (!state_.mOnline || linkstate::lineLost()) return;
  ui::FormRef<frmRtuNetwork> self(this);
  if (ConfigSource* config = mParentView ? mParentView->Config() : nullptr) {
    ParameterList probe{{{modulePointType(), static_cast<qint16>(state_.mModuleLogical + 1), 0}, {}}};
    try {
      FormFuncs::tellReadFailure(config->ReadValues(probe));
    } catch (const rt::Error&) {
    }
    if (!self) return;
  }
  KivReadWriteSupport::UpdateStatusBar(QString());
}

QString frmRtuNetwork::stationName() const {
  // One name for the caption, the network file's name and device 1's tag.
  const ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
  return data ? data->StationName().trimmed() : QString();
}

QString frmRtuNetwork::controllerVersion() const {
  const ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
  return data ? data->KivProtocolVersion : QString();
}

void frmRtuNetwork::hideStaleDataTimeout() {
  ui::TextBox& box = TextBox(27);
  // Older firmware has no such parameter: it is not read either.
  unbindControl(box);
  box.setVisible(false);
  if (QLabel* caption = box.captionLabel()) caption->setVisible(false);
  control(controlarray::kLabel, 27).setVisible(false);
}

bool frmRtuNetwork::CheckModuleFirmware() {
  // The Marlix 237's module is checked by its own module panel.
  if (!mParentView || devfamily::isMarlix237(mParentView->KivType())) return false;
  const QString module = radiomodule::moduleVersionOf(TextBox(4).Text());
  const QString label = radiomodule::incompatibleControllerLabel(mParentView->KivType(), controllerVersion(), module);
  if (label.isEmpty()) return false;
  ui::msgBox(radiomodule::incompatibilityWarningHead() + rt::kCrLf + rt::kCrLf + QLatin1Char(' ') + label +
                 mParentView->KivProtocolVersion() + rt::kCrLf + QStringLiteral(" NRM Firmware: ") + module,
             ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Warning"));
  return true;
}

void frmRtuNetwork::bindSmallSeries() {
  // Its module type, version, build date and network word; it keeps no
  // other of the flagship's module fields.
  const std::pair<int, int> kept[] = {{1, 1}, {4, 3}, {5, 5}, {16, 11}};
  for (int box : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 17, 27}) {
    ui::TextBox& b = TextBox(box);
    bool bound = false;
    for (const auto& [index, parameter] : kept)
      if (index == box) {
        bindControl(b, ControlBinding::parameter(pointtype::kModule, parameter));
        bound = true;
      }
    if (!bound) {
      unbindControl(b);
      if (box != 1 && box != 12 && box != 14 && box != 16) setRowCaption(b, {});
      b.setVisible(false);
    }
  }
  for (int label : {17, 18, 27}) control(controlarray::kLabel, label).setVisible(false);
  TextBox(18).setVisible(false);
  bindSmallSeriesStatus();
  // Nor a system mode or board health: their rows go with their hidden sources.
  for (int derived : {11, 13}) {
    setRowCaption(TextBox(derived), {});
    TextBox(derived).setVisible(false);
  }
}

bool frmRtuNetwork::acceptLoad() { return true; }

void frmRtuNetwork::updateDerivedControls() {
  // A box the read could not fill derives nothing: what is derived from it shows the same mark.
  const auto unread = [](const QString& text) { return text.trimmed() == kTlpReadFailed; };
  bool failed = false;
  for (int box : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 17, 19, 21, 23, 24, 26, 27})
    failed = failed || (binding(TextBox(box)) && unread(TextBox(box).Text()));
  SetFormData();
  TextBox(0).setText(TextBox(1).Text());
  TextBox(11).setText(TextBox(12).Text());
  TextBox(13).setText(TextBox(14).Text());
  // Said once a read: the marked boxes alone would look like values to some.
  if (failed)
    ui::msgBox(QStringLiteral("Read Network Radio Module configuration FAILED.\r\nThe fields showing ") +
                   kTlpReadFailed + QStringLiteral(" could not be read."),
               ui::Buttons::OK, ui::Icon::Warning);
}

// --- activation and tabs ----------------------------------------------------------------------

void frmRtuNetwork::activateStep() {
  const std::shared_ptr<clsView> view = parentClsView();
  if (view) gViews().ActiveView(view);
  programRegistry().EnableMenuItems();
}

void frmRtuNetwork::SelectTab(int tab) {
  if (tab < 0 || tab >= kTabCount || !SSTab().TabVisible(tab)) return;
  SSTab().setTab(tab);
}

void frmRtuNetwork::tabClicked() {
  try {
    AskSaveComListChanges();
    const int tab = SSTab().Tab();
    if (tab == kDesignTab) layOutDesign();
    if (tab == kValuesTab) cmdButtonClick(4);
    if (tab == kListTab) BuildImportExportList();
  } catch (const rt::Error&) {
    // A tab change never fails the window.
  }
}

// --- layout -----------------------------------------------------------------------------------

double frmRtuNetwork::scaleWidthTwips() const { return design_ ? twipsOf(design_->width()) : twipsOf(width()); }

double frmRtuNetwork::splitterLeft() const {
  // A narrower area pulls the splitter inside its limit; a wider one gives back the place it was put at.
  return design_ && design_->width() > 0 ? rtunet::clampSplitterLeft(splitterLeft_, scaleWidthTwips()) : splitterLeft_;
}

void frmRtuNetwork::dragSplitterTo(double newLeft) {
  splitterLeft_ = rtunet::clampSplitterLeft(newLeft, scaleWidthTwips());
  layOutDesign();
}

void frmRtuNetwork::resizeEvent(QResizeEvent* event) {
  BoundForm::resizeEvent(event);
  layOutDesign();
}

void frmRtuNetwork::layOutDesign() {
  if (!design_ || !viewport_) return;
  // The working area fills the Design tab's page, in front of its empty frame.
  const QWidget* page = design_->parentWidget();
  const int inset = px(30);
  const QRect inside = page->rect().adjusted(inset, inset, -inset, -inset);
  if (design_->geometry() != inside) design_->setGeometry(inside.x(), inside.y(), std::max(0, inside.width()),
                                                          std::max(0, inside.height()));
  design_->raise();
  const int w = design_->width();
  const int h = design_->height();
  const int top = px(60);
  QWidget* tree = TreeView().widget();
  const int treeLeft = px(30);
  const int split = px(splitterLeft());
  tree->setGeometry(treeLeft, top, std::max(0, split - treeLeft), std::max(0, h - top));
  splitter_->setGeometry(split, top, splitter_->width(), std::max(0, h - top));
  const int right = split + splitter_->width();
  viewport_->setGeometry(right, top, std::max(0, w - right), std::max(0, h - top));
  // The buttons in one row at the viewport's lower right corner, in front of the canvas.
  QWidget* over = viewport_->viewport();
  int x = over->width() - px(240);
  const int y = over->height() - px(120);
  for (int index : {12, 11, 15, 21}) {
    QWidget* b = cmdButton(index).widget();
    if (!b->isVisibleTo(over)) continue;
    x -= b->width();
    b->move(x, y - b->height());
    b->raise();
    x -= px(120);
  }
  // The zoom left of the row; where the viewport is too narrow for both, above the row at its left.
  const int rowLeft = x + px(120);
  const int rowTop = y - cmdButton(12).widget()->height();
  int zoomX = rowLeft - zoomFrame_->width() - px(1000);
  int zoomY = rowTop - px(180);
  if (zoomX < 0) {
    zoomX = std::max(0, rowLeft);
    zoomY = rowTop - zoomFrame_->height() - px(120);
  }
  zoomFrame_->move(zoomX, zoomY);
  zoomFrame_->raise();
}

// --- commands ---------------------------------------------------------------------------------

// The buttons' dispatch is frm_rtu_network_dispatch.cpp.

void frmRtuNetwork::closeIfAsked() {
  if (std::exchange(closeAfterCommand_, false) && state_.mUnloadPending && isLoaded()) Unload();
}

bool frmRtuNetwork::runCommand(int index) {
  std::shared_ptr<app::LongOperation> operation = operation_;
  app::LongOperationRun run(*operation);
  if (!run.started()) return false;
  // PassThru edits not yet written are offered before a command reads the list again.
  if (index == 7 || index == 8 || index == 10 || index == 16) AskSaveComListChanges();
  switch (index) {
    case 6:
      if (state_.mOnline) Commission();
      else Commission_Offline();
      break;
    case 7:
      if (state_.mOnline) Decommission();
      else Decommission_Offline();
      break;
    // An offline design's files.
    case 17:
      if (!state_.mOnline) AddDevice_Offline();
      break;
    case 18:
      if (!state_.mOnline) RemoveDevice_Offline();
      break;
    // The lists' reads and writes are the access point's: offline the lists
    // are the file's, and the device's values must not overwrite them.
    case 19:
      if (!state_.mOnline) break;
      SaveComListChanges();
      GetComList();
      break;
    case 8:
      if (state_.mOnline && GetUncomList()) GetComList();
      break;
    case 15:
      if (state_.mOnline) GetComList();
      break;
    case 4: ImpExpValuesRead(); break;
    case 11: SaveConfiguration(true, true); break;
    case 12: DownloadChanges(); break;
    case 16: ToggleIdentify(); break;
    case 10: discoverClicked(); break;
    // Clearing the module's imports and exports and a new template write into the devices.
    case 20: ClearImportsAndExports(); break;
    case 21: NewTemplate(); break;
    case 62: UpdateEncryptionKey(); break;
    case 63: ApplyEncryptionKey(); break;
    default: break;  // the commands of the other tabs come with their operations
  }
  return true;
}

// --- the device grids ------------------------------------------------------------------------

namespace {

quint32 colourOf(rtunet::CellMark mark, quint32 fallback) {
  switch (mark) {
    case rtunet::CellMark::Cyan: return 0x00FFFF00;
    case rtunet::CellMark::Red: return 0x000000FF;
    case rtunet::CellMark::Yellow: return 0x0000FFFF;
    case rtunet::CellMark::Default: break;
  }
  return fallback;
}

// A number as the lists show it: the shortest general form, whole values without decimals.
QString numberText(double v) { return QString::number(v, 'g', 15); }

void putCell(ui::Grid& grid, int row, int col, const QString& text) {
  if (row < grid.Rows() && col < grid.Cols()) grid.setTextMatrix(row, col, text);
}

void paintCell(ui::Grid& grid, int row, int col, quint32 colour) {
  if (row >= grid.Rows() || col >= grid.Cols()) return;
  grid.setRow(row);
  grid.setCol(col);
  grid.setCellBackColor(colour);
}

}  // namespace

void frmRtuNetwork::setupDeviceGrids() {
  if (state_.mOnline) SetupListGridsOnline();
  else SetupListGridsOffline();
}

int frmRtuNetwork::singleMarkedRow(const ui::Grid& grid) const {
  int found = 0;
  for (int r = 1; r < grid.Rows(); ++r) {
    if (!rtunet::isHighlighted(grid.CellBackColorAt(r, 1))) continue;
    if (found) return 0;
    found = r;
  }
  return found;
}

void frmRtuNetwork::UpdateIdentifyButton() {
  // While a device identifies itself the button is its Stop.
  if (cmdButton(16).Caption().contains(QStringLiteral("Stop"))) return;
  // One device at a time identifies itself: the one row marked in the two lists.
  int marked = 0;
  const ui::Grid& com = control<ui::Grid>(QStringLiteral("ComList"));
  const ui::Grid& uncom = control<ui::Grid>(QStringLiteral("UncomList"));
  for (const ui::Grid* grid : {&com, &uncom})
    for (int r = 1; r < grid->Rows(); ++r)
      if (rtunet::isHighlighted(grid->CellBackColorAt(r, 1))) ++marked;
  cmdButton(16).setEnabled(state_.mOnline && marked == 1);
}

void frmRtuNetwork::fillComListRow(int d, double devStatus, double commStatus) {
  auto& com = control<ui::Grid>(QStringLiteral("ComList"));
  const rtunet::RtuNetDeviceRecord& r = state_.mDevices[static_cast<size_t>(d)];
  const quint32 rowDefault = d == 1 ? ui::kColorButtonFace : ui::kColorWindow;
  putCell(com, d, 1, r.Tag);
  putCell(com, d, 2, numberText(r.DeviceId));
  putCell(com, d, 3, numberText(r.Battery));
  putCell(com, d, 5, numberText(r.Noise));
  // The access point shows no signal, share of good packets or pass-through of its own.
  putCell(com, d, 4, d == 1 ? QString() : numberText(r.Signal));
  putCell(com, d, 6, d == 1 ? QString() : numberText(r.GoodPackets));
  if (d > 1) putCell(com, d, 9, r.PassThru ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
  putCell(com, d, 10, numberText(r.MsgCount));
  const QString comm = rtunet::comStatusText(commStatus);
  putCell(com, d, 7, comm);
  paintCell(com, d, 7, comm == QLatin1String("Comm Fail") ? ui::kColorRed : rowDefault);
  const QString dev = rtunet::devStatusText(devStatus, commStatus);
  putCell(com, d, 8, dev);
  paintCell(com, d, 8, dev.contains(QLatin1String("NoUpdate")) ? 0x0000FFFF : rowDefault);
  // The device's name box on the design shows the same: red for a failed link, yellow for no update.
  if (designCanvas_->DevicePictureVisible(static_cast<qint16>(d))) {
    QColor back = comm == QLatin1String("Comm Fail") ? QColor(255, 0, 0) : QPalette().color(QPalette::Button);
    if (dev.contains(QLatin1String("NoUpdate"))) back = QColor(255, 255, 0);
    designCanvas_->setNameBoxBack(static_cast<qint16>(d), back);
  }
  for (int c : {1, 4, 5, 6}) {
    const bool empty = c < com.Cols() ? com.TextMatrix(d, c).isEmpty() : true;
    paintCell(com, d, c, colourOf(rtunet::comCellMark(c, r, empty), rowDefault));
  }
}

bool frmRtuNetwork::GetComList() {
  const std::shared_ptr<clsView> view = parentClsView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) return false;
  ui::FormRef<frmRtuNetwork> self(this);
  auto& com = control<ui::Grid>(QStringLiteral("ComList"));
  auto& uncom = control<ui::Grid>(QStringLiteral("UncomList"));
  cmdButton(7).setEnabled(false);
  ClearGridHighlight(com);
  cmdButton(6).setEnabled(false);
  ClearGridHighlight(uncom);
  const qint16 n = std::min<qint16>(config->NumPoints(kDeviceListPointType, true), state_.mMaxDevices);
  std::vector<int> filled;
  // The two statuses of each row filled, as the access point gave them.
  std::map<int, std::pair<double, double>> statuses;
  std::vector<int> unread;
  QStringList notNumbers;
  if (n > 0) {
    ParameterList states;
    for (qint16 d = 1; d <= n; ++d) states.push_back({{kDeviceListPointType, d, 14}, {}});
    const qint16 rc = FormFuncs::tellReadFailure(config->ReadValues(states));
    if (!self) return false;
    if (rc != 0) {
      comListFailed({});
      return false;
    }
    for (qint16 d = 1; d <= n; ++d) {
      rtunet::RtuNetDeviceRecord& r = state_.mDevices[static_cast<size_t>(d)];
      const std::optional<double> state = rtunet::numericValueOf(states[static_cast<size_t>(d - 1)].value);
      if (!state) {
        // A state that is no number says nothing of the entry: its row stays as it was.
        notNumbers << QString::number(d);
        unread.push_back(d);
        continue;
      }
      const qint64 s = std::llround(*state);
      // A designed device without a radio keeps the state its design gave it.
      if (r.DeviceId != -1) r.Commissioned = static_cast<qint16>(s);
      if (s != 1) continue;
      std::optional<ParameterList> point = FormFuncs::tellReadFailure(config->ReadPoint(kDeviceListPointType, d, false));
      if (!self) return false;
      if (!point) {
        // The device keeps its row as the last read left it.
        unread.push_back(d);
        continue;
      }
      const rtunet::ComListStatuses read = rtunet::takeComListEntry(*point, r);
      statuses[d] = {read.device, read.comm};
      if (d == 1) {
        state_.mNetworkId = r.NetworkId;
        // Device 1 is the window's own device: its type is the one it was identified as.
        if (const std::shared_ptr<clsView> own = parentClsView(); own && own->KivType() > 0) r.KivType = own->KivType();
      }
      filled.push_back(d);
    }
  }
  com.setRedraw(false);
  for (int d = 1; d <= n; ++d) {
    if (std::find(unread.begin(), unread.end(), d) != unread.end()) continue;
    putCell(com, d, 0, QString::number(d));
    for (int c = 3; c <= 10; ++c) putCell(com, d, c, QString());
    if (state_.mDevices[static_cast<size_t>(d)].DeviceId != -1) {
      putCell(com, d, 1, QString());
      putCell(com, d, 2, QString());
    }
    // A designed device without a radio keeps its cyan tag.
    for (int c = 1; c < com.Cols(); ++c) SetComCellColour(d, c);
  }
  for (int d : filled) fillComListRow(d, statuses[d].first, statuses[d].second);
  // No row stays current: the highlight of both lists is cleared.
  com.setRow(0);
  com.setCol(0);
  uncom.setRow(0);
  uncom.setCol(0);
  com.setRedraw(true);
  UpdateIdentifyButton();
  // The design's tree follows the members: a device commissioned meanwhile gets its node.
  rtunet::AddDevicesToTree(TreeView(), state_);
  SetupDeviceTab();
  if (!notNumbers.isEmpty())
    ui::msgBox(QStringLiteral("The entry state of device ") + notNumbers.join(QStringLiteral(", ")) +
                   QStringLiteral(" is no number; its row is shown as last read."),
               ui::Buttons::OK, ui::Icon::Warning);
  if (unread.size() > static_cast<size_t>(notNumbers.size())) {
    std::vector<int> failedReads;
    for (int d : unread)
      if (!notNumbers.contains(QString::number(d))) failedReads.push_back(d);
    comListFailed(failedReads);
    return false;
  }
  return notNumbers.isEmpty();
}

void frmRtuNetwork::comListFailed(const std::vector<int>& unread) {
  // A running scan stops before the message, so the failure is said once.
  if (state_.mAutoScan) StopAutoScan();
  QString text = QStringLiteral("Read Commissioned Device List - FAILED.");
  if (!unread.empty()) {
    QStringList devices;
    for (int d : unread) devices << QString::number(d);
    text += QStringLiteral("\r\nNot read, shown as last read: device ") + devices.join(QStringLiteral(", ")) +
            QStringLiteral(".");
  }
  ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
}

void frmRtuNetwork::SetupDeviceTab() {
  // A device that is no access point lists itself, from its own tables (ImpExpCfgRead).
  if (!state_.mOnline || !state_.mIsAccessPoint) return;
  auto& device = control<ui::ComboBox>(controlarray::kComboBox, 0);
  fillingDevices_ = true;
  device.Clear();
  for (size_t d = 1; d < state_.mDevices.size(); ++d) {
    const rtunet::RtuNetDeviceRecord& r = state_.mDevices[d];
    if (!(r.DeviceId > 0) || r.Commissioned != 1) continue;
    device.AddItem(QString::number(d) + QStringLiteral(" - ") + r.Tag);
    device.setItemData(device.ListCount() - 1, static_cast<int>(d));
  }
  if (device.ListCount() > 0) {
    device.setListIndex(0);
    control<ui::Grid>(QStringLiteral("FlexGrid"), 0).setRows(2);
    control<ui::Grid>(QStringLiteral("FlexGrid"), 1).setRows(2);
  }
  fillingDevices_ = false;
}

// The "Device :" list's click is frm_rtu_network_dispatch.cpp's.

// --- auto scan and the tab's controls ----------------------------------------------------------

void frmRtuNetwork::StartAutoScan() {
  DisableTabControls();
  cmdButton(9).setCaption(QStringLiteral("Stop Scan"));
  cmdButton(13).setCaption(QStringLiteral("Stop Scan"));
  state_.startAutoScan();
  timer1_.setInterval(kScanMs);
  timer1_.start();
}

void frmRtuNetwork::StopAutoScan() {
  EnableTabControls();
  cmdButton(9).setCaption(QStringLiteral("Aut&o Scan"));
  cmdButton(13).setCaption(QStringLiteral("Aut&o Scan"));
  state_.stopAutoScan();
  timer1_.stop();
  timer1_.setInterval(0);
}

void frmRtuNetwork::DisableTabControls() {
  const int tab = SSTab().Tab();
  switch (tab) {
    case kCommissionTab:
      control(QStringLiteral("ComList")).setEnabled(false);
      control(QStringLiteral("UncomList")).setEnabled(false);
      for (int b : {6, 7, 8, 10, 16}) cmdButton(b).setEnabled(false);
      break;
    case kDesignTab:
      // The tree gets its focus back with its controls, so its Delete key works at once.
      treeHadFocus_ = treeHadFocus_ || ActiveControl() == &TreeView();
      // "New Template" comes back as it was: the opening leaves it closed
      // over a design the access point's own file vouches for.
      if (!newTemplateBeforeLock_) newTemplateBeforeLock_ = cmdButton(21).Enabled();
      TreeView().setEnabled(false);
      for (int b : {15, 11, 12, 21}) cmdButton(b).setEnabled(false);
      zoom_->setEnabled(false);
      for (QWidget* magnifier : {designCanvas_->zoomIn(), designCanvas_->zoomOut()})
        if (magnifier) magnifier->setEnabled(false);
      designCanvas_->setPicturesEnabled(false);
      break;
    case kValuesTab:
      control(QStringLiteral("FlexGrid"), 0).setEnabled(false);
      control(QStringLiteral("FlexGrid"), 1).setEnabled(false);
      cmdButton(4).setEnabled(false);
      control(controlarray::kComboBox, 0).setEnabled(false);
      break;
    default: break;
  }
  for (int t = 0; t < kTabCount; ++t)
    if (t != tab) SSTab().setTabEnabled(t, false);
}

void frmRtuNetwork::EnableTabControls() {
  switch (SSTab().Tab()) {
    case kCommissionTab:
      control(QStringLiteral("ComList")).setEnabled(true);
      control(QStringLiteral("UncomList")).setEnabled(true);
      for (int b : {8, 10}) cmdButton(b).setEnabled(true);
      break;
    case kDesignTab:
      TreeView().setEnabled(true);
      cmdButton(15).setEnabled(true);
      cmdButton(21).setEnabled(newTemplateBeforeLock_.value_or(true));
      newTemplateBeforeLock_.reset();
      cmdButton(11).setEnabled(state_.mDesignChanged);
      zoom_->setEnabled(true);
      for (QWidget* magnifier : {designCanvas_->zoomIn(), designCanvas_->zoomOut()})
        if (magnifier) magnifier->setEnabled(true);
      designCanvas_->setPicturesEnabled(true);
      // The devices' marks alone decide the download: a layout-only change needs none.
      SetModifiedDevices();
      if (treeHadFocus_ && TreeView().widget()->isVisible()) TreeView().SetFocus();
      treeHadFocus_ = false;
      break;
    case kValuesTab:
      control(QStringLiteral("FlexGrid"), 0).setEnabled(true);
      control(QStringLiteral("FlexGrid"), 1).setEnabled(true);
      cmdButton(4).setEnabled(true);
      control(controlarray::kComboBox, 0).setEnabled(true);
      break;
    default: break;
  }
  // The design's identify ends with its controls: the box hidden, its blink stopped.
  timer2_.stop();
  identify_->hide();
  if (identifyingDesign_)
    setPopupItemCaptions({{QStringLiteral("mnuPopupMenuRtuNetPic"), 2, QStringLiteral("Identify Device")}});
  identifyingDesign_ = false;
  for (int t = 0; t < kTabCount; ++t) SSTab().setTabEnabled(t, true);
  // The Encryption tab stays as the key's gate left it.
  SSTab().setTabEnabled(kEncryptionTab, encryptionTabOpen());
}

// --- identify ----------------------------------------------------------------------------------

bool frmRtuNetwork::SendIdentify(double radioId) {
  const std::shared_ptr<clsView> view = parentClsView();
  ConfigSource* config = view ? view->Config() : nullptr;
  DeviceRequests* device = config ? config->as<DeviceRequests>() : nullptr;
  if (!device) return false;
  // 0 ends identifying; a radio's identity is 1 or more and fits 32 bits.
  if (radioId != 0 && !(radioId >= 1 && radioId <= 4294967295.0)) return false;
  // The small series counts its module numbers from 0.
  const int module = state_.mModuleLogical + (devfamily::isMarlix237(view->KivType()) ? 0 : 1);
  try {
    return exchange(*device, opcode::kModuleMessage, rtunet::identifyRequestData(module, radioId)).answered();
  } catch (const rt::Error&) {
    return false;
  }
}

void frmRtuNetwork::stopIdentifyFailed() {
  ui::msgBox(QStringLiteral("Request to stop identifying FAILED."), ui::Buttons::OK, ui::Icon::Warning);
}

void frmRtuNetwork::endGridIdentify() {
  auto& com = control<ui::Grid>(QStringLiteral("ComList"));
  cmdButton(16).setCaption(QStringLiteral("&Identify"));
  EnableTabControls();
  cmdButton(9).setEnabled(true);
  if (identifyRow_ > 0) putCell(com, identifyRow_, 8, identifySavedText_);
  identifyRow_ = 0;
  UpdateIdentifyButton();
}

void frmRtuNetwork::ToggleIdentify() {
  ui::FormRef<frmRtuNetwork> self(this);
  auto& com = control<ui::Grid>(QStringLiteral("ComList"));
  auto& uncom = control<ui::Grid>(QStringLiteral("UncomList"));
  if (cmdButton(16).Caption().contains(QStringLiteral("Stop"))) {
    // A stop the access point did not take leaves the device identifying: the button stays.
    if (!SendIdentify(0)) {
      if (self) stopIdentifyFailed();
      return;
    }
    if (self) endGridIdentify();
    return;
  }
  double id = 0;
  // The device is the one row marked: a Ctrl-click that took a row's mark
  // away leaves that row current.
  const int comRow = singleMarkedRow(com);
  const int uncomRow = singleMarkedRow(uncom);
  if (comRow > 0 && uncomRow == 0) {
    const int row = comRow;
    if (row >= static_cast<int>(state_.mDevices.size())) return;
    id = state_.mDevices[static_cast<size_t>(row)].DeviceId;
    askedForByName(static_cast<qint16>(row));
    identifyRow_ = row;
    identifySavedText_ = com.Cols() > 8 ? com.TextMatrix(row, 8) : QString();
  } else if (uncomRow > 0 && comRow == 0) {
    const int row = uncomRow;
    if (row >= static_cast<int>(state_.mUncomList.size())) return;
    id = state_.mUncomList[static_cast<size_t>(row)].DeviceId;
    identifyRow_ = 0;
    identifySavedText_.clear();
  } else {
    return;
  }
  // A designed device without a radio has nothing to identify.
  if (!(id > 0)) return;
  if (!SendIdentify(id) || !self) return;
  DisableTabControls();
  cmdButton(16).setEnabled(true);
  cmdButton(9).setEnabled(false);
  cmdButton(16).setCaption(QStringLiteral("Stop Identifying"));
  if (identifyRow_ > 0) putCell(com, identifyRow_, 8, QStringLiteral("Identifying"));
}

// --- the pass-through lock -----------------------------------------------------------------------

ParameterKey frmRtuNetwork::passthruLockKey() const {
  // Logical 1 of the small series' point type 20, as list rows count logicals:
  // from 1, the device's own point 0.
  if (mParentView && devfamily::isMarlix237(mParentView->KivType())) return {pointtype::kModule, 1, 31};
  return {pointtype::kSlotModule960, static_cast<qint16>(state_.mModuleLogical + 1), 26};
}

ParameterValue frmRtuNetwork::lockValue(qint32 value) const {
  // The holder's address x 256 + group as a whole number: the write takes the
  // parameter's type from the device's dictionary (a word on the flagship's
  // radio module, a long on the small series), so no byte of it is cut off.
  return ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), qint64(value));
}

qint32 frmRtuNetwork::PassthruLockGet() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return 0;
  ParameterList list{{passthruLockKey(), {}}};
  if (FormFuncs::tellReadFailure(config->ReadValues(list)) != 0) return 0;
  return static_cast<qint32>(wholeOf(list[0].value));
}

qint32 frmRtuNetwork::ownLockValue() const {
  const std::shared_ptr<clsView> view = parentClsView();
  const RequestAddresses* from = view ? view->as<RequestAddresses>() : nullptr;
  const RequestAddresses host = from ? *from : RequestAddresses{};
  return rtunet::passthruLockValue(host.AppAddress(), host.AppGroup());
}

bool frmRtuNetwork::PassthruLockSet() {
  const std::shared_ptr<clsView> view = parentClsView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) return false;
  const ParameterList list{{passthruLockKey(), lockValue(ownLockValue())}};
  if (FormFuncs::tellWriteFailure(config->WriteValues(list)) != 0) return false;
  passthruLockClaimed_ = true;
  // The access point takes a moment before it passes requests for the new holder.
  FormFuncs::Delay(2000);
  return true;
}

void frmRtuNetwork::PassthruLockCheck() {
  if (state_.mPassthruLocked) return;
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    const qint32 held = PassthruLockGet();
    if (!self) return;
    // Another host's claim is left alone; this host's own value, after the
    // window's claim ran out, is still this window's and is renewed.
    if (held != 0 && held != ownLockValue()) return;
    if (PassthruLockSet() && self) PassthruLockStarted();
  } catch (const rt::Error& e) {
    if (self) ui::msgBox(rt::errorReportText(Name() + QStringLiteral(":PassthruLockCheck"), e), ui::Buttons::OK, ui::Icon::Warning);
  }
}

bool frmRtuNetwork::PassthruLockReset() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return false;
  try {
    const ParameterList list{{passthruLockKey(), lockValue(0)}};
    return FormFuncs::tellWriteFailure(config->WriteValues(list)) == 0;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(Name() + QStringLiteral(":PassthruLockReset"), e), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
}

void frmRtuNetwork::StartIdentifyBlink() {
  identifyingDesign_ = true;
  setPopupItemCaptions({{QStringLiteral("mnuPopupMenuRtuNetPic"), 2, QStringLiteral("Stop Identifying")}});
  identify_->setText(QStringLiteral("IDENTIFY"));
  identify_->adjustSize();
  // Over the picture the popup was shown on: centred, its bottom at the picture's middle.
  const rtunet::CanvasRect r = designCanvas_->pictureRect(state_.mPopupDevice);
  if (r.width > 0)
    identify_->move(px(r.left + r.width / 2) - identify_->width() / 2, px(r.top + r.height / 2) - identify_->height());
  identify_->show();
  identify_->raise();
  timer2_.start();
}

void frmRtuNetwork::PassthruLockStarted() {
  state_.passthruLockSet();
  lockTimer_.setInterval(kLockClockMs);
  lockTimer_.start();
}

// --- timers -----------------------------------------------------------------------------------

void frmRtuNetwork::Timer1_Timer() {
  if (!state_.mAutoScan) return;
  ui::FormRef<frmRtuNetwork> self(this);
  state_.mInScan = true;
  try {
    if (!state_.mStopScan) {
      // The tab's Update runs although its button is disabled for the scan.
      const int tab = SSTab().Tab();
      if (tab == kCommissionTab) cmdButtonClick(8);
      else if (tab == kValuesTab) cmdButtonClick(4);
    }
    if (!self) return;
    app::doEvents();
    if (!self) return;
    state_.mInScan = false;
    if (state_.mStopScan) StopAutoScan();
    if (state_.mUnloadPending) Unload();
  } catch (const rt::Error& e) {
    if (!self) return;
    state_.mInScan = false;
    // A tick that fails ends the scan and says so once.
    StopAutoScan();
    ui::msgBox(rt::errorReportText(Name() + QStringLiteral(":Timer1_Timer"), e), ui::Buttons::OK, ui::Icon::Warning);
    if (self && state_.mUnloadPending) Unload();
  }
}

void frmRtuNetwork::Timer2_Timer() {
  if (!timer2_.isActive()) return;
  // The box's colour alternates between the button face and the tooltip background.
  QPalette p = identify_->palette();
  const QColor face = QPalette().color(QPalette::Button);
  const QColor tip = QPalette().color(QPalette::ToolTipBase);
  p.setColor(QPalette::Base, p.color(QPalette::Base) == face ? tip : face);
  identify_->setPalette(p);
}

void frmRtuNetwork::tmrPassthruLock_Timer() {
  if (state_.passthruTick(lockTimer_.interval())) lockTimer_.stop();
}

// --- Delete -----------------------------------------------------------------------------------

void frmRtuNetwork::DeleteSelectedNode() {
  const ui::Node node = TreeView().SelectedItem();
  if (!node.item()) return;
  const QString key = node.Key();
  const rtunet::DeleteRequest r = state_.deleteRequestFor(key, node.Text());
  if (r.kind == rtunet::DeleteRequest::None) return;
  if (refuseOnReadOnly(QStringLiteral("nothing was removed from the design."))) return;
  if (ui::msgBox(r.question, ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) return;
  // The device's node stays, emptied: the device is still in the network.
  if (r.kind == rtunet::DeleteRequest::Device) RemoveDevice(r.device, false);
  else RemoveImport(r.importNumber, r.device, false);
}

// --- popups -----------------------------------------------------------------------------------

// --- closing ----------------------------------------------------------------------------------

bool frmRtuNetwork::holdsJob() const {
  // A scan between its ticks and a device that shows itself hold nothing:
  // the window's own close ends them.
  return operation_->busy() || busy_ || opening_ || downloading_ || state_.mDiscovering || state_.mInScan;
}

bool frmRtuNetwork::closeWhenDone(std::function<void()> then) {
  if (!isLoaded()) return false;
  closesAfterJob_.push_back(std::move(then));
  // The jobs that have a stop are asked to stop; the others run to their end.
  if (state_.mDiscovering) state_.mCancelRequested = true;
  if (state_.mAutoScan) {
    if (state_.mInScan) state_.mStopScan = true;
    else StopAutoScan();
  }
  KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Closing when the network operation under way has ended..."));
  if (!jobEnd_->isActive()) jobEnd_->start();
  return true;
}

void frmRtuNetwork::jobEndCheck() {
  ui::FormRef<frmRtuNetwork> self(this);
  const bool busy = operation_->busy() || busy_ || opening_ || downloading_ || state_.mDiscovering || state_.mInScan;
  if (busy) return;
  jobEnd_->stop();
  if (state_.mAutoScan) StopAutoScan();
  // A device that shows itself stops before its view is logged out.
  const bool gridIdentify = cmdButton(16).Caption().contains(QStringLiteral("Stop"));
  if (gridIdentify || identifyingDesign_) {
    std::shared_ptr<app::LongOperation> operation = operation_;
    {
      app::LongOperationRun run(*operation);
      SendIdentify(0);
    }
    if (!self) return;
    if (gridIdentify) endGridIdentify();
    else EnableTabControls();
  }
  if (!self) return;
  KivReadWriteSupport::UpdateStatusBar(QString());
  std::vector<std::function<void()>> closes = std::exchange(closesAfterJob_, {});
  for (std::function<void()>& close : closes)
    if (close) close();
}

void frmRtuNetwork::queryUnloadStep(bool& cancel, int) {
  const bool busy = operation_->busy() || busy_;
  const bool gridIdentify = cmdButton(16).Caption().contains(QStringLiteral("Stop"));
  const rtunet::CloseAction action = state_.requestClose(busy, gridIdentify, identifyingDesign_);
  switch (action) {
    case rtunet::CloseAction::StopScanThenClose:
      // The Auto Scan button of a running scan is pressed; the tick closes the window.
      if (cmdButton(9).Caption().contains(QStringLiteral("Stop"))) cmdButtonClick(9);
      else if (cmdButton(13).Caption().contains(QStringLiteral("Stop"))) cmdButtonClick(13);
      state_.mStopScan = true;
      cancel = true;
      return;
    case rtunet::CloseAction::StopDiscoveryThenClose: cancel = true; return;
    case rtunet::CloseAction::WaitForJob: {
      cancel = true;
      // Whatever the job, the close is carried out at its end.
      ui::FormRef<frmRtuNetwork> self(this);
      closeWhenDone([self] {
        if (self && self->isLoaded() && self->state_.mUnloadPending) self->Unload();
      });
      if (opening_) {
        // The opening's steps still run on this window: it closes when they end.
        closeAfterCommand_ = true;
        state_.mUnloadPending = true;
      } else if (downloading_) {
        // A download is never cut off between its devices' batches: the window closes after it.
        closeAfterCommand_ = true;
        state_.mUnloadPending = true;
        // The box waits for no answer: a modal one would hold the download's waits under it.
        ui::showNotice(this, QStringLiteral("The network configuration is being downloaded: the window closes when "
                                            "the download has ended."));
      } else if (designCanvas_->readingDroppedDevice()) {
        // Nor is the read of a device dropped on the design: its picture is placed or taken back first.
        closeAfterCommand_ = true;
        state_.mUnloadPending = true;
        ui::showNotice(this, QStringLiteral("The device dropped on the design is being read: the window closes "
                                            "when the read has ended."));
      }
      return;
    }
    case rtunet::CloseAction::StopIdentifyFromGrid:
    case rtunet::CloseAction::StopIdentifyFromDesign: {
      // The device stops showing itself before the window goes.
      ui::FormRef<frmRtuNetwork> self(this);
      std::shared_ptr<app::LongOperation> operation = operation_;
      {
        app::LongOperationRun run(*operation);
        SendIdentify(0);
      }
      if (!self) return;
      // The window shows the identify ended, should the person keep it open after all.
      if (action == rtunet::CloseAction::StopIdentifyFromDesign) EnableTabControls();
      else endGridIdentify();
      break;
    }
    case rtunet::CloseAction::Proceed: break;
  }
  if (state_.mIsAccessPoint) AskSaveComListChanges();
  if (state_.mIsAccessPoint && AskSaveNetworkChanges() == 2) {
    // Cancel keeps the window and all it holds.
    state_.closeRefused();
    cancel = true;
  }
}

void frmRtuNetwork::unloadStep() {
  // The key leaves no trace in the closed window.
  forgetEncryptionKey();
  timer1_.stop();
  timer2_.stop();
  lockTimer_.stop();
  jobEnd_->stop();
  // A close of the program or of the view that waited for the job goes on.
  for (std::function<void()>& close : std::exchange(closesAfterJob_, {}))
    if (close) QTimer::singleShot(0, qApp, std::move(close));
  // The access point's pass-through is given back to the network: a claim
  // this window holds, or one that ran out while the access point still shows
  // this host's value; never another host's.
  if (state_.mIsAccessPoint && state_.mOnline &&
      (state_.mPassthruLocked || (passthruLockClaimed_ && PassthruLockGet() == ownLockValue())))
    PassthruLockReset();
  state_.mPassthruLocked = false;
  passthruLockClaimed_ = false;
  netConfig_.reset();
  // Only the working copy this window made is removed.
  if (!state_.mNcfWorkFile.isEmpty()) QFile::remove(state_.mNcfWorkFile);
  state_.mNcfWorkFile.clear();
  UnloadConnectedViews();
  CloseAllRemoteViews();
  // The last window to go puts the link's retries and time-out back.
  linkHold_.reset();
}

// --- the network configuration file -----------------------------------------------------------

void frmRtuNetwork::openNetworkDesign() {
  if (!state_.mIsAccessPoint) return;
  const std::shared_ptr<clsView> view = parentClsView();
  ConfigDataStore* data = view ? view->ConfigData() : nullptr;
  const QString station = stationName();
  const QString templatePath = gTemplateDbFile();
  const QString folder = QFileInfo(templatePath).absolutePath();
  const QString found = rtunet::findNetworkFile(folder, state_.mNetworkId, station);
  // The file a save writes: the one found, or the new design's.
  const QString target =
      found.isEmpty() ? QDir(folder).filePath(rtunet::newNetworkFileName(state_.mNetworkId, station)) : found;
  // A new design from the template, kept apart from the file found: false,
  // said, when it cannot be made.
  const auto startNewDesign = [&]() -> bool {
    try {
      netConfig_ = std::make_unique<rtunet::NetConfigFile>(target, templatePath, true);
      return true;
    } catch (const rt::Error& again) {
      ui::msgBox(QStringLiteral("A new network configuration could not be made from ") +
                     QDir::toNativeSeparators(templatePath) + QStringLiteral(":\r\n") + again.description(),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
  };
  try {
    netConfig_ = std::make_unique<rtunet::NetConfigFile>(target, templatePath);
  } catch (const db::FileInUse& e) {
    // Another copy edits the design: this window has no file to work on.
    ui::msgBox(e.description(), ui::Buttons::OK, ui::Icon::Warning);
    return;
  } catch (const rt::Error& e) {
    // A damaged file is left as it is: the window starts a new design, and
    // a save asks before it replaces the file.
    const bool exists = QFileInfo(target).isFile();
    ui::msgBox(QStringLiteral("The network configuration file ") + QDir::toNativeSeparators(target) +
                   QStringLiteral(" could not be opened:\r\n") + e.description() +
                   (exists ? QStringLiteral("\r\nThe design starts empty; the file is kept as it is until a save "
                                            "replaces it.")
                           : QString()),
               ui::Buttons::OK, ui::Icon::Warning);
    if (!exists || !startNewDesign()) return;
  }
  state_.mNcfDb = netConfig_->filePath();
  state_.mNcfWorkFile = netConfig_->workPath();
  if (state_.mOnline && netConfig_->fileFound() && !useAnotherAccessPoints()) {
    // Declined, the file stays as it is: the window starts this access
    // point's own design, and a save asks before it replaces the file.
    anotherAccessPointsFile_ = true;
    netConfig_.reset();
    if (!startNewDesign()) return;
    state_.mNcfDb = netConfig_->filePath();
    state_.mNcfWorkFile = netConfig_->workPath();
  }
  if (state_.mOffline) {
    // Device 1 is the design's own configuration file.
    rtunet::RtuNetDeviceRecord& ap = state_.mDevices.at(1);
    ap.Commissioned = 1;
    const auto* file = dynamic_cast<const clsFileData_960*>(data);
    ap.FileName = file ? file->FileName : QString();
    ap.FirmwareVersion = view ? view->KivProtocolVersion() : QString();
    ap.Initialized = false;
    ap.ModuleLogical = static_cast<qint16>(state_.mModuleLogical + 1);
    ap.NetworkId = state_.mNetworkId;
    ap.KivType = view ? view->KivType() : qint16(0);
    // Without a station name the file names it, as it names the files added.
    ap.Tag = station.isEmpty() && !ap.FileName.isEmpty() ? QFileInfo(ap.FileName).completeBaseName() : station;
  }
  // Online the access point's own file is read when it differs from the PC's
  // (asked first where it would replace the PC's file).
  ui::FormRef<frmRtuNetwork> self(this);
  bool fromAccessPoint = false;
  bool apFileMatches = false;
  bool fromTemplate = false;
  if (state_.mOnline) {
    KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Reading NCF from Device file..."));
    const bool differs = NetCfgFileDiffers(&apFileMatches);
    if (!self) return;
    KivReadWriteSupport::UpdateStatusBar(QString());
    if (differs) {
      ShowProgressPanel();
      fromAccessPoint = NetCfgFileRead();
      if (!self) return;
    }
  }
  const bool loaded = netConfig_->fileFound() || fromAccessPoint;
  // Online the devices the file lists commissioned wait for the access point to confirm them.
  if (state_.mOnline) FlagComDevicesInNcf();
  if (loaded) {
    ShowProgressPanel();
    GetNetConfigData();
  }
  // Device 1 is the access point the window is connected to: its
  // configuration is its own as identified, whatever the file kept, so that
  // the next save says whose design it is.
  if (state_.mOnline) ReadNetworkDevice(1);
  // Offline the Network Devices list is the design's added files.
  if (state_.mOffline) GetUncomList_Offline();
  GetComListFromNcf();
  // Online the access point says what its lists hold now.
  bool listRead = false;
  if (state_.mOnline && GetComList()) {
    listRead = true;
    GetUncomList();
  }
  if (!self) return;
  // A design rebuilt from the access point's file is kept on the PC with
  // the access point's lists, or a file opened offline would show none of
  // the network's devices. A read-only window keeps it in its working copy.
  if (fromAccessPoint && !mReadOnly) SaveConfiguration(false, true);
  if (!self) return;
  // A network with nothing of its own yet (no file on the PC, none in the
  // access point and no device commissioned beside it) may start from a
  // template; offline a new network is one without a file on the PC.
  const bool newOnline = state_.mOnline && listRead && !apFileMatches && !fromAccessPoint;
  // A file there that could not be opened is no new network.
  if ((newOnline || state_.mOffline) && !netConfig_->fileFound() && !netConfig_->replacesFile()) {
    bool remote = false;
    for (qint16 d = 2; d <= state_.deviceCount() && !remote; ++d)
      remote = state_.mDevices[static_cast<std::size_t>(d)].Commissioned == 1;
    if (!remote) fromTemplate = LoadTemplateAtOpening(AskNetworkTemplate());
  }
  if (progress_) progress_->hide();
  rtunet::AddDevicesToTree(TreeView(), state_);
  rtunet::SetupTreeViewImages(TreeView());
  if (loaded || fromTemplate) designCanvas_->BuildLayout(netConfig_->connection());
  // A design offline from a template waits for its first save.
  if (fromTemplate && state_.mOffline) MarkDesignChanged();
  cmdButton(11).setVisible(state_.mOffline);
  cmdButton(11).setEnabled(state_.mDesignChanged);
  // Online, a design kept on the PC may differ from what the devices hold;
  // one just rebuilt from the access point's own file is what it holds, and
  // has changes only where that file marks records not yet downloaded.
  // A PC design the access point's file does not vouch for (none of this
  // network there, one of another time stamp the person kept the PC's
  // design over, or one that could not be read) may differ from what the
  // devices hold; one whose header matched, or one just rebuilt from it,
  // differs only where it marks records not yet downloaded.
  const bool unvouched = netConfig_->fileFound() && !apFileMatches && !fromAccessPoint;
  bool pending = unvouched;
  for (int e = 1; !pending && e <= state_.exportCount(); ++e) pending = state_.mExports[static_cast<std::size_t>(e)].Modified;
  for (int m = 1; !pending && m <= state_.importCount(); ++m) pending = state_.mImports[static_cast<std::size_t>(m)].Modified;
  cmdButton(12).setVisible(state_.mOnline);
  cmdButton(12).setEnabled(state_.mOnline && (loaded || fromTemplate) && pending && !downloading_);
  cmdButton(21).setEnabled((state_.mOnline && unvouched) || state_.mOffline);
  fitTreeToDevices();
  layOutDesign();
}

namespace {

// The name of a device type byte of a configuration reply ("type N" where
// the dictionary names none).
QString deviceTypeName(int type) {
  const qint16 kivType = type == 4 ? devfamily::kMarlix237 : static_cast<qint16>(type);
  const QStringList& names = gKivTypeNames();
  const QString name = kivType > 0 && kivType < names.size() ? names.at(kivType).trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("type %1").arg(type) : name;
}

// What identifies an access point: its radio ID (-1 unknown) and its device
// type (0 unknown).
struct AccessPointIdentity {
  double radioId = -1;
  int deviceType = 0;
  QString text() const {
    QStringList parts;
    if (radioId > 0) parts << QStringLiteral("device ID ") + QString::number(radioId, 'g', 15);
    if (deviceType > 0) parts << deviceTypeName(deviceType);
    return parts.join(QStringLiteral(", "));
  }
};

}  // namespace

bool frmRtuNetwork::useAnotherAccessPoints() {
  // The file is found by the network's number and the station's name: two
  // access points of one number without a station name find the same one.
  // The file's device 1 says whose design it is: its radio ID in the
  // commissioned list, its device type in its configuration as read (and in
  // the list, where the access point gives one).
  AccessPointIdentity kept;
  int keptListType = 0;
  try {
    db::Connection& cn = netConfig_->connection();
    const auto listValue = [&cn](int parameter) {
      const db::Value v = cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE ConfigHeaderID = 1 AND "
                                                   "PointType = 173 AND PointNumber = 1 AND Parameter = ?"),
                                    {db::Value(qint64(parameter))});
      bool ok = false;
      const double d = v.isNull() ? -1 : v.text().trimmed().toDouble(&ok);
      return ok ? d : -1.0;
    };
    kept.radioId = listValue(1);
    keptListType = static_cast<int>(std::max(0.0, listValue(5)));
    const db::Value config = cn.scalar(QStringLiteral("SELECT Config FROM tConfig WHERE ConfigHeaderID = 1"));
    const QByteArray bytes = config.type() == db::Value::Type::Blob ? config.toByteArray() : QByteArray();
    if (bytes.size() > kConfigTypeByte) kept.deviceType = static_cast<std::uint8_t>(bytes[kConfigTypeByte]);
  } catch (const rt::Error&) {
    return true;
  }
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return true;
  AccessPointIdentity own;
  int ownListType = 0;
  ParameterList list{{{rtunet::kComListType, 1, 1}, {}}, {{rtunet::kComListType, 1, 5}, {}}};
  try {
    if (FormFuncs::tellReadFailure(config->ReadValues(list)) == 0) {
      own.radioId = leadingNumberOf(list[0].value);
      ownListType = static_cast<int>(std::max(0.0, leadingNumberOf(list[1].value)));
    }
  } catch (const rt::Error&) {
  }
  if (const auto* reply = mParentView ? dynamic_cast<const ConfigReplyCache*>(mParentView->ConfigData()) : nullptr)
    own.deviceType = reply->KivConfig(kConfigTypeByte);
  // Each fact is compared where both sides know it.
  const bool otherRadio = kept.radioId > 0 && own.radioId > 0 && kept.radioId != own.radioId;
  const bool otherType = kept.deviceType > 0 && own.deviceType > 0 && kept.deviceType != own.deviceType;
  const bool otherListType = keptListType > 0 && ownListType > 0 && keptListType != ownListType;
  if (!otherRadio && !otherType && !otherListType) return true;
  if (otherListType && !otherType) {
    kept.deviceType = keptListType;
    own.deviceType = ownListType;
  }
  // Yes lets a save or a download replace the other access point's file: Enter and nobody present mean No.
  return ui::askBeforeDestroying(QStringLiteral("The network configuration file ") + QDir::toNativeSeparators(netConfig_->filePath()) +
                 QStringLiteral(" was saved for another access point (") + kept.text() +
                 QStringLiteral("); this access point is ") + own.text() +
                 QStringLiteral(".\r\nUse its design here? A save or a download then replaces that access point's "
                                "file. No starts this access point's own design and keeps the file as it is until a "
                                "save replaces it. Give each access point its own station name to keep their designs "
                                "apart."),
             ui::Buttons::YesNo, ui::Icon::Warning) == ui::Answer::Yes;
}

void frmRtuNetwork::fitTreeToDevices() {
  QTreeWidget* tree = TreeView().treeWidget();
  if (!tree) return;
  // A device's node whole, "[Comm Fail]" and all, beside the vertical scroll bar.
  const QFontMetrics metrics(tree->font());
  int widest = 0;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* network = tree->topLevelItem(i);
    for (int c = 0; c < network->childCount(); ++c)
      widest = std::max(widest, metrics.horizontalAdvance(network->child(c)->text(0)));
  }
  if (widest == 0) return;
  const int need = 2 * tree->indentation() + tree->iconSize().width() + widest + 24 +
                   tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree) + 2 * tree->frameWidth();
  splitterLeft_ = std::max(splitterLeft_, 30.0 + twipsOf(need));
}

std::vector<qint16> frmRtuNetwork::GetParameterList(qint16 device, qint16 pointType) {
  // Device 1 is the window's own view; the others have views of their own.
  ViewAccess* view = CRemoteView(device);
  ConfigDataStore* data = view ? view->ConfigData() : nullptr;
  clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
  rtunet::UserParameterSource source;
  source.definitions = points ? &points->cnUdpDb() : nullptr;
  source.buildingLayout = state_.mBuildingLayout;
  source.readFromDevice = [this](qint16 d, qint16 pt) { return UserParametersRead(d, pt); };
  source.definitionsRead = [this](qint16 d) { userDefinitionsRead(d); };
  return rtunet::GetParameterList(state_, device, pointType, source);
}

void frmRtuNetwork::GetNetConfigData() {
  if (!netConfig_) return;
  rtunet::ReadNetConfig(netConfig_->connection(), state_);
}

bool frmRtuNetwork::SaveConfiguration(bool showProgress, bool copyToFile) {
  if (!netConfig_) {
    // The window opened without a working copy (its opening said why): there is nowhere to save.
    ui::msgBox(QStringLiteral("No network configuration file is open: the design cannot be saved."), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
  // A read-only window writes no network file.
  if (copyToFile && mReadOnly) {
    if (showProgress)
      ui::msgBox(QStringLiteral("This window is read-only: the network configuration was not saved."), ui::Buttons::OK,
                 ui::Icon::Information);
    return false;
  }
  ui::FormRef<frmRtuNetwork> self(this);
  // A file that could not be opened is replaced only when the person says so.
  if (copyToFile && netConfig_->replacesFile()) {
    const QString question = QStringLiteral("The network configuration file ") +
                             QDir::toNativeSeparators(netConfig_->filePath()) +
                             (anotherAccessPointsFile_
                                  ? QStringLiteral(" holds another access point's design.\r\nDo you want to replace "
                                                   "it with this design?")
                                  : QStringLiteral(" could not be read when the window opened.\r\nDo you want to "
                                                   "replace it with this design?"));
    if (ui::askBeforeDestroying(question, ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) return false;
  }
  if (!self) return false;
  // Offline the devices' files are written too: every one of them must be
  // writable before anything is.
  if (state_.mOffline && copyToFile && !checkDeviceFilesWritable()) return false;
  if (!self) return false;
  // The places saved are those at zoom 100.
  if (zoom_ && zoom_->value() != 100) zoom_->setValue(100);
  rtunet::NetConfigSaveInput input;
  input.pictures = designCanvas_->pictures();
  input.dropUncommissioned = true;
  const qint16 net = state_.mNetworkId;
  input.pointTags = [this, net](qint16 n) { return rtunet::pointTagsOf(TreeView(), net, n); };
  input.beforeDevice = [this, showProgress](qint16 n) {
    if (showProgress)
      KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Saving device ") + QString::number(n) +
                                           QStringLiteral(" - ") + state_.mDevices.at(static_cast<size_t>(n)).Tag +
                                           QStringLiteral(" - configuration..."));
  };
  try {
    rtunet::WriteNetConfig(netConfig_->connection(), state_, input);
    // Online the user point types the devices' views hold go with the design.
    if (state_.mOnline)
      for (qint16 n = 1; n <= state_.deviceCount(); ++n) UserPointTypeSave(n);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":SaveConfiguration Error "), e, ui::Icon::Warning);
    if (showProgress) KivReadWriteSupport::UpdateStatusBar(QString());
    return false;
  }
  if (!self) return false;
  if (copyToFile) {
    try {
      netConfig_->copyToFile();
    } catch (const rt::Error& e) {
      if (showProgress) KivReadWriteSupport::UpdateStatusBar(QString());
      ui::msgBox(QStringLiteral("The network configuration could not be written to ") +
                     QDir::toNativeSeparators(netConfig_->filePath()) + QStringLiteral(":\r\n") + e.description() +
                     QStringLiteral("\r\nThe file keeps its last saved design; the changes are kept in the window."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
  }
  if (state_.mOffline && copyToFile) {
    // Each device's exports and imports into its configuration file.
    QStringList failed;
    const bool written = SaveDeviceFiles(failed);
    if (!self) return false;
    if (!written) {
      if (showProgress) KivReadWriteSupport::UpdateStatusBar(QString());
      ui::msgBox(QStringLiteral("The network configuration was saved, but the imports and exports were not written "
                                "into these configuration files:\r\n") +
                     failed.join(rt::kCrLf),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
  }
  if (showProgress) {
    ui::msgBox(QStringLiteral("Network configuration SAVED."), ui::Buttons::OK, ui::Icon::Information);
    KivReadWriteSupport::UpdateStatusBar(QString());
  }
  state_.mDesignChanged = false;
  cmdButton(11).setEnabled(false);
  return true;
}

// --- the opener -------------------------------------------------------------------------------

namespace {

frmRtuNetwork* windowOfView(const std::shared_ptr<clsView>& view) {
  if (!view) return nullptr;
  for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows()) {
    if (!w->loaded() || w->windowName() != win::frmRtuNetwork.toString()) continue;
    const std::shared_ptr<clsView> of = w->parentView();
    if (!of || (of != view && of->Key() != view->Key())) continue;
    if (auto* own = dynamic_cast<RtuNetworkViewWindow*>(w.get())) return own->form();
  }
  return nullptr;
}

}  // namespace

void registerRtuNetworkForm(WindowRegistry& registry) {
  registry.addWindow({win::frmRtuNetwork, WindowKind::MdiChild, kOpensForView | kOpensReadOnly, -1,
                      [](const WindowOpenRequest& r) {
                        frmRtuNetwork* open = windowOfView(r.view);
                        if (r.member.isEmpty() || r.member == QStringLiteral("ShowTheForm")) {
                          if (open) {
                            ui::bringToFront(open);
                            return true;
                          }
                          if (!r.view) return false;
                          auto* f = new frmRtuNetwork;
                          f->mParentView = r.view;
                          f->mReadOnly = r.readOnly;
                          return f->ShowTheForm();
                        }
                        if (!open) return false;
                        const int index = r.args.value(0).toInt();
                        if (r.member == QStringLiteral("SelectTab")) open->SelectTab(index);
                        else if (r.member == QStringLiteral("mnuPopupMenuRtuNetPic_Click"))
                          open->mnuPopupMenuRtuNetPic_Click(index);
                        else if (r.member == QStringLiteral("mnuPopupMenuRtuNetTree_Click"))
                          open->mnuPopupMenuRtuNetTree_Click(index);
                        else
                          throw rt::Error(rt::kObjectDoesNotSupport);
                        return true;
                      }});
}

// The shell's identities of this folder's windows, for the folder's other files.
ui::WindowId rtunetwin::frmInformationBox() { return win::frmInformationBox; }
