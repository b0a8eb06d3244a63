// RTU network benchmark: the Module/Network tab's Apply on a simulated Kiv960
// access point throttled to a serial line rate over a real pseudo-terminal.
//
// 1. Apply of a new Stale Data Timeout, five times: the requests of each
//    (goal: one write of the module point and the reads of the tab's own
//    Update, nothing more) and the time against the wire time of its frames
//    (goal: at most 1.05).
// 2. Apply of a new Network ID: the warning answered Yes, the write and
//    read, then the warm start and reconnect, counted apart.
//
//   bench_rtunet_fields [--baud RATE]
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
#include "rtunet/frm_rtu_network.h"
#include "ui/interaction.h"
#include "ui/tab_strip.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kListRead = 180;
constexpr int kPointRead = 167;
constexpr int kListWrite = 181;

struct Counted {
  int reads = 0, writes = 0, other = 0;
};

Counted count(const QList<QByteArray>& requests) {
  Counted c;
  for (const QByteArray& q : requests) {
    const int op = static_cast<std::uint8_t>(q[frame::kPosOpcode]);
    if (op == kListRead || op == kPointRead) ++c.reads;
    else if (op == kListWrite) ++c.writes;
    else ++c.other;
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_fields");
  int baud = 9600;
  int seconds = 1;  // not used: nothing here runs for a while
  if (!bench::readScanArguments(qapp.arguments(), "bench_rtunet_fields", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_rtunet_fields", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70"))) return 1;

  auto* form = new frmRtuNetwork;
  ui::FormRef<frmRtuNetwork> f(form);
  form->mParentView = device.online.view;
  if (!form->ShowTheForm() || !f || !form->TextBox(27).Visible()) {
    std::fprintf(stderr, "bench_rtunet_fields: the window did not open with the Stale Data Timeout\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  form->SSTab().setTab(frmRtuNetwork::kModuleTab);
  std::printf("device: Kiv960 3.70 access point, at %d baud\n", baud);

  // The tab's own read: what Update asks for with nothing changed.
  device.clearRequests();
  form->cmdButtonClick(3);
  const Counted update = count(device.requests());
  std::printf("update: %d reads, %d other requests\n", update.reads, update.writes + update.other);

  bool fewest = true;
  bench::RunFigures figures;
  for (int r = 0; r < 5; ++r) {
    form->TextBox(27).setText(QString::number(100 + r));
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    form->cmdButtonClick(2);
    const double taken = t.wallSeconds();
    const double wire = device.wireSeconds(kBitsPerByte);
    const Counted c = count(device.requests());
    fewest = fewest && c.writes == 1 && c.reads == update.reads && c.other == 0;
    const double ratio = wire > 0 ? taken / wire : 0;
    figures.add(ratio, t.cpuPercent());
    if (r == 0)
      std::printf("apply: %d writes, %d reads, %d other requests (goal: one write, the %d reads of Update); "
                  "%.3f s against wire %.3f s: %.3f\n",
                  c.writes, c.reads, c.other, update.reads, taken, wire, ratio);
  }
  std::printf("apply: median %.3f, at most %.3f of its wire time (goal: at most 1.05); processor median %.1f %%\n",
              figures.medianRatio(), figures.worstRatio(), figures.medianCpu());

  // A new Network ID: the warning, the write and read, the warm start and the reconnect.
  form->TextBox(15).setText(QStringLiteral("42"));
  form->Combo1_Click();
  sandbox.messages->queueAnswer(ui::Answer::Yes);
  device.clearRequests();
  bench::CpuClock a;
  a.start();
  form->cmdButtonClick(2);
  const Counted restarted = count(device.requests());
  std::printf("apply with a warm start: %lld requests (%d writes, %d reads, %d other), %.2f s, processor %.1f %%\n",
              static_cast<long long>(device.requests().size()), restarted.writes, restarted.reads, restarted.other,
              a.wallSeconds(), a.cpuPercent());

  sandbox.printMessages();
  if (f) {
    form->state().mDesignChanged = false;
    form->Unload();
  }
  device.stop();
  return fewest ? 0 : 1;
}
