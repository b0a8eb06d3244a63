// Brennic.so as the program loads it: the ROZO files of one meter run and
// one period, from flagship-series EFM files that tests build: which events
// and alarms concern the meter (its inputs, configuration, values, station
// and history segment), the period's bounds, the descriptions, the priority
// columns, the gas analyses from history and from parameter changes, the
// volumes with their periods, whole runs against their lines in two
// locales, and runs that fail before or midway.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <deque>
#include <limits>
#include <map>
#include <set>

#include "collect/efm_converter.h"
#include "common/scoped_test_context.h"
#include "common/test_databases.h"
#include "converter_fixtures.h"
#include "dictionary/databases.h"
#include "plugin/component.h"
#include "rozo_fixtures.h"

// Texts as texts in the failures' messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using rozotest::Alarm;
using rozotest::Event;
using rozotest::FlagshipEfm;
using rozotest::raw;

class Host : public EfmConverterHost {
 public:
  Answer messageBox(const QString& text, Buttons, Icon) override {
    messages << text;
    if (answers.empty()) return Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  QString openFileName(const QString& folder, const QString&) override { return dialog(folder); }
  QString saveFileName(const QString& folder, const QString&) override { return dialog(folder); }
  void progress(int percent) override { percents.push_back(percent); }
  void processEvents() override {}
  QString dialog(const QString& folder) {
    folders << folder;
    if (names.empty()) return {};
    const QString n = names.front();
    names.pop_front();
    return n;
  }
  QStringList messages, folders;
  std::deque<Answer> answers;
  std::deque<QString> names;
  std::vector<int> percents;
};

const QDate kFirst(2024, 3, 15), kLast(2024, 3, 16);

// A type-7 event (written when its TLP concerns the meter), described by its TLP.
Event touching(int index, const QString& tlp, qint64 at = raw(kFirst, QTime(12, 0))) {
  return {index, 7, tlp, at, QStringLiteral("03/15/2024 12:00:00"), QStringLiteral("Other"), QString(), QString(), tlp};
}

class RozoComponent : public ::testing::Test, protected testctx::ScopedTestContext {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("plugins")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Brennic.so"),
                            QDir(plugin::pluginFolder()).filePath(QStringLiteral("Brennic.so"))));
    component = plugin::create<EfmConverter>(QStringLiteral("Brennic.so"), QStringLiteral("Brennic.ROZO"));
    ASSERT_NE(component, nullptr);
    component->setHost(&host);
    appFolder = QFileInfo(gKivDbFile()).absolutePath();
    component->setAppPath(appFolder);
  }
  void TearDown() override {
    component.reset();
    closeProgramDatabases();
  }

  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QString base(const QString& name = QStringLiteral("meter")) const { return path(QStringLiteral("out/") + name); }

  // The usual site: orifice runs A (station 0, segment 3) and B (station 1,
  // segment 4, stacked DP on) and turbine run C, point 2 (station 1).
  static FlagshipEfm site(int kivType = 6) {
    FlagshipEfm efm(kivType);
    efm.turbine(2, QStringLiteral("Turbine C"), 1, QStringLiteral("104,0,0"), QStringLiteral("108,1,0"), QStringLiteral("103,3,0"))
        .orifice(1, QStringLiteral("Orifice A"), 0, QStringLiteral("103,0,0"), QStringLiteral("103,1,0"), QStringLiteral("106,0,0"))
        .orifice(2, QStringLiteral("Orifice B"), 1, QStringLiteral("103,4,0"), QStringLiteral("103,5,0"), QStringLiteral("108,0,0"),
                 true, QStringLiteral("103,6,0"))
        .station(0, 3)
        .station(1, 4);
    return efm;
  }

  QStringList open(const QString& file, bool* validOut = nullptr) {
    component->setEfmFileName(file);
    QStringList meters;
    bool valid = false;
    component->EfmFileOpen(meters, valid);
    if (validOut) *validOut = valid;
    return meters;
  }
  // One meter of the open file over the period; true when the run wrote.
  bool convert(int meter, const QString& out, QDate first = kFirst, QDate last = kLast) {
    component->setStartDate(first);
    component->setEndDate(last);
    component->setSaveFileName(out);
    component->setMeterNumber(static_cast<qint16>(meter));
    const QVariant result = component->startConv();
    return !(result.typeId() == QMetaType::Bool && !result.toBool());
  }
  static QStringList lines(const QString& file) {
    const QByteArray bytes = convtest::contents(file);
    QList<QByteArray> parts = bytes.split('\n');
    EXPECT_TRUE(parts.last().isEmpty()) << "the last line ends too: " << file.toStdString();
    parts.removeLast();
    QStringList out;
    for (const QByteArray& l : parts) {
      EXPECT_TRUE(l.endsWith('\r')) << file.toStdString();
      out << QString::fromLatin1(l.chopped(1));
    }
    return out;
  }
  // The description of every event line (its seventh field on).
  static std::set<QString> described(const QString& file) {
    std::set<QString> out;
    for (const QString& l : lines(file)) out.insert(l.section(QLatin1Char(','), 6));
    return out;
  }

  QTemporaryDir dir;
  Host host;
  QString appFolder;
  std::unique_ptr<EfmConverter> component;
};

TEST_F(RozoComponent, TheMeterListPutsOrificeRunsFirstAndOnlyFlagshipFilesOpen) {
  bool valid = false;
  EXPECT_EQ(open(site().write(path(QStringLiteral("site.efm"))), &valid),
            (QStringList{QStringLiteral("Orifice A"), QStringLiteral("Orifice B"), QStringLiteral("Turbine C")}));
  EXPECT_TRUE(valid);
  EXPECT_EQ(component->EfmFileKivType(), 6);
  EXPECT_EQ(component->EfmFileKivAddress(), 7);
  EXPECT_EQ(component->EfmFileKivGroup(), 2);
  EXPECT_EQ(open(site(15).write(path(QStringLiteral("l.efm")))).size(), 3);

  // Another device type: quietly refused by name, with its message through the dialog.
  const QString older = site(2).write(path(QStringLiteral("older.efm")));
  EXPECT_TRUE(open(older, &valid).isEmpty());
  EXPECT_FALSE(valid);
  EXPECT_EQ(component->lastErrorText(), QStringLiteral("Kiv Type 2 Not Supported"));
  EXPECT_TRUE(host.messages.isEmpty());
  host.names = {older};
  open(QString(), &valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(host.messages, QStringList{QStringLiteral("Kiv Type 2 Not Supported")});
  EXPECT_EQ(host.folders, QStringList{appFolder});
  // And nothing is left to convert.
  EXPECT_FALSE(convert(0, base()));
  EXPECT_EQ(component->lastErrorNumber(), 1004);
  EXPECT_TRUE(QDir(path(QStringLiteral("out"))).isEmpty());
}

// Which events concern each meter: its inputs (the stacked DP input only
// where it is used), its configuration and values points, its station and
// the configuration of its station's history segment.
TEST_F(RozoComponent, TheLookUpValuesFollowTheChosenMeter) {
  FlagshipEfm efm = site();
  const QStringList tlps{QStringLiteral("103,0,5"),  QStringLiteral("103,2,0"),  QStringLiteral("113,0,12"), QStringLiteral("114,0,3"),
                         QStringLiteral("112,0,13"), QStringLiteral("128,0,3"),  QStringLiteral("103,6,0"),  QStringLiteral("103,4,1"),
                         QStringLiteral("113,1,3"),  QStringLiteral("112,1,2"),  QStringLiteral("129,4,9"),  QStringLiteral("115,1,4"),
                         QStringLiteral("116,1,4"),  QStringLiteral("108,1,7"),  QStringLiteral("104,0,2"),  QStringLiteral("103,3,0"),
                         QStringLiteral("115,0,4"),  QStringLiteral("106,0,1")};
  for (int i = 0; i < tlps.size(); ++i) efm.event(touching(i + 1, tlps.at(i)));
  open(efm.write(path(QStringLiteral("site.efm"))));
  struct Case { int meter; std::set<QString> written; };
  const Case cases[] = {
      {0, {"103,0,5", "113,0,12", "114,0,3", "112,0,13", "128,0,3", "106,0,1"}},
      {1, {"103,6,0", "103,4,1", "113,1,3", "112,1,2", "129,4,9"}},
      {2, {"115,1,4", "116,1,4", "108,1,7", "104,0,2", "103,3,0", "112,1,2", "129,4,9"}},
  };
  for (const Case& c : cases) {
    const QString out = base(QStringLiteral("m%1").arg(c.meter));
    ASSERT_TRUE(convert(c.meter, out)) << c.meter << " " << component->lastErrorText().toStdString();
    EXPECT_EQ(described(out + QStringLiteral(".evt")), c.written) << "meter " << c.meter;
  }
  // The stacked DP input counts only while the orifice run uses it.
  FlagshipEfm off = site();
  off.config(113, 2, 21, QStringLiteral("0"));
  off.event(touching(1, QStringLiteral("103,6,0")));
  open(off.write(path(QStringLiteral("off.efm"))));
  ASSERT_TRUE(convert(1, base(QStringLiteral("off"))));
  EXPECT_TRUE(described(base(QStringLiteral("off.evt"))).empty());
}

TEST_F(RozoComponent, ThePeriodHoldsBothOfItsBoundsWhateverTheLocale) {
  const qint64 first = raw(kFirst, QTime(0, 0)), last = raw(kLast, QTime(23, 59, 59));
  FlagshipEfm efm = site();
  int i = 0;
  for (qint64 at : {first - 1, first, last, last + 1}) {
    ++i;
    efm.event(touching(i, QStringLiteral("113,0,%1").arg(i), at));
    efm.alarm({i, QStringLiteral("113,0,%1").arg(i), at, QStringLiteral("t%1").arg(i), QStringLiteral("a%1").arg(i), QStringLiteral("1")});
  }
  const QString file = efm.write(path(QStringLiteral("site.efm")));
  const QLocale before;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Japanese)}) {
    QLocale::setDefault(locale);
    open(file);
    ASSERT_TRUE(convert(0, base())) << component->lastErrorText().toStdString();
    EXPECT_EQ(described(base(QStringLiteral("meter.evt"))), (std::set<QString>{"113,0,2", "113,0,3"})) << locale.name().toStdString();
    EXPECT_EQ(lines(base(QStringLiteral("meter.arm"))),
              (QStringList{QStringLiteral("Orifice A,t2,0,a2,1,"), QStringLiteral("Orifice A,t3,0,a3,1,")}));
  }
  QLocale::setDefault(before);
  // A one-day period.
  open(file);
  ASSERT_TRUE(convert(0, base(), kLast, kLast));
  EXPECT_EQ(described(base(QStringLiteral("meter.evt"))), (std::set<QString>{"113,0,3"}));
}

TEST_F(RozoComponent, EventKindsAndTheirDescriptions) {
  const QString power = QStringLiteral("Power");  // 5 characters
  const QString d56(56, QLatin1Char('d')), d57(57, QLatin1Char('e'));
  FlagshipEfm efm = site();
  const qint64 at = raw(kFirst, QTime(8, 0));
  const QString time = QStringLiteral("03/15/2024 08:00:00");
  int i = 0;
  for (int type : {2, 5, 6, 3, 4, 8, 0})
    efm.event({++i, type, QStringLiteral("113,0,12"), at, time, power, QString(), QString(), d56});
  efm.event({++i, 5, QString(), at, time, power, QString(), QString(), d57});
  efm.event({++i, 2, QStringLiteral("200,0,0"), at, time, QStringLiteral("Clock"), QStringLiteral("a,b"), QString(), QStringLiteral("set")});
  open(efm.write(path(QStringLiteral("site.efm"))));
  ASSERT_TRUE(convert(0, base()));
  const QString full = QStringLiteral("Power, ") + d56;
  EXPECT_EQ(lines(base(QStringLiteral("meter.evt"))),
            (QStringList{QStringLiteral("Orifice A,") + time + QStringLiteral(",PIPE_DIAMETER,,,1,") + full,
                         QStringLiteral("Orifice A,") + time + QStringLiteral(",PIPE_DIAMETER,,,1,") + full,
                         QStringLiteral("Orifice A,") + time + QStringLiteral(",PIPE_DIAMETER,,,1,") + full,
                         QStringLiteral("Orifice A,") + time + QStringLiteral(",,,,0,Power"),
                         QStringLiteral("Orifice A,") + time + QStringLiteral(",,,a,b,0,Clock, set")}))
      << "kinds 3, 4 and others never reach the file; values are written unescaped";
}

// Parameter changes: the dictionary's data type decides, a change in the
// history segment configuration counts when its point archives the meter's
// TLP (a point the file lacks is skipped), and the priority rows name columns.
TEST_F(RozoComponent, ParameterChangesAndTheirPriorityColumns) {
  FlagshipEfm efm = site();
  efm.segment(3, {{0, QStringLiteral("114, 0, 28"), 134, 0}, {1, QStringLiteral("101, 0, 0"), 130, 0}});
  const qint64 at = raw(kFirst, QTime(9, 30));
  const QString time = QStringLiteral("03/15/2024 09:30:00");
  struct Change { const char* tlp; const char* oldValue; const char* newValue; };
  const Change changes[] = {
      {"113,0,12", "4.026", "4.1"},              // pipe diameter: a priority column
      {"103,0,17", "250", "300"},                // the DP input's high range: the orifice's common row
      {"103,1,17", "1000", "1500"},              // the SP input's high range
      {"106,0,13", "1", "2"},                    // the temperature input's high reading (106)
      {"113,0,25", "AI 1-1,EU", "AI 1-2,EU"},    // a TLP-valued parameter of the meter
      {"128,0,3", "134", "129"},                 // history point 0 archives the run's flow time
      {"128,1,3", "130", "128"},                 // history point 1 archives another point
      {"128,5,3", "130", "128"},                 // no history point 5: skipped
      {"101,0,3", "1", "2"},                     // no business of this meter
  };
  int i = 0;
  for (const Change& c : changes)
    efm.event({++i, 1, QString::fromLatin1(c.tlp), at, time, QStringLiteral("Param"), QString::fromLatin1(c.oldValue),
               QString::fromLatin1(c.newValue), QString::fromLatin1(c.tlp)});
  open(efm.write(path(QStringLiteral("site.efm"))));
  ASSERT_TRUE(convert(0, base())) << component->lastErrorText().toStdString();
  const QString head = QStringLiteral("Orifice A,") + time + QLatin1Char(',');
  EXPECT_EQ(lines(base(QStringLiteral("meter.evt"))),
            (QStringList{head + QStringLiteral("PIPE_DIAMETER,4.1,4.026,1,113,0,12"),
                         head + QStringLiteral("DIFF_HI_RANGE,300,250,1,103,0,17"),
                         head + QStringLiteral("STATIC_HI_RANGE,1500,1000,1,103,1,17"),
                         head + QStringLiteral("TEMP_HI_RANGE,2,1,1,106,0,13"),
                         head + QStringLiteral(",AI 1-2,EU,AI 1-1,EU,0,113,0,25"),
                         head + QStringLiteral(",129,134,0,128,0,3")}));

  // A turbine run: no DIFF_HI_RANGE, and its common rows name no column.
  FlagshipEfm turbine = site();
  turbine.event({1, 1, QStringLiteral("108,1,33"), at, time, QStringLiteral("Param"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("sp")});
  turbine.event({2, 1, QStringLiteral("112,1,13"), at, time, QStringLiteral("Param"), QStringLiteral("14.73"), QStringLiteral("14.7"), QStringLiteral("base")});
  open(turbine.write(path(QStringLiteral("t.efm"))));
  ASSERT_TRUE(convert(2, base(QStringLiteral("t"))));
  EXPECT_EQ(lines(base(QStringLiteral("t.evt"))),
            (QStringList{QStringLiteral("Turbine C,") + time + QStringLiteral(",,2,1,0,sp"),
                         QStringLiteral("Turbine C,") + time + QStringLiteral(",BASE_PRESSURE,14.7,14.73,1,base")}));
}

// The analysis from parameter changes (station parameter 24 "0"): newest
// first, a group takes the older changes of less than 300 seconds, and the
// oldest value of a position wins.
TEST_F(RozoComponent, AnalysesFromChangesGroupByThreeHundredSeconds) {
  FlagshipEfm efm = site();
  efm.config(112, 1, 24, QStringLiteral("0"));
  const qint64 t = raw(kFirst, QTime(12, 0));
  const auto change = [](int index, qint64 at, const char* tlp, const char* value, const char* time) {
    return Event{index, 1, QString::fromLatin1(tlp), at, QString::fromLatin1(time), QStringLiteral("Param"), QString(),
                 QString::fromLatin1(value), QString()};
  };
  efm.event(change(1, t - 300, "112,0,27", "0.5", "03/15/2024 11:55:00"))
      .event(change(2, t - 299, "112,0,26", "1.1", "03/15/2024 11:55:01"))
      .event(change(3, t - 100, "112,0,26", "1.2", "03/15/2024 11:58:20"))
      .event(change(4, t - 50, "113,0,12", "9", "03/15/2024 11:59:10"))
      .event(change(5, t - 10, "112,0,28", "90.1", "03/15/2024 11:59:50"))
      .event(change(6, t - 5, "112,1,26", "7", "03/15/2024 11:59:55"))
      .event(change(7, t, "112,0,22", "1020", "3/15/24 12:00"));
  open(efm.write(path(QStringLiteral("site.efm"))));
  ASSERT_TRUE(convert(0, base())) << component->lastErrorText().toStdString();
  const auto line = [](const char* time, const std::map<int, const char*>& items) {
    QStringList f{QStringLiteral("Orifice A"), QString::fromLatin1(time), QString(), QStringLiteral("SP"), QString()};
    for (int i = 6; i <= 53; ++i) f << (items.count(i) ? QString::fromLatin1(items.at(i)) : QString());
    return f.join(QLatin1Char(','));
  };
  EXPECT_EQ(lines(base(QStringLiteral("meter.ana"))),
            (QStringList{line("3/15/24 12:00", {{29, "1020"}, {8, "90.1"}, {6, "1.1"}}), line("03/15/2024 11:55", {{7, "0.5"}})}));
}

// The analysis from history (any other parameter 24) and the volumes: the
// heating value's position follows parameter 21, a time stamp without a
// gas quality value gives no analysis line but a volume line, and the
// volume periods start an hour (or the hour) before the first stamp.
TEST_F(RozoComponent, AnalysesFromHistoryAndVolumePeriods) {
  struct Case { const char* basis; const char* position; };
  for (const Case& c : {Case{"0", "29"}, Case{"1", "30"}, Case{"2", "31"}, Case{"7", ""}, Case{"", ""}}) {
    FlagshipEfm efm = site();
    efm.station(0, 3, QString::fromLatin1(c.basis), QString()).without(112, 1, 24);
    if (!*c.basis) efm.without(112, 1, 21);
    efm.segment(3, {{0, QStringLiteral("114, 0, 28"), 134, 0}, {1, QStringLiteral("112, 0, 22"), 128, 0},
                    {2, QStringLiteral("113, 0, 26"), 128, 1}, {3, QStringLiteral("114, 0, 23"), 134, 0}});
    efm.record(QDateTime(kFirst, QTime(10, 15)), {60, 1021.5, 12.25, 1500});
    efm.record(QDateTime(kFirst, QTime(11, 0)), {45, 1022, 0.1f, 1e15});
    open(efm.write(path(QStringLiteral("site.efm"))));
    ASSERT_TRUE(convert(0, base())) << c.basis << " " << component->lastErrorText().toStdString();
    QStringList expected;
    if (*c.position) {
      for (const auto& [stamp, value] : {std::pair{"03/15/2024 10:15", "1021.5"}, std::pair{"03/15/2024 11:00", "1022"}}) {
        QStringList f{QStringLiteral("Orifice A"), QString::fromLatin1(stamp), QString(), QStringLiteral("CO"), QString()};
        for (int i = 6; i <= 53; ++i) f << (QString::number(i) == QLatin1String(c.position) ? QString::fromLatin1(value) : QString());
        expected << f.join(QLatin1Char(','));
      }
    }
    EXPECT_EQ(lines(base(QStringLiteral("meter.ana"))), expected) << "basis " << c.basis;
    const auto volume = [](const char* from, const char* to, const std::map<int, const char*>& items) {
      QStringList f{QStringLiteral("Orifice A"), QString::fromLatin1(from), QString::fromLatin1(to)};
      for (int i = 4; i <= 74; ++i) f << (items.count(i) ? QString::fromLatin1(items.at(i)) : QString());
      return f.join(QLatin1Char(','));
    };
    EXPECT_EQ(lines(base(QStringLiteral("meter.vol"))),
              (QStringList{volume("03/15/2024 10:00", "03/15/2024 10:15", {{4, "60"}, {5, "12.25"}, {10, "1500"}}),
                           volume("03/15/2024 10:15", "03/15/2024 11:00", {{4, "45"}, {5, "0.1"}, {10, "1E+15"}})}));
  }
  // A first stamp on the hour starts its period an hour before; a stamp
  // without a volume value still gives its line; no history, no lines.
  FlagshipEfm efm = site();
  efm.segment(3, {{0, QStringLiteral("112, 0, 40"), 128, 0}});
  efm.record(QDateTime(kFirst, QTime(10, 0)), {1});
  efm.record(QDateTime(kLast.addDays(1), QTime(0, 0)), {2});
  open(efm.write(path(QStringLiteral("hour.efm"))));
  ASSERT_TRUE(convert(0, base()));
  ASSERT_EQ(lines(base(QStringLiteral("meter.vol"))).size(), 1);
  EXPECT_TRUE(lines(base(QStringLiteral("meter.vol"))).at(0).startsWith(QStringLiteral("Orifice A,03/15/2024 09:00,03/15/2024 10:00,,")));
  open(site().write(path(QStringLiteral("empty.efm"))));
  ASSERT_TRUE(convert(0, base(QStringLiteral("empty"))));
  for (const char* e : {".evt", ".arm", ".ana", ".vol"}) {
    EXPECT_TRUE(QFileInfo::exists(base(QStringLiteral("empty")) + QString::fromLatin1(e))) << e;
    EXPECT_TRUE(lines(base(QStringLiteral("empty")) + QString::fromLatin1(e)).isEmpty()) << e;
  }
}

// Item positions 1 to 5 of an analysis and 1 to 3 of a volume line take
// values but are never written; rozo.mdb itself is only read.
TEST_F(RozoComponent, TheLeadingItemPositionsAreNeverWrittenAndTheLookupDatabaseIsOnlyRead) {
  const QString rozo = QDir(appFolder).filePath(QStringLiteral("rozo.mdb"));
  convtest::exec(rozo, QStringLiteral("INSERT INTO tGasQuality971 VALUES (90, 112, 2, 50, 3);"
                                      "INSERT INTO tValidOrficeVolumeTLPs971 VALUES (114, 1, 50, 128, 2, 1);"));
  const QByteArray before = convtest::contents(rozo);
  FlagshipEfm efm = site();
  efm.segment(3, {{0, QStringLiteral("112, 0, 50"), 128, 0}, {1, QStringLiteral("114, 0, 50"), 128, 1},
                  {2, QStringLiteral("112, 0, 23"), 128, 0}});
  efm.record(QDateTime(kFirst, QTime(10, 0)), {1.5, 2.5, 0.6f});
  open(efm.write(path(QStringLiteral("site.efm"))));
  ASSERT_TRUE(convert(0, base())) << component->lastErrorText().toStdString();
  const QStringList ana = lines(base(QStringLiteral("meter.ana")));
  ASSERT_EQ(ana.size(), 1);
  EXPECT_EQ(ana.at(0).count(QLatin1Char(',')), 52);
  EXPECT_FALSE(ana.at(0).contains(QStringLiteral("1.5")));
  EXPECT_TRUE(ana.at(0).contains(QStringLiteral(",0.6")));
  const QStringList vol = lines(base(QStringLiteral("meter.vol")));
  ASSERT_EQ(vol.size(), 1);
  EXPECT_EQ(vol.at(0).count(QLatin1Char(',')), 73);
  EXPECT_FALSE(vol.at(0).contains(QStringLiteral("2.5")));
  EXPECT_EQ(convtest::contents(rozo), before);
}

TEST_F(RozoComponent, ARunThatCannotStartTouchesNothing) {
  open(site().write(path(QStringLiteral("site.efm"))));
  // A meter beyond the list.
  EXPECT_FALSE(convert(3, base()));
  EXPECT_EQ(component->lastErrorNumber(), 9);
  EXPECT_EQ(component->lastErrorText(), QStringLiteral("Subscript out of range: meter 3 of 3."));
  // No output named.
  EXPECT_FALSE(convert(0, QString()));
  EXPECT_EQ(host.messages, QStringList{QStringLiteral("All files not specified")});
  EXPECT_TRUE(host.percents.empty());
  EXPECT_TRUE(QDir(path(QStringLiteral("out"))).isEmpty());

  // A station whose history segment is not a number: the run ends with a
  // type mismatch naming it, and no file is written.
  FlagshipEfm broken = site();
  broken.config(112, 1, 12, QStringLiteral("none"));
  open(broken.write(path(QStringLiteral("broken.efm"))));
  EXPECT_FALSE(convert(0, base()));
  EXPECT_EQ(component->lastErrorNumber(), 13);
  EXPECT_TRUE(component->lastErrorText().contains(QStringLiteral("'none'"))) << component->lastErrorText().toStdString();
  EXPECT_TRUE(QDir(path(QStringLiteral("out"))).isEmpty());
}

// A run that fails in its last file leaves the files of an earlier run as
// they were and writes none of its own.
TEST_F(RozoComponent, ARunFailingMidwayLeavesNoNewFile) {
  convtest::exec(QDir(appFolder).filePath(QStringLiteral("rozo.mdb")),
                 QStringLiteral("DROP TABLE tValidTurbineVolumeTLPs971;"
                                "CREATE TABLE tValidTurbineVolumeTLPs971 (PointType INTEGER, VariableLogicaID INTEGER, Parameter INTEGER, "
                                "ArchiveType INTEGER, RozoIndex INTEGER, AverageTypeID INTEGER);"
                                "INSERT INTO tValidTurbineVolumeTLPs971 VALUES (116, 1, 23, 134, 75, 3);"));
  FlagshipEfm efm = site();
  efm.segment(4, {{0, QStringLiteral("116, 1, 23"), 134, 0}});
  efm.record(QDateTime(kFirst, QTime(10, 0)), {5});
  efm.event(touching(1, QStringLiteral("115,1,4")));
  open(efm.write(path(QStringLiteral("site.efm"))));
  {
    QFile old(base() + QStringLiteral(".evt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier\r\n");
  }
  EXPECT_FALSE(convert(2, base()));
  EXPECT_EQ(component->lastErrorNumber(), 9);
  EXPECT_TRUE(component->lastErrorText().contains(QStringLiteral("tValidTurbineVolumeTLPs971"))) << component->lastErrorText().toStdString();
  EXPECT_EQ(convtest::contents(base() + QStringLiteral(".evt")), QByteArray("earlier\r\n"));
  EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("meter.evt")});
  EXPECT_EQ(host.percents, (std::vector<int>{25, 25, 50, 75}));
}

TEST_F(RozoComponent, TheOutputNamesAndTheOverwriteQuestion) {
  open(site().write(path(QStringLiteral("site.efm"))));
  for (const char* e : {".evt", ".vol"}) {
    QFile f(base(QStringLiteral("old")) + QString::fromLatin1(e));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The dialog: the extension is taken off the last part of the name only;
  // a new name is taken, an existing one asked about.
  host.names = {base(QStringLiteral("new.evt")), path(QStringLiteral("out.d/meter1")), base(QStringLiteral("old")),
                base(QStringLiteral("old.ana"))};
  EXPECT_EQ(component->SaveFile(), base(QStringLiteral("new")));
  EXPECT_EQ(component->SaveFile(), path(QStringLiteral("out.d/meter1")));
  EXPECT_TRUE(host.messages.isEmpty());
  host.answers = {EfmConverterHost::Answer::Cancel, EfmConverterHost::Answer::OK};
  EXPECT_EQ(component->SaveFile(), QString());
  EXPECT_EQ(component->SaveFile(), base(QStringLiteral("old")));
  EXPECT_EQ(host.messages, QStringList(2, QStringLiteral("Overwrite existing file?")));
  EXPECT_EQ(host.folders.value(0), appFolder);
  EXPECT_EQ(host.folders.value(1), QString());
  EXPECT_EQ(component->SaveFileName(), QString()) << "the dialog leaves the property alone";

  // A name the host sets replaces without a question; a second run on the
  // same name asks, and a declined question writes nothing.
  host.messages.clear();
  ASSERT_TRUE(convert(0, base(QStringLiteral("old"))));
  EXPECT_TRUE(host.messages.isEmpty());
  EXPECT_EQ(host.percents, (std::vector<int>{25, 25, 50, 75, 100}));
  const QVariant again = component->startConv();
  EXPECT_EQ(again.typeId(), QMetaType::Bool);
  EXPECT_EQ(host.messages, QStringList{QStringLiteral("Overwrite existing file?")});
}

// Whole runs: every file of an orifice run, byte for byte, in the C locale
// and in one with a decimal comma.
TEST_F(RozoComponent, AWholeRunGivesItsLinesInEveryLocale) {
  FlagshipEfm efm = site();
  efm.config(113, 1, 0, QStringLiteral("Z\u00e4hler 1"));
  efm.segment(3, {{0, QStringLiteral("114, 0, 28"), 134, 0}, {1, QStringLiteral("112, 0, 23"), 128, 0},
                  {2, QStringLiteral("113, 0, 26"), 128, 1}});
  efm.record(QDateTime(kFirst, QTime(0, 0)), {60, 0.6f, 25.5});
  efm.record(QDateTime(kFirst, QTime(1, 0)), {59.5, 0.6f, 26.125});
  efm.event({1, 1, QStringLiteral("113,0,12"), raw(kFirst, QTime(6, 0)), QStringLiteral("03/15/2024 06:00:00"), QStringLiteral("Param"),
             QStringLiteral("4.026"), QStringLiteral("4.1"), QStringLiteral("Pipe diameter")});
  efm.event({2, 2, QString(), raw(kFirst, QTime(7, 0)), QStringLiteral("03/15/2024 07:00:00"), QStringLiteral("Power"),
             QString(), QString(), QStringLiteral("Restart")});
  efm.alarm({1, QStringLiteral("103,0,3"), raw(kFirst, QTime(6, 30)), QStringLiteral("03/15/2024 06:30:00"), QStringLiteral("DP Hi Alarm"),
             QStringLiteral("251.5")});
  efm.alarm({2, QStringLiteral("101,0,3"), raw(kFirst, QTime(6, 31)), QStringLiteral("03/15/2024 06:31:00"), QStringLiteral("Other"),
             QStringLiteral("1")});
  const QString file = efm.write(path(QStringLiteral("site.efm")));
  const auto padded = [](QStringList fields, int count) {
    while (fields.size() < count) fields << QString();
    return fields.join(QLatin1Char(','));
  };
  const QString tag = QStringLiteral("Z\u00e4hler 1");
  QStringList ana1{tag, QStringLiteral("03/15/2024 00:00"), QString(), QStringLiteral("CO"), QString()};
  QStringList ana2 = ana1;
  ana2[1] = QStringLiteral("03/15/2024 01:00");
  for (QStringList* a : {&ana1, &ana2}) {
    for (int i = 6; i <= 53; ++i) *a << (i == 32 ? QStringLiteral("0.6") : QString());
  }
  const std::map<QString, QStringList> expected{
      {QStringLiteral(".evt"),
       {tag + QStringLiteral(",03/15/2024 06:00:00,PIPE_DIAMETER,4.1,4.026,1,Pipe diameter"),
        tag + QStringLiteral(",03/15/2024 07:00:00,,,,0,Power, Restart")}},
      {QStringLiteral(".arm"), {tag + QStringLiteral(",03/15/2024 06:30:00,0,DP Hi Alarm,251.5,")}},
      {QStringLiteral(".ana"), {ana1.join(QLatin1Char(',')), ana2.join(QLatin1Char(','))}},
      {QStringLiteral(".vol"),
       {padded({tag, QStringLiteral("03/14/2024 23:00"), QStringLiteral("03/15/2024 00:00"), QStringLiteral("60"), QStringLiteral("25.5")}, 74),
        padded({tag, QStringLiteral("03/15/2024 00:00"), QStringLiteral("03/15/2024 01:00"), QStringLiteral("59.5"), QStringLiteral("26.125")},
               74)}},
  };
  const QLocale before;
  const std::string cLocale = std::setlocale(LC_ALL, nullptr);
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(locale);
    if (locale.language() == QLocale::German) std::setlocale(LC_ALL, "de_DE.UTF-8");
    open(file);
    const QString out = base(locale.name());
    ASSERT_TRUE(convert(0, out)) << component->lastErrorText().toStdString();
    for (const auto& [extension, wanted] : expected) {
      EXPECT_EQ(lines(out + extension), wanted) << extension.toStdString() << " " << locale.name().toStdString();
      const QByteArray bytes = convtest::contents(out + extension);
      EXPECT_TRUE(bytes.startsWith("Z\xe4hler 1,")) << "Windows-1252 " << extension.toStdString();
    }
  }
  std::setlocale(LC_ALL, cLocale.c_str());
  QLocale::setDefault(before);
}

// The volumes of history that the program's own meter history templates
// set up, with the shipped rozo.mdb: the flow time, the corrected volume and
// the energy land in their positions (4, 10, 11) for an orifice and for a
// turbine run, the inputs in theirs.
TEST_F(RozoComponent, TheMeterHistoryTemplatesGiveFlowTimeVolumeAndEnergy) {
  struct Case {
    const char* templateTable;
    int meter, pointType, logical, station, segment;
    std::map<QString, double> values;  // by "point type,parameter"
    std::map<int, QString> positions;  // what each position must hold
  };
  const Case cases[] = {
      {"tHistoryDefAGA3_960", 0, 113, 0, 0, 3,
       {{"114,28", 60}, {"114,23", 1234.5}, {"114,0", 1234.5}, {"114,33", 987.25}, {"114,1", 987.25}, {"113,28", 350.5},
        {"113,30", 61.25}},
       {{4, "60"}, {10, "1234.5"}, {11, "987.25"}, {6, "350.5"}, {7, "61.25"}}},
      {"tHistoryDefAGA7_960", 2, 115, 1, 1, 4,
       {{"116,21", 59}, {"116,16", 2345.5}, {"116,0", 2345.5}, {"116,1", 876.5}, {"115,16", 410.75}, {"115,18", 55.5},
        {"116,8", 1.5}},
       {{4, "59"}, {10, "2345.5"}, {11, "876.5"}, {6, "410.75"}, {7, "55.5"}, {9, "1.5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateTable);
    const QList<QStringList> rows =
        testdb::rows(gKivDbFile(), QStringLiteral("SELECT PointType, Parameter, ArchiveType, AvgRateType FROM %1 ORDER BY HistoryDefID")
                                       .arg(QString::fromLatin1(c.templateTable)));
    ASSERT_FALSE(rows.isEmpty());
    std::vector<rozotest::HistoryPoint> points;
    std::vector<double> values;
    for (const QStringList& r : rows) {
      // A template row's logical: the station's for point type 112, else the meter's.
      const int logical = r.at(0) == QLatin1String("112") ? c.station : c.logical;
      points.push_back({static_cast<int>(points.size()), QStringLiteral("%1, %2, %3").arg(r.at(0)).arg(logical).arg(r.at(1)),
                        r.at(2).toInt(), r.at(3).toInt()});
      const auto v = c.values.find(r.at(0) + QLatin1Char(',') + r.at(1));
      values.push_back(v == c.values.end() ? 3.25 : v->second);
    }
    FlagshipEfm efm = site();
    efm.segment(c.segment, points);
    efm.record(QDateTime(kFirst, QTime(10, 0)), values);
    open(efm.write(path(QStringLiteral("templates.efm"))));
    const QString out = base(QString::fromLatin1(c.templateTable));
    ASSERT_TRUE(convert(c.meter, out)) << component->lastErrorText().toStdString();
    const QStringList vol = lines(out + QStringLiteral(".vol"));
    ASSERT_EQ(vol.size(), 1);
    const QStringList fields = vol.at(0).split(QLatin1Char(','));
    ASSERT_EQ(fields.size(), 74);
    for (const auto& [position, text] : c.positions) EXPECT_EQ(fields.at(position - 1), text) << "position " << position;
  }
}

// A reading the device logged without a value (stored as Null) is an empty
// item, never a zero; alone it makes no analysis line.
TEST_F(RozoComponent, AReadingWithoutAValueIsWrittenEmpty) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  FlagshipEfm efm = site();
  efm.segment(3, {{0, QStringLiteral("114, 0, 28"), 134, 0}, {1, QStringLiteral("112, 0, 26"), 128, 0},
                  {2, QStringLiteral("112, 0, 27"), 128, 0}});
  efm.record(QDateTime(kFirst, QTime(10, 0)), {none, none, 2.5});
  efm.record(QDateTime(kFirst, QTime(11, 0)), {0, none, none});
  open(efm.write(path(QStringLiteral("site.efm"))));
  ASSERT_TRUE(convert(0, base())) << component->lastErrorText().toStdString();
  const QStringList vol = lines(base(QStringLiteral("meter.vol")));
  ASSERT_EQ(vol.size(), 2);
  EXPECT_EQ(vol.at(0).split(QLatin1Char(',')).at(3), QString()) << "no flow time logged: " << vol.at(0).toStdString();
  EXPECT_EQ(vol.at(1).split(QLatin1Char(',')).at(3), QStringLiteral("0")) << "a logged zero stays";
  const QStringList ana = lines(base(QStringLiteral("meter.ana")));
  ASSERT_EQ(ana.size(), 1) << "the 11:00 readings hold no gas quality value";
  const QStringList fields = ana.at(0).split(QLatin1Char(','));
  EXPECT_EQ(fields.at(1), QStringLiteral("03/15/2024 10:00"));
  EXPECT_EQ(fields.at(5), QString()) << "position 6";
  EXPECT_EQ(fields.at(6), QStringLiteral("2.5")) << "position 7";
}

// A period that ends before it starts, or a lookup database that is empty
// or no database at all: refused with a message that says so, before any
// file is written.
TEST_F(RozoComponent, APeriodEndingBeforeItStartsIsRefused) {
  open(site().write(path(QStringLiteral("site.efm"))));
  EXPECT_FALSE(convert(0, base(), kLast, kFirst));
  EXPECT_EQ(component->lastErrorNumber(), 5);
  EXPECT_EQ(component->lastErrorText(),
            QStringLiteral("The period starts on 03/16/2024, after its end on 03/15/2024: nothing to convert."));
  EXPECT_TRUE(host.percents.empty());
  EXPECT_TRUE(QDir(path(QStringLiteral("out"))).isEmpty());
  // One day is a period.
  EXPECT_TRUE(convert(0, base(), kFirst, kFirst)) << component->lastErrorText().toStdString();
}

TEST_F(RozoComponent, ALookupDatabaseThatIsEmptyOrNoDatabaseIsNamed) {
  const QString rozo = QDir(appFolder).filePath(QStringLiteral("rozo.mdb"));
  const QString file = site().write(path(QStringLiteral("site.efm")));
  for (const QByteArray& contents : {QByteArray(), QByteArray("not a database at all, just some text", 37)}) {
    ASSERT_TRUE(QFile::remove(rozo));
    {
      QFile f(rozo);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(contents);
    }
    bool valid = true;
    EXPECT_TRUE(open(file, &valid).isEmpty());
    EXPECT_FALSE(valid);
    EXPECT_EQ(component->lastErrorNumber(), 1001) << contents.size();
    EXPECT_EQ(component->lastErrorText(),
              QStringLiteral("The lookup database ") + QDir::toNativeSeparators(rozo) + QStringLiteral(" is empty or not a database."))
        << contents.size();
    EXPECT_FALSE(convert(0, base()));
    EXPECT_TRUE(QDir(path(QStringLiteral("out"))).isEmpty());
  }
}

}  // namespace
