// User program transfer benchmark: a simulated Kiv960 throttled to a serial
// line rate over a real pseudo-terminal takes a program file of --kbytes KB
// (500 by default) into a slot by the administrator's own transfer (opcode
// 100, function 4). It prints the requests against one for the name and one
// per 219 bytes of the file, and the transfer's time without its fixed waits
// (200 ms after reading the file, 5 s after the last request) against the
// wire time of the frames exchanged, goal at most 1.05.
//
//   bench_user_program [--baud RATE] [--kbytes N]
#include <QApplication>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "device/device_requests.h"
#include "firmware/user_program_files.h"
#include "link/cls_comm.h"
#include "link/reply_timeout_raise.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;

QByteArray program(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 131 + 17) & 0xFF);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_user_program");
  int baud = 19200;
  int kbytes = 500;
  const QStringList args = qapp.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud")) baud = args[++i].toInt();
    else if (args[i] == QLatin1String("--kbytes")) kbytes = args[++i].toInt();
  }
  if (baud < 300 || kbytes < 1) {
    std::fprintf(stderr, "usage: bench_user_program [--baud RATE] [--kbytes N]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_user_program", sandbox.databases, baud, QStringLiteral("up-960"))) return 1;
  const QByteArray file = program(kbytes * 1024);
  std::shared_ptr<clsView> view = device.online.view;
  firmware::TransferHost host;
  host.send = [view](frame::Buffer& tx, int txLen, frame::Buffer& rx, int& rxLen) -> qint16 {
    DeviceRequests* d = view->as<DeviceRequests>();
    return d ? d->SendMessage(tx, txLen, rx, rxLen) : static_cast<qint16>(-2);
  };
  double waited = 0;
  host.wait = [&waited](int ms) { waited += ms / 1000.0; };
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  int result = 2;
  {
    const ReplyTimeoutRaise raised(gComm(), 3.0f);
    result = firmware::DownloadUserProgram_960(host, file, QStringLiteral("bench.elf.gz"), 2);
  }
  const double wall = t.wallSeconds();
  const double wire = device.wireSeconds(kBitsPerByte);
  const int least = 1 + (static_cast<int>(file.size()) + firmware::kTransferChunk - 1) / firmware::kTransferChunk;
  std::printf("device: up-960, %d bytes at %d baud: %s, %d requests (least %d)\n", static_cast<int>(file.size()), baud,
              result == 0 ? "sent" : "FAILED", static_cast<int>(device.requests().size()), least);
  std::printf("taken %.3f s, the fixed waits of %.1f s left out, wire %.3f s, ratio %.3f\n", wall, waited,
              wire, wire > 0 ? wall / wire : 0.0);
  std::printf("goal: at most 1.05 of the wire time\n");
  device.stop();
  sandbox.printMessages();
  return result == 0 ? 0 : 1;
}
