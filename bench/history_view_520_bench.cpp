// Mid-series history viewer benchmark: a simulated 233 throttled to a serial
// line rate over a real pseudo-terminal, whose hourly log is full (840
// entries) and has wrapped past slot 90, read into the history viewer as a
// person reads it (the selection's "&Hour", four history points checked,
// OK). It prints the history requests sent (opcode 130: a time-stamp read
// and one read per point a window) against the fewest that windows of 60
// entries not crossing the log's wrap allow, and the time taken against the
// wire time of the frames exchanged (10 bits a byte); goals: equal, and
// within 1.05.
//
//   bench_history_view_520 [--baud RATE]
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "bench_cpu.h"
#include "bench_flagship.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "logview/frm_history_display_520.h"
#include "logview/frm_history_select_520.h"
#include "logview/logview_windows.h"
#include "link/frame.h"
#include "runtime/date_time.h"
#include "shell/screen_forms.h"
#include "sim_clock.h"
#include "sim_history_520.h"
#include "sim_history_tags.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/tree_view.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kPoints = 4;
constexpr int kPeriodicEntries = 840;
constexpr int kHoursWritten = 930;  // the log's next slot: 90
constexpr int kWindow = 60;

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_history_view_520");
  const std::optional<bench::FlagshipArgs> parsed = bench::readFlagshipArgs(qapp.arguments(), "bench_history_view_520");
  if (!parsed) return 2;
  const int baud = parsed->baud;
  if (!sandbox.copyDeviceDatabases()) return 1;

  const QDateTime now = rt::naiveDateTime(QDateTime::currentDateTime().date(), QDateTime::currentDateTime().time());
  bench::PersonaDevice device;
  std::unique_ptr<kivsim::DeviceClock> clock;
  kivsim::MidHistory history;
  kivsim::HistoryTags tags;
  if (!device.start("bench_history_view_520", sandbox.databases, baud, QStringLiteral("233-collect"),
                    [&](kivsim::Device& d, kivsim::PointStore& store) {
                      clock = std::make_unique<kivsim::DeviceClock>(d, now);
                      clock->keepClockPoint(store);
                      history.fill(rt::naiveDateTime(now.date(), QTime(now.time().hour(), 0)), kHoursWritten, 15);
                      history.install(d, d.kivType());
                      kivsim::fillHistoryTags(tags, *kivsim::namedPersona(QStringLiteral("233-collect")));
                      kivsim::installHistoryTagHandlers(d, tags);
                    }))
    return 1;
  ScreenFormRegistry registry;
  registerLogViewWindows(registry);
  setProgramRegistry(&registry);

  auto* select = new frmHistorySelect_520();
  select->mParentView = device.online.view;
  bool done = false;
  double seconds = 0, cpuPercent = 0;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!select->isVisible()) return;
    poll.stop();
    select->chooseKind(1);
    ui::TreeView& tree = select->tree();
    for (int i = 1; i <= tree.Nodes.Count(); ++i) tree.Nodes(i).setChecked(i <= kPoints);
    device.clearRequests();
    bench::CpuClock t;
    t.start();
    select->press(frmHistorySelect_520::kOK);
    seconds = t.wallSeconds();
    cpuPercent = t.cpuPercent();
    auto* viewer = ui::loadedFormAs<frmHistoryDisplay_520>(QStringLiteral("frmHistoryDisplay_520"));
    done = viewer && viewer->grid().Rows() == kPeriodicEntries + 1 && viewer->grid().Cols() == 3 + kPoints;
    if (viewer) viewer->Unload();
  });
  poll.start();
  select->ViewHistoryFromKiv();

  int historyReads = 0, others = 0;
  for (const QByteArray& r : device.requests())
    (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == 130 ? historyReads : others) += 1;
  // Newest first from slot 90: windows down to slot 0, then from the log's end down to slot 90.
  const int next = kHoursWritten % kPeriodicEntries;
  const int windows = ceilDiv(next, kWindow) + ceilDiv(kPeriodicEntries - next, kWindow);
  const int minimum = windows * (1 + kPoints);
  const double wire = device.wireSeconds(kBitsPerByte);
  std::printf("device: 233, %d history points viewed, %d hourly entries, newest below slot %d\n", kPoints,
              kPeriodicEntries, next);
  std::printf("%-24s %9s %9s\n", "requests", "made", "minimum");
  std::printf("%-24s %9d %9d\n", "history entries (130)", historyReads, minimum);
  std::printf("%-24s %9d %9s\n", "other requests", others, "-");
  std::printf("completed %s; taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken (%d baud, "
              "10 bits a byte)\n",
              done ? "yes" : "NO", seconds, wire, wire > 0 ? seconds / wire : 0.0, cpuPercent, baud);
  std::printf("goals: history requests equal to the minimum, ratio within 1.05\n");
  setProgramRegistry(nullptr);
  device.stop([&] { clock.reset(); });
  sandbox.printMessages();
  return done ? 0 : 1;
}
