// Data logger files benchmark: a simulated Kiv960 whose data logger keeps a
// data file of 200 KB (12,800 records of 16 bytes) in its first segment,
// throttled to a serial line rate over a real pseudo-terminal; the data
// logger window opened on it as its screen opens it, its View Data page
// chosen, every point checked and the whole file read into a history window.
// It prints the requests the read makes against the least (the file in the
// fewest chunks of whole records, the binary search's stamp reads and the two
// stamps of the file's information), the time taken against the wire time
// of its frames (10 bits a byte) and the processor's share.
//
//   bench_data_logger_files [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cmath>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "devfiles/frm_data_logger.h"
#include "formkit/common_handlers.h"
#include "logview/frm_history_display_960.h"
#include "sim_data_logger_files.h"
#include "sim_device.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kRecords = 12800;
constexpr quint32 kFirstStamp = 1796083200u;  // 1 December 2026

namespace dl = kivsim::dlfile;

void bigFile(kivsim::Device& device, kivsim::PointStore&) {
  auto files = std::make_shared<kivsim::DataLoggerFiles>();
  const std::vector<dl::Point> points{{103, 0, 21, 7, 1, 0}, {103, 1, 21, 7, 2, 0}, {103, 0, 21, 3, 3, 0}};
  files->add(0, "DLOG0.dsc", dl::description(points));
  files->add(0, "DLOG0_0001.dat", dl::dataFile(kRecords, kFirstStamp, 10, [](int r) {
               return std::vector{dl::f32(static_cast<float>(r) * 0.5f), dl::f32(1.25f), dl::be32(static_cast<quint32>(r))};
             }));
  kivsim::installDataLoggerFiles(device, files);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_data_logger_files");
  int baud = 19200;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_data_logger_files [--baud RATE]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_data_logger_files", sandbox.databases, baud, QStringLiteral("logger-960"), bigFile)) return 1;

  auto* form = new frmDataLogger();
  form->mParentView = device.online.view;
  form->Setup();
  if (!ui::isFormLoaded(QStringLiteral("frmDataLogger"))) {
    std::fprintf(stderr, "bench_data_logger_files: the window did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  form->control<ui::TabStrip>(QStringLiteral("SSTab"), 0).setTab(2);
  QCoreApplication::processEvents();
  ui::TreeView& files = form->tvDataFiles();
  ui::TreeView& points = form->tvDataFilePoints();
  if (files.Nodes.Count() < 2 || points.Nodes.Count() < 2) {
    std::fprintf(stderr, "bench_data_logger_files: the file or its points are not listed\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  files.setSelectedItem(files.Nodes(2));
  points.Nodes(1).item()->setCheckState(0, Qt::Checked);
  QCoreApplication::processEvents();
  const auto moment = [](qint64 t) { return QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).addSecs(t); };
  for (const auto& [date, time, t] : {std::tuple{"dtpStartDate", "dtpStartTime", qint64{kFirstStamp} - 60},
                                      std::tuple{"dtpEndDate", "dtpEndTime", qint64{kFirstStamp} + 10 * kRecords}}) {
    form->datePicker(QString::fromLatin1(date)).setValue(moment(t));
    form->datePicker(QString::fromLatin1(time)).setValue(moment(t));
  }
  const int length = 16, chunk = 231 / length * length;
  const qint64 size = qint64{kRecords} * length;
  const int chunks = static_cast<int>((size + chunk - 1) / chunk);
  const int search = static_cast<int>(std::floor(std::log2(kRecords))) + 1;
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  form->cmdButtonClick(10);
  const double seconds = t.wallSeconds();
  const double cpu = t.cpuPercent();
  const double wire = device.wireSeconds(kBitsPerByte);
  const int made = static_cast<int>(device.requests().size());
  frmHistoryDisplay_960* viewer = form->lastViewer();
  const int rows = viewer ? viewer->grid().Rows() - 1 : 0;
  std::printf("device: Kiv960, a data file of %lld bytes, %d records (%d baud)\n", static_cast<long long>(size), kRecords,
              baud);
  std::printf("reading it: requests made %d, least %d (%d chunks of %d bytes, %d search reads, 2 information stamps); "
              "rows %d\n",
              made, chunks + search + 2, chunks, chunk, search, rows);
  std::printf("taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken\n", seconds, wire,
              wire > 0 ? seconds / wire : 0.0, cpu);
  std::printf("goals: requests made at most the least, ratio within 1.05, processor at most 5 %%\n");
  sandbox.printMessages();
  const bool ok = rows == kRecords && made <= chunks + search + 2;
  if (viewer) viewer->Unload();
  form->cmdButtonClick(kButtonCancel);
  device.stop();
  return ok ? 0 : 1;
}
