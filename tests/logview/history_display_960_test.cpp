// The flagship history selection and display: the block sequences of a log
// read against the requests a simulated device receives, the texts of values
// and archive types, and the whole road a person takes (View > History >
// From Device, a segment's points checked, OK, Save, the file opened again)
// against the simulator over TCP loopback.
#include "common/page_sheet.h"
#include "common/layout_check.h"
#include "common/report_fit.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <cmath>
#include <cstring>

#include "db/connection.h"
#include "runtime/date_time.h"
#include "runtime/format.h"
#include "chart/trend_chart.h"
#include "logview/frm_history_chart.h"
#include "logview/frm_history_display_960.h"
#include "logview/frm_history_select_960.h"
#include "logview/history_blocks.h"
#include "logview/history_files.h"
#include "logview/history_handover.h"
#include "logview/history_report.h"
#include "logview/frm_history_select_520.h"
#include "report/render.h"
#include "report/report.h"
#include "shell/tree_window.h"
#include "sim_history_logs.h"
#include "sim_history_tags.h"
#include "sim_history_view.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "common/press.h"

namespace shelltest {
namespace {

using historyread::Block;

TEST(HistoryBlocks, ALogIsReadNewestFirstInBlocksThatFitAReply) {
  struct Case {
    const char* name;
    qint32 entries, index;
    int points;
    std::vector<Block> head;  // the first blocks
    Block last;
    int blocks;
  };
  const std::vector<Case> cases = {
      {"600 entries from index 50, 2 points", 600, 50, 2, {{30, 20}, {10, 20}, {0, 10}, {580, 20}, {560, 20}}, {50, 10}, 31},
      {"minute log at minute 59: index 0", 60, 0, 1, {{30, 30}}, {0, 30}, 2},
      {"60 points: one entry a request", 60, 10, 60, {{9, 1}, {8, 1}}, {10, 1}, 60},
      {"a log smaller than a block", 5, 3, 1, {{0, 3}, {3, 2}}, {3, 2}, 2},
  };
  for (const Case& c : cases) {
    const std::vector<Block> blocks = historyread::blocksOf(c.entries, c.index, c.points);
    ASSERT_EQ(static_cast<int>(blocks.size()), c.blocks) << c.name;
    for (std::size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(blocks[i], c.head[i]) << c.name << " block " << i;
    EXPECT_EQ(blocks.back(), c.last) << c.name;
    int total = 0;
    for (const Block& b : blocks) {
      total += b.entries;
      EXPECT_LE(b.entries * 4 * (std::min(c.points, 59) + 1), historyread::kMostEntryBytes) << c.name;
    }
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
  std::memcpy(&twelveAndAHalf, &f, 4);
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
  for (const Stored& s : std::vector<Stored>{{64, 3 | (7 << 8) | (14 << 16) | (25 << 24), "3/07 14:25:00"},
                                             {66, 5 | (10 << 8) | (20 << 16) | (30 << 24), "5, 10:20:30"},
                                             {64, 0, ""},
                                             {66, 0, ""},
                                             {67, 1710511500, "03/15/2024 14:05:00"},
                                             {1, 0, "0.0000"}})
    EXPECT_EQ(historyfile::cellText(s.archive, s.value), QString::fromLatin1(s.text)) << s.archive;
  // The FST time stamp texts store back as the device's bytes; a number stays a number.
  struct Back {
    int archive;
    const char* text;
    double value;
  };
  for (const Back& b : std::vector<Back>{{64, "3/07 14:25:00", 3 | (7 << 8) | (14 << 16) | (25 << 24)},
                                         {66, "5, 10:20:30", 5 | (10 << 8) | (20 << 16) | (30 << 24)},
                                         {64, "12/31 23:59:59", 12 | (31 << 8) | (23 << 16) | (59u << 24)},
                                         {66, "255, 0:0:0", 255},
                                         {64, "", 0},
                                         {66, "  ", 0},
                                         {64, "1234", 1234},
                                         {1, "3/07 14:25:00", 0}})
    EXPECT_DOUBLE_EQ(historyfile::storedValue(QString::fromLatin1(b.text), b.archive), b.value)
        << b.archive << " " << b.text;
  // A part outside 0 to 255, or no number, refuses the value (and with it the save).
  for (const auto& [archive, text] : std::vector<std::pair<int, const char*>>{
           {64, "3/256 14:25:00"}, {66, "5, 10:-1:30"}, {66, "300, 1:2:3"}, {64, "3/x7 14:25"}, {64, "3/07"}, {66, "5 10:20:30"}})
    EXPECT_THROW(historyfile::storedValue(QString::fromLatin1(text), archive), rt::Error) << archive << " " << text;
  EXPECT_DOUBLE_EQ(historyfile::storedValue(QStringLiteral("03/15/2024 14:05:00")), 1710511500.0);
  EXPECT_DOUBLE_EQ(historyfile::storedValue(QStringLiteral("12/31/1969 23:00:00")), 0.0);
  EXPECT_DOUBLE_EQ(historyfile::storedValue(QString()), 0.0);
}

using testwait::settle;

class HistoryDisplay960 : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    for (const char* name : {"frmHistoryDisplay_960", "frmHistorySelect_960"})
      while (ui::Form* f = ui::loadedFormAs<ui::Form>(QString::fromLatin1(name))) {
        if (auto* d = dynamic_cast<frmHistoryDisplay_960*>(f)) d->m_BusyReading(false);
        f->Hide();
        if (!f->Unload()) break;
      }
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }

  // The persona's device with its history site (the view site for the
  // "960-history-view" personas: times, NaN values, 60 and 210 points),
  // connected from the command line.
  void connect(const char* persona = "960") {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p);
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    kivsim::installHistoryArchive(*device, *store, archive);
    const QDateTime now = rt::naiveDateTime(QDate(2026, 3, 14), QTime(12, 30));
    if (p->historyView)
      kivsim::fillHistoryViewSite(*device, *store, archive, now);
    else
      kivsim::fillHistorySite(*device, *store, archive, now);
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    window->show();
    settle(200);
    ASSERT_TRUE(gViews().ActiveView());
    messages->clear();
  }

  // View > History > From Device; `choose` runs while the selection is up.
  frmHistoryDisplay_960* fromDevice(const std::function<void(frmHistorySelect_960&)>& choose) {
    // The choice is made once the selection is up, however long its reads take.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll, choose] {
      auto* select = ui::loadedFormAs<frmHistorySelect_960>(QStringLiteral("frmHistorySelect_960"));
      if (!select || !select->isVisible()) return;
      poll.stop();
      choose(*select);
    });
    poll.start();
    testui::choose(window->menu(QStringLiteral("mnuViewHistory")), 1);
    settle();
    return ui::loadedFormAs<frmHistoryDisplay_960>(QStringLiteral("frmHistoryDisplay_960"));
  }

  // Segment 1's periodic log read with every point checked.
  frmHistoryDisplay_960* meterHistory() {
    return fromDevice([](frmHistorySelect_960& s) {
      s.control<ui::OptionButton>(QStringLiteral("Option1"), 1).setValue(true);
      ui::Node meter = s.tree().Nodes(QStringLiteral("S1"));
      meter.setChecked(true);
      s.tree().NodeCheck(meter);
      s.pressOK();
    });
  }

  // Every point of `segment` checked, the log of `historyType` (0 minute, 1
  // periodic, 2 daily) read; `during` runs at the first event the read lets
  // run, with the display busy reading.
  frmHistoryDisplay_960* readSegment(const QString& segment, int historyType,
                                     const std::function<void(frmHistoryDisplay_960&)>& during = {}) {
    return fromDevice([=, this](frmHistorySelect_960& s) {
      s.control<ui::OptionButton>(QStringLiteral("Option1"), historyType).setValue(true);
      ui::Node node = s.tree().Nodes(segment);
      node.setChecked(true);
      s.tree().NodeCheck(node);
      sim->clearRequests();
      if (during) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, during] {
          auto* d = ui::loadedFormAs<frmHistoryDisplay_960>(QStringLiteral("frmHistoryDisplay_960"));
          if (!d || !d->busyReading()) return;
          poll->stop();
          poll->deleteLater();
          during(*d);
        });
        poll->start(0);
      }
      s.pressOK();
    });
  }

  // The block reads the device received: (first entry, entries, points) each.
  std::vector<std::array<int, 3>> blockReads() const {
    std::vector<std::array<int, 3>> out;
    for (const QByteArray& r : requestsOf(139))
      if (static_cast<std::uint8_t>(r[6]) == 1)
        out.push_back({static_cast<std::uint8_t>(r[8]) | (static_cast<std::uint8_t>(r[9]) << 8),
                       static_cast<std::uint8_t>(r[11]), static_cast<std::uint8_t>(r[13])});
    return out;
  }

  // A double click on a heading of the grid, as the mouse gives it.
  static void doubleClickHeading(ui::Grid& g, int col) {
    QTableWidget* t = g.tableWidget();
    t->scrollToItem(t->item(0, col));
    const QPoint at = t->visualRect(t->model()->index(0, col)).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, t->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &click);
  }

  frmHistoryDisplay_960* openedFile(const frmHistoryDisplay_960* besides) {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* h = dynamic_cast<frmHistoryDisplay_960*>(w); h && h != besides && h->isLoaded()) return h;
    return nullptr;
  }

  kivsim::HistoryArchive archive;
};

TEST_F(HistoryDisplay960, ThePeriodicLogOfACheckedSegmentIsReadSavedAndOpenedAgain) {
  connect();
  QStringList tree;
  bool okBeforeCheck = true;
  frmHistoryDisplay_960* d = fromDevice([&](frmHistorySelect_960& s) {
    for (int i = 1; i <= s.tree().Nodes.Count(); ++i) tree << s.tree().Nodes(i).Key();
    okBeforeCheck = s.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
    s.control<ui::OptionButton>(QStringLiteral("Option1"), 1).setValue(true);
    ui::Node meter = s.tree().Nodes(QStringLiteral("S1"));
    meter.setChecked(true);
    s.tree().NodeCheck(meter);
    s.pressOK();
  });
  ASSERT_TRUE(d) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The empty segment 2 has no node; OK waits for a checked point.
  EXPECT_EQ(tree, (QStringList{"S0", "P0S0", "P1S0", "S1", "P0S1", "P1S1", "P2S1", "P3S1", "P4S1"}));
  EXPECT_FALSE(okBeforeCheck);
  const ui::Grid& g = d->grid();
  EXPECT_EQ(g.Cols(), 3 + 5);
  // 200 of the 840 entries are written; with a point of archive type 1 the
  // entries never written are listed too, stamped 01/01/2000.
  EXPECT_EQ(g.Rows(), 840 + 1);
  EXPECT_EQ(g.TextMatrix(201, 2), QStringLiteral("01/01/2000 00:00:00"));
  // Default headers: tag, parameter and archive type on three lines.
  EXPECT_TRUE(g.TextMatrix(0, 3).startsWith(QStringLiteral("Orf 1 Flow\r "))) << g.TextMatrix(0, 3).toStdString();
  // Plot charts the first four of the five value columns, their three-line titles joined by ", ".
  testui::press(*d, frmHistoryDisplay_960::kPlot);
  settle();
  if (auto* plotted = ui::loadedFormAs<frmHistoryChart>(QStringLiteral("frmHistoryChart"))) {
    EXPECT_EQ(plotted->Chart().seriesCount(1), 4);
    EXPECT_EQ(plotted->Chart().count(1), 840);
    EXPECT_EQ(plotted->Caption(), QStringLiteral("Plot ") + d->Caption());
    EXPECT_TRUE(plotted->Chart().header().startsWith(d->label(0).Caption() + QStringLiteral("\r\n")));
    plotted->Unload();
  } else {
    ADD_FAILURE() << "Plot opened no chart";
  }
  EXPECT_TRUE(g.TextMatrix(0, 3).endsWith(QStringLiteral("\r PGM DATA"))) << g.TextMatrix(0, 3).toStdString();
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("03/14/2026 11:00:00"));
  EXPECT_EQ(g.TextMatrix(200, 2), QStringLiteral("03/06/2026 04:00:00"));
  const quint32 newest = static_cast<quint32>(rt::secondsSince1970(rt::naiveDateTime(QDate(2026, 3, 14), QTime(11, 0))));
  EXPECT_EQ(g.TextMatrix(1, 3), rt::formatNumber(kivsim::HistoryArchive::valueAt(1, 0, newest), QStringLiteral("0.0000")));
  EXPECT_TRUE(d->button(frmHistoryDisplay_960::kSave).Enabled());
  EXPECT_EQ(d->button(frmHistoryDisplay_960::kClose).Caption(), QStringLiteral("&Close"));
  EXPECT_TRUE(d->Caption().startsWith(QStringLiteral("Periodic History:  A"))) << d->Caption().toStdString();

  const QString first = g.TextMatrix(1, 2);

  // Save, then open the file: every cell reads back as it was shown.
  const QString file = path(QStringLiteral("meter.pdb"));
  ASSERT_TRUE(d->saveTo(file)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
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
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tHistoryData")).toInt(), 840 * 5);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT HistoryTypeID FROM tHistoryDataHeader")).toInt(), 1);
  }
  window->ShowSelectedFile(file, QStringLiteral("History"));
  settle();
  frmHistoryDisplay_960* opened = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* h = dynamic_cast<frmHistoryDisplay_960*>(w); h && h != d && h->isLoaded()) opened = h;
  ASSERT_TRUE(opened) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(opened->grid().Rows(), g.Rows());
  ASSERT_EQ(opened->grid().Cols(), g.Cols());
  // A file's headers take the user description where there is one.
  EXPECT_EQ(opened->grid().TextMatrix(0, 3), QStringLiteral("Orf 1 Flow\rOrf 1 Flow\rPGM DATA"));
  for (int r = 1; r < g.Rows(); ++r) {
    QStringList row;
    for (int c = 0; c < g.Cols(); ++c)
      if (c != 1) row << opened->grid().TextMatrix(r, c);
    EXPECT_EQ(row, shown[static_cast<std::size_t>(r)]) << "row " << r;
  }
  EXPECT_FALSE(opened->button(frmHistoryDisplay_960::kSave).Enabled());
  EXPECT_TRUE(opened->button(frmHistoryDisplay_960::kPrintPreview).Enabled());
  EXPECT_EQ(first, QStringLiteral("03/14/2026 11:00:00"));
}

TEST_F(HistoryDisplay960, HistoryFilesAreCheckedBeforeTheyAreShown) {
  connect();
  frmHistoryDisplay_960* d = meterHistory();
  ASSERT_TRUE(d);
  const QString saved = path(QStringLiteral("saved.pdb"));
  ASSERT_TRUE(d->saveTo(saved));
  struct Case {
    const char* name;
    const char* change;  // SQL run on a copy of the saved file
    bool shown;
    const char* says;  // part of the message, when refused
  };
  const std::vector<Case> cases = {
      {"as saved", "", true, ""},
      {"an older file: every segment and data header 1",
       "UPDATE tHistoryDataHeader SET HistorySegmentID = 1; UPDATE tHistoryData SET HistoryDataHeaderID = 1", true, ""},
      {"no value table", "DROP TABLE tHistoryData", false, "has no table tHistoryData"},
      {"a point numbered 240", "UPDATE tHistoryPointParameters SET PointNumber = 240 WHERE rowid = 2", false,
       "number 240"},
      {"a value of a time stamp the file lacks",
       "INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) VALUES (1, 1, 99999, 0)",
       false, "time stamp 99999"},
      {"a value of a point the file lacks",
       "INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) VALUES (1, 77, 1, 0)",
       false, "point 77"},
      {"no history header", "DELETE FROM tHistoryHeader", false, "no history header"},
      {"an alarm file renamed", "UPDATE tFileInformation SET FileType = 'alm'", false, "not a history file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString file = path(QStringLiteral("case%1.pdb").arg(++n));
    ASSERT_TRUE(QFile::copy(saved, file));
    if (*c.change) {
      db::Connection cn(file);
      cn.executeScript(QString::fromLatin1(c.change));
    }
    messages->clear();
    window->ShowSelectedFile(file, QStringLiteral("History"));
    settle();
    frmHistoryDisplay_960* opened = openedFile(d);
    EXPECT_EQ(opened != nullptr, c.shown) << c.name;
    if (c.shown && opened) {
      EXPECT_EQ(opened->grid().Rows(), d->grid().Rows()) << c.name;
      EXPECT_EQ(opened->grid().TextMatrix(7, 4), d->grid().TextMatrix(7, 4)) << c.name;
    }
    if (!c.shown) {
      EXPECT_TRUE(messages->texts().join(QStringLiteral(" | ")).contains(QString::fromLatin1(c.says)))
          << c.name << ": " << messages->texts().join(QStringLiteral(" | ")).toStdString();
    }
    if (opened) opened->Unload();
    flushDeletes();
  }
}

// Values at the double's limits in a history file show in the short
// exponent form, within a column of a value's width.
TEST_F(HistoryDisplay960, ExtremeValuesShowShortWithinTheirColumn) {
  connect();
  frmHistoryDisplay_960* d = meterHistory();
  ASSERT_TRUE(d);
  const QString saved = path(QStringLiteral("saved.pdb"));
  ASSERT_TRUE(d->saveTo(saved));
  {
    db::Connection cn(saved);
    cn.executeScript(QStringLiteral("UPDATE tHistoryData SET Value = 1e308 WHERE rowid = (SELECT MIN(rowid) FROM "
                                    "tHistoryData); UPDATE tHistoryData SET Value = -3.4028234663852886e38 WHERE "
                                    "rowid = (SELECT MAX(rowid) FROM tHistoryData);"));
  }
  messages->clear();
  window->ShowSelectedFile(saved, QStringLiteral("History"));
  settle();
  frmHistoryDisplay_960* opened = openedFile(d);
  ASSERT_TRUE(opened) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const ui::Grid& g = opened->grid();
  QStringList extremes;
  for (int r = 1; r < g.Rows(); ++r)
    for (int c = 3; c < g.Cols(); ++c)
      if (g.TextMatrix(r, c).contains(QLatin1Char('E'))) {
        extremes << g.TextMatrix(r, c);
        EXPECT_LT(g.ColWidth(c), ui::pixelsToTwips(400)) << c;
      }
  extremes.sort();
  EXPECT_EQ(extremes, (QStringList{QStringLiteral("-3.40282346638529E+38"), QStringLiteral("1E+308")}));
  opened->Unload();
  flushDeletes();
}

// History files as a hostile sender or a damaged disk gives them, each opened
// as a person opens one: the empty file, every page-sized prefix of a saved
// file and cuts inside its first pages, tables made views that count
// millions of time stamps or never end, views and tables of the wrong shape,
// and more values than cells. None crashes or stalls the program: a file is
// shown whole or refused with a message, a refusal for its size naming the
// file; a file of a whole archive still shows.
TEST_F(HistoryDisplay960, HostileHistoryFilesAreRefusedWithAMessageNeverACrash) {
  connect();
  frmHistoryDisplay_960* d = meterHistory();
  ASSERT_TRUE(d);
  const QString saved = path(QStringLiteral("saved.pdb"));
  ASSERT_TRUE(d->saveTo(saved));
  QByteArray bytes;

  {
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bytes = f.readAll();
  }
  // Time stamps counted by a recursive view: `n` of them, or without end.
  const auto stampsView = [](const char* n) {
    return QStringLiteral("DROP TABLE tTimeStamps; CREATE VIEW tTimeStamps AS WITH RECURSIVE s(i) AS (SELECT 1 "
                          "UNION ALL SELECT i + 1 FROM s%1) SELECT i AS TimeStampID, '03/14/2026 11:00:00' AS "
                          "TimeStamp FROM s;")
        .arg(*n ? QStringLiteral(" WHERE i < ") + QLatin1String(n) : QString());
  };
  const QString pointsView200 = QStringLiteral(
      "DROP TABLE tHistoryPointParameters; CREATE VIEW tHistoryPointParameters AS WITH RECURSIVE p(i) AS (SELECT 1 "
      "UNION ALL SELECT i + 1 FROM p WHERE i < 200) SELECT i AS HistoryPointID, 0 AS PointNumber, 'P' AS PointTag, "
      "'' AS UserTag, 1 AS ArchiveType, 'PGM DATA' AS ArchiveTypeName, 'X' AS ParameterName FROM p;");
  // A flagship archive holds 236555 values: 47311 time stamps of the file's 5 points fill it.
  const QString stampsUpTo = QStringLiteral(
      "WITH RECURSIVE s(i) AS (SELECT 841 UNION ALL SELECT i + 1 FROM s WHERE i < %1) INSERT INTO tTimeStamps "
      "(TimeStamp) SELECT '03/14/2026 11:00:00' FROM s;");
  enum class Outcome { Shown, Refused, Either };
  struct Case {
    QString name;
    std::function<void(const QString&)> make;  // writes the file
    Outcome outcome;
    QString says;  // part of the message when refused
  };
  const auto sql = [&](const QString& change) {
    return [&saved, change](const QString& file) {
      ASSERT_TRUE(QFile::copy(saved, file));
      db::Connection cn(file);
      cn.executeScript(change);
    };
  };
  const auto cut = [&bytes](qsizetype n) {
    return [&bytes, n](const QString& file) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes.left(n));
    };
  };
  std::vector<Case> cases = {
      {QStringLiteral("empty"), cut(0), Outcome::Refused,
       QStringLiteral("is empty: it is not a history file this window can show.")},
      {QStringLiteral("5,000,000 time stamps of 200 points, both views"),
       sql(stampsView("5000000") + pointsView200), Outcome::Refused, QStringLiteral("is no table")},
      {QStringLiteral("time stamps without end"), sql(stampsView("")), Outcome::Refused,
       QStringLiteral("tTimeStamps is no table")},
      {QStringLiteral("40,000 points"),
       sql(QStringLiteral("WITH RECURSIVE p(i) AS (SELECT 6 UNION ALL SELECT i + 1 FROM p WHERE i < 40000) INSERT "
                          "INTO tHistoryPointParameters (HistorySegmentID, PointNumber, PointTag) SELECT 1, 0, 'P' "
                          "FROM p;")),
       Outcome::Refused, QStringLiteral("more values than the 236555 values")},
      {QStringLiteral("a whole flagship archive"), sql(stampsUpTo.arg(47311)), Outcome::Shown, QString()},
      {QStringLiteral("one time stamp beyond the archive"), sql(stampsUpTo.arg(47312)), Outcome::Refused,
       QStringLiteral("more values than the 236555 values")},
      {QStringLiteral("a point table of the wrong shape"),
       sql(QStringLiteral("DROP TABLE tHistoryPointParameters; CREATE TABLE tHistoryPointParameters (HistoryPointID);"
                          "INSERT INTO tHistoryPointParameters VALUES (1);")),
       Outcome::Refused, QStringLiteral("It is damaged or is no file of this kind")},
      {QStringLiteral("a time stamp table of the wrong shape"),
       sql(QStringLiteral("DROP TABLE tTimeStamps; CREATE TABLE tTimeStamps (x);")), Outcome::Refused,
       QStringLiteral("It is damaged or is no file of this kind")},
      {QStringLiteral("every value twice"),
       sql(QStringLiteral("INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) SELECT "
                          "HistoryDataHeaderID, HistoryPointID, TimeStampID, Value FROM tHistoryData;")),
       Outcome::Refused, QStringLiteral("more history values")},
      {QStringLiteral("values without end"),
       sql(QStringLiteral("DROP TABLE tHistoryData; CREATE VIEW tHistoryData AS WITH RECURSIVE v(i) AS (SELECT 1 "
                          "UNION ALL SELECT i + 1 FROM v) SELECT 1 AS TimeStampID, 1 AS HistoryPointID, i AS Value "
                          "FROM v;")),
       Outcome::Refused, QStringLiteral("tHistoryData is no table")},
  };
  // Every prefix that ends at a page of the file, and cuts inside its header and first pages.
  std::vector<qsizetype> cuts = {1, 15, 16, 99, 100, 101, 511, 1023, 1500, 4095};
  for (qsizetype n = 4096; n < bytes.size(); n += 4096) cuts.push_back(n);
  cuts.push_back(bytes.size() - 1);
  // A cut past the database's header is told as the history file's damage; one inside it as no database.
  for (qsizetype n : cuts)
    cases.push_back({QStringLiteral("the first %1 bytes").arg(n), cut(n), n < 100 ? Outcome::Either : Outcome::Refused,
                     n < 100 ? QString()
                             : QStringLiteral("is damaged: only %1 of its %2 bytes are there, so it is not a history "
                                              "file this window can show. Open the copy it was made from, or save it "
                                              "again from the device.")
                                   .arg(n)
                                   .arg(std::max<qsizetype>(bytes.size(), (n / 4096 + 1) * 4096))});

  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString file = path(QStringLiteral("hostile%1.pdb").arg(++k));
    c.make(file);
    messages->clear();
    window->ShowSelectedFile(file, QStringLiteral("History"));
    settle();
    frmHistoryDisplay_960* opened = openedFile(d);
    const QString said = messages->texts().join(QStringLiteral(" | "));
    if (c.outcome == Outcome::Shown) {
      EXPECT_TRUE(opened) << said.toStdString();
    }
    if (c.outcome == Outcome::Refused) {
      EXPECT_FALSE(opened);
    }
    // A file not shown always says why.
    if (!opened) {
      EXPECT_FALSE(said.isEmpty());
    }
    if (!c.says.isEmpty()) {
      EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
    }
    // A history file is never told in a configuration file's words.
    EXPECT_FALSE(said.contains(QLatin1String("configuration"))) << said.toStdString();
    if (c.says.startsWith(QLatin1String("is empty")) || c.says.startsWith(QLatin1String("is damaged: only"))) {
      // The empty or cut file: one sentence, naming the file, nothing of a reader before it.
      EXPECT_EQ(messages->texts().size(), 1) << said.toStdString();
      EXPECT_EQ(said, QStringLiteral("The file ") + QDir::toNativeSeparators(file) + QLatin1Char(' ') + c.says);
    }
    if (c.says.startsWith(QLatin1String("more values")) || c.says.contains(QLatin1String("no table"))) {
      EXPECT_TRUE(said.contains(QDir::toNativeSeparators(file))) << said.toStdString();
    }
    if (opened) {
      if (c.outcome == Outcome::Shown) {
        EXPECT_EQ(opened->grid().Rows(), 47311 + 1);
        EXPECT_EQ(opened->grid().TextMatrix(7, 4), d->grid().TextMatrix(7, 4));
      }
      opened->Unload();
    }
    flushDeletes();
  }
}

// An empty or cut file of every viewer's kind, opened as a person opens one,
// is told once, naming the file, in the words of the window that shows that
// kind; no window stays open for it.
TEST_F(HistoryDisplay960, EmptyOrCutFilesAreToldInTheirViewersWords) {
  connect();
  frmHistoryDisplay_960* d = meterHistory();
  ASSERT_TRUE(d);
  const QString saved = path(QStringLiteral("saved.pdb"));
  ASSERT_TRUE(d->saveTo(saved));
  QByteArray bytes;
  {
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bytes = f.readAll();
  }
  ASSERT_GT(bytes.size(), 8192);
  const struct {
    const char* extension;
    const char* kind;
  } kinds[] = {{"pdb", "a history file"}, {"day", "a history file"}, {"alm", "an Alarms file"},
               {"evt", "an Events file"}, {"tdb", "a transaction history file"}};
  int k = 0;
  for (const auto& c : kinds) {
    for (const qsizetype size : {qsizetype(0), qsizetype(8192 + 100)}) {
      SCOPED_TRACE(std::string(c.extension) + " of " + std::to_string(size) + " bytes");
      const QString file = path(QStringLiteral("bad%1.%2").arg(++k).arg(QLatin1String(c.extension)));
      {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(size));
      }
      messages->clear();
      window->ShowSelectedFile(file, QString());
      settle();
      const QString shown = QDir::toNativeSeparators(file);
      const QString expected =
          size == 0 ? QStringLiteral("The file %1 is empty: it is not %2 this window can show.").arg(shown, QLatin1String(c.kind))
                    : QStringLiteral("The file %1 is damaged: only %2 of its %3 bytes are there, so it is not %4 this "
                                     "window can show. Open the copy it was made from, or save it again from the device.")
                          .arg(shown)
                          .arg(size)
                          .arg(bytes.size())
                          .arg(QLatin1String(c.kind));
      EXPECT_EQ(messages->texts(), QStringList{expected});
      flushDeletes();
      int viewers = 0;
      for (QWidget* w : QApplication::allWidgets())
        if (auto* v = dynamic_cast<LogViewWindow*>(w); v && v != d && v->isLoaded()) ++viewers;
      EXPECT_EQ(viewers, 0);
    }
  }
}

// Files of the mid-series display's kinds (min/max and extended history,
// its FST minute and second archive types) show with their titles and
// texts; a history type no display writes shows "?".
TEST_F(HistoryDisplay960, HistoryFilesOfEveryKindShowTheirTitleAndTimes) {
  connect();
  frmHistoryDisplay_960* d = meterHistory();
  ASSERT_TRUE(d);
  const QString saved = path(QStringLiteral("saved.pdb"));
  ASSERT_TRUE(d->saveTo(saved));
  const qint64 minute = 3 | (7 << 8) | (14 << 16) | (25 << 24);  // month 3, day 7, 14:25
  const qint64 second = 5 | (10 << 8) | (20 << 16) | (30 << 24);  // day 5, 10:20:30
  struct Case {
    const char* file;
    int historyType;
    const char* title;
  };
  for (const Case& c : std::vector<Case>{{"minmax.mdb", 3, "Min/Max History"},
                                         {"extended.edb", 4, "Extended History"},
                                         {"unknown.pdb", 7, "?"}}) {
    const QString file = path(QString::fromLatin1(c.file));
    ASSERT_TRUE(QFile::copy(saved, file));
    {
      db::Connection cn(file);
      cn.execute(QStringLiteral("UPDATE tHistoryDataHeader SET HistoryTypeID = ?"), {c.historyType});
      cn.executeScript(QStringLiteral(
          "UPDATE tHistoryPointParameters SET ArchiveType = 64 WHERE rowid = 1;"
          "UPDATE tHistoryPointParameters SET ArchiveType = 66 WHERE rowid = 2;"
          "UPDATE tHistoryPointParameters SET ArchiveType = 67 WHERE rowid = 3;"));
      cn.execute(QStringLiteral("UPDATE tHistoryData SET Value = ? WHERE HistoryPointID = 1 AND TimeStampID = 1"), {minute});
      cn.execute(QStringLiteral("UPDATE tHistoryData SET Value = ? WHERE HistoryPointID = 2 AND TimeStampID = 1"), {second});
      cn.execute(QStringLiteral("UPDATE tHistoryData SET Value = 0 WHERE HistoryPointID IN (1, 2) AND TimeStampID = 2"));
      cn.execute(QStringLiteral("UPDATE tHistoryData SET Value = 1710511500 WHERE HistoryPointID = 3 AND TimeStampID = 1"));
    }
    messages->clear();
    window->ShowSelectedFile(file, QStringLiteral("History"));
    settle();
    frmHistoryDisplay_960* opened = openedFile(d);
    ASSERT_TRUE(opened) << c.file << ": " << messages->texts().join(QStringLiteral(" | ")).toStdString();
    const QString start = QString::fromLatin1(c.title) + QStringLiteral(":  ");
    EXPECT_TRUE(opened->Caption().startsWith(start)) << opened->Caption().toStdString();
    EXPECT_TRUE(opened->label(0).Caption().startsWith(start + QLatin1Char('A'))) << opened->label(0).Caption().toStdString();
    const ui::Grid& g = opened->grid();
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("3/07 14:25:00")) << c.file;
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("5, 10:20:30")) << c.file;
    EXPECT_EQ(g.TextMatrix(1, 5), QStringLiteral("03/15/2024 14:05:00")) << c.file;
    EXPECT_TRUE(g.TextMatrix(2, 3).isEmpty()) << c.file;
    EXPECT_TRUE(g.TextMatrix(2, 4).isEmpty()) << c.file;
    opened->Unload();
    flushDeletes();
  }
}

TEST_F(HistoryDisplay960, ThePrintedHistoryRunsInBlocksOfSixColumnsEachFromANewPage) {
  connect();
  frmHistoryDisplay_960* d = meterHistory();
  ASSERT_TRUE(d);
  // The report of a grid of 15 value columns and 40 rows, as a file of them shows it.
  ui::Grid& g = d->grid();
  g.setRows(41);
  g.setCols(3 + 15);
  for (int c = 3; c < 18; ++c) g.setTextMatrix(0, c, QStringLiteral("P%1\r x\r AVG").arg(c));
  for (int r = 1; r <= 40; ++r)
    for (int c = 3; c < 18; ++c) g.setTextMatrix(r, c, QString::number(r * 1000 + c));
  const report::Report rep = historyreport::arPrintHistory(*d);
  ASSERT_EQ(rep.records.count(), 120);
  EXPECT_EQ(rep.records.value(0, QStringLiteral("txtValue_1")), QStringLiteral("1,003.0000"));
  EXPECT_EQ(rep.records.value(40, QStringLiteral("txtValue_1")), QStringLiteral("1,009.0000"));
  EXPECT_EQ(rep.records.value(80, QStringLiteral("txtValue_3")), QStringLiteral("1,017.0000"));
  EXPECT_TRUE(rep.records.value(80, QStringLiteral("txtValue_4")).isEmpty());
  EXPECT_TRUE(rep.records.value(80, QStringLiteral("txtHeader_4")).isEmpty());
  const report::Document doc = report::layout(rep);
  // Each block starts a page of its own.
  std::vector<QString> firstOnPage;
  for (const report::Page& p : doc.pages)
    for (const report::Band& b : p.bands)
      if (b.section == QLatin1String("Detail")) {
        for (const report::Printed& item : b.items)
          if (item.name == QLatin1String("txtValue_1")) firstOnPage.push_back(item.text);
        break;
      }
  EXPECT_TRUE(std::find(firstOnPage.begin(), firstOnPage.end(), QStringLiteral("1,009.0000")) != firstOnPage.end());
  EXPECT_TRUE(std::find(firstOnPage.begin(), firstOnPage.end(), QStringLiteral("1,015.0000")) != firstOnPage.end());
  EXPECT_EQ(historyreport::printedValue(QStringLiteral("-1234567.5")), QStringLiteral("-1,234,567.5000"));
  EXPECT_EQ(historyreport::printedValue(QStringLiteral("03/14/2026 11:00:00")), QStringLiteral("03/14/2026 11:00:00"));
}

TEST_F(HistoryDisplay960, TheMidSeriesSelectionListsItsPointsByKind) {
  const std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("233-collect"));
  ASSERT_TRUE(p);
  startPersona(*p, path(QStringLiteral("kiv.mdb")));
  // The device's own tags of its first history points.
  kivsim::HistoryTags tags;
  for (int point = 0; point < 18; ++point)
    tags.setPoint(0, point, QByteArray("HIST ") + QByteArray::number(point + 1), static_cast<quint16>(point));
  kivsim::installHistoryTagHandlers(*device, tags);
  const quint16 port = sim->listenTcp();
  makeComposedWindow();
  ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))));
  window->show();
  settle(200);
  messages->clear();
  struct Seen {
    QStringList nodes, fst;
    bool extendedEnabled = true, okAfterDeselect = true, okAfterSelect = false;
    qint32 interval = -1;
    QList<QPixmap> pictures;
  } seen;
  QTimer::singleShot(100, [&seen] {
    auto* s = ui::loadedFormAs<frmHistorySelect_520>(QStringLiteral("frmHistorySelect_520"));
    if (!s) return;
    for (int i = 1; i <= s->tree().Nodes.Count(); ++i)
      seen.nodes << s->tree().Nodes(i).Text() + (s->tree().Nodes(i).Checked() ? QString() : QStringLiteral(" (unchecked)"));
    seen.extendedEnabled = s->control<ui::OptionButton>(QStringLiteral("Option1"), 4).Enabled();
    seen.interval = s->ExtendedHistoryInterval();
    s->press(frmHistorySelect_520::kDeselectAll);
    seen.okAfterDeselect = s->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
    s->press(frmHistorySelect_520::kSelectAll);
    seen.okAfterSelect = s->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
    QCoreApplication::processEvents();
    seen.pictures << testui::checkedGrab(*s);
    s->chooseKind(5);
    for (int i = 1; i <= s->tree().Nodes.Count(); ++i) seen.fst << s->tree().Nodes(i).Text();
    QCoreApplication::processEvents();
    seen.pictures << testui::checkedGrab(*s);
    s->press(frmHistorySelect_520::kCancel);
  });
  testui::choose(window->menu(QStringLiteral("mnuViewHistory")), 1);
  settle();
  EXPECT_FALSE(seen.nodes.isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  for (const QString& n : seen.nodes) {
    EXPECT_TRUE(n.startsWith(QStringLiteral("Point #"))) << n.toStdString();
    EXPECT_FALSE(n.endsWith(QStringLiteral("(unchecked)"))) << n.toStdString();
    EXPECT_FALSE(n.contains(QStringLiteral("FST "))) << n.toStdString();
  }
  for (const QString& n : seen.fst) EXPECT_TRUE(n.contains(QStringLiteral("FST "))) << n.toStdString();
  EXPECT_TRUE(seen.extendedEnabled) << "device type 8 keeps extended history";
  EXPECT_GE(seen.interval, 0);
  EXPECT_FALSE(seen.okAfterDeselect);
  EXPECT_TRUE(seen.okAfterSelect);
  // The list under Minute and under FST, for a person to look at.
  ASSERT_EQ(seen.pictures.size(), 2);
  testui::savePagesSideBySide(seen.pictures, QStringLiteral("history_520.png"));
}

// More points than one request carries are read a group of up to 59 at a
// time into the same rows; the value columns follow the checked points on
// either series.
struct GroupCase {
  const char* persona;
  const char* segment;
  int points;
  std::vector<int> groups;  // the points of each request of a block
};

class HistoryGroups : public HistoryDisplay960, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(HistoryGroups, ManyPointsAreReadInGroupsOfAtMost59IntoTheSameRows) {
  const GroupCase& c = GetParam();
  connect(c.persona);
  frmHistoryDisplay_960* d = readSegment(QString::fromLatin1(c.segment), 2);
  ASSERT_TRUE(d) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const ui::Grid& g = d->grid();
  // Ten daily entries were written; the entry before the oldest was never
  // written and ends the read after its first request.
  EXPECT_EQ(g.Rows(), 10 + 1);
  EXPECT_EQ(g.Cols(), 3 + c.points);
  const std::vector<std::array<int, 3>> reads = blockReads();
  ASSERT_EQ(reads.size(), 10 * c.groups.size() + 1);
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const int block = static_cast<int>(i / c.groups.size());
    EXPECT_EQ(reads[i][0], block < 10 ? 9 - block : 34) << "request " << i;
    EXPECT_EQ(reads[i][1], 1) << "request " << i;
    EXPECT_EQ(reads[i][2], c.groups[i % c.groups.size()]) << "request " << i;
  }
  // Every column, the last group's too, holds its point's newest value.
  const quint32 newest = static_cast<quint32>(rt::secondsSince1970(rt::naiveDateTime(QDate(2026, 3, 13), QTime(8, 0))));
  const int segment = c.segment[1] - '0';
  for (int col : {3, 3 + 58, 3 + 59, 3 + c.points - 1})
    EXPECT_EQ(g.TextMatrix(1, col),
              rt::formatNumber(kivsim::HistoryArchive::valueAt(segment, col - 3, newest), QStringLiteral("0.0000")))
        << "column " << col;
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("03/13/2026 08:00:00"));
  EXPECT_EQ(g.TextMatrix(10, 2), QStringLiteral("03/04/2026 08:00:00"));
}

INSTANTIATE_TEST_SUITE_P(Requests, HistoryGroups,
                         ::testing::Values(GroupCase{"960-history-view", "S4", 60, {59, 1}},
                                           GroupCase{"960-history-view-s0", "S5", 210, {59, 59, 59, 33}}));

// Cancel during a read keeps what was read and counts as a success; a close
// asked for (the view closing) ends the read and then the window. Meanwhile
// the grid holds the value columns of the device's series.
struct StopCase {
  const char* persona;
  bool close;
  int columnsWhileReading;
};

class HistoryStops : public HistoryDisplay960, public ::testing::WithParamInterface<StopCase> {};

TEST_P(HistoryStops, ACancelOrCloseDuringAReadStopsAfterTheReplyUnderWay) {
  const StopCase& c = GetParam();
  connect(c.persona);
  int columns = 0;
  bool busy = false;
  frmHistoryDisplay_960* d = readSegment(QStringLiteral("S3"), 1, [&](frmHistoryDisplay_960& shown) {
    columns = shown.grid().Cols();
    busy = shown.busyReading();
    if (c.close)
      shown.askToClose();
    else
      testui::press(shown, frmHistoryDisplay_960::kClose);
  });
  EXPECT_TRUE(busy);
  EXPECT_EQ(columns, c.columnsWhileReading);
  // The first block's request still came back and was shown.
  ASSERT_EQ(blockReads().size(), 1u);
  EXPECT_EQ(blockReads()[0], (std::array<int, 3>{38, 10, 5}));
  if (c.close) {
    EXPECT_EQ(d, nullptr);
    return;
  }
  ASSERT_TRUE(d);
  EXPECT_EQ(d->grid().Rows(), 10 + 1);
  EXPECT_EQ(d->grid().Cols(), 3 + 5);
  EXPECT_EQ(d->grid().TextMatrix(1, 2), QStringLiteral("03/14/2026 11:00:00"));
  EXPECT_TRUE(d->button(frmHistoryDisplay_960::kSave).Enabled());
  EXPECT_TRUE(d->button(frmHistoryDisplay_960::kSelectNew).Enabled());
  EXPECT_TRUE(d->button(frmHistoryDisplay_960::kPrintPreview).Enabled());
  EXPECT_EQ(d->button(frmHistoryDisplay_960::kClose).Caption(), QStringLiteral("&Close"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reads, HistoryStops,
                         ::testing::Values(StopCase{"960-history-view", false, 3 + 240},
                                           StopCase{"960-history-view-s0", false, 3 + 200},
                                           StopCase{"960-history-view", true, 3 + 240}));

// Time archive types show dates (and entries never written, stamped
// 01/01/2000), NaN bytes the converter's text; "FST TIME" columns sort as
// text, the other value columns not at all; the Close button of a display
// that another window fills reads "Stop" and stops it first.
TEST_F(HistoryDisplay960, TimesAndNaNValuesAreShownSortedAndSaved) {
  connect("960-history-view");
  frmHistoryDisplay_960* d = readSegment(QStringLiteral("S3"), 2);
  ASSERT_TRUE(d) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ui::Grid& g = d->grid();
  ASSERT_EQ(g.Rows(), 35 + 1);
  ASSERT_EQ(g.Cols(), 3 + 5);
  const QStringList kinds{"FST TIME", "PGM TIME", "FST DATA", "ACCUM/Hour", "AVG"};
  for (int k = 0; k < kinds.size(); ++k)
    EXPECT_TRUE(g.TextMatrix(0, 3 + k).endsWith(QLatin1Char(' ') + kinds[k])) << g.TextMatrix(0, 3 + k).toStdString();
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("03/13/2026 08:00:00"));
  EXPECT_EQ(g.TextMatrix(1, 3), g.TextMatrix(1, 2));
  EXPECT_EQ(g.TextMatrix(1, 4), g.TextMatrix(1, 2));
  EXPECT_EQ(g.TextMatrix(1, 7), QStringLiteral("NaN"));
  EXPECT_EQ(g.TextMatrix(11, 2), QStringLiteral("01/01/2000 00:00:00"));
  EXPECT_EQ(g.TextMatrix(11, 5), QStringLiteral("0.0000"));
  const auto column = [&g](int col) {
    QStringList cells;
    for (int r = 1; r < g.Rows(); ++r) cells << g.TextMatrix(r, col);
    return cells;
  };
  const QStringList asRead = column(0);
  struct Click {
    int col;
    qint16 sortCode;  // after the click
    const char* firstStamp;
  };
  for (const Click& k : std::vector<Click>{{4, 4, "03/13/2026 08:00:00"},  // PGM TIME: nothing
                                           {6, 4, "03/13/2026 08:00:00"},  // an accumulation: nothing
                                           {3, 3, "01/01/2000 00:00:00"},  // FST TIME: as text, ascending
                                           {3, 4, "03/13/2026 08:00:00"},  // and descending
                                           {2, 3, "01/01/2000 00:00:00"},  // Date/Time: by the seconds
                                           {2, 4, "03/13/2026 08:00:00"}}) {
    doubleClickHeading(g, k.col);
    EXPECT_EQ(d->sortCode(), k.sortCode) << "column " << k.col;
    EXPECT_EQ(g.TextMatrix(1, 2), QString::fromLatin1(k.firstStamp)) << "column " << k.col;
  }
  EXPECT_EQ(column(0).mid(0, 10), asRead.mid(0, 10));

  // Saved and opened again: the times read back as shown; the NaN text was
  // no number and comes back as 0.
  const QString file = path(QStringLiteral("times.day"));
  ASSERT_TRUE(d->saveTo(file)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  window->ShowSelectedFile(file, QStringLiteral("History"));
  settle();
  frmHistoryDisplay_960* opened = openedFile(d);
  ASSERT_TRUE(opened) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(opened->Caption().startsWith(QStringLiteral("Daily History:  "))) << opened->Caption().toStdString();
  for (int r = 1; r <= 10; ++r) {
    for (int col : {2, 3, 4, 5, 6}) EXPECT_EQ(opened->grid().TextMatrix(r, col), g.TextMatrix(r, col)) << r << "," << col;
    EXPECT_EQ(opened->grid().TextMatrix(r, 7), QStringLiteral("0.0000")) << r;
  }
  opened->Unload();

  // Filled by another window, the display's Close button reads "Stop": the
  // first press asks that window to stop, the next closes.
  d->m_AskedToStop = false;
  d->button(frmHistoryDisplay_960::kClose).setCaption(QStringLiteral("Stop"));
  testui::press(*d, frmHistoryDisplay_960::kClose);
  EXPECT_TRUE(d->m_AskedToStop);
  EXPECT_EQ(d->button(frmHistoryDisplay_960::kClose).Caption(), QStringLiteral("&Close"));
  ASSERT_TRUE(d->isLoaded());
  QPointer<frmHistoryDisplay_960> closing(d);
  testui::press(*d, frmHistoryDisplay_960::kClose);
  flushDeletes();
  EXPECT_TRUE(!closing || !closing->isLoaded());
}

// Save asks for a day history file and says where the history went; the
// display then names that file. A cancelled dialog says nothing, and a
// save that fails says so and leaves neither a file nor a new name.
TEST_F(HistoryDisplay960, TheSaveButtonAsksForAFileAndSaysHowTheSaveWent) {
  connect("960-history-view");
  frmHistoryDisplay_960* d = readSegment(QStringLiteral("S3"), 2);
  ASSERT_TRUE(d) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(d->fileName().isEmpty());
  const QString saved = path(QStringLiteral("site.day"));
  struct Case {
    const char* what;
    QString chosen;  // empty: the dialog is cancelled
    QStringList said;  // a failure: the start of its one message
    QString nameAfter;
    bool failed = false;
  };
  const Case cases[] = {
      {"cancelled", {}, {}, {}},
      {"saved", saved, {QStringLiteral("History saved to file ") + saved}, saved},
      {"into a missing folder", path(QStringLiteral("missing/site.day")),
       {QStringLiteral("Save History to file - FAILED.")}, saved, true},
  };
  for (const Case& c : cases) {
    messages->clear();
    messages->fileDialogs.clear();
    if (!c.chosen.isEmpty()) messages->queueFileName(c.chosen);
    testui::press(*d, frmHistoryDisplay_960::kSave);
    ASSERT_TRUE(d->isLoaded()) << c.what;
    if (c.failed) {
      // Said once, with the reason and what to do.
      const QStringList got = messages->texts();
      ASSERT_EQ(got.size(), 1) << c.what;
      EXPECT_TRUE(got[0].startsWith(c.said[0]) && got[0].contains(QLatin1String("missing")) &&
                  got[0].contains(QLatin1String("Choose a folder you can write to")))
          << got[0].toStdString();
    } else {
      EXPECT_EQ(messages->texts(), c.said) << c.what;
    }
    ASSERT_EQ(messages->fileDialogs.size(), 1U) << c.what;
    EXPECT_TRUE(messages->fileDialogs.front().filter.contains(QLatin1String("*.day")))
        << c.what << ": " << messages->fileDialogs.front().filter.toStdString();
    EXPECT_EQ(d->fileName(), c.nameAfter) << c.what;
    EXPECT_FALSE(d->busyReading()) << c.what;
    if (!c.chosen.isEmpty()) {
      EXPECT_EQ(QFileInfo::exists(c.chosen), c.chosen == saved) << c.what;
    }
  }
  EXPECT_EQ(QDir(path(QString())).entryList({QStringLiteral("*.day*")}, QDir::Files), QStringList{QStringLiteral("site.day")})
      << "no work file is left beside the target";
}

// The flagship selection and its filled display laid out with every text in
// its control, and the report's painted pages printing every text whole;
// their pictures (history_960.png) when asked for.
TEST_F(HistoryDisplay960, RendersOfTheSelectionTheDisplayAndTheReport) {
  connect("960-history-view");
  QList<QPixmap> pictures;
  frmHistoryDisplay_960* d = fromDevice([&](frmHistorySelect_960& s) {
    ui::Node times = s.tree().Nodes(QStringLiteral("S3"));
    times.setChecked(true);
    s.tree().NodeCheck(times);
    s.control<ui::OptionButton>(QStringLiteral("Option1"), 2).setValue(true);
    QCoreApplication::processEvents();
    pictures << testui::checkedGrab(s);
    s.pressOK();
  });
  ASSERT_TRUE(d) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  d->resize(1100, 600);
  settle();
  pictures << testui::checkedGrab(*d);
  const report::Document pages = report::layout(historyreport::arPrintHistory(*d));
  ASSERT_GE(pages.pageCount(), 1);
  pictures << QPixmap::fromImage(report::pageImage(pages, 0, 72));
  EXPECT_EQ(testreport::textsNotWhole(pages).join(QLatin1Char('\n')), QString());
  for (const QPixmap& p : pictures) EXPECT_GT(p.width(), 300);
  testui::savePagesSideBySide(pictures, QStringLiteral("history_960.png"));
}

}  // namespace
}  // namespace shelltest
