// The Lattor data collection window against a simulated district regulator
// and low-pressure point (the devices kivsim serves as "lattor-collect" and
// "lattor-lpp-collect") over TCP loopback, writing real files in a temporary
// folder: a whole collection of every kind, the walks of the hourly and
// daily rings, the files left by each fault and each Cancel, the question
// before files of the base name are replaced, and the low-pressure point
// without the profile box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <array>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

#include "app/link_state.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "devfiles/devfiles_windows.h"
#include "devfiles/frm_collect_lattor_data.h"
#include "devfiles/tod_profile_file.h"
#include "device/kiv_history_entries.h"
#include "logview/history_files.h"
#include "ui/grid.h"
#include "device/kiv_log_support.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "link/cls_comm.h"
#include "shell/screen_forms.h"
#include "shell/window_ids.h"
#include "devfiles/program_site_session.h"
#include "sim_refusals.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

class LattorCollectionTest : public ::testing::Test,
                             protected testctx::ScopedTestContext,
                             public testui::ScriptedServices<>,
                             public testsim::OnlineSession {
 public:
  void start(const char* personaName) {
    ASSERT_TRUE(dir.isValid());
    installScriptedServices();
    // The device kivsim serves as this persona, made the same way.
    ASSERT_TRUE(testsim::startProgramSite(*this, dir.path(), QString::fromLatin1(personaName), site));
    releaseLinkSettings();
    ASSERT_TRUE(openTcpLink());
    newDeviceObject();
    ASSERT_TRUE(addOnlineView(QStringLiteral("Device")));
    ASSERT_TRUE(identify()) << messages->texts().join(QLatin1Char('|')).toStdString();
    messages->clear();
    registerDevfilesWindows(registry);
    // Browse asks the program's save dialog for the kind it names.
    registry.setSaveAsChooser([this](const QString& kind, qint16& code, const QString& name) {
      kinds << kind;
      code = 12;
      return ui::interaction().saveFileName(QString(), dir.path(), QStringLiteral("Lattor Data (*.*)"), name, QString());
    });
    setProgramRegistry(&registry);
  }

  void TearDown() override {
    if (form) form->Unload();
    setProgramRegistry(nullptr);
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    if (sim) sim->setFaultChooser({});
    site.reset();
    endSession();
    closeProgramDatabases();
  }

  // The window as Device > Collect Data opens it for the active view (modeless here).
  frmCollectLattorData& open() {
    WindowOpenRequest r;
    r.view = view;
    r.args = {0, 0};
    EXPECT_TRUE(registry.openWindow(win::frmCollectLattorData, r));
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<frmCollectLattorData*>(w); f && f->isVisible()) form = f;
    EXPECT_TRUE(form);
    return *form;
  }

  // Clicks check box `box` as a person does (one nobody can see fails).
  static void tick(frmCollectLattorData& f, int box) {
    QCheckBox* b = f.CheckBox(box).checkBox();
    if (!b->isVisibleTo(&f) || !b->isEnabled()) {
      ADD_FAILURE() << "check box " << box << " cannot be clicked";
      return;
    }
    b->click();
  }

  // Ticks the boxes, chooses `chosen` with Browse and presses OK.
  void collect(frmCollectLattorData& f, std::initializer_list<int> boxes, const QString& chosen) {
    for (int b : boxes) tick(f, (b));
    messages->queueFileName(chosen);
    testui::press(f, frmCollectLattorData::kBrowse);
    testui::press(f, frmCollectLattorData::kOK);
  }

  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QStringList files() const { return QDir(dir.path()).entryList({QStringLiteral("A*")}, QDir::Files, QDir::Name); }
  qint64 count(const QString& file, const QString& sql) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    return cn.scalar(sql).toLongLong();
  }
  QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The spans (first index, count) of the history requests of `point`.
  std::vector<std::pair<int, int>> spans(int point) {
    std::vector<std::pair<int, int>> out;
    for (const QByteArray& r : requestsOf(130))
      if (r.size() >= 11 && static_cast<std::uint8_t>(r[7]) == point)
        out.push_back({static_cast<std::uint8_t>(r[9]) | (static_cast<std::uint8_t>(r[10]) << 8),
                       static_cast<std::uint8_t>(r[8])});
    return out;
  }

  QTemporaryDir dir;
  ScreenFormRegistry registry;
  std::unique_ptr<kivsim::ProgramSite> site;
  frmCollectLattorData* form = nullptr;
  QStringList kinds;
};

TEST_F(LattorCollectionTest, CollectsEveryKindIntoFilesOfTheBaseName) {
  start("lattor-collect");
  frmCollectLattorData& f = open();
  EXPECT_EQ(f.Caption(), QStringLiteral("Collect Lattor Data"));
  EXPECT_TRUE(f.CheckBox(frmCollectLattorData::kTodProfiles).Visible());
  EXPECT_FALSE(f.cmdButton(frmCollectLattorData::kOK).Enabled()) << "nothing ticked, no file";
  tick(f, (frmCollectLattorData::kAlarms));
  EXPECT_FALSE(f.cmdButton(frmCollectLattorData::kOK).Enabled()) << "no file chosen";
  tick(f, (frmCollectLattorData::kAlarms));
  sim->clearRequests();
  collect(f, {0, 1, 2, 3, 4}, path(QStringLiteral("A240G240.xyz")));
  EXPECT_EQ(kinds, QStringList{QStringLiteral("LATTOR")});
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_EQ(messages->fileDialogs[0].defaultName, QStringLiteral("A240G240"));
  EXPECT_EQ(f.baseFileName(), path(QStringLiteral("A240G240")));
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f.statusColour(), collect::kCompletedColour);
  EXPECT_EQ(f.cmdButton(frmCollectLattorData::kCancel).Caption(), QStringLiteral("&Close"));
  EXPECT_FALSE(f.cmdButton(frmCollectLattorData::kOK).Enabled());
  EXPECT_FALSE(f.cmdButton(frmCollectLattorData::kBrowse).Enabled());
  EXPECT_EQ(files(), (QStringList{QStringLiteral("A240G240.alm"), QStringLiteral("A240G240.csv"),
                                  QStringLiteral("A240G240.day"), QStringLiteral("A240G240.evt"),
                                  QStringLiteral("A240G240.pdb"), QStringLiteral("A240G240.tod")}));


  // 48 profile reads, weekday hours 0 to 23, then the weekend's.
  const QList<QByteArray> tod = requestsOf(88);
  ASSERT_EQ(tod.size(), 48);
  EXPECT_EQ(tod[0].mid(6, 3), QByteArray("\x00\x00\x01", 3));
  EXPECT_EQ(tod[47].mid(6, 3), QByteArray("\x01\x17\x01", 3));
  const QByteArray profile = bytesOf(path(QStringLiteral("A240G240.tod")));
  EXPECT_EQ(profile.size(), 11647);
  const todfile::TodFile read = todfile::read(path(QStringLiteral("A240G240.tod")));
  EXPECT_EQ(read.value(1, 1), site->todProfiles.value(0, 61));
  EXPECT_EQ(read.value(24 + 23, 59), site->todProfiles.value(1, 1439));
  const QList<QByteArray> listing = bytesOf(path(QStringLiteral("A240G240.csv"))).split('\n');
  EXPECT_EQ(listing.size(), 2888) << "2,887 lines, each ended by CR LF";
  EXPECT_EQ(listing[3 + 61], QByteArray("0061,    -1.250000\r"));
  EXPECT_EQ(listing[3 + 62], QByteArray("0062,    -1.500000\r"));

  // The logs: every record the device holds.
  EXPECT_EQ(count(path(QStringLiteral("A240G240.alm")), QStringLiteral("SELECT count(*) FROM tAlarms")), 240);
  EXPECT_EQ(count(path(QStringLiteral("A240G240.evt")), QStringLiteral("SELECT count(*) FROM tEvents")), 240);

  // The periodic history: the wrapped ring from pointer 130, 60 entries a request.
  const std::vector<std::pair<int, int>> hourly{{70, 60},  {10, 60},  {0, 10},   {780, 60}, {720, 60}, {660, 60},
                                                {600, 60}, {540, 60}, {480, 60}, {420, 60}, {360, 60}, {300, 60},
                                                {240, 60}, {180, 60}, {130, 50}};
  std::vector<std::pair<int, int>> stampSpans = spans(254);
  ASSERT_GE(stampSpans.size(), hourly.size());
  using Spans = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Spans(stampSpans.begin(), stampSpans.begin() + 15), hourly);
  const Spans daily{{840, 10}, {850, 25}};
  EXPECT_EQ(Spans(stampSpans.begin() + 15, stampSpans.end()), daily) << "the daily ring of 35 from pointer 10";
  EXPECT_EQ(spans(0).size(), 17u) << "one value request per point per span";
  EXPECT_TRUE(spans(4).empty()) << "archive type 0 is not collected";
  const QString pdb = path(QStringLiteral("A240G240.pdb"));
  EXPECT_EQ(count(pdb, QStringLiteral("SELECT count(*) FROM tTimeStamps")), 840);
  db::Connection cn(pdb, db::OpenMode::ReadOnly);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT group_concat(PointNumber || ':' || TLP, ' ') FROM tHistoryPointParameters"))
                .toString(),
            QStringLiteral("0:3, 0, 17 1:3, 1, 17 2:35, 0, 5 3:35, 0, 2 6:35, 0, 7"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT PeriodicIndex || '/' || DailyEntries || '/' || DailyIndex || '/' || "
                                     "SegmentSize FROM tHistorySegmentParameters"))
                .toString(),
            QStringLiteral("130/35/10/15"));
  // The value that is no number is stored as Null; the collection went on.
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tHistoryData d JOIN tHistoryPointParameters p USING "
                                     "(HistoryPointID) WHERE d.Value IS NULL"))
                .toLongLong(),
            1);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT p.PointNumber FROM tHistoryData d JOIN tHistoryPointParameters p USING "
                                     "(HistoryPointID) WHERE d.Value IS NULL"))
                .toLongLong(),
            3);
  // The FST time point keeps its single unrounded; the first point's archive type does not round it.
  EXPECT_GT(cn.scalar(QStringLiteral("SELECT count(*) FROM tHistoryData d JOIN tHistoryPointParameters p USING "
                                     "(HistoryPointID) WHERE p.PointNumber = 6 AND d.Value <> 0"))
                .toLongLong(),
            800);
  // Read back as the history viewer reads a file: every FST time as the
  // device archived it, and the value that was no number empty, not 0.
  {
    QWidget host;
    ui::Grid grid(&host);
    historyfile::Header read;
    ASSERT_TRUE(historyfile::ReadHistoryFromFile(pdb, grid, read, {}));
    int fstColumn = -1, setpointColumn = -1;
    for (int c = 3; c < grid.Cols(); ++c) {
      if (grid.TextMatrix(0, c).startsWith(QStringLiteral("FST TIME"))) fstColumn = c;
      if (grid.TextMatrix(0, c).startsWith(QStringLiteral("SETPOINT"))) setpointColumn = c;
    }
    ASSERT_GE(fstColumn, 0);
    ASSERT_GE(setpointColumn, 0);
    ASSERT_EQ(grid.Rows(), 841);
    const kivsim::MidHistoryLog& hourly = site->midHistory.hourly;
    int wrong = 0;
    for (int row = 1; row < grid.Rows(); ++row) {
      const int slot = ((hourly.pointer() - row) % hourly.entries() + hourly.entries()) % hourly.entries();
      const float archived = hourly.value(slot, 6);
      std::array<std::uint8_t, 4> entry{};
      std::memcpy(entry.data(), &archived, 4);
      const QString expected = KivReadWriteSupport::entryText(64, entry);
      if (row == 1) {
        EXPECT_EQ(grid.TextMatrix(row, fstColumn), expected);
      }
      if (grid.TextMatrix(row, fstColumn) != expected || expected.isEmpty()) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "FST times that do not read back as the device's";
    EXPECT_EQ(grid.TextMatrix(1, setpointColumn), QString()) << "the value that was no number";
    EXPECT_EQ(grid.TextMatrix(2, setpointColumn), QStringLiteral("971.0000"));
  }
  EXPECT_EQ(count(path(QStringLiteral("A240G240.day")), QStringLiteral("SELECT count(*) FROM tTimeStamps")), 35);
  EXPECT_EQ(count(path(QStringLiteral("A240G240.day")), QStringLiteral("SELECT count(*) FROM tHistoryData")), 35 * 5);

  // The window as it ends, its texts whole, for review.
  testui::savePagesSideBySide({testui::checkedGrab(f)}, QStringLiteral("frmCollectLattorData.png"));
  // A box ticked again makes OK usable for a further collection.
  tick(f, (frmCollectLattorData::kAlarms));
  EXPECT_TRUE(f.cmdButton(frmCollectLattorData::kOK).Enabled());
}

TEST_F(LattorCollectionTest, TheLowPressurePointHasNoProfilesAndItsUnwrittenSlotsEndTheWalk) {
  start("lattor-lpp-collect");
  frmCollectLattorData& f = open();
  EXPECT_FALSE(f.CheckBox(frmCollectLattorData::kTodProfiles).Visible());
  sim->clearRequests();
  collect(f, {1, 3, 4}, path(QStringLiteral("data.old/Station")));
  EXPECT_EQ(f.baseFileName(), path(QStringLiteral("data.old/Station"))) << "a point in a folder's name stays";
  // The folder does not exist: the first file cannot be made, and the collection fails.
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - FAILED."));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data.old")));
  tick(f, (frmCollectLattorData::kEvents));
  tick(f, (frmCollectLattorData::kEvents));
  messages->clear();
  testui::press(f, frmCollectLattorData::kOK);
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(requestsOf(88).isEmpty());
  const QString pdb = path(QStringLiteral("data.old/Station.pdb"));
  // 300 hours written: the walk ends at the first slot never written.
  EXPECT_EQ(count(pdb, QStringLiteral("SELECT count(*) FROM tTimeStamps")), 300);
  EXPECT_EQ(count(pdb, QStringLiteral("SELECT count(*) FROM tTimeStamps WHERE TimeStamp LIKE '1970%'")), 0);
  EXPECT_EQ(count(path(QStringLiteral("data.old/Station.day")), QStringLiteral("SELECT count(*) FROM tTimeStamps")), 20);
  EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("data.old/Station.evt"))));
  testui::savePagesSideBySide({testui::checkedGrab(f)}, QStringLiteral("frmCollectLattorData_lpp.png"));
}

// Stamps carry no year: walked back from a January clock, the December
// entries take the year before.
TEST_F(LattorCollectionTest, EntriesWalkedBackFromJanuaryIntoDecemberTakeTheYearBefore) {
  start("lattor-collect");
  const QDateTime now(QDate(2027, 1, 10), QTime(14, 30), Qt::UTC);
  site->clock->set(now);
  site->midHistory.hourly = kivsim::MidHistoryLog(840);
  site->midHistory.fill(QDateTime(QDate(2027, 1, 10), QTime(14, 0), Qt::UTC), 970, 90);
  frmCollectLattorData& f = open();
  collect(f, {frmCollectLattorData::kPeriodicHistory}, path(QStringLiteral("A5")));
  ASSERT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  const QString pdb = path(QStringLiteral("A5.pdb"));
  db::Connection cn(pdb, db::OpenMode::ReadOnly);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT max(TimeStamp) FROM tTimeStamps")).toString(),
            QStringLiteral("2027-01-10 14:00:00"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT min(TimeStamp) FROM tTimeStamps")).toString(),
            QStringLiteral("2026-12-06 15:00:00"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tTimeStamps WHERE TimeStamp LIKE '2026-12-31 23%'")).toLongLong(), 1);
}

// Each fault and each Cancel point, with an earlier collection of the same
// name present: the status, and the files, which land as one set or not at
// all (every earlier file kept, and the person told so).
struct BrokenStep {
  const char* name;
  int opcode;
  int nth;        // the n-th request of the opcode (from 1)
  bool cancel;    // Cancel pressed as it reaches the device; else refused
  const char* status;
  const char* changed;  // the files the run replaced (none: the set lands whole or not at all)
};

class BrokenSteps : public LattorCollectionTest, public ::testing::WithParamInterface<BrokenStep> {};

TEST_P(BrokenSteps, KeepEveryEarlierFileOfTheSet) {
  const BrokenStep& c = GetParam();
  start("lattor-collect");
  const QStringList kinds{QStringLiteral("tod"), QStringLiteral("csv"), QStringLiteral("alm"),
                          QStringLiteral("evt"), QStringLiteral("pdb"), QStringLiteral("day")};
  for (const QString& k : kinds) {
    QFile old(path(QStringLiteral("A1.") + k));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("before");
  }
  frmCollectLattorData& f = open();
  frmCollectLattorData* form = &f;
  int seen = 0;
  sim->setFaultChooser(kivsim::watching(
      [&](std::uint8_t opcode, const QByteArray&) {
        if (opcode == c.opcode && ++seen == c.nth && c.cancel) testui::press(*form, frmCollectLattorData::kCancel);
      },
      [&](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
        if (!c.cancel && opcode == c.opcode && seen == c.nth)
          return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3, 0, {}};
        return std::nullopt;
      }));
  messages->queueAnswer(ui::Answer::Yes);
  collect(f, {0, 1, 2, 3, 4}, path(QStringLiteral("A1")));
  EXPECT_EQ(f.statusText(), QString::fromLatin1(c.status)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f.cmdButton(frmCollectLattorData::kCancel).Caption(), QStringLiteral("    Cancel"));
  EXPECT_FALSE(f.cmdButton(frmCollectLattorData::kOK).Enabled());
  EXPECT_TRUE(f.cmdButton(frmCollectLattorData::kBrowse).Enabled());
  EXPECT_FALSE(gCancelCollection());
  QStringList changed;
  for (const QString& k : kinds)
    if (bytesOf(path(QStringLiteral("A1.") + k)) != "before") changed << k;
  EXPECT_EQ(changed.join(QLatin1Char(' ')), QString::fromLatin1(c.changed));
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("A1*")}, QDir::Files).size(), 6) << "no temporary left";
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList())
      << "no temporary or lock file left";
  EXPECT_EQ(messages->texts().filter(QStringLiteral("No file of this collection was written")).size(), 1)
      << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BrokenSteps,
    ::testing::Values(
        BrokenStep{"ThirdProfileReadRefused", 88, 3, false, "Collect Device Data - FAILED.", ""},
        BrokenStep{"CancelDuringProfiles", 88, 5, true, "Collect Device Data - CANCELLED.", ""},
        BrokenStep{"AlarmReadRefused", 121, 1, false, "Collect Device Data - FAILED.", ""},
        BrokenStep{"CancelDuringAlarms", 121, 1, true, "Collect Device Data - CANCELLED.", ""},
        BrokenStep{"CancelDuringEvents", 122, 1, true, "Collect Device Data - CANCELLED.", ""},
        BrokenStep{"HistoryReadRefused", 130, 4, false, "Collect Device Data - FAILED.", ""},
        BrokenStep{"CancelDuringPeriodicHistory", 130, 4, true, "Collect Device Data - CANCELLED.", ""},
        BrokenStep{"DailyHistoryRefused", 130, 100, false, "Collect Device Data - FAILED.", ""}),
    [](const ::testing::TestParamInfo<BrokenStep>& info) { return std::string(info.param.name); });

// A disk too full for the collection's files: the file being written is
// named with what to do, never a routine's error, and nothing is put in place.
TEST_F(LattorCollectionTest, AFullDiskIsSaidNamingTheFile) {
  const QString full = path(QStringLiteral("full"));
  ASSERT_TRUE(QDir().mkpath(full));
  const QByteArray where = QFile::encodeName(full);
  // A disk of 32 KB of its own, in a mount space of this thread's own.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=32k") != 0)
    GTEST_SKIP() << "this machine lets no test mount a small disk of its own";
  struct Unmount {
    QByteArray where;
    ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
  } unmount{where};
  start("lattor-collect");
  frmCollectLattorData& f = open();
  collect(f, {0, 1, 2, 3, 4}, QDir(full).filePath(QStringLiteral("A9")));
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - FAILED."));
  const QStringList said = messages->texts().filter(QStringLiteral("the disk is full."));
  ASSERT_EQ(said.size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(said.first().contains(QDir::toNativeSeparators(QDir(full).filePath(QStringLiteral("A9.")))))
      << said.first().toStdString();
  EXPECT_TRUE(said.first().contains(QStringLiteral("Free some space"))) << said.first().toStdString();
  EXPECT_TRUE(messages->texts().filter(QRegularExpression(QStringLiteral("Error \\d+"))).isEmpty())
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing put in place or left";
}

TEST_F(LattorCollectionTest, AShortProfileReplyFailsTheStep) {
  start("lattor-collect");
  // A reply of fewer data bytes than an hour block holds.
  device->setHandler(88, [](const QByteArray& data) { return data.left(2) + QByteArray(100, '\0'); });
  frmCollectLattorData& f = open();
  collect(f, {0}, path(QStringLiteral("A2")));
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - FAILED."));
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Read TOD Profile FAILED.")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("A2.tod"))));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("A2.csv"))));
}

TEST_F(LattorCollectionTest, FilesOfTheBaseNameAreReplacedOnlyWhenTheUserAgrees) {
  start("lattor-collect");
  QFile old(path(QStringLiteral("A3.alm")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("before");
  old.close();
  frmCollectLattorData& f = open();
  messages->queueAnswer(ui::Answer::No);
  collect(f, {2}, path(QStringLiteral("A3")));
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("A3.alm already exists.\r\nDo you want to replace it?")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f.statusText(), QString()) << "nothing started";
  EXPECT_EQ(bytesOf(path(QStringLiteral("A3.alm"))), QByteArray("before"));
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(f, frmCollectLattorData::kOK);
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."));
  EXPECT_EQ(count(path(QStringLiteral("A3.alm")), QStringLiteral("SELECT count(*) FROM tAlarms")), 240);
}

}  // namespace

namespace {

// The base name is the chosen path without the text from the last point of
// its last component; the files go beside it, in the chosen folder.
TEST_F(LattorCollectionTest, BaseNamesKeepTheFilesInTheChosenFolder) {
  struct Row {
    const char* chosen;
    const char* base;
  };
  for (const Row& r : std::vector<Row>{{"/x/A1.xyz", "/x/A1"},
                                       {"/x/data.old/Station", "/x/data.old/Station"},
                                       {"/x/a.b.c", "/x/a.b"},
                                       {"/x/out/hid/.lattor", "/x/out/hid/"},
                                       {"/x/out/hid/.", "/x/out/hid/"}})
    EXPECT_EQ(lattor::baseNameOf(QString::fromLatin1(r.chosen)), QString::fromLatin1(r.base)) << r.chosen;
  start("lattor-collect");
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out/hid")));
  frmCollectLattorData& f = open();
  collect(f, {frmCollectLattorData::kAlarms}, path(QStringLiteral("out/hid/.lattor")));
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(count(path(QStringLiteral("out/hid/.alm")), QStringLiteral("SELECT count(*) FROM tAlarms")), 240);
  EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList())
      << "nothing beside the chosen folder";
}

// A target that cannot be replaced fails before the device is read, naming it.
TEST_F(LattorCollectionTest, AFolderOfAFileNameFailsBeforeTheReadNamingIt) {
  start("lattor-collect");
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("M.alm")));
  frmCollectLattorData& f = open();
  sim->clearRequests();
  messages->queueAnswer(ui::Answer::Yes);
  collect(f, {frmCollectLattorData::kEvents, frmCollectLattorData::kAlarms}, path(QStringLiteral("M")));
  const QString all = messages->texts().join(QLatin1Char('|'));
  EXPECT_TRUE(all.contains(QDir::toNativeSeparators(path(QStringLiteral("M.alm"))) + QStringLiteral(" is a folder")))
      << all.toStdString();
  EXPECT_TRUE(requestsOf(121).isEmpty() && requestsOf(122).isEmpty()) << "no log was read";
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("M.evt"))));
  EXPECT_TRUE(f.cmdButton(frmCollectLattorData::kOK).Enabled()) << "the user may choose another name";
}

// The profile file and its listing are replaced together or not at all.
TEST_F(LattorCollectionTest, AListingThatCannotBeReplacedPutsTheProfileFileBack) {
  start("lattor-collect");
  QFile old(path(QStringLiteral("A7.tod")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("before");
  old.close();
  frmCollectLattorData& f = open();
  int seen = 0;
  // The listing's name becomes a folder while the last hour is read.
  sim->setFaultChooser(kivsim::watching(
      [&](std::uint8_t opcode, const QByteArray&) {
        if (opcode == 88 && ++seen == 48) QDir(dir.path()).mkdir(QStringLiteral("A7.csv"));
      },
      [](std::uint8_t, const QByteArray&) -> std::optional<kivsim::Fault> { return std::nullopt; }));
  messages->queueAnswer(ui::Answer::Yes);
  collect(f, {frmCollectLattorData::kTodProfiles}, path(QStringLiteral("A7")));
  EXPECT_EQ(seen, 48);
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - FAILED."));
  const QString all = messages->texts().join(QLatin1Char('|'));
  EXPECT_TRUE(all.contains(QDir::toNativeSeparators(path(QStringLiteral("A7.csv"))))) << all.toStdString();
  EXPECT_EQ(bytesOf(path(QStringLiteral("A7.tod"))), QByteArray("before")) << "the profile file put back";
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
}

// The window keeps its size whatever the status says; the status line and
// the frame span it, the path box takes the row's width.
TEST_F(LattorCollectionTest, TheWindowKeepsItsSizeAndTheStatusFillsItsLine) {
  start("lattor-collect");
  frmCollectLattorData& f = open();
  QApplication::processEvents();
  const QSize before = f.size();
  const QWidget* frame = f.control<ui::Frame>(QStringLiteral("Frame1")).widget();
  const QLabel* status = f.control<ui::Label>(QStringLiteral("lblStatus")).label();
  const QWidget* pathBox = f.pathBox().widget();
  const int frameWidth = frame->width();
  EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "a fixed-size window";
  collect(f, {frmCollectLattorData::kAlarms}, path(QStringLiteral("A8")));
  ASSERT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."));
  QApplication::processEvents();
  EXPECT_EQ(f.size(), before);
  EXPECT_EQ(frame->width(), frameWidth);
  EXPECT_EQ(status->width(), frame->width()) << "the colour fills the line";
  EXPECT_TRUE(status->alignment() & Qt::AlignLeft);
  EXPECT_GE(pathBox->geometry().right() + 1 + f.cmdButton(frmCollectLattorData::kBrowse).widget()->width(),
            frame->geometry().right() - 20)
      << "the path box reaches across to Browse";
}

}  // namespace
