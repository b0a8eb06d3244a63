// The RTU network window's "Refresh Device Tree" from the design tree's
// popup: the simulated access point "rtunet-ap-960-3.70" with device 2, a
// Kiv960 of firmware 3.70, behind it, over a real pseudo-terminal at a serial
// line rate (9600 baud unless told). The design the PC keeps has device 2's
// picture on the canvas and no configuration of it. One refresh first claims
// the pass-through lock (its fixed 2 s wait); then each run reads device 2
// again through the access point (its configuration, its point-type
// positions, its firmware version), makes its view again, saves the design
// quietly and rebuilds the tree. It prints the requests to the access point
// by opcode and the inner requests to device 2 by opcode, the bytes on the
// wire, their wire time (10 bits a byte) and the time taken against it.
// Goals: the device's reads and nothing more, time within 1.05 of the wire.
//
//   bench_rtunet_refresh_tree [--baud RATE] [--runs N]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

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
#include "rtunet/rtu_net_node_key.h"
#include "sim_rtunet_remotes.h"
#include "ui/tree_view.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr qint16 kNetwork = 7;
constexpr int kRefreshDeviceTree = 5;

rtunet::RtuNetDesign design() {
  rtunet::RtuNetDesign d;
  d.mNetworkId = kNetwork;
  d.mOffline = false;
  d.resetDesign(25, 25);
  for (qint16 n = 1; n <= 3; ++n) {
    d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
  }
  return d;
}

QString opcodes(const std::map<int, int>& counts) {
  QStringList parts;
  for (const auto& [opcode, n] : counts) parts << QStringLiteral("%1 x%2").arg(opcode).arg(n);
  return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_refresh_tree");
  int baud = 9600;
  int runs = 5;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
    else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) runs = args[++i].toInt();
  }
  if (baud <= 0 || runs < 1) {
    std::fprintf(stderr, "usage: bench_rtunet_refresh_tree [--baud RATE] [--runs N]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases() ||
      !bench::copyDatabases("bench_rtunet_refresh_tree", sandbox.databases, {QStringLiteral("kiv_user_program.mdb")}))
    return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_rtunet_refresh_tree", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70")))
    return 1;
  const std::shared_ptr<clsView> ap = device.online.view;
  rtunet::NetConfigSaveInput input;
  input.pictures.resize(3);
  input.pictures[2] = {true, true, 1200, 6000};
  const QString pcFile = bench::saveNetworkDesign(design(), input, ap->ConfigData()->StationName().trimmed());
  frmRtuNetwork* form = bench::openNetworkWindow(ap, "bench_rtunet_refresh_tree", sandbox);
  if (!form) return 1;
  ui::FormRef<frmRtuNetwork> f(form);
  const QString key = rtunet::RtuNetNodeKey::forDevice(kNetwork, 2).encode();
  // The popup's item on device 2's node, as the main window forwards it.
  const auto refresh = [&]() {
    const ui::Node node = form->TreeView().Nodes.find(key);
    if (!node) return false;
    form->TreeView().setSelectedItem(node);
    form->mnuPopupMenuRtuNetTree_Click(kRefreshDeviceTree);
    return f && form->CRemoteView(2) != nullptr && form->TreeView().SelectedItem().Key() == key;
  };
  // The first refresh claims the pass-through lock.
  if (!refresh()) {
    std::fprintf(stderr, "bench_rtunet_refresh_tree: the first refresh failed\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  std::printf("device: Kiv960 3.70 behind a Kiv960 3.70 access point, at %d baud\n", baud);
  std::vector<double> ratios;
  bool ok = true;
  for (int run = 1; run <= runs && ok; ++run) {
    device.simThread.call([&] { kivsim::rtunetRemotes(*device.device)->clearFrames(); });
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    ok = refresh();
    const double seconds = t.wallSeconds();
    const double cpu = t.cpuPercent();
    const double wire = device.wireSeconds(kBitsPerByte);
    std::map<int, int> direct, inner;
    for (const QByteArray& r : device.requests()) ++direct[static_cast<std::uint8_t>(r[frame::kPosOpcode])];
    device.simThread.call([&] {
      for (const kivsim::NetworkFrame& frame : kivsim::rtunetRemotes(*device.device)->frames()) ++inner[frame.opcode];
    });
    const long long bytes = static_cast<long long>(wire * baud / kBitsPerByte + 0.5);
    ratios.push_back(wire > 0 ? seconds / wire : 0.0);
    std::printf("run %d: %s; access point requests by opcode: %s; device 2 requests by opcode: %s; %lld bytes on the "
                "wire, wire %.3f s, taken %.3f s, ratio %.3f (goal: at most 1.05), processor %.1f %%\n",
                run, ok ? "done" : "FAILED", qPrintable(opcodes(direct)), qPrintable(opcodes(inner)), bytes, wire,
                seconds, ratios.back(), cpu);
  }
  if (!ratios.empty()) {
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    std::printf("ratio: median %.3f, at most %.3f over %zu runs (goal: at most 1.05)\n", sorted[sorted.size() / 2],
                sorted.back(), sorted.size());
  }
  sandbox.printMessages();
  if (f) {
    form->state().mDesignChanged = false;
    form->Unload();
  }
  QFile::remove(pcFile);
  device.stop();
  return ok ? 0 : 1;
}
