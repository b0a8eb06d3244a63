// The flagship history selection and display: the block sequences of a log
// read against the requests a simulated device receives, the texts of values
// and archive types, and the whole road a person takes (View > History >
// From Device, a segment's points checked, OK, Save, the file opened again)
// against the simulator over TCP loopback.
#include "common/program_window_fixture.h"
#include "common/sim_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <cstring>

#include "db/connection.h"
#include "runtime/date_time.h"
#include "runtime/format.h"
#include "history/frm_history_display_960.h"
#include "history/frm_history_select_960.h"
#include "history/history_blocks.h"
#include "history/history_files.h"
#include "history/history_handover.h"
#include "shell/tree_window.h"
#include "sim_history_logs.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/grid.h"

namespace shelltest {
namespace {

using historyread::Block;

// The index is the slot written next, so the newest entry lies just below it. Reading goes down to
// slot 0, wraps to the top of the log and ends at the index, where the oldest entry is. A block is
// a first slot and a count, and it never crosses the wrap.
TEST(HistoryBlocks, ALogIsReadNewestFirstInBlocksThatFitAReply) {
  struct Case {
    const char* name;
    qint32 entries, index;
    int points;
    std::vector<Block> head;  // the first blocks
    Block last;
    int blocks;
  };
  // First case: slots 30-49, 10-29 and the short 0-9 lie below index 50, then 580-599 follows
  // after the wrap. That is 3 blocks below the index and 28 for the other 550 entries, 31 in all;
  // the last one, {50, 10}, holds the 10 left over.
  const std::vector<Case> cases = {
      {"600 entries from index 50, 2 points", 600, 50, 2, {{30, 20}, {10, 20}, {0, 10}, {580, 20}, {560, 20}}, {50, 10}, 31},
      {"minute log at minute 59: index 0", 60, 0, 1, {{30, 30}}, {0, 30}, 2},
      {"60 points: one entry a request", 60, 10, 60, {{9, 1}, {8, 1}}, {10, 1}, 60},
      {"a log smaller than a block", 5, 3, 1, {{0, 3}, {3, 2}}, {3, 2}, 2},
  };
  for (const Case& c : cases) {
    const std::vector<Block> blocks = historyread::blocksOf(c.entries, c.index, c.points);
    // The exact count is asserted first because the loop below indexes the blocks by the length of
    // `head`, and back() needs at least one.
    ASSERT_EQ(static_cast<int>(blocks.size()), c.blocks) << c.name;
    for (std::size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(blocks[i], c.head[i]) << c.name << " block " << i;
    EXPECT_EQ(blocks.back(), c.last) << c.name;
    int total = 0;
    for (const Block& b : blocks) {
      total += b.entries;
      // An entry takes 4 bytes for each point and 4 more. Two points give 20 * 4 * 3 = 240 bytes,
      // one point 30 * 4 * 2 = 240. Points count as 59 at most here, so a single entry of 60
      // points is also reckoned as 240.
      EXPECT_LE(b.entries * 4 * (std::min(c.points, 59) + 1), historyread::kMostEntryBytes) << c.name;
    }
    // With the counts adding up to the log's size, a sequence that drops entries or reads too many
    // at the wrap fails here, even where `head` and `last` agree.
    EXPECT_EQ(total, c.entries) << c.name;
  }
  // A pointer outside the log, or no log, asks for nothing.
  EXPECT_TRUE(historyread::blocksOf(600, 600, 2).empty());
  EXPECT_TRUE(historyread::blocksOf(600, -1, 2).empty());
  EXPECT_TRUE(historyread::blocksOf(0, 0, 2).empty());
}

TEST(HistoryTexts, ArchiveTypesAndValuesReadAsTheEngineerExpects) {
  struct Name {
    int archive, rate;
    const char* flagship;
    const char* mid;
  };
  for (const Name& n : std::vector<Name>{{1, 0, "PGM DATA", "??"},
                                         {2, 0, "PGM TIME", "??"},
                                         {64, 0, "??", "FST MINUTE"},
                                         {66, 0, "??", "FST SECOND"},
                                         {67, 0, "FST TIME", "??"},
                                         {129, 12, "ACCUM/Hour", "ACCUM/Hour"},
                                         {129, 0, "ACCUM", "ACCUM"},
                                         {130, 1, "CUR VAL", "MIN VAL"},
                                         {130, 7, "CUR VAL", "??"},
                                         {0, 0, "??", ""}}) {
    EXPECT_EQ(historytext::archiveTypeName960(n.archive, n.rate), QString::fromLatin1(n.flagship)) << n.archive;
    EXPECT_EQ(historytext::archiveTypeName520(n.archive, n.rate), QString::fromLatin1(n.mid)) << n.archive;
  }
  struct Cell {
    int archive;
    quint32 bits;
    const char* text;
  };
  float f = 12.5f;
  quint32 twelveAndAHalf;
  // Copying the bytes gives the float's bit pattern; a cast would convert 12.5 to the integer 12.
  std::memcpy(&twelveAndAHalf, &f, 4);
  // The archive type decides how the same four bytes read: type 1 as a float, 2 and 67 as seconds
  // since 1970 with no time zone applied. 0x80000000 is one more than a signed 32-bit number
  // holds, and it is shown as a plain number instead of a date.
  for (const Cell& c : std::vector<Cell>{{1, twelveAndAHalf, "12.5000"},
                                         {67, 0, "01/01/1970 00:00:00"},
                                         {2, 1710511500u, "03/15/2024 14:05:00"},
                                         {2, 0x80000000u, "2147483648"},
                                         {1, 0x7FC00000u, "NaN"}}) {
    std::uint8_t b[4];
    std::memcpy(b, &c.bits, 4);
    EXPECT_EQ(historyread::valueText(c.archive, b), QString::fromLatin1(c.text)) << c.archive << " " << c.bits;
  }
  struct Stored {
    int archive;
    double value;
    const char* text;
  };
  // Types 64 and 66 pack four fields into one number, lowest byte first: 3, 7, 14, 25 becomes
  // 420349699 and reads "3/07 14:25:00". A double holds any 32-bit integer exactly, so no field is
  // lost. Zero is an empty cell for these two types but a real value, "0.0000", for type 1.
  for (const Stored& s : std::vector<Stored>{{64, 3 | (7 << 8) | (14 << 16) | (25 << 24), "3/07 14:25:00"},
                                             {66, 5 | (10 << 8) | (20 << 16) | (30 << 24), "5, 10:20:30"},
                                             {64, 0, ""},
                                             {66, 0, ""},
                                             {67, 1710511500, "03/15/2024 14:05:00"},
                                             {1, 0, "0.0000"}})
    EXPECT_EQ(historyfile::cellText(s.archive, s.value), QString::fromLatin1(s.text)) << s.archive;
  EXPECT_DOUBLE_EQ(historyfile::storedValue(QStringLiteral("03/15/2024 14:05:00")), 1710511500.0);
  // One hour before 1970 would be -3600; times before the epoch are stored as 0, as is an empty
  // text.
  EXPECT_DOUBLE_EQ(historyfile::storedValue(QStringLiteral("12/31/1969 23:00:00")), 0.0);
  EXPECT_DOUBLE_EQ(historyfile::storedValue(QString()), 0.0);
}

// Runs the event loop for at least `ms` milliseconds, so that queued events and short timers are
// handled before a test looks at the result.
void settle(int ms = 50) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (t.elapsed() < ms);
}

// Joins the program window to a simulated device: connect() starts the device, fills its logs and
// logs the window in over TCP, and fromDevice() then takes the menu road to a display. TearDown
// undoes this from the outside in, forms first and the simulator session last.
class HistoryDisplay960 : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    for (const char* name : {"frmHistoryDisplay_960", "frmHistorySelect_960"})
      while (ui::Form* f = ui::loadedFormAs<ui::Form>(QString::fromLatin1(name))) {
        // A test may stop while a read is still marked as running, so the mark is cleared before
        // the form is asked to unload.
        if (auto* d = dynamic_cast<frmHistoryDisplay_960*>(f)) d->m_BusyReading(false);
        f->Hide();
        // A form that refuses to unload stays loaded and would be found again without end, so the
        // loop gives up on that name.
        if (!f->Unload()) break;
      }
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }

  void connect() {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("960"));
    ASSERT_TRUE(p);
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    // The archive is installed and filled before the port opens, so the program finds complete
    // logs at its first request.
    kivsim::installHistoryArchive(*device, *store, archive);
    // The site's time is 12:30; the newest hourly entry the test expects is 11:00.
    kivsim::fillHistorySite(*device, *store, archive, rt::naiveDateTime(QDate(2026, 3, 14), QTime(12, 30)));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    window->show();
    settle(200);
    ASSERT_TRUE(gViews().ActiveView());
    // Drops what the login said, so that texts printed by a later failure come from the test's own
    // steps.
    messages->clear();
  }

  // View > History > From Device; `choose` runs while the selection is up.
  frmHistoryDisplay_960* fromDevice(const std::function<void(frmHistorySelect_960&)>& choose) {
    // The timer is set before the click because the click returns only once the selection has
    // closed. At 100 ms it outlasts the 50 ms of settle(), so `choose` has to run inside the
    // click, while the caller's locals it refers to are alive.
    QTimer::singleShot(100, [choose] {
      auto* select = ui::loadedFormAs<frmHistorySelect_960>(QStringLiteral("frmHistorySelect_960"));
      if (!select) return;
      choose(*select);
    });
    window->mnuViewHistory_Click(1);
    settle();
    // Null when no display was loaded, for instance after a refused selection; callers assert on
    // it.
    return ui::loadedFormAs<frmHistoryDisplay_960>(QStringLiteral("frmHistoryDisplay_960"));
  }

  kivsim::HistoryArchive archive;
};

TEST_F(HistoryDisplay960, ThePeriodicLogOfACheckedSegmentIsReadSavedAndOpenedAgain) {
  connect();
  QStringList tree;
  // Starts as true so that the check below fails if the selection never came up and the lambda
  // never ran.
  bool okBeforeCheck = true;
  frmHistoryDisplay_960* d = fromDevice([&](frmHistorySelect_960& s) {
    for (int i = 1; i <= s.tree().Nodes.Count(); ++i) tree << s.tree().Nodes(i).Key();
    okBeforeCheck = s.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
    s.control<ui::OptionButton>(QStringLiteral("Option1"), 1).setValue(true);
    ui::Node meter = s.tree().Nodes(QStringLiteral("S1"));
    meter.setChecked(true);
    // The handler is called by hand after the node is marked, as a click would do both. Checking
    // segment S1 brings in its five points, P0S1 to P4S1.
    s.tree().NodeCheck(meter);
    s.pressOK();
  });
  ASSERT_TRUE(d) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The empty segment 2 has no node; OK waits for a checked point.
  EXPECT_EQ(tree, (QStringList{"S0", "P0S0", "P1S0", "S1", "P0S1", "P1S1", "P2S1", "P3S1", "P4S1"}));
  EXPECT_FALSE(okBeforeCheck);
  // Three leading columns, the time at index 2 among them, then one column for each of the five
  // points.
  const ui::Grid& g = d->grid();
  EXPECT_EQ(g.Cols(), 3 + 5);
  // 200 of the 840 entries are written; with a point of archive type 1 the
  // entries never written are listed too, stamped 01/01/2000.
  EXPECT_EQ(g.Rows(), 840 + 1);
  EXPECT_EQ(g.TextMatrix(201, 2), QStringLiteral("01/01/2000 00:00:00"));
  // Default headers: tag, parameter and archive type on three lines.
  EXPECT_TRUE(g.TextMatrix(0, 3).startsWith(QStringLiteral("Orf 1 Flow\r "))) << g.TextMatrix(0, 3).toStdString();
  EXPECT_TRUE(g.TextMatrix(0, 3).endsWith(QStringLiteral("\r PGM DATA"))) << g.TextMatrix(0, 3).toStdString();
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("03/14/2026 11:00:00"));
  // Row 0 is the header, so row 200 is the 200th entry: 199 hours, or 8 days and 7 hours, before
  // 11:00 on March 14.
  EXPECT_EQ(g.TextMatrix(200, 2), QStringLiteral("03/06/2026 04:00:00"));
  const quint32 newest = static_cast<quint32>(rt::secondsSince1970(rt::naiveDateTime(QDate(2026, 3, 14), QTime(11, 0))));
  // The expected value comes from the simulator's own formula for that time, so this cell proves
  // that value and time stamp belong together.
  EXPECT_EQ(g.TextMatrix(1, 3), rt::formatNumber(kivsim::HistoryArchive::valueAt(1, 0, newest), QStringLiteral("0.0000")));
  EXPECT_TRUE(d->button(frmHistoryDisplay_960::kSave).Enabled());
  EXPECT_EQ(d->button(frmHistoryDisplay_960::kClose).Caption(), QStringLiteral("&Close"));
  EXPECT_TRUE(d->Caption().startsWith(QStringLiteral("Periodic History:  A"))) << d->Caption().toStdString();

  const QString first = g.TextMatrix(1, 2);

  // Save, then open the file: every cell reads back as it was shown.
  const QString file = path(QStringLiteral("meter.pdb"));
  ASSERT_TRUE(d->saveTo(file)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The shown cells are copied before the file is opened, without column 1, which the comparison
  // leaves out on both sides.
  std::vector<QStringList> shown;
  for (int r = 0; r < g.Rows(); ++r) {
    QStringList row;
    for (int c = 0; c < g.Cols(); ++c)
      if (c != 1) row << g.TextMatrix(r, c);
    shown.push_back(row);
  }
  {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tHistoryPointParameters")).toInt(), 5);
    // Entries never written are saved too: 840 for each of the 5 points, 4200 rows.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tHistoryData")).toInt(), 840 * 5);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT HistoryTypeID FROM tHistoryDataHeader")).toInt(), 1);
  }
  window->ShowSelectedFile(file, QStringLiteral("History"));
  settle();
  frmHistoryDisplay_960* opened = nullptr;
  // Two displays are now loaded, so a search by form name could return the first one; the scan
  // takes the loaded display that is not `d`.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* h = dynamic_cast<frmHistoryDisplay_960*>(w); h && h != d && h->isLoaded()) opened = h;
  ASSERT_TRUE(opened) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(opened->grid().Rows(), g.Rows());
  ASSERT_EQ(opened->grid().Cols(), g.Cols());
  // A file's headers take the user description where there is one.
  EXPECT_EQ(opened->grid().TextMatrix(0, 3), QStringLiteral("Orf 1 Flow\rOrf 1 Flow\rPGM DATA"));
  // Starts at row 1 because the header texts of a file differ from those of a device read.
  for (int r = 1; r < g.Rows(); ++r) {
    QStringList row;
    for (int c = 0; c < g.Cols(); ++c)
      if (c != 1) row << opened->grid().TextMatrix(r, c);
    EXPECT_EQ(row, shown[static_cast<std::size_t>(r)]) << "row " << r;
  }
  // Data that came from a file has nothing to save, while printing stays available.
  EXPECT_FALSE(opened->button(frmHistoryDisplay_960::kSave).Enabled());
  EXPECT_TRUE(opened->button(frmHistoryDisplay_960::kPrintPreview).Enabled());
  EXPECT_EQ(first, QStringLiteral("03/14/2026 11:00:00"));
}

}  // namespace
}  // namespace shelltest
