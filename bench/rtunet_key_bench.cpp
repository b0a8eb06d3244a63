// RTU network benchmark: the Encryption tab and the printed Import-Export
// List of the network window, on a simulated Kiv960L access point with a
// 256-bit key throttled to a serial line rate over a real pseudo-terminal.
//
// 1. The key's read (GetEncryptionKey: the eight words in one list read) and
//    its write (SetEncryptionKey: the eight words in one list write), five
//    times each: the requests of each (goal: exactly one, nothing more) and
//    the time against the wire time of its frames (goal: at most 1.05).
// 2. Apply: the write, then the access point's warm start and reconnect,
//    counted apart from the key's own request.
// 3. The report of an Import-Export List of 500 rows laid out (goal: within
//    1 s; no request).
//
//   bench_rtunet_key [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QByteArray>
#include <cstdio>

#include "app/program_session.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "link/frame.h"
#include "report/report.h"
#include "rtunet/ar_rtu_net_config.h"
#include "rtunet/frm_rtu_network.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kListRead = 180;
constexpr int kListWrite = 181;
constexpr int kReportRows = 500;

struct Counted {
  int reads = 0, writes = 0, other = 0;
};

Counted count(const QList<QByteArray>& requests) {
  Counted c;
  for (const QByteArray& q : requests) {
    const int op = static_cast<std::uint8_t>(q[frame::kPosOpcode]);
    if (op == kListRead) ++c.reads;
    else if (op == kListWrite) ++c.writes;
    else ++c.other;
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_key");
  int baud = 9600;
  int seconds = 1;  // not used: nothing here runs for a while
  if (!bench::readScanArguments(qapp.arguments(), "bench_rtunet_key", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_rtunet_key", sandbox.databases, baud, QStringLiteral("rtunet-ap-960l-1.50"))) return 1;
  // A user who may see and change the key.
  app::session().setAccessLevel(3);

  auto* form = new frmRtuNetwork;
  ui::FormRef<frmRtuNetwork> f(form);
  form->mParentView = device.online.view;
  if (!form->ShowTheForm() || !f || form->encryptionKeySize() != 2 || form->TextBox(37).Text().size() != 8) {
    std::fprintf(stderr, "bench_rtunet_key: the window did not open on a 256-bit key\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  form->SSTab().setTab(frmRtuNetwork::kEncryptionTab);
  std::printf("device: Kiv960L 1.50 access point, 256-bit key, at %d baud\n", baud);

  bool alone = true;
  for (const char* what : {"read", "write"}) {
    const bool read = what[0] == 'r';
    bench::RunFigures figures;
    for (int r = 0; r < 5; ++r) {
      device.clearRequests();
      bench::CpuClock t;
      t.start();
      if (read) form->GetEncryptionKey(2);
      else form->SetEncryptionKey();
      const double taken = t.wallSeconds();
      const double wire = device.wireSeconds(kBitsPerByte);
      const Counted c = count(device.requests());
      const bool one = read ? (c.reads == 1 && c.writes == 0 && c.other == 0)
                            : (c.writes == 1 && c.reads == 0 && c.other == 0);
      alone = alone && one;
      const double ratio = wire > 0 ? taken / wire : 0;
      figures.add(ratio, t.cpuPercent());
      if (r == 0)
        std::printf("key %s: %d list reads, %d list writes, %d other requests (goal: one, nothing more); "
                    "%.3f s against wire %.3f s: %.3f\n",
                    what, c.reads, c.writes, c.other, taken, wire, ratio);
    }
    std::printf("key %s: median %.3f, at most %.3f of its wire time (goal: at most 1.05); processor median %.1f %%\n",
                what, figures.medianRatio(), figures.worstRatio(), figures.medianCpu());
  }

  // Apply: the key's write, then the warm start and the reconnect.
  device.clearRequests();
  bench::CpuClock a;
  a.start();
  form->cmdButtonClick(63);
  const Counted applied = count(device.requests());
  std::printf("apply: %lld requests (%d list writes, %d list reads, %d other: the key's one write, the warm start, "
              "the reconnect and the tab read again), %.2f s, processor %.1f %%\n",
              static_cast<long long>(device.requests().size()), applied.writes, applied.reads, applied.other,
              a.wallSeconds(), a.cpuPercent());

  // The printed list of 500 rows.
  ui::Grid& grid = form->control<ui::Grid>(QStringLiteral("ImportExportGrid"));
  grid.setRows(kReportRows + 1);
  for (int r = 1; r <= kReportRows; ++r) {
    const QStringList cells{QString::number(r),
                            QStringLiteral("%1 - RTU %1").arg(1 + r % 24),
                            QStringLiteral("103,%1,21").arg(r % 32 + 1),
                            QStringLiteral("FLOW %1").arg(r),
                            QStringLiteral("%1 - RTU %1").arg(1 + (r + 7) % 24),
                            QStringLiteral("SFP 1, Data%1").arg(r % 20 + 1),
                            r % 3 ? QStringLiteral("Enabled") : QStringLiteral("Disabled"),
                            QString::number(r * 0.25)};
    for (int c = 0; c < cells.size(); ++c) grid.setTextMatrix(r, c, cells[c]);
  }
  device.clearRequests();
  bench::CpuClock p;
  p.start();
  arRtuNetConfig report;
  report.Form(form);
  const report::Document pages = report::run(report);
  const double laid = p.wallSeconds();
  std::printf("report of %d rows: %d pages laid out in %.3f s (goal: within 1 s), %lld requests\n", kReportRows,
              pages.pageCount(), laid, static_cast<long long>(device.requests().size()));

  sandbox.printMessages();
  if (f) {
    form->state().mDesignChanged = false;
    form->Unload();
  }
  device.stop();
  return alone ? 0 : 1;
}
