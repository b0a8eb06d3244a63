// The AGA/DET export of a flagship EFM file of five meter runs (three
// orifice, two turbine): 600 configuration rows translated through the
// shipped cross-reference, 240 alarms and 240 events of every kind, and the
// device-wide sections written. Prints the converted rows and the event
// records a second and the whole run's time (goal: within 0.2 s).
//
//   bench_flagship_export
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_dorvex.h"

// Builds one SQL script in memory, runs it against the prepared file and only then starts the
// timed export, so filling the file is not part of the measured time. The counts printed at the
// end are read from the component after its run. The exit code is 1 when the preparation, the
// script or the run fails; a missed time goal is only printed and still returns 0.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Declared before the component, so it is destroyed after it and the folder outlasts the export
  // that works in it.
  QTemporaryDir dir;
  const std::optional<QString> prepared = bench::prepareDorvexFolder(dir);
  if (!prepared) return 1;
  const QString efm = *prepared;

  // The whole fill is one transaction, closed by the COMMIT appended last. The configuration rows
  // below name header 1 literally, so the header inserted here has to receive that id.
  QString sql = QStringLiteral(
      "BEGIN;"
      "INSERT INTO tKivHeader (KivType, KivAddress, KivGroup) VALUES (6, 1, 2);"
      "INSERT INTO tFileInformation (FirmwareVersionAtCreate, FileType) VALUES ('W68001X    Ver3.30', 'efm');"
      "INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (1, 'LOI', '2026-03-10 14:30:00');"
      "INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, zeroblob(64), zeroblob(160));"
      "INSERT INTO tHistorySegmentParameters (HistorySegmentID, SegmentNumber, NumConfiguredPoints, PeriodicEntries, "
      "DailyEntries) VALUES (0, 0, 10, 840, 35), (1, 1, 20, 840, 35);");
  // Counts the configuration rows: 40 + 50 + 3 * 60 + 2 * 60 = 390 come from the fixed points,
  // leaving 210 for the analog inputs, which is five full inputs of 40 and ten rows of a sixth.
  int rows = 0;
  // Appends to the script and does not touch the database. The value goes between the quotes
  // unescaped, so it must hold no apostrophe.
  const auto row = [&](int type, int point, int parameter, const QString& value) {
    sql += QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                          "VALUES (1, %1, %2, %3, '%4');")
               .arg(type)
               .arg(point)
               .arg(parameter)
               .arg(value);
    ++rows;
  };
  for (int p = 0; p < 40; ++p) row(91, 1, p, p == 2 ? QStringLiteral("North Well") : QString::number(p % 3));
  row(112, 1, 0, QStringLiteral("Station 1"));
  row(112, 1, 12, QStringLiteral("1"));
  for (int p = 13; p < 61; ++p) row(112, 1, p, QString::number(p * 0.5));
  // The four parameters given as 103,n,14 point run n at analog input n, whose rows the filling
  // loop further down adds.
  for (int n = 1; n <= 3; ++n) {
    for (int p = 0; p < 60; ++p)
      row(113, n, p, p == 0 ? QStringLiteral("Orifice %1").arg(n)
                     : p == 11 ? QStringLiteral("0")
                     : (p == 24 || p == 25 || p == 27 || p == 29) ? QStringLiteral("103,%1,14").arg(n)
                                                                  : QString::number(p % 2));
  }
  for (int n = 1; n <= 2; ++n) {
    for (int p = 0; p < 60; ++p)
      row(115, n, p, p == 0 ? QStringLiteral("Turbine %1").arg(n)
                     : p == 10 ? QStringLiteral("0")
                     : (p == 13 || p == 15 || p == 17) ? QStringLiteral("105,%1,13").arg(n)
                                                       : QString::number(p % 2));
  }
  // The analog inputs fill the file up to 600 rows.
  for (int n = 1; rows < 600; ++n)
    for (int p = 0; p < 40 && rows < 600; ++p)
      row(103, n, p, p == 0 ? QStringLiteral("AI %1").arg(n) : QString::number(p % 2));
  // Minutes repeat every 60 alarms: alarms 7 and 67 both get 14:07:00, with the values 7.5 and
  // 67.5.
  for (int i = 0; i < 240; ++i)
    sql += QStringLiteral("INSERT INTO tAlarms (AlarmIndex, AlarmType, AlarmCode, AlarmTime, Tag, Value) "
                          "VALUES (%1, 1, 2, '3/10/2026 14:%2:00', 'Alarm %1', '%1.5');")
               .arg(i)
               .arg(i % 60, 2, 10, QLatin1Char('0'));
  // Type, code, TLP, then the old and new value parted by a bar; "|12.5" is an empty old value and
  // a new one of 12.5.
  const char* kinds[][4] = {{"1", "0", "113,0,4", "Disabled|Enabled"}, {"1", "0", "112,0,3", "AGA8 Gross1|AGA8 Gross2"},
                            {"3", "0", "", "|12.5"},                    {"0", "249", "113,0,4", "|"},
                            {"5", "0", "", "|"},                        {"1", "0", "103,0,2", "0|1"}};
  // The six kinds take turns, so each gives 40 of the 240 events.
  for (int i = 0; i < 240; ++i) {
    const auto& k = kinds[i % 6];
    const QStringList values = QString::fromLatin1(k[3]).split(QLatin1Char('|'));
    sql += QStringLiteral("INSERT INTO tEvents (EventIndex, EventType, EventCode, EventTLP, EventTime, OperatorId, "
                          "OldValue, NewValue, Description) VALUES (%1, %2, %3, '%4', '3/10/2026 14:30:00', 'LOI', "
                          "'%5', '%6', '2026-03-10 14:00:00');")
               .arg(i)
               .arg(QString::fromLatin1(k[0]), QString::fromLatin1(k[1]), QString::fromLatin1(k[2]), values.value(0),
                    values.value(1));
  }
  sql += QStringLiteral("COMMIT;");
  if (!bench::execSql(efm, sql)) return 1;

  bench::QuietEfmHost host;
  dorvex::ctlDorvex component;
  const std::optional<double> run = bench::timeDorvexRun(component, host, dir, efm);
  if (!run) return 1;
  const double seconds = *run;
  const int converted = component.converted971().mrsConvertedConfig.count();
  std::printf("flagship export: %d configuration rows, 5 runs (%d orifice, %d turbine), 240 alarms, 240 events\n", rows,
              component.converted971().gNumOrificeRuns, component.converted971().gNumTurbineRuns);
  // Every rate divides by the whole run's time, not by that of its own stage; 480 is the alarms
  // and events together. A run of 0.2 s would print 3000 configuration rows and 2400 records a
  // second.
  std::printf("whole run in %.3f s: %.0f configuration rows and %.0f converted rows a second, %.0f alarm and "
              "event rows a second\n",
              seconds, rows / seconds, converted / seconds, 480 / seconds);
  std::printf("goal: within 0.2 s: %s\n", seconds <= 0.2 ? "met" : "NOT MET");
  return 0;
}
