// RTU network benchmark: a simulated Kiv960 access point throttled to a
// serial line rate over a real pseudo-terminal, with a network design of 25
// devices, 100 exports and 500 imports kept on the PC.
//
// 1. The layout built again from the network configuration file (25 device
//    pictures, 500 import lines and their tree entries): the requests it
//    sends (goal: none) and the time it takes (goal: at most 1 s).
// 2. The Import-Export Values tab's read of device 3, behind the access
//    point (opcode 205), 10 times: the requests of one read, its time against
//    the wire time of its frames (goal: at most 1.05).
// 3. The tab's auto scan of device 3 for `--seconds` (20): the reads it made
//    (one a second), the requests of each, and the processor's share of the
//    whole scan (goal: at most 10 % between ticks).
//
//   bench_rtunet_values [--baud RATE] [--seconds N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_rtunet_design.h"
#include "bench_sandbox.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "formkit/control_arrays.h"
#include "link/frame.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/tab_strip.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kDevices = bench::kBusyNetworkDevices;
constexpr int kImports = bench::kBusyNetworkImports;

int opcodeOf(const QByteArray& q) { return static_cast<std::uint8_t>(q[frame::kPosOpcode]); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_values");
  int baud = 9600;
  int seconds = 20;
  if (!bench::readScanArguments(qapp.arguments(), "bench_rtunet_values", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_rtunet_values", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70"))) return 1;
  bench::saveBusyNetworkDesign(device.online.view->ConfigData()->StationName().trimmed());

  auto* form = new frmRtuNetwork;
  ui::FormRef<frmRtuNetwork> f(form);
  form->mParentView = device.online.view;
  if (!form->ShowTheForm() || !f || form->state().importCount() != kImports) {
    std::fprintf(stderr, "bench_rtunet_values: the window did not open on the design of %d imports\n", kImports);
    sandbox.printMessages(stderr);
    return 1;
  }
  std::printf("device: Kiv960 3.70 access point, %d devices, 100 exports and %d imports, at %d baud\n", kDevices,
              kImports, baud);

  // 1. The layout built again.
  form->SSTab().setTab(frmRtuNetwork::kDesignTab);
  device.clearRequests();
  QElapsedTimer built;
  built.start();
  form->designCanvas().BuildLayout(form->netConfigFile()->connection());
  const double layoutSeconds = static_cast<double>(built.nsecsElapsed()) / 1e9;
  int placed = 0;
  for (qint16 n = 1; n <= kDevices; ++n) placed += form->designCanvas().DevicePictureLoaded(n) ? 1 : 0;
  std::printf("layout: %d pictures, %lld requests (goal: none), %.3f s (goal: at most 1 s)\n", placed,
              static_cast<long long>(device.requests().size()), layoutSeconds);

  // 2. Device 3's values, read through the access point.
  form->SSTab().setTab(frmRtuNetwork::kValuesTab);
  auto& list = form->control<ui::ComboBox>(controlarray::kComboBox, 0);
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.ItemData(i) == 3) list.setListIndex(i);
  const auto& imports = form->control<ui::Grid>(QStringLiteral("FlexGrid"), 1);
  const auto& exports = form->control<ui::Grid>(QStringLiteral("FlexGrid"), 0);
  std::vector<double> ratios;
  long long perRead = 0;
  for (int r = 0; r < 10; ++r) {
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    form->ImpExpValuesRead(3);
    const double taken = t.wallSeconds();
    const double wire = device.wireSeconds(kBitsPerByte);
    perRead = static_cast<long long>(device.requests().size());
    ratios.push_back(wire > 0 ? taken / wire : 0);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("read of device 3: %d export and %d import rows, %lld requests of opcode 205 a read; median %.3f, at "
              "most %.3f of its wire time (goal: at most 1.05)\n",
              exports.Rows() - 1, imports.Rows() - 1, perRead, ratios[ratios.size() / 2], ratios.back());

  // 3. The auto scan.
  device.clearRequests();
  bench::CpuClock scan;
  scan.start();
  form->cmdButtonClick(13);
  app::waitUntil([] { return false; }, static_cast<qint64>(seconds) * 1000);
  form->cmdButtonClick(13);
  const double cpu = scan.cpuPercent();
  const QList<QByteArray> requests = device.requests();
  const auto passed = std::count_if(requests.begin(), requests.end(), [](const QByteArray& q) { return opcodeOf(q) == 205; });
  std::printf("auto scan of device 3 for %d s: %lld requests (%lld of opcode 205; %lld a read is %lld reads), "
              "processor %.1f %% (goal: at most 10 %% between ticks)\n",
              seconds, static_cast<long long>(requests.size()), static_cast<long long>(passed), perRead,
              perRead > 0 ? static_cast<long long>(passed) / perRead : 0LL, cpu);
  sandbox.printMessages();
  if (f) {
    form->state().mDesignChanged = false;
    form->Unload();
  }
  device.stop();
  return placed == kDevices ? 0 : 1;
}
