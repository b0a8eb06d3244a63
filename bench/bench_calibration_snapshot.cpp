// Calibration snapshot benchmark: a simulated Kiv960 with orifice meter runs
// on analog inputs, throttled to a serial line rate over a real
// pseudo-terminal. A calibration report file is made as the calibrating
// forms make it, then the configuration snapshot the calibration dialog
// writes when its run ends is taken for orifice meter run 1 and its
// differential pressure input: the meter run, its companion point, the
// device point and the input, one whole-point read each (two for a point
// whose values need two replies). It prints the requests against those and
// the time taken against the wire time of every frame (10 bits a byte);
// goals: no read beyond those, time within 1.05 of the wire time.
//
//   bench_calibration_snapshot [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "db/connection.h"
#include "forms/calibration/calibration_report.h"

namespace {

constexpr int kBitsPerByte = 10;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_calibration_snapshot");

  const int baud = bench::baudArgument(qapp.arguments(), 19200, "bench_calibration_snapshot");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_calibration_snapshot", sandbox.databases, baud, QStringLiteral("metercal-960-3.20")))
    return 1;

  const QString path = QDir(sandbox.databases).filePath(QStringLiteral("snapshot.960"));
  std::optional<CalibrationReport> report = createCalibrationReport(
      *device.online.view, path, QStringLiteral("Sales Mtr"), QStringLiteral("Orifice meter"), [] { return true; });
  if (!report) {
    std::fprintf(stderr, "bench_calibration_snapshot: the report file could not be made\n");
    sandbox.printMessages();
    device.stop();
    return 1;
  }
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  const bool saved = calreport::SaveMeterConfiguration(*report->connection, *device.online.view, 113, 1, 103, 1,
                                                       QStringLiteral("frmCalibrate_230"));
  const double seconds = t.wallSeconds();
  const double processor = t.cpuPercent();
  const QList<QByteArray> requests = device.requests();
  // Whole-point reads by point type: a point whose values do not fit one reply takes more than one.
  int wholePoints = 0;
  QList<int> pointTypes;
  for (const QByteArray& r : requests)
    if (r.size() > 6 && static_cast<quint8>(r[4]) == 167) {
      ++wholePoints;
      if (!pointTypes.contains(static_cast<quint8>(r[6]))) pointTypes << static_cast<quint8>(r[6]);
    }
  const double wire = device.wireSeconds(kBitsPerByte);
  const qint64 rows =
      report->connection->scalar(QStringLiteral("SELECT count(*) FROM tConfigData")).toLongLong();
  std::printf("device: Kiv960, orifice meter 1 with its differential pressure input (%d baud)\n", baud);
  std::printf("requests: %d (%d whole-point reads of %d points; least: one a point, two for a point\n"
              "  whose values need two replies), %lld parameters stored\n",
              static_cast<int>(requests.size()), wholePoints, static_cast<int>(pointTypes.size()),
              static_cast<long long>(rows));
  std::printf("taken %.3f s, wire time %.3f s, ratio %.3f, processor %.1f %% of the time taken\n", seconds, wire,
              wire > 0 ? seconds / wire : 0.0, processor);
  std::printf("goals: the four points read in the least requests, ratio at most 1.05\n");
  sandbox.printMessages();
  report->connection->close();
  device.stop();
  return saved && pointTypes.size() == 4 ? 0 : 1;
}
