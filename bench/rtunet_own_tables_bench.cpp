// RTU network benchmark, over a real pseudo-terminal at a serial line rate:
//
// 1. A network device ("rtunet-node-960-3.70") whose own tables hold 32
//    exports and 64 imports in use: the window's read of them
//    (ImpExpCfgRead), 5 times: its list reads (goal: the four reads, split
//    only where a request would pass the device's list limit) and its time
//    against the wire time of its frames (goal: at most 1.05).
// 2. An access point ("rtunet-ap-960-3.70") whose discovery never ends:
//    "Disco&ver" followed for its 120 polls of about one second each: the
//    requests and the processor's share of the whole wait (goal: idle).
//
//   bench_rtunet_own_tables [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "link/frame.h"
#include "rtunet/frm_rtu_network.h"
#include "sim_bytes.h"
#include "sim_points.h"
#include "sim_rtunet_discovery.h"
#include "ui/tab_strip.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kExports = 32;
constexpr int kImports = 64;

QByteArray dataOf(const QByteArray& frame) {
  return frame.mid(frame::kPosData, static_cast<std::uint8_t>(frame[frame::kPosDataLength]));
}

// Every export entry in use; every other import entry of 128, from devices 1 to 24.
void fillTables(kivsim::Device&, kivsim::PointStore& store) {
  const auto put = [&store](int type, int point, int parameter, const QByteArray& bytes) {
    QByteArray v = store.value(type, point, parameter);
    if (v.isEmpty()) return;
    v.fill(parameter == 0 ? ' ' : '\0');
    v.replace(0, std::min(v.size(), bytes.size()), bytes.left(v.size()));
    store.setValue(type, point, parameter, v);
  };
  // The persona's own entries give way to the benchmark's.
  for (int e = 0; e < 128; ++e) put(175, e, 2, QByteArray());
  for (int e = 0; e < kExports; ++e) {
    put(174, e, 0, QStringLiteral("EXP %1").arg(e + 1).toLatin1());
    put(174, e, 1, QByteArray("\x67", 1) + QByteArray(1, static_cast<char>(e % 8)) + QByteArray("\x15", 1));
    put(174, e, 3, kivsim::numberBytes(static_cast<quint64>(100 + e), 4));
  }
  for (int i = 0; i < kImports; ++i) {
    const int entry = 2 * i;
    put(175, entry, 0, QStringLiteral("IMP %1").arg(i + 1).toLatin1());
    put(175, entry, 2, kivsim::numberBytes(static_cast<quint64>(500 + i), 4));
    put(175, entry, 8, kivsim::numberBytes(static_cast<quint64>(i % 24 + 1), 2));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_own_tables");
  int baud = 9600;
  int seconds = 1;  // not used: the discovery's 120 polls are its own
  if (!bench::readScanArguments(qapp.arguments(), "bench_rtunet_own_tables", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bool ok = true;

  // 1. The device's own tables.
  {
    bench::PersonaDevice device;
    if (!device.start("bench_rtunet_own_tables", sandbox.databases, baud, QStringLiteral("rtunet-node-960-3.70"),
                      fillTables))
      return 1;
    auto* form = new frmRtuNetwork;
    ui::FormRef<frmRtuNetwork> f(form);
    form->mParentView = device.online.view;
    if (!form->ShowTheForm() || !f) {
      std::fprintf(stderr, "bench_rtunet_own_tables: the window did not open on the network device\n");
      sandbox.printMessages(stderr);
      return 1;
    }
    std::vector<double> ratios;
    int reads = 0, exports = 0, imports = 0;
    for (int r = 0; r < 5; ++r) {
      form->state().mExports.resize(1);
      form->state().mImports.resize(1);
      device.clearRequests();
      bench::CpuClock t;
      t.start();
      form->ImpExpCfgRead(1);
      const double taken = t.wallSeconds();
      const double wire = device.wireSeconds(kBitsPerByte);
      ratios.push_back(wire > 0 ? taken / wire : 0);
      reads = 0;
      for (const QByteArray& q : device.requests())
        if (static_cast<std::uint8_t>(q[frame::kPosOpcode]) == 180) {
          const QByteArray d = dataOf(q);
          if (d.size() >= 2 && (static_cast<std::uint8_t>(d[1]) == 174 || static_cast<std::uint8_t>(d[1]) == 175)) ++reads;
        }
      exports = 0;
      imports = 0;
      for (const auto& m : form->state().mImports) {
        if (m.RtuDst == 1 && m.ImpLogical > 0) ++imports;
        if (m.RtuSrc == 1 && m.ExportId > 0) ++exports;
      }
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("own tables at %d baud: %d exports and %d imports in use, %d list reads (the four, split by the list "
                "limit); median %.3f, at most %.3f of the wire time (goal: at most 1.05)\n",
                baud, exports, imports, reads, ratios[ratios.size() / 2], ratios.back());
    ok = ok && exports == kExports && imports == kImports;
    sandbox.printMessages();
    if (f) form->Unload();
    device.stop();
  }

  // 2. A discovery followed for its 120 polls.
  {
    bench::PersonaDevice device;
    if (!device.start("bench_rtunet_own_tables", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70"), {},
                      [](kivsim::Persona& p) { p.rtunetDiscovery = static_cast<int>(kivsim::RtuNetDiscovery::NeverEnds); }))
      return 1;
    auto* form = new frmRtuNetwork;
    ui::FormRef<frmRtuNetwork> f(form);
    form->mParentView = device.online.view;
    if (!form->ShowTheForm() || !f) {
      std::fprintf(stderr, "bench_rtunet_own_tables: the window did not open on the access point\n");
      sandbox.printMessages(stderr);
      return 1;
    }
    form->SSTab().setTab(frmRtuNetwork::kCommissionTab);
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    form->cmdButtonClick(10);
    const double wall = t.wallSeconds();
    const double cpu = t.cpuPercent();
    const long long requests = static_cast<long long>(device.requests().size());
    std::printf("discovery followed for 120 polls: %.1f s, %lld requests, processor %.2f %% (goal: idle)\n", wall,
                requests, cpu);
    sandbox.printMessages();
    if (f) {
      form->state().mDesignChanged = false;
      form->Unload();
    }
    device.stop();
  }
  return ok ? 0 : 1;
}
