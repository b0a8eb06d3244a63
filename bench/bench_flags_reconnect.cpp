// Reconnect benchmark: a simulated Marlix 237 of the flags personas over a
// real pseudo-terminal at a serial line rate that stays silent after its
// warm start; the flags screen's "Warm Start" then waits 3 seconds and makes
// its 30 reconnect attempts, each a second after the last, every one
// unanswered, alternating 9600 baud and the line's own rate. It prints the
// attempts made, the time they took and the program's processor time as a
// share of it; goal: at most 10 %, the program waiting for the device
// without using the processor.
//
//   bench_flags_reconnect [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "forms/settings/frm_kiv_flags_520.h"
#include "link/frame.h"
#include "sim_device.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

constexpr int kConfigurationOpcode = 6;
constexpr int kBitsPerByte = 10;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_flags_reconnect");
  const int baud = bench::baudArgument(qapp.arguments(), 19200, "bench_flags_reconnect");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  const auto silentAfterRestart = [](kivsim::Device& d, kivsim::PointStore&) { d.setRestartSilence(1000000); };
  if (!device.start("bench_flags_reconnect", sandbox.databases, baud, QStringLiteral("flags-237-1.31"),
                    silentAfterRestart))
    return 1;

  auto* form = new frmKivFlags_520();
  ui::FormRef<frmKivFlags_520> f(form);
  form->mParentView = device.online.view;
  form->ShowTheForm(1, 0);
  if (!f || !form->isVisible()) {
    std::fprintf(stderr, "bench_flags_reconnect: the screen did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  device.clearRequests();
  sandbox.messages->clear();
  sandbox.messages->queueAnswer(ui::Answer::Yes);
  bench::CpuClock t;
  t.start();
  form->cmdAction_Click(0);
  const double wall = t.wallSeconds();
  const double cpu = t.cpuPercent();
  int attempts = 0;
  for (const QByteArray& r : device.requests())
    if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == kConfigurationOpcode) ++attempts;
  std::printf("device: Marlix 237 1.31, silent after its warm start (%d baud)\n", baud);
  std::printf("reconnect attempts %d (configuration requests), taken %.3f s, wire %.3f s, processor %.1f %% of the time taken\n",
              attempts, wall, device.wireSeconds(kBitsPerByte), cpu);
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  form->Unload();
  device.stop();
  return attempts >= 30 ? 0 : 1;
}
