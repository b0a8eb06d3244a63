// ROZO conversions by Brennic.so as the program loads it, into the four
// files. One month: an orifice run with ten history points logged hourly
// for 31 days (744 time stamps, 7,440 values), 3,000 events and 600 alarms,
// the whole month converted (goal: within a second). One day of a year: the
// same run logged hourly for 366 days (8,784 time stamps, 87,840 values),
// one day of it converted (goal: within 0.2 s, the host's events turning
// at least every 50 ms). Prints the times, the records read a second and
// the turns of the host's events.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench_databases.h"
#include "collect/efm_converter.h"

namespace {

// Runs a whole batch of statements in one call. SQLite stops at the first that fails and hands
// back a message it allocated itself, so the message goes back through sqlite3_free, which accepts
// null when there was no error.
bool exec(sqlite3* db, const QString& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) std::fprintf(stderr, "bench_rozo_conversion: %s\n", message ? message : "?");
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

// Seconds since 1970 taken from the date and clock fields as written, with no time zone applied,
// so the raw number agrees with the text time stored beside it on any machine. Midnight on 1
// January 2024 is 19,723 days, or 1,704,067,200.
qint64 raw(const QDateTime& t) { return QDate(1970, 1, 1).daysTo(t.date()) * 86400 + t.time().msecsSinceStartOfDay() / 1000; }

// Also the row count of the point table in makeFile and a factor in the record total main prints,
// so a change here needs matching rows there.
constexpr int kPoints = 10;

// An EFM file of one orifice run logging hourly from `first` for `days`
// days, with `events` events and `alarms` alarms spread over the first 31.
bool makeFile(const QString& efm, const QString& db960, const QDate& first, int days, int events, int alarms) {
  // QFile::copy refuses to overwrite, so an existing file has to go first.
  QFile::remove(efm);
  if (!QFile::copy(db960, efm)) return false;
  // The copy inherits the permissions of its source; a read-only template would otherwise make the
  // inserts fail.
  QFile::setPermissions(efm, QFile::ReadOwner | QFile::WriteOwner);
  const int stamps = days * 24;
  sqlite3* db = nullptr;
  sqlite3_open(QFile::encodeName(efm).constData(), &db);
  // One transaction around all the inserts: the year file has over 96,000 history rows, and
  // committing each separately would make the setup far slower than the conversions measured.
  QStringList sql{QStringLiteral("BEGIN"),
                  QStringLiteral("INSERT INTO tKivHeader (KivType, KivAddress, KivGroup) VALUES (6, 1, 2)"),
                  QStringLiteral("INSERT INTO tFileInformation (FirmwareVersionAtCreate, FileType) VALUES ('W68001X    Ver3.30', 'efm')"),
                  QStringLiteral("INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (1, 'LOI', '2024-02-01 08:00:00')"),
                  QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES "
                                 "(1, 113, 1, 0, 'Meter 1'), (1, 113, 1, 11, '0'), (1, 113, 1, 21, '1'), (1, 113, 1, 24, '103,2,0'), "
                                 "(1, 113, 1, 25, '103,0,0'), (1, 113, 1, 27, '103,1,0'), (1, 113, 1, 29, '106,0,0'), "
                                 "(1, 112, 1, 12, '3'), (1, 112, 1, 21, '1'), (1, 112, 1, 24, '1')"),
                  QStringLiteral("INSERT INTO tHistorySegmentParameters (HistorySegmentID, SegmentNumber, NumConfiguredPoints) VALUES (1, 3, %1)").arg(kPoints),
                  QStringLiteral("INSERT INTO tHistoryDataHeader (HistoryDataHeaderID, HistoryHeaderID, HistorySegmentID, HistoryTypeID) VALUES (1, 1, 1, 1)")};
  // For each point: its TLP, archive type and average rate type, as text pasted into the insert
  // below.
  const char* tlps[kPoints][3] = {{"114, 0, 28", "134", "0"}, {"113, 0, 26", "128", "1"}, {"113, 0, 28", "128", "1"},
                                  {"113, 0, 30", "128", "1"}, {"114, 0, 4", "128", "1"},  {"114, 0, 12", "128", "1"},
                                  {"114, 0, 23", "134", "0"}, {"114, 0, 33", "134", "0"}, {"112, 0, 22", "128", "0"},
                                  {"112, 0, 23", "128", "0"}};
  // PointNumber counts from 0 but HistoryPointID from 1; the tHistoryData rows below use the same
  // p + 1 to refer to these points.
  for (int p = 0; p < kPoints; ++p)
    sql << QStringLiteral("INSERT INTO tHistoryPointParameters (HistoryPointID, HistorySegmentID, PointNumber, TLP, ArchiveType, AvgRateType) "
                          "VALUES (%1, 1, %2, '%3', %4, %5)").arg(p + 1).arg(p).arg(QString::fromLatin1(tlps[p][0]),
                                                                                   QString::fromLatin1(tlps[p][1]),
                                                                                   QString::fromLatin1(tlps[p][2]));
  // The first stamp is 01:00, so the last hour of a day is stamped 00:00 on the next: the 744
  // stamps of January end at midnight on 1 February.
  const QDateTime start(first, QTime(1, 0));
  for (int s = 0; s < stamps; ++s) {
    sql << QStringLiteral("INSERT INTO tTimeStamps (TimeStampID, TimeStamp) VALUES (%1, '%2')")
               .arg(s + 1).arg(start.addSecs(3600LL * s).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Values rise by 1 a point and 0.25 an hour, so neighbours differ: point index 2 at the fifth
    // stamp holds 100 + 2 + 1 = 103.
    for (int p = 0; p < kPoints; ++p)
      sql << QStringLiteral("INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) VALUES (1, %1, %2, %3)")
                 .arg(p + 1).arg(s + 1).arg(100.0 + p + s * 0.25);
  }
  const char* eventTlps[] = {"112,0,26", "112,0,27", "113,0,12", "103,0,17", "101,0,3"};
  for (int e = 0; e < events; ++e) {
    // 890 seconds apart, 3,000 events just fit in the month: the last falls 2,669,110 seconds in,
    // at 21:25:10 on 31 January. More events or a wider step would spill past the range the month
    // run converts.
    const QDateTime at = QDateTime(first, QTime(0, 0)).addSecs(e * 890LL);
    sql << QStringLiteral("INSERT INTO tEvents (EventIndex, EventType, EventCode, EventTLP, EventTimeRaw, EventTime, Type, OperatorId, "
                          "OldValue, NewValue, Description) VALUES (%1, %2, 0, '%3', %4, '%5', 'Param', 'LOI', '1', '%6', 'change')")
               .arg(e + 1).arg(e % 7 == 0 ? 2 : 1).arg(QString::fromLatin1(eventTlps[e % 5])).arg(raw(at))
               .arg(at.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"))).arg(e * 0.5);
  }
  for (int a = 0; a < alarms; ++a) {
    // The same fit for 600 alarms: the last is at 12:36:40 on 31 January.
    const QDateTime at = QDateTime(first, QTime(0, 30)).addSecs(a * 4400LL);
    sql << QStringLiteral("INSERT INTO tAlarms (AlarmIndex, AlarmType, AlarmCode, AlarmTLP, AlarmTimeRaw, AlarmTime, Value, Description) "
                          "VALUES (%1, 1, 1, '%2', %3, '%4', '%5', 'Hi Alarm')")
               .arg(a + 1).arg(a % 2 ? QStringLiteral("103,0,3") : QStringLiteral("101,0,3")).arg(raw(at))
               .arg(at.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"))).arg(a);
  }
  sql << QStringLiteral("COMMIT");
  // A failed statement ends the batch before COMMIT, and closing the connection then rolls the
  // open transaction back, leaving a bare copy of the template.
  const bool ok = exec(db, sql.join(QStringLiteral(";\n")));
  sqlite3_close(db);
  return ok;
}

// A host that only counts the turns of its events and the longest time
// between two of them (or a progress report), from the start of the
// conversion run to its end.
class Host : public EfmConverterHost {
 public:
  // Answers at once, so a question from the converter cannot stall an unattended run.
  Answer messageBox(const QString&, Buttons, Icon) override { return Answer::Cancel; }
  QString openFileName(const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&) override { return {}; }
  // Ends the current gap without adding to the count of turns.
  void progress(int) override { turn(); }
  void processEvents() override {
    ++turns;
    turn();
  }
  void start() {
    clock.start();
    last = 0;
    longest = 0;
    turns = 0;
  }
  // Closes the last gap, from the final turn to the end of the run; without it a long silent
  // finish would go unnoticed.
  void finish() { turn(); }
  void turn() {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  }
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  int turns = 0;
};

struct Run {
  bool ok = false;
  double seconds = 0;
  qint64 lines = 0;
};

// Opens an EFM file and converts one date range. The time includes opening the file, while the
// host's gaps are measured only from just before startConv.
Run convert(EfmConverter& rozo, Host& host, const QString& folder, const QString& efm, const QDate& first, const QDate& last) {
  Run run;
  QElapsedTimer timer;
  timer.start();
  rozo.setAppPath(folder);
  rozo.setEfmFileName(efm);
  QStringList meters;
  bool valid = false;
  rozo.EfmFileOpen(meters, valid);
  rozo.setStartDate(first);
  rozo.setEndDate(last);
  rozo.setSaveFileName(QDir(folder).filePath(QStringLiteral("Meter 1")));
  rozo.setMeterNumber(0);
  host.start();
  const QVariant result = rozo.startConv();
  run.seconds = timer.nsecsElapsed() / 1e9;
  host.finish();
  // Only an explicit false counts as failure; a result of another type passes. An invalid file is
  // reported here too, after the conversion has been tried.
  if (!valid || (result.typeId() == QMetaType::Bool && !result.toBool())) {
    std::fprintf(stderr, "bench_rozo_conversion: %d %s\n", rozo.lastErrorNumber(), qPrintable(rozo.lastErrorText()));
    return run;
  }
  // Counted after the time is taken, so reading the output back costs the result nothing. Both
  // runs use the same base name, so the count must come before the next conversion. A file that
  // cannot be opened adds no lines.
  for (const char* e : {".evt", ".arm", ".ana", ".vol"}) {
    QFile f(QDir(folder).filePath(QStringLiteral("Meter 1") + QString::fromLatin1(e)));
    f.open(QIODevice::ReadOnly);
    run.lines += f.readAll().count('\n');
  }
  run.ok = true;
  return run;
}

}  // namespace

// Returns 0 when the goals are met, 1 when the setup or a conversion fails, and 2 when both
// conversions work but miss a goal.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!bench::copyDatabases("bench_rozo_conversion", dir.path(),
                            {QStringLiteral("kiv.mdb"), QStringLiteral("db960.mdb"), QStringLiteral("rozo.mdb")}))
    return 1;
  const QString db960 = QDir(dir.path()).filePath(QStringLiteral("db960.mdb"));
  const QString month = QDir(dir.path()).filePath(QStringLiteral("month.efm"));
  const QString year = QDir(dir.path()).filePath(QStringLiteral("year.efm"));
  constexpr int kEvents = 3000, kAlarms = 600;
  const QDate first(2024, 1, 1);
  // The year file's events and alarms all lie in January too, so the July day converted later has
  // none of its own.
  if (!makeFile(month, db960, first, 31, kEvents, kAlarms) || !makeFile(year, db960, first, 366, kEvents, kAlarms)) return 1;

  QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins/Brennic.so")));
  using Factory = void* (*)(const char*, const char*);
  // Resolving loads the library if needed, so a missing file and a missing symbol both end in the
  // null check below.
  const auto factory = reinterpret_cast<Factory>(library.resolve("vantrel_create_component"));
  if (!factory) {
    std::fprintf(stderr, "bench_rozo_conversion: %s\n", qPrintable(library.errorString()));
    return 1;
  }
  // The factory returns an untyped pointer; the cast relies on the interface name passed in
  // matching EfmConverter.
  std::unique_ptr<EfmConverter> rozo(static_cast<EfmConverter*>(factory("Brennic.ROZO", EfmConverter::kInterface)));
  Host host;
  rozo->setHost(&host);

  const int kStamps = 31 * 24;
  const Run whole = convert(*rozo, host, dir.path(), month, first, QDate(2024, 1, 31));
  if (!whole.ok) return 1;
  // 744 x 10 values plus 3,600 events and alarms make 11,040 records; the time stamps are not
  // counted.
  const qint64 records = qint64(kStamps) * kPoints + kEvents + kAlarms;
  std::printf("bench_rozo_conversion: a month of one meter (%d time stamps of %d points, %d events, %d alarms)\n", kStamps,
              kPoints, kEvents, kAlarms);
  std::printf("  %.3f s, %lld records read, %.0f records a second, %lld lines written, %d turns of the host's events, "
              "longest %.1f ms between (goal: within 1 s)\n",
              whole.seconds, static_cast<long long>(records), records / whole.seconds, static_cast<long long>(whole.lines),
              host.turns, host.longest / 1e6);
  // Kept now because the next conversion restarts the host and clears its longest gap.
  const double wholeLongest = host.longest / 1e6;

  // Mid-year, with about half the stamps on either side, so the time shows what the rest of the
  // file costs a short range.
  const QDate day(2024, 7, 1);
  const Run one = convert(*rozo, host, dir.path(), year, day, day);
  if (!one.ok) return 1;
  std::printf("bench_rozo_conversion: one day of a year-long file (%d time stamps of %d points)\n", 366 * 24, kPoints);
  std::printf("  %.3f s, %lld lines written, %d turns of the host's events, longest %.1f ms between "
              "(goal: within 0.2 s, the events turning at least every 50 ms)\n",
              one.seconds, static_cast<long long>(one.lines), host.turns, host.longest / 1e6);
  // The 50 ms limit on gaps applies to the month as well, though its printed goal names only the
  // second.
  const bool met = whole.seconds <= 1.0 && wholeLongest <= 50 && one.seconds <= 0.2 && host.longest / 1e6 <= 50;
  return met ? 0 : 2;
}
