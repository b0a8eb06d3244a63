// The AGA/DET export of a DET file of five meter runs with full history:
// 30 history point slots a run, 840 periodic and 35 daily records of every
// slot (131,250 history rows), each value found by its time stamp and
// history point. Prints the records and values a second and the whole run's
// time (goal: within 2 s).
//
//   bench_det_history_export
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_dorvex.h"

namespace {

// The slot count has to agree with the fixed parameter range 10 to 39 inserted below. Periodic
// stamps are an hour apart and daily ones a day apart, so 840 and 35 span the same 35 days.
constexpr int kRuns = 5, kSlots = 30, kPeriodic = 840, kDaily = 35;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::optional<QString> prepared = bench::prepareDorvexFolder(dir);
  if (!prepared) return 1;
  const QString efm = *prepared;
  // Thirty slots of the meter point's parameters 10 to 39.
  if (!bench::execSql(QDir(dir.path()).filePath(QStringLiteral("Dorvex.mdb")),
                      QStringLiteral("DELETE FROM tHistPointLocations;"
                                     "INSERT INTO tHistPointLocations (HistPointType, Parameter, HistPointId, TagPointType, SearchType) "
                                     "WITH RECURSIVE n(p) AS (SELECT 10 UNION ALL SELECT p + 1 FROM n WHERE p < 39) "
                                     "SELECT 7, p, 0, 7, 0 FROM n;")))
    return 1;

  // Everything up to the COMMIT is one transaction, so SQLite does not commit each insert on its
  // own. The history headers get fixed ids, 1 for the periodic rows and 2 for the daily ones,
  // which the inserts into tHistoryData repeat.
  QString sql = QStringLiteral(
      "BEGIN;"
      "INSERT INTO tKivHeader (KivType, KivAddress, KivGroup) VALUES (2, 1, 2);"
      "INSERT INTO tFileInformation (FirmwareVersionAtCreate, FileType) VALUES ('W39001X    Ver1.20', 'efm');"
      "INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (1, 'LOI', '2026-03-10 14:30:00');"
      "INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, zeroblob(64), zeroblob(160));"
      "INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES (1, 15, 1, 4, '5');"
      "INSERT INTO tHistoryDataHeader (HistoryDataHeaderID, HistorySegmentID, HistoryTypeID) VALUES (1, 0, 1), (2, 0, 2);");
  // Each run is a point of type 7 with parameters 0 to 53: a tag in 0, a TLP text in 45 to 48, and
  // elsewhere the parameter's own number as text.
  for (int run = 1; run <= kRuns; ++run) {
    sql += QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                          "WITH RECURSIVE n(p) AS (SELECT 0 UNION ALL SELECT p + 1 FROM n WHERE p < 53) "
                          "SELECT 1, 7, %1, p, CASE WHEN p = 0 THEN 'Run %1' WHEN p BETWEEN 45 AND 48 THEN '0, 0, 0' "
                          "ELSE CAST(p AS TEXT) END FROM n;")
               .arg(run);
    for (int s = 0; s < kSlots; ++s) {
      // Ids run on without a gap across the runs, 1 to 150 (run 2, slot 0 gives 31), because the
      // history rows below simply count their point ids from 1.
      const int id = (run - 1) * kSlots + s + 1;
      // The TLP's point number counts from 0, though tConfigData counts runs from 1: id 31 gets
      // '7, 1, 10'.
      sql += QStringLiteral("INSERT INTO tHistoryPointParameters (HistoryPointID, HistorySegmentID, PointNumber, TLP, "
                            "ArchiveType) VALUES (%1, 0, %1, '7, %2, %3', 128);")
                 .arg(id)
                 .arg(run - 1)
                 .arg(10 + s);
    }
  }
  const int points = kRuns * kSlots;
  // Daily stamp ids start at 10001 to stay clear of the periodic ones, so kPeriodic must not
  // exceed 10000. Joining t with p gives every point a row at every stamp: 840 x 150 periodic and
  // 35 x 150 daily. A periodic value names its origin, point 31 at stamp 500 being 31.5.
  // QString::arg replaces only a % followed by digits, so the strftime formats pass through
  // untouched.
  sql += QStringLiteral(
             "INSERT INTO tTimeStamps (TimeStampID, TimeStamp) WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t "
             "WHERE i < %1) SELECT i, strftime('%Y-%m-%d %H:%M:%S', '2026-01-01', '+' || i || ' hours') FROM t;"
             "INSERT INTO tTimeStamps (TimeStampID, TimeStamp) WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t "
             "WHERE i < %2) SELECT 10000 + i, strftime('%Y-%m-%d 00:00:00', '2026-01-01', '+' || i || ' days') FROM t;"
             "INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) "
             "WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t WHERE i < %1), "
             "p(h) AS (SELECT 1 UNION ALL SELECT h + 1 FROM p WHERE h < %3) SELECT 1, h, i, h + i * 0.001 FROM t, p;"
             "INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) "
             "WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t WHERE i < %2), "
             "p(h) AS (SELECT 1 UNION ALL SELECT h + 1 FROM p WHERE h < %3) SELECT 2, h, 10000 + i, h FROM t, p;"
             "COMMIT;")
             .arg(kPeriodic)
             .arg(kDaily)
             .arg(points);
  if (!bench::execSql(efm, sql)) return 1;

  bench::QuietEfmHost host;
  dorvex::ctlDorvex component;
  const std::optional<double> run = bench::timeDorvexRun(component, host, dir, efm);
  if (!run) return 1;
  const double seconds = *run;
  const QFileInfo out(QDir(dir.path()).filePath(QStringLiteral("SITE.DET")));
  // A record is one time stamp of one run with all its slots: 5 x 875 = 4,375 records, or 131,250
  // values.
  const int records = kRuns * (kPeriodic + kDaily);
  const double values = static_cast<double>(records) * kSlots;
  std::printf("DET export: %d runs of %d slots, %d periodic and %d daily records each, %lld bytes\n", kRuns, kSlots,
              kPeriodic, kDaily, static_cast<long long>(out.size()));
  std::printf("whole run in %.3f s: %.0f records and %.0f values a second; %d progress reports, %d turns of events\n",
              seconds, records / seconds, values / seconds, host.reports, host.turns);
  std::printf("goal: within 2 s: %s\n", seconds <= 2.0 ? "met" : "NOT MET");
  // A missed goal shows only in the printed text; the exit code is 1 just when preparing the data
  // or the run itself fails.
  return 0;
}
