// The I/O monitor: its grids, the poll, the pauses, and its place among the
// main window's child windows and its view's windows.
#include "forms/settings/frm_io_monitor.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "dictionary/db_support.h"
#include "dictionary/shown_cell.h"
#include "formkit/form_services.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "shell/feature_context.h"
#include "shell/registry.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"
#include "forms/shared_windows.h"
#include "views/views.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Tracks the one monitor, which openIoMonitor creates and fills through ShowTheForm. BuildIoList
// turns the point list into grid records, grids and one flat parameter list, and UpdateIoValues
// reads that list and writes the cells in the same order. Timer1_Timer repeats the update while
// mScanning is set and mPaused is not. mBusy marks a read in progress: during it Close and Select
// New only leave a request, which runDeferred carries out once the read has ended.
QPointer<frmIoMonitor> gMonitor;

constexpr int kLabelColumnTwips = 2100;
constexpr int kDataColumnTwips = 1500;
constexpr int kResizePauseMs = 2000;
constexpr int kScrollPauseMs = 1000;

qint64 autoUpdateMs() { return static_cast<qint64>(std::llround(static_cast<double>(gAutoUpdateInterval()))); }

// The open monitor as a window of its view: the tree's closing asks it to
// stop and closes it, also while it reads.
class IoMonitorWindow : public FormOwnViewWindow<frmIoMonitor> {
 public:
  explicit IoMonitorWindow(frmIoMonitor* form) : FormOwnViewWindow(form, formswin::frmIoMonitor().toString()) {}
  void askToClose() override {
    // Takes the same path as the Close button: scanning stops at once, and the unload waits if a
    // read is running.
    if (frmIoMonitor* f = form()) f->cmdButton_Click(2);
  }
};

}  // namespace

frmIoMonitor::frmIoMonitor() : ui::Form(formswin::frmIoMonitor().toString()) {
  setCaption(QStringLiteral("IO Monitor"));
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  gridArea_ = new QWidget;
  gridLayout_ = new QVBoxLayout(gridArea_);
  gridLayout_->setContentsMargins(2, 2, 2, 2);
  gridLayout_->setSpacing(2);
  // The stretch stays the last layout item and pushes the grids to the top; ioGrid inserts each
  // new grid in front of it.
  gridLayout_->addStretch(1);
  scroll_->setWidget(gridArea_);
  formLayout()->addWidget(scroll_, 0, 0, 1, 3);
  formLayout()->setRowStretch(0, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  const char* captions[] = {"Select &New", "St&op Scan", "&Close"};
  for (int i = 0; i < 3; ++i) {
    auto& b = add<ui::CommandButton>(controlarray::kCommandButton, i);
    b.setCaption(QString::fromLatin1(captions[i]));
    b.Click = [this, i] { cmdButton_Click(i); };
    buttons->addWidget(b.widget());
  }
  formLayout()->addLayout(buttons, 1, 0, 1, 3);
  // Dragging a scroll box pauses the poll.
  for (QScrollBar* bar : {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()})
    QObject::connect(bar, &QScrollBar::sliderMoved, this, [this] { pause(kScrollPauseMs); });

  timer1_.onTimeout = [this] { Timer1_Timer(); };
  // One shot ends one pause. The poll timer keeps running meanwhile, and its ticks are ignored
  // while mPaused is set.
  timer2_.setSingleShot(true);
  timer2_.onTimeout = [this] {
    timer2_.stop();
    mPaused = false;
  };
  Form_QueryUnload = [this](bool& cancel, int) {
    mFormUnloading = true;
    // Scanning ends even when the unload is cancelled below, so no further poll starts before the
    // deferred unload.
    mScanning = false;
    if (mBusy) {
      mUnloadRequested = true;
      // The view's tree window closes the monitor even in the middle of a read.
      if (!mParentView || !shellServices().treeWindowUnloading(*mParentView)) cancel = true;
    }
    KivReadWriteSupport::UpdateStatusBar(QString());
  };
  Form_Unload = [this](bool&) {
    timer1_.stop();
    timer2_.stop();
    mPointList.clear();
    // Forgetting the list makes a later BuildIoList build again, even for the same points.
    mHasList = false;
    // Lets go of the view; activated() and UpdateIoValues return early from here on.
    mParentView.reset();
  };
  Form_Activate = [this] { activated(); };
  resize(ui::twipsToPixels(10425), ui::twipsToPixels(7335));
}

frmIoMonitor::~frmIoMonitor() = default;

frmIoMonitor* frmIoMonitor::loaded() {
  frmIoMonitor* f = gMonitor.data();
  // The form object can outlive its unloading, so a live pointer alone does not mean that a
  // monitor is open.
  return f && f->isLoaded() ? f : nullptr;
}

void frmIoMonitor::bringToFront() {
  ui::bringToFront(this);
}

// Makes the monitor's view the program's active view and then refreshes the menu items, in that
// order so that the menus are updated with the new view already set.
void frmIoMonitor::activated() {
  if (!mParentView) return;
  gViews().ActiveView(mParentView);
  programRegistry().EnableMenuItems();
}

void frmIoMonitor::ShowTheForm(const IoPointList& points) {
  // Building the grids reads from the device and can end with the form closed, so self is checked
  // before members are used again.
  ui::FormRef<frmIoMonitor> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  // Ticks are refused and the timer is stopped until the grids are complete; requests left from an
  // earlier showing are dropped.
  mScanning = false;
  mUnloadRequested = false;
  mSelectNewRequested = false;
  mFormUnloading = false;
  timer1_.stop();
  mUpdateCount = 0;
  if (!viewWindow_) {
    // Created and registered once per form, so a repeated call does not enter the monitor twice
    // among its view's windows.
    viewWindow_ = std::make_shared<IoMonitorWindow>(this);
    registerViewWindow(viewWindow_);
  }
  BuildIoList(points);
  if (!self) return;
  mScanning = true;
  startTimer();
  ui::setScreenMousePointer(ui::MousePointer::Default);
  // A close or Select New asked while the grids were built and read.
  runDeferred();
}

void frmIoMonitor::startTimer() {
  // The interval is taken afresh at each start, so a changed auto scan setting applies from the
  // next restart.
  timer1_.setInterval(autoUpdateMs());
  timer1_.start();
}

void frmIoMonitor::BuildIoList(const IoPointList& points) {
  // An unchanged list keeps the grids and reads nothing.
  if (mHasList && mPointList == points) return;
  ui::FormRef<frmIoMonitor> self(this);
  // The local copy keeps the view alive during the reads, since an unload in the middle of one
  // resets mParentView.
  const std::shared_ptr<clsView> view = mParentView;
  if (!view || !view->Config()) return;
  mPointList = points;
  mHasList = true;
  // Every read of the build, the columns' tags included, defers Close and Select New.
  mBusy = true;
  try {
    // Grids of an earlier build are reused by index. All are hidden first and fillGrid shows those
    // it fills, so surplus ones stay hidden.
    for (ui::Grid* g : controlArray<ui::Grid>(QStringLiteral("MSHFlexGrid"))) {
      g->Clear();
      g->setVisible(false);
    }
    groupByPointType(points, *view);
    for (size_t g = 0; g < mIoGrids.size(); ++g) {
      if (mIoGrids[g].PointNumbers.empty()) continue;
      // A failed header read leaves the form closed by then.
      if (!fillGrid(ioGrid(static_cast<int>(g)), mIoGrids[g], view)) return;
    }
    // The order is grid, then point, then row. UpdateIoValues steps through the replies in exactly
    // this order, so the two loops must be changed together.
    mTlpList.clear();
    for (const IoGridRecord& r : mIoGrids)
      for (qint16 n : r.PointNumbers)
        for (const iomonitor::Row& row : r.Rows) mTlpList.push_back({row.pointType, n, row.parameter, {}});
    UpdateIoValues();
    if (!self) return;
  } catch (const rt::Error& e) {
    // When the form went away during the read there is nothing left to report on, and mBusy must
    // not be written.
    if (!self) return;
    ui::reportError(Name() + QStringLiteral(":BuildIoList Error "), e, ui::Icon::Warning);
  }
  mBusy = false;
}

// One grid record per run of points of one point type, in the list's order.
void frmIoMonitor::groupByPointType(const IoPointList& points, const clsView& view) {
  mIoGrids.clear();
  qint16 previous = -1;
  for (const QString& item : points) {
    // Items have the form type.number: "3.5" is point 5 of point type 3.
    const qint16 t = static_cast<qint16>(item.section(QLatin1Char('.'), 0, 0).toInt());
    const qint16 n = static_cast<qint16>(item.section(QLatin1Char('.'), 1, 1).toInt());
    // Only neighbouring points share a grid: 3.1, 3.2, 8.1, 3.4 gives three grids, the last one
    // again of type 3. The empty check ensures that back() below has a record even if the first
    // type equals the starting value -1.
    if (mIoGrids.empty() || t != previous) {
      IoGridRecord record;
      record.PointType = t;
      if (auto rows = iomonitor::rowsOf(t, view.KivType())) {
        record.Rows = *rows;
      } else {
        ui::msgBox(QStringLiteral("Need to define parameters for point type ") + QString::number(t), ui::Buttons::OK,
                   ui::Icon::None, QString());
        // An unlisted point type still gets one row, for parameter 0, so its grid is not left
        // without data.
        record.Rows = {{t, 0}};
      }
      mIoGrids.push_back(std::move(record));
      previous = t;
    }
    mIoGrids.back().PointNumbers.push_back(n);
  }
}

ui::Grid& frmIoMonitor::ioGrid(int index) {
  // Returns the grid made for this place by an earlier build, or else makes it, so the setup below
  // runs once per grid.
  if (auto* grid = dynamic_cast<ui::Grid*>(findControl(QStringLiteral("MSHFlexGrid"), index))) return *grid;
  ui::Grid& grid = add<ui::Grid>(QStringLiteral("MSHFlexGrid"), index);
  gridLayout_->insertWidget(gridLayout_->count() - 1, grid.widget(), 0, Qt::AlignLeft);
  // The grids only show values: no cell is chosen or edited.
  grid.tableWidget()->setSelectionMode(QAbstractItemView::NoSelection);
  grid.tableWidget()->setFocusPolicy(Qt::NoFocus);
  grid.tableWidget()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QPalette palette = grid.tableWidget()->palette();
  // Gives highlighted cells the colours of normal ones, so that a highlight would not stand out.
  palette.setColor(QPalette::Highlight, palette.color(QPalette::Base));
  palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
  grid.tableWidget()->setPalette(palette);
  return grid;
}

// Sets the size, heads and row labels of one grid; the values follow in UpdateIoValues. Returns
// false only if the form went away during the tag read, and then the caller must not touch any
// member.
bool frmIoMonitor::fillGrid(ui::Grid& grid, const IoGridRecord& r, const std::shared_ptr<clsView>& view) {
  ui::FormRef<frmIoMonitor> self(this);
  QTableWidget* table = grid.tableWidget();
  table->setUpdatesEnabled(false);
  grid.setVisible(true);
  // One extra column holds the row labels and one extra row the point heads, so 4 points with 3
  // rows make a grid of 4 rows by 5 columns.
  const int cols = static_cast<int>(r.PointNumbers.size()) + 1;
  const int rows = static_cast<int>(r.Rows.size()) + 1;
  grid.setRows(rows);
  grid.setCols(cols);
  grid.setFixedRows(1);
  grid.setFixedCols(1);
  grid.setTextMatrix(0, 0, DbSupport::PointTypeParameterName(*view, r.PointType, -1).PointTypeDescription);
  QStringList headers;
  const qint16 tagType = iomonitor::headerTagType(r.PointType);
  // A tag type of 0 or more means that the heads are tags read from the device, as parameter 0 of
  // that type. A negative one means that they are the points' physical locations.
  if (tagType >= 0) {
    TLP_List tags;
    for (qint16 n : r.PointNumbers) tags.push_back({tagType, n, 0, {}});
    // A failed read leaves the headers empty.
    if (FormFuncs::tellReadFailure(view->Config()->GetParameterValues(tags)) == 0)
      for (const TLP_Row& t : tags) headers << t.Value.trimmed();
    if (!self) return false;
  } else {
    for (qint16 n : r.PointNumbers) headers << view->Config()->PhysicalLocation(view->KivType(), r.PointType, n);
  }
  for (int k = 1; k < cols; ++k) {
    grid.setColWidth(k, kDataColumnTwips);
    // value() gives an empty text beyond the end of the list, so a failed tag read needs no
    // special case here.
    grid.setTextMatrix(0, k, headers.value(k - 1));
  }
  // The label column is as wide as its longest text but at least kLabelColumnTwips, plus 120: a
  // widest text of 2500 gives 2620, one of 2000 gives 2220.
  int w = std::max(kLabelColumnTwips, TextWidth(grid.TextMatrix(0, 0)));
  for (int row = 1; row < rows; ++row) {
    const QString label = iomonitor::rowLabel(*view, r.Rows[static_cast<size_t>(row - 1)]);
    grid.setTextMatrix(row, 0, label);
    w = std::max(w, TextWidth(label));
  }
  grid.setColWidth(0, w + 120);
  // Must come after the column widths are set, because the fixed size is the sum of the cells.
  fitToCells(*table, rows, cols);
  table->setUpdatesEnabled(true);
  return true;
}

// The grid as large as its cells, with no scroll bars.
void frmIoMonitor::fitToCells(QTableWidget& table, int rows, int cols) {
  int height = 2 * table.frameWidth() + table.horizontalHeader()->height() * 0;
  for (int row = 0; row < rows; ++row) height += table.rowHeight(row);
  int width = 2 * table.frameWidth();
  for (int col = 0; col < cols; ++col) width += table.columnWidth(col);
  table.setFixedSize(width, height);
  table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void frmIoMonitor::UpdateIoValues() {
  ui::FormRef<frmIoMonitor> self(this);
  const std::shared_ptr<clsView> view = mParentView;
  if (!view || !view->Config()) return;
  // The read fills in a copy, so mTlpList itself keeps only the addresses.
  TLP_List list = mTlpList;
  // One call reads every value; the device object splits it into requests.
  if (FormFuncs::tellReadFailure(view->Config()->GetParameterValues(list)) != 0) return;
  // If the list was rebuilt to another length during the read, the replies no longer match the
  // grids and are dropped.
  if (!self || list.size() != mTlpList.size()) return;
  size_t j = 0;
  for (size_t g = 0; g < mIoGrids.size(); ++g) {
    const IoGridRecord& r = mIoGrids[g];
    ui::Grid& grid = MSHFlexGrid(static_cast<int>(g));
    const bool pid = r.PointType == 6 || r.PointType == 48 || r.PointType == 110;
    for (size_t k = 0; k < r.PointNumbers.size(); ++k) {
      // j runs on over all grids. With 2 points and 3 rows in the first grid, j = 4 is the second
      // point's second row and goes to cell (2, 2), as row 0 and column 0 hold the heads.
      for (size_t l = 0; l < r.Rows.size(); ++l, ++j) {
        const TLP_Row& read = list[j];
        // A value as a box of its parameter shows it: scaled, with its type's decimals.
        QString text = shown::cellText(*view, read.PointType, read.Parameter, read.Value);
        if (pid) {
          // For these point types a mode text replaces the number where PidModeText has one; an
          // empty result keeps the normal text.
          const QString mode = iomonitor::PidModeText(r.PointType, r.Rows[l].parameter, read.Value);
          if (!mode.isEmpty()) text = mode;
        }
        grid.setTextMatrix(static_cast<int>(l + 1), static_cast<int>(k + 1), text);
      }
    }
  }
  ++mUpdateCount;
  KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Number of Updates = ") + QString::number(mUpdateCount));
}

void frmIoMonitor::Timer1_Timer() {
  if (mPaused || !mScanning) return;
  // A tick while a read waits for its reply is skipped: reads never overlap.
  if (mBusy) return;
  ui::FormRef<frmIoMonitor> self(this);
  // Set before any event can run, so that a tick, Close or Select New arriving during the read or
  // in doEvents finds it and holds back.
  mBusy = true;
  // Only the active window polls: a monitor behind others makes no traffic.
  if (FormServices::activeChildForm() != this) {
    mBusy = false;
    return;
  }
  try {
    ui::setMousePointer(*this, ui::MousePointer::Hourglass);
    UpdateIoValues();
    if (!self) return;
    ui::setMousePointer(*this, ui::MousePointer::Default);
    app::doEvents();
    if (!self) return;
  } catch (const rt::Error&) {
    if (self) mBusy = false;
    return;
  }
  mBusy = false;
  // The next read comes one full interval after this one ended.
  if (mScanning) startTimer();
  runDeferred();
}

void frmIoMonitor::runDeferred() {
  // Close goes first: once the form is unloaded, a pending Select New has no meaning.
  if (mUnloadRequested) {
    Unload();
    return;
  }
  if (mSelectNewRequested) {
    // Cleared before the call, because ChangePoints ends in runDeferred itself and would otherwise
    // open the selection again.
    mSelectNewRequested = false;
    ChangePoints();
  }
}

void frmIoMonitor::cmdButton_Click(int index) {
  switch (index) {
    case 0:
      if (mBusy) mSelectNewRequested = true;
      else ChangePoints();
      break;
    case 1:
      if (mScanning) {
        // The button switches between stopping and resuming. Stopping does not break off a read in
        // progress; it only prevents the next one.
        mScanning = false;
        cmdButton(1).setCaption(QStringLiteral("Aut&o Scan"));
        timer1_.stop();
      } else {
        mScanning = true;
        cmdButton(1).setCaption(QStringLiteral("St&op Scan"));
        startTimer();
      }
      break;
    case 2:
      mScanning = false;
      if (mBusy) mUnloadRequested = true;
      else Unload();
      break;
    default: break;
  }
}

void frmIoMonitor::ChangePoints() {
  ui::FormRef<frmIoMonitor> self(this);
  const bool was = mScanning;
  // Ticks are ignored while the selection is open and the grids are rebuilt; the earlier state
  // comes back afterwards, so a stopped scan stays stopped.
  mScanning = false;
  const IoPointList points = frmIoMonitorSelect::SelectNewPoints(mParentView, mPointList);
  if (!self) return;
  mUpdateCount = 0;
  BuildIoList(points);
  if (!self) return;
  mScanning = was;
  // The timer may have been left running, as only the flag was cleared above; it is started only
  // when it is not active.
  if (mScanning && !timer1_.isActive()) startTimer();
  runDeferred();
}

void frmIoMonitor::pause(int ms) {
  mPaused = true;
  // Resizing and scrolling share this one timer, so the latest call decides the length: a scroll
  // right after a resize sets 1000 ms instead of 2000.
  timer2_.setInterval(ms);
  timer2_.start();
}

void frmIoMonitor::resizeEvent(QResizeEvent* event) {
  ui::Form::resizeEvent(event);
  // A minimized window shows no grids to lay out, so minimizing does not start a pause.
  if (isMinimized()) return;
  pause(kResizePauseMs);
}

void openIoMonitor(const std::shared_ptr<clsView>& view, const IoPointList& points) {
  if (points.isEmpty()) return;
  // Unload gives false when the open monitor refuses, as it does in the middle of a read. That
  // monitor then closes itself after the read, and no new one is opened by this call.
  if (frmIoMonitor* open = frmIoMonitor::loaded())
    if (!open->Unload()) return;
  auto* f = new frmIoMonitor;
  gMonitor = f;
  // Must be set before the window is loaded, since activated() does nothing without a view.
  f->mParentView = view;
  // Activating the child window makes the monitor's view the active one; an
  // unloaded monitor would leave its timers running.
  if (!ui::loadInMainArea(f, &frmIoMonitor::activated)) return;
  ui::FormRef<frmIoMonitor> self(f);
  f->ShowTheForm(points);
  // The first read or a deferred Close may have ended the monitor already, so it is activated only
  // if it is still there and visible.
  if (self && self->isVisible()) self->activated();
}
