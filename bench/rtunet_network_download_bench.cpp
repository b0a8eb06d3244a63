// The RTU network window's "&Download Changes" over the whole network: the
// simulated Kiv960L access point "rtunet-ap-960l-1.50" with three devices
// behind it (2 a Kiv960, 3 a Marlix 237, 4 a second Kiv960) over a real
// pseudo-terminal at a serial line rate (9600 baud unless told). The design
// the PC keeps has every device's tables changed: the access point exports
// one value that the three devices import, and each of them exports one
// that the access point imports. The download reads the devices it has not
// read, writes each device's tables, warm-starts the devices behind the
// access point, writes net.cfg, warm-starts and reconnects the access point
// and synchronises the clocks. It prints the table writes against the
// fewest (one batch a device, its changes fit one request), the time taken
// against the wire time of the frames (10 bits a byte) plus the fixed waits
// (the pass-through lock's 2 s, the access point's warm start of 10 s), and
// the program's processor share, over the run and over the warm start's wait.
// Goals: table writes at the minimum, time within 1.05 of wire plus waits,
// processor at most 10 % while it waits.
//
//   bench_rtunet_network_download [--baud RATE]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_rtunet_design.h"
#include "bench_sandbox.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "link/frame.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "sim_files.h"
#include "sim_points.h"
#include "sim_rtunet_remotes.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr double kLockWaitSeconds = 2.0;
constexpr double kWarmStartSeconds = 10.0;
constexpr qint16 kNetwork = 7;

rtunet::RtuNetDesign design() {
  rtunet::RtuNetDesign d;
  d.mNetworkId = kNetwork;
  d.mOffline = false;
  d.resetDesign(25, 25);
  for (qint16 n = 1; n <= 4; ++n) {
    d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
    d.mDevices[static_cast<size_t>(n)].Initialized = true;
  }
  const auto exportOf = [&d](qint16 source, const QString& tlp) {
    rtunet::RtuNetExportRecord& e = d.mExports.emplace_back();
    e.RtuSrc = source;
    e.ExpLogical = 1;
    e.IoTlp = tlp;
    e.ImpTag = QStringLiteral("VALUE %1").arg(source);
    e.Modified = true;
    return d.exportCount();
  };
  const auto importOf = [&d](qint16 exportNumber, qint16 destination, qint16 logical) {
    rtunet::RtuNetExportRecord& e = d.mExports[static_cast<size_t>(exportNumber)];
    ++e.NumImports;
    rtunet::RtuNetImportRecord& m = d.mImports.emplace_back();
    m.ExportId = exportNumber;
    m.RtuSrc = e.RtuSrc;
    m.RtuDst = destination;
    m.ImpLogical = logical;
    m.ExpLogical = e.ExpLogical;
    m.IoTlp = e.IoTlp;
    m.ImpTag = e.ImpTag;
    m.Modified = true;
  };
  const qint16 fromAp = exportOf(1, QStringLiteral("98,1,1"));
  for (qint16 n : {2, 3, 4}) importOf(fromAp, n, 1);
  importOf(exportOf(2, QStringLiteral("98,1,1")), 1, 1);
  importOf(exportOf(3, QStringLiteral("22,1,0")), 1, 2);
  importOf(exportOf(4, QStringLiteral("98,1,1")), 1, 3);
  return d;
}

bool tableRow(int pointType) { return pointType == 174 || pointType == 175; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_network_download");
  int baud = 9600;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_rtunet_network_download [--baud RATE]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases() ||
      !bench::copyDatabases("bench_rtunet_network_download", sandbox.databases, {QStringLiteral("kiv_user_program.mdb")}))
    return 1;
  bench::PersonaDevice device;
  std::unique_ptr<kivsim::DeviceFiles> files;
  const auto addFourth = [](kivsim::Persona& p) { p.networkDevices.push_back({4, QStringLiteral("rtunet-node-960-3.70")}); };
  if (!device.start("bench_rtunet_network_download", sandbox.databases, baud, QStringLiteral("rtunet-ap-960l-1.50"),
                    [&files](kivsim::Device& d, kivsim::PointStore& store) {
                      files = std::make_unique<kivsim::DeviceFiles>();
                      kivsim::installFileHandlers(d, *files);
                      // Device 4 commissioned into the access point's fourth entry.
                      store.setValue(173, 3, 14, QByteArray(1, '\1'));
                    },
                    addFourth))
    return 1;
  const std::shared_ptr<clsView> ap = device.online.view;
  rtunet::NetConfigSaveInput input;
  input.pictures.resize(5);
  for (int n = 1; n <= 4; ++n) input.pictures[static_cast<size_t>(n)] = {true, true, 600, 900.0f + 3000 * n};
  const QString pcFile = bench::saveNetworkDesign(design(), input, ap->ConfigData()->StationName().trimmed());
  frmRtuNetwork* form = bench::openNetworkWindow(ap, "bench_rtunet_network_download", sandbox);
  if (!form) return 1;
  ui::FormRef<frmRtuNetwork> f(form);
  device.simThread.call([&] { kivsim::rtunetRemotes(*device.device)->clearFrames(); });
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  const bool done = form->DownloadNetConfig();
  const double seconds = t.wallSeconds();
  const double cpu = t.cpuPercent();
  const double wire = device.wireSeconds(kBitsPerByte);

  // The writes of the devices' tables: direct to the access point, and inner writes through it.
  int apTableWrites = 0, remoteTableWrites = 0, warmStarts = 0;
  for (const QByteArray& r : device.requests()) {
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) != 181 || r.size() <= frame::kPosData + 3) continue;
    const int type = static_cast<std::uint8_t>(r[frame::kPosData + 1]);
    if (tableRow(type)) ++apTableWrites;
    if (type == 91) ++warmStarts;
  }
  device.simThread.call([&] {
    for (const kivsim::NetworkFrame& frame : kivsim::rtunetRemotes(*device.device)->frames()) {
      if (frame.opcode != 181 || frame.data.size() < 2) continue;
      const int type = static_cast<std::uint8_t>(frame.data[1]);
      if (tableRow(type)) ++remoteTableWrites;
    }
  });
  const double waits = kLockWaitSeconds + kWarmStartSeconds;
  std::printf("device: Kiv960L 1.50 access point with devices 2, 3 and 4 behind it, at %d baud\n", baud);
  std::printf("download: %s; %lld requests to the access point\n", done ? "done" : "FAILED",
              static_cast<long long>(device.requests().size()));
  std::printf("table writes: access point %d (fewest 1), devices behind it %d (fewest 3); access point warm starts %d\n",
              apTableWrites, remoteTableWrites, warmStarts);
  std::printf("taken %.3f s against wire %.3f s + fixed waits %.1f s: ratio %.3f (goal: at most 1.05); processor "
              "%.1f %% (goal: at most 10 %%)\n",
              seconds, wire, waits, seconds / (wire + waits), cpu);
  sandbox.printMessages();
  if (f) {
    form->state().mDesignChanged = false;
    form->Unload();
  }
  QFile::remove(pcFile);
  device.stop([&files] { files.reset(); });
  return done ? 0 : 1;
}
