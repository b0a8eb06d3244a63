// WirelessHART form benchmark: a simulated Kiv960 with the IEC 62591 module
// throttled to a serial line rate over a real pseudo-terminal, its module
// holding 60 commissioned slots and hearing 100 more devices.
//
// 1. The Commission tab's refresh, as the form's Update runs it there: the
//    form's bound values, then the heard devices (their states, then the
//    shown parameters of those heard) and the commissioned slots (the
//    same). It prints the requests of each list, the time a refresh takes
//    against the wire time of its frames (goal: at most 1.05) and the
//    processor's share (goal: at most 5 %).
// 2. The form's auto scan left running for a while on the Transmitter tab:
//    the processor's share of the time (goal: at most 10 %).
//
//   bench_wihart_commission [--baud RATE] [--seconds N]   (N: the scan's seconds)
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
#include "devfiles/frm_wihart.h"
#include "link/frame.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "ui/form_registry.h"
#include "ui/tab_strip.h"
#include "views/views.h"

namespace {

constexpr int kSlots = 60;
constexpr int kHeard = 100;
constexpr int kBitsPerByte = 10;
constexpr int kListRead = 180;

QByteArray byte(int v) { return kivsim::numberBytes(static_cast<quint64>(v), 1); }

// Every slot commissioned, and the devices heard beside them.
void fillModule(kivsim::Device& device, kivsim::PointStore& store) {
  device.setNumPoints(177, kSlots);
  device.setNumPoints(176, kHeard);
  for (int i = 0; i < kSlots; ++i) {
    store.setValue(177, i, 9, byte(1));
    store.setValue(177, i, 0, QByteArray("FT-") + QByteArray::number(100 + i));
    store.setValue(177, i, 4, kivsim::numberBytes(0x10A0u + static_cast<quint32>(i), 4));
    store.setValue(177, i, 6, kivsim::numberBytes(0xE1A3, 2));
    store.setValue(177, i, 14, byte(0));
    store.setValue(177, i, 11, byte(0));
  }
  for (int i = 0; i < kHeard; ++i) {
    store.setValue(176, i, 5, byte(1));
    store.setValue(176, i, 0, QByteArray("TT-") + QByteArray::number(200 + i));
    store.setValue(176, i, 1, kivsim::numberBytes(0x2000u + static_cast<quint32>(i), 4));
    store.setValue(176, i, 3, kivsim::numberBytes(0x1A21, 2));
  }
}

// The point type of a list read's first row (its request data: the count,
// then type, point and parameter a row).
int firstRowType(const QByteArray& request) {
  const int at = frame::kPosData + 1;
  return request.size() > at ? static_cast<std::uint8_t>(request[at]) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_wihart_commission");

  int baud = 19200;
  int seconds = 20;
  if (!bench::readScanArguments(qapp.arguments(), "bench_wihart_commission", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases({QStringLiteral("hart.mdb")})) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_wihart_commission", sandbox.databases, baud, QStringLiteral("wihart-960-3.60"), fillModule))
    return 1;

  // The form as its opener makes it, shown modeless so that the benchmark drives it.
  auto* form = new frmWiHart;
  ui::FormRef<frmWiHart> f(form);
  form->mParentView = device.online.view;
  form->ShowTheForm(1, 0, frmWiHart::kCommissionTab);
  if (!f || !form->isVisible() || form->ComList().Rows() != kSlots + 1 || form->UncomList().Rows() != kHeard + 1) {
    std::fprintf(stderr, "bench_wihart_commission: the form did not open on %d slots and %d heard devices\n", kSlots,
                 kHeard);
    sandbox.printMessages(stderr);
    return 1;
  }
  std::printf("device: Kiv960 3.60, IEC 62591 module with %d commissioned slots and %d devices heard, at %d baud\n",
              kSlots, kHeard, baud);

  bench::RunFigures figures;
  for (int r = 0; r < 5; ++r) {
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    form->cmdButtonClick(3);
    const double taken = t.wallSeconds();
    const double cpu = t.cpuPercent();
    const double wire = device.wireSeconds(kBitsPerByte);
    const QList<QByteArray> requests = device.requests();
    // Each list is two reads, its states and then the shown parameters of
    // the points listed, each sent in as many frames as its rows take.
    int heardStates = 0, heardShown = 0, slotStates = 0, other = 0;
    for (const QByteArray& q : requests) {
      const bool list = static_cast<std::uint8_t>(q[frame::kPosOpcode]) == kListRead;
      const int type = list ? firstRowType(q) : -1;
      const int parameter = list && q.size() > frame::kPosData + 3 ? static_cast<std::uint8_t>(q[frame::kPosData + 3]) : -1;
      if (type == 176 && parameter == 5) ++heardStates;
      else if (type == 176) ++heardShown;
      else if (type == 177 && parameter == 9) ++slotStates;
      else ++other;
    }
    const double ratio = wire > 0 ? taken / wire : 0;
    figures.add(ratio, cpu);
    if (r == 0)
      std::printf("refresh: %lld requests (heard devices: states %d, shown %d; slots: states %d; the slots' shown "
                  "parameters and the form's values %d), %.3f s against wire %.3f s: %.3f, processor %.1f %%\n",
                  static_cast<long long>(requests.size()), heardStates, heardShown, slotStates, other, taken, wire,
                  ratio, cpu);
  }
  std::printf("refresh: median %.3f, at most %.3f of its wire time (goal: at most 1.05); processor median %.1f %% "
              "(goal: at most 5 %%)\n",
              figures.medianRatio(), figures.worstRatio(), figures.medianCpu());

  // The auto scan, left running on the Transmitter tab.
  form->SSTab().setTab(frmWiHart::kTransmitterTab);
  app::waitUntil([&] { return !form->busy(); }, 60000);
  device.clearRequests();
  bench::CpuClock s;
  s.start();
  form->cmdButtonClick(12);
  app::waitUntil([] { return false; }, 1000LL * seconds);
  form->cmdButtonClick(12);
  app::waitUntil([&] { return !form->scanning(); }, 60000);
  const double scanWall = s.wallSeconds();
  const double scanCpu = s.cpuPercent();
  const qsizetype scanRequests = device.requests().size();
  std::printf("auto scan: %lld requests in %.1f s, processor %.1f %% of the time (goal: at most 10 %%)\n",
              static_cast<long long>(scanRequests), scanWall, scanCpu);
  const bool said = sandbox.metMessages();
  if (f) form->Unload();
  device.stop();
  return !said && scanRequests > 0 ? 0 : 1;
}
