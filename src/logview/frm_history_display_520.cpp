// The history viewer of the mid and single-box series: the hand-over from
// the selection, the reads of every history kind into the grid, the buttons
// and their states, sorting, and the stop and close protocol of a read that
// yields to the event loop.
#include "logview/frm_history_display_520.h"
#include "dictionary/point_type_numbers.h"
#include "formkit/write_failure.h"

#include "app/clock.h"
#include "device/history_requests.h"
#include "device/kiv_history_entries.h"
#include "device/kiv_log_pointers.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "logview/frm_history_select_452.h"
#include "logview/frm_history_select_520.h"
#include "history/history_errors.h"
#include "logview/history_files.h"
#include "logview/history_report.h"
#include "logview/history_walk_520.h"
#include "logview/log_reports.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "logview/shared_windows.h"
#include "views/views.h"

#include <QFontMetrics>
#include <QPointer>
#include <cmath>
#include "device/device_opcodes.h"

#include "dictionary/device_types.h"

using namespace KivReadWriteSupport;

namespace {

// Column 0 holds the row number, column 1 the stamp in seconds (hidden) and column 2 the stamp as
// text. The k-th chosen point, counted from 1, therefore stands in column k + 2.
constexpr int kFirstValueColumn = 3;
constexpr int kMinuteEntries = 60;
constexpr int kPeriodicEntries = 840;
// One heading row and 20 rows below it. The caption table in readMinMaxHistory and the row numbers
// in its cell list depend on this layout.
constexpr int kMinMaxRows = 21;
constexpr int kTagBatch = 18;
constexpr int kAreaPoints = 30;
constexpr int kAreas = 3;
// A minute reply carries its index in byte 7 and sixty 4-byte values from byte 8, so it must be at
// least 8 + 4 * 60 = 248 bytes long.
constexpr int kMinuteIndexByte = 7;
constexpr int kFirstMinuteValueByte = 8;
// The highest byte that readMinMaxHistory uses is number 51, hence 52 bytes.
constexpr int kMinMaxReplyBytes = 52;

const char* const kHeadFormat = "^         ||^Date/Time                     ";
const char* const kPointFormat = "|>                       ";

// A periodic point of these archive types has a newest position of its own, kept in HistoryPeriod,
// instead of sharing the log's index. ReadPointHistory chooses the way of reading by this test.
bool isFstArchive(int archiveType) { return archiveType >= 64 && archiveType <= 66; }

// Device types whose minute index names the entry written last rather than the next.
bool minuteIndexIsLast(qint16 t) {
  return devfamily::isSingleBoxOrKiv610(t) || devfamily::isMarlix237(t) || devfamily::isDistrictRegulator(t);
}

// Grid times in the one fixed pattern, whatever the locale: the history file parses them back.
QString stampText(const QDateTime& at) { return at.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")); }

// Seconds since 1970 held in 64 bits: stamps past 2038 keep their time.
qint64 secondsOf(const QDateTime& at) { return QDateTime(at.date(), at.time(), Qt::UTC).toSecsSinceEpoch(); }
// The reverse of secondsOf. Both treat the clock time as if it were UTC, so the computer's time
// zone never shifts a stamp: 86400 gives 01/02/1970 00:00:00 everywhere.
QDateTime dateOf(qint64 seconds) {
  const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
  return QDateTime(utc.date(), utc.time());
}

// Takes the four bytes from `at` on. The index isn't checked here, so callers test the length of
// the reply first.
QString floatText(const std::vector<std::uint8_t>& reply, int at) {
  return entryText(0, {reply[static_cast<std::size_t>(at)], reply[static_cast<std::size_t>(at + 1)],
                       reply[static_cast<std::size_t>(at + 2)], reply[static_cast<std::size_t>(at + 3)]});
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Where a history point is read: refused with a clear error when it lies outside the device's areas.
HistoryLocation locate(qint16 kivType, int point) {
  // With RAM areas the valid points are 0 to 3 * 30 - 1 = 89. Otherwise they end below
  // kHistoryStampPoint, which readLogHistory reads for the time stamps. The message counts points
  // from 1.
  const int limit = usesHistoryRamAreas(kivType) ? kAreas * kAreaPoints : kHistoryStampPoint;
  if (point < 0 || point >= limit)
    throw rt::Error(rt::kInvalidArgument,
                    QStringLiteral("History point %1 lies outside the device's history areas.").arg(point + 1));
  return historyLocationOf(kivType, point);
}

void failed(const char* text, ui::Icon icon) { ui::msgBox(QString::fromLatin1(text), ui::Buttons::OK, icon); }

}  // namespace

frmHistoryDisplay_520::frmHistoryDisplay_520()
    : HistoryDisplay(logviewwin::frmHistoryDisplay_520().toString(), QString::fromLatin1(kHeadFormat)) {}

frmHistoryDisplay_520::~frmHistoryDisplay_520() = default;

void frmHistoryDisplay_520::formQueryUnload(bool& cancel, int) {
  // The close box while reading: the read stops, and the window closes when it has.
  if (busyReading()) {
    // DisplayHistoryFromKiv looks at this flag when the read has ended and then unloads the
    // window. Letting the close through now would take the window away underneath the running
    // read.
    m_CloseWhenDone = true;
    cancel = true;
  }
}

// Copies the chosen points into this window, where the reads change them (HistoryPeriod,
// ParameterName) and saveTo later writes them. Row 1 of the selection holds the extended history's
// points, row 0 those of the other kinds.
void frmHistoryDisplay_520::copySelection(qint16 iHistoryType) {
  const int row = iHistoryType == historytype::kExtended ? 1 : 0;
  mPointSelection.clear();
  mNumConfiguredPoints = 0;
  // The mid-series selection keeps its records itself; the single-box one in the program's table.
  if (auto* select520 = dynamic_cast<frmHistorySelect_520*>(m_HistorySelectForm.get())) {
    const HistoryHandOver& h = select520->handOver();
    // The count sets the end of the range copied below. The clamp turns a negative count into 0
    // and keeps a large one within the maximum for a segment.
    mNumConfiguredPoints = std::clamp<qint16>(h.gHistoryPointCount[static_cast<std::size_t>(row)], 0,
                                              kMaxHistoryPointsPerSegment);
    const auto& records = h.gHistoryPointSelection[static_cast<std::size_t>(row)];
    mPointSelection.assign(records.begin(), records.begin() + mNumConfiguredPoints);
  } else {
    mNumConfiguredPoints = std::clamp<qint16>(gHistoryPointCount()[static_cast<std::size_t>(row)], 0,
                                              kMaxHistoryPointsPerSegment);
    const auto& records = gHistoryPointSelection()[static_cast<std::size_t>(row)];
    mPointSelection.assign(records.begin(), records.begin() + mNumConfiguredPoints);
  }
}

// Brings the grid back to the heading, one empty row and the three fixed columns.
// ReadHistoryFromKiv adds a column for each chosen point, so columns of an earlier selection must
// be gone by then.
void frmHistoryDisplay_520::SetupHistoryGrid() {
  mSortOrder520 = 4;
  ui::Grid& g = grid();
  g.setRows(2);
  g.setCols(kFirstValueColumn);
  g.Clear();
  g.setFormatString(QString::fromLatin1(kHeadFormat));
  g.setColWidth(1, 0);
  // Three header lines fit whatever the font.
  g.setRowHeight(0, std::max(600, ui::pixelsToTwips(3 * QFontMetrics(font()).lineSpacing() + 8)));
  g.setRow(1);
  g.setCol(2);
}

// Runs a whole read: it takes over the selection, shows the window, reads, and brings the buttons
// back. The read yields to the event loop, so Stop, Close or the end of the view can come in
// between; these set flags that are acted on here at the end.
bool frmHistoryDisplay_520::DisplayHistoryFromKiv(qint16 iHistoryType) {
  QPointer<frmHistoryDisplay_520> self(this);
  try {
    m_AskedToCancel = false;
    m_CloseWhenDone = false;
    askedToClose_ = false;
    // These stay off during the read. ReadHistoryFromKiv turns Plot, Save and Print Preview on
    // again if there is something to show, and Select New comes back below after any read.
    for (int b : {kPlot, kSelectNew, kSave, kPrintPreview}) button(b).setEnabled(false);
    // The caption is more than text: cmdButton_Click looks for "Stop" in it to tell a stop from a
    // close.
    button(kClose).setCaption(QStringLiteral("&Stop"));
    copySelection(iHistoryType);
    SetupHistoryGrid();
    if (ui::Form* select = m_HistorySelectForm.get()) select->Hide();
    showAsChild();
    if (!self) return false;
    beginRead();
    if (!self) return false;
    bool result = false;
    // An error inside the read is caught here and not by the outer handler, so that the buttons
    // are still restored and a waiting request to close is still carried out.
    try {
      result = ReadHistoryFromKiv(iHistoryType);
    } catch (const rt::Error& e) {
      if (self)
        historyerror::report(*this, "ReadHistoryFromKiv", e);
      result = false;
    }
    if (!self) return result;
    // Must come before Unload, because formQueryUnload cancels a closing while busyReading()
    // holds.
    endRead();
    button(kSelectNew).setEnabled(true);
    button(kClose).setCaption(QStringLiteral("&Close"));
    // The view's closing always takes the window; the close box only when Stop was not pressed too.
    if (askedToClose_ || (m_CloseWhenDone && !m_AskedToCancel)) Unload();
    return result;
  } catch (const rt::Error& e) {
    if (self)
      historyerror::report(*this, "DisplayHistoryFromKiv", e, ui::Icon::Warning);
    if (self) endRead();
    return false;
  }
}

// k counts from 1, as element 0 of the list is the number of points. With the list {2, 0, 5}, k =
// 2 gives mPointSelection[5].
const HistoryPointSelectionRecord& frmHistoryDisplay_520::chosen(const std::vector<int>& pointList, int k) const {
  return mPointSelection[static_cast<std::size_t>(pointList[static_cast<std::size_t>(k)])];
}

// The entries come oldest first and the grid shows the newest on top, so they are written in
// reverse. With firstRow 10 and count 3, entry 2 goes to row 11 and entry 0 to row 13.
void frmHistoryDisplay_520::showEntries(int firstRow, int col, int archiveType,
                                        const std::vector<std::array<std::uint8_t, 4>>& entries, int count) {
  for (int e = count - 1; e >= 0; --e) {
    const QString text = entryText(archiveType, entries[static_cast<std::size_t>(e)]);
    grid().setTextMatrix(firstRow + count - e, col, text);
    widenColumn(col, text);
  }
}

// Looks for the meter run whose tag equals the point's tag and reads that meter's parameter 2. If
// bit 1 is set there, the point is named K-FACTOR. If a read fails or no tag matches, the name
// stays as it was.
void frmHistoryDisplay_520::applyKFactorRule(HistoryPointSelectionRecord& r) {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  if (!config) return;
  // The view's own count of meters, not the active view's.
  const int count = config->NumPoints(pointtype::kMeterRun, true);
  if (count <= 0) return;
  ParameterList tags;
  // Meter runs are numbered from 1. The tags of all of them are asked for in one read and compared
  // afterwards.
  for (int j = 0; j < count; ++j) tags.push_back({{pointtype::kMeterRun, static_cast<qint16>(j + 1), 0}, {}});
  if (FormFuncs::tellReadFailure(config->ReadValues(tags)) != 0) return;
  for (const ParameterEntry& t : tags) {
    if (config->ValueText(t).trimmed() != r.PointTag) continue;
    ParameterList options = parameterList({{pointtype::kMeterRun, t.key.PointNumber, 2}});
    if (FormFuncs::tellReadFailure(config->ReadValues(options)) == 0 && FormFuncs::IsBitSet(1, leadingNumberOf(options[0].value)))
      r.ParameterName = QStringLiteral("K-FACTOR");
    return;
  }
}

// Builds the columns, then reads the positions and the values. It returns false when the header,
// the positions or the log pointers couldn't be read, or when the window is closing. Once the
// point read has been tried it returns true, even if that failed: the user has been told, and rows
// already read stay in the grid.
bool frmHistoryDisplay_520::ReadHistoryFromKiv(qint16 iHistoryType) {
  QPointer<frmHistoryDisplay_520> self(this);
  mHistoryType = iHistoryType;
  const QString start = historytext::historyTypeName(iHistoryType) + QStringLiteral(":  ");
  if (!showDeviceHeader(start, start, true) || askedToClose_) return false;

  // The point list: element 0 the count, then the chosen records' places.
  std::vector<int> pointList{0};
  std::vector<int> fstRecords;
  const qint16 kivType = mParentView->KivType();
  for (int p = 0; p < static_cast<int>(mPointSelection.size()); ++p) {
    HistoryPointSelectionRecord& r = mPointSelection[static_cast<std::size_t>(p)];
    if (!r.Selected) continue;
    pointList.push_back(p);
    // The list's own size less the count element: after the third chosen point it has 4 elements
    // and the count is 3.
    pointList[0] = static_cast<int>(pointList.size()) - 1;
    // Has to happen before the heading is written below, since the heading shows the parameter
    // name.
    if (devfamily::isMarlix237(kivType) && r.ParameterName == QLatin1String("LOFLOW")) {
      applyKFactorRule(r);
      if (!self || askedToClose_) return false;
    }
    const int col = pointList[0] + 2;
    if (grid().Cols() <= col) grid().setCols(col + 1);
    // The point's values right-aligned, its heading (below) centred.
    grid().setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    // The three heading lines are separated by carriage returns; SetupHistoryGrid made the heading
    // row high enough for them.
    grid().setTextMatrix(0, col, r.PointTag + QLatin1Char('\r') + r.ParameterName + QLatin1Char('\r') + r.ArchiveTypeName);
    // setCellAlignment works on the current cell, so the heading cell is made current first. After
    // the loop the current cell goes back to the first data row.
    grid().setRow(0);
    grid().setCol(col);
    grid().setCellAlignment(Qt::AlignCenter);
    widenColumn(col, grid().TextMatrix(0, col));
    if (isFstArchive(r.ArchiveType)) fstRecords.push_back(p);
  }
  grid().setRow(1);
  grid().setCol(2);
  // ReadFstPointHistory starts each column at its HistoryPeriod, so the positions are read from
  // the device anew before any values are.
  if (iHistoryType == historytype::kPeriodic && !fstRecords.empty()) {
    if (!refreshFstPositions(fstRecords)) {
      if (self && !askedToClose_) failed("Read history point Period Location FAILED.", ui::Icon::Warning);
      return false;
    }
    if (!self || askedToClose_) return false;
  }
  bool pointers = false;
  try {
    pointers = ReadHistoryPointers();
  } catch (const rt::Error& e) {
    if (self && !askedToClose_)
      historyerror::report(*this, "ReadHistoryPointers", e);
    pointers = false;
  }
  // Also reached after a caught error, so the window may be gone and is tested before the members
  // are used again.
  if (!self) return false;
  if (!pointers) {
    if (!askedToClose_) failed("Read Segment Configuration FAILED.", ui::Icon::None);
    return false;
  }
  if (pointList[0] > 0) {
    bool read = false;
    try {
      read = ReadPointHistory(iHistoryType, pointList);
    } catch (const rt::Error& e) {
      if (self && !askedToClose_)
        historyerror::report(*this, "ReadPointHistory", e);
      read = false;
    }
    if (!self) return false;
    if (!read && !askedToClose_) failed("Read Point History FAILED.\r\nView History TERMINATED.", ui::Icon::None);
  }
  // The history reads put the row number into column 0, so text in row 1 means that at least one
  // entry arrived, also after a stopped or failed read.
  if (grid().Rows() > 1 && !grid().TextMatrix(1, 0).isEmpty()) {
    for (int b : {kPlot, kSave, kPrintPreview}) button(b).setEnabled(true);
    button(kClose).setCaption(QStringLiteral("&Close"));
  }
  // The columns follow the chosen points, however many.
  grid().setCols(pointList[0] + kFirstValueColumn);
  // The min/max table leaves column 0 empty and so fails the test above. It can be previewed, but
  // Plot and Save stay off.
  if (iHistoryType == historytype::kMinMax) {
    button(kPrintPreview).setEnabled(true);
    button(kClose).setCaption(QStringLiteral("&Close"));
  }
  return true;
}

// Asks the device where each of these points stands in its ring and stores the answer in
// HistoryPeriod. The points are handled in three groups of 30, and a group is sent in batches of
// at most 18.
bool frmHistoryDisplay_520::refreshFstPositions(const std::vector<int>& fstRecords) {
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  HistoryTagSource* tags = config ? config->as<HistoryTagSource>() : nullptr;
  if (!tags) return false;
  QPointer<frmHistoryDisplay_520> self(this);
  const bool areas = usesHistoryRamAreas(mParentView->KivType());
  for (int j = 0; j < kAreas; ++j) {
    std::vector<qint16> numbers;
    std::vector<int> places;
    // Sends the batch gathered so far and empties it. An empty batch counts as success, so the
    // final call after the loop is harmless when nothing is left over.
    const auto send = [&]() {
      if (numbers.empty()) return true;
      QStringList tagList;
      for (std::size_t i = 0; i < numbers.size(); ++i) tagList << QString();
      std::vector<qint16> periods(numbers.size(), 0);
      const rt::Outcome read = tags->GetHistoryTagAndLocation(static_cast<qint16>(areas ? j : 0), numbers, tagList, periods);
      // Tested before mPointSelection is written, because the window may have been destroyed
      // during the request.
      if (!self) return false;
      if (!FormFuncs::tellReadFailure(read).ok()) return false;
      // numbers and places are filled together, so the answer at place i belongs to the point
      // stored at places[i].
      for (std::size_t i = 0; i < places.size() && i < periods.size(); ++i)
        mPointSelection[static_cast<std::size_t>(places[i])].HistoryPeriod = periods[i];
      numbers.clear();
      places.clear();
      return true;
    };
    for (int p : fstRecords) {
      const int number = mPointSelection[static_cast<std::size_t>(p)].PointNumber;
      if (number < kAreaPoints * j || number > kAreaPoints * j + kAreaPoints - 1) continue;
      // A device with areas wants the number within the area: point 47 is sent as 17 to area 1.
      // Other devices get 47 itself, with area 0.
      numbers.push_back(static_cast<qint16>(areas ? number - kAreaPoints * j : number));
      places.push_back(p);
      if (static_cast<int>(numbers.size()) == kTagBatch && !send()) return false;
    }
    // Sends what is left of the group: 20 points make one batch of 18 and one of 2.
    if (!send()) return false;
  }
  return true;
}

// Fills the size and newest index of each kind of log, which the log reads and saveTo use. The
// minute log gets no index here, as each minute reply brings its own.
bool frmHistoryDisplay_520::ReadHistoryPointers() {
  clsAlmEvtHistPointers_520 pointers;
  if (!mParentView || !FormFuncs::tellReadFailure(GetAlarmEventHistoryPointers(pointers, mParentView.get())).ok())
    return false;
  // Clearing first gives a kind the device doesn't have a size of 0, and no entry count from an
  // earlier read remains.
  mNumEntries = {};
  mCurrentIndex = {};
  mNumEntries[historytype::kMinute] = kMinuteEntries;
  mNumEntries[historytype::kPeriodic] = kPeriodicEntries;
  mNumEntries[historytype::kDaily] = pointers.NumDaysDailyHistory;
  const qint16 t = mParentView->KivType();
  if (devfamily::isSmallSeries(t)) {
    // A size given in entries is used as it stands. Otherwise it is worked out from days and the
    // interval in minutes: 10 days at 15 minutes are 10 * 1440 / 15 = 960 entries.
    if (pointers.NumExtendedHistoryEntries != 0) {
      mNumEntries[historytype::kExtended] = pointers.NumExtendedHistoryEntries;
    } else if (pointers.NumDaysExtendedHistory != 0) {
      const auto* select = dynamic_cast<frmHistorySelect_520*>(m_HistorySelectForm.get());
      const qint32 interval = select ? select->ExtendedHistoryInterval() : 0;
      // Covers a missing selection form as well, which gives an interval of 0. The division below
      // needs a positive one.
      if (interval <= 0)
        throw rt::Error(rt::kDivisionByZero,
                        QStringLiteral("The extended history's interval is %1 minutes: its size cannot be known.").arg(interval));
      mNumEntries[historytype::kExtended] =
          static_cast<qint32>(std::nearbyint(pointers.NumDaysExtendedHistory * 1440.0 / interval));
    }
  }
  mCurrentIndex[historytype::kPeriodic] = pointers.HourHistoryPtr;
  mCurrentIndex[historytype::kDaily] = pointers.DayHistoryPtr;
  mCurrentIndex[historytype::kExtended] = pointers.ExtendedHistoryPtr;
  return true;
}

// Picks the way to read by the kind of history. A single FST archive among the chosen periodic
// points is enough to read the whole list column by column, since one shared index no longer fits
// all the columns.
bool frmHistoryDisplay_520::ReadPointHistory(qint16 iHistoryType, const std::vector<int>& pointList) {
  switch (iHistoryType) {
    case historytype::kMinute: return readMinuteHistory(pointList);
    case historytype::kMinMax: return readMinMaxHistory(pointList);
    case historytype::kPeriodic:
      for (std::size_t k = 1; k < pointList.size(); ++k)
        if (isFstArchive(mPointSelection[static_cast<std::size_t>(pointList[k])].ArchiveType)) {
          try {
            return ReadFstPointHistory(pointList);
          } catch (const rt::Error& e) {
            historyerror::report(*this, "ReadFstPointHistory", e, ui::Icon::Warning);
            return false;
          }
        }
      return readLogHistory(iHistoryType, pointList);
    case historytype::kDaily:
    case historytype::kExtended: return readLogHistory(iHistoryType, pointList);
    // An unknown kind reads nothing and counts as success, so no failure message appears.
    default: return true;
  }
}

// Makes one request for each point; the reply holds its full ring of 60 minutes. The time of a
// value isn't sent but follows from its place in the ring and the hour of the upload.
bool frmHistoryDisplay_520::readMinuteHistory(const std::vector<int>& pointList) {
  QPointer<frmHistoryDisplay_520> self(this);
  const int n = pointList[0];
  ui::Grid& g = grid();
  g.setRows(kMinuteEntries + 1);
  g.setCols(n + kFirstValueColumn);
  const QDateTime uploaded = mKivHeader.TimeUploaded;
  const QDateTime hour(uploaded.date(), QTime(uploaded.time().hour(), 0), uploaded.timeSpec());
  const qint16 kivType = mParentView->KivType();
  for (int k = 1; k <= n; ++k) {
    const HistoryPointSelectionRecord& r = chosen(pointList, k);
    locate(kivType, r.PointNumber);
    const auto reply = HistoryRequest(*mParentView, opcode::kMinuteHistory, {static_cast<std::uint8_t>(r.PointNumber)});
    // True although the read was cut short: the window is closing, and the caller must not report
    // a failure.
    if (!self || askedToClose_) return true;
    if (!reply) return false;
    if (static_cast<int>(reply->size()) < kFirstMinuteValueByte + 4 * kMinuteEntries)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The minute history reply is too short."));
    const int m = (*reply)[kMinuteIndexByte];
    if (m >= kMinuteEntries)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The device gave minute index %1 of 60.").arg(m));
    // s is the place after the newest entry. Where the device names the last entry written, it
    // moves on by one: 24 becomes 25, and 59 wraps to 0.
    int s = m;
    if (minuteIndexIsLast(kivType)) s = m + 1 > kMinuteEntries - 1 ? 0 : m + 1;
    int row = 0;
    // j is the minute counted from the start of the upload's hour, and negative values fall in the
    // hour before. For an upload at 10:25 with s = 25, j runs from 24 to -35, which is 10:24 back
    // to 9:25; j = -35 is read from place 25.
    for (int j = s - 1; j >= s - kMinuteEntries; --j) {
      ++row;
      const int index = j < 0 ? j + kMinuteEntries : j;
      if (k == 1) {
        const QDateTime at = hour.addSecs(60LL * j);
        g.setTextMatrix(row, 0, QString::number(row));
        g.setTextMatrix(row, 1, QString::number(secondsOf(at)));
        g.setTextMatrix(row, 2, stampText(at));
      }
      const QString text = floatText(*reply, kFirstMinuteValueByte + 4 * index);
      g.setTextMatrix(row, k + 2, text);
      widenColumn(k + 2, text);
    }
  }
  g.setRows(kMinuteEntries + 1);
  return true;
}

// Fills a fixed table with one request for each point: the current value, then the minimum and
// maximum of today and of yesterday. Its rows have captions in column 2 and no row numbers.
bool frmHistoryDisplay_520::readMinMaxHistory(const std::vector<int>& pointList) {
  QPointer<frmHistoryDisplay_520> self(this);
  const int n = pointList[0];
  ui::Grid& g = grid();
  g.setRows(kMinMaxRows);
  g.setCols(n + kFirstValueColumn);
  static const char* const kCaptions[kMinMaxRows] = {
      "",        "Current Value", "",         "TODAY",    "Min Date", "Min Time",  "Min Value",
      "",        "Max Date",      "Max Time", "Max Value", "",        "YESTERDAY", "Min Date",
      "Min Time", "Min Value",    "",         "Max Date", "Max Time", "Max Value", ""};
  for (int r = 1; r < kMinMaxRows; ++r) g.setTextMatrix(r, 2, QString::fromLatin1(kCaptions[r]));
  const int uploadYear = mKivHeader.TimeUploaded.date().year();
  const int uploadMonth = mKivHeader.TimeUploaded.date().month();
  const qint16 kivType = mParentView->KivType();
  for (int k = 1; k <= n; ++k) {
    const HistoryPointSelectionRecord& r = chosen(pointList, k);
    const HistoryLocation at = locate(kivType, r.PointNumber);
    std::vector<std::uint8_t> data{static_cast<std::uint8_t>(r.PointNumber)};
    // Devices with RAM areas take two bytes, the area and the point within it; the others take the
    // point number alone.
    if (usesHistoryRamAreas(kivType)) data = {static_cast<std::uint8_t>(at.area), static_cast<std::uint8_t>(at.point)};
    const auto reply = HistoryRequest(*mParentView, opcode::kMinMaxHistory, data);
    if (!self || askedToClose_) return true;
    if (!reply) return false;
    if (static_cast<int>(reply->size()) < kMinMaxReplyBytes)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The min/max history reply is too short."));
    const std::vector<std::uint8_t>& b = *reply;
    const int col = k + 2;
    // A date of a later month than the upload's is of the year before (yesterday across New Year).
    const auto date = [&](int month, int day) {
      // For an upload in January 2024, a stamp of month 12 gets the year 2023.
      const int y = uploadYear - (b[month] > uploadMonth ? 1 : 0);
      // The day is padded and the month isn't: month 3, day 7 of 2024 gives "3/07/2024".
      return QString::number(b[month]) + QLatin1Char('/') + two(b[day]) + QLatin1Char('/') + QString::number(y);
    };
    const auto time = [&](int hour, int minute, int second) {
      return QString::number(b[hour]) + QLatin1Char(':') + two(b[minute]) + QLatin1Char(':') + two(b[second]);
    };
    // The rows match kCaptions above. The arguments of date and time are byte places in the reply,
    // not values; each stamp lies there as second, minute, hour, day, month, so today's minimum
    // takes bytes 24 to 28.
    const struct {
      int row;
      QString text;
    } cells[] = {{1, floatText(b, 12)},     {4, date(28, 27)},       {5, time(26, 25, 24)}, {6, floatText(b, 16)},
                 {8, date(33, 32)},         {9, time(31, 30, 29)},   {10, floatText(b, 20)}, {13, date(46, 45)},
                 {14, time(44, 43, 42)},    {15, floatText(b, 34)},  {17, date(51, 50)},     {18, time(49, 48, 47)},
                 {19, floatText(b, 38)}};
    for (const auto& c : cells) {
      g.setTextMatrix(c.row, col, c.text);
      widenColumn(col, c.text);
    }
  }
  return true;
}

// Reads the log in windows, from the newest entry back. Each window's time stamps come first and
// decide how many of its entries are valid; then the same stretch is read for each chosen point.
// Rows are thus complete window by window, and a stop keeps what has been shown.
bool frmHistoryDisplay_520::readLogHistory(qint16 iHistoryType, const std::vector<int>& pointList) {
  QPointer<frmHistoryDisplay_520> self(this);
  const int n = pointList[0];
  const int size = mNumEntries[static_cast<std::size_t>(iHistoryType)];
  const int newest = mCurrentIndex[static_cast<std::size_t>(iHistoryType)];
  const bool daily = iHistoryType == historytype::kDaily;
  // Daily entries lie behind kDailyHistoryBase in the entry numbering, so the walk adds this base
  // to their index.
  const int base = daily ? kDailyHistoryBase : 0;
  const int selector = iHistoryType == historytype::kExtended ? kExtendedLogSelector : kStandardLogSelector;
  // The newest index must lie inside the ring, and the last entry number must fit into 16 bits. A
  // log of size 0 skips the test and ends with an empty grid.
  if (size > 0 && (newest < 0 || newest >= size || base + size > 0x10000))
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The device gave index %1 for a log of %2 entries.").arg(newest).arg(size));
  const qint16 kivType = mParentView->KivType();
  // Each point is checked before the first request, so a bad one ends the read before any row is
  // written.
  for (int k = 1; k <= n; ++k) locate(kivType, chosen(pointList, k).PointNumber);
  ui::Grid& g = grid();
  if (size > 0) g.setRows(size + 1);
  g.setCols(n + kFirstValueColumn);
  // One object serves all the windows, so the stamps are followed from the upload time back
  // through the whole log and not afresh for each window.
  HistoryStampWalk stamps(mKivHeader.TimeUploaded);
  ringwalk::RingWalk walk({size, newest, base}, historywalk::kWindowEntries);
  int rowsWritten = 0;
  bool stop = false;
  while (!stop) {
    const std::optional<historywalk::Window> w = walk.next();
    if (!w) break;
    qint16 sent = 0;
    const auto entries = ReadHistoryEntries(*mParentView, kHistoryStampPoint, w->count, w->start, selector, &sent);
    if (!self || askedToClose_) return true;
    if (!entries) {
      // Only the device's refusal of the first daily window means there is none.
      if (daily && rowsWritten == 0 && isDeviceRefusal(sent)) {
        failed("There is no daily history currently available.", ui::Icon::Information);
        return true;
      }
      failed("Read History from device FAILED.", ui::Icon::Warning);
      return false;
    }
    const int first = rowsWritten;
    int kept = 0;
    // Goes from the window's newest entry to its oldest. The first entry without a usable stamp
    // ends the log: neither it nor anything older is shown, though the values of the entries kept
    // are still read below.
    for (int e = w->count - 1; e >= 0; --e) {
      const std::optional<quint32> seconds = entrySeconds(stamps, (*entries)[static_cast<std::size_t>(e)]);
      if (!seconds) {
        stop = true;
        break;
      }
      ++kept;
      const int row = first + kept;
      if (row >= g.Rows()) g.setRows(row + 1);
      g.setTextMatrix(row, 0, QString::number(row));
      g.setTextMatrix(row, 1, QString::number(*seconds));
      g.setTextMatrix(row, 2, stampText(dateOf(*seconds)));
    }
    // For a window of 30 entries from 100 with 12 stamps kept, the values are read from 100 + 30 -
    // 12 = 118, which is 118 to 129.
    rowsWritten += kept;
    // The kept stamps are the window's newest: the values start where they do.
    const int valueStart = w->start + w->count - kept;
    for (int k = 1; k <= n && kept > 0; ++k) {
      const HistoryPointSelectionRecord& r = chosen(pointList, k);
      const auto values = ReadHistoryEntries(*mParentView, r.PointNumber, kept, valueStart, selector);
      if (!self || askedToClose_) return true;
      if (!values) {
        failed("Read History from device FAILED.", ui::Icon::None);
        return false;
      }
      showEntries(first, k + 2, r.ArchiveType, *values, kept);
      // Lets the user's Stop or Close come through and the grid repaint. The window may be gone
      // afterwards, so self is tested before anything else.
      app::doEvents();
      if (!self || askedToClose_) return true;
      // Points not yet read leave their cells empty in this window's rows; the rows themselves
      // stay.
      if (stopAsked()) {
        stop = true;
        break;
      }
    }
  }
  // Cuts off the rows that were set aside and not filled. With no entries just the heading
  // remains, and ReadHistoryFromKiv then leaves Plot and Save off.
  g.setRows(rowsWritten + 1);
  return true;
}

// Reads points that each stand at a position of their own. Entries in the same row needn't be of
// the same time, so no time stamps are read and the time column is hidden; the rows are merely
// numbered.
bool frmHistoryDisplay_520::ReadFstPointHistory(const std::vector<int>& pointList) {
  QPointer<frmHistoryDisplay_520> self(this);
  const int n = pointList[0];
  const int size = mNumEntries[historytype::kPeriodic];
  const int newest = mCurrentIndex[historytype::kPeriodic];
  if (newest < 0 || newest >= size)
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The device gave index %1 for a log of %2 entries.").arg(newest).arg(size));
  const qint16 kivType = mParentView->KivType();
  // Walk 0 produces the row numbers, starting at the log's own index; walk k belongs to the k-th
  // chosen point and starts at its HistoryPeriod.
  std::vector<historywalk::ColumnWalk> columns{historywalk::ColumnWalk(size, newest)};
  for (int k = 1; k <= n; ++k) {
    const HistoryPointSelectionRecord& r = chosen(pointList, k);
    locate(kivType, r.PointNumber);
    if (r.HistoryPeriod < 0 || r.HistoryPeriod >= size)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("History point %1 stands at period %2, outside 0 to %3.")
                                                    .arg(r.PointNumber + 1)
                                                    .arg(r.HistoryPeriod)
                                                    .arg(size - 1));
    columns.emplace_back(size, r.HistoryPeriod);
  }
  ui::Grid& g = grid();
  g.setColWidth(2, 0);
  g.setRows(size + 1);
  g.setCols(n + kFirstValueColumn);
  bool any = true;
  // Each round reads one window for each unfinished column, so the columns grow side by side. The
  // loop ends after a round that found them all done.
  while (any) {
    any = false;
    for (int q = 0; q <= n; ++q) {
      historywalk::ColumnWalk& column = columns[static_cast<std::size_t>(q)];
      if (column.done()) continue;
      any = true;
      // Taken before next(), which moves the walk on; afterwards it would no longer be the row
      // where this window begins.
      const int firstRow = column.rowsDone();
      const historywalk::Window w = column.next();
      if (q == 0) {
        for (int e = 0; e < w.count; ++e) {
          const int row = firstRow + 1 + e;
          if (row >= g.Rows()) g.setRows(row + 1);
          g.setTextMatrix(row, 0, QString::number(row));
        }
      } else {
        const HistoryPointSelectionRecord& r = chosen(pointList, q);
        const auto values = ReadHistoryEntries(*mParentView, r.PointNumber, w.count, w.start);
        if (!self || askedToClose_) return true;
        if (!values) {
          failed("Read History from device FAILED.", ui::Icon::None);
          return false;
        }
        showEntries(firstRow, q + 2, r.ArchiveType, *values, w.count);
      }
      app::doEvents();
      if (!self || askedToClose_ || stopAsked()) return true;
    }
  }
  return true;
}

void frmHistoryDisplay_520::sortOn(int row, int col) {
  sortOnHeading(row, col, kFirstValueColumn, {QStringLiteral("FST SECOND"), QStringLiteral("FST MINUTE")},
                mSortOrder520);
}

void frmHistoryDisplay_520::cmdButton_Click(int index) {
  // The event loop runs below while a press is being handled, so a second click could enter here;
  // it is ignored.
  if (inButton_) return;
  QPointer<frmHistoryDisplay_520> self(this);
  inButton_ = true;
  bool unload = false;
  if (index == kClose) {
    // During a read the window can't be unloaded directly. A flag is set instead, and
    // DisplayHistoryFromKiv acts on it when the read has returned.
    if (busyReading()) {
      if (button(kClose).Caption().contains(QLatin1String("Stop")))
        m_AskedToCancel = true;
      else
        m_CloseWhenDone = true;
    } else {
      unload = true;
    }
  } else if (!runPress(index, mHistoryType)) {
    // Select New: the selection's OK reads again while this handler is still on the stack, so Stop must work then.
    return;
  }
  if (!self) return;
  // Runs while inButton_ is still set, so clicks that piled up during the press are dropped
  // instead of starting another one.
  app::doEvents();
  if (!self) return;
  inButton_ = false;
  if (unload) Unload();
}

// Writes the log in the form of a single segment: segment 0 carries the sizes, indexes and points,
// and the other segments stay empty.
bool frmHistoryDisplay_520::saveTo(const QString& path) {
  std::array<HistorySegmentRecord, kHistorySegments> segments{};
  HistorySegmentRecord& s = segments[0];
  s.SegmentSize = 1;
  s.NumConfiguredPoints = mNumConfiguredPoints;
  for (int t = 0; t < historytype::kCount; ++t) {
    s.Entries[static_cast<std::size_t>(t)] = mNumEntries[static_cast<std::size_t>(t)];
    s.Index[static_cast<std::size_t>(t)] = mCurrentIndex[static_cast<std::size_t>(t)];
  }
  auto points = std::make_unique<HistoryHandOver>();
  points->gHistoryPointCount[0] = mNumConfiguredPoints;
  // Fits because copySelection limited the number of points to the maximum for a segment.
  std::copy(mPointSelection.begin(), mPointSelection.end(), points->gHistoryPointSelection[0].begin());
  historyfile::Content content;
  content.historyType = mHistoryType;
  content.header = mKivHeader;
  // content holds plain pointers to segments and points, so both have to live until
  // saveHistoryFile returns.
  content.segments = &segments;
  content.points = points.get();
  return saveHistoryFile(path, content);
}

void frmHistoryDisplay_520::save() {
  saveHistoryAs(historytext::historyTypeName(mHistoryType).toUpper(),
                [this](const QString& path) { return saveTo(path); });
}
