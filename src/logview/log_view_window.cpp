// The log windows' shared skeleton: controls, grid set-up, sorting, copying,
// the busy and close protocol and the save into a new data file.
#include "logview/log_view_window.h"
#include "formkit/failure_sentence.h"
#include "logview/window_ids.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "device/data_file_tables.h"
#include "device/kiv_header.h"
#include "db/connection.h"
#include "db/file_kind.h"
#include "db/whole_file.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "history/history_errors.h"
#include "logview/history_files.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "shell/tree_window.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"

#include <QDir>
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "runtime/line_break.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>

using namespace KivReadWriteSupport;

// The window as its view's closing finds it.
class LogViewRegistration : public ViewWindow {
 public:
  // The overrides test window_ before using it: an empty reference answers with no name, no view
  // and not loaded.
  explicit LogViewRegistration(LogViewWindow* window) : window_(window) {}
  QString windowName() const override { return window_ ? window_->Name() : QString(); }
  std::shared_ptr<clsView> parentView() const override { return window_ ? window_->mParentView : nullptr; }
  void askToClose() override {
    if (LogViewWindow* w = window_.get()) w->askToClose();
  }
  // With no window left there is nothing to unload, which counts as success.
  bool unload() override {
    LogViewWindow* w = window_.get();
    return !w || w->Unload();
  }
  bool loaded() const override { return static_cast<bool>(window_); }
  bool refusesToClose() const override {
    const LogViewWindow* w = window_.get();
    return w && w->refusesToClose();
  }

 private:
  ui::FormRef<LogViewWindow> window_;
};

LogViewWindow::LogViewWindow(const QString& name, const QString& caption, const QString& formatString,
                             const QStringList& buttons)
    : ui::Form(name), formatString_(formatString) {
  setCaption(caption);
  ui::Label& title = addLabel(controlarray::kLabel, 0);
  ui::Label& upload = addLabel(controlarray::kLabel, 1);
  line_ = new QFrame(this);
  line_->setFrameShape(QFrame::HLine);
  line_->setFrameShadow(QFrame::Sunken);
  grid_ = &addGrid(QStringLiteral("MSHFlexGrid"));
  grid_->setRows(500);
  grid_->setFollowsCurrentCell(false);
  QWidget* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  for (int i = 0; i < buttons.size(); ++i) {
    ui::CommandButton& b = addCommandButton(controlarray::kCommandButton, i, buttons[i]);
    row->addWidget(b.widget());
  }
  QGridLayout* layout = formLayout();
  layout->addWidget(title.widget(), 0, 0, 1, -1);
  layout->addWidget(upload.widget(), 1, 0, 1, -1);
  layout->addWidget(line_, 2, 0, 1, -1);
  layout->addWidget(grid_->widget(), 3, 0, 1, -1);
  layout->addWidget(bar, 4, 0, 1, -1);
  layout->setRowStretch(3, 1);
  // Only column 0 takes up extra width; any further column of the form's layout keeps its natural
  // size.
  for (int c = 0; c < layout->columnCount(); ++c) layout->setColumnStretch(c, c == 0 ? 1 : 0);
  resize(900, 560);

  grid_->DblClick = [this] { gridDoubleClicked(grid_->MouseRow(), grid_->MouseCol()); };
  grid_->KeyDown = [](int& keyCode, int shift) {
    if (shift != 2) return;  // Ctrl only
    if (keyCode == 'C') FormFuncs::CopySelectedGridCells();
    if (keyCode == 'A') FormFuncs::SelectAllGridCells();
  };
  grid_->MouseUp = [this](int buttonPressed, int, int, int) {
    if (buttonPressed == ui::kRightButton) showPopup();
  };
}

LogViewWindow::~LogViewWindow() = default;

ui::Label& LogViewWindow::label(int index) const { return control<ui::Label>(controlarray::kLabel, index); }

ui::CommandButton& LogViewWindow::button(int index) const {
  return control<ui::CommandButton>(controlarray::kCommandButton, index);
}

// Must run before headings can sort: until then mSortOrder gives gridDoubleClicked no column to
// accept. Column 1, the time key, gets width 0 and so stays out of sight. The format string has to
// define at least two columns, as mSortOrder[1] is written without a check.
void LogViewWindow::SetupTheGrid() {
  grid_->setFormatString(formatString_);
  grid_->setColWidth(1, 0);
  mSortOrder.assign(static_cast<std::size_t>(grid_->Cols()), 2);
  mSortOrder[1] = -1;
}

// While a read or save is running the request is only noted; closeIfAsked carries it out later.
void LogViewWindow::askToClose() {
  askedToClose_ = true;
  if (!busy_) Unload();
}

// Sorts by the heading that was double-clicked. A mark of 2, which SetupTheGrid gives the visible
// columns, picks ascending; any other mark picks descending, and the order used becomes the
// column's new mark.
void LogViewWindow::gridDoubleClicked(int row, int col) {
  if (busy_ || row != 0 || col < 0 || col >= static_cast<int>(mSortOrder.size())) return;
  try {
    grid_->setTopRow(grid_->FixedRows());
    grid_->setRow(1);
    const int order = mSortOrder[col] == 2 ? ui::Grid::kSortGenericAscending : ui::Grid::kSortGenericDescending;
    mSortOrder[col] = order;
    // The Date/Time column sorts by the time key beside it.
    grid_->setCol(col == 2 ? 1 : col);
    grid_->Sort(order);
    grid_->setCol(1);
  } catch (const rt::Error&) {
    // A sort that fails leaves the rows as they were.
  }
}

// Finds the column to sort by, or none. Heading 0 sorts by itself and heading 2 by the time key in
// column 1, both as numbers. From firstValue on, a column sorts only when its heading contains one
// of textKinds, and then as text; a double-click on any other heading does nothing.
void LogViewWindow::sortOnHeading(int row, int col, int firstValue, const QStringList& textKinds, qint16& order) {
  if (busyReading() || row != 0 || col < 0 || col >= grid().Cols()) return;
  int key = -1;
  bool asText = false;
  if (col == 0 || col == 2) {
    key = col == 0 ? 0 : 1;
  } else if (col >= firstValue) {
    const QString heading = grid().TextMatrix(0, col);
    for (const QString& kind : textKinds)
      if (heading.contains(kind)) {
        key = col;
        asText = true;
      }
  }
  if (key < 0) return;
  sortRowsBy(key, asText, order);
}

// The order belongs to the caller: 3 is ascending, 4 descending, and any other value starts with
// ascending, so 0 goes to 3, then 4, then 3. A caller that passes one variable for several columns
// gets the opposite direction on the next column too, not a fresh ascending sort.
void LogViewWindow::sortRowsBy(int key, bool asText, qint16& order) {
  order = order == 3 ? 4 : 3;
  try {
    grid_->setTopRow(grid_->FixedRows());
    grid_->setRow(1);
    grid_->setCol(key);
    if (asText)
      grid_->Sort(order == 3 ? ui::Grid::kSortStringAscending : ui::Grid::kSortStringDescending);
    else
      grid_->Sort(order == 3 ? ui::Grid::kSortNumericAscending : ui::Grid::kSortNumericDescending);
    grid_->setCol(1);
  } catch (const rt::Error&) {
    // A sort that fails leaves the rows as they were.
  }
}

// Fits a column to the longest line of a text that may hold several, and never narrows it. The
// measure is in pixels while column widths are in twips, hence the conversion before comparing.
void LogViewWindow::widenColumn(int col, const QString& text) {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (const QString& line : QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  const int twips = ui::pixelsToTwips(widest) + 120;
  if (grid_->ColWidth(col) < twips) grid_->setColWidth(col, twips);
}

// Grows the grid to hold the row: with the 500 rows set at construction, writing row 500 makes it
// 501. Columns are not grown.
void LogViewWindow::setTextMatrix(int row, int col, const QString& text) {
  if (row >= grid_->Rows()) grid_->setRows(row + 1);
  grid_->setTextMatrix(row, col, text);
}

// Keeps the heading and at least one data row, so that the sorts can select row 1 even when the
// log is empty; setRows(0) leaves 2 rows.
void LogViewWindow::setRows(int rows) { grid_->setRows(std::max(rows, 2)); }

void LogViewWindow::refresh() { grid_->tableWidget()->viewport()->update(); }

// Registers the window once, on its first showing, however often it is shown. It then stays where
// it is if it already sits in a subwindow, goes into the main area if there is one, or else is
// shown on its own.
void LogViewWindow::showAsChild() {
  if (!registration_) {
    registration_ = std::make_shared<LogViewRegistration>(this);
    registerViewWindow(registration_);
  }
  if (qobject_cast<QMdiSubWindow*>(parentWidget())) {
    // Already a child of the main window's area.
  } else if (ui::mainArea()) {
    QPointer<LogViewWindow> self(this);
    Load();
    // Loading can end with the window gone; no member may be touched after that.
    if (!self) return;
    ui::showInMainArea(this, [self] {
      if (self) self->formActivate();
    });
  } else {
    Show();
  }
  app::doEvents();
}

// A start of "Log ", address 1, group 2 and station "North" give "Log A1G2 - North".
QString LogViewWindow::titleLine(const QString& start, const KivHeaderRecord& header) {
  return start + QLatin1Char('A') + QString::number(header.KivAddress) + QLatin1Char('G') +
         QString::number(header.KivGroup) + QStringLiteral(" - ") + header.StationName;
}

QString LogViewWindow::uploadLine(const KivHeaderRecord& header) {
  return QStringLiteral("Uploaded:  ") + header.TimeUploaded.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) +
         QStringLiteral("  Operator: ") + header.Operator;
}

// Builds the file in a fixed order: template, header, user data, log, commit. SaveKivHeader fills
// headerId, which writeLog needs to tie its rows to that header, so the header comes first.
// Leaving early at any step skips the commit. `failed` hears only of a thrown rt::Error; without a
// view, or when a step reports failure by its result, the answer is a plain false.
bool LogViewWindow::saveLogFile(const QString& path,
                                const std::function<bool(const QString& file, qint32 headerId)>& writeLog,
                                const std::function<void(const rt::Error&)>& failed) {
  if (!mParentView) return false;
  // The new file is made beside the target and takes its place only when whole.
  try {
    db::WholeFile work(path);
    work.copyDatabase(gTemplateDbFile());
    qint32 headerId = 0;
    // The header records the target's kind, not the temporary name's.
    if (!FormFuncs::tellWriteFailure(SaveKivHeader(*mParentView, work.path(), mKivHeader, headerId, path)).ok())
      return false;
    if (!FormFuncs::tellWriteFailure(DbSupport::CopyUserDataInfo(*mParentView, work.path())).ok()) return false;
    if (!writeLog(work.path(), headerId)) return false;
    // Still inside the try, so an error while the file takes its final place is reported like one
    // from the writing.
    work.commit();
  } catch (const rt::Error& e) {
    if (failed) failed(e);
    return false;
  }
  return true;
}

// An error during the save is not shown here: its description is left in saveFailure_, where
// saveHistoryAs picks it up for its message.
bool LogViewWindow::saveHistoryFile(const QString& path, historyfile::Content& content) {
  try {
    return saveLogFile(
        path,
        [&](const QString& file, qint32 headerId) {
          historyfile::SaveHistoryToFile(file, headerId, content, grid(), [] { app::doEvents(); });
          return true;
        },
        [this](const rt::Error& e) { saveFailure_ = e.description(); });
  } catch (const rt::Error& e) {
    historyerror::report(*this, "SaveHistoryToFile", e);
    return false;
  }
}

// Returns the path only after a save that succeeded; a cancelled choice, a failed save and a
// window that went away all give an empty text.
QString LogViewWindow::saveHistoryAs(const QString& kind, const std::function<bool(const QString& path)>& saveTo) {
  qint16 fileKind = 0;
  const QString path = programRegistry().selectSaveAsFile(kind, fileKind, QString());
  if (path.isEmpty()) return {};
  QPointer<LogViewWindow> self(this);
  // The window stays open while the save runs: it needs the grid to the end.
  beginRead();
  // Cleared first, so that a reason left by an earlier save cannot appear under this one's
  // failure.
  saveFailure_.clear();
  const bool saved = saveTo(path);
  // If the window went away during the save, its members are out of reach; formUnload has the task
  // of restoring the pointer.
  if (!self) return {};
  endRead();
  if (!saved) {
    QString text = QStringLiteral("Save History to file - FAILED.");
    if (!saveFailure_.isEmpty())
      text += rt::kCrLf + saveFailure_ + rt::kCrLf + rt::kCrLf +
              QStringLiteral("Nothing was written. Choose a folder you can write to, with room on its disk, and save again.");
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
    return {};
  }
  ui::msgBox(QStringLiteral("History saved to file ") + path, ui::Buttons::OK, ui::Icon::Information);
  return path;
}

// Reads the header from the device and fills the caption and both labels from it. The labels are
// emptied first, so a failed read leaves no earlier device's lines above the grid. False means the
// caller has no valid header to go on with.
bool LogViewWindow::showDeviceHeader(const QString& captionStart, const QString& labelStart, bool quietOnClose) {
  QPointer<LogViewWindow> self(this);
  label(0).setCaption(QString());
  label(1).setCaption(QString());
  // A window without a view takes the same path as a failed read.
  const rt::Outcome read = mParentView ? GetKivHeader(*mParentView, mKivHeader) : rt::Outcome(-1);
  if (!read.ok()) {
    // No message when the window is gone, nor when the caller wants quiet and a close was already
    // asked for: the failure is then of no interest to the person.
    if (self && !(quietOnClose && askedToClose_))
      ui::msgBox(FormFuncs::withReadReason(QStringLiteral("Read date/time from device FAILED."), read.failure()),
                 ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  if (!self) return false;
  setCaption(titleLine(captionStart, mKivHeader));
  label(0).setCaption(titleLine(labelStart, mKivHeader));
  label(1).setCaption(uploadLine(mKivHeader));
  return true;
}

// The chart receives the history type and then this window, as a plain QObject pointer that passes
// no ownership.
void LogViewWindow::openHistoryChart(qint16 historyType) {
  WindowOpenRequest request;
  request.view = mParentView;
  request.member = QStringLiteral("ShowTheForm");
  request.args = {historyType, QVariant::fromValue<QObject*>(this)};
  programRegistry().openWindow(win::frmHistoryChart, request);
}

// Only the first row's type counts, compared without outer blanks or case, so " alarm " matches
// "Alarm". A file that cannot be opened or lacks the table is answered with false, not with an
// error.
bool LogViewWindow::isLogFileOf(const QString& path, const QStringList& kinds) {
  try {
    db::Connection cn(path, db::OpenMode::ReadOnly, db::ConnectionOptions{true});
    // A view in its place could sort without end.
    datafiletables::requireTable(cn, path, QStringLiteral("log file"), QStringLiteral("tFileInformation"));
    const QString type = cn.scalar(QStringLiteral("SELECT FileType FROM tFileInformation ORDER BY rowid LIMIT 1"))
                             .text()
                             .trimmed();
    return kinds.contains(type, Qt::CaseInsensitive);
  } catch (const rt::Error&) {
    return false;
  }
}

QString LogViewWindow::fileRefusedText(const QString& sFile, const rt::Error& e) {
  const QString head = QStringLiteral("The file %1 cannot be shown.").arg(QDir::toNativeSeparators(sFile));
  // The reader's refusals are sentences; anything else the file's database said.
  if (e.number() == rt::kInvalidArgument) return head + rt::kCrLf + e.description();
  return head + QStringLiteral("\r\nIt is damaged or is no file of this kind (%1).").arg(e.description());
}

// An empty result means that neither fault was found, not that the file is of the right kind;
// reading it settles that.
QString LogViewWindow::emptyOrCutText(const QString& sFile, const QString& kind) {
  const QString shown = QDir::toNativeSeparators(sFile);
  const QFileInfo info(sFile);
  // An empty file would open as an empty database and be refused for the first table it lacks.
  if (info.isFile() && info.size() == 0)
    return QStringLiteral("The file %1 is empty: it is not %2 this window can show.").arg(shown, kind);
  if (const std::optional<db::CutFile> cut = db::cutFile(sFile))
    return QStringLiteral("The file %1 is damaged: only %2 of its %3 bytes are there, so it is not %4 this window "
                          "can show. Open the copy it was made from, or save it again from the device.")
        .arg(shown)
        .arg(cut->size)
        .arg(cut->expected)
        .arg(kind);
  return {};
}

// Checks the file, prepares and shows the window, runs `read`, and then ends the busy state
// whatever came of it. `preview` is the index of the button that is enabled only after a
// successful read. An empty path or a missing file returns false without a message.
bool LogViewWindow::displayFile(const QString& sFile, const QString& kind, int preview,
                                const std::function<bool()>& read) {
  askedToClose_ = false;
  if (sFile.isEmpty() || !QFileInfo(sFile).isFile()) return false;
  if (const QString refused = emptyOrCutText(sFile, kind); !refused.isEmpty()) {
    ui::msgBox(refused, ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  SetupTheGrid();
  showAsChild();
  QPointer<LogViewWindow> self(this);
  bool result = false;
  try {
    result = read();
  } catch (const rt::Error& e) {
    // What stops a file's reading is the file: it is said in words, with the
    // file named, the reader's own sentence after.
    ui::msgBox(fileRefusedText(sFile, e), ui::Buttons::OK, ui::Icon::Warning);
    result = false;
  }
  // Events handled during the read can destroy the window, so from here only the local result may
  // be used.
  if (!self) return result;
  endRead();
  if (result) button(preview).setEnabled(true);
  // Comes last because it may unload the window; a close asked for during the read was held back
  // until now.
  closeIfAsked();
  return result;
}

// Runs a device read and reports an rt::Error under the procedure's name, returning false. Unlike
// displayFile it does not act on a close asked for meanwhile; that is left to closeIfAsked.
bool LogViewWindow::readDeviceLog(const char* procedure, const std::function<bool()>& read) {
  QPointer<LogViewWindow> self(this);
  bool result = false;
  try {
    result = read();
  } catch (const rt::Error& e) {
    ui::reportError(QLatin1String(procedure) + QStringLiteral(" Error "), e, ui::Icon::Warning);
  }
  if (self) endRead();
  return result;
}

// Calls must not be nested: Qt stacks override cursors, but waitShown_ remembers just one. Two
// calls followed by one endRead would leave a busy pointer behind.
void LogViewWindow::beginRead() {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  waitShown_ = true;
  app::doEvents();
  busy_ = true;
}

// May be called again, or without a beginRead: waitShown_ lets the pointer be restored once only.
// displayFile relies on this, since it calls it even when `read` stopped before becoming busy.
void LogViewWindow::endRead() {
  busy_ = false;
  if (waitShown_) QApplication::restoreOverrideCursor();
  waitShown_ = false;
}

// After true the caller should leave the window alone, as it has been told to unload.
bool LogViewWindow::closeIfAsked() {
  if (!askedToClose_) return false;
  Unload();
  return true;
}

// Refuses to close while busy but keeps the request, so that the close can follow once the read
// has ended.
void LogViewWindow::formQueryUnload(bool& cancel, int) {
  askedToClose_ = true;
  if (busy_) cancel = true;
}

// Gives back the busy pointer if it is still shown, which would otherwise stay for the whole
// application, and lets go of the view.
void LogViewWindow::formUnload(bool&) {
  if (waitShown_) QApplication::restoreOverrideCursor();
  waitShown_ = false;
  if (mParentView && mParentView->ViewType() != 1) {
    // The local copy keeps the view alive while mParentView is emptied. That happens before
    // releaseView, so during that call this window's registration no longer names the view as its
    // parent.
    const std::shared_ptr<clsView> view = mParentView;
    mParentView.reset();
    releaseView(view);
  }
  mParentView.reset();
}

// The window's view becomes the active one before the menu items are updated, so the update finds
// it in place. After formUnload there is no view, and only the menu is updated.
void LogViewWindow::formActivate() {
  if (mParentView) gViews().ActiveView(mParentView);
  programRegistry().EnableMenuItems();
}

// Offers the same two actions as Ctrl+C and Ctrl+A; exec returns once the menu closes, so the menu
// can live on the stack.
void LogViewWindow::showPopup() {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Copy"), [] { FormFuncs::CopySelectedGridCells(); });
  menu.addAction(QStringLiteral("Select All"), [] { FormFuncs::SelectAllGridCells(); });
  menu.exec(QCursor::pos());
}
