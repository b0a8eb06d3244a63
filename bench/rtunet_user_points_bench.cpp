// RTU network benchmark: the user point types of the devices behind a
// simulated Kiv960 access point, throttled to a serial line rate over a real
// pseudo-terminal.
//
// 1. Device 2, a Kiv960: its three user point types of 40 parameters named
//    and their definitions read (each a block of 730 bytes, in the pieces the
//    device sends: 231 bytes): the requests of opcode 205 (goal: the device's
//    pieces, 2 for a name and 4 for a block), the time against the wire time
//    of the frames (goal: at most 1.05), the processor's share (goal: idle
//    while waiting).
// 2. Device 3, a Marlix 237: its user point type of 14 parameters (goal: 3
//    requests, 6 definitions a request), the same measures.
//
//   bench_rtunet_user_points [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>
#include <vector>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "dictionary/config_data_store.h"
#include "link/frame.h"
#include "rtunet/frm_rtu_network.h"
#include "ui/tab_strip.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;

int opcodeOf(const QByteArray& q) { return static_cast<std::uint8_t>(q[frame::kPosOpcode]); }

long long passedThrough(const QList<QByteArray>& requests) {
  long long n = 0;
  for (const QByteArray& q : requests) n += opcodeOf(q) == 205 ? 1 : 0;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_user_points");
  int baud = 9600;
  const QStringList args = qapp.arguments();
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--baud")) baud = args[i + 1].toInt();
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_rtunet_user_points [--baud RATE]\n");
    return 2;
  }
  // The user program database the definitions are kept in as well.
  if (!sandbox.copyDeviceDatabases() ||
      !bench::copyDatabases("bench_rtunet_user_points", sandbox.databases, {QStringLiteral("kiv_user_program.mdb")}))
    return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_rtunet_user_points", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70"))) return 1;

  auto* form = new frmRtuNetwork;
  ui::FormRef<frmRtuNetwork> f(form);
  form->mParentView = device.online.view;
  if (!form->ShowTheForm() || !f) {
    std::fprintf(stderr, "bench_rtunet_user_points: the window did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  form->SSTab().setTab(frmRtuNetwork::kDesignTab);
  std::printf("device: Kiv960 3.70 access point, devices 2 (Kiv960 3.70) and 3 (Marlix 237 1.90) behind it, at %d baud\n",
              baud);
  bool ok = true;
  struct Run {
    qint16 device;
    std::vector<qint16> pointTypes;
    const char* what;
  };
  const Run runs[] = {{2, {60, 61, 62}, "three user point types of 40 parameters"},
                      {3, {25}, "one user point type of 14 parameters"}};
  for (const Run& r : runs) {
    // The device read and its view made (its programs and owners), as a drop does.
    if (!form->ReadNetworkDevice(r.device) || !f) {
      std::fprintf(stderr, "bench_rtunet_user_points: device %d could not be read\n", r.device);
      ok = false;
      continue;
    }
    for (qint16 pt : r.pointTypes) {
      // Its name (two pieces of the block, or point 21 on the 237), then its definitions.
      device.clearRequests();
      bench::CpuClock named;
      named.start();
      bool show = true;
      const QString name = form->UserPointTypeDescription(r.device, pt, show);
      const double nameTaken = named.wallSeconds();
      const double nameWire = device.wireSeconds(kBitsPerByte);
      const double nameCpu = named.cpuPercent();
      const long long nameRequests = passedThrough(device.requests());
      device.clearRequests();
      bench::CpuClock t;
      t.start();
      const bool read = form->UserParametersRead(r.device, pt);
      const double taken = t.wallSeconds();
      const double wire = device.wireSeconds(kBitsPerByte);
      const double cpu = t.cpuPercent();
      ok = ok && read && !name.isEmpty();
      // A name the view held already sent nothing: there is no wire to measure it against.
      char naming[160];
      if (nameRequests > 0 && nameWire > 0)
        std::snprintf(naming, sizeof naming, "named in %lld requests (%.3f of the wire, goal: at most 1.05; processor %.1f %%)",
                      nameRequests, nameTaken / nameWire, nameCpu);
      else
        std::snprintf(naming, sizeof naming, "named from what its view held, no request (not measured)");
      std::printf("device %d (%s), point type %d \"%s\": %s; "
                  "its definitions in %lld requests, %.3f s, %.3f of the wire (goal: at most 1.05), processor %.1f %% "
                  "(goal: idle)\n",
                  r.device, r.what, pt, qPrintable(name), naming,
                  static_cast<long long>(passedThrough(device.requests())), taken, wire > 0 ? taken / wire : 0, cpu);
    }
  }
  sandbox.printMessages();
  if (f) {
    form->state().mDesignChanged = false;
    form->Unload();
  }
  device.stop();
  return ok ? 0 : 1;
}
