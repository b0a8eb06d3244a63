// Configuration print benchmark: the save benchmark's flagship device (a
// simulated Kiv960 of realistic size) is saved into a configuration file, and
// the print's records are built from that file for every point, parameter
// and point type it holds, as a certified print builds them. It prints the
// records, the parameters they hold and the time taken. Goal: within a
// second for a file of several hundred points.
//
//   bench_print [--baud RATE] [--points N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "app/clock.h"
#include "app/settings.h"
#include "bench_databases.h"
#include "bench_sandbox.h"
#include "bench_flagship.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "transfer/config_print_report.h"
#include "ui/interaction.h"

namespace {

// Every point of every point type the view counts, with every parameter.
std::vector<configprint::PrintSelection> everything(clsView& view, int& points) {
  std::map<int, std::vector<qint16>> parameters;
  db::Recordset rs = view.ConfigData()->rsKivParameters->Clone();
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    parameters[rs.Fields(QStringLiteral("PointType")).Value().toString().toInt()].push_back(
        qint16(rs.Fields(QStringLiteral("Parameter")).Value().toString().toInt()));
  std::vector<configprint::PrintSelection> out;
  points = 0;
  for (const auto& [pt, list] : parameters) {
    const qint16 n = view.Config()->NumPoints(qint16(pt), true);
    if (n <= 0) continue;
    configprint::PrintSelection s{qint16(pt), {}, list};
    for (qint16 k = 1; k <= n; ++k) s.Points.push_back(k);
    points += n;
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_print");
  const std::optional<bench::FlagshipArgs> parsed = bench::readFlagshipArgs(qapp.arguments(), "bench_print");
  if (!parsed) return 2;
  const QString& databases = sandbox.databases;
  if (!sandbox.copyDeviceDatabases()) return 1;
  app::session().setAccessLevel(5);
  bench::FlagshipSession session("bench_print");
  // The print reads a file; the line's rate only slows the save before it.
  if (!session.start(databases, std::max(parsed->baud, 115200), parsed->pointsPerType)) return 1;
  const QString file = sandbox.file(QStringLiteral("bench.960"));
  if (!session.saveAll(file)) {
    std::fprintf(stderr, "bench_print: the configuration was not saved\n");
    session.stop();
    return 1;
  }
  int points = 0;
  const std::vector<configprint::PrintSelection> selection = everything(*session.view, points);
  db::Connection cn(file, db::OpenMode::ReadOnly);
  bench::CpuClock clock;
  clock.start();
  const report::Records records = configprint::buildRecords(*session.view, selection, cn);
  const double seconds = clock.wallSeconds();
  const double cpuPercent = clock.cpuPercent();
  int values = 0;
  for (int i = 0; i < records.count(); ++i)
    values += 1 + !records.value(i, QStringLiteral("ParmNum_1")).isEmpty();
  std::printf("points %d, point types %zu, records %d, parameters %d\n", points, selection.size(), records.count(), values);
  std::printf("built in %.3f s, processor %.1f %% of the time taken\n", seconds, cpuPercent);
  std::printf("goal: within 1 s for several hundred points\n");
  session.stop();
  return seconds <= 1.0 ? 0 : 1;
}
