// The collection window against a simulated flagship device over TCP
// loopback, writing real EFM files in a temporary folder: the tree, a new
// file, appends (nothing new, one entry more, another device, a changed
// history configuration, old history), and runs that fail or are cancelled;
// the same collection from a single-box and a mid series device.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <sched.h>
#include <sys/mount.h>

#include "app/settings.h"
#include "common/layout_check.h"
#include "collect/collect_windows.h"
#include "collect/efm_converter.h"
#include "collect/frm_collect_kiv_data.h"
#include "common/page_sheet.h"
#include "common/scoped_test_context.h"
#include "common/settle.h"
#include "composition/composition.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "device/kiv_log_support.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "link/link_services.h"
#include "plugin/component.h"
#include "runtime/date_time.h"
#include "shell/screen_forms.h"
#include "sim_clock.h"
#include "sim_history_520.h"
#include "sim_history_logs.h"
#include "sim_refusals.h"
#include "ui/file_dialog_folder.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "common/press.h"

namespace {

const QDateTime kDeviceNow = rt::naiveDateTime(QDate(2026, 3, 10), QTime(14, 30, 0));

QByteArray digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class CollectWindowTest : public ::testing::Test,
                          protected testctx::ScopedTestContext,
                          public testui::ScriptedServices<>,
                          public testsim::OnlineSession {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    installScriptedServices();
    // The tree's point tags name the stations and meters, as in the program.
    composition::installTreeServices();
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));
    app::session().setAccessLevel(3);
    app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("EFM"), dir.path());
    std::optional<kivsim::Persona> persona = kivsim::namedPersona(personaName());
    ASSERT_TRUE(persona);
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
    addProgramUser();
    clock = std::make_unique<kivsim::DeviceClock>(*device, kDeviceNow);
    clock->keepClockPoint(*store);
    kivsim::installHistoryArchive(*device, *store, archive);
    kivsim::fillHistorySite(*device, *store, archive, kDeviceNow);
    releaseLinkSettings();
    ASSERT_TRUE(openTcpLink());
    newDeviceObject();
    ASSERT_TRUE(addOnlineView(QStringLiteral("Device")));
    ASSERT_TRUE(identify()) << messages->texts().join(QLatin1Char('|')).toStdString();
    messages->clear();
  }

  void TearDown() override {
    if (frmCollectKivData* f = screen.openForm()) {
      f->Unload();
    }
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endSession();
    clock.reset();
    closeProgramDatabases();
  }

  // The window as Device > Collect Data opens it: the form of screen slot
  // 69, given its view.
  frmCollectKivData& open() {
    ScreenFormRegistry registry;
    registerCollectWindows(registry);
    auto* slot = dynamic_cast<CollectKivDataScreen*>(registry.form(69));
    EXPECT_NE(slot, nullptr) << "slot 69 holds the collection window";
    screen.setParentView(view);
    screen.ShowTheForm(0, 0);
    frmCollectKivData* f = screen.openForm();
    EXPECT_NE(f, nullptr);
    return *f;
  }

  // Checks every meter, chooses new or append with `file`, and collects.
  bool collect(frmCollectKivData& f, const QString& file, bool append) {
    testui::press(f, frmCollectKivData::kSelectAll);
    f.OptionButton(append ? frmCollectKivData::kAppend : frmCollectKivData::kSaveNew).setValue(true);
    f.OptionButton_Click(append ? frmCollectKivData::kAppend : frmCollectKivData::kSaveNew);
    messages->queueFileName(file);
    testui::press(f, frmCollectKivData::kBrowse);
    EXPECT_EQ(f.mEfmFile(), file);
    testui::press(f, frmCollectKivData::kCollect);
    return f.lastResult();
  }

  qint64 count(const QString& file, const QString& sql) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    return cn.scalar(sql).toLongLong();
  }
  void execute(const QString& file, const QString& sql) {
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(sql);
  }
  qint64 values(const QString& file, int historyType) {
    return count(file, QStringLiteral("SELECT count(*) FROM tHistoryData d JOIN tHistoryDataHeader h "
                                      "USING (HistoryDataHeaderID) WHERE h.HistoryTypeID = %1")
                           .arg(historyType));
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QStringList efmFiles() const { return QDir(dir.path()).entryList({QStringLiteral("*.efm*")}, QDir::Files); }

  // A file collected once from the device, as an append starts from.
  QString collectedOnce() {
    const QString file = path(QStringLiteral("site.efm"));
    frmCollectKivData& f = open();
    EXPECT_TRUE(collect(f, file, false)) << messages->texts().join(QLatin1Char('|')).toStdString();
    messages->clear();
    return file;
  }

  virtual QString personaName() const { return QStringLiteral("960"); }

  QTemporaryDir dir;
  std::unique_ptr<kivsim::DeviceClock> clock;
  kivsim::HistoryArchive archive;
  CollectKivDataScreen screen;
};

TEST_F(CollectWindowTest, TheTreeShowsTheStationWithItsMetersAndCollectWaitsForACheck) {
  frmCollectKivData& f = open();
  ASSERT_EQ(f.tree().Nodes.Count(), 4);
  // The tags come from the view's configuration tree, which this view has not opened.
  EXPECT_TRUE(f.tree().Nodes(1).Text().startsWith(QStringLiteral("Station 1 - ")));
  EXPECT_TRUE(f.tree().Nodes(QStringLiteral("mtr0")).Text().startsWith(QStringLiteral("Orifice Meter 1 - ")));
  EXPECT_TRUE(f.tree().Nodes(QStringLiteral("mtr2")).Text().startsWith(QStringLiteral("Mass Meter 1 - ")))
      << "the linear meter measures mass";
  EXPECT_FALSE(f.cmdButton(frmCollectKivData::kCollect).Enabled()) << "no meter is checked";
  f.tree().Nodes(QStringLiteral("stn0")).setChecked(true);
  f.TreeView_NodeCheck(QStringLiteral("stn0"), true);
  EXPECT_TRUE(f.tree().Nodes(QStringLiteral("mtr1")).Checked()) << "checking a station checks its meters";
  EXPECT_TRUE(f.cmdButton(frmCollectKivData::kCollect).Enabled());
  EXPECT_TRUE(f.mEfmFile().endsWith(QStringLiteral("_A240G240_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".efm")))
      << f.mEfmFile().toStdString();
  // Appending without a file to append to cannot start.
  f.OptionButton(frmCollectKivData::kAppend).setValue(true);
  f.OptionButton_Click(frmCollectKivData::kAppend);
  EXPECT_FALSE(f.cmdButton(frmCollectKivData::kCollect).Enabled());
}

// The new file the window offers lies in the folder of the last file (or
// the folder stored), else in the user's documents folder, as the program's
// file dialogs start: never in the program's own folder.
TEST_F(CollectWindowTest, OffersTheNewFileBesideTheLastFileElseInTheDocumentsFolder) {
  struct Case {
    const char* name;
    QString stored, folder;
  };
  const Case cases[] = {
      {"NothingStored", QString(), ui::documentsFolder()},
      {"TheProgramFolder", app::programFolder(), ui::documentsFolder()},
      {"AFileOfTheProgramFolder", QDir(app::programFolder()).filePath(QStringLiteral("site.efm")),
       ui::documentsFolder()},
      {"TheLastFile", path(QStringLiteral("older.efm")), dir.path()},
      {"AFolder", dir.path(), dir.path()},
      {"AFolderThatIsGone", path(QStringLiteral("gone/site.efm")), ui::documentsFolder()},
  };
  for (const Case& c : cases) {
    app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("EFM"), c.stored);
    frmCollectKivData& f = open();
    EXPECT_EQ(QFileInfo(f.mEfmFile()).absolutePath(), c.folder) << c.name;
    f.Unload();
  }
  // The file the window held is remembered for the next time.
  frmCollectKivData& f = open();
  const QString offered = f.mEfmFile();
  f.Unload();
  EXPECT_EQ(app::getSetting(QStringLiteral("InitDir"), QStringLiteral("EFM")), offered);
}

TEST_F(CollectWindowTest, RendersOfTheWindowItsTreeAndItsPlaceholder) {
  frmCollectKivData& f = open();
  testui::press(f, frmCollectKivData::kSelectAll);
  f.adjustSize();
  const QPixmap window = testui::checkedGrab(f);
  const QPixmap tree = f.tree().widget()->grab();
  f.Unload();
  // A station whose segment holds no history points: the placeholder alone, without check boxes.
  archive.segments[1].points.clear();
  archive.syncPoints();
  frmCollectKivData& empty = open();
  ASSERT_EQ(empty.tree().Nodes.Count(), 1);
  EXPECT_EQ(empty.tree().Nodes(1).Text(), QStringLiteral("No Gas Meter History Points Configured"));
  EXPECT_FALSE(empty.tree().Checkboxes());
  testui::press(empty, frmCollectKivData::kSelectAll);
  EXPECT_FALSE(empty.cmdButton(frmCollectKivData::kCollect).Enabled()) << "nothing can be checked";
  const QPixmap placeholder = empty.tree().widget()->grab();
  testui::savePagesSideBySide({window, tree, placeholder}, QStringLiteral("frmCollectKivData.png"));
}

TEST_F(CollectWindowTest, ANewFileHoldsTheDeviceItsConfigurationLogsAndTheHistoryOfTheCheckedMeters) {
  const QString file = collectedOnce();
  frmCollectKivData& f = *screen.openForm();
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."));
  EXPECT_EQ(f.statusColour(), QColor(0, 255, 0));
  EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  {
    // Written under a temporary name, the file still records its own kind.
    db::Connection info(file, db::OpenMode::ReadOnly);
    EXPECT_EQ(info.scalar(QStringLiteral("SELECT FileType FROM tFileInformation")).toString(), QStringLiteral("efm"));
  }
  // The station's segment alone: its five points, 200 hourly entries and a wrapped daily log of 35.
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tHistorySegmentParameters")), 1);
  EXPECT_EQ(count(file, QStringLiteral("SELECT min(HistorySegmentID) FROM tHistorySegmentParameters")), 1);
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tHistoryPointParameters")), 5);
  EXPECT_EQ(values(file, 1), 200 * 5);
  EXPECT_EQ(values(file, 2), 35 * 5);
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tConfigHeader")), 1);
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tConfig")), 1);
  for (int pointType : {91, 124, 112, 113, 115})
    EXPECT_GT(count(file, QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = %1").arg(pointType)), 0)
        << pointType;
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(DISTINCT PointNumber) FROM tConfigData WHERE PointType = 113")), 2);
  // The newest hourly value of the mass meter is the device's.
  const quint32 newest = static_cast<quint32>(rt::secondsSince1970(kDeviceNow.addSecs(-30 * 60 - 3600)));
  db::Connection cn(file, db::OpenMode::ReadOnly);
  const double v = cn.scalar(QStringLiteral("SELECT d.Value FROM tHistoryData d JOIN tHistoryPointParameters p "
                                            "USING (HistoryPointID) JOIN tTimeStamps t USING (TimeStampID) "
                                            "WHERE p.PointNumber = 3 ORDER BY t.TimeStamp DESC LIMIT 1"))
                       .toDouble();
  EXPECT_DOUBLE_EQ(v, kivsim::HistoryArchive::valueAt(1, 3, newest));
  EXPECT_EQ(efmFiles(), QStringList{QStringLiteral("site.efm")}) << "no temporary is left";
}

TEST_F(CollectWindowTest, AnAppendAddsOnlyWhatIsNewer) {
  const QString file = collectedOnce();
  frmCollectKivData& f = *screen.openForm();
  ASSERT_TRUE(collect(f, file, true)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(values(file, 1), 200 * 5) << "nothing new: no row added";
  EXPECT_EQ(values(file, 2), 35 * 5);
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tConfigHeader")), 1);
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tHistoryHeader")), 1);

  // One more hourly entry on the device: the next append adds its five values
  // under one new time stamp. The window reads the log pointers when it opens.
  archive.append(1, 1, kDeviceNow.addSecs(-30 * 60));
  f.Unload();
  frmCollectKivData& again = open();
  const qint64 stamps = count(file, QStringLiteral("SELECT count(*) FROM tTimeStamps"));
  ASSERT_TRUE(collect(again, file, true)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(values(file, 1), 201 * 5);
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tTimeStamps")), stamps + 1);
}

// The last text parameter of a point type on the device (the first ones name
// the device: its station name is the file's).
int textParameter(const kivsim::PointStore& store, int pointType) {
  for (int p = store.parameterCount(pointType) - 1; p >= 0; --p)
    if (const kivsim::ParameterDef* def = store.parameter(pointType, p); def && def->dataType == QLatin1String("AC"))
      return p;
  return -1;
}

TEST_F(CollectWindowTest, TheFirstPassKeepsStoredPointsTheSecondRefreshesTheCheckedMetersOnly) {
  const int system = textParameter(*store, 91);
  const int meter = textParameter(*store, 113);
  ASSERT_GE(system, 0);
  ASSERT_GE(meter, 0);
  const QString file = path(QStringLiteral("site.efm"));
  frmCollectKivData& f = open();
  // Orifice meter 1 alone.
  f.tree().Nodes(QStringLiteral("mtr0")).setChecked(true);
  f.TreeView_NodeCheck(QStringLiteral("mtr0"), true);
  messages->queueFileName(file);
  testui::press(f, frmCollectKivData::kBrowse);
  testui::press(f, frmCollectKivData::kCollect);
  ASSERT_TRUE(f.lastResult()) << messages->texts().join(QLatin1Char('|')).toStdString();
  const auto pointsOf = [&](int pointType) {
    return count(file, QStringLiteral("SELECT count(DISTINCT PointNumber) FROM tConfigData WHERE PointType = %1").arg(pointType));
  };
  EXPECT_EQ(pointsOf(113), 1) << "the unchecked orifice meter is not read";
  EXPECT_EQ(pointsOf(115), 0);
  EXPECT_EQ(pointsOf(112), 1) << "the meter's station";
  const auto valueOf = [&](int pointType, int point, int parameter) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    return cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = ? AND PointNumber = ? AND "
                                    "Parameter = ?"),
                     {pointType, point, parameter})
        .toString();
  };
  const QString system1 = valueOf(91, 1, system);
  const qint64 header = count(file, QStringLiteral("SELECT ConfigHeaderID FROM tConfigHeader"));

  // The device changes; orifice meter 2 alone is appended.
  store->setValue(91, 0, system, QByteArray("CHANGED").leftJustified(store->parameter(91, system)->length, ' '));
  store->setValue(113, 0, meter, QByteArray("CHANGED").leftJustified(store->parameter(113, meter)->length, ' '));
  store->setValue(113, 1, meter, QByteArray("SECOND").leftJustified(store->parameter(113, meter)->length, ' '));
  testui::press(f, frmCollectKivData::kDeselectAll);
  f.tree().Nodes(QStringLiteral("mtr1")).setChecked(true);
  f.TreeView_NodeCheck(QStringLiteral("mtr1"), true);
  f.OptionButton(frmCollectKivData::kAppend).setValue(true);
  f.OptionButton_Click(frmCollectKivData::kAppend);
  messages->queueFileName(file);
  testui::press(f, frmCollectKivData::kBrowse);
  testui::press(f, frmCollectKivData::kCollect);
  ASSERT_TRUE(f.lastResult()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(valueOf(91, 1, system), system1) << "the first pass adds nothing for a point the file holds";
  EXPECT_FALSE(valueOf(113, 1, meter).startsWith(QStringLiteral("CHANGED"))) << "an unchecked meter's rows stay";
  EXPECT_TRUE(valueOf(113, 2, meter).startsWith(QStringLiteral("SECOND")));
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tConfigHeader")), 1);
  EXPECT_EQ(count(file, QStringLiteral("SELECT ConfigHeaderID FROM tConfigHeader")), header);
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tConfig")), 1);
}

// A file chosen deep in the folders shows whole: the box, and the window
// with it, widen to the path where the screen has room.
TEST_F(CollectWindowTest, ALongFilePathShowsWhole) {
  QString folder = dir.path();
  for (const char* part : {"north region", "well pad 17"}) folder = QDir(folder).filePath(QString::fromLatin1(part));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = QDir(folder).filePath(QStringLiteral("North Well orifice meters.efm"));
  ASSERT_GT(file.size(), 70) << "longer than the box holds at its least width";
  frmCollectKivData& f = open();
  messages->queueFileName(file);
  testui::press(f, frmCollectKivData::kBrowse);
  testwait::settle(50);
  EXPECT_EQ(f.fileBox().Text(), file);
  EXPECT_EQ(testui::layoutFaults(f).join(QStringLiteral(" | ")).toStdString(), std::string());
}

// The default name of a new file names a file that exists: Collect asks
// before replacing it, once.
class ReplaceQuestion : public CollectWindowTest, public ::testing::WithParamInterface<ui::Answer> {};

TEST_P(ReplaceQuestion, AnExistingFileIsReplacedOnlyOnYes) {
  frmCollectKivData& f = open();
  const QString file = f.mEfmFile();
  {
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("not collected");
  }
  testui::press(f, frmCollectKivData::kSelectAll);
  messages->queueAnswer(GetParam());
  testui::press(f, frmCollectKivData::kCollect);
  ASSERT_EQ(messages->messages.size(), 1u);
  const ui::Message& asked = messages->messages.front();
  EXPECT_EQ(asked.text, file + QStringLiteral(" already exists.\r\nDo you want to replace it?"));
  EXPECT_EQ(asked.title, QStringLiteral("Save As"));
  EXPECT_EQ(asked.icon, ui::Icon::Warning);
  EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(f.lastResult(), GetParam() == ui::Answer::Yes);
  QFile kept(file);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll() == "not collected", GetParam() != ui::Answer::Yes);
  if (GetParam() != ui::Answer::Yes) return;
  // A second collection into the file it made asks no more.
  messages->clear();
  testui::press(f, frmCollectKivData::kCollect);
  EXPECT_TRUE(f.lastResult());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplaceQuestion, ::testing::Values(ui::Answer::Yes, ui::Answer::No));

// A Kiv960L from protocol version 1.10 on: point type 91's parameter 64
// says which event log holds the measurement events.
class LiquidVariant : public CollectWindowTest, public ::testing::WithParamInterface<int> {
 public:
  QString personaName() const override { return QStringLiteral("960l"); }
};

TEST_P(LiquidVariant, TheDeviceParameterChoosesTheEventLog) {
  const kivsim::ParameterDef* def = store->parameter(91, 64);
  ASSERT_NE(def, nullptr);
  store->setValue(91, 0, 64, QByteArray(1, static_cast<char>(GetParam())).leftJustified(def->length, '\0'));
  frmCollectKivData& f = open();
  sim->clearRequests();
  collect(f, path(QStringLiteral("site.efm")), false);
  const QList<QByteArray> reads = requestsOf(204);
  ASSERT_FALSE(reads.isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  for (const QByteArray& r : reads)
    EXPECT_EQ(static_cast<int>(static_cast<std::uint8_t>(r[6])), GetParam() == 1 ? 1 : 0)
        << "the weights and measures log is read when the parameter is 1";
}

INSTANTIATE_TEST_SUITE_P(Parameter64, LiquidVariant, ::testing::Values(0, 1, 2));

// What an append finds in a file, the question it asks and what it shows.
struct AppendCase {
  const char* name;
  const char* change;          // SQL run on the collected file first
  std::optional<ui::Answer> answer;
  const char* message;         // the first message shown (empty: none)
  bool completes;
  bool fileChanges;
};

class AppendChecks : public CollectWindowTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendChecks, TheFileIsAppendedToOnlyAfterItsChecks) {
  const AppendCase& c = GetParam();
  const QString file = collectedOnce();
  execute(file, QString::fromLatin1(c.change));
  const QByteArray before = digest(file);
  if (c.answer) messages->queueAnswer(*c.answer);
  frmCollectKivData& f = *screen.openForm();
  EXPECT_EQ(collect(f, file, true), c.completes);
  const QStringList shown = messages->texts();
  if (*c.message)
    EXPECT_TRUE(!shown.isEmpty() && shown.first().startsWith(QString::fromLatin1(c.message)))
        << shown.join(QLatin1Char('|')).toStdString();
  else
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(digest(file) != before, c.fileChanges);
  EXPECT_EQ(efmFiles(), QStringList{QStringLiteral("site.efm")}) << "no temporary is left";
}

INSTANTIATE_TEST_SUITE_P(
    Files, AppendChecks,
    ::testing::Values(
        AppendCase{"AnotherDeviceType", "UPDATE tKivHeader SET KivType = 3", std::nullopt, "Device type mismatch.",
                   false, false},
        AppendCase{"AnotherStation", "UPDATE tKivHeader SET StationName = 'North'", std::nullopt,
                   "Station Name/Address mismatch.", false, false},
        AppendCase{"AnotherAddress", "UPDATE tKivHeader SET KivAddress = 7", std::nullopt,
                   "Station Name/Address mismatch.", false, false},
        AppendCase{"ChangedArchiveType", "UPDATE tHistoryPointParameters SET ArchiveType = 9 WHERE PointNumber = 1",
                   std::nullopt, "History configuration has changed.", false, false},
        // The device's date is 10 March: 4 February lies 34 days back, 3 February 35, 2 February 36.
        AppendCase{"OldestStamp35DaysBack",
                   "UPDATE tTimeStamps SET TimeStamp = '2026-02-03 08:00:00' WHERE TimeStampID = "
                   "(SELECT min(TimeStampID) FROM tTimeStamps)",
                   std::nullopt, "", true, true},
        AppendCase{"OldestStamp36DaysBackYes",
                   "UPDATE tTimeStamps SET TimeStamp = '2026-02-02 08:00:00' WHERE TimeStampID = "
                   "(SELECT min(TimeStampID) FROM tTimeStamps)",
                   ui::Answer::Yes, "Historical data more than 35 days old will be removed", true, true},
        AppendCase{"OldestStamp36DaysBackNo",
                   "UPDATE tTimeStamps SET TimeStamp = '2026-02-02 08:00:00' WHERE TimeStampID = "
                   "(SELECT min(TimeStampID) FROM tTimeStamps)",
                   ui::Answer::No, "Historical data more than 35 days old will be removed", false, false}),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

// A request of one kind the device refuses, or a Cancel pressed as it
// reaches the device: the append ends without touching the file, and what a
// person is told names the step in words, never a routine's error.
struct BrokenRun {
  const char* name;
  int opcode;
  bool cancel;  // Cancel pressed instead of the refusal
  const char* status;
  const char* says = "";  // a message shown, when the step has one
};

class BrokenRuns : public CollectWindowTest, public ::testing::WithParamInterface<BrokenRun> {};

TEST_P(BrokenRuns, LeaveTheFileAsItWas) {
  const BrokenRun& c = GetParam();
  const QString file = collectedOnce();
  archive.append(1, 1, kDeviceNow.addSecs(-30 * 60));
  const QByteArray before = digest(file);
  frmCollectKivData& f = *screen.openForm();
  if (c.cancel) {
    frmCollectKivData* form = &f;
    sim->setFaultChooser(kivsim::watching([form, c](std::uint8_t opcode, const QByteArray&) {
      if (opcode == c.opcode) testui::press(*form, frmCollectKivData::kClose);
    }));
  } else {
    sim->setErrorReply(static_cast<std::uint8_t>(c.opcode), 3);
  }
  EXPECT_FALSE(collect(f, file, true));
  EXPECT_EQ(f.statusText(), QString::fromLatin1(c.status)) << messages->texts().join(QLatin1Char('|')).toStdString();
  if (*c.says) {
    EXPECT_EQ(messages->texts().filter(QString::fromLatin1(c.says)).size(), 1)
        << messages->texts().join(QLatin1Char('|')).toStdString();
  }
  EXPECT_TRUE(messages->texts().filter(QRegularExpression(QStringLiteral("Error \\d+"))).isEmpty())
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(digest(file), before);
  EXPECT_EQ(efmFiles(), QStringList{QStringLiteral("site.efm")}) << "no temporary is left";
  EXPECT_EQ(f.cmdButton(frmCollectKivData::kClose).Caption(), QStringLiteral("Close"));
  EXPECT_FALSE(gCancelCollection()) << "the cancel ends with the run";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BrokenRuns,
    ::testing::Values(BrokenRun{"HistoryPointList", 139, false, "Collect Device Data - FAILED."},
                      BrokenRun{"HistoryEntries", 135, false, "Collect Device Data - FAILED."},
                      BrokenRun{"PointReads", 167, false, "Collect Device Data - FAILED."},
                      BrokenRun{"AlarmLog", 118, false, "Collect Device Data - FAILED.",
                                "Read Alarms from device FAILED."},
                      BrokenRun{"EventLog", 119, false, "Collect Device Data - FAILED.",
                                "Read Events from device FAILED."},
                      BrokenRun{"CancelDuringConfiguration", 167, true, "Collect Device Data - CANCELLED."},
                      BrokenRun{"CancelDuringHistory", 135, true, "Collect Device Data - CANCELLED."}),
    [](const ::testing::TestParamInfo<BrokenRun>& info) { return std::string(info.param.name); });

// A folder on a disk too small for the collection: the run ends with its
// FAILED line, the disk is named full in words (never a routine's error)
// once, and nothing is left in the folder.
TEST_F(CollectWindowTest, ACollectionIntoAFullDiskEndsFailedSayingSo) {
  const qint64 whole = QFileInfo(collectedOnce()).size();
  ASSERT_GT(whole, 0);
  const QString full = path(QStringLiteral("full"));
  ASSERT_TRUE(QDir().mkpath(full));
  const QByteArray where = QFile::encodeName(full);
  // A disk of half the collected file's size, in a mount space of this thread's own.
  const QByteArray size = "size=" + QByteArray::number(std::max<qint64>(8, whole / 2 / 4096 * 4)) + "k";
  if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", where.constData(), "tmpfs", 0, size.constData()) != 0)
    GTEST_SKIP() << "this machine lets no test mount a small disk of its own";
  struct Unmount {
    QByteArray where;
    ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
  } unmount{where};
  frmCollectKivData& f = open();
  EXPECT_FALSE(collect(f, QDir(full).filePath(QStringLiteral("site.efm")), false));
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - FAILED."));
  const QStringList said = messages->texts().filter(QStringLiteral("the disk is full"));
  ASSERT_EQ(said.size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(said.first().contains(QStringLiteral("site.efm"))) << "the file it was for: " << said.first().toStdString();
  EXPECT_TRUE(messages->texts().filter(QRegularExpression(QStringLiteral("Error \\d+"))).isEmpty())
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing put in place or left";
}

// A chosen period on the flagship series (the station's segment: five
// points, 200 hourly entries up to 3/10 13:00, a daily log of 35 wrapped at
// slot 10, entries at 08:00 from 2/3 to 3/9) and on the mid series (fifteen
// points, 900 hours up to 3/10 14:00 in a log of 840 wrapped at slot 60, so
// 3/8 02:00 stands in its last slot and 3/8 03:00 in slot 0; a daily log of
// 35 midnights from 2/4 to 3/10, 3/8 in its last slot): the file holds each
// entry of the period once, and no request asks for an entry outside a log.
struct PeriodCase {
  const char* name;
  const char* persona;
  QDateTime start, end;
  int hourly, daily;  // entries stored per point
};

QDateTime at(int month, int day, int hour = 0) { return rt::naiveDateTime(QDate(2026, month, day), QTime(hour, 0)); }

class SeriesCollection : public CollectWindowTest {
 public:
  void SetUp() override {
    CollectWindowTest::SetUp();
    if (HasFatalFailure() || device->isFlagship()) return;
    mid.fill(rt::naiveDateTime(QDate(2026, 3, 10), QTime(14, 0, 0)), 900, 90);
    mid.install(*device, device->kivType());
  }
  // Every block of entries asked for: its first index and count, the log
  // it reads and whether it asks for values (else time stamps).
  struct Asked {
    int first, count;
    bool daily, values;
    int logBase() const { return daily && !flagship ? 840 : 0; }
    int logSize() const { return daily ? 35 : 840; }
    bool flagship;
  };
  std::vector<Asked> entryRequests() const {
    std::vector<Asked> out;
    const auto byte = [](const QByteArray& r, int i) { return static_cast<int>(static_cast<std::uint8_t>(r[i])); };
    for (const QByteArray& r : sim->requests()) {
      const int opcode = byte(r, frame::kPosOpcode);
      if (opcode == 135) {
        // segment, point, what (1 or 2 values, 3 or 4 stamps), first index, count
        const int what = byte(r, 8);
        out.push_back({byte(r, 9) | (byte(r, 10) << 8), byte(r, 11), what % 2 == 0, what <= 2, true});
      } else if (opcode == 130) {
        // point (254: the stamps), count, first index (the daily log from 840)
        const int first = byte(r, 9) | (byte(r, 10) << 8);
        out.push_back({first, byte(r, 8), first >= 840, byte(r, 7) != 254, false});
      }
    }
    return out;
  }

  kivsim::MidHistory mid;
};

class CollectionPeriods : public SeriesCollection, public ::testing::WithParamInterface<PeriodCase> {
 public:
  QString personaName() const override { return QString::fromLatin1(GetParam().persona); }
};

TEST_P(CollectionPeriods, TheFileHoldsEachEntryOfThePeriodOnce) {
  const PeriodCase& c = GetParam();
  frmCollectKivData& f = open();
  f.OptionButton(frmCollectKivData::kSpecifyTimes).setValue(true);
  f.OptionButton_Click(frmCollectKivData::kSpecifyTimes);
  for (const char* picker : {"dtpStartDate", "dtpStartTime"})
    f.control<ui::DatePicker>(QString::fromLatin1(picker)).setValue(c.start);
  for (const char* picker : {"dtpEndDate", "dtpEndTime"})
    f.control<ui::DatePicker>(QString::fromLatin1(picker)).setValue(c.end);
  sim->clearRequests();
  const QString file = path(QStringLiteral("site.efm"));
  ASSERT_TRUE(collect(f, file, false)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."));
  const qint64 points = count(file, QStringLiteral("SELECT count(*) FROM tHistoryPointParameters"));
  ASSERT_GT(points, 0);
  EXPECT_EQ(values(file, 1), c.hourly * points);
  EXPECT_EQ(values(file, 2), c.daily * points);
  // Once each: no point holds two values of one time stamp in one log.
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM tHistoryData d JOIN tTimeStamps t "
                                       "USING (TimeStampID) GROUP BY d.HistoryDataHeaderID, d.HistoryPointID, "
                                       "t.TimeStamp HAVING count(*) > 1)")),
            0);
  // Within the period: the oldest and newest stamps stored lie inside it.
  if (c.hourly + c.daily > 0) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    const QString stamps = QStringLiteral("SELECT %1(t.TimeStamp) FROM tHistoryData d JOIN tTimeStamps t USING (TimeStampID)");
    EXPECT_GE(cn.scalar(stamps.arg(QStringLiteral("min"))).toString(), c.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_LE(cn.scalar(stamps.arg(QStringLiteral("max"))).toString(), c.end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  }
  // Only the index search's single stamps for a log the period holds none of.
  for (const Asked& a : entryRequests()) {
    EXPECT_GE(a.first, a.logBase()) << a.first << "+" << a.count;
    EXPECT_LE(a.first + a.count, a.logBase() + a.logSize()) << a.first << "+" << a.count;
    if ((a.daily ? c.daily : c.hourly) == 0) {
      EXPECT_TRUE(!a.values && a.count == 1) << (a.daily ? "daily " : "hourly ") << a.first << "+" << a.count;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Periods, CollectionPeriods,
    ::testing::Values(
        PeriodCase{"FlagshipInside", "960", at(3, 5), at(3, 7), 49, 2},
        PeriodCase{"FlagshipBetweenTwoDailyEntries", "960", at(3, 8, 9), at(3, 9, 7), 23, 0},
        PeriodCase{"FlagshipBeforeTheOldest", "960", at(1, 1), at(2, 1), 0, 0},
        PeriodCase{"FlagshipAfterTheNewest", "960", at(3, 10, 14), at(3, 11, 12), 0, 0},
        // Daily 2/27 in the last slot, 2/28 in slot 0; the hourly log begins at 3/2 06:00.
        PeriodCase{"FlagshipAcrossTheWrap", "960", at(2, 26), at(3, 3), 19, 5},
        PeriodCase{"FlagshipWholeLog", "960", at(1, 1), at(3, 11), 200, 35},
        PeriodCase{"FlagshipEndBeforeStart", "960", at(3, 7), at(3, 5), 0, 0},
        PeriodCase{"MidInside", "233-collect", at(3, 5), at(3, 7), 49, 3},
        PeriodCase{"MidBetweenTwoDailyEntries", "233-collect", at(3, 6, 1), at(3, 6, 23), 23, 0},
        PeriodCase{"MidBeforeTheOldest", "233-collect", at(1, 1), at(2, 1), 0, 0},
        PeriodCase{"MidAfterTheNewest", "233-collect", at(3, 10, 15), at(3, 11, 12), 0, 0},
        PeriodCase{"MidAcrossTheWrap", "233-collect", at(3, 8), at(3, 9, 5), 30, 2},
        PeriodCase{"MidWholeLog", "233-collect", at(1, 1), at(3, 11), 840, 35}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

// The period offered at opening: from the oldest day any segment's daily log
// holds to the newest, at 00:00 (the flagship's General segment holds 3/5 to
// 3/9, its station's 2/3 to 3/9; the mid series' one log 2/4 to 3/10).
class OfferedPeriod : public CollectionPeriods {};

TEST_P(OfferedPeriod, ThePickersOpenOnTheDaysOfTheDailyLogs) {
  const PeriodCase& c = GetParam();
  frmCollectKivData& f = open();
  const auto shown = [&f](const char* date, const char* time) {
    return rt::naiveDateTime(f.control<ui::DatePicker>(QString::fromLatin1(date)).Value().date(),
                             f.control<ui::DatePicker>(QString::fromLatin1(time)).Value().time());
  };
  EXPECT_EQ(shown("dtpStartDate", "dtpStartTime"), c.start);
  EXPECT_EQ(shown("dtpEndDate", "dtpEndTime"), c.end);
}

INSTANTIATE_TEST_SUITE_P(Series, OfferedPeriod,
                         ::testing::Values(PeriodCase{"Flagship", "960", at(2, 3), at(3, 9), 0, 0},
                                           PeriodCase{"Mid", "233-collect", at(2, 4), at(3, 10), 0, 0}),
                         [](const ::testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

// A single-box (452), a mid series (233) and a small series (237) device
// whose history points archive their meters and analog inputs, both logs
// wrapped: the file holds every configured point's hourly and daily entries,
// an append only what is newer, and a refused entry read fails the run and
// leaves the file alone.
struct FamilyCase {
  const char* name;
  const char* persona;
  std::vector<int> points;  // the history points collected
};
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

class FamilyCollection : public CollectWindowTest, public ::testing::WithParamInterface<FamilyCase> {
 public:
  void SetUp() override {
    CollectWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // 900 hours up to the device's last whole hour: the hourly log has wrapped at 60.
    mid.fill(kNewestHour, 900, 90);
    mid.install(*device, device->kivType());
  }
  QString personaName() const override { return QString::fromLatin1(GetParam().persona); }
  double newestValue(const QString& file, int point, int historyType) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    return cn.scalar(QStringLiteral("SELECT d.Value FROM tHistoryData d JOIN tHistoryPointParameters p "
                                    "USING (HistoryPointID) JOIN tTimeStamps t USING (TimeStampID) JOIN "
                                    "tHistoryDataHeader h USING (HistoryDataHeaderID) WHERE p.PointNumber = ? AND "
                                    "h.HistoryTypeID = ? ORDER BY t.TimeStamp DESC LIMIT 1"),
                     {point, historyType})
        .toDouble();
  }

  const QDateTime kNewestHour = rt::naiveDateTime(QDate(2026, 3, 10), QTime(14, 0, 0));
  kivsim::MidHistory mid;
};

TEST_P(FamilyCollection, TheFileHoldsTheHistoryOfEveryConfiguredPoint) {
  const FamilyCase& c = GetParam();
  const int n = static_cast<int>(c.points.size());
  frmCollectKivData& f = open();
  EXPECT_EQ(f.control<ui::Label>(QStringLiteral("Label"), 5).Caption(),
            QStringLiteral("2/3/2026 15:00  -  3/10/2026 14:00"))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f.control<ui::Label>(QStringLiteral("Label"), 6).Caption(),
            QStringLiteral("2/4/2026 00:00  -  3/10/2026 00:00"));
  const QString file = path(QStringLiteral("site.efm"));
  ASSERT_TRUE(collect(f, file, false)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."));
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tHistorySegmentParameters")), 1);
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tHistoryPointParameters")), n);
  for (int point : c.points)
    EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tHistoryPointParameters WHERE PointNumber = %1").arg(point)), 1)
        << point;
  EXPECT_EQ(values(file, 1), 840 * n);
  EXPECT_EQ(values(file, 2), 35 * n);
  // Each value is its point's number plus the hour of the run it was written in.
  for (int point : c.points) {
    EXPECT_DOUBLE_EQ(newestValue(file, point, 1), point + 899.0) << point;
    EXPECT_DOUBLE_EQ(newestValue(file, point, 2), point + 899.0 - 14) << point;
  }

  // Nothing new: the append adds nothing. One more hour: its values alone.
  ASSERT_TRUE(collect(f, file, true)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(values(file, 1), 840 * n);
  std::map<int, float> next;
  for (int p = 0; p < 90; ++p) next[p] = static_cast<float>(p + 900);
  mid.hourly.write(kNewestHour.addSecs(3600), next);
  f.Unload();
  frmCollectKivData& again = open();
  ASSERT_TRUE(collect(again, file, true)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(values(file, 1), 841 * n);
  EXPECT_DOUBLE_EQ(newestValue(file, c.points.front(), 1), c.points.front() + 900.0);

  // The device refuses the entry reads: the run fails and the file stays as it was.
  mid.hourly.write(kNewestHour.addSecs(7200), next);
  const QByteArray before = digest(file);
  sim->setErrorReply(130, 3);
  EXPECT_FALSE(collect(again, file, true));
  EXPECT_EQ(again.statusText(), QStringLiteral("Collect Device Data - FAILED."));
  EXPECT_EQ(digest(file), before);
}

INSTANTIATE_TEST_SUITE_P(
    Families, FamilyCollection,
    ::testing::Values(FamilyCase{"SingleBox", "452-collect", {0, 1, 2, 3, 45}},
                      FamilyCase{"Mid", "233-collect", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
                      FamilyCase{"Small237", "237-efm-coriolis", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

// A 237 that reports no history points: no range shows, and the collection
// completes with the configuration alone.
class MidWithoutHistory : public CollectWindowTest {
 public:
  QString personaName() const override { return QStringLiteral("237"); }
};

TEST_F(MidWithoutHistory, ShowsNoRangeAndCollectsTheConfiguration) {
  frmCollectKivData& f = open();
  for (int label : {5, 6}) EXPECT_EQ(f.control<ui::Label>(QStringLiteral("Label"), label).Caption(), QString()) << label;
  const QString file = path(QStringLiteral("site.efm"));
  ASSERT_TRUE(collect(f, file, false)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(count(file, QStringLiteral("SELECT count(*) FROM tHistoryData")), 0);
  EXPECT_GT(count(file, QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = 46")), 0);
}

}  // namespace

// A file collected from a device of each family, opened by the AGA/DET
// converter that ships: the check takes what the collection wrote (the
// device's own firmware text included), the identity is the device's, and
// the run writes the device-wide sections from the program's databases:
// the header names the device's meter runs, the point configuration holds
// point type 15 (a flagship's translated), the alarm section the device's
// alarms (none for a flagship) and the event section its events.
class ConvertCollected : public CollectWindowTest, public ::testing::WithParamInterface<const char*> {
 public:
  void SetUp() override {
    CollectWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The older series keep their history in logs of their own.
    if (!device->isFlagship()) {
      mid.fill(rt::naiveDateTime(QDate(2026, 3, 10), QTime(14, 0, 0)), 900, 90);
      mid.install(*device, device->kivType());
    }
  }
  QString personaName() const override { return QString::fromLatin1(GetParam()); }
  kivsim::MidHistory mid;
};

TEST_P(ConvertCollected, TheAgaDetConverterOpensTheCollectedFile) {
  const QString file = collectedOnce();
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("plugins")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Dorvex.so"),
                          QDir(plugin::pluginFolder()).filePath(QStringLiteral("Dorvex.so"))));
  std::unique_ptr<EfmConverter> dorvex =
      plugin::create<EfmConverter>(QStringLiteral("Dorvex.so"), QStringLiteral("Dorvex.ctlDorvex"));
  ASSERT_NE(dorvex, nullptr);
  dorvex->setAppPath(QFileInfo(gKivDbFile()).absolutePath());
  dorvex->setEfmFileName(file);
  QStringList meters;
  bool valid = false;
  EXPECT_EQ(dorvex->EfmFileOpen(meters, valid), file) << dorvex->lastErrorText().toStdString();
  ASSERT_TRUE(valid);
  const qint64 kivType = count(file, QStringLiteral("SELECT KivType FROM tKivHeader"));
  EXPECT_EQ(dorvex->EfmFileKivType(), kivType);
  EXPECT_EQ(dorvex->EfmFileKivAddress(), count(file, QStringLiteral("SELECT KivAddress FROM tKivHeader")));
  EXPECT_TRUE(dorvex->EfmFileCollectionDate().isValid());
  dorvex->setSaveFileName(path(QStringLiteral("site")));
  const QString expected = QStringList{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("8")}.contains(
                               QString::number(kivType))
                               ? QStringLiteral(".AGA")
                               : QStringLiteral(".DET");
  EXPECT_EQ(dorvex->SaveFileName(), path(QStringLiteral("site")) + expected);
  const QByteArray before = digest(file);
  const QVariant result = dorvex->startConv();
  EXPECT_TRUE(result.isValid() && result.toBool()) << dorvex->lastErrorNumber() << " "
                                                   << dorvex->lastErrorText().toStdString();
  EXPECT_EQ(digest(file), before) << "the EFM file is only read";
  QFile out(dorvex->SaveFileName());
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray bytes = out.readAll();
  // The sections of the program's layout: header, point configuration, alarms, events.
  const bool det = expected == QLatin1String(".DET");
  const int config = 64, alarms = det ? 1600 : 576, events = det ? 6880 : 5856;
  ASSERT_GE(bytes.size(), events + 5280);
  const auto at = [&bytes](int i) { return static_cast<int>(static_cast<unsigned char>(bytes.at(i))); };
  EXPECT_EQ(at(31), 240);
  EXPECT_EQ(at(32), 240);
  const bool flagship = kivType == 6 || kivType == 15;
  const qint64 meterRuns =
      flagship ? count(file, QStringLiteral("SELECT count(DISTINCT PointType * 1000 + PointNumber) FROM tConfigData "
                                            "WHERE PointType IN (113, 115)"))
               : count(file, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 15 AND Parameter = 4"));
  EXPECT_EQ(at(33), std::min<qint64>(meterRuns, 5)) << "the header's meter runs";
  // The device reports as many meter runs as it has meter points.
  EXPECT_EQ(meterRuns, count(file, QStringLiteral("SELECT count(DISTINCT PointType * 1000 + PointNumber) FROM "
                                                  "tConfigData WHERE PointType IN (7, 46, 113, 115)")));
  EXPECT_EQ(at(config), 15);
  EXPECT_GT(at(config + 2), 0) << "point type 15's values";
  EXPECT_EQ(at(0), at(config + 4)) << "the header's address is the point configuration's";
  const qint64 alarmRows = count(file, QStringLiteral("SELECT count(*) FROM tAlarms"));
  EXPECT_EQ(bytes.mid(alarms, 5280).count('\0') == 5280, flagship || alarmRows == 0) << alarmRows << " alarms";
  if (!flagship && alarmRows > 0) {
    EXPECT_EQ(at(alarms), count(file, QStringLiteral("SELECT AlarmType FROM tAlarms ORDER BY rowid LIMIT 1")));
  }
  const qint64 eventRows = count(file, QStringLiteral("SELECT count(*) FROM tEvents"));
  EXPECT_EQ(bytes.mid(events, 5280).count('\0') < 5280, eventRows > 0) << eventRows << " events";
  // The first meter run's block (the shipped layout's, after the events)
  // opens with its meter point's block after the run's four inputs; every
  // family here has meters (the mid series in points of type 46).
  ASSERT_GT(meterRuns, 0);
  {
    const bool mid = count(file, QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = 7")) == 0;
    const int meterType = flagship ? 7 : mid ? 46 : 7;
    const qint64 m = flagship ? 0
                              : count(file, QStringLiteral("SELECT min(PointNumber) FROM tConfigData WHERE PointType = %1")
                                                .arg(meterType)) - 1;
    const qint64 first = events + 5280 + 12 + m * (det ? 110814 : 33352);
    ASSERT_GT(bytes.size(), first + 4);
    EXPECT_EQ(at(first), meterType);
    EXPECT_EQ(at(first + 1), m);
    EXPECT_GT(at(first + 2), 0) << "the meter point's values";
  }
}

INSTANTIATE_TEST_SUITE_P(Families, ConvertCollected,
                         ::testing::Values("960-efm-turbine", "452-collect", "233-collect", "237-efm-coriolis"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });
