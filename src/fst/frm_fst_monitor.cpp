// The FST monitor: its register table by device type and version, its two
// grids, the poll of each tick with the writes queued before it, trace mode,
// register edits and the restore of the run status at closing.
#include "fst/frm_fst_monitor.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "device/device_requests.h"
#include "device/kiv_fst_support.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "formkit/form_services.h"
#include "fst/fst_editor_model.h"
#include "fst/fst_left_halted.h"
#include "link/frame.h"
#include "runtime/error.h"
#include "runtime/convert.h"
#include "shell/feature_context.h"
#include "shell/registry.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "fst/shared_windows.h"
#include "views/views.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <cmath>
#include "device/device_exchange.h"
#include "formkit/write_failure.h"

namespace fstmonitor {

// The code start pointers' read of the FST memory: 16 bytes from address
// 212, the start pointers of FSTs 1 to 4 at data bytes 8 to 15.
constexpr int kPointersAddress = 212;
constexpr int kPointersCount = 16;

namespace {

// Entry i here belongs to entry i of kParameters, 29 in each, so both arrays must be changed
// together. Index 24, for example, pairs "Msg2 Data" with parameter 30.
const char* const kCaptions[] = {"CF",      "CF Bny",  "RF",      "IP",      "Size",      "Brk",       "RR",
                                 "R1",      "R2",      "R3",      "R4",      "R5",        "R6",        "R7",
                                 "R8",      "R9",      "R10",     "Timer 1", "Timer 2",   "Timer 3",   "Timer 4",
                                 "Msg 1",   "Msg 2",   "Msg1 Data", "Msg2 Data", "Misc 1", "Misc 2",    "Misc 3",
                                 "Misc 4"};
// CF (23) has to stand before kHexRow: ReadFstParameters walks the rows in this order and computes
// the hexadecimal row from the CF text it met just before.
constexpr qint16 kParameters[] = {23, kHexRow, 24, 26, 25, 27, 1,  2,  3,  4,  5,  6,  7,  8,  9,
                                  10, 11,      12, 13, 14, 15, 16, 17, 18, 30, 19, 20, 21, 22};
// A zero-based index into the register table. In the grid the same register sits one row lower, at
// row 25, because row 0 holds the headings.
constexpr int kMsg2DataRow = 24;
constexpr qint16 kCycleTime = 33;
constexpr qint16 kMsg2Data237 = 28;
constexpr int kStartPointersAt = 8;

// The register table's version thresholds (protocol versions): the cycle
// time row on the Kiv960 series and the PV4400, the second message's data
// as parameter 28 on the Marlix 237.
const QString kCycleTime960 = QStringLiteral("2.02");
const QString kCycleTimePv4400 = QStringLiteral("1.10");
const QString kMsg2Data237From = QStringLiteral("1.30");

}  // namespace

// Starts from the fixed list and adapts it to the device. Row i of the result becomes grid row i +
// 1 everywhere in the monitor, so the table and the grid have to be set up together.
std::vector<RegisterRow> registerTable(qint16 kivType, const QString& version) {
  std::vector<RegisterRow> rows;
  for (size_t i = 0; i < std::size(kCaptions); ++i) rows.push_back({QString::fromLatin1(kCaptions[i]), kParameters[i]});
  const bool cycleTime = devfamily::isKiv960L(kivType) ||
                         (devfamily::isKiv960(kivType) && devfamily::atLeast(version, kCycleTime960)) ||
                         (devfamily::isPv4400(kivType) && devfamily::atLeast(version, kCycleTimePv4400));
  if (cycleTime) rows.push_back({QStringLiteral("Cycle Time"), kCycleTime});
  if (devfamily::isMarlix237(kivType)) {
    // The row is changed in place and not removed, so the rows after it keep their positions.
    // Parameter 0 marks a row that is neither read from the device nor written to it.
    if (devfamily::atLeast(version, kMsg2Data237From))
      rows[kMsg2DataRow].parameter = kMsg2Data237;
    else
      rows[kMsg2DataRow] = {QStringLiteral("N/A"), 0};
  }
  return rows;
}

// Gives the text of the kHexRow row from the CF value as the device reported it: "255" becomes
// "FF" and "10" becomes "A".
QString compareFlagHex(const QString& cfText) {
  const double v = rt::val(cfText);
  const qint64 whole = std::llround(std::nearbyint(v));
  return QString::number(whole, 16).toUpper();
}

// Copies one page of the editor into plain steps, including rows without a command, so that entry
// i is always editor row i + 1. The monitor then works on this copy and not on the model.
std::vector<Step> stepsOfPage(const fst::FstEditorModel& model, int page) {
  std::vector<Step> steps;
  for (int r = 1; r <= model.MaxFstSteps(); ++r) {
    Step s;
    const qint16 offset = model.StepOffset(r);
    // A negative offset means the row has no address. The optional stays empty and the grid shows
    // a blank cell instead of a false number.
    if (offset >= 0) s.offset = offset;
    s.label = model.cell(page, r, fst::kColLabel);
    s.command = model.cell(page, r, fst::kColCmd);
    s.argument1 = model.cell(page, r, fst::kColArg1);
    s.argument2 = model.cell(page, r, fst::kColArg2);
    s.comment = model.cell(page, r, fst::kColComment);
    steps.push_back(std::move(s));
  }
  return steps;
}

// Finds the first step whose address is at or past the instruction pointer and returns its grid
// row, or 0 if there is none. With addresses 100, 108, none, 120, a pointer of 108 gives row 2,
// 110 gives row 4 and 130 gives 0. An empty address counts as 0, so a positive pointer passes over
// it.
int currentStepRow(const std::vector<std::optional<qint32>>& addresses, qint32 ip) {
  for (size_t i = 0; i < addresses.size(); ++i)
    if (addresses[i].value_or(0) >= ip) return static_cast<int>(i) + 1;
  return 0;
}

// Decides two things that must agree for a device type: whether step addresses need a start
// pointer added, and which run status value NextStep sends.
bool hasCodeStartPointer(qint16 kivType) { return devfamily::isSingleBoxOrKiv610(kivType); }

// Takes the pointer of FST n out of the reply, or nothing if n is outside 1 to 4 or the data ends
// too early. For n = 2 the bytes at 10 and 11 are used, and 0x34 followed by 0x12 gives 0x1234,
// which is 4660.
std::optional<qint32> startPointerOf(const QByteArray& replyData, int n) {
  if (n < 1 || n > 4) return std::nullopt;
  const int at = kStartPointersAt + 2 * (n - 1);
  if (replyData.size() < at + 2) return std::nullopt;
  // The casts to an unsigned byte matter: a plain char may be signed, and a byte of 0x80 or more
  // would then spread its sign over the upper bits of the result.
  return static_cast<qint32>(static_cast<std::uint8_t>(replyData[at]) |
                             (static_cast<std::uint8_t>(replyData[at + 1]) << 8));
}

}  // namespace fstmonitor

namespace {

using fstmonitor::kHexRow;

// The one monitor there may be. The QPointer turns null by itself when the form is deleted, so
// loaded() can test it without the form having to sign off.
QPointer<frmFstMonitor> gMonitor;

// The status pictures.
constexpr int kPictureStop = 143;
constexpr int kPictureReading = 144;
constexpr int kPictureWaiting = 147;

constexpr int kStepColumns = 7;
constexpr int kWriteDelayMs = 250;
constexpr int kF6 = Qt::Key_F6;

// Run status values.
constexpr qint16 kRunning = 1;
// The value 8 has two uses: TraceOn writes it on a Flagship, and NextStep sends it on the types
// without a code start pointer.
constexpr qint16 kTraceFlagship = 8;
constexpr qint16 kStopped = 0;
constexpr qint16 kStepOlder = 9;
constexpr qint16 kStepOthers = 8;

// Asks for the interval at each call. As startTimer runs again after each completed poll, a
// changed setting takes effect without reopening the monitor.
qint64 autoUpdateMs() { return static_cast<qint64>(std::llround(static_cast<double>(gAutoUpdateInterval()))); }

QString pictureIcon(int picture) {
  switch (picture) {
    case kPictureReading: return QStringLiteral(":/icons/emblem-synchronizing.svg");
    case kPictureStop: return QStringLiteral(":/icons/process-stop.svg");
    default: return QStringLiteral(":/icons/preferences-system-time.svg");
  }
}

// The monitor as a window of its view: the tree's closing asks it to close,
// and closes it even while a tick's exchange runs.
class FstMonitorWindow : public FormOwnViewWindow<frmFstMonitor> {
 public:
  explicit FstMonitorWindow(frmFstMonitor* form) : FormOwnViewWindow(form, fstwin::frmFstMonitor().toString()) {}
  // Takes the same way as the Close menu item, so a close asked for by the tree is also put off
  // while an exchange with the device runs.
  void askToClose() override {
    if (frmFstMonitor* f = form()) f->menuClick(QStringLiteral("mnuFst"), 1);
  }
};

// The headings of the first `count` columns centred (the rest keep the format string's).
void centreHeadings(ui::Grid& g, int count) {
  for (int c = 0; c < count; ++c)
    if (QTableWidgetItem* item = g.tableWidget()->item(0, c)) item->setTextAlignment(Qt::AlignCenter);
}

// The number n ties everything together: it is the key in buttons_, the case in
// Toolbar_ButtonClick and the index of the matching item in the Monitor menu.
struct ButtonDef {
  int n;
  const char* icon;
  const char* tip;
};
// Numbers 3 and 7 are left out because addToolbarButtons puts separators there. Code that loops
// over this table therefore meets real commands only.
constexpr ButtonDef kButtons[] = {{1, "view-reveal", "Resume Monitoring"},
                                  {2, "view-conceal", "Pause Monitoring"},
                                  {4, "audio-volume-high", "Trace FST"},
                                  {5, "audio-volume-muted", "Stop Trace"},
                                  {6, "media-skip-forward", "Next Step (F6)"}};

}  // namespace

// The order counts: buildLayout creates the toolbar and the menu bar that the next two calls fill.
// Nothing here talks to the device; that begins in ShowTheForm.
frmFstMonitor::frmFstMonitor() : ui::Form(fstwin::frmFstMonitor().toString()) {
  setCaption(QStringLiteral("Monitor FST"));
  buildLayout();
  addToolbarButtons();
  buildMenus();
  connectEvents();
  resize(ui::twipsToPixels(14400), ui::twipsToPixels(7800));
}

// The menu bar and toolbar over the steps and the registers, the status line
// below, and the box that edits a register in place.
void frmFstMonitor::buildLayout() {
  menuBar_ = new QMenuBar(this);
  // Keeps the menu bar inside this window on platforms that would otherwise move it to a bar
  // shared by the whole desktop.
  menuBar_->setNativeMenuBar(false);
  toolbar_ = new QToolBar(this);
  toolbar_->setIconSize(QSize(20, 20));
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(menuBar_);
  column->addWidget(toolbar_);
  auto& steps = add<ui::Grid>(QStringLiteral("MSHFlexGrid"), 0);
  auto& regs = add<ui::Grid>(QStringLiteral("MSHFlexGrid"), 1);
  // The steps on the left take the width the registers leave.
  auto* grids = new QHBoxLayout;
  grids->setContentsMargins(4, 4, 4, 4);
  grids->setSpacing(8);
  grids->addWidget(steps.widget(), 1);
  grids->addWidget(regs.widget(), 0);
  column->addLayout(grids, 1);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLine"));
  status_->setContentsMargins(6, 2, 6, 2);
  column->addWidget(status_);
  formLayout()->addLayout(column, 0, 0, 1, -1);
  formLayout()->setContentsMargins(0, 0, 0, 0);
  formLayout()->setColumnStretch(0, 1);
  formLayout()->setRowStretch(0, 1);
  // The steps are only shown; trace mode moves the selection.
  steps.tableWidget()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  steps.setFollowsCurrentCell(false);
  regs.tableWidget()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Typing on a cell opens the edit box over it. The key is set to 0 afterwards whether or not an
  // edit began.
  regs.KeyPress = [this](int& k) {
    registerGrid_KeyPress(k);
    k = 0;
  };
  auto& box = add<ui::TextBox>(controlarray::kTextBox, 0);
  // As a child of the viewport the box is placed in the viewport's coordinates, which
  // registerGrid_KeyPress relies on when it lays the box over a cell.
  box.widget()->setParent(regs.tableWidget()->viewport());
  box.setVisible(false);
  // Enter alone takes the edit over. It uses the row remembered when the edit began and not the
  // grid's current row. Hiding the box in any other way drops the text without queuing a write.
  box.KeyPress = [this](int& k) {
    if (k != 13) return;
    k = 0;
    TextBox_Enter(mEditRow, editBox().Text());
  };
  // A click into the register grid or a scroll of it drops an edit.
  QObject::connect(regs.tableWidget(), &QTableWidget::cellClicked, this, [this] { editBox().setVisible(false); });
  regs.Scroll = [this] { editBox().setVisible(false); };
}

// The toolbar and the status picture to its right.
void frmFstMonitor::addToolbarButtons() {
  // Runs through the numbers in order so that they also give the order on the toolbar. The
  // separators are stored under 3 and 7, and the last one stands between the buttons and the
  // status picture.
  for (int n = 1; n <= 7; ++n) {
    if (n == 3 || n == 7) {
      buttons_[n] = toolbar_->addSeparator();
      continue;
    }
    for (const ButtonDef& b : kButtons)
      if (b.n == n) {
        QAction* a = toolbar_->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(b.icon))),
                                         QString::fromLatin1(b.tip));
        a->setToolTip(QString::fromLatin1(b.tip));
        a->setObjectName(QStringLiteral("B%1").arg(n));
        QObject::connect(a, &QAction::triggered, this, [this, n] { Toolbar_ButtonClick(n); });
        buttons_[n] = a;
      }
  }
  picture_ = new QLabel(toolbar_);
  picture_->setFixedSize(45, 24);
  picture_->setAlignment(Qt::AlignCenter);
  toolbar_->addWidget(picture_);
}

// One item of a menu, kept by its menu's name and index for the clicks.
QAction* frmFstMonitor::addMenuItem(QMenu* menu, const QString& array, const QString& caption, int index) {
  QAction* a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
  if (caption != QLatin1String("-"))
    QObject::connect(a, &QAction::triggered, this, [this, array, index] { menuClick(array, index); });
  // The list grows to fit the index, and slots that were passed over stay null. Adding "mnuFst"
  // with index 1, for example, makes a list of two whose slot 0 is null.
  auto& items = menuItems_[array];
  if (static_cast<int>(items.size()) <= index) items.resize(static_cast<size_t>(index) + 1, nullptr);
  items[static_cast<size_t>(index)] = a;
  return a;
}

void frmFstMonitor::buildMenus() {
  QMenu* fstMenu = menuBar_->addMenu(QStringLiteral("F&ST"));
  addMenuItem(fstMenu, QStringLiteral("mnuFst"), QStringLiteral("&Close"), 1);
  QMenu* viewMenu = menuBar_->addMenu(QStringLiteral("V&iew"));
  addMenuItem(viewMenu, QStringLiteral("mnuView"), QStringLiteral("Wor&kspace"), 1);
  addMenuItem(viewMenu, QStringLiteral("mnuView"), QStringLiteral("-"), 2);
  QAction* toolbarItem = addMenuItem(viewMenu, QStringLiteral("mnuView"), QStringLiteral("&Toolbar"), 3);
  toolbarItem->setCheckable(true);
  toolbarItem->setChecked(true);
  QMenu* monitorMenu = menuBar_->addMenu(QStringLiteral("&Monitor"));
  addMenuItem(monitorMenu, QStringLiteral("mnuMonitor"), QStringLiteral("&Resume"), 1);
  addMenuItem(monitorMenu, QStringLiteral("mnuMonitor"), QStringLiteral("&Pause"), 2);
  addMenuItem(monitorMenu, QStringLiteral("mnuMonitor"), QStringLiteral("-"), 3);
  addMenuItem(monitorMenu, QStringLiteral("mnuMonitor"), QStringLiteral("Tr&ace On"), 4);
  addMenuItem(monitorMenu, QStringLiteral("mnuMonitor"), QStringLiteral("Trace &Off"), 5);
  QAction* next = addMenuItem(monitorMenu, QStringLiteral("mnuMonitor"), QStringLiteral("Next Step"), 6);
  // The shortcut belongs to the action, so it does nothing while Next Step is disabled. Its
  // context limits it to this window and its children, and the action must be added to the form
  // below for that context to cover the form.
  next->setShortcut(QKeySequence(Qt::Key_F6));
  next->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(next);
  QMenu* windowMenu = menuBar_->addMenu(QStringLiteral("&Window"));
  addMenuItem(windowMenu, QStringLiteral("mnuWindow"), QStringLiteral("&Cascade"), 0);
  addMenuItem(windowMenu, QStringLiteral("mnuWindow"), QStringLiteral("&Tile"), 1);
  ui::listOpenWindows(windowMenu);
}

// The polling timer and the close: a close while a tick's exchange runs waits for it.
void frmFstMonitor::connectEvents() {
  timer1_.onTimeout = [this] { Timer1_Timer(); };
  // An unload is let through when no exchange runs. Otherwise it is cancelled and remembered, and
  // runDeferred carries it out once the exchange has returned.
  Form_QueryUnload = [this](bool& cancel, int) {
    if (!mExchanging) return;
    // A close while a tick's exchange runs closes the window when it has
    // ended; the view's tree window closes it at once.
    mCloseRequested = true;
    if (!mParentView || !shellServices().treeWindowUnloading(*mParentView)) cancel = true;
  };
  // The order matters. The timer stops first so that no tick starts during the restore, and the
  // view is released only afterwards because the restore still needs it. Clearing m_MonitorRunning
  // makes loaded() return null, so a new monitor can be opened.
  Form_Unload = [this](bool&) {
    timer1_.stop();
    mMonitoring = false;
    try {
      // A close during a tick's exchange cannot ask the device again.
      restoreRunStatus(!mExchanging);
    } catch (const rt::Error&) {
      // An error while closing never keeps the window open.
    }
    mWriteQueue.clear();
    mDeferred.clear();
    mParentView.reset();
    m_MonitorRunning = false;
  };
  Form_Activate = [this] { activated(); };
}

frmFstMonitor::~frmFstMonitor() = default;

// Returns the monitor only between ShowTheForm, which sets m_MonitorRunning, and the unload, which
// clears it. A form that exists but has not been set up yet counts as not loaded.
frmFstMonitor* frmFstMonitor::loaded() {
  frmFstMonitor* f = gMonitor.data();
  return f && f->isLoaded() && f->m_MonitorRunning ? f : nullptr;
}

ui::Grid& frmFstMonitor::stepGrid() const { return control<ui::Grid>(QStringLiteral("MSHFlexGrid"), 0); }
ui::Grid& frmFstMonitor::registerGrid() const { return control<ui::Grid>(QStringLiteral("MSHFlexGrid"), 1); }
ui::TextBox& frmFstMonitor::editBox() const { return control<ui::TextBox>(controlarray::kTextBox, 0); }

// Returns null for an unknown number. SetupTheToolbar and enableCommand use the result without a
// test, so they must be given numbers that are in kButtons.
QAction* frmFstMonitor::button(int n) const {
  const auto it = buttons_.find(n);
  return it == buttons_.end() ? nullptr : it->second;
}

// Null is returned for an unknown menu and for an index out of range, and also for a slot that
// addMenuItem skipped.
QAction* frmFstMonitor::menuItem(const QString& array, int index) const {
  const auto it = menuItems_.find(array);
  if (it == menuItems_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
  return it->second[static_cast<size_t>(index)];
}

QString frmFstMonitor::statusLine() const { return status_->text(); }

std::vector<std::pair<qint16, QString>> frmFstMonitor::pendingWrites() const { return mWriteQueue; }

void frmFstMonitor::bringToFront() {
  ui::bringToFront(this);
}

// Makes the monitor's view the active one. It does nothing when no view is attached, as is the
// case after the unload has released it.
void frmFstMonitor::activated() {
  if (!mParentView) return;
  gViews().ActiveView(mParentView);
  if (mParentView->Config()) programRegistry().EnableMenuItems();
}

// Numbers other than the reading and the stop picture fall to the last choice in both the icon and
// the tip, which is the waiting state between two polls.
void frmFstMonitor::setStatusPicture(int picture) {
  mStatusPicture = picture;
  picture_->setPixmap(QIcon(pictureIcon(picture)).pixmap(QSize(22, 22)));
  picture_->setToolTip(picture == kPictureReading ? QStringLiteral("Reading")
                       : picture == kPictureStop  ? QStringLiteral("Stopped")
                                                  : QStringLiteral("Monitoring"));
}

void frmFstMonitor::setStatusLine(const QString& text) { status_->setText(text); }

// Sets the state, fills both grids and reads the run status before the first tick is allowed. That
// first run status decides what trace mode may write and what is given back at closing. The form
// can be closed while events are handled or the device is asked, so self is tested after such
// calls before a member is touched.
void frmFstMonitor::ShowTheForm(const std::shared_ptr<clsView>& ParentView, qint16 iPointNumber, const QString& sFstTag,
                                std::vector<fstmonitor::Step> steps) {
  ui::FormRef<frmFstMonitor> self(this);
  mParentView = ParentView;
  m_MonitorRunning = true;
  mMonitoring = true;
  mCloseRequested = false;
  m_BusyReading = false;
  mTracing = false;
  mInactiveNoted = false;
  mFstNumber = iPointNumber;
  const qint16 kivType = mParentView ? mParentView->KivType() : 0;
  mFstPointType = KivFstSupport::FstPointType(kivType);
  // This is also the parameter of the RF row, so a value typed into that row changes the run
  // status just as a trace command does.
  mRunStatusParameter = 24;
  const QString version = mParentView && mParentView->ConfigData() ? mParentView->ConfigData()->KivProtocolVersion : QString();
  mRegisters = fstmonitor::registerTable(kivType, version);
  // The window is registered with its view once. A second call of ShowTheForm on the same form
  // keeps the existing entry.
  if (!viewWindow_) {
    viewWindow_ = std::make_shared<FstMonitorWindow>(this);
    registerViewWindow(viewWindow_);
  }
  SetupTheToolbar();
  SetupTheParameterGrid();
  SetupTheFstGrid(steps);
  if (!self) return;
  setCaption(QStringLiteral("Monitor FST") + QString::number(mFstNumber) + QStringLiteral(" - ") + sFstTag);
  app::doEvents();
  if (!self) return;
  // While this flag is set, toolbar and menu commands are put into mDeferred and a close is only
  // noted. The runDeferred call at the end then carries them out.
  mExchanging = true;
  // A failed read gives -1. The tests for a value above 0 in TraceOn and TraceOff then fail, and
  // restoreRunStatus returns at once, so a run status that was not learned is not overwritten by
  // them.
  mInitialRunStatus = ReadRunStatus();
  if (!self) return;
  mExchanging = false;
  timer1_.stop();
  startTimer();
  runDeferred();
}

void frmFstMonitor::startTimer() {
  timer1_.setInterval(autoUpdateMs());
  timer1_.start();
}

// Shows the state ShowTheForm has just set, monitoring without trace: Pause and Trace On can be
// used, while Resume, Stop Trace and Next Step cannot.
void frmFstMonitor::SetupTheToolbar() {
  for (const ButtonDef& b : kButtons) button(b.n)->setEnabled(b.n == 2 || b.n == 4);
  for (int i : {1, 5, 6}) menuItem(QStringLiteral("mnuMonitor"), i)->setEnabled(false);
  for (int i : {2, 4}) menuItem(QStringLiteral("mnuMonitor"), i)->setEnabled(true);
  setStatusPicture(kPictureWaiting);
  setStatusLine(QString());
}

void frmFstMonitor::SetupTheParameterGrid() {
  ui::Grid& g = registerGrid();
  try {
    g.setRedraw(false);
    g.setCols(2);
    // One row more than there are registers, for the headings. TextBox_Enter counts on this when
    // it takes a row below Rows() as a valid index after subtracting 1.
    g.setRows(static_cast<int>(mRegisters.size()) + 1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setFormatString(QStringLiteral("^Parameter    |^Data             "));
    for (size_t i = 0; i < mRegisters.size(); ++i) {
      g.setTextMatrix(static_cast<int>(i) + 1, 0, mRegisters[i].caption);
      g.setTextMatrix(static_cast<int>(i) + 1, 1, QString());
    }
    // Every cell below the header left-aligned and vertically centred.
    for (int c = 0; c < 2; ++c) g.setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    centreHeadings(g, 2);
    QTableWidget* t = g.tableWidget();
    // The fixed width is the frame, room for a vertical scroll bar and both columns. No horizontal
    // scrolling is needed, and the steps beside it get the rest of the window.
    int width = 2 * t->frameWidth() + t->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 2; ++c) width += t->columnWidth(c);
    t->setFixedWidth(width);
    g.setRow(0);
    g.setCol(0);
    g.setRedraw(true);
  } catch (const rt::Error& e) {
    // Redraw has to be turned on again here too, or the grid would stay frozen after an error.
    g.setRedraw(true);
    ui::reportError(Name() + QStringLiteral(":SetupTheParameterGrid Error "), e, ui::Icon::None);
  }
}

// Works in two rounds: the headings first, with redraw on again, and the steps only after the
// start pointer has been read, because their addresses depend on it. The empty grid can be seen
// while the device answers.
void frmFstMonitor::SetupTheFstGrid(const std::vector<fstmonitor::Step>& steps) {
  ui::Grid& g = stepGrid();
  try {
    g.setRedraw(false);
    g.setCols(kStepColumns);
    g.setRows(static_cast<int>(steps.size()) + 1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setFormatString(QStringLiteral("^STEP|^IP      |^LABEL      |^CMD      |^ARGUMENT 1                              "
                                     "|^ARGUMENT 2                              |<COMMENTS") +
                      QString(82, QLatin1Char(' ')));
    g.setRedraw(true);
  } catch (const rt::Error& e) {
    g.setRedraw(true);
    ui::reportError(Name() + QStringLiteral(":SetupTheFstGrid Error "), e, ui::Icon::None);
  }
  ui::FormRef<frmFstMonitor> self(this);
  // Stays 0 for types without a start pointer and after a failed read. The address column then
  // shows the bare offsets.
  mCodeStartPointer = 0;
  if (mParentView && fstmonitor::hasCodeStartPointer(mParentView->KivType())) {
    // Set for the length of the read so that a command is deferred and a close waits. It is not
    // cleared if the form has gone, since the member may no longer exist.
    mExchanging = true;
    mCodeStartPointer = ReadCodeStartPointer(mFstNumber);
    if (!self) return;
    mExchanging = false;
  }
  g.setRedraw(false);
  for (size_t i = 0; i < steps.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    const fstmonitor::Step& s = steps[i];
    // Steps are shown counted from 0, so grid row 1 carries the number 0.
    g.setTextMatrix(r, 0, QString::number(r - 1));
    // The address is the start pointer plus the step's offset: 4660 and 12 give 4672.
    // showCurrentStep reads these texts back and compares them with the instruction pointer, so
    // this column must hold plain decimal numbers or be blank.
    g.setTextMatrix(r, 1, s.offset ? QString::number(mCodeStartPointer + *s.offset) : QString());
    g.setTextMatrix(r, 2, s.label);
    g.setTextMatrix(r, 3, s.command);
    g.setTextMatrix(r, 4, s.argument1);
    g.setTextMatrix(r, 5, s.argument2);
    g.setTextMatrix(r, 6, s.comment);
  }
  // Step numbers centred, every other cell left-aligned and vertically centred.
  g.setColAlignment(0, Qt::AlignCenter);
  for (int c = 1; c < kStepColumns; ++c) g.setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
  // One less than the number of columns, so the COMMENTS heading keeps its left alignment.
  centreHeadings(g, kStepColumns - 1);
  const QFontMetrics metrics(g.tableWidget()->font());
  g.setColWidth(0, ui::pixelsToTwips(metrics.horizontalAdvance(QStringLiteral("STEP")) + 3 * metrics.averageCharWidth()));
  g.setRow(0);
  g.setCol(0);
  g.tableWidget()->clearSelection();
  g.setRedraw(true);
}

// Reads the start pointers of all four FSTs in one request and picks the one for n. Whatever goes
// wrong, from a missing device to a short reply, the user is told once and 0 is returned.
qint32 frmFstMonitor::ReadCodeStartPointer(qint16 n) {
  auto failed = [] {
    ui::msgBox(QStringLiteral("Read FST CodeStartPointer FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return 0;
  };
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  DeviceRequests* device = config ? config->as<DeviceRequests>() : nullptr;
  if (!device) return failed();
  // The address low byte first, then the count.
  QByteArray request;
  // For address 212 and count 16 the three request bytes are D4 00 10 in hexadecimal.
  request.append(static_cast<char>(fstmonitor::kPointersAddress & 0xFF));
  request.append(static_cast<char>((fstmonitor::kPointersAddress >> 8) & 0xFF));
  request.append(static_cast<char>(fstmonitor::kPointersCount));
  ui::FormRef<frmFstMonitor> self(this);
  const DeviceReply reply = exchange(*device, opcode::kReadFstMemory, request);
  if (!self) return 0;
  if (!reply.answered()) return failed();
  // Only what the length byte promises and what arrived before the CRC counts.
  const QByteArray data = reply.data();
  const std::optional<qint32> pointer = fstmonitor::startPointerOf(data, n);
  return pointer ? *pointer : failed();
}

// Returns -1 when there is no configuration or the read fails. Callers take a negative value as
// unknown and not as a run status.
qint16 frmFstMonitor::ReadRunStatus() {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return -1;
  TLP_List list{{mFstPointType, mFstNumber, mRunStatusParameter, {}}};
  if (FormFuncs::tellReadFailure(config->GetParameterValues(list)) != 0) return -1;
  return static_cast<qint16>(rt::val(list[0].Value));
}

// The one gate for read-only mode. WriteRunStatus and QueueParameterWrite both ask it first, and
// the queue is filled nowhere else, so a flush has nothing to send in this mode.
bool frmFstMonitor::refuseWrite() {
  if (!mReadOnly) return false;
  setStatusLine(QStringLiteral("Read only: nothing is written to the device."));
  return true;
}

// Writes at once and not through the queue, so it has to be called where an exchange is allowed:
// inside runAction or at closing. The result is true only if the device took the value.
bool frmFstMonitor::WriteRunStatus(qint16 value) {
  if (refuseWrite()) return false;
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return false;
  ui::FormRef<frmFstMonitor> self(this);
  TLP_List list{{mFstPointType, mFstNumber, mRunStatusParameter, QString::number(value)}};
  const bool ok = FormFuncs::tellWriteFailure(config->SetParameterValues(list)) == 0;
  if (!self) return ok;
  // Noted only after a successful write. restoreRunStatus uses it to decide whether a run status
  // left on the device is this monitor's doing.
  if (ok) mChangedRunStatus = true;
  else setStatusLine(QStringLiteral("Write of the run status FAILED."));
  return ok;
}

// Keeps one entry for each parameter, and the latest value wins. Typing 5 and then 7 for parameter
// 2 before the next tick sends only 7, and several Next Step requests within one interval become a
// single step.
void frmFstMonitor::QueueParameterWrite(const QString& value, qint16 parameter) {
  if (refuseWrite()) return;
  for (auto& [p, v] : mWriteQueue)
    if (p == parameter) {
      v = value;
      return;
    }
  mWriteQueue.emplace_back(parameter, value);
}

// Called by the tick just before its read. Without a configuration the queue is left as it is, so
// the entries are tried again at a later tick.
void frmFstMonitor::FlushParameterWrites() {
  if (mWriteQueue.empty()) return;
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return;
  TLP_List list;
  // All entries go out in one request. Clearing the queue before the exchange has a second effect:
  // a value typed while the exchange runs is queued anew and kept for the next tick, where a later
  // clear would lose it.
  for (const auto& [p, v] : mWriteQueue) list.push_back({mFstPointType, mFstNumber, p, v});
  // Taken off the queue first: a failed write is not repeated, the next read shows the device's values.
  mWriteQueue.clear();
  ui::FormRef<frmFstMonitor> self(this);
  const bool ok = FormFuncs::tellWriteFailure(config->SetParameterValues(list)) == 0;
  if (!self) return;
  if (!ok) setStatusLine(QStringLiteral("Write of the registers FAILED."));
  // A step (or a run status typed in) was sent: the run status is the monitor's to give back.
  if (ok)
    for (const TLP_Row& row : list)
      if (row.Parameter == mRunStatusParameter) mChangedRunStatus = true;
  // Waits between the write and the read that follows in the same tick. It does so after a failed
  // write as well.
  FormFuncs::Delay(kWriteDelayMs);
}

// Fetches all values of the FST in one read and spreads them over the register rows. An edit in
// progress is not disturbed, because the edit box lies over the cell and only the cell's text is
// replaced.
void frmFstMonitor::ReadFstParameters() {
  ui::FormRef<frmFstMonitor> self(this);
  setStatusPicture(kPictureReading);
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  std::optional<PointValues> values = config ? FormFuncs::tellReadFailure(config->GetPointData(mFstPointType, mFstNumber)) : std::nullopt;
  if (!self) return;
  if (values && !values->isEmpty()) {
    std::map<qint16, QString> byParameter;
    const QString prefix = QString::number(mFstPointType) + QLatin1Char('.');
    // Keys have the form type, dot, parameter. If the point type were 5, the key "5.26" would give
    // parameter 26; keys of other types are left out.
    for (const auto& [key, value] : *values)
      if (key.startsWith(prefix)) byParameter[static_cast<qint16>(key.mid(prefix.size()).toInt())] = value;
    ui::Grid& g = registerGrid();
    QString cf;
    for (size_t i = 0; i < mRegisters.size(); ++i) {
      const qint16 p = mRegisters[i].parameter;
      // This test comes before the one for kHexRow, so kHexRow has to be greater than 0 for its
      // row to be filled.
      if (p <= 0) continue;
      QString text;
      if (p == kHexRow) {
        text = fstmonitor::compareFlagHex(cf);
      } else {
        const auto it = byParameter.find(p);
        // A parameter missing from the reply leaves the text of the previous poll in its cell.
        if (it == byParameter.end()) continue;
        text = it->second;
        if (p == 23) cf = text;
      }
      g.setTextMatrix(static_cast<int>(i) + 1, 1, text);
    }
    // Must come after the loop, since showCurrentStep takes the instruction pointer from the
    // register grid that was just filled.
    if (mTracing) showCurrentStep();
  }
  setStatusPicture(kPictureWaiting);
}

// Moves the selection in the step grid to the step the instruction pointer stands at. It finds the
// IP row by its parameter, 26, and not by position, and takes the addresses from the grid's second
// column.
void frmFstMonitor::showCurrentStep() {
  ui::Grid& steps = stepGrid();
  int ipRow = 0;
  for (size_t i = 0; i < mRegisters.size(); ++i)
    if (mRegisters[i].parameter == 26) ipRow = static_cast<int>(i) + 1;
  if (ipRow == 0) return;
  const qint64 ip = std::llround(rt::val(registerGrid().TextMatrix(ipRow, 1)));
  std::vector<std::optional<qint32>> addresses;
  for (int r = 1; r < steps.Rows(); ++r) {
    const QString a = steps.TextMatrix(r, 1);
    addresses.push_back(a.isEmpty() ? std::nullopt : std::optional<qint32>(a.toInt()));
  }
  const int row = fstmonitor::currentStepRow(addresses, static_cast<qint32>(ip));
  // No matching step, or the same one as before, changes nothing. While the FST stands on one step
  // the user can therefore scroll the steps without being pulled back at each poll.
  if (row == 0 || row == steps.Row()) return;
  steps.setRow(row);
  steps.setCol(0);
  steps.setRowSel(row);
  steps.setColSel(kStepColumns - 1);
  QTableWidget* t = steps.tableWidget();
  // The whole grid is deselected first, because setRangeSelected adds to a selection and the steps
  // passed earlier would stay marked.
  t->setRangeSelected(QTableWidgetSelectionRange(0, 0, t->rowCount() - 1, kStepColumns - 1), false);
  t->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, kStepColumns - 1), true);
  if (QTableWidgetItem* item = t->item(row, 0)) t->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

// One poll: send the queued writes, read the registers, then run what was asked for meanwhile.
// Three flags keep exchanges from overlapping: m_BusyReading for a tick, mActionBusy for a command
// and mExchanging for either of them talking to the device.
void frmFstMonitor::Timer1_Timer() {
  ui::FormRef<frmFstMonitor> self(this);
  app::doEvents();
  if (!self) return;
  if (mCloseRequested) {
    timer1_.stop();
    Unload();
    return;
  }
  // A tick while a tick or a command exchanges with the device waits for the next.
  if (m_BusyReading || mActionBusy || mExchanging) return;
  m_BusyReading = true;
  // Polling rests while another window is active, and queued writes wait as well. The timer keeps
  // running, so polling goes on by itself when the monitor is active again.
  if (FormServices::activeChildForm() != this) {
    if (!mInactiveNoted) {
      mInactiveNoted = true;
      // An enabled Pause button means that monitoring is on. When it is paused, the stop picture
      // is already showing.
      if (button(2)->isEnabled()) setStatusPicture(kPictureStop);
    }
    m_BusyReading = false;
    return;
  }
  mInactiveNoted = false;
  mExchanging = true;
  try {
    FlushParameterWrites();
    if (!self) return;
    ReadFstParameters();
    if (!self) return;
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(Name() + QStringLiteral(":Timer1_Timer Error "), e, ui::Icon::None);
    if (!self) return;
  }
  mExchanging = false;
  // Restarting the timer measures the interval from the end of the exchange. A slow device thus
  // gets the full pause between two polls. An error caught above does not end the polling.
  timer1_.stop();
  if (mMonitoring) startTimer();
  m_BusyReading = false;
  // Has to follow the clearing of mExchanging, otherwise runAction would only put the actions back
  // into mDeferred.
  runDeferred();
}

// A requested close goes before the waiting commands, which are then not run.
void frmFstMonitor::runDeferred() {
  ui::FormRef<frmFstMonitor> self(this);
  if (mCloseRequested) {
    timer1_.stop();
    Unload();
    return;
  }
  std::vector<std::function<void()>> actions;
  // The list is emptied into a local one before anything runs, so an action that gets deferred
  // meanwhile lands in mDeferred and does not disturb the loop.
  actions.swap(mDeferred);
  for (const auto& a : actions) {
    runAction(a);
    if (!self) return;
  }
}

// Runs a command as the only exchange with the device. A command given during a tick is kept for
// later, while one given during another command is dropped. Pause clicked in the middle of a poll,
// for example, takes effect right after it.
void frmFstMonitor::runAction(const std::function<void()>& action) {
  if (mActionBusy) return;
  if (mExchanging) {
    mDeferred.push_back(action);
    return;
  }
  ui::FormRef<frmFstMonitor> self(this);
  mActionBusy = true;
  mExchanging = true;
  action();
  if (!self) return;
  mExchanging = false;
  // Events that piled up during the command are handled while mActionBusy is still set, so
  // repeated clicks are dropped here and do not run one after the other.
  app::doEvents();
  if (!self) return;
  mActionBusy = false;
  if (mCloseRequested) runDeferred();
}

void frmFstMonitor::Toolbar_ButtonClick(int n) {
  switch (n) {
    case 1: runAction([this] { ResumeMonitoring(); }); break;
    case 2: runAction([this] { PauseMonitoring(); }); break;
    case 4: runAction([this] { TraceOn(); }); break;
    case 5: runAction([this] { TraceOff(); }); break;
    case 6: runAction([this] { NextStep(); }); break;
    default: break;
  }
}

void frmFstMonitor::F6Released() { runAction([this] { NextStep(); }); }

void frmFstMonitor::menuClick(const QString& array, int index) {
  if (array == QLatin1String("mnuFst") && index == 1) {
    // Closing waits only for a tick's exchange.
    if (mExchanging) mCloseRequested = true;
    else Unload();
    return;
  }
  if (array == QLatin1String("mnuView") && index == 3) {
    const bool show = !toolbar_->isVisible();
    toolbar_->setVisible(show);
    menuItem(array, 3)->setChecked(show);
    return;
  }
  if (array == QLatin1String("mnuWindow")) {
    // Cascade and Tile work only when the monitor sits in a subwindow of an MDI area. Elsewhere
    // the click does nothing.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (QMdiArea* area = sub ? sub->mdiArea() : nullptr) index == 0 ? area->cascadeSubWindows() : area->tileSubWindows();
    return;
  }
  // The Monitor menu's items carry the numbers of the toolbar's buttons and
  // take the same guard.
  if (array == QLatin1String("mnuMonitor")) Toolbar_ButtonClick(index);
}

// The device is written to only if the FST was running when the monitor opened. With an initial
// status of 0 or -1 tracing changes just the display, and the current step is followed from the
// next poll on.
void frmFstMonitor::TraceOn() {
  ui::FormRef<frmFstMonitor> self(this);
  if (mInitialRunStatus > 0) WriteRunStatus(devfamily::isFlagship(mParentView ? mParentView->KivType() : 0) ? kTraceFlagship : kStopped);
  if (!self) return;
  showTraceState(true);
}

void frmFstMonitor::TraceOff() {
  ui::FormRef<frmFstMonitor> self(this);
  // Only an FST that ran when the monitor opened is set running again.
  if (mInitialRunStatus > 0) WriteRunStatus(kRunning);
  if (!self) return;
  showTraceState(false);
  stepGrid().tableWidget()->clearSelection();
}

// Keeps a toolbar button and its menu item in step. There is no test for null, so n must be the
// number of a command that exists in both.
void frmFstMonitor::enableCommand(int n, bool on) {
  button(n)->setEnabled(on);
  menuItem(QStringLiteral("mnuMonitor"), n)->setEnabled(on);
}

void frmFstMonitor::showTraceState(bool on) {
  mTracing = on;
  enableCommand(4, !on);
  enableCommand(5, on);
  enableCommand(6, on);
}

// Next Step is touched only while tracing. Without that condition, resuming would enable it with
// trace mode off.
void frmFstMonitor::showMonitoringState(bool running) {
  enableCommand(2, running);
  enableCommand(1, !running);
  if (mTracing) enableCommand(6, running);
}

// Both conditions are checked here because F6Released gets here without regard to whether the
// button is enabled. The step is only queued: the next tick writes it and then reads, so the same
// poll shows where the FST has moved to. That is why it needs monitoring to be on.
void frmFstMonitor::NextStep() {
  if (!mMonitoring || !mTracing) return;
  const bool older = mParentView && fstmonitor::hasCodeStartPointer(mParentView->KivType());
  QueueParameterWrite(QString::number(older ? kStepOlder : kStepOthers), mRunStatusParameter);
}

// Stops the ticks and drops an open edit. Writes already queued are kept and go out with the first
// poll after Resume.
void frmFstMonitor::PauseMonitoring() {
  mMonitoring = false;
  timer1_.stop();
  showMonitoringState(false);
  setStatusPicture(kPictureStop);
  editBox().setVisible(false);
}

void frmFstMonitor::ResumeMonitoring() {
  showMonitoringState(true);
  setStatusPicture(kPictureWaiting);
  // Must be true before the next tick ends, since Timer1_Timer starts the timer again only while
  // monitoring. The first read comes one interval later.
  mMonitoring = true;
  startTimer();
}

// Begins an edit on a printable character, only in the data column below the heading and only
// while monitoring, since the ticks are what sends the value.
void frmFstMonitor::registerGrid_KeyPress(int keyAscii) {
  ui::Grid& g = registerGrid();
  if (keyAscii < 32 || keyAscii > 126 || !mMonitoring || g.Col() != 1 || g.Row() < 1) return;
  try {
    mEditRow = g.Row();
    ui::TextBox& box = editBox();
    QWidget* w = box.widget();
    w->setGeometry(ui::twipsToPixels(g.CellLeft()), ui::twipsToPixels(g.CellTop()), ui::twipsToPixels(g.CellWidth()),
                   ui::twipsToPixels(g.CellHeight()));
    // The typed character replaces the old value and does not add to it. The cursor is put behind
    // it, so typing 4 and then 2 gives 42.
    box.setText(QString(QChar(keyAscii)));
    box.setSelStart(1);
    box.setVisible(true);
    box.SetFocus();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":TextBox_KeyPress Error "), e, ui::Icon::None);
  }
}

// Queues the typed value if it is not empty, differs from the cell and belongs to a real
// parameter. The hexadecimal row is left out because it is calculated from CF, and rows with
// parameter 0 have nothing to write to.
void frmFstMonitor::TextBox_Enter(int row, const QString& typed) {
  ui::Grid& g = registerGrid();
  if (row < 1 || row >= g.Rows()) return;
  const QString text = typed.trimmed();
  const qint16 parameter = mRegisters[static_cast<size_t>(row - 1)].parameter;
  if (!text.isEmpty() && text != g.TextMatrix(row, 1) && parameter > 0 && parameter != kHexRow)
    QueueParameterWrite(text, parameter);
  // Shows the entry at once, before the device has it. For a register the device reports, the next
  // read replaces it with the actual value.
  g.setTextMatrix(row, 1, typed);
  editBox().setVisible(false);
  g.tableWidget()->setFocus();
}

// Gives the FST back the run status it had when the monitor opened. If that cannot be confirmed
// and this monitor had changed it, the device is remembered as left halted and the user is warned.
void frmFstMonitor::restoreRunStatus(bool mayAsk) {
  if (mInitialRunStatus < 0) return;
  bool restored = false;
  if (mayAsk && deviceReachable()) {
    const qint16 now = ReadRunStatus();
    // Writes only if needed: with an initial status of 1 and a present one of 0 it writes 1, while
    // equal values count as restored without a write. If the present status cannot be read, no
    // write is tried.
    restored = now == mInitialRunStatus || (now >= 0 && WriteRunStatus(mInitialRunStatus));
  }
  if (!mParentView) return;
  const QString device = fst::LeftHaltedDeviceKey(*mParentView);
  if (restored) {
    // The FST has its earlier status again, so a note kept from an earlier closing no longer
    // applies.
    fst::ForgetLeftHalted(device, mFstNumber);
    return;
  }
  // Only a run status this monitor changed is its to give back.
  if (!mChangedRunStatus) return;
  fst::RememberLeftHalted(device, mFstNumber, mInitialRunStatus);
  ui::msgBox(fst::LeftHaltedAtCloseText(mFstNumber, fst::LeftHaltedDeviceName(mParentView), mInitialRunStatus),
             ui::Buttons::OK, ui::Icon::Warning);
}

// Holding mParentView keeps the view object alive even after it was closed, so the pointer alone
// proves nothing. The view must still be in the list of open views.
bool frmFstMonitor::deviceReachable() const {
  if (!mParentView || !mParentView->Config()) return false;
  for (const auto& v : gViews().NewEnum())
    if (v == mParentView) return true;
  return false;
}

void frmFstMonitor::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == kF6) {
    F6Released();
    event->accept();
    return;
  }
  ui::Form::keyReleaseEvent(event);
}


// Opens the monitor, or brings the one already open to the front. In that case the other arguments
// are ignored, even if they name another FST or view.
void openFstMonitor(const std::shared_ptr<clsView>& view, bool readOnly, qint16 fstNumber, const QString& tag,
                    std::vector<fstmonitor::Step> steps, ui::Form* openedFrom) {
  if (frmFstMonitor* open = frmFstMonitor::loaded()) {
    open->bringToFront();
    return;
  }
  auto* f = new frmFstMonitor;
  gMonitor = f;
  // The view has to be set before loading, because activated() can be called while the form is
  // loaded and needs it. ShowTheForm sets it again.
  f->mParentView = view;
  f->mReadOnly = readOnly;
  // An unloaded monitor would leave the run status as it was.
  if (!ui::loadInMainArea(f, &frmFstMonitor::activated)) return;
  // Once the monitor's window has gone, the main area would activate the
  // child it lists first; the window the monitor came from comes back instead.
  if (openedFrom) {
    // The opening window may be closed before the monitor is. The QPointer is then null, and the
    // isLoaded test covers a form that was unloaded but still exists.
    QPointer<ui::Form> back(openedFrom);
    QObject::connect(f, &QObject::destroyed, openedFrom, [back] {
      if (back && back->isLoaded()) ui::bringToFront(back);
    });
  }
  ui::FormRef<frmFstMonitor> self(f);
  f->ShowTheForm(view, fstNumber, tag, std::move(steps));
  // ShowTheForm talks to the device, and the user may have closed the monitor by the time it
  // returns.
  if (self && self->isVisible()) self->activated();
}
