// The access point's net.cfg benchmark: the simulated access point
// "rtunet-ap-960-3.70" over a real pseudo-terminal at a serial line rate,
// its file system answering opcode 203. A design of 24 devices, 100 exports
// and 200 imports is made into net.cfg, written (open, one request a block of
// at most 230 bytes, close) and read back (open, one request a block the
// device sends, close) and parsed; then the pass-through lock is claimed as
// the RTU network window claims it (the write, then its 2 s wait). It prints
// the opcode 203 requests against the fewest, the time against the wire time
// of the frames (10 bits a byte) and the program's processor share.
// Goals: requests at the minimum, time within 1.05 of the wire, the processor
// idle (at most 1 %) in the lock's wait.
//
//   bench_rtunet_netcfg [--baud RATE]
#include <QApplication>
#include <QBuffer>
#include <cstdio>
#include <memory>

#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "device/device_file_support.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_value.h"
#include "link/frame.h"
#include "rtunet/rtu_net_cfg_file.h"
#include "sim_files.h"
#include "sim_rtunet_netcfg.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kFileOpcode = 203;
constexpr int kWriteBlock = 230;

rtunet::NetCfgImage design() {
  rtunet::NetCfgImage image;
  image.header.NetworkId = 7;
  image.header.NextDataId = 101;
  for (int d = 1; d <= 24; ++d) {
    rtunet::NetCfgDevice device;
    device.DeviceId = d;
    device.Config = QByteArray(255, static_cast<char>(d));
    device.Position = QByteArray(240, static_cast<char>(d + 1));
    device.FirmwareVersion = QStringLiteral("3.70");
    device.Left = 600.0f * static_cast<float>(d);
    device.Top = 900;
    image.devices.push_back(device);
  }
  for (int e = 1; e <= 100; ++e) {
    rtunet::NetCfgExport x;
    x.RtuSrc = 1 + e % 24;
    x.ExpLogical = 1 + e % 32;
    x.DataId = e;
    x.TagText = QStringLiteral("EXP %1").arg(e);
    x.IoTlp = {98, 1 + e % 16, 1};
    x.Downloaded = true;
    image.exports.push_back(x);
  }
  for (int m = 1; m <= 200; ++m) {
    rtunet::NetCfgImport x;
    x.ExportId = 1 + m % 100;
    x.RtuDst = 1 + (m * 7) % 24;
    x.ImpLogical = 1 + m % 128;
    x.DataId = x.ExportId;
    x.Downloaded = true;
    image.imports.push_back(x);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_netcfg");
  int baud = 9600;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_rtunet_netcfg [--baud RATE]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  std::unique_ptr<kivsim::DeviceFiles> files;
  if (!device.start("bench_rtunet_netcfg", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70"),
                    [&files](kivsim::Device& d, kivsim::PointStore&) {
                      files = std::make_unique<kivsim::DeviceFiles>();
                      kivsim::installFileHandlers(d, *files);
                    }))
    return 1;
  const std::shared_ptr<clsView> ap = device.online.view;
  const QString folder = DeviceFileSupport::netConfigFolder(ap->KivType());
  const QString name = DeviceFileSupport::kNetConfigFileName;

  const QByteArray bytes = rtunet::encodeNetCfg(design(), 1000000000);
  const int size = static_cast<int>(bytes.size());
  bool ok = true;
  const auto run = [&](const char* what, int fewest, const std::function<bool()>& work) {
    ok = device.timedRun(what, kFileOpcode, fewest, kBitsPerByte, work) && ok;
  };

  const int writeBlocks = (size + kWriteBlock - 1) / kWriteBlock;
  run(qPrintable(QStringLiteral("net.cfg of %1 bytes written").arg(size)), writeBlocks + 2, [&] {
    const QString handle = DeviceFileSupport::DeviceOpenFile(ap.get(), folder, name, 4);
    if (handle.isEmpty()) return false;
    const bool written = DeviceFileSupport::DeviceWriteFile(ap.get(), handle, bytes);
    return DeviceFileSupport::DeviceCloseFile(ap.get(), handle) && written;
  });
  const int readBlocks = (size + kivsim::DeviceFiles::kMaxBlock - 1) / kivsim::DeviceFiles::kMaxBlock;
  QByteArray back;
  run(qPrintable(QStringLiteral("net.cfg of %1 bytes read back and parsed").arg(size)), readBlocks + 2, [&] {
    const QString handle = DeviceFileSupport::DeviceOpenFile(ap.get(), folder, name, 0);
    if (handle.isEmpty()) return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool read = DeviceFileSupport::DeviceReadFile(ap.get(), handle, buffer);
    const bool closed = DeviceFileSupport::DeviceCloseFile(ap.get(), handle);
    back = buffer.data();
    rtunet::NetCfgImage image;
    return read && closed && rtunet::decodeNetCfg(back, image) && image.imports.size() == 200;
  });
  if (back != bytes) {
    std::printf("the file read back differs from the one written\n");
    ok = false;
  }

  // The lock's claim: its write, then the wait the access point needs.
  bench::CpuClock t;
  t.start();
  ConfigSource* config = ap->Config();
  int modulePoint = 0;
  device.simThread.call([&] { modulePoint = kivsim::passthruLockPlace(device.store, 6).point; });
  const ParameterList lock{{{139, static_cast<qint16>(modulePoint + 1), 26}, ParameterValue(ValueType::ofCode(kDataTypeUINT16, 2), qint64(3 * 256 + 1))}};
  const bool claimed = config && config->WriteValues(lock) == 0;
  bench::CpuClock wait;
  wait.start();
  FormFuncs::Delay(2000);
  std::printf("pass-through lock claimed: %s; wait %.3f s, processor in the wait %.1f %%\n", claimed ? "done" : "FAILED",
              wait.wallSeconds(), wait.cpuPercent());
  ok = ok && claimed;

  std::printf("goals: requests at the minimum, ratio within 1.05, processor idle in the wait (at most 1 %%)\n");
  sandbox.printMessages();
  device.stop([&files] { files.reset(); });
  return ok ? 0 : 1;
}
