// The flagship history display: the device read (segment configuration,
// device header, blocks of entries by opcode 139 command 1), the grid and
// its sorting, the buttons, and the history file save and display.
#include "logview/frm_history_display_960.h"
#include "formkit/write_failure.h"

#include "app/clock.h"
#include "device/device_exchange.h"
#include "device/device_requests.h"
#include "dictionary/config_source.h"
#include "dictionary/device_identity.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "logview/history_blocks.h"
#include "history/history_errors.h"
#include "logview/history_files.h"
#include "logview/history_report.h"
#include "logview/log_reports.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "shell/window_ids.h"
#include "views/views.h"

#include <QFontMetrics>
#include <QPointer>

using namespace KivReadWriteSupport;

namespace {

// Fills one shared grid either from a live device or from a saved history file, and keeps the
// segment table, point selection, device header and history type so that what is shown can be
// saved again. A live read walks the checked points of the selection tree segment by segment: it
// reads the segment's log size and index, writes the headings, then requests blocks of entries and
// places each segment's columns to the right of the previous ones. Reading happens on the calling
// thread with events pumped in between, so buttons can be pressed mid-read. A press then only sets
// a flag, which the loops test, and a QPointer to the window tells them whether it still exists.
constexpr qint16 kSegmentPointType = 124;
constexpr qint16 kClockPointType = 136;
// The size of the minute log is fixed here, while the sizes of the other two logs come from the
// segment configuration.
constexpr int kMinuteEntries = 60;
// Columns 0 to 2 hold the row number, the raw time stamp and the readable time, so a segment's
// point k (from 1) goes to column offset + k + 2.
constexpr int kFirstValueColumn = 3;
// How often a file's read repaints the grid it fills.
constexpr qint64 kRepaintMs = 250;
// A value column's entry in the grid's format string.
const char* const kValueFormat = "|>                       ";

// The empty middle entry is the column for the raw stamp, which SetupTheGrid hides.
const char* const kFormat = "^          ||^Date/Time                     ";

// Searches the list from the front and returns the first match; a missing key gives a null string,
// not an error.
QString valueOf(const PointValues& values, const QString& key) {
  for (const auto& [k, v] : values)
    if (k == key) return v;
  return {};
}

// Looks up keys of the segment configuration only: parameter 3 reads "124.3". The range test is
// written in the negative so that NaN, which fails every comparison, also ends as 0 and does not
// reach the conversion.
qint32 numberOf(const PointValues& values, int parameter) {
  const double v = FormFuncs::StringToDouble(valueOf(values, QStringLiteral("124.%1").arg(parameter)));
  if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
  return rt::cLng(v);
}

// Reads the digits straight after the first occurrence of the letter: "S2P14" with P gives 14.
// Without the letter, or with no digit behind it, the result is -1, so callers must check or clamp
// it before using it as an index.
int numberAfter(const QString& key, QChar letter) {
  const int at = key.indexOf(letter);
  if (at < 0) return -1;
  int n = 0;
  bool any = false;
  for (int i = at + 1; i < key.size() && key[i].isDigit(); ++i) {
    n = n * 10 + key[i].digitValue();
    any = true;
  }
  return any ? n : -1;
}

// One column of such a type switches off the end-of-data stamp test in ReadPointHistory for the
// whole segment.
bool isTimeType(int archiveType) { return archiveType == 1 || archiveType == 2 || archiveType == 65 || archiveType == 67; }

}  // namespace

frmHistoryDisplay_960::frmHistoryDisplay_960()
    : HistoryDisplay(win::frmHistoryDisplay_960.toString(), QString::fromLatin1(kFormat)) {
  // Plot stays hidden until a device read or a file display begins.
  button(kPlot).setVisible(false);
}

frmHistoryDisplay_960::~frmHistoryDisplay_960() = default;

// Null when there is no selection form or when it is of another kind; callers must test the
// result.
FlagshipHistoryChoice* frmHistoryDisplay_960::choice() const {
  return dynamic_cast<FlagshipHistoryChoice*>(m_HistorySelectForm.get());
}

// Without a configuration store or an identity the larger number is used, so an unknown device
// gets at least as many columns as a known one.
int frmHistoryDisplay_960::valueColumns() const {
  // A device of series 1 archives up to 240 points a segment, the others 200.
  const ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
  const DeviceIdentity* identity = data ? data->as<DeviceIdentity>() : nullptr;
  return !identity || identity->KivSeries() == 1 ? kMaxHistoryPointsPerSegment : 200;
}

void frmHistoryDisplay_960::SetupTheGrid() {
  // Value columns right-aligned, their blanks the room they start with.
  QString format = QString::fromLatin1(kFormat);
  for (int c = 0; c < valueColumns(); ++c) format += QString::fromLatin1(kValueFormat);
  ui::Grid& g = grid();
  g.setFormatString(format);
  // Zero width hides the raw stamp, which stays in the grid as text beside the readable time.
  g.setColWidth(1, 0);
  mSortOrder.assign(static_cast<std::size_t>(g.Cols()), 2);
  mSortOrder[1] = -1;
  centreHeadings(kFirstValueColumn);
}

// Selects the header cells from the given column to the last and lets the repeat fill style apply
// one alignment to them all. The fill style must go back to single, or later cell settings would
// spread over the selection. The former current cell is restored, held within the grid's present
// size.
void frmHistoryDisplay_960::centreHeadings(int from) {
  ui::Grid& g = grid();
  if (from >= g.Cols()) return;
  const int row = g.Row(), col = g.Col();
  g.setRow(0);
  g.setCol(from);
  g.setColSel(g.Cols() - 1);
  g.setFillStyle(ui::Grid::kFillRepeat);
  g.setCellAlignment(Qt::AlignCenter);
  g.setFillStyle(ui::Grid::kFillSingle);
  g.setRow(std::min(row, g.Rows() - 1));
  g.setCol(std::min(col, g.Cols() - 1));
}

// Two rows are the header and one blank row. Clearing comes before SetupTheGrid, which writes the
// headings and formats anew.
void frmHistoryDisplay_960::PrepareHistoryGrid() {
  sortCode_ = 4;
  ui::Grid& g = grid();
  g.setRows(2);
  g.Clear();
  SetupTheGrid();
  // Three header lines fit whatever the font.
  g.setRowHeight(0, std::max(600, ui::pixelsToTwips(3 * QFontMetrics(font()).lineSpacing() + 8)));
  g.setRow(1);
  g.setCol(2);
}

// Takes over the selection, shows the window and runs the whole read before returning. A cancelled
// read can still count as a success: the rows read so far stay and can be saved. Errors thrown by
// the read are reported here and turned into false.
bool frmHistoryDisplay_960::DisplayHistoryFromKiv(qint16 iHistoryType, qint16 iHeaderType) {
  m_AskedToCancel = false;
  askedToClose_ = false;
  fileName_.clear();
  button(kPlot).setVisible(true);
  for (int b : {kPlot, kSelectNew, kSave, kPrintPreview}) button(b).setEnabled(false);
  button(kClose).setCaption(QStringLiteral("&Cancel"));
  if (FlagshipHistoryChoice* select = choice()) {
    // The handed-over copy of the points serves the whole read and a later save; the per-segment
    // counts are repeated in the segment table.
    points_ = select->handOver();
    for (int s = 0; s < kHistorySegments; ++s)
      segments_[static_cast<std::size_t>(s)].NumConfiguredPoints = points_.gHistoryPointCount[static_cast<std::size_t>(s)];
  }
  PrepareHistoryGrid();
  if (ui::Form* select = m_HistorySelectForm.get()) select->Hide();
  showAsChild();
  QPointer<frmHistoryDisplay_960> self(this);
  beginRead();
  // The window may be gone after this step, so no member may be touched before the check.
  if (!self) return false;
  bool result = false;
  try {
    result = ReadHistoryFromKiv(iHistoryType, iHeaderType);
  } catch (const rt::Error& e) {
    historyerror::report(*this, "ReadHistoryFromKiv", e);
    result = false;
  }
  if (!self) return result;
  if (result) {
    button(kSave).setEnabled(true);
    const FlagshipHistoryChoice* select = choice();
    sortCode_ = !select || select->SortOption() < 1 ? 4 : 3;
  }
  endRead();
  button(kSelectNew).setEnabled(true);
  button(kClose).setCaption(QStringLiteral("&Close"));
  // A close asked for during the read is carried out only now, when no read loop is running on
  // this object any more.
  if (askedToClose_ && !m_AskedToCancel) Unload();
  return result;
}

// The offset carries the number of value columns already used from one segment to the next. With 3
// points checked in the first segment and 2 in the second, the first fills columns 3 to 5, the
// second 6 and 7, and the grid ends with 8 columns.
bool frmHistoryDisplay_960::ReadHistoryFromKiv(qint16 iHistoryType, qint16 iHeaderType) {
  historyType_ = iHistoryType;
  const QString start = historytext::historyTypeName(iHistoryType) + QStringLiteral(":  ");
  if (!showDeviceHeader(start, start)) return false;
  int offset = 0;
  int total = 0;
  FlagshipHistoryChoice* select = choice();
  if (!select) return false;
  ui::TreeView& tree = select->tree();
  for (int i = 1; i <= tree.Nodes.Count(); ++i) {
    ui::Node top = tree.Nodes(i);
    // The node list is flat and holds children too; only top nodes stand for segments, and their
    // points are reached through Child and Next.
    if (top.Parent().isValid()) continue;
    // Element 0 is reserved for the count and the point numbers follow from element 1, all as
    // bytes; hence the clamping to 0 to 255.
    std::vector<std::uint8_t> list{0};
    for (ui::Node c = top.Child(); c.isValid(); c = c.Next()) {
      if (!c.Checked()) continue;
      list.push_back(static_cast<std::uint8_t>(std::clamp(numberAfter(c.Key(), QLatin1Char('P')), 0, 255)));
    }
    list[0] = static_cast<std::uint8_t>(std::min<std::size_t>(list.size() - 1, 255));
    if (list[0] == 0) continue;
    const int segment = numberAfter(top.Key(), QLatin1Char('S'));
    if (segment < 0 || segment >= kHistorySegments || !ReadSegmentInfo(segment, iHistoryType)) {
      ui::msgBox(QStringLiteral("Read Segment Configuration FAILED."), ui::Buttons::OK, ui::Icon::None);
      return false;
    }
    // The columns follow the checked points, however many the device's series shows.
    growColumns(offset + list[0] + kFirstValueColumn);
    // k counts checked points and picks the column, while j counts every child and picks the point
    // record. If only the third child is checked, its heading goes to the column for k = 1 but
    // comes from record 2.
    int k = 0;
    int j = 0;
    for (ui::Node c = top.Child(); c.isValid(); c = c.Next(), ++j) {
      if (!c.Checked()) continue;
      ++total;
      ++k;
      QString header;
      if (iHeaderType == 0) {
        const QString text = c.Text();
        // Drops the text up to the first comma and turns the other commas into line breaks: "1,
        // A,B" becomes A above B. Text without a comma is kept whole, because indexOf gives -1 and
        // the cut then starts at 0.
        header = text.mid(text.indexOf(QLatin1Char(',')) + 1).trimmed();
        header.replace(QLatin1Char(','), QLatin1Char('\r'));
      } else {
        const HistoryPointRecord& r = points_.gHistoryPointSelection[static_cast<std::size_t>(segment)]
                                                                    [static_cast<std::size_t>(std::min(j, kMaxHistoryPointsPerSegment - 1))];
        header = r.PointTag + QLatin1Char('\r') + r.UserTag + QLatin1Char('\r') + r.ArchiveTypeName;
      }
      grid().setTextMatrix(0, offset + k + 2, header);
      widenFor(offset + k + 2, header);
    }
    if (!ReadPointHistory(segment, iHistoryType, offset, list)) {
      ui::msgBox(QStringLiteral("Read Point History FAILED.\r\nView History TERMINATED."), ui::Buttons::OK, ui::Icon::None);
      return false;
    }
  }
  if (grid().Rows() > 2) {
    for (int b : {kPlot, kSelectNew, kSave, kPrintPreview}) button(b).setEnabled(true);
    button(kClose).setCaption(QStringLiteral("&Close"));
  }
  // Cuts off the value columns set up in advance that no checked point uses.
  grid().setCols(total + kFirstValueColumn);
  return true;
}

// Fills the table entry that ReadPointHistory relies on, so it must succeed first for the same
// segment. Segments count from 0 here but from 1 in the point request.
bool frmHistoryDisplay_960::ReadSegmentInfo(int segment, qint16 iHistoryType) {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return false;
  try {
    const std::optional<PointValues> values = FormFuncs::tellReadFailure(config->GetPointData(kSegmentPointType, static_cast<qint16>(segment + 1)));
    if (!values || values->isEmpty()) return false;
    HistorySegmentRecord& s = segments_[static_cast<std::size_t>(segment)];
    s.Description = valueOf(*values, QStringLiteral("124.0"));
    // Clamping before the narrowing keeps an out-of-range number at the nearest limit instead of
    // letting it wrap.
    s.SegmentSize = static_cast<qint16>(std::clamp<qint32>(numberOf(*values, 1), -32768, 32767));
    s.Entries[0] = kMinuteEntries;
    s.Entries[1] = numberOf(*values, 3);
    s.Entries[2] = numberOf(*values, 4);
    s.Index[0] = 0;
    s.Index[1] = numberOf(*values, 5);
    s.Index[2] = numberOf(*values, 6);
    s.PeriodicSampleRate = static_cast<qint16>(std::clamp<qint32>(numberOf(*values, 7), -32768, 32767));
    s.ContractHour = static_cast<qint16>(std::clamp<qint32>(numberOf(*values, 8), -32768, 32767));
    if (iHistoryType == 0) {
      if (const std::optional<PointValues> clock = FormFuncs::tellReadFailure(config->GetPointData(kClockPointType, 1))) {
        const int minute = rt::cInt(FormFuncs::StringToDouble(valueOf(*clock, QStringLiteral("136.1")))) + 1;
        // The index is one past the clock's minute and wraps at the hour: minute 17 gives 18,
        // minute 59 gives 60 and so 0. If the clock cannot be read, the 0 set above stays.
        s.Index[0] = minute >= kMinuteEntries || minute < 0 ? 0 : minute;
      }
    }
  } catch (const rt::Error& e) {
    historyerror::report(*this, "ReadSegmentInfo", e, ui::Icon::Warning);
    return false;
  }
  return true;
}

// Only ever widens the grid. New columns take the width of the last existing one, and only their
// headings are centred.
void frmHistoryDisplay_960::growColumns(int columns) {
  ui::Grid& g = grid();
  const int before = g.Cols();
  if (columns <= before) return;
  g.setCols(columns);
  const int width = g.ColWidth(before - 1);
  for (int c = before; c < columns; ++c) {
    g.setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    g.setColWidth(c, width);
  }
  centreHeadings(before);
}

// A number that is not found gives slot 0, so the result is always a valid index but does not tell
// a miss from a match in the first slot.
int frmHistoryDisplay_960::FindPointSlot(int segment, int pointNumber) const {
  const auto& records = points_.gHistoryPointSelection[static_cast<std::size_t>(segment)];
  for (int p = 0; p < kMaxHistoryPointsPerSegment; ++p)
    if (records[static_cast<std::size_t>(p)].PointNumber == pointNumber) return p;
  return 0;
}

void frmHistoryDisplay_960::widenFor(int col, const QString& text) { widenColumn(col, text); }

// Reads one segment into the grid, with c as the number of value columns already taken; it is
// raised by n only on success. Returns false for a bad log index, a missing configuration or a
// failed exchange, and true when the read was merely stopped early.
bool frmHistoryDisplay_960::ReadPointHistory(int segment, qint16 t, int& c, const std::vector<std::uint8_t>& list) {
  const int n = list.empty() ? 0 : list[0];
  const HistorySegmentRecord& seg = segments_[static_cast<std::size_t>(segment)];
  const qint32 entries = t >= 0 && t < historytype::kCount ? seg.Entries[static_cast<std::size_t>(t)] : 0;
  const qint32 index = t >= 0 && t < historytype::kCount ? seg.Index[static_cast<std::size_t>(t)] : 0;
  // Block requests are computed from these two numbers, so the index must lie in 0 to entries - 1
  // and the size must fit 16 bits. An empty log passes and takes no rows.
  if (entries > 0 && (index < 0 || index >= entries || entries > 0xFFFF)) {
    ui::msgBox(QStringLiteral("The device gave log index %1 for a log of %2 entries.").arg(index).arg(entries),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return false;
  if (entries > 0) grid().setRows(entries + 1);
  if (n > 0) growColumns(c + n + kFirstValueColumn);
  std::vector<int> archive(static_cast<std::size_t>(n + 1), 0);
  bool timeType = false;
  for (int j = 1; j <= n; ++j) {
    const int a = points_.gHistoryPointSelection[static_cast<std::size_t>(segment)]
                                               [static_cast<std::size_t>(FindPointSlot(segment, list[static_cast<std::size_t>(j)]))]
                                                   .ArchiveType;
    archive[static_cast<std::size_t>(j)] = a;
    timeType = timeType || isTimeType(a);
  }
  QPointer<frmHistoryDisplay_960> self(this);
  int r = 0;
  bool stop = false;
  for (const historyread::Block& block : historyread::blocksOf(entries, index, n)) {
    if (stop) break;
    const int m = block.entries;
    // A request carries a limited number of points, so one block may need several requests. Each
    // group starts again from row r and fills further columns of the same rows.
    for (int first = 1; first <= n && !stop;) {
      const int k = std::min(n - first + 1, historyread::kMostPointsPerRequest);
      const std::vector<std::uint8_t> group(list.begin() + first, list.begin() + first + k);
      const DeviceReply reply =
          exchange(supported(config->as<DeviceRequests>()), opcode::kHistory, historyread::blockRequest(segment, t, block, group));
      if (!reply.answered()) {
        // The window can vanish during the exchange, and the message is shown only if it is still
        // there.
        if (self) ui::msgBox(QStringLiteral("Read History from device FAILED."), ui::Buttons::OK, ui::Icon::None);
        return false;
      }
      if (!self) return false;
      const int entryBytes = 4 + 4 * k;
      // Checked before any byte is used, since the loop below indexes without bounds tests. An
      // entry is a 4-byte stamp plus 4 bytes per point: 10 entries of 2 points need 120 bytes
      // after the reply's lead-in.
      if (reply.size() < historyread::kFirstEntryByte + m * entryBytes) {
        ui::msgBox(QStringLiteral("Read History from device FAILED."), ui::Buttons::OK, ui::Icon::None);
        return false;
      }
      // This local must outlive the loop, because rx points into its bytes.
      const QByteArray data = reply.data();
      const auto* rx = reinterpret_cast<const std::uint8_t*>(data.constData());
      int row = r;
      // Goes through the reply backwards, so its last entry gets the first free row: with 3
      // entries and r = 0, entry 2 lands in row 1 and entry 0 in row 3.
      for (int e = m - 1; e >= 0; --e) {
        const int at = historyread::kFirstEntryByte + e * entryBytes;
        // The stamp is sent low byte first. Widening to unsigned before the shift avoids signed
        // overflow when the top byte is 128 or more.
        const quint32 stamp = quint32(rx[at]) | (quint32(rx[at + 1]) << 8) | (quint32(rx[at + 2]) << 16) |
                              (quint32(rx[at + 3]) << 24);
        // This stamp marks the end of the usable entries and stops the read. With a time-type
        // column in the segment the test is skipped and such entries are shown like the others.
        if (stamp == 946684800u && !timeType) {
          stop = true;
          break;
        }
        ++row;
        if (row >= grid().Rows()) grid().setRows(row + 1);
        grid().setTextMatrix(row, 0, QString::number(row));
        grid().setTextMatrix(row, 1, QString::number(stamp));
        grid().setTextMatrix(row, 2, historyread::stampText(stamp));
        for (int j = 0; j < k; ++j) {
          const QString text = historyread::valueText(archive[static_cast<std::size_t>(first + j)], &rx[at + 4 * (j + 1)]);
          const int col = c + first + j + 2;
          widenFor(col, text);
          grid().setTextMatrix(row, col, text);
        }
      }
      // The next group fills the same rows.
      if (first + k > n || stop) r = std::max(r, row);
      first += k;
      app::doEvents();
      if (!self) return false;
      // If the stop comes while groups of a block are still to be read, r has not moved yet, so
      // the row count set at the end drops that half-filled block.
      if (m_AskedToCancel || askedToClose_) stop = true;
    }
  }
  c += n;
  grid().setRows(r + 1);
  return true;
}

// Sorting treats columns from the first value column on as values, apart from the heading named
// here.
void frmHistoryDisplay_960::sortOn(int row, int col) {
  sortOnHeading(row, col, kFirstValueColumn, {QStringLiteral("FST TIME")}, sortCode_);
}

void frmHistoryDisplay_960::cmdButton_Click(int index) {
  if (inButton_) return;
  if (index == kClose) {
    // Cancel and Close act while a read runs, outside the guard.
    const QString caption = button(kClose).Caption();
    if (busyReading()) {
      // The caption decides what the press means during a read: Cancel keeps the window and the
      // rows read, Close also has the window unloaded once the read returns.
      if (caption.contains(QLatin1String("Cancel")))
        m_AskedToCancel = true;
      else
        askedToClose_ = true;
      return;
    }
    // Outside a read, a Stop press only sets the flag and restores the caption; a further press is
    // needed to close.
    if (caption.contains(QLatin1String("Stop"))) {
      m_AskedToStop = true;
      button(kClose).setCaption(QStringLiteral("&Close"));
      return;
    }
    Unload();
    return;
  }
  QPointer<frmHistoryDisplay_960> self(this);
  inButton_ = true;
  // The press may destroy the window, so self is tested after it and before the member is written.
  // While the guard is set, further presses are ignored, including Close.
  if (runPress(index, historyType_) && self) inButton_ = false;
}

// The content refers to the segment and point tables by pointer, so they must stay unchanged until
// saveHistoryFile returns.
bool frmHistoryDisplay_960::saveTo(const QString& path) {
  historyfile::Content content;
  content.historyType = historyType_;
  content.header = mKivHeader;
  content.segments = &segments_;
  content.points = &points_;
  return saveHistoryFile(path, content);
}

void frmHistoryDisplay_960::save() {
  const QString path = saveHistoryAs(historytext::historyTypeName(historyType_).toUpper(),
                                     [this](const QString& p) { return saveTo(p); });
  // An empty path leaves the remembered file name as it was.
  if (!path.isEmpty()) fileName_ = path;
}

// Sets up the grid as for a device read, but the rows come from the file. The file name is
// remembered and Plot enabled only after a complete read, as a cancelled one returns false.
bool frmHistoryDisplay_960::DisplayHistoryFromFile(const QString& sFile) {
  m_AskedToCancel = false;
  fileName_.clear();
  button(kPlot).setVisible(true);
  for (int b : {kPlot, kSelectNew, kSave, kPrintPreview}) button(b).setEnabled(false);
  PrepareHistoryGrid();
  return displayFile(sFile, QStringLiteral("a history file"), kPrintPreview, [&] {
    beginRead();
    const bool read = ReadHistoryFromFile(sFile);
    if (read) {
      fileName_ = sFile;
      button(kPlot).setEnabled(true);
    }
    return read;
  });
}

bool frmHistoryDisplay_960::ReadHistoryFromFile(const QString& sFile) {
  // The file's header goes into a local first, so a failed or cancelled read leaves the stored
  // device header and history type untouched.
  historyfile::Header header;
  grid().setRedraw(false);
  QPointer<frmHistoryDisplay_960> self(this);
  int rowsSeen = 0;
  qint64 shown = app::msecs();
  bool read = false;
  try {
    read = historyfile::ReadHistoryFromFile(
        sFile, grid(), header,
        [&] {
          // Events run every hundredth row, so Cancel and Close can be
          // pressed; the grid repaints there only when a quarter of a second
          // has passed since it last did, as a repaint costs more than a
          // hundred rows do.
          if (++rowsSeen % 100 == 0) {
            const bool repaint = app::msecs() - shown >= kRepaintMs;
            if (repaint) grid().setRedraw(true);
            app::doEvents();
            if (!self) return false;
            if (repaint) {
              grid().setRedraw(false);
              shown = app::msecs();
            }
          }
          return !m_AskedToCancel && !askedToClose_;
        },
        [this](int col, const QString& text) { widenFor(col, text); });
  } catch (...) {
    if (self) grid().setRedraw(true);
    // Redrawing is switched back on before the error travels on; otherwise the grid would stay
    // frozen.
    throw;
  }
  if (!self) return false;
  grid().setRedraw(true);
  if (!read) return false;
  mKivHeader = header.header;
  historyType_ = header.historyType;
  const QString start = historytext::historyTypeName(header.historyType) + QStringLiteral(":  ");
  label(0).setCaption(titleLine(start, mKivHeader));
  label(1).setCaption(uploadLine(mKivHeader));
  setCaption(start + rt::abbreviatePath(sFile));
  return true;
}
