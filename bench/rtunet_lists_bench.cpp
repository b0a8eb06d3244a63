// RTU network benchmark: a simulated Kiv960 access point throttled to a
// serial line rate over a real pseudo-terminal, its lists of 25 entries
// holding 5 members and hearing 3 more devices.
//
// 1. The Commission tab's Update: the heard devices (every entry's state in
//    one list read, then the tags and IDs of the heard ones in one) and the
//    members (every entry's state in one list read, then one whole-point
//    read per entry in use): 2 + 1 + 5 requests. It prints the requests,
//    the time the Update takes against the wire time of its frames (goal:
//    at most 1.05) and the processor's share.
// 2. Commission with nothing selected (its 3000 ms wait, then both lists)
//    and the decommission of the fifth member (its 5000 ms wait, then both
//    lists): the processor's share of the time (goal: idle while it waits).
//
//   bench_rtunet_lists [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "link/frame.h"
#include "rtunet/frm_rtu_network.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kListRead = 180;
constexpr int kPointRead = 167;

QByteArray byte(int v) { return kivsim::numberBytes(static_cast<quint64>(v), 1); }

// Two members more than the persona's three: entries 3 and 4 (their tags are the persona's).
void fillLists(kivsim::Device&, kivsim::PointStore& store) {
  for (int i = 3; i <= 4; ++i) {
    store.setValue(173, i, 14, byte(1));
    store.setValue(173, i, 1, byte(101 + i));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_lists");
  int baud = 9600;
  int seconds = 1;  // not used: nothing here runs for a while
  if (!bench::readScanArguments(qapp.arguments(), "bench_rtunet_lists", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_rtunet_lists", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70"), fillLists))
    return 1;

  auto* form = new frmRtuNetwork;
  ui::FormRef<frmRtuNetwork> f(form);
  form->mParentView = device.online.view;
  if (!form->ShowTheForm() || !f || form->ComList().TextMatrix(5, 1).trimmed() != QStringLiteral("RTU 5") ||
      form->UncomList().Rows() != 4) {
    std::fprintf(stderr, "bench_rtunet_lists: the window did not open on 5 members and 3 heard devices\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  form->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  std::printf("device: Kiv960 3.70 access point, lists of 25 entries, 5 members and 3 devices heard, at %d baud\n", baud);

  bench::RunFigures figures;
  for (int r = 0; r < 5; ++r) {
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    form->cmdButtonClick(8);
    const double taken = t.wallSeconds();
    const double cpu = t.cpuPercent();
    const double wire = device.wireSeconds(kBitsPerByte);
    const QList<QByteArray> requests = device.requests();
    int listReads = 0, pointReads = 0, other = 0;
    for (const QByteArray& q : requests) {
      const int op = static_cast<std::uint8_t>(q[frame::kPosOpcode]);
      if (op == kListRead) ++listReads;
      else if (op == kPointRead) ++pointReads;
      else ++other;
    }
    const double ratio = wire > 0 ? taken / wire : 0;
    figures.add(ratio, cpu);
    if (r == 0)
      std::printf("update: %lld requests (list reads %d, whole-point reads %d, other %d), %.3f s against wire %.3f s: "
                  "%.3f, processor %.1f %%\n",
                  static_cast<long long>(requests.size()), listReads, pointReads, other, taken, wire, ratio, cpu);
  }
  std::printf("update: median %.3f, at most %.3f of its wire time (goal: at most 1.05); processor median %.1f %%\n",
              figures.medianRatio(), figures.worstRatio(), figures.medianCpu());

  // Commission with nothing selected: the wait, then both lists.
  device.clearRequests();
  bench::CpuClock c;
  c.start();
  form->cmdButtonClick(6);
  std::printf("commission, nothing selected: %.2f s (wait 3.00 s), processor %.1f %% (goal: idle while it waits)\n",
              c.wallSeconds(), c.cpuPercent());
  // The fifth member out: its request, the wait, then both lists.
  form->HighlightGridRow(form->ComList(), 5);
  device.clearRequests();
  bench::CpuClock d;
  d.start();
  form->cmdButtonClick(7);
  const bool gone = form->ComList().TextMatrix(5, 1).isEmpty();
  std::printf("decommission of member 5: %.2f s (wait 5.00 s), processor %.1f %% (goal: idle while it waits); %s\n",
              d.wallSeconds(), d.cpuPercent(), gone ? "its row is empty" : "its row is still shown");
  sandbox.printMessages();
  if (f) {
    form->state().mDesignChanged = false;
    form->Unload();
  }
  device.stop();
  return gone ? 0 : 1;
}
