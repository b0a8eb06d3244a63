// RTU network benchmark: the Import-Export List tab of a simulated Kiv960
// access point (over a real pseudo-terminal at a serial line rate) with a
// network design of 25 devices, 100 exports and 500 imports kept on the PC:
// the list built in each order, 5 times: its lines, the requests it sends
// and the time it takes (goal: at most 0.5 s).
//
//   bench_rtunet_impexp_list [--baud RATE]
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

#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_rtunet_design.h"
#include "bench_sandbox.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "formkit/control_arrays.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/tab_strip.h"
#include "views/views.h"

namespace {

constexpr int kDevices = bench::kBusyNetworkDevices;
constexpr int kImports = bench::kBusyNetworkImports;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_impexp_list");
  int baud = 9600;
  int seconds = 1;  // no scan: only the line rate is read
  if (!bench::readScanArguments(qapp.arguments(), "bench_rtunet_impexp_list", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_rtunet_impexp_list", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70")))
    return 1;
  bench::saveBusyNetworkDesign(device.online.view->ConfigData()->StationName().trimmed());

  auto* form = new frmRtuNetwork;
  ui::FormRef<frmRtuNetwork> f(form);
  form->mParentView = device.online.view;
  if (!form->ShowTheForm() || !f || form->state().importCount() != kImports) {
    std::fprintf(stderr, "bench_rtunet_impexp_list: the window did not open on the design of %d imports\n", kImports);
    sandbox.printMessages(stderr);
    return 1;
  }
  std::printf("device: Kiv960 3.70 access point, %d devices, 100 exports and %d imports, at %d baud\n", kDevices,
              kImports, baud);
  form->SSTab().setTab(frmRtuNetwork::kListTab);
  const auto& grid = form->control<ui::Grid>(QStringLiteral("ImportExportGrid"));
  bool whole = true;
  for (int option : {2, 3}) {
    auto& order = form->control<ui::OptionButton>(controlarray::kOptionButton, option);
    std::vector<double> taken;
    long long requests = 0;
    order.setValue(true);
    for (int r = 0; r < 5; ++r) {
      device.clearRequests();
      QElapsedTimer t;
      t.start();
      form->BuildImportExportList();
      taken.push_back(static_cast<double>(t.nsecsElapsed()) / 1e9);
      requests = std::max(requests, static_cast<long long>(device.requests().size()));
    }
    std::sort(taken.begin(), taken.end());
    whole = whole && grid.Rows() - 1 == kImports;
    std::printf("%s: %d lines, at most %lld requests a build, median %.3f s, at most %.3f s (goal: at most 0.5 s)\n",
                qPrintable(order.Caption()), grid.Rows() - 1, requests, taken[taken.size() / 2], taken.back());
  }
  sandbox.printMessages();
  if (f) form->Unload();
  device.stop();
  return whole ? 0 : 1;
}
