// The data logger window's View Data page: per segment the files on the
// module (or local copies), the selected data file's information, the
// logged points of the description file, the deletion of data files, and
// the read of one data file's records into a new history window.
#include "devfiles/data_logger_allocation.h"
#include "devfiles/data_logger_read.h"
#include "devfiles/frm_data_logger.h"

#include "app/clock.h"
#include "device/data_logger_requests.h"
#include "device/device_requests.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/options.h"
#include "dictionary/tlp_text.h"
#include "formkit/common_handlers.h"
#include "formkit/control_arrays.h"
#include "link/cls_comm.h"
#include "link/reply_timeout_raise.h"
#include "logview/frm_history_display_960.h"
#include "logview/history_blocks.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "views/views.h"
#include "runtime/line_break.h"

#include <QBoxLayout>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeZone>
#include <algorithm>

using namespace controlarray;

namespace {

// The page runs as a chain. A segment's listing fills its entry of mSegmentFiles, the two trees
// are built from that entry, and the tree selection and check marks decide what is shown, deleted
// or read. Node keys and positions tie the trees back to the entry, so a tree has to be rebuilt
// whenever the listing changes. mViewFromFile switches the same steps between the module and a
// local folder. Message boxes, requests and doEvents can let the window close in the middle of a
// step, so a FormRef to the window is tested before members are used again.
constexpr int kViewDataPage = 2;
constexpr int kViewDataTabs = 2;
constexpr int kViewDataButton = 10, kBrowseButton = 11, kDeleteButton = 13;
constexpr int kLocalDirectoryBox = 38;
constexpr int kLocalFrame = 1;
// The file information values: logging, name, size, records, first and
// last stamps, sample rate; the storage's used and free space.
constexpr int kLoggingLabel = 36, kNameLabel = 37, kSizeLabel = 38, kRecordsLabel = 39, kFirstLabel = 40,
              kLastLabel = 41, kRateLabel = 42, kUsedLabel = 50, kFreeLabel = 51;
// The link's reply time-out while files are deleted: the module takes long to delete one.
constexpr float kDeleteTimeout = 20.0f;
// The history window's rows grow by this many at a time.
constexpr int kRowStep = 10000;
// One of these is appended to kGridFormat for each shown point. kGridFormat itself covers three
// columns: row number, raw stamp and date/time. This is why point columns start at 3 in
// ReadDataFile.
const char* const kValueFormat = "|>                       ";
const char* const kGridFormat = "^          ||^Date/Time                     ";

QString bytesText(double value) { return QLocale().toString(static_cast<qlonglong>(value)) + QStringLiteral(" bytes"); }

// The number after a node key's first letter; -1 when there is none.
int keyNumber(const QString& key, int from = 1) {
  bool ok = false;
  const int n = key.mid(from).toInt(&ok);
  return ok ? n : -1;
}

// The box layout under `layout` that holds `w` itself; null when none does.
QBoxLayout* rowHolding(QLayout* layout, const QWidget* w) {
  // The recursion passes item->layout(), which is null for an item that holds a widget or a
  // spacer, so this test ends each such branch.
  if (!layout) return nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    // The cast gives null when the widget sits directly in a layout that is not a box layout, so
    // callers need only one null test for both cases.
    if (item->widget() == w) return qobject_cast<QBoxLayout*>(layout);
    if (QBoxLayout* inner = rowHolding(item->layout(), w)) return inner;
  }
  return nullptr;
}

// `below` goes under `top` in one column, where `top` stood in its row: the
// two keep their own width, and the row's other areas take the rest.
void stackInColumn(QWidget* top, QWidget* below) {
  QBoxLayout* row = top->parentWidget() ? rowHolding(top->parentWidget()->layout(), top) : nullptr;
  // Searching from `row` also finds `below` in a nested layout, but then the result is that inner
  // layout. Equality therefore holds only when both widgets are direct members of the same row;
  // otherwise the page is left as it was.
  if (!row || row != rowHolding(row, below)) return;
  // The position is taken before anything is removed. `below` is expected after `top` in the row,
  // so taking both out leaves this index as the place where the column belongs.
  const int at = row->indexOf(top);
  row->removeWidget(below);
  row->removeWidget(top);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(top);
  column->addWidget(below);
  // The stretch takes the spare height, which keeps the two widgets together at the top of the
  // column.
  column->addStretch(1);
  row->insertLayout(at, column);
}

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

QString refusedDescriptionText(int segment, const QString& fault) {
  // Segments are counted from 0 in the code and from 1 in texts, so index 0 is named segment 1
  // here and on the tabs.
  return QStringLiteral("The description file of segment %1 cannot be used to read its data.").arg(segment + 1) +
         rt::kCrLf + fault;
}

}  // namespace

ui::TreeView& frmDataLogger::tvDataFiles() { return control<ui::TreeView>(QStringLiteral("tvDataFiles"), -1); }
ui::TreeView& frmDataLogger::tvDataFilePoints() { return control<ui::TreeView>(QStringLiteral("tvDataFilePoints"), -1); }
ui::DatePicker& frmDataLogger::datePicker(const QString& name) { return control<ui::DatePicker>(name, -1); }

int frmDataLogger::viewDataSegment() const {
  // The tab position is the segment index. While the strip does not exist the answer is 0, which
  // is still a valid index into mSegmentFiles once that has been sized.
  const auto* tabs = dynamic_cast<const ui::TabStrip*>(findControl(kTabControl, kViewDataTabs));
  return tabs ? tabs->Tab() : 0;
}

// Null when the reference holds no form any more, or a form of another type, so callers must test
// the result.
frmHistoryDisplay_960* frmDataLogger::lastViewer() const { return dynamic_cast<frmHistoryDisplay_960*>(mLastViewer.get()); }

bool frmDataLogger::viewDataPageShown() const {
  const auto* tabs = dynamic_cast<const ui::TabStrip*>(findControl(kTabControl, 0));
  return tabs && tabs->Tab() == kViewDataPage;
}

void frmDataLogger::buildViewDataPage() {
  // One entry per possible segment exists from the start, so the methods below can index by any
  // segment from 0 to kSegments - 1 without checking the size.
  mSegmentFiles.assign(dlfiles::kSegments, {});
  beginPage(QStringLiteral("View Data"));
  ui::TabStrip& strip = beginTabs(kTabControl, kViewDataTabs);
  // The tabs stay empty because the strip only selects a segment. The trees and labels are built
  // once below it and refilled for the selected segment. Each tab starts disabled until
  // viewDataTabs or ViewDataFromFile finds points for it.
  for (int s = 0; s < datalogger::kMaxSegments; ++s) {
    beginTab(QStringLiteral("Segment %1").arg(s + 1));
    end();
    strip.setTabEnabled(s, false);
  }
  end();
  // With no content in the tabs, the widget is held to the height of its bar plus a small margin,
  // so no blank area appears above the trees.
  strip.tabWidget()->setMaximumHeight(strip.tabWidget()->tabBar()->sizeHint().height() + 6);
  beginRow();
  beginFrame(QStringLiteral("frViewData"), 0, QStringLiteral("Data Files"));
  ui::TreeView& files = addTreeView(QStringLiteral("tvDataFiles"));
  files.widget()->setMinimumSize(220, 200);
  // Selecting a file can need requests to the module, hence the hourglass. The View Data button is
  // judged afterwards because it depends on the selected node as well as on the checked points.
  files.NodeClick = [this](ui::Node) {
    ui::setScreenMousePointer(ui::MousePointer::Hourglass);
    GetDataFileInfo(viewDataSegment());
    enableViewData();
    ui::setScreenMousePointer(ui::MousePointer::Default);
  };
  files.NodeCheck = [this](ui::Node node) { fileNodeCheck(tvDataFiles(), node.Index()); };
  ui::CheckBox& mode = ui::Form::addCheckBox(QStringLiteral("chkDeleteFiles"), -1, {}, QStringLiteral("Select File(s) to Delete"));
  mode.Click = [this] { deleteModeClicked(); };
  mode.setVisible(false);
  ui::CommandButton& del = addCommandButton(kCommandButton, kDeleteButton, QStringLiteral("Delete"));
  del.setVisible(false);
  del.setEnabled(false);
  end();
  beginFrame(QStringLiteral("frViewData"), 1, QStringLiteral("Data Points"));
  ui::TreeView& points = addTreeView(QStringLiteral("tvDataFilePoints"));
  points.widget()->setMinimumSize(300, 200);
  points.setCheckboxes(true);
  points.NodeCheck = [this](ui::Node node) { pointNodeCheck(node.Index()); };
  end();
  // A text longer than its tree scrolls: none is cut.
  for (ui::TreeView* tree : {&files, &points}) {
    QHeaderView* header = tree->treeWidget()->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  }
  beginFrame(QStringLiteral("frViewData"), 2, QStringLiteral("File Information"));
  // Each value in a row of its own, its caption on the left.
  const auto captioned = [this](int index, const QString& caption) -> ui::Label& {
    ui::Label& value = add<ui::Label>(kLabel, index);
    place(value, caption);
    setRowCaption(value, caption);
    value.widget()->setMinimumWidth(170);
    return value;
  };
  const std::pair<int, const char*> rows[] = {{kLoggingLabel, "Logging :"},    {kNameLabel, "File Name :"},
                                              {kSizeLabel, "File Size :"},     {kRecordsLabel, "Number of Records :"},
                                              {kFirstLabel, "First Time Stamp :"}, {kLastLabel, "Last Time Stamp :"},
                                              {kRateLabel, "Sample Rate :"}};
  for (const auto& [index, caption] : rows) captioned(index, QString::fromLatin1(caption));
  // GetDataFileInfo shows the logging state by colouring this label's Window palette role, and a
  // label paints that colour only with its background filled automatically.
  control<ui::Label>(kLabel, kLoggingLabel).widget()->setAutoFillBackground(true);
  end();
  beginFrame(QStringLiteral("frViewData"), 3, QStringLiteral("Storage"));
  captioned(kUsedLabel, QStringLiteral("Used Space :"));
  captioned(kFreeLabel, QStringLiteral("Free Space :"));
  end();
  end();
  // The storage figures under the file's: the two trees get the width.
  stackInColumn(control<ui::Frame>(QStringLiteral("frViewData"), 2).widget(),
                control<ui::Frame>(QStringLiteral("frViewData"), 3).widget());
  beginRow();
  const QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
  // All moments on this page are marked as UTC, the pickers' values included, so the PC's time
  // zone and daylight saving never shift a chosen time.
  const QDateTime today = QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC);
  for (const char* name : {"dtpStartDate", "dtpStartTime", "dtpEndDate", "dtpEndTime"}) {
    const QString n = QString::fromLatin1(name);
    // Format, caption and first value all follow from the control's name. "dtpEndTime" ends in
    // "Time" and has no "Start", so it becomes "End Time", shown as HH:mm:ss and set to 23:59:59.
    const bool time = n.endsWith(QLatin1String("Time"));
    const QString caption = n.contains(QLatin1String("Start")) ? (time ? QStringLiteral("Start Time") : QStringLiteral("Start Date"))
                                                                : (time ? QStringLiteral("End Time") : QStringLiteral("End Date"));
    ui::DatePicker& p = addDatePicker(n, -1, {}, caption);
    p.setCustomFormat(time ? QStringLiteral("HH:mm:ss") : dateFormat);
    // The day in a time picker is only a placeholder, since viewDataButton takes just its time
    // part. The first values span a whole day, from 00:00:00 to 23:59:59.
    p.setValue(time ? QDateTime(QDate(2000, 1, 1), n.contains(QLatin1String("End")) ? QTime(23, 59, 59) : QTime(0, 0),
                                Qt::UTC)
                    : today);
  }
  ui::CommandButton& view = addCommandButton(kCommandButton, kViewDataButton, QStringLiteral("View Data"));
  view.setEnabled(false);
  end();
  ui::Frame& local = beginFrame(kFrame, kLocalFrame, QStringLiteral("View Data from File"));
  beginRow();
  ui::TextBox& folder = addTextBox(kTextBox, kLocalDirectoryBox, ControlBinding::none());
  makeDisplayOnly(folder);
  folder.widget()->setMinimumWidth(420);
  ui::CommandButton& browse = addCommandButton(kCommandButton, kBrowseButton, QStringLiteral("..."));
  browse.setEnabled(false);
  end();
  end();
  // The frame for local copies is built with the page but stays hidden until ViewDataFromFile
  // shows it and enables its browse button.
  local.setVisible(false);
  endPage();
}

// --- the module's directory ----------------------------------------------------------

void frmDataLogger::readDirectories() {
  if (!online()) return;
  ui::FormRef<frmDataLogger> self(this);
  // Both limits are needed: mNumSegments is what this module has, while kSegments is the size of
  // mSegmentFiles. After each listing the window may be gone, so the loop ends before touching
  // another member.
  for (int s = 0; s < mNumSegments && s < dlfiles::kSegments; ++s) {
    ReadDirectory(s);
    if (!self) return;
  }
}

bool frmDataLogger::ReadDirectory(int segment) {
  if (segment < 0 || segment >= dlfiles::kSegments) return false;
  dlfiles::SegmentFiles& s = mSegmentFiles[static_cast<size_t>(segment)];
  DeviceRequests* device = online() && parentView()->Config() ? parentView()->Config()->as<DeviceRequests>() : nullptr;
  if (!device) {
    // Without a device the old listing is dropped, so the page cannot go on offering files from an
    // earlier connection.
    dlfiles::ClearSegmentFiles(s);
    return false;
  }
  QString error;
  const bool read = dlread::readDirectory(*device, segment, s, error);
  // The error is tested apart from the result because a listing can succeed and still carry one:
  // an unreadable description file sets the text while the data files are listed all the same.
  if (!error.isEmpty()) warn(error);
  return read;
}

bool frmDataLogger::ReadDescriptionFile(int segment) {
  dlfiles::SegmentFiles& s = mSegmentFiles[static_cast<size_t>(segment)];
  QString error;
  bool read = false;
  // The source is the only difference between the two modes, as readDescription works on either
  // one. When neither applies, nothing is read, no message is shown and the result is false.
  if (mViewFromFile) {
    dlread::LocalSource local(mLocalDirectory);
    read = dlread::readDescription(local, segment, s, error);
  } else if (online()) {
    if (DeviceRequests* device = parentView()->Config()->as<DeviceRequests>()) {
      dlread::ModuleSource module(*device);
      read = dlread::readDescription(module, segment, s, error);
    }
  }
  if (!error.isEmpty()) warn(error);
  return read;
}

std::optional<qint64> frmDataLogger::ReadTimeStamp(int segment, int file, qint64 record) {
  const dlfiles::SegmentFiles& s = mSegmentFiles[static_cast<size_t>(segment)];
  // Every return in this method holds a value, and 0 stands for "no stamp", whether the file, the
  // device or the record is missing or the read failed. Callers therefore test for a stamp above
  // 0.
  if (file < 0 || file >= s.DataFileCount) return qint64{0};
  const dlfiles::DataFileEntry& entry = s.DataFiles[static_cast<size_t>(file)];
  if (mViewFromFile) {
    dlread::LocalSource local(mLocalDirectory);
    // A local copy that cannot be read has no stamp, and nothing is said.
    return dlread::readStamp(local, segment, s, entry, record).value_or(0);
  }
  if (!online()) return qint64{0};
  DeviceRequests* device = parentView()->Config()->as<DeviceRequests>();
  if (!device) return qint64{0};
  dlread::ModuleSource module(*device);
  const std::optional<qint64> t = dlread::readStamp(module, segment, s, entry, record);
  // Only a failed read gives an empty optional. A record that does not exist gives 0 and passes
  // without a message.
  if (!t) warn(dlread::readStampFailed());
  return t.value_or(0);
}

// --- the file tree and the file information ------------------------------------------

void frmDataLogger::BuildFileTree(int segment) {
  ui::TreeView& tree = tvDataFiles();
  tree.Nodes.Clear();
  // The root must be the first node. Nodes count from 1, so the file at index i becomes node i + 2
  // with the key "d" and i: file 0 is node 2, "d0". DeleteFiles turns node positions back into
  // file indexes by this rule.
  tree.Nodes.Add(QString(), ui::Relationship::Last, QStringLiteral("root"), QStringLiteral("Data Files"));
  const dlfiles::SegmentFiles& s = mSegmentFiles[static_cast<size_t>(segment)];
  for (int i = 0; i < s.DataFileCount; ++i)
    tree.Nodes.Add(QStringLiteral("root"), ui::Relationship::Child, QStringLiteral("d%1").arg(i),
                   dlfiles::shownName(s.DataFiles[static_cast<size_t>(i)].Name));
  tree.Nodes(1).setExpanded(true);
  // The first file is selected at once, so a GetDataFileInfo that follows has a file to describe.
  // With no files only the root exists and nothing is selected here.
  if (tree.Nodes.Count() > 1) tree.setSelectedItem(tree.Nodes(2));
}

void frmDataLogger::showFileLabels(const QStringList& texts) {
  const int labels[] = {kNameLabel, kSizeLabel, kRecordsLabel, kFirstLabel, kLastLabel, kRateLabel};
  // value(i) gives an empty string past the end of the list, so a short list blanks the remaining
  // labels and an empty one blanks all six. The order of `labels` is the order in which callers
  // must give their texts.
  for (int i = 0; i < 6; ++i) control<ui::Label>(kLabel, labels[i]).setCaption(texts.value(i));
}

// Describes the file selected in the tree, so BuildFileTree has to run first. True means that all
// the labels were filled; false covers no selection, a refused description and a window closed
// meanwhile. Besides the labels it moves the date pickers to the file's first and last day, unless
// mKeepPickers is set.
bool frmDataLogger::GetDataFileInfo(int segment) {
  if (segment < 0 || segment >= dlfiles::kSegments) return false;
  ui::Label& logging = control<ui::Label>(kLabel, kLoggingLabel);
  // Local copies have no live logging state, and a segment without a configuration entry counts as
  // disabled. The flag also decides below whether the last file may still be growing.
  const bool enabled = !mViewFromFile && segment < static_cast<int>(mSegmentConfig.size()) &&
                       mSegmentConfig[static_cast<size_t>(segment)].EnableLogging == 1;
  logging.setVisible(!mViewFromFile);
  if (!mViewFromFile) {
    QPalette p = logging.widget()->palette();
    p.setColor(QPalette::Window, enabled ? QColor(0, 255, 0) : QColor(255, 0, 0));
    logging.widget()->setPalette(p);
    logging.setCaption(enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
  }
  dlfiles::SegmentFiles& s = mSegmentFiles[static_cast<size_t>(segment)];
  int f = -1;
  const ui::Node selected = tvDataFiles().SelectedItem();
  // Only file nodes have keys starting with "d". With the root selected, f stays -1 and the labels
  // are cleared. An index left over from a longer listing is put back to -1 as well.
  if (selected && selected.Key().startsWith(QLatin1Char('d'))) f = keyNumber(selected.Key());
  if (f >= s.DataFileCount) f = -1;
  ui::FormRef<frmDataLogger> self(this);
  // The file being written: its size and the space figures read again.
  if (f >= 0 && f == s.DataFileCount - 1 && enabled && online()) {
    if (DeviceRequests* device = parentView()->Config()->as<DeviceRequests>()) {
      QString error;
      if (!dlread::readDataFileInfo(*device, segment, s.DataFiles[static_cast<size_t>(f)].DirectoryIndex, s, error))
        warn(error);
      if (!self) return false;
    }
  }
  if (f < 0) {
    showFileLabels({});
    return false;
  }
  // The copy is made after the refresh above, so it has the new size. The name, size and record
  // figures below all come from this one entry.
  const dlfiles::DataFileEntry entry = s.DataFiles[static_cast<size_t>(f)];
  control<ui::Label>(kLabel, kUsedLabel).setCaption(bytesText(s.UsedSpace));
  control<ui::Label>(kLabel, kFreeLabel).setCaption(bytesText(s.FreeSpace));
  // A refused description gives no records and no stamps, and the pickers
  // stay: its record length would place every stamp wrong. The file's name
  // and size are the listing's own.
  if (const QString fault = dlfiles::descriptionFault(s); !fault.isEmpty()) {
    showFileLabels({dlfiles::shownName(entry.Name), entry.Size < 1 ? QString() : bytesText(static_cast<double>(entry.Size))});
    // mKeepPickers is set only while View Data is being handled, and ReadDataFile reports the same
    // refusal right afterwards. Staying silent here avoids showing the message twice.
    if (!mKeepPickers) warn(refusedDescriptionText(segment, fault));
    return false;
  }
  const qint64 size = entry.Size;
  const int length = s.recordLength();
  const qint64 records = dlfiles::recordCount(size, length);
  QString first, last;
  // A record has to be longer than its stamp to carry any value, and an empty file has no record
  // to ask for. In both cases the stamps stay blank and the pickers keep their dates.
  if (size > 0 && length > dlfiles::kStampBytes) {
    const auto setPicker = [this](const QString& name, qint64 t) {
      if (mKeepPickers) return;
      ui::DatePicker& p = datePicker(name);
      // Only the day is taken from the stamp. The picker keeps its own time of day, which is not
      // shown in the date picker and is not used when the moments are put together.
      p.setValue(QDateTime(dlfiles::stampDate(t).date(), p.Value().time(), Qt::UTC));
    };
    const qint64 t0 = ReadTimeStamp(segment, f, 0).value_or(0);
    if (!self) return false;
    if (t0 > 0) {
      first = dlfiles::stampText(t0);
      setPicker(QStringLiteral("dtpStartDate"), t0);
    }
    // Records count from 0, so the last one is records - 1: in a file of 10 records, record 9 is
    // read.
    const qint64 t1 = ReadTimeStamp(segment, f, records - 1).value_or(0);
    if (!self) return false;
    if (t1 > 0) {
      last = dlfiles::stampText(t1);
      setPicker(QStringLiteral("dtpEndDate"), t1);
    }
  }
  QStringList texts{dlfiles::shownName(entry.Name)};
  // An empty file still adds two blank texts for size and record count. Without them the stamps
  // and the sample rate would move up into the wrong labels.
  if (size < 1) {
    texts << QString() << QString();
  } else {
    texts << bytesText(static_cast<double>(size)) << QLocale().toString(records);
  }
  texts << first << last;
  // The sample rate comes from the module's configuration. For local copies it is left out, and
  // showFileLabels blanks the label for the missing text.
  if (size >= 1 && !mViewFromFile && segment < static_cast<int>(mSegmentConfig.size()))
    texts << QStringLiteral("%1 seconds").arg(mSegmentConfig[static_cast<size_t>(segment)].SampleRate);
  showFileLabels(texts);
  return true;
}

void frmDataLogger::fileNodeCheck(ui::TreeView& tree, int node) {
  const int count = tree.Nodes.Count();
  bool deletable = false;
  // Node 1 is the root: checking or clearing it does the same to every file. It makes Delete
  // available only when there is at least one file under it.
  if (node == 1) {
    const bool on = tree.Nodes(1).Checked();
    for (int i = 2; i <= count; ++i) tree.Nodes(i).setChecked(on);
    deletable = on && count > 1;
  } else {
    int j = 0;
    for (int i = 2; i <= count; ++i)
      if (tree.Nodes(i).Checked()) ++j;
    // The root follows its files. With the root and three files, count is 4, so three checked
    // files give 4 == 3 + 1 and the root is checked; with two checked it is cleared.
    tree.Nodes(1).setChecked(count > 1 && count == j + 1);
    deletable = j > 0;
  }
  control<ui::CommandButton>(kCommandButton, kDeleteButton).setEnabled(deletable && !mReadOnly);
}

void frmDataLogger::deleteModeClicked() {
  // The tree's check boxes and the Delete button are set from the box's value alone, so this can
  // also be called directly after the value is changed in code. Delete starts disabled each time
  // and waits for fileNodeCheck to find a checked file.
  const bool on = control<ui::CheckBox>(QStringLiteral("chkDeleteFiles"), -1).Value() == 1;
  ui::TreeView& tree = tvDataFiles();
  tree.setCheckboxes(on);
  ui::CommandButton& del = control<ui::CommandButton>(kCommandButton, kDeleteButton);
  del.setVisible(on);
  del.setEnabled(false);
}

// --- the logged points ------------------------------------------------------------------

void frmDataLogger::BuildDataPointTree(int segment) {
  ui::TreeView& tree = tvDataFilePoints();
  tree.Nodes.Clear();
  const dlfiles::SegmentFiles& s = mSegmentFiles[static_cast<size_t>(segment)];
  if (s.PointCount < 1) return;
  // Keys carry the segment so that ReadDataFile can look a point up again: the segment node of
  // index 2 is "S2", and its first point is "P0S2".
  const QString key = QStringLiteral("S%1").arg(segment);
  QString text = QStringLiteral("Segment # %1").arg(segment + 1);
  if (!mViewFromFile && segment < static_cast<int>(mSegmentConfig.size()))
    text += QStringLiteral(", ") + mSegmentConfig[static_cast<size_t>(segment)].Description;
  tree.Nodes.Add(QString(), ui::Relationship::Last, key, text);
  // Names of point types and parameters need a device's view. For local copies there is none, so
  // the tree shows the plain type, point number and parameter instead.
  ViewAccess* view = mViewFromFile ? nullptr : parentView();
  for (int i = 0; i < s.PointCount && i < static_cast<int>(s.LoggedPoints.size()); ++i) {
    const dlfiles::LoggedPoint& p = s.LoggedPoints[static_cast<size_t>(i)];
    QString a, b, c;
    if (view) {
      const PointParameterNameRecord names = DbSupport::PointTypeParameterName(*view, p.PointType, p.Parameter);
      a = (names.PointTypeAbbrev.isEmpty() ? QString::number(p.PointType) : names.PointTypeAbbrev) + QLatin1Char(' ') +
          QString::number(p.PointNumber + 1);
      b = names.ParameterAbbrev.isEmpty() ? QString::number(p.Parameter) : names.ParameterAbbrev;
      static const char* const kKinds[] = {"UNDEFINED", "CUR VAL", "MAX VAL", "MIN VAL"};
      c = p.ValueKind < 4 ? QString::fromLatin1(kKinds[p.ValueKind]) : QStringLiteral("??");
    } else {
      a = QString::number(p.PointType);
      b = QString::number(p.PointNumber + 1);
      c = QString::number(p.Parameter);
    }
    // ReadDataFile splits this text at its commas to make the column title, so the separators
    // matter. A local point of type 103, number 4 and parameter 14 reads "Point #1, 103, 5, 14".
    // The three texts go in with a single arg call, so a percent sign inside one of them is not
    // taken for a placeholder.
    tree.Nodes.Add(key, ui::Relationship::Child, QStringLiteral("P%1S%2").arg(i).arg(segment),
                   QStringLiteral("Point #%1, %2, %3, %4").arg(i + 1).arg(a, b, c));
  }
  tree.Nodes(1).setExpanded(true);
}

void frmDataLogger::pointNodeCheck(int node) {
  ui::TreeView& tree = tvDataFilePoints();
  if (node < 1 || node > tree.Nodes.Count()) return;
  ui::Node n = tree.Nodes(node);
  // Point keys contain a "P" and segment keys do not. A change on the segment node is passed to
  // all of its points, and the node is opened so that the effect can be seen.
  if (!n.Key().contains(QLatin1Char('P'))) {
    if (!n.Expanded()) n.setExpanded(true);
    for (ui::Node c = n.Child(); c; c = c.Next()) c.setChecked(n.Checked());
  }
  // The segment node is then worked out again from its points, so clearing one point also clears
  // the segment. Nodes with a parent, or with no children, have nothing to sum up and are skipped.
  for (int i = 1; i <= tree.Nodes.Count(); ++i) {
    ui::Node top = tree.Nodes(i);
    if (top.Parent() || top.Children() == 0) continue;
    bool all = true;
    for (ui::Node c = top.Child(); c; c = c.Next()) all = all && c.Checked();
    top.setChecked(all);
  }
  enableViewData();
}

void frmDataLogger::enableViewData() {
  ui::TreeView& points = tvDataFilePoints();
  bool any = false;
  // Node 1 is the segment, so counting starts at the first point. The button needs at least one
  // checked point and a selected node other than the root of the file tree.
  for (int i = 2; i <= points.Nodes.Count(); ++i) any = any || points.Nodes(i).Checked();
  ui::TreeView& files = tvDataFiles();
  const ui::Node selected = files.SelectedItem();
  const bool fileChosen = files.Nodes.Count() >= 2 && selected && selected.Key() != QLatin1String("root");
  control<ui::CommandButton>(kCommandButton, kViewDataButton).setEnabled(any && fileChosen);
}

// --- the pages and the segment strip -----------------------------------------------------

void frmDataLogger::viewDataTabs() {
  auto* main = dynamic_cast<ui::TabStrip*>(findControl(kTabControl, 0));
  auto* strip = dynamic_cast<ui::TabStrip*>(findControl(kTabControl, kViewDataTabs));
  if (!main || !strip) return;
  int configured = 0;
  for (int s = 0; s < datalogger::kMaxSegments; ++s) {
    const int points = s < static_cast<int>(mSegmentConfig.size()) ? mSegmentConfig[static_cast<size_t>(s)].PointsConfigured : 0;
    // A negative count adds nothing, so it cannot cancel the points of another segment when the
    // page is enabled below.
    configured += std::max(points, 0);
    // A tab can be used only when its segment has points, and is shown only when the module has
    // that segment. The description replaces the caption only when it holds more than blanks.
    strip->setTabEnabled(s, points >= 1);
    strip->setTabVisible(s, s < mNumSegments);
    if (points >= 1 && mSegmentConfig[static_cast<size_t>(s)].Description.trimmed().size() > 0)
      strip->setTabCaption(s, mSegmentConfig[static_cast<size_t>(s)].Description);
  }
  // The page opens only with a connection and at least one configured point over all segments.
  main->setTabEnabled(kViewDataPage, configured >= 1 && online());
}

void frmDataLogger::refreshViewDataSegment() {
  const int segment = viewDataSegment();
  // The order of the steps below matters. The button goes off first because the old selection no
  // longer counts, the file tree comes before GetDataFileInfo, which reads its selection, and the
  // point tree is built last, after the window is known to be there still.
  control<ui::CommandButton>(kCommandButton, kViewDataButton).setEnabled(false);
  auto& mode = control<ui::CheckBox>(QStringLiteral("chkDeleteFiles"), -1);
  if (mode.Value() != 0) mode.setValue(0);
  // Called whether or not the value changed, so the check boxes and the Delete button are certain
  // to be off for the new segment.
  deleteModeClicked();
  mode.setVisible(false);
  BuildFileTree(segment);
  ui::FormRef<frmDataLogger> self(this);
  GetDataFileInfo(segment);
  if (!self) return;
  BuildDataPointTree(segment);
  const dlfiles::SegmentFiles& s = mSegmentFiles[static_cast<size_t>(segment)];
  const bool enabled = segment < static_cast<int>(mSegmentConfig.size()) &&
                       mSegmentConfig[static_cast<size_t>(segment)].EnableLogging == 1;
  // The one file of a logging segment is the file being written: nothing to delete.
  const bool offer = s.DataFileCount >= 1 && online() && !(s.DataFileCount == 1 && enabled);
  mode.setVisible(offer && !mViewFromFile);
}

// --- the buttons ----------------------------------------------------------------------------

bool frmDataLogger::viewDataButton(int index) {
  // True tells the caller that the button was dealt with, false that it is not one of this page's.
  // With local copies every button other than View Data and Browse ends here, and only Cancel does
  // anything.
  if (mViewFromFile && index != kViewDataButton && index != kBrowseButton) {
    // Local copies: nothing to save; Cancel closes.
    if (index == kButtonCancel && !busy()) Unload();
    return true;
  }
  if (index != kViewDataButton && index != kBrowseButton && index != kDeleteButton) return false;
  // The handlers below run the event loop, so a second press can arrive during the first. It is
  // swallowed as handled, so that two reads or deletions never run at once.
  if (busy()) return true;
  busy_ = true;
  ui::FormRef<frmDataLogger> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  try {
    const int segment = viewDataSegment();
    if (index == kViewDataButton) {
      // The moments the person chose stay: the information is only brought up to date.
      mKeepPickers = true;
      // Run before the read so that the entry of a file still being written has its latest size,
      // and the read can reach records added since the listing.
      GetDataFileInfo(segment);
      mKeepPickers = false;
      if (self) {
        // A moment is the day of one picker joined with the time of another; the hidden time of
        // the date picker and the hidden day of the time picker are dropped.
        const auto moment = [this](const char* date, const char* time) {
          return QDateTime(datePicker(QString::fromLatin1(date)).Value().date(),
                           datePicker(QString::fromLatin1(time)).Value().time(), Qt::UTC);
        };
        ReadDataFile(segment, moment("dtpStartDate", "dtpStartTime"), moment("dtpEndDate", "dtpEndTime"));
      }
    } else if (index == kDeleteButton) {
      DeleteFiles();
    } else {
      browseLocalCopies();
    }
  } catch (const rt::Error& e) {
    // The message is shown only while the window still exists. The pointer belongs to the whole
    // screen, so it is put back below in either case.
    if (self) {
      const QString what = index == kViewDataButton ? QStringLiteral("Reading the data logger's data")
                           : index == kDeleteButton ? QStringLiteral("Deleting the data logger's files")
                                                    : QStringLiteral("Opening the local copies");
      ui::msgBox(what + QStringLiteral(" FAILED.") + rt::kCrLf + e.description() + rt::kCrLf + rt::kCrLf +
                     QStringLiteral("Check the connection to the device and try again."),
                 ui::Buttons::OK, ui::Icon::Warning);
    }
  }
  mKeepPickers = false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (self) busy_ = false;
  return true;
}

void frmDataLogger::browseLocalCopies() {
  const QString chosen = programRegistry().selectFileToOpen(QStringLiteral("Open"), QStringLiteral("History"));
  if (chosen.isEmpty()) return;
  // viewDataButton set busy_ before calling here. It is dropped so that ViewDataFromFile loads and
  // refreshes the window as an idle one; when no file was chosen, viewDataButton drops it itself.
  busy_ = false;
  ViewDataFromFile(chosen);
}

void frmDataLogger::DeleteFiles() {
  if (!online()) return;
  // The Delete button is already disabled for read-only access. The access is tested again here,
  // where the requests are made.
  if (mReadOnly) {
    warn(QStringLiteral("You do not have the access to delete files on the device."));
    return;
  }
  DeviceRequests* device = parentView()->Config() ? parentView()->Config()->as<DeviceRequests>() : nullptr;
  if (!device) return;
  const int segment = viewDataSegment();
  dlfiles::SegmentFiles& s = mSegmentFiles[static_cast<size_t>(segment)];
  ui::TreeView& tree = tvDataFiles();
  // The number of checked files sets the length of the progress bar. It can include the file being
  // written, which is skipped later, so the bar may end short of its maximum.
  int c = 0;
  for (int k = 2; k <= tree.Nodes.Count(); ++k)
    if (tree.Nodes(k).Checked()) ++c;
  const bool logging = segment < static_cast<int>(mSegmentConfig.size()) &&
                       mSegmentConfig[static_cast<size_t>(segment)].EnableLogging == 1;
  ui::FormRef<frmDataLogger> self(this);
  ui::FormRef<ui::Form> box;
  ui::ProgressBar* bar = nullptr;
  ui::Label* line = nullptr;
  if (c > 0) {
    auto* progress = new ui::Form(QStringLiteral("frmMyMsgBox"));
    progress->setCaption(QStringLiteral("Data Logger"));
    line = &progress->addLabel(kLabel, 0, QString());
    bar = &progress->addProgressBar(QStringLiteral("ProgressBar1"));
    bar->setMin(0);
    bar->setMax(c);
    progress->setWindowFlag(Qt::WindowStaysOnTopHint);
    progress->Show(false);
    box = progress;
  }
  bool changed = false;
  {
    // The long time-out lives in a block of its own, so it ends before the segment is listed
    // again.
    const ReplyTimeoutRaise timeout(gComm(), ReplyTimeoutRaise::SetTo{kDeleteTimeout});
    // The names of the checked files, taken before any request: the tree is rebuilt afterwards.
    std::vector<std::pair<int, QByteArray>> chosen;
    for (int k = 2; k <= tree.Nodes.Count(); ++k) {
      // The reverse of the order in BuildFileTree: node 2 is file 0. Nodes past the end of the
      // listing have no name to delete and end the loop.
      const int f = k - 2;
      if (f >= s.DataFileCount) break;
      // The file being written is never deleted, checked or not.
      if (logging && f == s.DataFileCount - 1) continue;
      if (tree.Nodes(k).Checked()) chosen.emplace_back(f, s.DataFiles[static_cast<size_t>(f)].Name);
    }
    for (const auto& [f, name] : chosen) {
      const QString shown = dlfiles::shownName(name);
      if (box) {
        line->setCaption(QStringLiteral("Deleting data file ") + shown);
        bar->setValue(std::min(bar->Value() + 1, bar->Max()));
      }
      // Lets the progress window paint its new text before the request starts. The person can also
      // close the logger window here, so it is tested before the next file is touched.
      app::doEvents();
      if (!self) return;
      const bool deleted = dataloggerreq::deleteFile(*device, segment, name);
      if (!self) return;
      if (!deleted) {
        warn(QStringLiteral("Delete data file ") + shown + QStringLiteral(" FAILED."));
        // The first refusal ends the run and leaves the remaining files alone. Files deleted
        // before it have already set `changed`, so the segment is still listed again.
        break;
      }
      changed = true;
    }
  }
  if (!self) return;
  if (changed) {
    // The listing is read anew rather than edited, because the file indexes, directory positions
    // and space figures all depend on it. Both trees are then rebuilt from the result.
    ReadDirectory(segment);
    if (!self) return;
    BuildFileTree(segment);
    GetDataFileInfo(segment);
    if (!self) return;
    BuildDataPointTree(segment);
  }
  auto& mode = control<ui::CheckBox>(QStringLiteral("chkDeleteFiles"), -1);
  mode.setValue(0);
  deleteModeClicked();
  if (box) box->Unload();
  enableViewData();
}

// --- reading a data file ------------------------------------------------------------------------

frmHistoryDisplay_960* frmDataLogger::ReadDataFile(int segment, const QDateTime& start, const QDateTime& end) {
  if (segment < 0 || segment >= dlfiles::kSegments) return nullptr;
  const ui::Node selected = tvDataFiles().SelectedItem();
  if (!selected || !selected.Key().startsWith(QLatin1Char('d'))) return nullptr;
  const int f = keyNumber(selected.Key());
  const dlfiles::SegmentFiles& s = mSegmentFiles[static_cast<size_t>(segment)];
  if (f < 0 || f >= s.DataFileCount) return nullptr;
  // Tested before the viewer is created, so a description that cannot be used gives a message and
  // no empty window.
  const QString fault = dlfiles::descriptionFault(s);
  if (!fault.isEmpty()) {
    warn(refusedDescriptionText(segment, fault));
    return nullptr;
  }
  DeviceRequests* device = nullptr;
  if (!mViewFromFile) {
    device = online() && parentView()->Config() ? parentView()->Config()->as<DeviceRequests>() : nullptr;
    if (!device) return nullptr;
  }
  // The checked points, taken once: a later change of the tree does not change this read.
  ui::TreeView& points = tvDataFilePoints();
  // Two views of the same choice. With points 0 and 3 checked out of five, `shown` is true at 0
  // and 3, which tells the reader what to decode, and shownPoints is {0, 3}, which gives the
  // titles of grid columns 3 and 4.
  std::vector<bool> shown(static_cast<size_t>(s.PointCount), false);
  std::vector<int> shownPoints;
  for (int i = 0; i < s.PointCount; ++i) {
    const ui::Node n = points.Nodes.find(QStringLiteral("P%1S%2").arg(i).arg(segment));
    if (n && n.Checked()) {
      shown[static_cast<size_t>(i)] = true;
      shownPoints.push_back(i);
    }
  }
  const int c = static_cast<int>(shownPoints.size());

  auto* viewer = new frmHistoryDisplay_960();
  viewer->mParentView = std::dynamic_pointer_cast<clsView>(mParentView);
  ui::FormRef<frmHistoryDisplay_960> window(viewer);
  mLastViewer = viewer;
  viewer->setCaption(QStringLiteral("Data Logger History"));
  const QString general = QLocale().dateTimeFormat(QLocale::ShortFormat);
  viewer->label(0).setCaption(QStringLiteral("Start Time: ") + QLocale().toString(start, general));
  viewer->label(1).setCaption(QStringLiteral("End Time: ") + QLocale().toString(end, general));
  // Actions on the records stay hidden while rows are still arriving. The Close button serves as
  // Stop meanwhile, and goOn looks at m_AskedToStop before each read.
  viewer->button(frmHistoryDisplay_960::kSelectNew).setVisible(false);
  viewer->button(frmHistoryDisplay_960::kSave).setVisible(false);
  viewer->button(frmHistoryDisplay_960::kPlot).setVisible(false);
  viewer->button(frmHistoryDisplay_960::kPrintPreview).setVisible(false);
  viewer->button(frmHistoryDisplay_960::kClose).setCaption(QStringLiteral("Stop"));
  viewer->m_AskedToStop = false;
  ui::Grid& g = viewer->grid();
  ui::setMousePointer(*g.widget(), ui::MousePointer::Hourglass);
  QString format = QString::fromLatin1(kGridFormat);
  for (int i = 0; i < c; ++i) format += QString::fromLatin1(kValueFormat);
  g.setRows(2);
  g.Clear();
  g.setFormatString(format);
  // Three leading columns come before the points: the row number, the stamp in seconds and the
  // stamp as text.
  g.setCols(c + 3);
  g.setRows(kRowStep);
  g.setFixedRows(1);
  g.setFixedCols(1);
  // Room for the three lines of a title, a row number of five digits and a whole time stamp.
  const QFontMetrics metrics(g.widget()->font());
  g.setRowHeight(0, std::max(600, ui::pixelsToTwips(3 * metrics.lineSpacing() + 8)));
  g.setColWidth(0, ui::pixelsToTwips(metrics.horizontalAdvance(QStringLiteral("000000")) + 12));
  // The stamp in seconds is written to every row but has no width, so the person sees only the
  // readable stamp beside it.
  g.setColWidth(1, 0);
  g.setColWidth(2, ui::pixelsToTwips(metrics.horizontalAdvance(historyread::stampText(0)) + 16));
  // The selection runs from column 3 to c + 2, all the point titles, and the repeat style applies
  // the alignment to the whole of it. The style is set back at once so that later cell changes
  // touch one cell. With no points there is no such range.
  if (c > 0) {
    g.setRow(0);
    g.setCol(3);
    g.setColSel(c + 2);
    g.setFillStyle(ui::Grid::kFillRepeat);
    g.setCellAlignment(Qt::AlignCenter);
    g.setFillStyle(ui::Grid::kFillSingle);
  }
  g.setRow(1);
  g.setCol(2);
  for (int j = 0; j < c; ++j) {
    const ui::Node n = points.Nodes.find(QStringLiteral("P%1S%2").arg(shownPoints[static_cast<size_t>(j)]).arg(segment));
    QStringList parts = n ? n.Text().split(QLatin1Char(',')) : QStringList();
    if (!parts.isEmpty()) parts.removeFirst();
    g.setTextMatrix(0, j + 3, parts.join(rt::kCrLf));
  }
  viewer->showAsChild();
  // The window appears before the first read, so its Stop can be used from the start. It can also
  // be closed already here, which ends the read without a result.
  app::doEvents();
  if (!window) return nullptr;

  // The read keeps its own copy of the segment's record: the window may list it again meanwhile.
  const dlfiles::SegmentFiles files = s;
  dlread::DataRead read;
  read.segment = segment;
  read.files = &files;
  read.file = files.DataFiles[static_cast<size_t>(f)];
  read.shown = shown;
  read.from = dlfiles::stampOf(start);
  read.to = dlfiles::stampOf(end);
  // The naming function holds its own shared pointer, so the view lives as long as the function
  // does, even if a window lets go of it during the read. Without the option or a view, no naming
  // function is set.
  std::shared_ptr<clsView> view = viewer->mParentView;
  if (gDisplayTLP() == 1 && view)
    read.tlpName = [view](int t, int l, int p) {
      return FormFuncs::TLPtoString(view.get(), TLPRecord{static_cast<qint16>(t), static_cast<qint16>(l), static_cast<qint16>(p)});
    };
  // The next free grid row. Row 0 holds the titles, so the first record goes to row 1, and k is
  // also the row count needed once the read is over.
  int k = 1;
  read.row = [&](qint64 stamp, const QStringList& values) {
    if (!window) return;
    ui::Grid& grid = window->grid();
    // Rows are added in steps rather than one for each record. The grid starts with rows 0 to
    // 9999, so when k reaches 10000 it grows to 20000 rows.
    if (k >= grid.Rows()) grid.setRows(grid.Rows() + kRowStep);
    grid.setTextMatrix(k, 0, QString::number(k));
    grid.setTextMatrix(k, 1, QString::number(stamp));
    grid.setTextMatrix(k, 2, historyread::stampText(stamp));
    for (int j = 0; j < values.size(); ++j) grid.setTextMatrix(k, j + 3, values[j]);
    ++k;
  };
  ui::FormRef<frmDataLogger> self(this);
  read.goOn = [&] {
    // Handling events here is what lets a press of Stop or the closing of a window take effect
    // during a long read. All three conditions are therefore tested after it, not before.
    app::doEvents();
    return window && self && !window->m_AskedToStop;
  };
  dlread::ReadResult result;
  if (mViewFromFile) {
    dlread::LocalSource local(mLocalDirectory);
    result = dlread::readData(local, read);
    local.close();
  } else {
    dlread::ModuleSource module(*device);
    result = dlread::readData(module, read);
  }
  // From here on only the viewer and local values are used, because the logger window may have
  // closed during the read. Without the viewer there is nothing left to finish.
  if (!window) return nullptr;
  ui::Grid& grid = window->grid();
  ui::setMousePointer(*grid.widget(), ui::MousePointer::Default);
  // The unused rows of the last step are cut off: after three records k is 4, the title row and
  // three rows.
  grid.setRows(std::max(k, 1));
  if (result.end == dlread::ReadEnd::Failed) {
    // The rows read stay; the window keeps its Stop, which closes it.
    warn(result.error);
    return window.get();
  }
  // Reached when the read finished and also when it was stopped, so the rows gathered up to a stop
  // can be plotted and printed too.
  for (int b : {frmHistoryDisplay_960::kPlot, frmHistoryDisplay_960::kPrintPreview}) {
    window->button(b).setVisible(true);
    window->button(b).setEnabled(true);
  }
  window->button(frmHistoryDisplay_960::kClose).setCaption(QStringLiteral("&Close"));
  return window.get();
}

// --- local copies ---------------------------------------------------------------------------------

void frmDataLogger::ViewDataFromFile(const QString& sFile) {
  control<ui::TextBox>(kTextBox, kLocalDirectoryBox).setText(QString());
  // Everything held for the module is replaced by empty entries for all segments, and the view is
  // let go, so nothing from a device mixes with the local copies.
  mSegmentFiles.assign(dlfiles::kSegments, {});
  mSegmentConfig.assign(dlfiles::kSegments, {});
  mNumSegments = dlfiles::kSegments;
  mViewFromFile = true;
  mLocalDirectory.clear();
  mParentView.reset();
  auto* main = dynamic_cast<ui::TabStrip*>(findControl(kTabControl, 0));
  auto* strip = dynamic_cast<ui::TabStrip*>(findControl(kTabControl, kViewDataTabs));
  if (main) {
    for (int t = 0; t < main->Tabs(); ++t) main->setTabVisible(t, t == kViewDataPage);
    main->setTabEnabled(kViewDataPage, true);
    main->setTab(kViewDataPage);
  }
  // These buttons save to a device, which local copies do not have. Each is looked up with
  // findControl and tested, so one that is not there is passed over.
  for (int b : {kButtonOK, kButtonApply, kButtonUpdate})
    if (ui::Control* button = findControl(kCommandButton, b)) button->setVisible(false);
  ui::Frame& local = control<ui::Frame>(kFrame, kLocalFrame);
  local.setCaption(QStringLiteral("View Data from File"));
  local.setVisible(true);
  control<ui::CommandButton>(kCommandButton, kBrowseButton).setEnabled(true);
  ui::FormRef<frmDataLogger> self(this);
  if (!sFile.isEmpty()) {
    std::array<dlfiles::SegmentFiles, dlfiles::kSegments> segments;
    QStringList errors;
    // The path may name a folder or a file in it, and the whole folder is listed either way. An
    // empty result means the path names neither.
    mLocalDirectory = dlread::listLocalFolder(sFile, segments, errors);
    if (mLocalDirectory.isEmpty()) {
      warn(QDir::toNativeSeparators(sFile) +
           QStringLiteral(" cannot be found: it was moved or deleted. Choose a data logger file (.dat) kept on the PC."));
    } else {
      control<ui::TextBox>(kTextBox, kLocalDirectoryBox).setText(mLocalDirectory);
      for (int s = 0; s < dlfiles::kSegments; ++s) {
        mSegmentFiles[static_cast<size_t>(s)] = segments[static_cast<size_t>(s)];
        // The number of points in the description file stands in for the configuration that a
        // module would give. The other configuration fields keep their defaults, so no local
        // segment counts as logging.
        mSegmentConfig[static_cast<size_t>(s)].PointsConfigured = segments[static_cast<size_t>(s)].PointCount;
      }
      for (const QString& e : errors) warn(e);
      if (!self) return;
    }
  }
  // The first segment with both points and data files is the one opened. Segments lacking either
  // stay visible but disabled, so the person can see that the folder has nothing to show for them.
  int firstTab = -1;
  if (strip) {
    for (int s = 0; s < dlfiles::kSegments; ++s) {
      const dlfiles::SegmentFiles& seg = mSegmentFiles[static_cast<size_t>(s)];
      strip->setTabVisible(s, true);
      strip->setTabCaption(s, QStringLiteral("Segment %1").arg(s + 1));
      const bool on = seg.PointCount > 0 && seg.DataFileCount > 0;
      strip->setTabEnabled(s, on);
      if (on && firstTab < 0) firstTab = s;
    }
    if (firstTab >= 0) strip->setTab(firstTab);
  }
  Load();
  if (!self) return;
  if (!isVisible()) {
    // The function keeps its own copy of the reference and tests it, so it does nothing if it runs
    // after the window is gone.
    ui::showInMainArea(this, [self] {
      if (self) self->raise();
    });
    if (!self) return;
  }
  busy_ = false;
  // With no usable segment there is nothing to refresh from, so the trees and labels are emptied
  // here. Otherwise they would go on showing the files looked at before.
  if (firstTab >= 0) {
    refreshViewDataSegment();
  } else {
    tvDataFiles().Nodes.Clear();
    tvDataFilePoints().Nodes.Clear();
    showFileLabels({});
    control<ui::Label>(kLabel, kLoggingLabel).setVisible(false);
  }
}
