// The history viewer of the mid and single-box series: the window walks of
// its logs, and the whole road a person takes (View > History > From
// Device, points chosen, OK) against the simulated device over TCP
// loopback: periodic logs with empty entries, daily logs the device has not
// kept, minute rows by device type, min/max byte positions, FST points read
// from their own positions, sorting, and Stop, the close box and the view's
// closing in the middle of a slowed read.
#include "common/page_sheet.h"
#include "common/layout_check.h"
#include "common/ring_spans.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <cstring>

#include "chart/trend_chart.h"
#include "logview/frm_history_chart.h"
#include "logview/frm_history_display_520.h"
#include "logview/frm_history_select_452.h"
#include "logview/frm_history_select_520.h"
#include "logview/history_walk_520.h"
#include "shell/tree_window.h"
#include "sim_clock.h"
#include "sim_history_520.h"
#include "sim_history_points.h"
#include "sim_history_tags.h"
#include "ui/controls.h"
#include "ui/clipboard.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/tree_view.h"
#include "common/press.h"

namespace shelltest {
namespace {

using historywalk::Window;

// Spreads the walk of a ring of `size` slots, whose first slot has the number `base`, into a list
// of windows (first slot, count), so that a test can compare them by index.
std::vector<Window> walkOf(int size, int newest, int base) {
  return testring::spansOf(ringwalk::RingWalk({size, newest, base}, historywalk::kWindowEntries));
}

// `newest` is the slot one past the newest entry. With 130 the first window is 70 to 129, and slot
// 130 itself, the oldest, comes only in the last window. A window is cut short at slot 0 instead
// of running on into the top of the ring, because one request asks a single run of slots.
TEST(HistoryWalk520, LogsAreWalkedNewestFirstWithoutCrossingTheWrap) {
  struct Case {
    const char* name;
    int size, newest, base;
    std::vector<Window> head;
    Window last;
    int windows;
  };
  // Traced for size 840 and newest 130: 70-129, 10-69, then 0-9 cut at the start of the ring, then
  // 780-839 downwards. The 710 slots from 130 to 839 take twelve windows, the last holding the 50
  // left over, which makes 15. For the daily logs `newest` counts from the base: newest 10 on base
  // 840 gives 840-849, then 850-874.
  const std::vector<Case> cases = {
      {"periodic, newest 130", 840, 130, 0, {{70, 60}, {10, 60}, {0, 10}, {780, 60}, {720, 60}}, {130, 50}, 15},
      {"periodic, newest 810", 840, 810, 0, {{750, 60}}, {810, 30}, 15},
      {"daily of 35, newest 10", 35, 10, 840, {{840, 10}}, {850, 25}, 2},
      {"daily of 90, newest 5", 90, 5, 840, {{840, 5}, {870, 60}}, {845, 25}, 3},
      {"periodic, newest 0", 840, 0, 0, {{780, 60}}, {0, 60}, 14},
  };
  for (const Case& c : cases) {
    const std::vector<Window> w = walkOf(c.size, c.newest, c.base);
    // An ASSERT, since the lines below index the list and take its last element, which need the
    // windows to be there.
    ASSERT_EQ(static_cast<int>(w.size()), c.windows) << c.name;
    for (std::size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(w[i], c.head[i]) << c.name << " window " << i;
    EXPECT_EQ(w.back(), c.last) << c.name;
    // The counts have to add up to the ring's size: a slot asked twice or left out between the
    // checked head and the last window would change the sum.
    int total = 0;
    for (const Window& x : w) total += x.count;
    EXPECT_EQ(total, c.size) << c.name;
  }
  // No log: nothing to ask.
  EXPECT_TRUE(walkOf(0, 0, 0).empty());
}

// The same walk for one column with a position of its own, taken window by window through done()
// and next(). Position 130 gives the windows of the periodic case above. Position 0 has nothing
// below it, so the walk starts at the top of the ring, at 780, and ends with 0-59.
TEST(HistoryWalk520, AnFstColumnIsWalkedFromItsOwnPosition) {
  struct Case {
    int position;
    std::vector<Window> head;
    Window last;
  };
  for (const Case& c : std::vector<Case>{{130, {{70, 60}, {10, 60}, {0, 10}, {780, 60}}, {130, 50}},
                                         {0, {{780, 60}, {720, 60}}, {0, 60}}}) {
    historywalk::ColumnWalk walk(840, c.position);
    std::vector<Window> w;
    while (!walk.done()) w.push_back(walk.next());
    for (std::size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(w[i], c.head[i]) << c.position << " window " << i;
    EXPECT_EQ(w.back(), c.last) << c.position;
    int total = 0;
    for (const Window& x : w) total += x.count;
    EXPECT_EQ(total, 840) << c.position;
  }
}

using testwait::settle;

// Fixture for reads against the simulated device. A test calls connect() to start the device and
// the program, then view520() to go through the menu and the selection, and looks at the grid, at
// the requests the device received and at said(). Tests with several cases connect afresh for each
// one.
class HistoryDisplay520 : public ShellFixture, public testsim::SimSession {
 protected:
  // Tests with several cases call this themselves after each case, and the framework calls it
  // again at the end, so it has to work when nothing is open any more. The forms go first, then
  // the tree windows, then the main window with the base fixture, and the session last.
  void TearDown() override {
    for (const char* name : {"frmHistoryDisplay_520", "frmHistorySelect_520", "frmHistorySelect_452"})
      while (ui::Form* f = ui::loadedFormAs<ui::Form>(QString::fromLatin1(name))) {
        // Unload() can be refused. Without the break a form that stays loaded would be found by
        // name again and the loop would not end.
        f->Hide();
        if (!f->Unload()) break;
      }
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    // The clock was built on the device, so it is dropped before the session is ended.
    clock.reset();
    endSession();
  }

  // The persona's device with its history logs, `prepare` run on them before the program connects.
  void connect(const char* name, const std::function<void(kivsim::MidHistory&)>& prepare = {}) {
    // The order matters throughout: the device, its clock, tags, points and logs are all set up
    // before the port is opened, and the program is started last, so that it finds a complete
    // device when it connects.
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(name));
    ASSERT_TRUE(p) << name;
    persona = *p;
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    // The device clock: 05:37 on 2 January 2026 (the upload time, and the year of the stamps).
    clock = std::make_unique<kivsim::DeviceClock>(*device, QDateTime(QDate(2026, 1, 2), QTime(5, 37)));
    clock->keepClockPoint(*store);
    // Assigned afresh, along with the tags and points below, because a test may connect several
    // times in one fixture and nothing from the case before may remain.
    history = kivsim::MidHistory();
    tags = kivsim::HistoryTags();
    kivsim::fillHistoryTags(tags, *p);
    kivsim::installHistoryTagHandlers(*device, tags);
    historyPoints = kivsim::HistoryPoints();
    kivsim::installHistoryPointHandlers(*device, *store, historyPoints);
    // Runs after the logs are reset and before they are installed; done earlier, its settings
    // would be wiped by the assignment above.
    if (prepare) prepare(history);
    history.install(*device, p->reportedType);
    // The port is known only once the simulator listens, so it is put into the program's command
    // line below. Port 0 means that listening failed.
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    window->show();
    settle(200);
    ASSERT_TRUE(gViews().ActiveView());
    // Whatever was said while connecting is dropped, so that said() holds only the messages of the
    // read under test.
    messages->clear();
  }

  // View > History > From Device on the mid series: option `kind` of the
  // selection ("&Minute" 0 ... "&FST" 5), every listed point checked, OK.
  // `during` runs while the read is under way (after `afterRequests` history requests).
  frmHistoryDisplay_520* view520(int kind, const std::function<void(frmHistoryDisplay_520&)>& during = {},
                                 int afterRequests = 0) {
    // The timer is set before the menu is chosen because the selection is answered from the event
    // loop that runs while it is open. If the selection is not there after 100 ms the step does
    // nothing, and the caller sees it from the viewer it gets or does not get.
    QTimer::singleShot(100, [this, kind, during, afterRequests] {
      auto* select = ui::loadedFormAs<frmHistorySelect_520>(QStringLiteral("frmHistorySelect_520"));
      if (!select) return;
      select->chooseKind(kind);
      select->press(frmHistorySelect_520::kSelectAll);
      // This only starts a polling timer, whose first tick needs the event loop. The requests are
      // therefore already cleared by the next line when the counting begins.
      if (during) whenRequests(afterRequests, during);
      // Cleared just before OK, so that tests can compare exact request counts and positions
      // without the traffic of connecting and of filling the selection.
      sim->clearRequests();
      select->press(frmHistorySelect_520::kOK);
    });
    testui::choose(window->menu(QStringLiteral("mnuViewHistory")), 1);
    settle();
    return viewer();
  }

  // Runs `step` on the viewer once the device has had `n` more history requests.
  void whenRequests(int n, const std::function<void(frmHistoryDisplay_520&)>& step) {
    // Polls every 5 ms and runs `step` once. The timer belongs to the main window, so it goes with
    // the window if the count is not reached.
    auto* timer = new QTimer(window.get());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [this, timer, n, step] {
      // Counts both history opcodes, 126 of the minute log and 130 of the others, as a total since
      // the requests were last cleared. With n of 0 the first tick already passes.
      if (requestsOf(130).size() + requestsOf(126).size() < n) return;
      // Stopped before the step runs: pressing Stop or closing a window may let events through,
      // and a running timer would then start the step again. deleteLater() is used because the
      // timer is still inside its own signal.
      timer->stop();
      timer->deleteLater();
      if (frmHistoryDisplay_520* d = viewer()) step(*d);
    });
    timer->start();
  }

  // Finds the viewer by its registry name and gives null when none is loaded. Tests call it again
  // after a close instead of keeping an old pointer.
  static frmHistoryDisplay_520* viewer() {
    return ui::loadedFormAs<frmHistoryDisplay_520>(QStringLiteral("frmHistoryDisplay_520"));
  }

  // The messages since the last clear in one string; empty means that the read went through
  // without a word.
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }

  kivsim::Persona persona;
  std::unique_ptr<kivsim::DeviceClock> clock;
  // The handlers answer from these objects themselves, so a test can still change a tag or a log
  // setting after connecting, as the test of refused positions does.
  kivsim::HistoryTags tags;
  kivsim::HistoryPoints historyPoints;
  kivsim::MidHistory history;
};

// The last full hour before the upload at 05:37. It is in UTC, so steps of 3600 seconds back meet
// no change of the clocks and each row is exactly one hour older.
const QDateTime kLastHour(QDate(2026, 1, 2), QTime(5, 0), Qt::UTC);

TEST_F(HistoryDisplay520, APeriodicLogWithEmptyEntriesStopsAtTheFirstAndKeepsItsValuesInLine) {
  struct Case {
    const char* name;
    int pointer;  // where the writing began
    int hours;
    int rows;
    int requests;  // opcode 130 requests: time stamps and two points per window
  };
  // First case: 810 entries in slots 0 to 809 take 14 windows, each asked for time stamps and two
  // points, 42 requests; the time stamps of window 810-839 are empty and end the read, which makes
  // 43. Second case: slots 810 to 829 are written, so the first window is 770-829 and only its
  // newest 20 entries are kept: one request for time stamps, two for values.
  for (const Case& c : std::vector<Case>{{"810 entries from slot 0: the wrapped window is empty", 0, 810, 810, 14 * 3 + 1},
                                         {"20 entries from slot 810: the first window stops inside", 810, 20, 20, 3}}) {
    SCOPED_TRACE(c.name);
    connect("lattor-fst-history", [&](kivsim::MidHistory& h) {
      h.hourly.setPointer(c.pointer);
      h.fill(kLastHour, c.hours, 90);
    });
    frmHistoryDisplay_520* d = view520(1);
    ASSERT_TRUE(d) << said().toStdString();
    const ui::Grid& g = d->grid();
    EXPECT_EQ(g.Rows(), c.rows + 1);
    EXPECT_EQ(g.Cols(), 3 + 2);
    EXPECT_EQ(requestsOf(130).size(), c.requests);
    // Row r is the r-th newest entry: its time an hour a row back, across New Year, and its values in line.
    for (int r : {1, 2, c.rows}) {
      // Row 1 is the last hour itself. Row 810 is 809 hours, or 33 days and 17 hours, earlier:
      // 11/29/2025 12:00:00, a year before the upload's.
      const QDateTime at = kLastHour.addSecs(-3600LL * (r - 1));
      EXPECT_EQ(g.TextMatrix(r, 2), at.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"))) << "row " << r;
      EXPECT_EQ(g.TextMatrix(r, 1), QString::number(at.toSecsSinceEpoch())) << "row " << r;
      // A stored value is the point's index plus the hour of the run, counted from 0. With 810
      // hours, row 1 holds 809 for the first point and 810 for the second; values shifted against
      // their time stamps would show here.
      EXPECT_EQ(g.TextMatrix(r, 3), QStringLiteral("%1.0000").arg(0 + c.hours - r)) << "row " << r;
      EXPECT_EQ(g.TextMatrix(r, 4), QStringLiteral("%1.0000").arg(1 + c.hours - r)) << "row " << r;
    }
    // The values of a stopped window are asked from the first entry kept.
    const QByteArray last = requestsOf(130).last();
    // Byte 8 is the number of entries asked. In the long case the last request is the time stamps
    // of the empty window of 30; in the short one it is a value request cut down to the 20 entries
    // kept.
    EXPECT_EQ(static_cast<std::uint8_t>(last[8]), c.hours >= 60 ? 30 : c.hours);
    EXPECT_EQ(d->button(frmHistoryDisplay_520::kPlot).Enabled(), true);
    // The same button stops a read while it runs, so its caption tells that the read is over.
    EXPECT_EQ(d->button(frmHistoryDisplay_520::kClose).Caption(), QStringLiteral("&Close"));
    EXPECT_TRUE(d->Caption().startsWith(QStringLiteral("Periodic History:  A"))) << d->Caption().toStdString();
    EXPECT_TRUE(g.TextMatrix(0, 3).startsWith(QStringLiteral("Inlet P\r"))) << g.TextMatrix(0, 3).toStdString();
    // Each point's values right-aligned under its centred heading.
    for (int col : {3, 4}) {
      EXPECT_EQ(g.CellAlignmentAt(0, col), int(Qt::AlignCenter)) << "column " << col;
      EXPECT_EQ(g.CellAlignmentAt(1, col), int(Qt::AlignRight | Qt::AlignVCenter)) << "column " << col;
    }
    EXPECT_TRUE(said().isEmpty()) << said().toStdString();
    // Each case needs a device and a main window of its own, so the whole fixture is taken down
    // here and connect() builds it again.
    TearDown();
    messages->clear();
  }
}

// A refusal of the first window means that the device keeps no daily log, and only that is said.
// Silence or a damaged reply says nothing about the log, so it has to be reported as a failed read
// and ended with the TERMINATED message.
TEST_F(HistoryDisplay520, OnlyTheDevicesRefusalOfTheFirstDailyWindowMeansThereIsNone) {
  struct Case {
    const char* name;
    kivsim::FaultKind fault;
    int days;
    const char* says;
  };
  for (const Case& c : std::vector<Case>{
           {"the device refuses it", kivsim::FaultKind::ErrorReply, 35, "There is no daily history currently available."},
           {"no reply to the first window", kivsim::FaultKind::NoReply, 35, "Read History from device FAILED."},
           {"a reply that fails its check", kivsim::FaultKind::BadCrc, 35, "Read History from device FAILED."},
       }) {
    SCOPED_TRACE(c.name);
    connect("lattor-fst-history", [&](kivsim::MidHistory& h) {
      h.setDailyDays(c.days);
      h.fill(kLastHour, 100, 90);
    });
    sim->setFaultChooser([kind = c.fault](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
        // Picks out the daily windows by the high byte of their first slot: the daily log starts
        // at 840, which is 3 * 256 + 72. All other requests get no fault and are answered as
        // usual.
        if (opcode != 130 || data.size() < 5 || static_cast<std::uint8_t>(data[4]) < 3) return std::nullopt;
        kivsim::Fault f;
        f.kind = kind;
        f.errorCode = 3;
        return f;
      });
    frmHistoryDisplay_520* d = view520(2);
    ASSERT_TRUE(d);
    EXPECT_TRUE(said().contains(QString::fromLatin1(c.says))) << said().toStdString();
    EXPECT_EQ(said().contains(QStringLiteral("View History TERMINATED.")), c.fault != kivsim::FaultKind::ErrorReply)
        << said().toStdString();
    EXPECT_FALSE(d->button(frmHistoryDisplay_520::kPlot).Enabled());
    // After a read that brought nothing there is no plot, but another selection must still be
    // possible.
    EXPECT_TRUE(d->button(frmHistoryDisplay_520::kSelectNew).Enabled());
    // Taken off so that the fault does not outlast its case.
    sim->setFaultChooser({});
    TearDown();
    messages->clear();
  }
}

// The device's minute index means different things by type. At index 37 the newest minute is slot
// 36 on the one persona, where the index is the slot written next, and slot 37 on the other, where
// it is the newest slot itself.
TEST_F(HistoryDisplay520, MinuteRowsFollowTheDevicesMinuteIndexByDeviceType) {
  struct Case {
    const char* persona;
    int lastSlot;  // the minute slot of row 1 for minute index 37
  };
  for (const Case& c : std::vector<Case>{{"233-collect", 36}, {"lattor-fst-history", 37}}) {
    SCOPED_TRACE(c.persona);
    connect(c.persona, [](kivsim::MidHistory& h) {
      h.minuteIndex = 37;
      h.fill(kLastHour, 10, 90);
    });
    frmHistoryDisplay_520* d = view520(0);
    ASSERT_TRUE(d) << said().toStdString();
    const ui::Grid& g = d->grid();
    // Handled by hand, not by an ASSERT, so that a missing column in one device type does not keep
    // the other from being tested.
    if (g.Cols() < 4) {
      ADD_FAILURE() << "no point column";
      TearDown();
      continue;
    }
    ASSERT_EQ(g.Rows(), 61);
    // value(0) gives an empty array when nothing was asked, and the size check below then fails
    // cleanly where indexing an empty list would not.
    const QByteArray request = requestsOf(126).value(0);
    ASSERT_GT(request.size(), 6);
    // The point's number is taken from the request itself, so the expected values fit whichever
    // point the selection listed first.
    const int point = static_cast<std::uint8_t>(request[6]);
    // Row 1 the newest minute of the upload's hour, row 60 the oldest, an hour before.
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("%1.0000").arg(point * 100 + c.lastSlot));
    // The ring of 60 minutes makes the slot after the newest the oldest: 37 after 36, with the
    // remainder bringing slot 59 back to 0. From row 1 to row 60 are 59 steps of a minute.
    const int oldest = (c.lastSlot + 1) % 60;
    EXPECT_EQ(g.TextMatrix(60, 3), QStringLiteral("%1.0000").arg(point * 100 + oldest));
    EXPECT_TRUE(g.TextMatrix(1, 2).endsWith(QStringLiteral(":%1:00").arg(c.lastSlot, 2, 10, QLatin1Char('0'))))
        << g.TextMatrix(1, 2).toStdString();
    EXPECT_EQ(g.TextMatrix(1, 1).toLongLong() - g.TextMatrix(60, 1).toLongLong(), 59 * 60);
    TearDown();
    messages->clear();
  }
}

// The log can be sized in two ways, by the device's entry count or, when it gives days, by days
// and interval: 12 days of 96 quarter hours are 1152. Both are larger than the 1000 entries
// written, so both reads have to stop at the first empty entry and show 1000 rows.
TEST_F(HistoryDisplay520, TheExtendedLogIsSizedByItsCountOrByItsDaysAndInterval) {
  struct Case {
    const char* name;
    int days;  // 0: the device gives the entry count
    int rows;
  };
  // 1200 entries; 12 days of 15-minute entries are 1152 of them.
  for (const Case& c : std::vector<Case>{{"by the entry count", 0, 1000}, {"by days and interval", 12, 1000}}) {
    SCOPED_TRACE(c.name);
    connect("233-extended-history", [&](kivsim::MidHistory& h) {
      h.setExtendedEntries(c.days > 0 ? 1152 : 1200);
      h.extendedDays = c.days;
      h.fill(kLastHour, 1000, 90);
    });
    frmHistoryDisplay_520* d = view520(4);
    ASSERT_TRUE(d) << said().toStdString();
    const ui::Grid& g = d->grid();
    EXPECT_EQ(g.Rows(), c.rows + 1);
    ASSERT_EQ(g.Cols(), 3 + 2);
    // Every request asks the extended log.
    for (const QByteArray& r : requestsOf(130)) EXPECT_EQ(static_cast<std::uint8_t>(r[6]), 1);
    EXPECT_EQ(g.TextMatrix(1, 2), kLastHour.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("%1.0000").arg(0 + 999));
    EXPECT_TRUE(d->Caption().startsWith(QStringLiteral("Extended History:  A"))) << d->Caption().toStdString();
    EXPECT_TRUE(said().isEmpty()) << said().toStdString();
    TearDown();
    messages->clear();
  }
}

// Uploaded on 2 January: yesterday's dates of 31 December are of the year before.
TEST_F(HistoryDisplay520, MinMaxCellsComeFromTheirReplyBytes) {
  connect("lattor-fst-history", [](kivsim::MidHistory& h) {
    h.minMaxToday = QDate(2026, 1, 1);
    h.fill(kLastHour, 10, 90);
  });
  frmHistoryDisplay_520* d = view520(3);
  ASSERT_TRUE(d) << said().toStdString();
  const ui::Grid& g = d->grid();
  ASSERT_EQ(g.Rows(), 21);
  ASSERT_EQ(g.Cols(), 3 + 2);
  struct Cell {
    int row;
    const char* caption;
    QString point0;
  };
  // Today's block and yesterday's have the same layout nine rows apart: Min Date in rows 4 and 13,
  // Max Value in rows 10 and 19. Each cell has its own value, so a cell read from a neighbour's
  // bytes is noticed. Months and hours are written without a leading zero, days, minutes and
  // seconds with one.
  for (const Cell& c : std::vector<Cell>{{1, "Current Value", QStringLiteral("0.5000")},
                                         {4, "Min Date", QStringLiteral("1/01/2026")},
                                         {5, "Min Time", QStringLiteral("3:04:05")},
                                         {6, "Min Value", QStringLiteral("0.0000")},
                                         {8, "Max Date", QStringLiteral("1/01/2026")},
                                         {9, "Max Time", QStringLiteral("13:14:15")},
                                         {10, "Max Value", QStringLiteral("1.0000")},
                                         {13, "Min Date", QStringLiteral("12/31/2025")},
                                         {14, "Min Time", QStringLiteral("1:02:03")},
                                         {15, "Min Value", QStringLiteral("-1.0000")},
                                         {17, "Max Date", QStringLiteral("12/31/2025")},
                                         {18, "Max Time", QStringLiteral("21:22:23")},
                                         {19, "Max Value", QStringLiteral("2.0000")}}) {
    EXPECT_EQ(g.TextMatrix(c.row, 2), QString::fromLatin1(c.caption)) << c.row;
    EXPECT_EQ(g.TextMatrix(c.row, 3), c.point0) << c.row;
  }
  EXPECT_EQ(g.TextMatrix(12, 2), QStringLiteral("YESTERDAY"));
  // Min/Max prints but neither plots nor saves.
  EXPECT_FALSE(d->button(frmHistoryDisplay_520::kPlot).Enabled());
  EXPECT_FALSE(d->button(frmHistoryDisplay_520::kSave).Enabled());
  EXPECT_TRUE(d->button(frmHistoryDisplay_520::kPrintPreview).Enabled());
}

// FST columns do not share one row of time: each has its own position in the ring, so row 1 holds
// a different slot in every column. That is why the time column is empty and hidden, and why all
// 840 slots are shown without looking for an empty entry.
TEST_F(HistoryDisplay520, FstPointsAreReadFromTheirOwnPositionsWithoutTimeStamps) {
  connect("lattor-fst-history", [](kivsim::MidHistory& h) {
    h.fstTimePoints = {{2, 64}, {3, 66}};
    h.fill(kLastHour, 900, 90);
  });
  frmHistoryDisplay_520* d = view520(5);
  ASSERT_TRUE(d) << said().toStdString();
  const ui::Grid& g = d->grid();
  EXPECT_EQ(g.Rows(), 841);
  ASSERT_EQ(g.Cols(), 3 + 3);
  EXPECT_EQ(g.ColWidth(2), 0);
  EXPECT_TRUE(g.TextMatrix(1, 2).isEmpty());
  EXPECT_EQ(g.TextMatrix(840, 0), QStringLiteral("840"));
  // The positions came by the tag request, and no time stamp was asked.
  EXPECT_FALSE(requestsOf(107).isEmpty());
  // Byte 7 is the point asked, and 254 there asks for the time stamps.
  for (const QByteArray& r : requestsOf(130)) EXPECT_NE(static_cast<std::uint8_t>(r[7]), 254);
  // The columns' first windows: period 130 from 70, period 0 from 780, period 700 from 640.
  QList<QPair<int, int>> firsts;
  for (const QByteArray& r : requestsOf(130).mid(0, 3))
    firsts << qMakePair(static_cast<std::uint8_t>(r[7]) + 0, static_cast<std::uint8_t>(r[9]) | (static_cast<std::uint8_t>(r[10]) << 8));
  // Each triple begins with one window of every column: the columns are walked side by side, not
  // one after the other. Position 130 starts at 130 - 60 = 70, position 700 at 640, and position 0
  // wraps to 840 - 60 = 780.
  EXPECT_EQ(firsts, (QList<QPair<int, int>>{{2, 70}, {3, 780}, {4, 640}}));
  // Row 1 of each column is the entry below its own position: slot 129 of
  // the FST minute point (written at run hour 129 of 900), slot 839 of the
  // FST second point (run hour 839: day count 839 % 30), slot 699 of the data point.
  const QDateTime minuteAt = kLastHour.addSecs(-3600LL * (899 - 129));
  // Run hour 129 is 770 hours before the last, hour 899, which gives 12/01 03:00:00. Slot 129
  // still holds it, since the 60 hours past 840 have overwritten only slots 0 to 59.
  EXPECT_EQ(g.TextMatrix(1, 3), minuteAt.toString(QStringLiteral("M/dd HH:mm:00")));
  const QDateTime secondAt = kLastHour.addSecs(-3600LL * (899 - 839));
  // This kind of point shows a day count in place of a date: 839 % 30 is 29, and 60 hours before
  // the last hour is 17:00:00, so the cell reads "29, 17:00:00".
  EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("%1, ").arg(839 % 30) + secondAt.toString(QStringLiteral("HH:mm:ss")));
  EXPECT_EQ(g.TextMatrix(1, 5), QStringLiteral("%1.0000").arg(4 + 699));
  EXPECT_TRUE(d->button(frmHistoryDisplay_520::kPlot).Enabled());
  EXPECT_TRUE(said().isEmpty()) << said().toStdString();
}

// On the single-box series the positions come area by area, and each
// column is asked by its RAM area and its number within the area.
TEST_F(HistoryDisplay520, SingleBoxFstPointsTakeTheirPositionsAreaByArea) {
  // This series opens a selection form of its own, so view520() does not serve here and the timer
  // answers the form directly.
  connect("610", [](kivsim::MidHistory& h) { h.fill(kLastHour, 900, 90); });
  QTimer::singleShot(100, [] {
    auto* select = ui::loadedFormAs<frmHistorySelect_452>(QStringLiteral("frmHistorySelect_452"));
    if (!select) return;
    select->OptionButton(frmHistorySelect_452::kFst).setValue(true);
    select->OptionButton_Click(frmHistorySelect_452::kFst);
    testui::press(*select, 0);
  });
  sim->clearRequests();
  testui::choose(window->menu(QStringLiteral("mnuViewHistory")), 1);
  settle();
  frmHistoryDisplay_520* d = viewer();
  ASSERT_TRUE(d) << said().toStdString();
  ASSERT_EQ(d->grid().Cols(), 3 + 3);
  // History points 4 (area 0), 60 and 61 (area 2, numbers 0 and 1).
  const QList<QByteArray> positions = requestsOf(107);
  ASSERT_GE(positions.size(), 2);
  // The last two are taken because the requests were cleared before the menu was chosen, and
  // earlier tag requests may stand ahead of them. Each lists the area, how many points follow and
  // their numbers. The length is given with the literal, as a zero byte would otherwise end it.
  EXPECT_EQ(positions[positions.size() - 2].mid(6, 3), QByteArray("\x00\x01\x04", 3));
  EXPECT_EQ(positions.last().mid(6, 4), QByteArray("\x02\x02\x00\x01", 4));
  // Their periods 64, 5 and 6: the first windows 4-63, 0-4 and 0-5.
  QList<QByteArray> firsts;
  for (const QByteArray& r : requestsOf(130).mid(0, 3)) firsts << r.mid(6, 5);
  // The bytes are area, number in the area, count and first slot, low byte first. Period 64 gives
  // 60 entries (0x3c) from slot 4; periods 5 and 6 are nearer to the start of the ring than a full
  // window, so the count shrinks to 5 and 6 and the first slot is 0.
  EXPECT_EQ(firsts, (QList<QByteArray>{QByteArray("\x00\x04\x3c\x04\x00", 5), QByteArray("\x02\x00\x05\x00\x00", 5),
                                        QByteArray("\x02\x01\x06\x00\x00", 5)}));
  EXPECT_TRUE(said().isEmpty()) << said().toStdString();
}

// Values that would make a read walk outside its log are refused with a
// clear message before any of the log is asked.
TEST_F(HistoryDisplay520, PositionsAndIntervalsOutsideTheirLogsAreRefused) {
  struct Case {
    const char* name;
    const char* persona;
    int kind;
    // Run once the program is connected, so that the value is already bad when the read asks for
    // it, while connecting went normally.
    std::function<void()> change;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"an FST period of 900", "610", 4,
       [this] { tags.setPoint(2, 0, "FST 1", 900); }, "stands at period 900, outside 0 to 839"},
      {"an extended interval of 0", "233-extended-history", 4,
       [this] {
         store->setValue(86, 0, 1, QByteArray(1, '\0'));
         // The interval counts only for a log sized by days; with 0 days the device's entry count
         // would be used and the interval of 0 would not come into play.
         history.extendedDays = 12;
       },
       "interval is 0 minutes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect(c.persona, [](kivsim::MidHistory& h) {
      h.setExtendedEntries(1152);
      h.fill(kLastHour, 100, 90);
    });
    c.change();
    // The two device series have different selection forms. For the 610 the FST option is chosen
    // here and the case's `kind` is not used.
    if (std::string(c.persona) == "610") {
      QTimer::singleShot(100, [] {
        auto* select = ui::loadedFormAs<frmHistorySelect_452>(QStringLiteral("frmHistorySelect_452"));
        if (!select) return;
        select->OptionButton(frmHistorySelect_452::kFst).setValue(true);
        select->OptionButton_Click(frmHistorySelect_452::kFst);
        testui::press(*select, 0);
      });
      sim->clearRequests();
      testui::choose(window->menu(QStringLiteral("mnuViewHistory")), 1);
      settle();
    } else {
      view520(c.kind);
    }
    ASSERT_TRUE(viewer());
    EXPECT_TRUE(said().contains(QString::fromLatin1(c.says))) << said().toStdString();
    // The refusal has to come before the first window is asked; the viewer itself is open, with
    // nothing to plot.
    EXPECT_TRUE(requestsOf(130).isEmpty());
    EXPECT_FALSE(viewer()->button(frmHistoryDisplay_520::kPlot).Enabled());
    TearDown();
    messages->clear();
  }
}

TEST_F(HistoryDisplay520, HeaderDoubleClicksSortByTimeOrFstTextAndLeaveOtherColumns) {
  connect("lattor-fst-history", [](kivsim::MidHistory& h) { h.fill(kLastHour, 100, 90); });
  frmHistoryDisplay_520* d = view520(1);
  ASSERT_TRUE(d);
  ui::Grid& g = d->grid();
  const QString newest = g.TextMatrix(1, 2);
  const QString oldest = g.TextMatrix(100, 2);
  const QString avgTop = g.TextMatrix(1, 3);
  struct Step {
    int col;
    QString top;  // row 1's time after the double-click
  };
  // The steps build on one another. Column 3 holds values and leaves the order alone; column 2
  // turns it to oldest first and then back; on column 0 the first double-click leaves the newest
  // entry on top and the second brings the oldest.
  for (const Step& s : std::vector<Step>{{3, newest}, {2, oldest}, {2, newest}, {0, newest}, {0, oldest}}) {
    // A double-click on the header cell of the column, as the mouse gives it.
    QTableWidget* table = g.tableWidget();
    // The header is row 0 of the table's own model, so it must be scrolled into view for its
    // rectangle to lie inside the viewport. The viewport is also the widget that receives the
    // mouse event.
    table->scrollToTop();
    const QPoint at = table->visualRect(table->model()->index(0, s.col)).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &click);
    EXPECT_EQ(g.TextMatrix(1, 2), s.top) << "column " << s.col;
  }
  EXPECT_EQ(g.TextMatrix(1, 3).isEmpty(), avgTop.isEmpty());
}

// Each case acts after six history requests, which are two windows of three, with replies slowed
// so that the read is still under way. Stop keeps the window and the rows read so far; the close
// box or the closing view takes the window away; a close that follows Stop leaves it standing.
TEST_F(HistoryDisplay520, StopTheCloseBoxAndTheViewsClosingEndASlowedRead) {
  struct Case {
    const char* name;
    std::function<void(frmHistoryDisplay_520&)> act;
    bool windowStays;
  };
  const std::vector<Case> cases = {
      {"Stop", [](frmHistoryDisplay_520& d) { testui::press(d, frmHistoryDisplay_520::kClose); }, true},
      {"the close box", [](frmHistoryDisplay_520& d) { d.close(); }, false},
      {"Stop, then the close box",
       [](frmHistoryDisplay_520& d) {
         testui::press(d, frmHistoryDisplay_520::kClose);
         d.close();
       },
       true},
      {"the view's closing",
       [](frmHistoryDisplay_520& d) {
         // The local pointer keeps the view alive during the call, even if the viewer that refers
         // to it goes away meanwhile.
         if (std::shared_ptr<clsView> v = d.mParentView) shellServices().closeTreeWindow(v);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect("lattor-fst-history", [](kivsim::MidHistory& h) { h.fill(kLastHour, 900, 90); });
    sim->setReplyDelay(20);
    frmHistoryDisplay_520* d = view520(1, c.act, 6);
    settle(300);
    // Looked up anew, because the window may have been closed and deleted since view520()
    // returned.
    d = viewer();
    EXPECT_EQ(d != nullptr, c.windowStays) << said().toStdString();
    // Two windows and a little: far from the 15 of the whole log.
    EXPECT_LT(requestsOf(130).size(), 12);
    if (d) {
      const ui::Grid& g = d->grid();
      // At least the first window of 60 entries was finished and the whole ring of 840 was not, so
      // the read ended in between and kept what it had.
      EXPECT_GT(g.Rows(), 60);
      EXPECT_LT(g.Rows(), 841);
      // The read ends after the point it was reading: the first point's column is whole.
      EXPECT_FALSE(g.TextMatrix(g.Rows() - 1, 3).isEmpty());
      EXPECT_EQ(d->button(frmHistoryDisplay_520::kClose).Caption(), QStringLiteral("&Close"));
      EXPECT_TRUE(d->button(frmHistoryDisplay_520::kSelectNew).Enabled());
      EXPECT_TRUE(d->button(frmHistoryDisplay_520::kPlot).Enabled());
    }
    // An end the user asked for is not a failure, so no message may call it one.
    EXPECT_FALSE(said().contains(QStringLiteral("FAILED"))) << said().toStdString();
    sim->setReplyDelay(0);
    TearDown();
    messages->clear();
  }
}

// Plot asks for the chart window by the registry; Save writes a history
// file that the history file viewer shows as it was read; Ctrl+C copies.
TEST_F(HistoryDisplay520, AFinishedReadPlotsSavesAndCopies) {
  connect("lattor-fst-history", [](kivsim::MidHistory& h) { h.fill(kLastHour, 100, 90); });
  frmHistoryDisplay_520* d = view520(1);
  ASSERT_TRUE(d);
  const ui::Grid& g = d->grid();
  testui::press(*d, frmHistoryDisplay_520::kPlot);
  settle();
  auto* chartWindow = ui::loadedFormAs<frmHistoryChart>(QStringLiteral("frmHistoryChart"));
  ASSERT_TRUE(chartWindow) << said().toStdString();
  EXPECT_EQ(chartWindow->Caption(), QStringLiteral("Plot ") + d->Caption());
  // The grid's heading row is not a point. The chart takes at most four of the value columns,
  // which start after the number, the seconds and the time text.
  EXPECT_EQ(chartWindow->Chart().count(1), g.Rows() - 1);
  EXPECT_EQ(chartWindow->Chart().seriesCount(1), std::min(4, g.Cols() - 3));
  chartWindow->Unload();
  messages->clear();
  const QString file = path(QStringLiteral("site.pdb"));
  // Queued before Save is pressed, as the press asks for the name at once.
  messages->queueFileName(file);
  testui::press(*d, frmHistoryDisplay_520::kSave);
  // Compared as a whole list, so that any further message would fail too; this is why the messages
  // were cleared after plotting.
  ASSERT_EQ(messages->texts(), QStringList{QStringLiteral("History saved to file ") + file});
  window->ShowSelectedFile(file, QStringLiteral("History"));
  settle();
  auto* opened = ui::loadedFormAs<ui::Form>(QStringLiteral("frmHistoryDisplay_960"));
  ASSERT_TRUE(opened) << said().toStdString();
  const ui::Grid& reread = opened->control<ui::Grid>(QStringLiteral("MSHFlexGrid"));
  ASSERT_EQ(reread.Rows(), g.Rows());
  // The first, a middle and the last entry are compared in the number, time and value columns.
  // Column 1, the time in seconds, is left out.
  for (int r : {1, 50, 100})
    for (int c : {0, 2, 3, 4}) EXPECT_EQ(reread.TextMatrix(r, c), g.TextMatrix(r, c)) << r << "," << c;
  opened->Unload();
  QApplication::setActiveWindow(window.get());
  d->activateWindow();
  settle();
  int key = 'A';
  // Ctrl+A first, so that Ctrl+C has the whole grid to copy.
  d->grid().KeyDown(key, ui::kCtrlMask);
  key = 'C';
  d->grid().KeyDown(key, ui::kCtrlMask);
  const QStringList lines = ui::clipboardGetText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), g.Rows());
  EXPECT_TRUE(lines[1].contains(g.TextMatrix(1, 2) + QLatin1Char('\t') + g.TextMatrix(1, 3))) << lines[1].toStdString();
}

TEST_F(HistoryDisplay520, CloseTakesTheHiddenSelectionAndSelectNewCancelledKeepsTheGrid) {
  connect("lattor-fst-history", [](kivsim::MidHistory& h) { h.fill(kLastHour, 100, 90); });
  frmHistoryDisplay_520* d = view520(1);
  ASSERT_TRUE(d);
  auto* select = ui::loadedFormAs<frmHistorySelect_520>(QStringLiteral("frmHistorySelect_520"));
  ASSERT_TRUE(select);
  // After OK the selection is only hidden, not unloaded, so that Select New can bring it back.
  // That makes the viewer responsible for it: cancelling leaves both forms loaded, and closing the
  // viewer has to take the hidden form along.
  EXPECT_FALSE(select->isVisible());
  const int rows = d->grid().Rows();
  QTimer::singleShot(100, [] {
    if (auto* s = ui::loadedFormAs<frmHistorySelect_520>(QStringLiteral("frmHistorySelect_520")))
      s->press(frmHistorySelect_520::kCancel);
  });
  testui::press(*d, frmHistoryDisplay_520::kSelectNew);
  settle();
  // The same window, not a new one: a cancelled selection must not start a read or clear the rows.
  ASSERT_EQ(viewer(), d);
  EXPECT_EQ(d->grid().Rows(), rows);
  EXPECT_TRUE(ui::loadedFormAs<frmHistorySelect_520>(QStringLiteral("frmHistorySelect_520")));
  testui::press(*d, frmHistoryDisplay_520::kClose);
  settle();
  flushDeletes();
  EXPECT_FALSE(viewer());
  EXPECT_FALSE(ui::loadedFormAs<frmHistorySelect_520>(QStringLiteral("frmHistorySelect_520")));
}

// The viewer for a person to look at after a periodic, a min/max and an FST
// read, in history_520.png.
TEST_F(HistoryDisplay520, RendersAfterPeriodicMinMaxAndFstReads) {
  connect("lattor-fst-history", [](kivsim::MidHistory& h) {
    h.fstTimePoints = {{2, 64}, {3, 66}};
    h.fill(kLastHour, 900, 90);
  });
  QList<QPixmap> pictures;
  // Each viewer is closed and its deletion carried out before the next read, since view520() finds
  // the viewer by name and could otherwise return the old one.
  for (int kind : {1, 3, 5}) {
    frmHistoryDisplay_520* d = view520(kind);
    ASSERT_TRUE(d) << kind;
    d->resize(900, 600);
    // Lets the grid take its new size before the picture is made.
    QCoreApplication::processEvents();
    pictures << testui::checkedGrab(*d);
    testui::press(*d, frmHistoryDisplay_520::kClose);
    settle();
    flushDeletes();
  }
  for (const QPixmap& p : pictures) EXPECT_GT(p.width(), 300);
  testui::savePagesSideBySide(pictures, QStringLiteral("history_520.png"));
}

}  // namespace
}  // namespace shelltest
