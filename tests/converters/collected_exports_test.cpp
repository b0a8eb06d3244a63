// Both converters on files the program collected itself, from the device
// the simulator program serves (its persona made whole, as `kivsim
// --persona NAME` makes it): the device connected from the command line,
// KIV > Collect Data into a new file, and the file converted through the
// conversion window with the shipped plug-ins in the program's plug-in
// folder. ROZO: once straight after the collection and once from Utilities
// > Convert EFM File, every meter's four files with values on every volume
// line. AGA/DET: every history point a meter run logs is named by a slot of
// the run's block, and the slot carries the values the run archived. And
// `vantrel --convert-efm` of the collected file, as a script runs it.
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "shell/child_program.h"

#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <map>

#include "app/settings.h"
#include "collect/frm_collect_kiv_data.h"
#include "collect/frm_convert_efm_file.h"
#include "collect/frm_dialog.h"
#include "common/press.h"
#include "db/connection.h"
#include "plugin/component.h"
#include "runtime/date_time.h"
#include "sim_program_site.h"
#include "sim_personas.h"
#include "ui/form_registry.h"
#include "views/views.h"

namespace shelltest {
namespace {

using testwait::settle;

// Runs `act` on the window of that name once it is shown.
template <class F>
void whenShown(const QString& name, std::function<void(F&)> act) {
  QTimer::singleShot(30, [name, act] {
    if (auto* f = ui::loadedFormAs<F>(name); f && f->isVisible())
      act(*f);
    else
      whenShown<F>(name, act);
  });
}

class CollectedExports : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    for (const char* name : {"frmConvertEfmFile", "frmCollectKivData", "frmDialog"})
      if (ui::Form* f = ui::loadedFormAs<ui::Form>(QString::fromLatin1(name))) f->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    site.reset();
    endSession();
  }

  // The persona's device as the simulator program makes it, the converters
  // and their lookup databases beside the program, and the program
  // connected to the device from its command line.
  void connect(const QString& name) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(name);
    ASSERT_TRUE(p);
    startDevice(p->reportedType);
    store = std::make_unique<kivsim::PointStore>();
    userData = std::make_unique<kivsim::UserData>();
    ASSERT_TRUE(kivsim::prepareProgramDevice(*device, *store, *userData, p, path(QStringLiteral("kiv.mdb")), 0));
    site = std::make_unique<kivsim::ProgramSite>(*device, *store, p, name);
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("plugins")));
    for (const char* plugin : {"Brennic.so", "Dorvex.so"})
      ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/") + QString::fromLatin1(plugin),
                              path(QStringLiteral("plugins/") + QString::fromLatin1(plugin))));
    for (const char* lookup : {"rozo.mdb", "Dorvex.mdb"}) {
      const QString copy = path(QString::fromLatin1(lookup));
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(QString::fromLatin1(lookup)), copy));
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
    ASSERT_EQ(QDir(plugin::pluginFolder()).absolutePath(), QDir(path(QStringLiteral("plugins"))).absolutePath());
  }

  // In the conversion window: the conversion, for the flagship series, the
  // last forty days, every meter (ROZO), the output folder, Start, and
  // Cancel to close. `chooseFile`: the file is chosen in the window's file
  // picker first.
  void convertWhenShown(int conversion, bool chooseFile) {
    const QString target = path(QStringLiteral("out"));
    QDir(folder).mkpath(QStringLiteral("out"));
    whenShown<frmConvertEfmFile>(QStringLiteral("frmConvertEfmFile"), [this, target, chooseFile,
                                                                       conversion](frmConvertEfmFile& f) {
      seenFlagship = f.OptionButton(conversion).Visible() && f.OptionButton(frmConvertEfmFile::kKiv960).Value();
      testui::pick(f, conversion);
      if (chooseFile) {
        app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("EfmFilesToConvert"), folder);
        whenShown<frmDialog>(QStringLiteral("frmDialog"), [](frmDialog& d) { testui::press(d, frmDialog::kOk); });
        testui::press(f, frmConvertEfmFile::kBrowseFiles);
      }
      const QDate today = QDate::currentDate();
      f.DTPicker(0).setValue(rt::naiveDateTime(today.addDays(-40)));
      f.DTPicker(1).setValue(rt::naiveDateTime(today));
      meters.clear();
      for (int i = 0; i < f.MeterList().ListCount(); ++i) meters << f.MeterList().List(i);
      if (conversion == frmConvertEfmFile::kRozo) testui::press(f, frmConvertEfmFile::kSelectAll);
      whenShown<frmDialog>(QStringLiteral("frmDialog"), [target](frmDialog& d) {
        d.TextBox1().setText(target);
        d.TextBox1_Change();
        testui::press(d, frmDialog::kOk);
      });
      testui::press(f, frmConvertEfmFile::kBrowseFolder);
      testui::press(f, frmConvertEfmFile::kStart);
      log = f.logText();
      status = f.statusText();
      testui::press(f, frmConvertEfmFile::kCancel);
    });
  }

  // KIV > Collect Data, every meter into the new file `file`; with
  // `convertTo`, converted straight after the collection.
  bool collect(const QString& file, int convertTo = -1) {
    bool collected = false, seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* f = ui::loadedFormAs<frmCollectKivData>(QStringLiteral("frmCollectKivData"));
      if (!f || !f->isVisible()) return;
      poll.stop();
      seen = true;
      testui::press(*f, frmCollectKivData::kSelectAll);
      testui::pick(*f, frmCollectKivData::kSaveNew);
      if (convertTo >= 0) {
        f->control<ui::CheckBox>(QStringLiteral("CheckBoxConvert")).checkBox()->click();
        testui::pick(*f, 0);
        convertWhenShown(convertTo, false);
      }
      messages->queueFileName(file);
      testui::press(*f, frmCollectKivData::kBrowse);
      testui::press(*f, frmCollectKivData::kCollect);
      testwait::settleUntil([f] { return f->cmdButton(frmCollectKivData::kClose).Caption() == QLatin1String("Close"); });
      collected = f->lastResult();
      testui::press(*f, frmCollectKivData::kClose);
    });
    poll.start();
    window->menu(QStringLiteral("mnuKiv")).raiseClick(4);
    settle();
    EXPECT_TRUE(seen) << "KIV > Collect Data showed no window";
    EXPECT_TRUE(collected) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    return collected;
  }

  // Utilities > Convert EFM File on the collection's folder.
  void convertFromTheMenu(int conversion) {
    convertWhenShown(conversion, true);
    testui::choose(window->menu(QStringLiteral("mnuUtilities")), 5);
    settle();
  }

  QStringList outputs() const { return QDir(path(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name); }

  std::unique_ptr<kivsim::ProgramSite> site;
  bool seenFlagship = false;
  QStringList meters;
  QString log, status;
};

// --- ROZO -------------------------------------------------------------------------------------

struct RozoCase {
  const char* name;
  const char* persona;
  bool straightAfter;  // converted from the collection window, else from the Utilities menu
};
void PrintTo(const RozoCase& c, std::ostream* os) { *os << c.name; }

class RozoCollected : public CollectedExports, public ::testing::WithParamInterface<RozoCase> {};

TEST_P(RozoCollected, EveryMeterOfTheCollectedFileGetsItsFourFiles) {
  connect(QString::fromLatin1(GetParam().persona));
  if (HasFatalFailure()) return;
  const QString file = path(QStringLiteral("site.efm"));
  ASSERT_TRUE(collect(file, GetParam().straightAfter ? frmConvertEfmFile::kRozo : -1));
  if (!GetParam().straightAfter) convertFromTheMenu(frmConvertEfmFile::kRozo);
  EXPECT_TRUE(seenFlagship) << "ROZO is offered for the flagship series";
  ASSERT_FALSE(meters.isEmpty()) << log.toStdString();
  EXPECT_EQ(status, QStringLiteral("Conversion COMPLETED.")) << log.toStdString();
  QStringList expected;
  for (const QString& m : meters)
    for (const char* e : {".ana", ".arm", ".evt", ".vol"}) expected << m + QString::fromLatin1(e);
  expected.sort();
  EXPECT_EQ(outputs(), expected) << log.toStdString();
  // Every line names its meter first; the volumes hold a line per logged
  // hour, each with the values the meter's history gives its items.
  for (const QString& m : meters) {
    QFile vol(path(QStringLiteral("out/") + m + QStringLiteral(".vol")));
    ASSERT_TRUE(vol.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = vol.readAll().split('\n');
    EXPECT_GT(lines.size(), 24) << "a day of hours at least: " << m.toStdString();
    int withoutValue = 0;
    for (const QByteArray& l : lines)
      if (!l.isEmpty()) {
        EXPECT_TRUE(l.startsWith(m.toLatin1() + ',')) << l.toStdString();
        const QList<QByteArray> items = l.trimmed().split(',').mid(3);
        EXPECT_EQ(items.size(), 71) << l.toStdString();
        if (std::all_of(items.begin(), items.end(), [](const QByteArray& i) { return i.isEmpty(); })) ++withoutValue;
      }
    EXPECT_EQ(withoutValue, 0) << m.toStdString();
  }
}

const RozoCase kRozoCases[] = {
    {"FlagshipTurbineAndOrificeRunsStraightAfterTheCollection", "960-efm-turbine", true},
    {"TheLiquidVariantFromTheUtilitiesMenu", "960l-meter-1.30", false},
};
INSTANTIATE_TEST_SUITE_P(Personas, RozoCollected, ::testing::ValuesIn(kRozoCases),
                         [](const ::testing::TestParamInfo<RozoCase>& info) { return std::string(info.param.name); });

// --- AGA/DET ----------------------------------------------------------------------------------

// The DET layout: a block of 110814 bytes a meter run after the device-wide
// sections; within run 0's block (0-based) its 30 history point numbers and
// its periodic records of 124 bytes (a time stamp, then a value a slot).
constexpr qint64 kBlock = 110814;
constexpr qint64 kNumbersAt = 13843 - 1;
constexpr qint64 kPeriodicAt = 14473 - 1;
constexpr int kSlots = 30;

struct DetCase {
  const char* name;
  const char* persona;
};
void PrintTo(const DetCase& c, std::ostream* os) { *os << c.name; }

class DetCollected : public CollectedExports, public ::testing::WithParamInterface<DetCase> {};

TEST_P(DetCollected, EveryLoggedValueOfARunFillsASlotWithItsHistory) {
  const DetCase& c = GetParam();
  connect(QString::fromLatin1(c.persona));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(collect(path(QStringLiteral("site.efm"))));
  convertFromTheMenu(frmConvertEfmFile::kAgaDet);
  EXPECT_TRUE(seenFlagship);
  EXPECT_EQ(status, QStringLiteral("Conversion COMPLETED.")) << log.toStdString();
  QFile det(path(QStringLiteral("out/site.DET")));
  ASSERT_TRUE(det.open(QIODevice::ReadOnly)) << outputs().join(QLatin1Char(',')).toStdString();
  const QByteArray bytes = det.readAll();
  // The runs as the device has them: its orifice runs, then its turbine runs.
  const QString efmFile = path(QStringLiteral("site.efm"));
  const auto runsOf = [&efmFile](int pointType) {
    return testdb::rows(efmFile, QStringLiteral("SELECT COUNT(DISTINCT PointNumber) FROM tConfigData WHERE PointType = %1")
                                     .arg(pointType))
        .value(0)
        .value(0)
        .toInt();
  };
  const int orificeRuns = runsOf(113);
  const int runs = std::min(orificeRuns + runsOf(115), 5);
  ASSERT_GT(runs, 0);
  // Each run's block, the last one to its daily history's end (byte 122972).
  ASSERT_GE(bytes.size(), (runs - 1) * kBlock + 122972);
  db::Connection efm(efmFile, db::OpenMode::ReadOnly);
  const auto floatAt = [&bytes](qint64 at) {
    float v = 0;
    std::memcpy(&v, bytes.constData() + at, 4);
    return v;
  };
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE(testing::Message() << "meter run " << run);
    // The run's own points: an orifice run's 113 and 114, a turbine run's
    // 115 and 116, each at the run's logical number among its kind.
    const bool orifice = run < orificeRuns;
    const int logical = orifice ? run : run - orificeRuns;
    const qint64 block = run * kBlock;
    std::map<qint64, int> slotOf;  // history point identifier -> slot
    for (int slot = 0; slot < kSlots; ++slot) {
      const int b = static_cast<unsigned char>(bytes.at(block + kNumbersAt + slot));
      if (b != 255) slotOf[b + 1] = slot;
    }
    // Every history point whose TLP names one of the run's own points.
    int checked = 0;
    const QList<QStringList> points = testdb::rows(
        efmFile, QStringLiteral("SELECT HistoryPointID, TLP FROM tHistoryPointParameters ORDER BY HistoryPointID"));
    for (const QStringList& row : points) {
      const QStringList tlp = row.at(1).split(QLatin1Char(','));
      if (tlp.size() != 3) continue;
      const int type = tlp.at(0).trimmed().toInt();
      const bool own = orifice ? (type == 113 || type == 114) : (type == 115 || type == 116);
      if (!own || tlp.at(1).trimmed().toInt() != logical) continue;
      const qint64 id = row.at(0).toLongLong();
      SCOPED_TRACE(testing::Message() << "history point " << id << " (" << row.at(1).toStdString() << ")");
      const auto found = slotOf.find(id);
      ASSERT_NE(found, slotOf.end()) << "no slot names it";
      // The first periodic record carries the value archived at the run's
      // first hour.
      const double first = efm.scalar(QStringLiteral("SELECT d.Value FROM tHistoryData d JOIN tHistoryDataHeader h "
                                                     "USING (HistoryDataHeaderID) WHERE d.HistoryPointID = ?1 AND "
                                                     "h.HistoryTypeID = 1 ORDER BY d.TimeStampID LIMIT 1"),
                                      {id})
                                .toDouble();
      EXPECT_NE(first, 0.0);
      EXPECT_FLOAT_EQ(floatAt(block + kPeriodicAt + 4 + 4 * found->second), static_cast<float>(first));
      ++checked;
    }
    EXPECT_GE(checked, 8) << "a run logs its flow time, inputs, multiplier, volume and energy";
  }
}

const DetCase kDetCases[] = {
    {"TwoOrificeRunsAndATurbineRun", "960-efm-turbine"},
    {"TheOrificeSite", "960-efm-orifice"},
    {"TheLiquidVariantsGasRuns", "960l-meter-1.30"},
};
INSTANTIATE_TEST_SUITE_P(Personas, DetCollected, ::testing::ValuesIn(kDetCases),
                         [](const ::testing::TestParamInfo<DetCase>& info) { return std::string(info.param.name); });

// --- the command line --------------------------------------------------------------------

// `vantrel --convert-efm FILE FOLDER` on the collected file, run as a script
// runs the program: a copy of it with its databases and the shipped plug-ins
// beside it, offscreen, with a fresh home.
struct CommandLineCase {
  const char* name;
  const char* persona;
  const char* folder;  // FOLDER, in the test's folder ("site.efm" names the collected file itself)
  int status;
  const char* standardOutput;  // a pattern of the whole output
  const char* standardError;   // a pattern the error stream holds
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

// The program installed as a package puts it: beside its databases and its
// plug-ins, in "prog" of the scratch folder, with an "out" folder and the
// child's private folders. Fails the test when a copy fails.
void installProgramBesidePlugins(const QString& folder, QString& program) {
  const QDir root(folder);
  ASSERT_TRUE(root.mkpath(QStringLiteral("prog/plugins")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("out")));
  ASSERT_TRUE(shelltest::makeChildFolders(root.filePath(QStringLiteral("child"))));
  program = root.filePath(QStringLiteral("prog/vantrel"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_PROGRAM), program));
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(testdb::copyBuiltDatabases(root.filePath(QStringLiteral("prog"))));
  for (const char* plugin : {"Brennic.so", "Dorvex.so"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/") + QString::fromLatin1(plugin),
                            root.filePath(QStringLiteral("prog/plugins/") + QString::fromLatin1(plugin))));
}

class ConvertEfmCommandLine : public CollectedExports, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(ConvertEfmCommandLine, SaysEachOutcomeAndWhy) {
  const CommandLineCase& c = GetParam();
  connect(QString::fromLatin1(c.persona));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(collect(path(QStringLiteral("site.efm"))));
  const QDir root(folder);
  QString program;
  installProgramBesidePlugins(folder, program);
  if (HasFatalFailure()) return;
  const shelltest::ChildRun r = shelltest::runChildProgram(
      program, root.filePath(QStringLiteral("child")),
      {QStringLiteral("--convert-efm"), path(QStringLiteral("site.efm")), path(QString::fromLatin1(c.folder))}, 120000);
  EXPECT_EQ(r.status, c.status) << r.standardError.toStdString();
  EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(c.standardOutput)))
                  .match(r.standardOutput)
                  .hasMatch())
      << r.standardOutput.toStdString();
  EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.standardError)).match(r.standardError).hasMatch())
      << r.standardError.toStdString();
}

const CommandLineCase kCommandLineCases[] = {
    {"AFlagshipFileThroughBoth", "960-efm-turbine", "out", 0,
     "ROZO\tConversion COMPLETED\\.\n\\.AGA/\\.DET\tConversion COMPLETED\\.\n", ""},
    // ROZO takes no file of the older series: not applicable, no failure.
    {"AnOlderSeriesFileWithoutRozo", "452-collect", "out", 0,
     "ROZO\tConversion not applicable: it converts no file of this device type \\(Error 1003: Kiv Type 2 Not "
     "Supported\\)\\.\n\\.AGA/\\.DET\tConversion COMPLETED\\.\n",
     ""},
    // A FOLDER that is a file: each conversion fails, and the error stream
    // says why, meter by meter.
    {"IntoAFileSaysWhy", "960-efm-turbine", "site.efm", 4,
     "ROZO\tConversion FAILED\\.\n\\.AGA/\\.DET\tConversion FAILED\\.\n",
     "Conversion FAILED\\. site\\.efm: Orifice 1: Error \\d+: [^;]*site\\.efm"},
};
INSTANTIATE_TEST_SUITE_P(Runs, ConvertEfmCommandLine, ::testing::ValuesIn(kCommandLineCases),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// A FILE that is no EFM file (empty, random bytes, a database without the
// collection's tables) is refused before anything is written, in words:
// no converter's error number reaches the person.
TEST_F(CollectedExports, AFileThatIsNoEfmFileIsRefusedInWords) {
  const QDir root(folder);
  QString program;
  installProgramBesidePlugins(folder, program);
  if (HasFatalFailure()) return;
  QByteArray noise;
  for (int i = 0; i < 4096; ++i) noise.append(static_cast<char>((i * 131 + 7) & 0xFF));
  const struct {
    const char* file;
    QByteArray bytes;  // empty: an SQLite database of one table of its own
    bool database;
    const char* why;
  } cases[] = {
      {"empty.efm", {}, false, "it is empty"},
      {"noise.efm", noise, false, "it is damaged or a file of another kind"},
      {"other.efm", {}, true, "it holds no collected alarms and events"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = path(QString::fromLatin1(c.file));
    if (c.database) {
      db::Connection other(file, db::OpenMode::Create);
      other.execute(QStringLiteral("CREATE TABLE tNotes (Note TEXT)"));
    } else {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    const shelltest::ChildRun r = shelltest::runChildProgram(
        program, root.filePath(QStringLiteral("child")), {QStringLiteral("--convert-efm"), file, path(QStringLiteral("out"))},
        120000);
    EXPECT_EQ(r.status, 4) << r.standardError.toStdString();
    const QString refusal = QStringLiteral("Conversion not started: ") + QString::fromLatin1(c.file) +
                            QStringLiteral(" is not an EFM file the program can convert: ") + QString::fromLatin1(c.why) +
                            QStringLiteral(". Choose a file that KIV > Collect Data saved.");
    EXPECT_EQ(r.standardOutput, QStringLiteral("ROZO\t") + refusal + QStringLiteral("\n.AGA/.DET\t") + refusal +
                                    QStringLiteral("\n"));
    EXPECT_FALSE(r.standardOutput.contains(QStringLiteral("Error"))) << r.standardOutput.toStdString();
    EXPECT_TRUE(QDir(path(QStringLiteral("out"))).isEmpty());
  }
}

}  // namespace
}  // namespace shelltest
