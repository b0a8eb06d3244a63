// Connection test benchmark: a simulated Kiv960 of the Modbus personas
// throttled to a serial line rate over a real pseudo-terminal, whose
// connection test keeps its running flag set for a while; the Modbus screen
// opened by the program's own path on its network port runs "Test
// Connection" on the first target. It prints the polls made, the time the
// test took and the program's processor time as a share of it; goal: at most
// 10 %, the program waiting for the device without using the processor.
//
//   bench_modbus_connection_test [--baud RATE] [--seconds N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "forms/modbus/frm_modbus_configuration_960.h"
#include "link/frame.h"
#include "sim_modbus_960.h"
#include "ui/form.h"
#include "ui/grid.h"
#include "views/views.h"

namespace {

constexpr int kReadListOpcode = 180;
constexpr int kBitsPerByte = 10;
// The screen polls the running flag twice a second.
constexpr int kPollsPerSecond = 2;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_modbus_connection_test");

  int baud = 9600;
  int seconds = 20;
  if (!bench::readScanArguments(qapp.arguments(), "bench_modbus_connection_test", baud, seconds)) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  const auto longTest = [seconds](kivsim::Device& d, kivsim::PointStore& store) {
    kivsim::installConnectionTests(d, store, {.runningReads = kPollsPerSecond * seconds});
  };
  if (!device.start("bench_modbus_connection_test", sandbox.databases, baud, QStringLiteral("modbus-960"), longTest))
    return 1;

  auto* form = new frmModbusConfiguration_960();
  ui::FormRef<frmModbusConfiguration_960> f(form);
  form->mParentView = device.online.view;
  form->ShowTheForm(2, 0);
  if (!f || !form->isVisible()) {
    std::fprintf(stderr, "bench_modbus_connection_test: the screen did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  form->MSHFlexGrid(frmModbusConfiguration_960::kMasterGrid).setRow(1);
  form->MSHFlexGrid(frmModbusConfiguration_960::kMasterGrid).setCol(1);
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  form->cmdButtonClick(frmModbusConfiguration_960::kButtonTestConnection);
  const double wall = t.wallSeconds();
  const double cpu = t.cpuPercent();
  int polls = 0;
  for (const QByteArray& r : device.requests())
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kReadListOpcode) ++polls;
  std::printf("device: Kiv960 3.10, connection test running for %d polls (%d baud)\n", kPollsPerSecond * seconds,
              baud);
  std::printf("polls %d, taken %.3f s, wire %.3f s, processor %.1f %% of the time taken\n", polls, wall,
              device.wireSeconds(kBitsPerByte), cpu);
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  form->Unload();
  device.stop();
  return polls > seconds ? 0 : 1;
}
