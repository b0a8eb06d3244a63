// Data logger benchmark: a simulated Kiv960 whose data logger's first segment
// logs 100 history points, throttled to a serial line rate over a real
// pseudo-terminal; the data logger window opened on it as its screen opens
// it, then its Points page chosen, which reads the segment's rows. It prints
// the requests that opening makes against the least (one whole-point read a
// history point), the time taken against the wire time of its frames (10 bits
// a byte) and the processor's share; then, for saves of 1, 10 and 100 edited
// descriptions, the writes of history points each save makes (goal: one
// parameter write of all the edits, split only where a frame is full).
//
//   bench_data_logger [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "devfiles/frm_data_logger.h"
#include "formkit/common_handlers.h"
#include "link/frame.h"
#include "sim_device.h"
#include "sim_points.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kHistoryPoints = 100;
constexpr std::uint8_t kWriteOpcode = 181;
constexpr int kFirstHistoryType = 157;

// The first segment given 100 history points (of a maximum of 160), each
// with its tag and description; points numbered as the persona numbers them.
void hundredPoints(kivsim::Device& device, kivsim::PointStore& store) {
  const auto set = [&store](int type, int point, int parameter, QByteArray bytes, bool number) {
    const kivsim::ParameterDef* def = store.parameter(type, parameter);
    if (!def) return;
    bytes = number ? bytes.leftJustified(def->length, '\0', true) : bytes.leftJustified(def->length, ' ', true);
    if (!store.setValue(type, point - 1, parameter, bytes))
      std::fprintf(stderr, "bench_data_logger: %d.%d.%d not set\n", type, point, parameter);
  };
  const auto number = [](int value) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
  };
  set(156, 1, 2, number(160), true);
  set(156, 1, 1, number(kHistoryPoints), true);
  set(156, 1, 8, number(kHistoryPoints), true);
  device.setNumPoints(kFirstHistoryType, kHistoryPoints);
  for (int k = 1; k <= kHistoryPoints; ++k) {
    set(kFirstHistoryType, k, 0, QStringLiteral("DL1-%1").arg(k).toLatin1(), false);
    set(kFirstHistoryType, k, 1, QStringLiteral("Value %1").arg(k).toLatin1(), false);
    set(kFirstHistoryType, k, 4, number(1), true);
  }
}

// The history point writes among the requests (writes whose first value is
// of a history point type), and the data bytes of each.
QStringList historyWrites(const QList<QByteArray>& requests) {
  QStringList sizes;
  for (const QByteArray& r : requests) {
    if (r.size() <= frame::kPosData + 1 || static_cast<std::uint8_t>(r[frame::kPosOpcode]) != kWriteOpcode) continue;
    const int type = static_cast<std::uint8_t>(r[frame::kPosData + 1]);
    if (type >= kFirstHistoryType && type < kFirstHistoryType + 8)
      sizes << QString::number(static_cast<std::uint8_t>(r[frame::kPosDataLength]));
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_data_logger");
  int baud = 19200;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_data_logger [--baud RATE]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_data_logger", sandbox.databases, baud, QStringLiteral("logger-960"), hundredPoints))
    return 1;

  // As Configure > Data Logger opens it.
  auto* form = new frmDataLogger();
  form->mParentView = device.online.view;
  form->Setup();
  if (!ui::isFormLoaded(QStringLiteral("frmDataLogger"))) {
    std::fprintf(stderr, "bench_data_logger: the window did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  ui::Grid& grid = form->MSHFlexGrid(0);
  device.clearRequests();
  bench::CpuClock t;
  t.start();
  form->control<ui::TabStrip>(QStringLiteral("SSTab"), 0).setTab(1);
  const double seconds = t.wallSeconds();
  const double cpu = t.cpuPercent();
  const double wire = device.wireSeconds(kBitsPerByte);
  const int made = static_cast<int>(device.requests().size());
  const bool allRead = grid.Rows() == kHistoryPoints + 1 && grid.TextMatrix(kHistoryPoints, 4).trimmed() == QStringLiteral("Value %1").arg(kHistoryPoints);
  std::printf("device: Kiv960, a segment of %d history points (%d baud)\n", grid.Rows() - 1, baud);
  std::printf("opening the segment: requests made %d, minimum %d (one whole-point read a point); rows read: %s\n", made,
              kHistoryPoints, allRead ? "all" : "NOT ALL");
  std::printf("taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken\n", seconds, wire,
              wire > 0 ? seconds / wire : 0.0, cpu);

  bool ok = allRead && made == kHistoryPoints;
  int round = 0;
  for (int edits : {1, 10, 100}) {
    ++round;
    auto& editor = form->control<ui::TextBox>(QStringLiteral("TextBox"), 0);
    for (int r = 1; r <= edits; ++r) {
      grid.setRow(r);
      grid.setCol(4);
      editor.setText(QStringLiteral("E%1-%2").arg(round).arg(r, 3, 10, QLatin1Char('0')));
    }
    const int pending = static_cast<int>(form->pendingEdits().size());
    device.clearRequests();
    form->cmdButtonClick(kButtonApply);
    const QStringList frames = historyWrites(device.requests());
    std::printf("save of %d edits: one parameter write in %d frame(s) of %s data bytes (at most %d a frame)\n", pending,
                static_cast<int>(frames.size()), qPrintable(frames.join(QStringLiteral(", "))), frame::kMaxDataLength);
    ok = ok && pending == edits && form->pendingEdits().isEmpty() && !frames.isEmpty();
  }
  std::printf("goals: requests made equal to the minimum, ratio within 1.05, processor at most 5 %%; a save in one "
              "write, split only where a frame is full\n");
  sandbox.printMessages();
  form->cmdButtonClick(kButtonCancel);
  device.stop();
  return ok ? 0 : 1;
}
