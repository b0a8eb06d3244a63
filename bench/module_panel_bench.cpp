// Module panel benchmark: a simulated Marlix 237 whose modules report
// alarms and faults, throttled to a serial line rate over a real
// pseudo-terminal; its tree window built by the program's own path.
//
// 1. The panel's refresh: the panel opened on the CPU, the network radio
//    module and the eight-channel module as a click on their slots opens
//    it, each several times. It prints the time a refresh takes against the
//    wire time of its frames (goal: at most 1.05), the requests it sends,
//    whether any of them repeats another of the same refresh, and the floor
//    its replies' data give (a reply holds at most 248 data bytes).
// 2. The warm start the panel's Apply and Uninstall end with, on a device
//    that restarts without answering the restart write: the
//    program's processor share over the wait (goal: at most 10 %).
//
//   bench_module_panel [--baud RATE] [--seconds N]   (N: refreshes per module)
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "bench_tree_window.h"
#include "composition/composition.h"
#include "device/kiv_support_230.h"
#include "link/frame.h"
#include "tree/frm_config_tree.h"
#include "views/views.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_module_panel");

  int baud = 9600;
  int rounds = 3;
  if (!bench::readScanArguments(qapp.arguments(), "bench_module_panel", baud, rounds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_module_panel", sandbox.databases, baud, QStringLiteral("237-status"))) return 1;
  composition::installTreeServices();
  const std::shared_ptr<clsView> view = device.online.view;

  QMdiArea area;
  std::shared_ptr<frmConfigTree> tree = bench::openTreeWindow(area, view);

  std::printf("device: Marlix 237 with 12 module points at %d baud\n", baud);
  std::vector<double> ratios;
  bool repeats = false;
  for (int slot : {0, 6, 7}) {
    for (int r = 0; r < rounds; ++r) {
      device.clearRequests();
      bench::CpuClock t;
      t.start();
      tree->ShowTheForm(static_cast<qint16>(slot), 1, -1);
      const double taken = t.wallSeconds();
      const double wire = device.wireSeconds(10);
      const QList<QByteArray> requests = device.requests();
      const QSet<QByteArray> distinct(requests.begin(), requests.end());
      repeats = repeats || distinct.size() != requests.size();
      // The replies' data, at most a frame's worth each.
      qint64 requestBytes = 0;
      for (const QByteArray& q : requests) requestBytes += q.size();
      const qint64 replyData = std::llround(wire * baud / 10) - requestBytes - frame::kOverhead * requests.size();
      const qint64 floor = (std::max<qint64>(replyData, 0) + frame::kMaxDataLength - 1) / frame::kMaxDataLength;
      const double ratio = wire > 0 ? taken / wire : 0;
      ratios.push_back(ratio);
      if (r == 0) {
        std::printf("slot %d refresh: %lld requests (%s; replies' floor %lld), %.3f s against wire %.3f s: %.3f\n",
                    slot, static_cast<long long>(requests.size()),
                    distinct.size() == requests.size() ? "none repeated" : "some repeated",
                    static_cast<long long>(floor), taken, wire, ratio);
      }
    }
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  std::printf("refresh: median %.3f, at most %.3f of its wire time (goal: at most 1.05); %s\n", median,
              ratios.empty() ? 0 : ratios.back(),
              repeats ? "a request repeated within a refresh" : "no request repeated within a refresh");

  // The warm start on a device that restarts without answering the write.
  device.simThread.call([&] { device.device->setRestartSilence(1); });
  device.clearRequests();
  bench::CpuClock w;
  w.start();
  const bool answered = KivSupport_230::WarmStart_230(*view);
  const double waited = w.wallSeconds();
  const double cpu = w.cpuPercent();
  std::printf("warm start: %s after %.1f s, %lld requests; processor %.1f %% of the wait (goal: at most 10 %%)\n",
              answered ? "answered" : "NOT answered", waited, static_cast<long long>(device.requests().size()), cpu);
  sandbox.printMessages();
  tree->Unload();
  tree.reset();
  device.stop();
  return answered ? 0 : 1;
}
