// The data logger window's View Data page on simulated modules identified as
// a connect identifies them, and on local copies: listings and their
// paging, the description file found anywhere in a listing, the file being
// written, the check-box rules, deletes, reads of a data file between two
// moments into a history window (equal and duplicate stamps, every type
// code, stamps past 2^31, 9,999 and 10,000 rows) and the faults that end a
// read with a message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cmath>
#include <limits>
#include <memory>

#include "chart/trend_chart.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "devfiles/data_logger_files.h"
#include "devfiles/data_logger_windows.h"
#include "devfiles/devfiles_windows.h"
#include "devfiles/frm_data_logger.h"
#include "devfiles/screen_slots.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "formkit/bound_form.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "logview/frm_history_chart.h"
#include "logview/frm_history_display_960.h"
#include "logview/logview_windows.h"
#include "shell/program_globals.h"
#include "shell/screen_forms.h"
#include "shell/window_ids.h"
#include "sim_data_logger_files.h"
#include "sim_personas.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "views/views.h"

// Drives the data logger window and its helper functions against a simulated module or a folder of
// local copies. The first tests call dlfiles directly. The window tests follow one path: connect
// sets up the module, open loads the window, toSegment picks the page, and viewData reads a file
// into a history window whose grid is checked. The recorded messages and requests are shared
// state, so they are cleared before a step whose messages or requests are counted. Tests on local
// copies write files and enter through openLocal, with no module. PrintTo makes a QString legible
// in failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

namespace dl = kivsim::dlfile;

// 1 December 2026, 00:00, the first stamp of the persona's files.
constexpr quint32 kT0 = 1796083200u;

QDateTime at(qint64 seconds) { return dlfiles::stampDate(seconds); }

TEST(DataLoggerFiles, RecordCountsRoundHalvesToEven) {
  const struct {
    qint64 size;
    int length;
    qint64 records;
  } cases[] = {{1000, 400, 2}, {1400, 400, 4}, {1200, 400, 3}, {0, 400, 0}, {399, 400, 1}, {100, 0, 0}};
  // The halves decide the rounding: 1000 / 400 is 2.5 and gives 2, while 1400 / 400 is 3.5 and
  // gives 4. 399 bytes still count as one record, and a length of 0 gives 0 records in place of a
  // division by zero.
  for (const auto& c : cases) EXPECT_EQ(dlfiles::recordCount(c.size, c.length), c.records) << c.size << "/" << c.length;
}

TEST(DataLoggerFiles, NamesBelongToTheirKindAndSegment) {
  for (const char* name : {"DLOG0.dsc", "seg_DSC_1", "xdScx.bin", "dsc"}) EXPECT_TRUE(dlfiles::isDescriptionName(name)) << name;
  EXPECT_FALSE(dlfiles::isDescriptionName("DLOG0_0001.dat"));
  const struct {
    const char* name;
    int segment;
  } cases[] = {{"LOGS2_0007.dat", 2}, {"tank_log3.dat", 3}, {"tank_log1.dsc", 1}, {"LOGS9_0001.dat", 9},
               {"ab.dat", -1},        {"DLOG0_0001.dat", 0}, {"DLOG2.5_1.dat", 3}};
  // -1 means that the name gives no segment. The result is not held to the tabs 0 to 7:
  // LOGS9_0001.dat gives 9.
  for (const auto& c : cases) EXPECT_EQ(dlfiles::localSegmentOf(QString::fromLatin1(c.name)), c.segment) << c.name;
  EXPECT_TRUE(dlfiles::isLocalDataName(QStringLiteral("A.DaT")));
  EXPECT_TRUE(dlfiles::isLocalDescriptionName(QStringLiteral("a.DSC")));
  // A local description goes by the end of its name, while isDescriptionName also accepts the
  // letters dsc in the middle, as in xdScx.bin.
  EXPECT_FALSE(dlfiles::isLocalDescriptionName(QStringLiteral("a.dsc.dat")));
}

TEST(DataLoggerFiles, EveryTypeCodeReadsAsTheViewerShowsIt) {
  // The expected texts are written for United States English, so the default locale is set here
  // and put back at the end. The checks in between are EXPECTs, which do not leave the function
  // early, so the reset is reached.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const std::vector<QByteArray> first = dl::everyCodeValues(0), second = dl::everyCodeValues(1);
  const char* expected[] = {"0",     "-1",           "-300",   "-70000", "200",    "60000",
                            "3000000000", "1.5",     "103, 2, 21", "AB", "Seven77", "Ten",
                            "Twelve chars", "Twenty", "Thirty", "Forty", "2.25", "01/01/2026 00:00:00"};
  // first holds one encoded value for each type code, indexed by the code. Its size is compared
  // with dataLength as well, because a wrong length would shift the later values of a record.
  for (int code = 0; code <= 17; ++code) {
    EXPECT_EQ(dlfiles::dataLength(code), first[static_cast<size_t>(code)].size()) << code;
    EXPECT_EQ(dlfiles::valueText(code, first[static_cast<size_t>(code)].constData()), QString::fromLatin1(expected[code]))
        << code;
  }
  EXPECT_EQ(dlfiles::valueText(7, second[7].constData()), QStringLiteral("NaN"));
  EXPECT_EQ(dlfiles::valueText(8, dl::tlp(7, 0, 3).constData()), QStringLiteral("7, 0, 3"));
  // A 3-byte text without zero bytes shows all three characters.
  EXPECT_EQ(dlfiles::valueText(9, "XYZ"), QStringLiteral("XYZ"));
  // The codes run from 0 to 17. A length of 0 marks a code outside them, and a description that
  // uses such a code is refused in the next test.
  EXPECT_EQ(dlfiles::dataLength(18), 0);
  EXPECT_EQ(dlfiles::dataLength(-1), 0);
  // Stamps past 2^31 are dates of 2038.
  EXPECT_EQ(dlfiles::stampText(2147483900), QStringLiteral("1/19/38 03:18:20"));
  QLocale::setDefault(QLocale::c());
}

TEST(DataLoggerFiles, ADescriptionWhoseLengthsDisagreeIsRefused) {
  dlfiles::SegmentFiles s;
  const std::vector<dl::Point> points{{103, 0, 21, 7, 1, 0}, {103, 0, 21, 5, 1, 0}};
  // Parses a description in the order in which its parts are needed: cleared state, file size, the
  // 8-byte head with the point count, then the point entries. The lambda fills the shared s, so
  // the checks after a call look at the description parsed last.
  const auto faultOf = [&s](const QByteArray& file) {
    dlfiles::ClearSegmentFiles(s);
    s.DescriptionFileSize = file.size();
    EXPECT_TRUE(dlfiles::readDescriptionHead(s, file.left(8)).isEmpty());
    int next = 0;
    dlfiles::storePointEntries(s, file.mid(8), next);
    return dlfiles::descriptionFault(s);
  };
  EXPECT_TRUE(faultOf(dl::description(points)).isEmpty());
  EXPECT_FALSE(faultOf(dl::description(points, 8)).isEmpty());
  EXPECT_FALSE(faultOf(dl::description({{103, 0, 21, 18, 1, 0}}, 4)).isEmpty()) << "a code with no length";
  // Six text fields of 40 bytes: a record longer than one read.
  EXPECT_FALSE(faultOf(dl::description(std::vector<dl::Point>(6, {103, 0, 0, 15, 1, 0}))).isEmpty());
  // A description shorter than its points leaves the rest 0; one longer reads the extra as nothing.
  faultOf(dl::description(points, -1, 0, -3));
  // Two points take 8 + 2 × 6 = 20 bytes, so three bytes fewer cut into the second entry. The list
  // keeps both points, and the one not read whole shows data type 0.
  EXPECT_EQ(s.LoggedPoints.size(), 2u);
  EXPECT_EQ(s.LoggedPoints[1].DataType, 0);
  faultOf(dl::description(points, -1, 0, 12));
  EXPECT_EQ(s.LoggedPoints[1].DataType, 5);
}

// Carries the environment of a window test: database copies in dir, recorded messages, the window
// registry and a simulated session. An ASSERT inside a helper leaves that helper and not the test,
// so the tests check the pointer that open or openLocal returns before they use it.
class DataLoggerViewData : public ::testing::Test,
                           protected testctx::ScopedTestContext,
                           public testui::ScriptedServices<>,
                           protected testsim::OnlineSession {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
    DbSupport::LoadKivTypeNames();
    registerDevfilesScreenSlots(registry);
    registerDevfilesWindows(registry);
    registerDataLoggerWindows(registry);
    registerLogViewWindows(registry);
    setProgramRegistry(&registry);
  }
  void TearDown() override {
    // Windows go first, while the registry, the view and the databases they may use still exist,
    // and the event loop then runs what the unloading queued. Closing the databases earlier would
    // leave a loaded form with nothing behind it.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<ui::Form*>(w); f && !f->isUnloaded()) f->Unload();
    QCoreApplication::processEvents();
    setProgramRegistry(nullptr);
    detachOnlineView();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endDataEnvironments();
    closeProgramDatabases();
    QLocale::setDefault(QLocale::c());
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // The persona identified under the online view; its module's files `files` when given.
  void connect(const char* persona, std::shared_ptr<kivsim::DataLoggerFiles> files = nullptr) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p.has_value()) << persona;
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    // The files are put on the device that startPersona has set up, and before the window opens,
    // so its first listing already shows them.
    if (files) kivsim::installDataLoggerFiles(*device, files);
    ASSERT_TRUE(attachIdentifiedView({})) << messages->texts().join(QLatin1Char('|')).toStdString();
    // Identifying the module sends requests of its own. Clearing both records here lets a test
    // count what the window sends and says.
    messages->clear();
    sim->clearRequests();
  }
  // Configure > Data Logger as the dispatcher opens it.
  frmDataLogger* open(bool readOnly = false) {
    ScreenForm* screen = registry.form(114);
    // The view and the read-only flag are set before Setup, since Setup is the call that brings
    // the window up.
    screen->setParentView(view);
    screen->setReadOnly(readOnly);
    screen->Setup();
    QCoreApplication::processEvents();
    return ui::loadedFormAs<frmDataLogger>(QStringLiteral("frmDataLogger"));
  }
  // View > History > From File on `file`, as the main window opens it.
  frmDataLogger* openLocal(const QString& file) {
    WindowOpenRequest request;
    request.member = QStringLiteral("ViewDataFromFile");
    // The path may be a data file or a folder; the tests pass both. Given a file, the window lists
    // the folder that holds it.
    request.args = {file};
    EXPECT_TRUE(registry.openWindow(win::frmDataLogger, request)) << texts().join('|').toStdString();
    QCoreApplication::processEvents();
    return ui::loadedFormAs<frmDataLogger>(QStringLiteral("frmDataLogger"));
  }
  // Sends the press and release that a mouse would, so the strip's own click handling runs instead
  // of a setter. The release names no held button, as Qt reports the state after the event.
  static void clickTab(ui::TabStrip& tabs, int tab) {
    QTabBar* bar = tabs.tabWidget()->tabBar();
    const QPoint p = bar->tabRect(tab).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    QCoreApplication::processEvents();
  }
  // The View Data page on `segment` (from 0).
  static void toSegment(frmDataLogger& f, int segment) {
    // Tab 2 of the main strip is the View Data page, and strip 2 has the tabs of the segments. A
    // tab already in front is not clicked again.
    auto& main = f.control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
    if (main.Tab() != 2) clickTab(main, 2);
    auto& strip = f.control<ui::TabStrip>(QStringLiteral("SSTab"), 2);
    if (strip.Tab() != segment) clickTab(strip, segment);
  }
  static void click(ui::TreeView& tree, ui::Node node) {
    ASSERT_TRUE(node);
    // An item scrolled out of sight has a rectangle outside the viewport, and a click there would
    // miss it. The events go to the viewport because an item view takes its mouse input there.
    node.EnsureVisible();
    QWidget* viewport = tree.treeWidget()->viewport();
    const QPoint p = tree.treeWidget()->visualItemRect(node.item()).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, viewport->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, viewport->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QCoreApplication::processEvents();
  }
  // A person's tick in a node's check box.
  static void tick(ui::Node node, bool on) {
    // Setting the state makes the tree emit its itemChanged signal, as a real tick does, so the
    // window's rules for parent and child nodes run.
    node.item()->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    QCoreApplication::processEvents();
  }
  static QStringList nodeTexts(ui::TreeView& tree) {
    QStringList out;
    for (int i = 1; i <= tree.Nodes.Count(); ++i) out << tree.Nodes(i).Text();
    return out;
  }
  static void setMoment(frmDataLogger& f, const char* date, const char* time, qint64 t) {
    f.datePicker(QString::fromLatin1(date)).dateTimeEdit()->setDate(at(t).date());
    f.datePicker(QString::fromLatin1(time)).dateTimeEdit()->setTime(at(t).time());
  }
  // Every point checked, file `file` clicked, the span set and View Data pressed: the window it opened.
  frmHistoryDisplay_960* viewData(frmDataLogger& f, int file, qint64 from, qint64 to) {
    // file counts from 0, while Nodes counts from 1 and begins with the root, so file 0 is
    // Nodes(2). The click comes before the moments are set, because choosing a file can move the
    // pickers to that file's stamps.
    click(f.tvDataFiles(), f.tvDataFiles().Nodes(file + 2));
    // The root's tick also checks the points under it. The tree is empty when the description gave
    // no points, and there is then no first node to ask.
    if (f.tvDataFilePoints().Nodes.Count() > 0 && !f.tvDataFilePoints().Nodes(1).Checked()) tick(f.tvDataFilePoints().Nodes(1), true);
    setMoment(f, "dtpStartDate", "dtpStartTime", from);
    setMoment(f, "dtpEndDate", "dtpEndTime", to);
    // A new window is told from an earlier one by the change of lastViewer. An unchanged pointer
    // means that the press opened none, and the result is null.
    frmHistoryDisplay_960* before = f.lastViewer();
    testui::press(f, 10);
    QCoreApplication::processEvents();
    frmHistoryDisplay_960* after = f.lastViewer();
    return after == before ? nullptr : after;
  }
  static QList<qint64> stampsOf(frmHistoryDisplay_960& w) {
    QList<qint64> out;
    // Row 0 holds the titles, and column 1 the stamp in plain seconds, which can be compared
    // without a date format.
    for (int r = 1; r < w.grid().Rows(); ++r) out << w.grid().TextMatrix(r, 1).toLongLong();
    return out;
  }
  // The data bytes of the data logger requests of one kind, in order.
  QList<QByteArray> loggerRequests(int kind) const {
    QList<QByteArray> out;
    // The first data byte tells the kind of request: the tests look for 1 when stamps or records
    // are read, 4 for a directory listing and 5 for a delete. The length byte is taken as
    // unsigned, since one above 127 could otherwise turn negative.
    for (const QByteArray& r : requestsOf(205)) {
      const QByteArray d = r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
      if (!d.isEmpty() && d[0] == kind) out << d;
    }
    return out;
  }
  static int le16(const QByteArray& d, int at) {
    // The low byte comes first: 2C 01 gives 44 + 256 = 300. The casts keep a byte above 127 from
    // being extended with its sign.
    return static_cast<std::uint8_t>(d[at]) | (static_cast<std::uint8_t>(d[at + 1]) << 8);
  }
  QStringList texts() const { return messages->texts(); }

  QTemporaryDir dir;
  ScreenFormRegistry registry;
};

// A module whose segment 1 holds `entries` files: the description first, then data files.
std::shared_ptr<kivsim::DataLoggerFiles> moduleOf(int entries) {
  // entries counts the description too, so 20 gives 19 data files, and 0 gives a segment without
  // even a description.
  auto files = std::make_shared<kivsim::DataLoggerFiles>();
  const std::vector<dl::Point> points{{103, 0, 21, 7, 1, 0}};
  for (int i = 0; i < entries; ++i)
    files->add(0, i == 0 ? QByteArray("D0.DSC") : QStringLiteral("D0_%1.dat").arg(i).toLatin1(),
               i == 0 ? dl::description(points) : dl::dataFile(3, kT0, 60, [](int r) { return std::vector{dl::f32(float(r))}; }));
  return files;
}

TEST_F(DataLoggerViewData, ListingsArePagedEightEntriesAReply) {
  const struct {
    int entries;
    QList<int> positions;
  } cases[] = {{0, {0}}, {8, {0}}, {20, {0, 8, 16}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    connect("logger-960", moduleOf(c.entries));
    frmDataLogger* f = open();
    ASSERT_TRUE(f);
    QList<int> positions;
    // Byte 1 is the segment, and bytes 2 and 3 are the position from which entries are asked.
    // Requests for other segments are left out.
    for (const QByteArray& d : loggerRequests(4))
      if (d[1] == 0) positions << le16(d, 2);
    // 20 entries take replies of 8, 8 and 4, asked from 0, 8 and 16. Exactly 8 entries fit one
    // reply, and no second request goes out to find the end. An empty segment is still asked once.
    EXPECT_EQ(positions, c.positions);
    EXPECT_EQ(f->segmentFiles(0).DataFileCount, std::max(c.entries - 1, 0));
    toSegment(*f, 0);
    // The tree shows a root and the data files but not the description, so the two cancel out and
    // the count equals entries. An empty segment keeps its root, hence at least 1.
    EXPECT_EQ(f->tvDataFiles().Nodes.Count(), std::max(c.entries, 1));
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    if (c.entries == 0) {
      EXPECT_TRUE(f->control<ui::Label>(QStringLiteral("Label"), 37).Caption().isEmpty());
      EXPECT_EQ(f->tvDataFilePoints().Nodes.Count(), 0);
    }
    // The next case connects a new module, so the window and the view of this one have to go
    // first.
    f->Unload();
    QCoreApplication::processEvents();
    detachOnlineView();
  }
}

TEST_F(DataLoggerViewData, ThePersonasFilesShowWithTheirInformation) {
  connect("logger-960");
  frmDataLogger* f = open();
  ASSERT_TRUE(f);
  toSegment(*f, 0);
  ASSERT_EQ(f->tvDataFiles().Nodes.Count(), 20);
  EXPECT_EQ(f->tvDataFiles().Nodes(2).Text(), QStringLiteral("DLOG0_0001.dat"));
  const auto label = [f](int i) { return f->control<ui::Label>(QStringLiteral("Label"), i).Caption(); };
  EXPECT_EQ(label(36), QStringLiteral("Enabled"));
  EXPECT_EQ(label(37), QStringLiteral("DLOG0_0001.dat"));
  // 480 bytes in records of 16 give the 30 records below. At one record a minute the last stamp is
  // 29 minutes after the first.
  EXPECT_EQ(label(38), QStringLiteral("480 bytes"));
  EXPECT_EQ(label(39), QStringLiteral("30"));
  EXPECT_EQ(label(40), QStringLiteral("12/1/26 00:00:00"));
  EXPECT_EQ(label(41), QStringLiteral("12/1/26 00:29:00"));
  EXPECT_EQ(label(42), QStringLiteral("0 seconds"));
  EXPECT_TRUE(label(50).endsWith(QLatin1String(" bytes")));
  EXPECT_EQ(f->datePicker(QStringLiteral("dtpStartDate")).Value().date(), QDate(2026, 12, 1));
  // The description listed third in capitals is found; its points make the tree.
  toSegment(*f, 1);
  EXPECT_EQ(nodeTexts(f->tvDataFiles()),
            (QStringList{"Data Files", "DLOG1_0001.dat", "DLOG1_0002.dat", "DLOG1_0003.dat"}));
  ASSERT_EQ(f->tvDataFilePoints().Nodes.Count(), 5);
  EXPECT_TRUE(f->tvDataFilePoints().Nodes(1).Text().startsWith(QLatin1String("Segment # 2, ")));
  EXPECT_TRUE(f->tvDataFilePoints().Nodes(2).Text().startsWith(QLatin1String("Point #1, ")));
  EXPECT_TRUE(f->tvDataFilePoints().Nodes(2).Text().endsWith(QLatin1String(", CUR VAL")));
  EXPECT_TRUE(f->tvDataFilePoints().Nodes(4).Text().endsWith(QLatin1String(", UNDEFINED")));
  // A segment without points has no View Data tab.
  EXPECT_FALSE(f->control<ui::TabStrip>(QStringLiteral("SSTab"), 2).TabEnabled(3));
  EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DataLoggerViewData, TheFileBeingWrittenIsRefreshedInItsOwnEntry) {
  // The description listed after the data files: the file being written
  // (the last, directory position 1) is list entry 1, not entry 0.
  auto files = std::make_shared<kivsim::DataLoggerFiles>();
  const std::vector<dl::Point> points{{103, 0, 21, 7, 1, 0}};
  const auto data = [](int n) { return dl::dataFile(n, kT0, 60, [](int r) { return std::vector{dl::f32(float(r))}; }); };
  files->add(0, "A_1.dat", data(3));
  files->add(0, "A_2.dat", data(4));
  files->add(0, "A.dsc", dl::description(points));
  connect("logger-960", files);
  frmDataLogger* f = open();
  ASSERT_TRUE(f);
  // The bytes change after open has listed the segment, so the size that the window holds for the
  // second file, 4 records, is out of date by now.
  files->segment(0)[1].bytes = data(9);  // the module wrote on
  toSegment(*f, 0);
  click(f->tvDataFiles(), f->tvDataFiles().Nodes(3));
  // A record is a 4-byte stamp and a 4-byte float, so the refreshed entry has 9 × 8 = 72 bytes,
  // while the first file stays at 3 × 8 = 24. A size stored under the wrong entry would show in
  // one of the two.
  EXPECT_EQ(f->segmentFiles(0).DataFiles[1].Size, 72);
  EXPECT_EQ(f->segmentFiles(0).DataFiles[0].Size, 24);
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 39).Caption(), QStringLiteral("9"));
  // Two files, one of them being written: deleting is offered.
  EXPECT_TRUE(f->control<ui::CheckBox>(QStringLiteral("chkDeleteFiles"), -1).Visible());
}

TEST_F(DataLoggerViewData, CheckBoxesKeepTheirNodesInStep) {
  connect("logger-960");
  frmDataLogger* f = open();
  ASSERT_TRUE(f);
  toSegment(*f, 1);
  ui::TreeView& points = f->tvDataFilePoints();
  ASSERT_EQ(points.Nodes.Count(), 5);
  // View Data stays off while the root of the file tree is selected.
  click(f->tvDataFiles(), f->tvDataFiles().Nodes(1));
  tick(points.Nodes(1), true);
  for (int i = 2; i <= 5; ++i) EXPECT_TRUE(points.Nodes(i).Checked()) << i;
  EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 10).Enabled());
  click(f->tvDataFiles(), f->tvDataFiles().Nodes(2));
  EXPECT_TRUE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 10).Enabled());
  // One point off takes the tick from the root as well. Putting it back makes all four points
  // checked again, and the root's tick returns.
  tick(points.Nodes(3), false);
  EXPECT_FALSE(points.Nodes(1).Checked());
  tick(points.Nodes(3), true);
  EXPECT_TRUE(points.Nodes(1).Checked());
  // The file tree: the root checks every file, one file unchecked unchecks the root.
  ui::CheckBox& mode = f->control<ui::CheckBox>(QStringLiteral("chkDeleteFiles"), -1);
  ASSERT_TRUE(mode.Visible());
  mode.checkBox()->click();
  QCoreApplication::processEvents();
  ui::CommandButton& del = f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 13);
  ui::TreeView& files = f->tvDataFiles();
  EXPECT_TRUE(del.Visible());
  EXPECT_FALSE(del.Enabled());
  tick(files.Nodes(1), true);
  for (int i = 2; i <= files.Nodes.Count(); ++i) EXPECT_TRUE(files.Nodes(i).Checked());
  EXPECT_TRUE(del.Enabled());
  tick(files.Nodes(2), false);
  EXPECT_FALSE(files.Nodes(1).Checked());
  EXPECT_TRUE(del.Enabled());
  // Node 2 is off already, so nodes 3 and 4 are the last ticked files of the three. Delete turns
  // off when none is left, not at the first file unticked.
  tick(files.Nodes(3), false);
  tick(files.Nodes(4), false);
  EXPECT_FALSE(del.Enabled());
}

TEST_F(DataLoggerViewData, DeletesSkipTheFileBeingWrittenAndStopAtAFailure) {
  auto files = kivsim::namedDataLoggerFiles(QStringLiteral("logger-960"));
  // The refusal strikes the second of four ticked files, so the test can tell what was done before
  // it, at it and after it.
  files->refuseDelete = "DLOG0_0003.dat";
  connect("logger-960", files);
  // This sets a known value, to be found again after the deletes. It shows that the window leaves
  // the timeout of the shared gComm as it was.
  gComm().TotalTimeoutConstant(3.0f);
  frmDataLogger* f = open();
  ASSERT_TRUE(f);
  toSegment(*f, 0);
  f->control<ui::CheckBox>(QStringLiteral("chkDeleteFiles"), -1).checkBox()->click();
  QCoreApplication::processEvents();
  ui::TreeView& tree = f->tvDataFiles();
  tick(tree.Nodes(2), true);  // 0001
  tick(tree.Nodes(4), true);  // 0003, refused
  tick(tree.Nodes(5), true);  // 0004, not attempted
  tick(tree.Nodes(20), true);  // 0019, being written
  sim->clearRequests();
  testui::press(*f, 13);
  QCoreApplication::processEvents();
  QStringList asked;
  // The name sits in 24 bytes from byte 3, filled up with zeros, which are removed for the
  // comparison.
  for (const QByteArray& d : loggerRequests(5)) asked << QString::fromLatin1(d.mid(3, 24)).remove(QChar(0));
  // Two of the four ticked files are asked for: 0001 goes, 0003 is refused, and the run stops
  // there with one message.
  EXPECT_EQ(asked, (QStringList{"DLOG0_0001.dat", "DLOG0_0003.dat"}));
  EXPECT_EQ(texts(), QStringList{"Delete data file DLOG0_0003.dat FAILED."});
  EXPECT_FLOAT_EQ(gComm().TotalTimeoutConstant(), 3.0f);
  // The directory read again: the deleted file is gone, deletion mode ended.
  EXPECT_EQ(tree.Nodes.Count(), 19);
  // With 0001 gone, 0002 moves up to node 2. One node fewer than the 20 before means that 0003 and
  // 0004 are still listed.
  EXPECT_EQ(tree.Nodes(2).Text(), QStringLiteral("DLOG0_0002.dat"));
  EXPECT_EQ(f->control<ui::CheckBox>(QStringLiteral("chkDeleteFiles"), -1).Value(), 0);
  EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 13).Visible());
}

TEST_F(DataLoggerViewData, AReadOnlyUserDeletesNothing) {
  connect("logger-960");
  frmDataLogger* f = open(true);
  ASSERT_TRUE(f);
  toSegment(*f, 0);
  f->control<ui::CheckBox>(QStringLiteral("chkDeleteFiles"), -1).checkBox()->click();
  QCoreApplication::processEvents();
  tick(f->tvDataFiles().Nodes(1), true);
  EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 13).Enabled());
  // This call goes past the button, which is off, and shows that DeleteFiles itself sends nothing
  // for a read-only user.
  f->DeleteFiles();
  EXPECT_TRUE(loggerRequests(5).isEmpty());
}

TEST_F(DataLoggerViewData, ReadsStartAtTheFirstRecordAtOrAfterTheStart) {
  // Segment 2's first file: stamps t0, +60, +120, +120, +180 ... +360.
  connect("logger-960");
  frmDataLogger* f = open();
  ASSERT_TRUE(f);
  toSegment(*f, 1);
  const struct {
    const char* name;
    qint64 from, to;
    QList<qint64> stamps;
  } cases[] = {
      {"equal", kT0 + 60, kT0 + 60, {kT0 + 60}},
      {"duplicate stamps at the start", kT0 + 120, kT0 + 180, {kT0 + 120, kT0 + 120, kT0 + 180}},
      {"before the first", kT0 - 1000, kT0 + 60, {kT0, kT0 + 60}},
      {"between two", kT0 + 30, kT0 + 100, {kT0 + 60}},
      {"after the last", kT0 + 1000, kT0 + 2000, {}},
      {"end before start", kT0 + 180, kT0 + 60, {}},
  };
  // Both ends belong to the span: +60 to +60 gives the one record at +60, and a start at +120
  // gives both records with that stamp. +30 to +100 gives +60 alone. A span that matches nothing,
  // or that ends before it starts, still opens a window, which then has its title row and no data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frmHistoryDisplay_960* w = viewData(*f, 0, c.from, c.to);
    ASSERT_TRUE(w);
    EXPECT_EQ(stampsOf(*w), c.stamps);
    // Close in place of Stop shows that the read has run to its end; after a fault in the middle
    // of a read the button keeps Stop.
    EXPECT_EQ(w->button(frmHistoryDisplay_960::kClose).Caption(), QStringLiteral("&Close"));
    EXPECT_TRUE(w->button(frmHistoryDisplay_960::kPlot).Visible());
    EXPECT_FALSE(w->button(frmHistoryDisplay_960::kSave).Visible());
  }
  EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DataLoggerViewData, EveryTypeCodeAndStampsPast2038Read) {
  connect("logger-960");
  frmDataLogger* f = open();
  ASSERT_TRUE(f);
  toSegment(*f, 2);
  // 2^31 is 2147483648 and lies inside this span, so the read crosses the point where a signed
  // 32-bit stamp would turn negative.
  frmHistoryDisplay_960* w = viewData(*f, 0, 2147483000, 2147486000);
  ASSERT_TRUE(w);
  ui::Grid& g = w->grid();
  ASSERT_EQ(g.Rows(), 11);
  // Three leading columns (row number, stamp, time) and one for each of the 18 type codes make 21,
  // so the value of code c stands in column 3 + c.
  ASSERT_EQ(g.Cols(), 21);
  // 2147483900 is 252 seconds past 2^31. That moment falls on 03:14:08, so the time column must
  // read 03:18:20.
  EXPECT_EQ(g.TextMatrix(4, 1), QStringLiteral("2147483900"));
  // The time column as the device history windows write it, so that Plot reads it.
  EXPECT_EQ(g.TextMatrix(4, 2), QStringLiteral("01/19/2038 03:18:20"));
  EXPECT_EQ(g.TextMatrix(1, 3 + 2), QStringLiteral("-300"));
  EXPECT_EQ(g.TextMatrix(1, 3 + 6), QStringLiteral("3000000000"));
  EXPECT_EQ(g.TextMatrix(2, 3 + 7), QStringLiteral("NaN"));
  EXPECT_EQ(g.TextMatrix(1, 3 + 8), FormFuncs::TLPtoString(view.get(), TLPRecord{103, 2, 21}));
  EXPECT_EQ(g.TextMatrix(1, 3 + 11), QStringLiteral("Ten"));
  EXPECT_EQ(g.TextMatrix(1, 3 + 16), QStringLiteral("2.25"));
  EXPECT_EQ(g.TextMatrix(1, 3 + 17), QStringLiteral("01/01/2026 00:00:00"));
  // The titles: the tree text without its "Point #" part, a line a part.
  EXPECT_EQ(g.TextMatrix(0, 3).count(QStringLiteral("\r\n")), 2);
  EXPECT_FALSE(g.TextMatrix(0, 3).contains(QLatin1String("Point #")));
  // The titles' three lines, a time stamp and a row number of five digits have their room.
  const QFontMetrics metrics(g.widget()->font());
  EXPECT_GE(g.RowHeight(0), ui::pixelsToTwips(3 * metrics.lineSpacing()));
  EXPECT_GT(g.ColWidth(2), ui::pixelsToTwips(metrics.horizontalAdvance(g.TextMatrix(4, 2))));
  EXPECT_GT(g.ColWidth(0), ui::pixelsToTwips(metrics.horizontalAdvance(QStringLiteral("10000"))));
  // Plot puts every row at its own stamp.
  testui::press(*w, frmHistoryDisplay_960::kPlot);
  QCoreApplication::processEvents();
  auto* plotted = ui::loadedFormAs<frmHistoryChart>(QStringLiteral("frmHistoryChart"));
  ASSERT_TRUE(plotted);
  ASSERT_EQ(plotted->Chart().count(1), 10);
  // The positions are sorted before the first and the last are compared with rows 1 and 10, so the
  // test does not depend on the order of the chart's slots.
  QList<double> xs;
  for (int slot = 1; slot <= 10; ++slot) xs << plotted->Chart().xOf(1, slot);
  std::sort(xs.begin(), xs.end());
  EXPECT_DOUBLE_EQ(xs.first(), chart::TrendChart::toDate(at(g.TextMatrix(1, 1).toLongLong())));
  EXPECT_DOUBLE_EQ(xs.last(), chart::TrendChart::toDate(at(g.TextMatrix(10, 1).toLongLong())));
  plotted->Unload();
  EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DataLoggerViewData, TheFileInformationShowsItsCaptions) {
  connect("logger-960");
  frmDataLogger* f = open();
  ASSERT_TRUE(f);
  toSegment(*f, 0);
  const struct {
    int label;
    const char* caption;
  } rows[] = {{36, "Logging :"},          {37, "File Name :"},        {38, "File Size :"},
              {39, "Number of Records :"}, {40, "First Time Stamp :"}, {41, "Last Time Stamp :"},
              {42, "Sample Rate :"},       {50, "Used Space :"},       {51, "Free Space :"}};
  for (const auto& r : rows) {
    ui::Label& value = f->control<ui::Label>(QStringLiteral("Label"), r.label);
    EXPECT_EQ(BoundForm::rowCaption(value), QString::fromLatin1(r.caption)) << r.label;
    ASSERT_TRUE(value.captionLabel()) << r.label;
    EXPECT_TRUE(value.captionLabel()->isVisibleTo(f)) << r.label;
  }
  // Storage stands beside File Information, not in it.
  auto& info = f->control<ui::Frame>(QStringLiteral("frViewData"), 2);
  auto& storage = f->control<ui::Frame>(QStringLiteral("frViewData"), 3);
  EXPECT_FALSE(info.groupBox()->isAncestorOf(storage.groupBox()));
  // The page follows the window's height: taller trees in a taller window, nothing cut or overlapping.
  f->window()->resize(1100, 700);
  QCoreApplication::processEvents();
  // The events have run before each measurement, so that the layout has settled; a size read
  // straight after resize could still be the old one.
  const QSize small = f->tvDataFilePoints().widget()->size();
  f->window()->resize(1600, 1000);
  QCoreApplication::processEvents();
  const QSize large = f->tvDataFilePoints().widget()->size();
  EXPECT_GT(large.height(), small.height());
  EXPECT_EQ(testui::layoutFaults(*f).join(QLatin1Char('\n')).toStdString(), std::string());
  // The point texts are whole: the tree's column takes the longest.
  QTreeWidget* points = f->tvDataFilePoints().treeWidget();
  ASSERT_GT(f->tvDataFilePoints().Nodes.Count(), 1);
  for (int i = 1; i <= f->tvDataFilePoints().Nodes.Count(); ++i) {
    const ui::Node n = f->tvDataFilePoints().Nodes(i);
    // A text as wide as its row would have no room for the margin and could be cut short, so it
    // has to be strictly narrower.
    EXPECT_LT(points->fontMetrics().horizontalAdvance(n.Text()), points->visualItemRect(n.item()).width()) << n.Text().toStdString();
  }
}

TEST_F(DataLoggerViewData, ARefusedDescriptionLeavesTheInformationAndPickers) {
  auto files = kivsim::namedDataLoggerFiles(QStringLiteral("logger-960"));
  // The head says 14 data bytes a record, while codes 7, 7 and 3 take 4 bytes each, 12 in all. The
  // two lengths would place the second and later records differently.
  files->segment(0)[0].bytes = dl::description({{103, 0, 21, 7, 1, 0}, {103, 1, 21, 7, 2, 0}, {103, 0, 21, 3, 3, 0}}, 14);
  connect("logger-960", files);
  frmDataLogger* f = open();
  ASSERT_TRUE(f);
  toSegment(*f, 0);
  // This date lies well before the stamps of the files, so a picker moved by the click below would
  // show.
  const QDate chosen(2025, 6, 1);
  f->datePicker(QStringLiteral("dtpStartDate")).dateTimeEdit()->setDate(chosen);
  f->datePicker(QStringLiteral("dtpEndDate")).dateTimeEdit()->setDate(chosen);
  messages->clear();
  sim->clearRequests();
  click(f->tvDataFiles(), f->tvDataFiles().Nodes(3));
  ASSERT_EQ(texts().size(), 1) << texts().join('|').toStdString();
  EXPECT_TRUE(texts().first().contains(QLatin1String("records of 14 data bytes, but its points take 12")))
      << texts().first().toStdString();
  const auto label = [f](int i) { return f->control<ui::Label>(QStringLiteral("Label"), i).Caption(); };
  // The name comes from the listing and is still shown. The record count and both stamps depend on
  // the record length, and they stay empty.
  EXPECT_EQ(label(37), QStringLiteral("DLOG0_0002.dat"));
  EXPECT_EQ(label(39), QString());
  EXPECT_EQ(label(40), QString());
  EXPECT_EQ(label(41), QString());
  EXPECT_EQ(f->datePicker(QStringLiteral("dtpStartDate")).Value().date(), chosen);
  EXPECT_EQ(f->datePicker(QStringLiteral("dtpEndDate")).Value().date(), chosen);
  EXPECT_TRUE(loggerRequests(1).isEmpty()) << "no stamp is read at a wrong place";
}

TEST_F(DataLoggerViewData, ADescriptionOfImpossiblePointCountsIsRefused) {
  const struct {
    const char* name;
    quint16 count;
    QString says;
  } cases[] = {
      {"65535 points", 65535, QStringLiteral("gives 65535 points; a description holds fewer than 32768")},
      {"32768 points", 32768, QStringLiteral("gives 32768 points; a description holds fewer than 32768")},
      {"more points than the file holds", 40, QStringLiteral("gives 40 points, but its 14 bytes hold 1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto files = kivsim::namedDataLoggerFiles(QStringLiteral("logger-960"));
    QByteArray dsc = dl::description({{103, 0, 21, 7, 1, 0}});
    // The point count fills the first two bytes, high byte first: 32768 is 80 00 and 40 is 00 28.
    // The rest stays as built for one point, a head of 8 bytes and an entry of 6.
    dsc[0] = static_cast<char>(c.count >> 8);
    dsc[1] = static_cast<char>(c.count & 0xFF);
    files->segment(0)[0].bytes = dsc;
    connect("logger-960", files);
    frmDataLogger* f = open();
    ASSERT_TRUE(f);
    // The message is there before a segment is chosen, because the descriptions are already read
    // while the window opens. The count is then set to 0, so nothing later works with the
    // impossible number.
    ASSERT_EQ(texts().size(), 1) << texts().join('|').toStdString();
    EXPECT_TRUE(texts().first().startsWith(QLatin1String("Read Description File FAILED.\r\n"))) << texts().first().toStdString();
    EXPECT_TRUE(texts().first().contains(c.says)) << texts().first().toStdString();
    EXPECT_EQ(f->segmentFiles(0).PointCount, 0);
    toSegment(*f, 0);
    EXPECT_EQ(f->tvDataFilePoints().Nodes.Count(), 0);
    f->Unload();
    QCoreApplication::processEvents();
    detachOnlineView();
  }
}

TEST_F(DataLoggerViewData, FaultsEndTheReadWithAMessage) {
  // Segment 1's files: records of 16 bytes, chunks of 224 (offsets 0, 224, 448);
  // the search of a start before the first record reads no stamp past 224.
  const struct {
    const char* name;
    std::function<void(kivsim::DataLoggerFiles&)> fault;
    int rows;  // -1: no window
    QString message;
  } cases[] = {
      {"a failed chunk", [](kivsim::DataLoggerFiles& m) { m.refuseReadsFrom = 448; }, 28, QStringLiteral("Read Data FAILED.")},
      {"a reply of no bytes", [](kivsim::DataLoggerFiles& m) { m.emptyReadsFrom = 448; }, 28,
       QStringLiteral("Read Data FAILED.\r\nThe module returned no whole record; the read is ended.")},
      {"records longer than the points",
       [](kivsim::DataLoggerFiles& m) {
         m.segment(0)[0].bytes = dl::description({{103, 0, 21, 7, 1, 0}, {103, 1, 21, 7, 2, 0}, {103, 0, 21, 3, 3, 0}}, 14);
       },
       -1, QString()},
  };
  // The 30 records take 480 bytes and are read as chunks of 14, 14 and 2 records. A fault from
  // offset 448 on strikes the third chunk, so the 2 × 14 = 28 rows already read are kept and
  // shown.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto files = kivsim::namedDataLoggerFiles(QStringLiteral("logger-960"));
    // The fault is built in before the window opens, since the description is read at that moment.
    c.fault(*files);
    connect("logger-960", files);
    frmDataLogger* f = open();
    ASSERT_TRUE(f);
    toSegment(*f, 0);
    messages->clear();
    sim->clearRequests();
    frmHistoryDisplay_960* w = viewData(*f, 0, kT0 - 60, kT0 + 86400);
    if (c.rows < 0) {
      // Said when the file is clicked and again at View Data; nothing is read.
      EXPECT_FALSE(w);
      ASSERT_EQ(texts().size(), 2) << texts().join('|').toStdString();
      for (const QString& t : texts())
        EXPECT_TRUE(t.contains(QLatin1String("records of 14 data bytes, but its points take 12"))) << t.toStdString();
      EXPECT_TRUE(loggerRequests(1).isEmpty());
    } else {
      ASSERT_EQ(texts().size(), 1) << texts().join('|').toStdString();
      ASSERT_TRUE(w);
      EXPECT_EQ(texts().first(), c.message);
      EXPECT_EQ(w->grid().Rows(), c.rows + 1);
      // The window keeps its Stop, which closes it.
      EXPECT_EQ(w->button(frmHistoryDisplay_960::kClose).Caption(), QStringLiteral("Stop"));
    }
    f->Unload();
    QCoreApplication::processEvents();
    detachOnlineView();
  }
}

TEST_F(DataLoggerViewData, AnEntryCountPastTheReplyFailsTheListing) {
  auto files = kivsim::namedDataLoggerFiles(QStringLiteral("logger-960"));
  files->countPastReply = true;
  connect("logger-960", files);
  frmDataLogger* f = open();
  ASSERT_TRUE(f);
  ASSERT_FALSE(texts().isEmpty());
  // A reply that claims more entries than it carries fails as a whole: the message comes as the
  // window opens, and none of its entries is kept.
  EXPECT_TRUE(texts().first().startsWith(QLatin1String("Read Directory FAILED."))) << texts().first().toStdString();
  EXPECT_EQ(f->segmentFiles(0).DataFileCount, 0);
}

// Local copies in a temporary folder.
class DataLoggerLocalCopies : public DataLoggerViewData {
 protected:
  void write(const QString& name, const QByteArray& bytes) {
    // The QFile closes when the helper returns, so the bytes are written out before the window
    // reads the folder.
    QFile file(local.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Declared before local, whose initializer asks it for the path; members are built in the order
  // of their declaration. It is a folder apart from dir, which holds the database copies.
  QTemporaryDir localDir;
  QDir local{localDir.path()};
};

TEST_F(DataLoggerLocalCopies, AFolderListsItsFilesBySegmentWithoutADevice) {
  for (const auto& [name, bytes] : kivsim::namedLocalFolder(QStringLiteral("logger-local"))) write(name, bytes);
  frmDataLogger* f = openLocal(local.filePath(QStringLiteral("LOGS2_0002.dat")));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->viewFromFile());
  EXPECT_EQ(f->localDirectory(), QFileInfo(local.path()).absoluteFilePath());
  auto& strip = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 2);
  for (int s = 0; s < 8; ++s) EXPECT_EQ(strip.TabEnabled(s), s <= 2) << s;
  EXPECT_EQ(f->segmentFiles(1).DataFileCount, 3);
  EXPECT_EQ(f->segmentFiles(2).DataFileCount, 2);
  auto& main = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
  for (int t = 0; t < main.Tabs(); ++t) EXPECT_EQ(main.TabVisible(t), t == 2) << t;
  // Without a module the logging state is hidden and the sample rate is empty, while the first
  // stamp is still read from the file itself.
  EXPECT_FALSE(f->control<ui::Label>(QStringLiteral("Label"), 36).Visible());
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 42).Caption(), QString());
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 50).Caption(), QStringLiteral("0 bytes"));
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 40).Caption(), QStringLiteral("12/1/26 00:00:00"));
  // Without a view the points are numbers: type, logical number + 1, parameter.
  toSegment(*f, 1);
  EXPECT_EQ(f->tvDataFilePoints().Nodes(1).Text(), QStringLiteral("Segment # 2"));
  EXPECT_EQ(f->tvDataFilePoints().Nodes(2).Text(), QStringLiteral("Point #1, 103, 3, 21"));
  frmHistoryDisplay_960* w = viewData(*f, 0, kT0, kT0 + 3600);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->grid().Rows(), 9);
  EXPECT_EQ(w->grid().TextMatrix(1, 4), QStringLiteral("Tank 0"));
  EXPECT_EQ(w->grid().TextMatrix(1, 5), QStringLiteral("7, 0, 3"));
  EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

// A file gone between its choice and its opening is said in words a person
// can act on, with no routine's error number.
TEST_F(DataLoggerLocalCopies, AFileThatIsGoneIsSaidInWords) {
  const QString gone = local.filePath(QStringLiteral("gone/LOGS1_0001.dat"));
  frmDataLogger* f = openLocal(gone);
  // The window opens all the same; the failure is told by a message and not by a missing form.
  ASSERT_TRUE(f);
  ASSERT_FALSE(texts().isEmpty());
  EXPECT_EQ(texts().first(), QDir::toNativeSeparators(gone) +
                                 QStringLiteral(" cannot be found: it was moved or deleted. Choose a data logger "
                                                "file (.dat) kept on the PC."));
  EXPECT_FALSE(texts().join('|').contains(QStringLiteral("Error"))) << texts().join('|').toStdString();
}

TEST_F(DataLoggerLocalCopies, TheGridGrowsByTenThousandRows) {
  const std::vector<dl::Point> points{{103, 0, 21, 6, 1, 0}};
  write(QStringLiteral("DLOG0.dsc"), dl::description(points));
  const auto values = [](int r) { return std::vector{dl::be32(static_cast<quint32>(r))}; };
  // With one record a second, the two files fill the grid to one row short of ten thousand data
  // rows and to exactly that number. The last stamp is kT0 + 9999, so the span up to kT0 + 20000
  // takes in both files whole.
  write(QStringLiteral("DLOG0_0001.dat"), dl::dataFile(9999, kT0, 1, values));
  write(QStringLiteral("DLOG0_0002.dat"), dl::dataFile(10000, kT0, 1, values));
  frmDataLogger* f = openLocal(local.path());
  ASSERT_TRUE(f);
  for (const auto& [file, rows] : {std::pair{0, 9999}, std::pair{1, 10000}}) {
    frmHistoryDisplay_960* w = viewData(*f, file, kT0, kT0 + 20000);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->grid().Rows(), rows + 1);
    // The value of a record is its index from 0, so row 9999 holds 9998. A row lost or doubled on
    // the way would shift it.
    EXPECT_EQ(w->grid().TextMatrix(rows, 3), QString::number(rows - 1));
  }
  EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DataLoggerLocalCopies, InfinitiesShowAsInfNotAsNaN) {
  write(QStringLiteral("DLOG0.dsc"), dl::description({{103, 0, 21, 7, 1, 0}, {103, 0, 22, 16, 1, 0}}));
  const float inf = std::numeric_limits<float>::infinity();
  const double dinf = std::numeric_limits<double>::infinity();
  // Each infinity comes once as a float and once as a double, with opposite signs in a row, so a
  // mix-up of the columns would show too. The NaN row and the plain numbers check that those keep
  // their own texts.
  const std::vector<std::pair<float, double>> rows{{inf, -dinf}, {-inf, dinf}, {std::nanf(""), std::nan("")}, {1.5f, 2.25}};
  write(QStringLiteral("DLOG0_0001.dat"), dl::dataFile(4, kT0, 60, [&rows](int r) {
          return std::vector{dl::f32(rows[static_cast<size_t>(r)].first), dl::f64(rows[static_cast<size_t>(r)].second)};
        }));
  frmDataLogger* f = openLocal(local.path());
  ASSERT_TRUE(f);
  frmHistoryDisplay_960* w = viewData(*f, 0, kT0, kT0 + 3600);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->grid().Rows(), 5);
  const char* expected[][2] = {{"Inf", "-Inf"}, {"-Inf", "Inf"}, {"NaN", "NaN"}, {"1.5", "2.25"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(w->grid().TextMatrix(r + 1, 3 + c), QString::fromLatin1(expected[r][c])) << r << "," << c;
  EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DataLoggerLocalCopies, ThePageAndAFilledGridRender) {
  for (const auto& [name, bytes] : kivsim::namedLocalFolder(QStringLiteral("logger-local"))) write(name, bytes);
  frmDataLogger* f = openLocal(local.path());
  ASSERT_TRUE(f);
  f->window()->resize(1100, 700);
  QCoreApplication::processEvents();
  toSegment(*f, 2);
  frmHistoryDisplay_960* w = viewData(*f, 1, kT0, kT0 + 86400);
  ASSERT_TRUE(w);
  w->window()->resize(1100, 500);
  QCoreApplication::processEvents();
  // Both windows are grabbed in each run, whether or not a picture is wanted; saving depends on a
  // renders folder being set.
  const QList<QPixmap> pages{testui::checkedGrab(*f), testui::checkedGrab(*w)};
  if (!testui::rendersFolder().isEmpty()) {
    EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("data_logger_view_data.png")).isEmpty());
  }
}

}  // namespace
