// RTU network benchmark: the TLP picker of a device behind the access point.
// A simulated Kiv960 access point throttled to a serial line rate over a real
// pseudo-terminal, with a Kiv960 (device 2) and a Marlix 237 (device 3)
// behind it, read and placed in the network design beforehand.
//
// For each remote device, the picker opened on its I/O point type with the
// most points (the TLP being edited), five times:
// 1. the first opening: its requests (goal: one, the tags of the point type
//    shown; the counts are the device's own and cost none) and the time until
//    the dialog is up against the wire time of its frames (goal: the median
//    of the five at most 1.05; the worst is printed beside it);
// 2. the openings after it: the tags are the window's by then (goal: no request).
//
//   bench_rtunet_tlp_picker [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "app/clock.h"
#include "app/timer.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "db/connection.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/frm_rtu_network_tlp.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_remote_device.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr qint16 kNet = 7;

// The design the program keeps once devices 1 to 3 were read and placed.
bool saveDesign(const std::shared_ptr<clsView>& ap) {
  rtunet::RtuNetDesign d;
  d.mNetworkId = kNet;
  d.mOffline = false;
  d.resetDesign(25, 25);
  rtunet::NetConfigSaveInput input;
  input.pictures.resize(26);
  for (qint16 n = 1; n <= 3; ++n) {
    rtunet::RtuNetDeviceRecord& r = d.mDevices[static_cast<size_t>(n)];
    r.Commissioned = 1;
    r.Tag = QStringLiteral("RTU %1").arg(n);
    r.KivType = n == 1 ? ap->KivType() : (n == 2 ? qint16(6) : qint16(10));
    rtunet::DeviceReadSource source;
    source.device = n;
    source.parentView = ap.get();
    source.viewType = kViewOnline;
    source.access = rtunet::accessTo(n, kNet, ap, nullptr);
    if (!rtunet::DoOpcode6(source, r)) return false;
    input.pictures[static_cast<size_t>(n)] = {true, true, 1200.0f, 1200.0f + 2400.0f * (n - 1)};
  }
  const QString file = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
                           .filePath(rtunet::newNetworkFileName(kNet, ap->ConfigData()->StationName().trimmed()));
  rtunet::NetConfigFile work(file, gTemplateDbFile());
  rtunet::WriteNetConfig(work.connection(), d, input);
  work.copyToFile();
  return true;
}

// The remote device's I/O point type with the most points; 0 when it has none.
qint16 widestIoType(ViewAccess& view) {
  qint16 best = 0, most = 0;
  for (qint16 pt = 1; pt < 256; ++pt) {
    if (!FormFuncs::IsIoPointType(pt, view.KivType())) continue;
    const qint16 n = view.Config()->NumPoints(pt);
    if (n > most) {
      most = n;
      best = pt;
    }
  }
  return best;
}

// Looks each millisecond (for a minute at most) until the picker is up,
// notes when, and presses Cancel.
void whenUp(frmRtuNetworkTLP& picker, QElapsedTimer& clock, qint64& upAt) {
  app::singleShot(1, [&picker, &clock, &upAt] {
    ui::Form* f = picker.form();
    if (f && f->isVisible()) {
      upAt = clock.nsecsElapsed();
      f->control<ui::CommandButton>(QStringLiteral("cmdButton"), frmRtuNetworkTLP::kCancel).pushButton()->click();
    } else if (clock.elapsed() < 60000) {
      whenUp(picker, clock, upAt);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_tlp_picker");
  int baud = 9600;
  int seconds = 1;  // not used
  if (!bench::readScanArguments(qapp.arguments(), "bench_rtunet_tlp_picker", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases() ||
      !bench::copyDatabases("bench_rtunet_tlp_picker", sandbox.databases, {QStringLiteral("kiv_user_program.mdb")}))
    return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_rtunet_tlp_picker", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70")))
    return 1;
  if (!saveDesign(device.online.view)) {
    std::fprintf(stderr, "bench_rtunet_tlp_picker: the devices behind the access point could not be read\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  auto* form = new frmRtuNetwork;
  ui::FormRef<frmRtuNetwork> f(form);
  form->mParentView = device.online.view;
  if (!form->ShowTheForm() || !f) {
    std::fprintf(stderr, "bench_rtunet_tlp_picker: the window did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  std::printf("device: Kiv960 3.70 access point with a Kiv960 and a Marlix 237 behind it, at %d baud\n", baud);
  // The access point's pass-through lock is the window's before the picker
  // opens (its claim waits 2 s): the picker's requests alone are measured.
  form->PassthruLockCheck();
  frmRtuNetworkTLP picker;
  bool met = true;
  // One opening: its requests, the seconds until it is up, its wire seconds and processor share.
  struct Opening {
    long long requests = 0;
    double up = -1, wire = 0, cpu = 0;
  };
  const auto open = [&](qint16 n, const std::shared_ptr<clsView>& remoteView, const QString& tlp) {
    device.clearRequests();
    QElapsedTimer clock;
    qint64 upAt = -1;
    clock.start();
    bench::CpuClock cpu;
    cpu.start();
    whenUp(picker, clock, upAt);
    picker.SelectTLP(n, form->parentClsView(), remoteView, form, tlp, -5, false, true);
    Opening o;
    o.up = upAt < 0 ? -1 : static_cast<double>(upAt) / 1e9;
    o.wire = device.wireSeconds(kBitsPerByte);
    o.requests = static_cast<long long>(device.requests().size());
    o.cpu = cpu.cpuPercent();
    return o;
  };
  for (qint16 n : {qint16(2), qint16(3)}) {
    ViewAccess* remote = form->CRemoteView(n);
    if (!remote || !remote->Config()) {
      std::printf("device %d: no view\n", n);
      met = false;
      continue;
    }
    const qint16 pt = widestIoType(*remote);
    const QString tlp = QStringLiteral("%1, 0, 0").arg(pt);
    const std::shared_ptr<clsView> remoteView = form->state().mRemoteViews[static_cast<size_t>(n)];
    // Openings while the window has no tags of the point type yet (the
    // working copy's tags of it are let go before each).
    bench::RunFigures cold;
    long long coldRequests = 0;
    for (int r = 0; r < 5; ++r) {
      form->netConfigFile()->connection().execute(
          QStringLiteral("DELETE FROM tConfigData WHERE ConfigHeaderID = ? AND PointType = ? AND Parameter = 0"),
          {db::Value(qint64(n)), db::Value(qint64(pt))});
      const Opening o = open(n, remoteView, tlp);
      cold.add(o.wire > 0 && o.up >= 0 ? o.up / o.wire : 0, o.cpu);
      coldRequests = std::max(coldRequests, o.requests);
      met = met && o.requests == 1 && o.up >= 0;
      if (r == 0)
        std::printf("device %d, point type %d of %d points, the tags not yet read: %lld requests (goal: 1, the tags "
                    "of the point type shown; the counts are the device's own and cost none), up after %.3f s "
                    "against wire %.3f s\n",
                    n, pt, remote->Config()->NumPoints(pt), o.requests, o.up, o.wire);
    }
    std::printf("device %d, 5 openings without tags: at most %lld requests; up after median %.3f of the wire time "
                "(goal: median at most 1.05), worst %.3f; processor median %.1f %%\n",
                n, coldRequests, cold.medianRatio(), cold.worstRatio(), cold.medianCpu());
    long long warmRequests = 0;
    double warmUp = 0;
    for (int r = 0; r < 3; ++r) {
      const Opening o = open(n, remoteView, tlp);
      warmRequests = std::max(warmRequests, o.requests);
      warmUp = std::max(warmUp, o.up);
      met = met && o.requests == 0 && o.up >= 0;
    }
    std::printf("device %d, 3 openings with the window's tags: at most %lld requests (goal: none), up after at most "
                "%.3f s\n",
                n, warmRequests, warmUp);
  }
  sandbox.printMessages();
  if (f) {
    form->state().mDesignChanged = false;
    form->Unload();
  }
  device.stop();
  return met ? 0 : 1;
}
