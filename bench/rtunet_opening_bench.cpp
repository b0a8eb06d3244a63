// The RTU network window's opening on an online access point: the simulated
// Kiv960 "rtunet-ap-960-3.70" over a real pseudo-terminal at a serial line
// rate (9600 baud unless told), holding a net.cfg of its network stamped as
// the network file kept on the PC, so that the PC's design is loaded and the
// access point's file is read for its header alone (open, one block,
// close). It prints the requests by opcode, the reads of the radio module's
// point, of the commissioned list and of net.cfg against the fewest, the
// time against the wire time of the frames (10 bits a byte) and the
// program's processor share (goal: at most 10 %: the waits are idle), and
// the time from the last request the device took (its answer the last the
// opening needs) to the window on screen (goal: at most 5 s).
// --placed-without-radio: the PC's design, made offline, holds device 2
// placed on the canvas and marked without a radio, which the opening must
// not ask.
//
//   bench_rtunet_opening [--baud RATE] [--placed-without-radio]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>

#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "link/frame.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "sim_files.h"
#include "sim_refusals.h"
#include "sim_rtunet_opening.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kFileOpcode = 203;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_opening");
  int baud = 9600;
  bool placedWithoutRadio = false;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
    else if (args[i] == QLatin1String("--placed-without-radio")) placedWithoutRadio = true;
    else baud = 0;
  }
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_rtunet_opening [--baud RATE] [--placed-without-radio]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  std::unique_ptr<kivsim::DeviceFiles> files;
  if (!device.start("bench_rtunet_opening", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70"),
                    [&files](kivsim::Device& d, kivsim::PointStore&) {
                      files = std::make_unique<kivsim::DeviceFiles>();
                      files->setFile(QString(), QStringLiteral("net.cfg"),
                                     kivsim::networkConfigImage(7, kivsim::kNetCfgStamp));
                      kivsim::installFileHandlers(d, *files);
                    }))
    return 1;
  const std::shared_ptr<clsView> ap = device.online.view;
  // The network file the PC keeps, of the access point's time stamp.
  const QString pcFile = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
                             .filePath(rtunet::newNetworkFileName(7, ap->ConfigData()->StationName().trimmed()));
  {
    rtunet::RtuNetDesign design;
    design.mNetworkId = 7;
    design.resetDesign(25, 25);
    for (qint16 n : {1, 2, 3}) design.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    rtunet::NetConfigSaveInput input;
    if (placedWithoutRadio) {
      design.mDevices[2].DeviceId = -1;
      design.mDevices[2].KivType = 6;
      input.pictures.resize(3);
      input.pictures[2] = {true, true, 1200, 6000};
    }
    rtunet::NetConfigFile work(pcFile, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), design, input);
    work.connection().execute(QStringLiteral("UPDATE tRtuNetInf SET TimeStamp = ?"),
                              {db::Value(static_cast<qint64>(kivsim::kNetCfgStamp))});
    work.copyToFile();
  }

  device.clearRequests();
  // When the device took each request: the last is the one whose answer the opening needed last.
  QElapsedTimer clock;
  clock.start();
  std::atomic<qint64> lastRequestNs{-1};
  device.simThread.call([&] {
    device.sim->setFaultChooser(
        kivsim::watching([&](std::uint8_t, const QByteArray&) { lastRequestNs = clock.nsecsElapsed(); }));
  });
  bench::CpuClock t;
  t.start();
  auto* form = new frmRtuNetwork;
  ui::FormRef<frmRtuNetwork> f(form);
  form->mParentView = ap;
  bool opened = form->ShowTheForm() && f && form->netConfigFile();
  QApplication::processEvents();
  opened = opened && f && form->isVisible();
  const double upAfterLast = lastRequestNs >= 0 ? static_cast<double>(clock.nsecsElapsed() - lastRequestNs) / 1e9 : 0;
  device.simThread.call([&] { device.sim->setFaultChooser({}); });
  const double seconds = t.wallSeconds();
  const double cpu = t.cpuPercent();
  const double wire = device.wireSeconds(kBitsPerByte);

  // Requests by opcode; the reads the opening makes of each thing it needs.
  std::map<int, int> byOpcode;
  int moduleReads = 0, listReads = 0, fileRequests = 0;
  for (const QByteArray& r : device.requests()) {
    const int op = static_cast<std::uint8_t>(r[frame::kPosOpcode]);
    ++byOpcode[op];
    if (op == kFileOpcode) ++fileRequests;
    // A list read (180) names its rows from byte 7 on: point type, point, parameter.
    if (op == 180 && r.size() > frame::kPosData + 3) {
      const int type = static_cast<std::uint8_t>(r[frame::kPosData + 1]);
      const int param = static_cast<std::uint8_t>(r[frame::kPosData + 3]);
      if (type == 139 && param == 12) ++moduleReads;
      if (type == 173 && param == 14) ++listReads;
    }
  }
  std::printf("device: Kiv960 3.70 access point, its net.cfg of the PC's time stamp, at %d baud%s\n", baud,
              placedWithoutRadio ? "; the design's device 2 placed, without a radio" : "");
  std::printf("opening: %s; %lld requests (", opened ? "done" : "FAILED",
              static_cast<long long>(device.requests().size()));
  bool first = true;
  for (const auto& [op, n] : byOpcode) {
    std::printf("%sopcode %d: %d", first ? "" : ", ", op, n);
    first = false;
  }
  std::printf(")\n");
  std::printf("module point read %d time(s) (fewest 1), commissioned list %d (fewest 1), net.cfg requests %d (fewest 3: "
              "open, one block, close)\n",
              moduleReads, listReads, fileRequests);
  std::printf("taken %.3f s against wire %.3f s: ratio %.3f; processor %.1f %% (goal: at most 10 %%)\n", seconds, wire,
              wire > 0 ? seconds / wire : 0.0, cpu);
  std::printf("window up %.3f s after the last request the device took (its answer's wire time included; goal: at "
              "most 5 s)\n",
              upAfterLast);
  sandbox.printMessages();
  if (f) {
    form->state().mDesignChanged = false;
    form->Unload();
  }
  QFile::remove(pcFile);
  device.stop([&files] { files.reset(); });
  return opened ? 0 : 1;
}
