// Weights-and-measures lock benchmark: a simulated Kiv960L of the lock
// persona over a real pseudo-terminal at a serial line rate, its clock three
// seconds before a minute ends. The lock form, opened as the dispatcher makes
// it, locks (the wait until the minute has begun, the request, the pause
// after it) and then creates a constant log whose status the device keeps
// at "Creating constant log..." for 20 polls. It prints the exchanges, the
// time taken and the program's processor time as a share of it; goal: at
// most 10 %, the program waiting for the clock and the polls without using
// the processor.
//
//   bench_lock_waits [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>
#include <memory>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "forms/settings/frm_utility_960l.h"
#include "forms/settings/settings_forms.h"
#include "sim_clock.h"
#include "sim_configuration_lock.h"
#include "ui/form.h"

namespace {
constexpr int kBitsPerByte = 10;
constexpr int kSlowPolls = 20;
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_lock_waits");
  int baud = 9600;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) {
      baud = args[++i].toInt();
    } else {
      std::fprintf(stderr, "usage: bench_lock_waits [--baud RATE]\n");
      return 2;
    }
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  std::unique_ptr<kivsim::DeviceClock> clock;
  std::unique_ptr<kivsim::ConfigurationLock> lock;
  bench::PersonaDevice device;
  const auto extras = [&](kivsim::Device& d, kivsim::PointStore& store) {
    const QDateTime now = QDateTime::currentDateTime();
    clock = std::make_unique<kivsim::DeviceClock>(d, QDateTime(now.date(), QTime(now.time().hour(), 10, 56)));
    clock->keepClockPoint(store);
    lock = std::make_unique<kivsim::ConfigurationLock>(d, store, [c = clock.get()] { return c->now(); });
    std::vector<int> statuses(kSlowPolls, 4);
    statuses.push_back(0);
    lock->setStatusSequence(3, statuses);
  };
  if (!device.start("bench_lock_waits", sandbox.databases, baud, QStringLiteral("960l-lock-1.30"), extras)) return 1;

  // The screen of slot 113 as the dispatcher makes it.
  PointForm* form = nullptr;
  for (const PointFormEntry& e : settingsFormEntries())
    if (e.slot == kSlotUtility960L) form = e.make();
  if (!form) return 1;
  ui::FormRef<PointForm> f(form);
  form->mParentView = device.online.view;
  form->ShowTheForm(1, 0);
  if (!f || !form->isVisible()) {
    std::fprintf(stderr, "bench_lock_waits: the form did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  device.simThread.call([&] { clock->set(QDateTime(clock->now().date(), QTime(clock->now().time().hour(), 10, 57))); });
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  form->cmdButton_Click(frmUtility960L::kButtonLock);
  form->cmdButton_Click(frmUtility960L::kButtonConstantLog);
  const double wall = t.wallSeconds();
  const double cpu = t.cpuPercent();
  int taken = 0, polls = 0;
  device.simThread.call([&] {
    taken = lock->requestsTaken();
    polls = lock->statusReads();
  });
  std::printf("device: Kiv960L 1.30, lock asked at 57 s past the minute, then a constant log of %d polls (%d baud)\n",
              kSlowPolls + 1, baud);
  std::printf("lock requests taken %d, status polls %d, exchanges %lld, taken %.3f s, wire %.3f s, processor %.1f %% "
              "of the time taken\n",
              taken, polls, static_cast<long long>(device.requests().size()), wall, device.wireSeconds(kBitsPerByte),
              cpu);
  std::printf("goal: processor at most 10 %%\n");
  sandbox.printMessages();
  form->Unload();
  device.stop([&] {
    lock.reset();
    clock.reset();
  });
  return taken == 1 && polls == kSlowPolls + 1 ? 0 : 1;
}
