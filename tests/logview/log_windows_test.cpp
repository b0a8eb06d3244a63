// The alarm and event log windows with the whole program in place, connected
// to a simulated device over TCP loopback as a person connects: the logs read
// from the device into the grid, the heading sorts, the save into a log file
// and its opening again, log files that are refused, a close during a read,
// the audit log's clearing and the download of a full audit log.
#include "common/page_sheet.h"
#include "common/layout_check.h"
#include "common/report_fit.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTableWidget>
#include <string_view>

#include <QRegularExpression>

#include "app/timer.h"
#include "db/connection.h"
#include "device/kiv_alarm_files.h"
#include "device/kiv_event_files.h"
#include "device/kiv_header.h"
#include "logview/frm_alarms.h"
#include "logview/frm_events.h"
#include "logview/log_reports.h"
#include "link/cls_comm.h"
#include "link/link_services.h"
#include "report/render.h"
#include "shell/tree_window.h"
#include "shell/window_ids.h"
#include "sim_log_records.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "common/press.h"

namespace shelltest {
namespace {

using namespace KivReadWriteSupport;

// The newest record of the simulated logs.
const QDateTime kNewest(QDate(2026, 3, 14), QTime(12, 0, 0));

using testwait::settle;

class LogWindows : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    for (const char* name : {"frmAlarms", "frmEvents"})
      while (ui::Form* f = ui::loadedFormAs<ui::Form>(QString::fromLatin1(name))) {
        if (auto* log = dynamic_cast<LogViewWindow*>(f)) log->m_BusyReading(false);
        if (!f->Unload()) break;
      }
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    app::linkState().setAuditLogDownload(false);
    ShellFixture::TearDown();
    endSession();
  }

  // The persona's device with `records` records in each log, connected to by
  // the command line; `beforeConnect` changes the device first.
  void connect(const char* persona, int records, const std::function<void()>& beforeConnect = {}) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p) << persona;
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    kivsim::fillLogs(*device, records, kNewest);
    kivsim::reportLogSizes(*device, *store);
    if (beforeConnect) beforeConnect();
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

  frmAlarms* alarms() const { return ui::loadedFormAs<frmAlarms>(QStringLiteral("frmAlarms")); }
  frmEvents* events() const { return ui::loadedFormAs<frmEvents>(QStringLiteral("frmEvents")); }
  // The event window of the active view's device as the main window opens it.
  frmEvents* eventsFromDevice(bool wm, bool mc) {
    WindowOpenRequest r;
    r.view = gViews().ActiveView();
    r.member = QStringLiteral("DisplayEventsFromKiv");
    r.args = {wm, mc};
    window->registry().openWindow(win::frmEvents, r);
    settle();
    return events();
  }

  frmAlarms* alarmsFromDevice() {
    testui::choose(window->menu(QStringLiteral("mnuViewAlarms")), 1);
    settle();
    return alarms();
  }

  // Column `col` of every data row, top to bottom.
  static QStringList column(const ui::Grid& grid, int col) {
    QStringList out;
    for (int r = 1; r < grid.Rows(); ++r) out << grid.TextMatrix(r, col);
    return out;
  }

  // A log file written as the program writes one: the template, the header
  // rows of the connected device, then `write`.
  QString logFile(const QString& name, const std::function<bool(const QString&, qint32, const KivHeaderRecord&)>& write) {
    const QString file = path(name);
    CreateDataFile(file);
    KivHeaderRecord header;
    EXPECT_TRUE(GetKivHeader(*gViews().ActiveView(), header).ok());
    qint32 id = 0;
    EXPECT_TRUE(SaveKivHeader(*gViews().ActiveView(), file, header, id).ok());
    EXPECT_TRUE(write(file, id, header));
    return file;
  }
};

TEST_F(LogWindows, TheDeviceAlarmLogFillsTheGridNewestFirst) {
  connect("960", 25);
  frmAlarms* f = alarmsFromDevice();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(f->Caption().startsWith(QStringLiteral("Alarms:  A240G240 - "))) << f->Caption().toStdString();
  EXPECT_EQ(f->label(0).Caption(), f->Caption());
  EXPECT_TRUE(f->label(1).Caption().startsWith(QStringLiteral("Uploaded:  "))) << f->label(1).Caption().toStdString();
  EXPECT_TRUE(f->label(1).Caption().endsWith(QStringLiteral("  Operator: SUK")));
  EXPECT_EQ(f->grid().Rows(), 26);
  EXPECT_EQ(f->grid().TextMatrix(0, 2), QStringLiteral("Date/Time"));
  EXPECT_EQ(f->grid().ColWidth(1), 0);
  EXPECT_EQ(f->grid().TextMatrix(1, 0), QStringLiteral("1"));
  EXPECT_EQ(f->grid().TextMatrix(1, 2), QStringLiteral("03/14/2026 12:00:00"));
  EXPECT_EQ(f->grid().TextMatrix(25, 2), QStringLiteral("03/14/2026 06:00:00"));
  EXPECT_TRUE(f->button(frmAlarms::kSave).Enabled());
  EXPECT_TRUE(f->button(frmAlarms::kPrintPreview).Enabled());
  EXPECT_FALSE(f->button(frmAlarms::kUpdate).Visible());
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(LogWindows, AnEmptyDeviceLogLeavesOneEmptyRowAndNothingToSave) {
  connect("452", 0);
  frmAlarms* f = alarmsFromDevice();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->grid().Rows(), 2);
  EXPECT_TRUE(f->grid().TextMatrix(1, 0).isEmpty());
  EXPECT_FALSE(f->button(frmAlarms::kSave).Enabled());
  EXPECT_FALSE(f->button(frmAlarms::kPrintPreview).Enabled());
}

// A device log that cannot be read to its end, as the window opens: the
// window says so once in the log's own words (a reply that does not add up
// with its reason), never a routine's error, and keeps the records read
// before it; with no alarm read there is nothing to save.
struct BrokenLog {
  const char* name;
  bool alarms;
  kivsim::FaultKind fault;
  int page;  // the request the fault meets: 0 the pointer, 1 the first page, 2 the second
  const char* says;
  int rows;  // the grid's rows afterwards
};

class BrokenLogs : public LogWindows, public ::testing::WithParamInterface<BrokenLog> {};

TEST_P(BrokenLogs, SayTheReadFailedOnceAndKeepWhatWasRead) {
  const BrokenLog& c = GetParam();
  connect("960", 25);
  const std::uint8_t opcode = c.alarms ? 118 : 119;
  sim->setFaultChooser([&c, opcode, seen = std::make_shared<int>(0)](std::uint8_t op,
                                                                     const QByteArray&) -> std::optional<kivsim::Fault> {
    if (op != opcode || (*seen)++ != c.page) return std::nullopt;
    return kivsim::Fault{c.fault, 3};
  });
  gComm().NumRetries(0);
  LogViewWindow* f = c.alarms ? static_cast<LogViewWindow*>(alarmsFromDevice())
                              : static_cast<LogViewWindow*>(eventsFromDevice(false, false));
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(messages->texts().filter(QString::fromLatin1(c.says)).size(), 1)
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messages->texts().filter(QRegularExpression(QStringLiteral("Error \\d+"))).isEmpty())
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->grid().Rows(), c.rows);
  if (c.alarms) {
    EXPECT_EQ(f->button(frmAlarms::kSave).Enabled(), c.rows > 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLogs,
    ::testing::Values(
        BrokenLog{"AlarmPointerRefused", true, kivsim::FaultKind::ErrorReply, 0, "Read Alarms from device FAILED.", 2},
        BrokenLog{"AlarmPageLost", true, kivsim::FaultKind::NoReply, 2, "Read Alarms from device FAILED.", 11},
        BrokenLog{"AlarmPageCut", true, kivsim::FaultKind::ShortReply, 1, "Read Alarms from device FAILED.", 2},
        BrokenLog{"EventPointerLost", false, kivsim::FaultKind::NoReply, 0, "Read Events from device FAILED.", 2},
        BrokenLog{"EventPageRefused", false, kivsim::FaultKind::ErrorReply, 2, "Read Events from device FAILED.", 11}),
    [](const ::testing::TestParamInfo<BrokenLog>& info) { return std::string(info.param.name); });

TEST_F(LogWindows, HeadingDoubleClicksSortEachColumnItsOwnWay) {
  connect("960", 12);
  frmAlarms* f = alarmsFromDevice();
  ASSERT_TRUE(f);
  const QStringList reading = column(f->grid(), 0);
  QStringList oldestFirst = reading;
  std::reverse(oldestFirst.begin(), oldestFirst.end());
  struct Click {
    int row, col;
  };
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    QStringList rowNumbers;  // column 0 afterwards
  };
  const std::vector<Case> cases = {
      {"a data cell does nothing", {{3, 2}}, reading},
      {"Date/Time once: by time ascending", {{0, 2}}, oldestFirst},
      {"Date/Time twice: by time descending", {{0, 2}, {0, 2}}, reading},
      {"column 0 restores the reading order", {{0, 2}, {0, 0}}, reading},
      {"column 0 twice: the reading order reversed", {{0, 0}, {0, 0}}, oldestFirst},
  };
  for (const Case& c : cases) {
    // Each case starts from the reading order and fresh directions.
    f->gridDoubleClicked(0, 2);
    f->gridDoubleClicked(0, 2);
    f->SetupTheGrid();
    for (const Click& k : c.clicks) f->gridDoubleClicked(k.row, k.col);
    EXPECT_EQ(column(f->grid(), 0), c.rowNumbers) << c.name;
  }
  // A sort moves whole rows: the time text stays with its time key.
  f->gridDoubleClicked(0, 3);
  for (int r = 1; r < f->grid().Rows(); ++r)
    EXPECT_EQ(f->grid().TextMatrix(r, 2), gridTimeText(f->grid().TextMatrix(r, 1).toInt())) << r;
}

TEST_F(LogWindows, SortingIsIgnoredWhileAReadRuns) {
  connect("960", 5);
  frmAlarms* f = alarmsFromDevice();
  ASSERT_TRUE(f);
  const QStringList before = column(f->grid(), 0);
  f->m_BusyReading(true);
  f->gridDoubleClicked(0, 2);
  f->m_BusyReading(false);
  EXPECT_EQ(column(f->grid(), 0), before);
}

TEST_F(LogWindows, CopyAndSelectAllTakeTheGridOfTheActiveWindow) {
  connect("960", 3);
  frmAlarms* f = alarmsFromDevice();
  ASSERT_TRUE(f);
  QApplication::setActiveWindow(window.get());
  settle();
  f->grid().setRow(1);
  f->grid().setCol(2);
  f->grid().setRowSel(2);
  f->grid().setColSel(3);
  int key = 'C';
  f->grid().KeyDown(key, ui::kCtrlMask);
  const QString copied = ui::clipboardGetText();
  EXPECT_TRUE(copied.startsWith(QStringLiteral("03/14/2026 12:00:00\t"))) << copied.toStdString();
  EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 2);
  key = 'A';
  f->grid().KeyDown(key, ui::kCtrlMask);
  EXPECT_EQ(std::min(f->grid().Row(), f->grid().RowSel()), 0);
  EXPECT_EQ(std::max(f->grid().Row(), f->grid().RowSel()), f->grid().Rows() - 1);
}

TEST_F(LogWindows, ASavedAlarmLogOpensAgainAsItWasRead) {
  connect("960", 20);
  frmAlarms* f = alarmsFromDevice();
  ASSERT_TRUE(f);
  const QString file = path(QStringLiteral("site.alm"));
  messages->queueFileName(file);
  f->button(frmAlarms::kSave).Click();
  ASSERT_EQ(messages->texts(), QStringList{QStringLiteral("Alarms saved to file ") + file});
  const QStringList times = column(f->grid(), 2);
  ASSERT_TRUE(f->Unload());
  flushDeletes();

  messages->clear();
  window->ShowSelectedFile(file, QStringLiteral("Alarms"));
  settle();
  frmAlarms* shown = alarms();
  ASSERT_TRUE(shown);
  EXPECT_EQ(column(shown->grid(), 2), times);
  EXPECT_TRUE(shown->Caption().startsWith(QStringLiteral("Alarms:  "))) << shown->Caption().toStdString();
  EXPECT_TRUE(shown->label(0).Caption().startsWith(QStringLiteral("Alarms:  A240G240")));
  EXPECT_TRUE(shown->button(frmAlarms::kPrintPreview).Enabled());
  EXPECT_FALSE(shown->button(frmAlarms::kSave).Enabled());
  // The file's view goes with its window.
  const std::shared_ptr<clsView> fileView = gViews().ActiveView();
  ASSERT_TRUE(fileView);
  EXPECT_EQ(fileView->ViewType(), 6);
  ASSERT_TRUE(shown->Unload());
  flushDeletes();
  EXPECT_EQ(gViews().ActiveView(), nullptr);
}

TEST_F(LogWindows, ACancelledSaveDialogWritesNothingAndSaysNothing) {
  connect("960", 4);
  frmAlarms* f = alarmsFromDevice();
  ASSERT_TRUE(f);
  f->button(frmAlarms::kSave).Click();
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.alm")}).isEmpty());
}

TEST_F(LogWindows, EachLogFileOpensOrIsRefused) {
  connect("960", 0);
  // Files as the program writes them, with more records than a device log holds.
  const QString empty = logFile(QStringLiteral("empty.alm"), [](const QString& f, qint32 id, const KivHeaderRecord& h) {
    return SaveAlarmsToFile(f, id, h, std::vector<KivAlarmRecord>(1)).ok();
  });
  const QString many = logFile(QStringLiteral("many.alm"), [](const QString& f, qint32 id, const KivHeaderRecord& h) {
    std::vector<KivAlarmRecord> list(601);
    for (int i = 0; i < 600; ++i) {
      list[i].AlarmType = 2;
      list[i].AlarmTimeRaw = 1'700'000'000 - 60 * i;
      list[i].GridText = {QStringLiteral("Tag %1").arg(i), QStringLiteral("Alarm Set"), QStringLiteral("1.0"),
                          QStringLiteral("High Alarm")};
    }
    return SaveAlarmsToFile(f, id, h, list).ok();
  });
  const QString manyEvents = logFile(QStringLiteral("many.evt"), [](const QString& f, qint32 id, const KivHeaderRecord& h) {
    std::vector<KivEventRecord> list(1501);
    for (int i = 0; i < 1500; ++i) {
      list[i].EventType = 6;
      list[i].EventTimeRaw = 1'700'000'000 - 60 * i;
      list[i].GridText = {QStringLiteral("Clock Set"), QStringLiteral("SUK"), {}, {}, {}};
    }
    return SaveEventsToFile(f, id, h, list, false).ok();
  });
  // An EFM data file renamed: its tables are there, its kind is not.
  const QString efm = logFile(QStringLiteral("collected.efm"), [](const QString& f, qint32 id, const KivHeaderRecord& h) {
    std::vector<KivAlarmRecord> list(2);
    list[0].AlarmType = 2;
    list[0].AlarmTimeRaw = 1'700'000'000;
    return SaveAlarmsToFile(f, id, h, list).ok();
  });
  const QString renamed = path(QStringLiteral("collected.alm"));
  ASSERT_TRUE(QFile::rename(efm, renamed));
  const QString junk = path(QStringLiteral("junk.alm"));
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no database at all, only text that looks like a file");
  }
  struct Case {
    QString file;
    QString kind;
    bool shown;
    int rows;  // the grid's rows when shown
    const char* message;  // the start of the one message when refused
  };
  const Case cases[] = {
      {empty, QStringLiteral("Alarms"), true, 2, ""},
      {many, QStringLiteral("Alarms"), true, 601, ""},
      {manyEvents, QStringLiteral("Events"), true, 1501, ""},
      {renamed, QStringLiteral("Alarms"), false, 0, "is not a valid Alarms file."},
      {junk, QStringLiteral("Alarms"), false, 0, "is not a valid database file."},
  };
  for (const Case& c : cases) {
    messages->clear();
    window->ShowSelectedFile(c.file, c.kind);
    settle();
    LogViewWindow* w = c.kind == QLatin1String("Events") ? static_cast<LogViewWindow*>(events())
                                                         : static_cast<LogViewWindow*>(alarms());
    EXPECT_EQ(w != nullptr, c.shown) << c.file.toStdString();
    if (c.shown) {
      ASSERT_TRUE(w) << c.file.toStdString();
      EXPECT_EQ(w->grid().Rows(), c.rows) << c.file.toStdString();
      EXPECT_TRUE(w->button(c.kind == QLatin1String("Events") ? int(frmEvents::kPrintPreview) : int(frmAlarms::kPrintPreview))
                      .Enabled());
      EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
      w->Unload();
    } else {
      EXPECT_FALSE(w) << c.file.toStdString();
      ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
      EXPECT_TRUE(messages->texts()[0].endsWith(QString::fromLatin1(c.message))) << messages->texts()[0].toStdString();
      // The refused file leaves no view behind.
      for (const auto& v : gViews().NewEnum()) EXPECT_NE(v->Key(), c.file);
    }
    flushDeletes();
  }
  // A path that names no file opens nothing and says nothing.
  frmAlarms* none = new frmAlarms();
  EXPECT_FALSE(none->DisplayAlarmsFromFile(path(QStringLiteral("missing.alm"))));
  EXPECT_FALSE(none->isVisible());
  none->Unload();
}

// Alarm and event files as a hostile sender or a damaged disk gives them,
// each opened as a person opens one (File > Open): the empty file, every
// page-sized prefix of a saved file and cuts inside its first pages, tables
// made views that never end, and logs longer than a device keeps. None
// crashes or stalls the program: a file is shown whole or refused with a
// message, a refusal for its shape or size naming the file; a file of a whole
// log still shows.
TEST_F(LogWindows, HostileLogFilesAreRefusedWithAMessageNeverACrash) {
  connect("960", 20);
  struct Kind {
    const char* name;
    QString saved;
    const char* rows;    // the log's table
    const char* header;  // its upload header table
    QString fill;        // fills the log's table with %1 records
    QString endless;     // the log's table made a view without end
  };
  std::vector<Kind> kinds;
  {
    frmAlarms* f = alarmsFromDevice();
    ASSERT_TRUE(f);
    const QString file = path(QStringLiteral("site.alm"));
    messages->queueFileName(file);
    f->button(frmAlarms::kSave).Click();
    ASSERT_EQ(messages->texts(), QStringList{QStringLiteral("Alarms saved to file ") + file});
    ASSERT_TRUE(f->Unload());
    kinds.push_back({"alarms", file, "tAlarms", "tAlarmHeader",
                     QStringLiteral("DELETE FROM tAlarms; WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                                    "WHERE i < %1) INSERT INTO tAlarms (AlarmHeaderID, AlarmIndex, AlarmType, "
                                    "AlarmTimeRaw, Tag, SetClear, Value, Description) SELECT (SELECT AlarmHeaderID "
                                    "FROM tAlarmHeader LIMIT 1), i, 2, 1700000000 - 60 * i, 'Tag', 'Alarm Set', "
                                    "'1.0', 'High Alarm' FROM s;"),
                     QStringLiteral("DROP TABLE tAlarms; CREATE VIEW tAlarms AS WITH RECURSIVE s(i) AS (SELECT 1 UNION "
                                    "ALL SELECT i + 1 FROM s) SELECT 2 AS AlarmType, i AS AlarmTimeRaw, 'Tag' AS Tag, "
                                    "'Alarm Set' AS SetClear, '1.0' AS Value, 'High Alarm' AS Description FROM s;")});
  }
  {
    frmEvents* f = eventsFromDevice(false, false);
    ASSERT_TRUE(f);
    const QString file = path(QStringLiteral("site.evt"));
    messages->clear();
    messages->queueFileName(file);
    f->button(frmEvents::kSave).Click();
    ASSERT_EQ(messages->texts(), QStringList{QStringLiteral("Events saved to file ") + file});
    ASSERT_TRUE(f->Unload());
    kinds.push_back({"events", file, "tEvents", "tEventHeader",
                     QStringLiteral("DELETE FROM tEvents; WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                                    "WHERE i < %1) INSERT INTO tEvents (EventHeaderID, EventIndex, EventType, "
                                    "EventTimeRaw, Type, OperatorId, Description) SELECT (SELECT EventHeaderID FROM "
                                    "tEventHeader LIMIT 1), i, 6, 1700000000 - 60 * i, 'Clock Set', 'SUK', '' FROM s;"),
                     QStringLiteral("DROP TABLE tEvents; CREATE VIEW tEvents AS WITH RECURSIVE s(i) AS (SELECT 1 UNION "
                                    "ALL SELECT i + 1 FROM s) SELECT 6 AS EventType, i AS EventIndex, i AS "
                                    "EventTimeRaw, 'Clock Set' AS Type, 'SUK' AS OperatorId, '' AS OldValue, '' AS "
                                    "NewValue, '' AS Description FROM s;")});
  }
  flushDeletes();
  ASSERT_TRUE(window->menu(QStringLiteral("mnuFile")).item(2).action()->isEnabled());

  const int most = KivReadWriteSupport::kMostLogRecords;
  enum class Outcome { Shown, Refused, Either };
  struct Case {
    QString name;
    std::function<void(const QString&)> make;  // writes the file
    Outcome outcome;
    QString says;    // part of the message when refused
    bool namesFile;  // the message names the file
    int rows = 0;    // the grid's rows when shown
  };
  int k = 0;
  for (const Kind& kind : kinds) {
    QByteArray bytes;
    {
      QFile f(kind.saved);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
    }
    const auto sql = [&kind](const QString& change) {
      return [&kind, change](const QString& file) {
        ASSERT_TRUE(QFile::copy(kind.saved, file));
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
    const QString noTable = QStringLiteral("%1 is no table");
    const QString tooLong = QStringLiteral("holds more than %1 records").arg(most);
    std::vector<Case> cases = {
        {QStringLiteral("empty"), cut(0), Outcome::Refused, QString(), false},
        {QStringLiteral("the log a view without end"), sql(kind.endless), Outcome::Refused,
         noTable.arg(QLatin1String(kind.rows)), true},
        {QStringLiteral("the upload header a view without end"),
         sql(QStringLiteral("DROP TABLE %1; CREATE VIEW %1 AS WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                            "FROM s) SELECT i AS KivHeaderID, 'SUK' AS Operator, '' AS TimeUploaded FROM s;")
                 .arg(QLatin1String(kind.header))),
         Outcome::Refused, noTable.arg(QLatin1String(kind.header)), true},
        {QStringLiteral("the device header a view without end"),
         sql(QStringLiteral("DROP TABLE tKivHeader; CREATE VIEW tKivHeader AS WITH RECURSIVE s(i) AS (SELECT 1 UNION "
                            "ALL SELECT i + 1 FROM s) SELECT i AS KivType, 240 AS KivAddress, 240 AS KivGroup, 'S' "
                            "AS StationName FROM s;")),
         Outcome::Refused, noTable.arg(QStringLiteral("tKivHeader")), true},
        {QStringLiteral("the file information a view without end"),
         sql(QStringLiteral("DROP TABLE tFileInformation; CREATE VIEW tFileInformation AS WITH RECURSIVE s(i) AS "
                            "(SELECT 1 UNION ALL SELECT i + 1 FROM s) SELECT i AS rowid, '%1' AS FileType FROM s;")
                 .arg(QFileInfo(kind.saved).suffix())),
         Outcome::Refused, QStringLiteral("is not a valid"), true},
        {QStringLiteral("a whole log"), sql(kind.fill.arg(most)), Outcome::Shown, QString(), false, most + 1},
        {QStringLiteral("one record beyond a whole log"), sql(kind.fill.arg(most + 1)), Outcome::Refused, tooLong, true},
        {QStringLiteral("a million records"), sql(kind.fill.arg(1'000'000)), Outcome::Refused, tooLong, true},
    };
    // Every prefix that ends at a page of the file, and cuts inside its header and first pages.
    std::vector<qsizetype> cuts = {1, 15, 16, 99, 100, 101, 511, 1023, 1500, 4095};
    for (qsizetype n = 4096; n < bytes.size(); n += 4096) cuts.push_back(n);
    cuts.push_back(bytes.size() - 1);
    for (qsizetype n : cuts)
      cases.push_back({QStringLiteral("the first %1 bytes").arg(n), cut(n), Outcome::Either, QString(), false});

    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.name.toStdString());
      const QString file = path(QStringLiteral("hostile%1.%2").arg(++k).arg(QFileInfo(kind.saved).suffix()));
      c.make(file);
      messages->clear();
      messages->queueFileName(file);
      window->menu(QStringLiteral("mnuFile")).item(2).action()->trigger();
      settle();
      LogViewWindow* opened = kind.rows == std::string_view("tAlarms") ? static_cast<LogViewWindow*>(alarms())
                                                                       : static_cast<LogViewWindow*>(events());
      const QString said = messages->texts().join(QStringLiteral(" | "));
      if (c.outcome == Outcome::Shown) {
        EXPECT_TRUE(opened) << said.toStdString();
        if (opened) {
          EXPECT_EQ(opened->grid().Rows(), c.rows);
        }
      }
      if (c.outcome == Outcome::Refused) {
        EXPECT_FALSE(opened);
      }
      // A file not shown always says why, and leaves no view behind.
      if (!opened) {
        EXPECT_FALSE(said.isEmpty());
        for (const auto& v : gViews().NewEnum()) EXPECT_NE(v->Key(), file);
      }
      if (!c.says.isEmpty()) {
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
      }
      if (c.namesFile) {
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(file))) << said.toStdString();
      }
      if (opened) opened->Unload();
      flushDeletes();
    }
  }
}

TEST_F(LogWindows, ClosingDuringAReadWaitsForTheReaderThenCloses) {
  connect("960", 200);
  sim->setReplyDelay(40);
  bool refused = false;
  app::singleShot(150, [&] {
    frmAlarms* f = alarms();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->busyReading());
    refused = !f->Unload();  // the close box, while the read runs
  });
  testui::choose(window->menu(QStringLiteral("mnuViewAlarms")), 1);
  settle();
  EXPECT_TRUE(refused);
  EXPECT_EQ(alarms(), nullptr);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The read stopped short of the whole log.
  EXPECT_LT(requestsOf(118).size(), 20);
}

TEST_F(LogWindows, TheViewsClosingStopsTheReadAndClosesTheWindow) {
  connect("960", 200);
  sim->setReplyDelay(40);
  app::singleShot(150, [&] {
    for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows())
      if (w->windowName() == QLatin1String("frmAlarms")) w->askToClose();
  });
  testui::choose(window->menu(QStringLiteral("mnuViewAlarms")), 1);
  settle();
  EXPECT_EQ(alarms(), nullptr);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(LogWindows, EventLogKindsByDeviceType) {
  struct Case {
    qint16 kivType;
    bool wm, mc;
    int capacity;  // with reported sizes 100 events, 50 W&M, 30 audit
    const char* caption;
    const char* saveKind;
  };
  const Case cases[] = {
      {4, false, false, 240, "Events:  ", "EVENT"},
      {6, false, false, 100, "Events:  ", "EVENT"},
      {15, true, false, 50, "Weights & Measures Events:  ", "WmEvtLog"},
      {11, false, true, 100, "Measurement Canada Audit Log:  ", "McEvtLog"},
      {10, false, false, 100, "Events:  ", "EVENT"},
      {10, false, true, 30, "Measurement Canada Audit Log:  ", "McEvtLog"},
      {16, false, false, 240, "Events:  ", "EVENT"},
      {16, false, true, 30, "Measurement Canada Audit Log:  ", "McEvtLog"},
      {2, false, true, 30, "Measurement Canada Audit Log:  ", "McEvtLog"},
      {8, false, true, 240, "Measurement Canada Audit Log:  ", "McEvtLog"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frmEvents::capacity(c.kivType, c.wm, c.mc, 100, 50, 30), c.capacity) << c.kivType;
    const frmEvents::Kind k = frmEvents::kindOf(c.wm, c.mc);
    EXPECT_EQ(k.captionStart, QString::fromLatin1(c.caption)) << c.kivType;
    EXPECT_EQ(k.saveKind, QString::fromLatin1(c.saveKind)) << c.kivType;
  }
  EXPECT_EQ(frmEvents::kindOf(true, false).labelStart, QStringLiteral("Weights && Measures Events:  "));
  EXPECT_EQ(frmAlarms::capacity(6, 500), 500);
  EXPECT_EQ(frmAlarms::capacity(3, 500), 240);
}

TEST_F(LogWindows, TheAuditLogShowsSequenceNumbersAndSavesAsALogFile) {
  connect("610-mc", 7);
  testui::choose(window->menu(QStringLiteral("mnuViewAuditLog")), 1);
  settle();
  frmEvents* f = events();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(f->Caption().startsWith(QStringLiteral("Measurement Canada Audit Log:  A240G240"))) << f->Caption().toStdString();
  EXPECT_EQ(f->grid().TextMatrix(0, 0), QStringLiteral("Seq #"));
  EXPECT_EQ(f->grid().Rows(), 8);
  EXPECT_EQ(column(f->grid(), 0), (QStringList{"7", "6", "5", "4", "3", "2", "1"}));
  EXPECT_FALSE(f->button(frmEvents::kClearAudits).Visible());  // only on the 237
  const QString file = path(QStringLiteral("audit.log"));
  messages->queueFileName(file);
  f->button(frmEvents::kSave).Click();
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Audit Log saved to file ") + file});
  EXPECT_TRUE(QFile::exists(file));
  // A saved audit log of this family is cleared on the device at once.
  EXPECT_EQ(requestsOf(132).size(), 1);
  EXPECT_EQ(device->auditCount(), 0);
}

struct DownloadCase {
  const char* name;
  const char* persona;
  bool saveChosen;
  bool cleared;  // the device's log cleared and the download flag with it
};

// The scripted person, who also looks at the event window when the save dialog comes up.
class WatchingSaveDialog : public ui::ScriptedInteraction {
 public:
  QStringList fileDialog(const ui::FileDialogCall& call) override {
    if (call.kind == ui::FileDialogKind::Save && onSaveDialog) onSaveDialog();
    return ui::ScriptedInteraction::fileDialog(call);
  }
  std::function<void()> onSaveDialog;
};

class AuditLogDownload : public LogWindows, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(AuditLogDownload, SavesClearsWhereTheDeviceWantsItAndCloses) {
  const DownloadCase& c = GetParam();
  const QString file = path(QStringLiteral("download.log"));
  bool openedWithCloseDisabled = false;
  auto person = std::make_shared<WatchingSaveDialog>();
  messages = person;
  ui::setInteraction(person);
  // The event window opens by itself at the end of the connect and asks for the file after its read.
  person->onSaveDialog = [&] {
    if (frmEvents* f = events()) openedWithCloseDisabled = !f->button(frmEvents::kClose).Enabled();
  };
  connect(c.persona, 5, [&] {
    device->setAuditLogFull(true);
    if (c.saveChosen) messages->queueFileName(file);
  });
  EXPECT_TRUE(openedWithCloseDisabled);
  EXPECT_EQ(events(), nullptr);
  EXPECT_EQ(QFile::exists(file), c.saveChosen);
  EXPECT_EQ(!requestsOf(132).isEmpty(), c.cleared);
  EXPECT_EQ(gAuditLogDownload(), !c.cleared);
  EXPECT_EQ(device->auditLogFull(), !c.cleared);
}

const DownloadCase kDownloads[] = {
    {"Type16Saved", "610-mc", true, true},
    {"Type16DialogCancelled", "610-mc", false, false},
    {"Type10KeepsItsLog", "523-as-237-mc", true, false},
};
INSTANTIATE_TEST_SUITE_P(Devices, AuditLogDownload, ::testing::ValuesIn(kDownloads),
                         [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

TEST_F(LogWindows, ClearAuditsAsksAndIsForLevelFiveOnly) {
  connect("523-as-237-mc", 5);
  struct Case {
    qint16 level;
    ui::Answer answer;
    bool enabled, cleared;
  };
  const Case cases[] = {
      {3, ui::Answer::OK, false, false},
      {5, ui::Answer::Cancel, true, false},
      {5, ui::Answer::OK, true, true},
  };
  for (const Case& c : cases) {
    app::session().setAccessLevel(c.level);
    sim->clearRequests();
    testui::choose(window->menu(QStringLiteral("mnuViewAuditLog")), 1);
    settle();
    frmEvents* f = events();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(f->button(frmEvents::kClearAudits).Visible()) << c.level;
    EXPECT_EQ(f->button(frmEvents::kClearAudits).Enabled(), c.enabled) << c.level;
    messages->clear();
    messages->answers.assign(1, c.answer);
    f->button(frmEvents::kClearAudits).Click();
    flushDeletes();
    EXPECT_EQ(!requestsOf(132).isEmpty(), c.cleared) << c.level;
    if (c.cleared) {
      EXPECT_EQ(messages->texts().value(1), QStringLiteral("Clear Audit Log SUCCESS"));
      EXPECT_EQ(events(), nullptr);
    }
    if (frmEvents* open = events()) open->Unload();
    flushDeletes();
  }
}

// The printed event log: the window's caption and upload line, "Seq #" only
// for the audit log, one detail line per grid row in grid order over
// several pages, each page numbered "Page n of m".
TEST_F(LogWindows, ThePrintedEventLogFollowsTheGridPageByPage) {
  connect("610-mc", 120);
  for (const auto& [mc, heading] : std::vector<std::pair<bool, const char*>>{{false, "Event"}, {true, "Seq #"}}) {
    frmEvents* e = eventsFromDevice(false, mc);
    ASSERT_TRUE(e);
    const ui::Grid& g = e->grid();
    ASSERT_GT(g.Rows(), 60) << mc;
    const report::Document pages = report::layout(logreport::arPrintEvents(*e, mc));
    EXPECT_EQ(pages.title, QStringLiteral("Vantrel Events"));
    ASSERT_GE(pages.pageCount(), 2) << mc;
    const QString text = QString::fromUtf8(report::toText(pages));
    EXPECT_TRUE(text.contains(e->Caption())) << mc;
    EXPECT_TRUE(text.contains(e->label(1).Caption())) << mc;
    // The column titles open a line of every page; the other heading never shows.
    const QString titles = QString::fromLatin1(heading) + QStringLiteral("\tDate/Time\tType\tID\tOld Value\tNew Value\tDescription");
    EXPECT_EQ(text.count(titles), pages.pageCount()) << mc << "\n" << text.left(800).toStdString();
    EXPECT_FALSE(text.contains((mc ? QStringLiteral("Event") : QStringLiteral("Seq #")) + QStringLiteral("\tDate/Time"))) << mc;
    for (int p = 1; p <= pages.pageCount(); ++p)
      EXPECT_TRUE(text.contains(QStringLiteral("Page\t%1\tof\t%2").arg(p).arg(pages.pageCount()))) << p;
    // Every row's date and description in grid order.
    qsizetype at = 0;
    for (int row = 1; row < g.Rows(); ++row) {
      const qsizetype found = text.indexOf(g.TextMatrix(row, 2), at);
      ASSERT_GE(found, 0) << "row " << row;
      at = found;
    }
    e->Unload();
    flushDeletes();
  }
}

// The windows laid out with every text in its control, and both reports'
// painted pages printing every text whole; their pictures when asked for.
TEST_F(LogWindows, RendersOfTheWindowsAndReports) {
  connect("610-mc", 40);
  QList<QPixmap> pictures;
  frmAlarms* a = alarmsFromDevice();
  ASSERT_TRUE(a);
  a->resize(1100, 600);
  settle();
  pictures << testui::checkedGrab(*a);
  const report::Document alarmPages = report::layout(logreport::arPrintAlarms(*a));
  EXPECT_EQ(alarmPages.title, QStringLiteral("VANTREL Alarms"));
  a->Unload();
  for (const auto& [wm, mc] : std::vector<std::pair<bool, bool>>{{false, false}, {false, true}}) {
    frmEvents* e = eventsFromDevice(wm, mc);
    ASSERT_TRUE(e);
    e->resize(1100, 600);
    settle();
    pictures << testui::checkedGrab(*e);
    if (mc) {
      const report::Document eventPages = report::layout(logreport::arPrintEvents(*e, true));
      ASSERT_GE(eventPages.pageCount(), 1);
      pictures << QPixmap::fromImage(report::pageImage(eventPages, 0, 72));
      EXPECT_EQ(testreport::textsNotWhole(eventPages).join(QLatin1Char('\n')), QString());
    }
    e->Unload();
    flushDeletes();
  }
  ASSERT_GE(alarmPages.pageCount(), 1);
  pictures << QPixmap::fromImage(report::pageImage(alarmPages, 0, 72));
  EXPECT_EQ(testreport::textsNotWhole(alarmPages).join(QLatin1Char('\n')), QString());
  // The report prints the rows as the grid shows them: the first detail line is row 1.
  testui::savePagesSideBySide(pictures, QStringLiteral("log_windows.png"));
}

}  // namespace
}  // namespace shelltest
