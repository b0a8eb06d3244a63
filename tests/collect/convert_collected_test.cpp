// The AGA/DET export of a file the program collected itself: the simulated
// flagship with two orifice runs and a turbine run connected from the
// command line, Device > Collect Data into a new file, then Utilities >
// Convert EFM File with ".AGA/.DET" and "Kiv960/960L" on the collection's
// folder, and the export read back; the flagship's converted configuration
// read from the converter itself, where the meter blocks take it from; and
// the history a small series device's collection stores, which the export's
// history slots carry.
#include "common/program_window_fixture.h"
#include "common/collect_menu.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <set>

#include "app/settings.h"
#include "db/connection.h"
#include "collect/frm_collect_kiv_data.h"
#include "collect/frm_convert_efm_file.h"
#include "collect/frm_dialog.h"
#include "common/press.h"
#include "converters/dorvex/convert_971.h"
#include "converters/dorvex/ctl_dorvex.h"
#include "plugin/component.h"
#include "runtime/date_time.h"
#include "sim_clock.h"
#include "sim_history_520.h"
#include "sim_history_logs.h"
#include "sim_personas.h"
#include "ui/form_registry.h"
#include "views/views.h"

namespace shelltest {
namespace {

using testwait::settle;

class ConvertCollectedFile : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    for (const char* name : {"frmConvertEfmFile", "frmCollectKivData", "frmDialog"})
      if (ui::Form* f = ui::loadedFormAs<ui::Form>(QString::fromLatin1(name))) f->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    clock.reset();
    endSession();
  }

  void connect(const QString& name) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(name);
    ASSERT_TRUE(p);
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    clock = std::make_unique<kivsim::DeviceClock>(*device, kNow);
    clock->keepClockPoint(*store);
    if (device->isFlagship()) {
      kivsim::installHistoryArchive(*device, *store, archive);
      kivsim::fillEfmHistorySite(*device, *store, archive, kNow);
    } else {
      // The older and mid series' hourly and daily logs: 900 hours of
      // entries, each point's value its number plus the entry's hour.
      mid.fill(rt::naiveDateTime(kNow.date(), QTime(kNow.time().hour(), 0)), 900, 90);
      mid.install(*device, device->kivType());
    }
    kivsim::applyPersonaValues(*store, *p);
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
  }

  // KIV > Collect Data, every meter into the new file `file`.
  bool collect(const QString& file) {
    const testcollect::Collected c = testcollect::collectEveryMeter(*window, *messages, file);
    lastMessages = c.boxes;
    return c.collected;
  }

  // The converter and its look-up database as the program's folder holds them.
  void installConverter() {
    ASSERT_TRUE(QDir().mkpath(plugin::pluginFolder()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Dorvex.so"),
                            QDir(plugin::pluginFolder()).filePath(QStringLiteral("Dorvex.so"))));
    ASSERT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("Dorvex.mdb")), path(QStringLiteral("Dorvex.mdb"))));
  }

  // Connects to the persona and collects every meter into efm/site.efm.
  void collectSite(const QString& persona) {
    connect(persona);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("efm")));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("out")));
    const bool collected = collect(path(QStringLiteral("efm/site.efm")));
    ASSERT_TRUE(collected) << lastMessages.join(QLatin1Char('|')).toStdString();
    installConverter();
  }

  // Utilities > Convert EFM File, ".AGA/.DET" and the device series, on the
  // collection's folder into out/; the export's bytes (`extension` names it).
  QByteArray convertInWindow(int series, const QString& extension) {
    app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("EfmFilesToConvert"), path(QStringLiteral("efm")));
    QString status, log;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* f = ui::loadedFormAs<frmConvertEfmFile>(QStringLiteral("frmConvertEfmFile"));
      if (!f || !f->isVisible()) return;
      poll.stop();
      // The choices a person clicks: the format, then the device series.
      f->OptionButton(frmConvertEfmFile::kAgaDet).radioButton()->click();
      f->OptionButton(series).radioButton()->click();
      // The files of the collection's folder, then the export's folder.
      const QString target = path(QStringLiteral("out"));
      QTimer::singleShot(50, [] {
        if (auto* d = ui::loadedFormAs<frmDialog>(QStringLiteral("frmDialog")); d && d->isVisible())
          testui::press(*d, frmDialog::kOk);
      });
      testui::press(*f, frmConvertEfmFile::kBrowseFiles);
      QTimer::singleShot(50, [target] {
        if (auto* d = ui::loadedFormAs<frmDialog>(QStringLiteral("frmDialog")); d && d->isVisible()) {
          d->TextBox1().setText(target);
          d->TextBox1_Change();
          testui::press(*d, frmDialog::kOk);
        }
      });
      testui::press(*f, frmConvertEfmFile::kBrowseFolder);
      testui::press(*f, frmConvertEfmFile::kStart);
      status = f->statusText();
      log = f->logText();
      testui::press(*f, frmConvertEfmFile::kCancel);
    });
    poll.start();
    window->menu(QStringLiteral("mnuUtilities")).raiseClick(5);
    settle();
    EXPECT_EQ(status, QStringLiteral("Conversion COMPLETED.")) << log.toStdString() << " | "
                                                               << messages->texts().join(QLatin1Char('|')).toStdString();
    QFile out(path(QStringLiteral("out/site") + extension));
    EXPECT_TRUE(out.open(QIODevice::ReadOnly)) << QDir(path(QStringLiteral("out"))).entryList().join(',').toStdString();
    return out.readAll();
  }

  QStringList lastMessages;  // the boxes of the last collection
  const QDateTime kNow = rt::naiveDateTime(QDate(2026, 3, 10), QTime(14, 30, 0));
  std::unique_ptr<kivsim::DeviceClock> clock;
  kivsim::HistoryArchive archive;
  kivsim::MidHistory mid;
};

TEST_F(ConvertCollectedFile, TheFlagshipsDeviceWideSectionsReachTheExport) {
  collectSite(QStringLiteral("960-efm-turbine"));
  if (HasFatalFailure()) return;
  const QByteArray bytes = convertInWindow(frmConvertEfmFile::kKiv960, QStringLiteral(".DET"));
  ASSERT_GE(bytes.size(), 6880 + 5280);
  const auto at = [&bytes](int i) { return static_cast<int>(static_cast<unsigned char>(bytes.at(i))); };
  // The header: the device's address and group, its station name, the
  // upload, the limits and the device's three meter runs.
  EXPECT_EQ(bytes.mid(2, 20), QByteArray("North Well").leftJustified(20, ' '));
  EXPECT_EQ(at(31), 240);
  EXPECT_EQ(at(32), 240);
  EXPECT_EQ(at(33), 3);
  EXPECT_EQ(bytes.mid(34, 6), QByteArray::fromHex("232323232300"));
  EXPECT_EQ(bytes.mid(27, 1), QByteArray(1, static_cast<char>(26))) << "the upload's year";
  // The point configuration: point type 15 as the cross-reference builds it.
  EXPECT_EQ(bytes.mid(64, 2), QByteArray::fromHex("0f00"));
  EXPECT_EQ(at(68), at(0)) << "the address leads the values";
  EXPECT_EQ(bytes.mid(1600, 5280).count('\0'), 5280) << "a flagship's alarms are not exported";
}

class QuietHost : public EfmConverterHost {
 public:
  Answer messageBox(const QString& text, Buttons, Icon) override {
    messages << text;
    return Answer::OK;
  }
  QString openFileName(const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&) override { return {}; }
  void progress(int) override {}
  void processEvents() override {}
  QStringList messages;
};

// The turbine run's inputs name the pulse input's, the second analog
// input's and the first RTD's values, as the conversion numbers those points
// in the older layout (the RTD inputs after the site's eight analog inputs).
TEST_F(ConvertCollectedFile, TheFlagshipsMeterInputsNameTheConvertedPoints) {
  collectSite(QStringLiteral("960-efm-turbine"));
  if (HasFatalFailure()) return;
  QuietHost host;
  dorvex::ctlDorvex component;
  component.setHost(&host);
  component.setAppPath(folder);
  component.setEfmFileName(path(QStringLiteral("efm/site.efm")));
  QStringList meters;
  bool valid = false;
  component.EfmFileOpen(meters, valid);
  ASSERT_TRUE(valid) << component.lastErrorText().toStdString();
  component.setSaveFileName(path(QStringLiteral("out/direct")));
  ASSERT_TRUE(component.startConv().toBool()) << host.messages.join(QLatin1Char('|')).toStdString();
  conv::RowSet run3 = component.converted971().mrsConvertedConfig.clone();
  run3.setFilter({{QStringLiteral("PointType"), 7}, {QStringLiteral("PointNumber"), 3}});
  std::map<int, QString> inputs;
  for (int r = 0; r < run3.count(); ++r) {
    const int parameter = run3.value(r, QStringLiteral("Parameter")).toInt();
    if (parameter >= 45 && parameter <= 48) inputs[parameter] = run3.text(r, QStringLiteral("Value"));
  }
  const std::map<int, QString> expected{{45, QStringLiteral("5, 0, 13")},
                                        {46, QStringLiteral("5, 0, 13")},
                                        {47, QStringLiteral("3, 1, 14")},
                                        {48, QStringLiteral("3, 8, 14")}};
  EXPECT_EQ(inputs, expected);
  EXPECT_EQ(component.converted971().mMeterInputTlp971[3][3], QStringLiteral("106, 0, 22")) << "kept as collected";
}

// The history a small series device holds, collected by KIV > Collect Data
// into a new file: the 237 counts its points of history configuration
// (point type 8) by its own configuration byte, and the file holds every
// configured history point with its hourly and daily entries, each value
// its history point's number plus the hour of the run it was logged in.
struct HeldHistoryCase {
  const char* name;
  const char* persona;
  int configured;  // the history points the device defines
  std::vector<std::pair<int, const char*>> points;  // some of them: number and archived TLP
};
void PrintTo(const HeldHistoryCase& c, std::ostream* os) { *os << c.name; }

const HeldHistoryCase kHeldHistoryCases[] = {
    // Fifteen points archiving the meter's configuration and values.
    {"CoriolisSite", "237-efm-coriolis", 15, {{0, "46, 0, 1"}, {9, "46, 0, 10"}, {10, "47, 0, 0"}, {14, "47, 0, 4"}}},
    // Two defined among its 35 standard history points.
    {"StandardHistory", "237-history", 2, {{0, "47, 0, 41"}, {1, "46, 0, 51"}}},
};

class SmallSeriesHistory : public ConvertCollectedFile, public ::testing::WithParamInterface<HeldHistoryCase> {};

TEST_P(SmallSeriesHistory, TheCollectedFileHoldsEveryConfiguredPoint) {
  const HeldHistoryCase& c = GetParam();
  collectSite(QString::fromLatin1(c.persona));
  if (HasFatalFailure()) return;
  db::Connection efm(path(QStringLiteral("efm/site.efm")), db::OpenMode::ReadOnly);
  const auto count = [&efm](const QString& sql, const db::Values& args = {}) {
    return efm.scalar(sql, args).toLongLong();
  };
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tHistorySegmentParameters")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tHistoryPointParameters")), c.configured);
  for (int historyType : {1, 2})
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tHistoryData JOIN tHistoryDataHeader USING "
                                   "(HistoryDataHeaderID) WHERE HistoryTypeID = ?1"),
                    {historyType}),
              c.configured * (historyType == 1 ? 840 : 35))
        << "history type " << historyType;
  const auto newest = [&efm](int point, int historyType) {
    return efm.scalar(QStringLiteral("SELECT d.Value FROM tHistoryData d JOIN tHistoryPointParameters p USING "
                                     "(HistoryPointID) JOIN tTimeStamps t USING (TimeStampID) JOIN "
                                     "tHistoryDataHeader h USING (HistoryDataHeaderID) WHERE p.PointNumber = ?1 "
                                     "AND h.HistoryTypeID = ?2 ORDER BY t.TimeStamp DESC LIMIT 1"),
                      {point, historyType})
        .toDouble();
  };
  for (const auto& [point, tlp] : c.points) {
    SCOPED_TRACE(testing::Message() << "history point " << point);
    EXPECT_EQ(efm.scalar(QStringLiteral("SELECT TLP FROM tHistoryPointParameters WHERE PointNumber = ?1"), {point})
                  .toString(),
              QString::fromLatin1(tlp));
    EXPECT_DOUBLE_EQ(newest(point, 1), point + 899.0);
    EXPECT_DOUBLE_EQ(newest(point, 2), point + 899.0 - 14);
  }
}

INSTANTIATE_TEST_SUITE_P(Personas, SmallSeriesHistory, ::testing::ValuesIn(kHeldHistoryCases),
                         [](const ::testing::TestParamInfo<HeldHistoryCase>& info) { return std::string(info.param.name); });

// The history slots of the older and mid series' exports: the persona
// collected into a file, converted with the shipped Dorvex.mdb, and each
// run's history point numbers, definitions and first periodic and daily
// records read against the collected file. Every slot not listed is
// unmatched (255, its values zero).
struct MatchedSlot {
  int run;          // the meter run index
  int slot;
  const char* tlp;  // the collected history point the slot names
  const char* definition;
};
struct SlotCase {
  const char* name;
  const char* persona;
  const char* extension;
  int blockSize, slotCount;
  int numbersAt, definitionsAt, periodicAt, dailyAt;  // 1-based, within run 0's block
  std::vector<MatchedSlot> matched;
};
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

const SlotCase kSlotCases[] = {
    // The single-box 452 archives both meters' configuration bit fields:
    // the older meter run's slots of the DET file.
    {"SingleBox452IntoDet",
     "452-collect",
     ".DET",
     110814,
     30,
     13843,
     13873,
     14473,
     118633,
     {{0, 8, "7, 0, 3", "Sales Mtr MECOBI,AVG"},
      {0, 9, "7, 0, 4", "Sales Mtr MEOPBI,ACC"},
      {1, 8, "7, 1, 3", "Check Mtr MECOBI,AVG"}}},
    // The 233 (device type 8, its meter a point of type 46) archives its
    // meter's values point 47: the pressure extension, volume and energy of
    // the AGA file's eight slots.
    {"Mid233IntoAga",
     "233-collect",
     ".AGA",
     33352,
     8,
     12819,
     12827,
     12987,
     43227,
     {{0, 5, "47, 0, 4", "Sales Mtr PEXT  ,AVG"},
      {0, 6, "47, 0, 0", "Sales Mtr VOLDAY,ACC"},
      {0, 7, "47, 0, 1", "Sales Mtr ENGDAY,AVG"}}},
    // The same 233 archiving its meter's flow minutes, differential
    // pressure, pressure, temperature and multiplier: slots 0 to 4 in
    // that order, each under its own point reference.
    {"Mid233FlowColumnsIntoAga",
     "233-collect-flow",
     ".AGA",
     33352,
     8,
     12819,
     12827,
     12987,
     43227,
     {{0, 0, "47, 0, 41", "Sales Mtr FMTDY ,AVG"},
      {0, 1, "46, 0, 51", "Sales Mtr DIFPRE,ACC"},
      {0, 2, "46, 0, 52", "Sales Mtr STAPRE,AVG"},
      {0, 3, "46, 0, 53", "Sales Mtr TEMVAL,AVG"},
      {0, 4, "47, 0, 16", "Sales Mtr IMV   ,ACC"},
      {0, 5, "47, 0, 4", "Sales Mtr PEXT  ,AVG"},
      {0, 6, "47, 0, 0", "Sales Mtr VOLDAY,ACC"},
      {0, 7, "47, 0, 1", "Sales Mtr ENGDAY,AVG"}}},
    // The 237 (device type 10) keeps its meter in points of type 46 too and
    // counts its history configuration points by its own configuration
    // bytes: a DET file with the small series' thirty slots.
    {"Small237IntoDet",
     "237-efm-coriolis",
     ".DET",
     110814,
     30,
     13843,
     13873,
     14473,
     118633,
     {{0, 5, "47, 0, 4", "Sales Mtr PEXT  ,AVG"},
      {0, 6, "47, 0, 0", "Sales Mtr VOLDAY,ACC"},
      {0, 7, "47, 0, 1", "Sales Mtr ENGDAY,AVG"}}},
};

class OlderSeriesSlots : public ConvertCollectedFile, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(OlderSeriesSlots, NameTheCollectedHistoryAndCarryItsValues) {
  const SlotCase& c = GetParam();
  collectSite(QString::fromLatin1(c.persona));
  if (HasFatalFailure()) return;
  const QByteArray bytes = convertInWindow(frmConvertEfmFile::kOlderDevices, QString::fromLatin1(c.extension));
  db::Connection efm(path(QStringLiteral("efm/site.efm")), db::OpenMode::ReadOnly);
  const auto historyPoint = [&efm](const char* tlp) {
    return efm.scalar(QStringLiteral("SELECT HistoryPointID FROM tHistoryPointParameters WHERE TLP = ?1"),
                      {QString::fromLatin1(tlp)})
        .toLongLong();
  };
  // The value of a history point at the first time stamp of a log.
  const auto firstValue = [&efm](qint64 point, int header) {
    return efm.scalar(QStringLiteral("SELECT Value FROM tHistoryData WHERE HistoryPointID = ?1 AND "
                                     "HistoryDataHeaderID = ?2 AND TimeStampID = (SELECT min(TimeStampID) "
                                     "FROM tHistoryData WHERE HistoryDataHeaderID = ?2)"),
                      {point, header})
        .toDouble();
  };
  const auto floatAt = [&bytes](qint64 at) {
    float v = 0;
    const QByteArray four = bytes.mid(at, 4);
    if (four.size() == 4) std::memcpy(&v, four.constData(), 4);
    return v;
  };
  std::set<std::pair<int, int>> listed;
  for (const MatchedSlot& s : c.matched) listed.insert({s.run, s.slot});
  const int runs = std::max_element(c.matched.begin(), c.matched.end(), [](auto& a, auto& b) { return a.run < b.run; })->run + 1;
  for (int run = 0; run < runs; ++run)
    for (int slot = 0; slot < c.slotCount; ++slot) {
      SCOPED_TRACE(testing::Message() << "run " << run << ", slot " << slot);
      const qint64 block = static_cast<qint64>(c.blockSize) * run;
      ASSERT_GE(bytes.size(), block + c.dailyAt + 4 + 4 * c.slotCount);
      const int number = static_cast<unsigned char>(bytes.at(block + c.numbersAt - 1 + slot));
      const QByteArray definition = bytes.mid(block + c.definitionsAt - 1 + 20 * slot, 20);
      const qint64 periodic = block + c.periodicAt - 1 + 4 + 4 * slot;
      const qint64 daily = block + c.dailyAt - 1 + 4 + 4 * slot;
      if (!listed.count({run, slot})) {
        EXPECT_EQ(number, 255);
        EXPECT_EQ(definition, QByteArray(20, ' '));
        EXPECT_EQ(floatAt(periodic), 0.0F);
        EXPECT_EQ(floatAt(daily), 0.0F);
        continue;
      }
      const MatchedSlot& s = *std::find_if(c.matched.begin(), c.matched.end(),
                                           [&](const MatchedSlot& m) { return m.run == run && m.slot == slot; });
      const qint64 point = historyPoint(s.tlp);
      ASSERT_GT(point, 0) << "the collected file archives " << s.tlp;
      EXPECT_EQ(number, point - 1);
      EXPECT_EQ(definition, QByteArray(s.definition));
      const double hourly = firstValue(point, 1), day = firstValue(point, 2);
      EXPECT_NE(hourly, 0.0) << "a collected value to carry";
      EXPECT_EQ(floatAt(periodic), static_cast<float>(hourly));
      EXPECT_EQ(floatAt(daily), static_cast<float>(day));
    }
}

INSTANTIATE_TEST_SUITE_P(Personas, OlderSeriesSlots, ::testing::ValuesIn(kSlotCases),
                         [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
