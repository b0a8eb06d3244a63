// Transaction points benchmark: the simulated Kiv960L of
// "960l-transactions-1.30" throttled to a serial line rate over a real
// pseudo-terminal, its point list of a set opened as the configuration's
// Config button opens it. It prints, for a change to another set, the
// whole-point reads of the set's 202 parameters against the fewest that the
// 240-byte reply limit allows, the time taken against the wire time of the
// frames (10 bits a byte) and the processor's share; then, for an Apply of
// 100 edited descriptions, the write requests against the fewest that hold
// the one list, and the same times.
//
//   bench_trans_points [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTableWidget>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "dictionary/config_source.h"
#include "formkit/common_handlers.h"
#include "formkit/form_services.h"
#include "history/frm_trans_pt_config.h"
#include "link/frame.h"
#include "ui/grid.h"
#include "ui/list_controls.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kReplyLimit = 240;
constexpr std::uint8_t kReadPointOpcode = 167;
constexpr std::uint8_t kWriteOpcode = 181;

int requestsOf(const QList<QByteArray>& requests, std::uint8_t opcode) {
  int n = 0;
  for (const QByteArray& r : requests)
    if (r.size() > frame::kPosOpcode && static_cast<std::uint8_t>(r[frame::kPosOpcode]) == opcode) ++n;
  return n;
}

void type(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent down(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &up);
  }
}

// The point lists' tags as the tree window gives them in the program: the points' parameter 0.
struct TagsFromTheView : FormServices::PointTagSource {
  bool pointTags(ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags) override {
    if (!view || !view->Config()) return false;
    TLP_List list;
    for (qint16 i = 1; i <= n; ++i) list.push_back({pointType, i, 0, {}});
    if (view->Config()->GetParameterValues(list) != 0) return false;
    for (const TLP_Row& r : list) tags << r.Value.trimmed();
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_trans_points");
  int baud = 9600;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_trans_points [--baud RATE]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_trans_points", sandbox.databases, baud, QStringLiteral("960l-transactions-1.30"))) return 1;

  if (device.online.view->Config()->NumPoints(145, true) != 10) {
    std::fprintf(stderr, "bench_trans_points: the device reports %d transaction sets\n",
                 device.online.view->Config()->NumPoints(145, true));
    return 1;
  }
  FormServices::setPointTagSource(std::make_shared<TagsFromTheView>());
  auto* form = new frmTransPtConfig();
  form->mParentView = device.online.view;
  form->ShowTheForm(1, 0);
  if (form->isUnloaded() || !form->isVisible()) {
    std::fprintf(stderr, "bench_trans_points: the window did not open\n");
    sandbox.printMessages(stderr);
    return 1;
  }
  // The fewest whole-point reads: the parameters' bytes in replies of at most 240.
  int bytes = 0;
  for (int p = 0; p <= 201; ++p) bytes += p == 0 ? 1 : p == 1 ? 20 : p % 2 == 0 ? 10 : 3;
  const int fewestReads = (bytes + kReplyLimit - 1) / kReplyLimit;

  device.clearRequests();
  bench::CpuClock t;
  t.start();
  QComboBox* sets = form->SetList().comboBox();
  sets->setCurrentIndex(1);
  emit sets->activated(1);
  double seconds = t.wallSeconds();
  double cpu = t.cpuPercent();
  double wire = device.wireSeconds(kBitsPerByte);
  const int reads = requestsOf(device.requests(), kReadPointOpcode);
  const bool loaded = form->MSHFlexGrid().TextMatrix(1, 1) == QStringLiteral("Gross Vol");
  std::printf("device: Kiv960L, a transaction set of 100 points (%d baud)\n", baud);
  std::printf("change of set: whole-point reads %d, fewest %d; all requests %d; grid %s\n", reads, fewestReads,
              static_cast<int>(device.requests().size()), loaded ? "filled" : "NOT FILLED");
  std::printf("taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken\n", seconds, wire,
              wire > 0 ? seconds / wire : 0.0, cpu);
  bool ok = loaded && reads == fewestReads;

  ui::Grid& grid = form->MSHFlexGrid();
  for (int r = 1; r <= 100; ++r) {
    grid.setRow(r);
    grid.setCol(frmTransPtConfig::kColDescription);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(grid.tableWidget(), &del);
    type(grid.tableWidget(), QStringLiteral("E%1").arg(r, 3, 10, QLatin1Char('0')));
  }
  const int edits = form->changedCellCount();
  // Each row: point type, point and parameter, then the 10 bytes of the text, after the row count.
  const int fewestWrites = (1 + edits * 13 + frame::kMaxDataLength - 1) / frame::kMaxDataLength;
  device.clearRequests();
  t.start();
  form->cmdButtonClick(kButtonApply);
  seconds = t.wallSeconds();
  cpu = t.cpuPercent();
  wire = device.wireSeconds(kBitsPerByte);
  const int writes = requestsOf(device.requests(), kWriteOpcode);
  std::printf("Apply of %d edits: write requests %d, fewest %d; all requests %d\n", edits, writes, fewestWrites,
              static_cast<int>(device.requests().size()));
  std::printf("taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken\n", seconds, wire,
              wire > 0 ? seconds / wire : 0.0, cpu);
  ok = ok && edits == 100 && form->changedCellCount() == 0;
  std::printf("goals: reads and writes at the fewest, ratio within 1.05, processor at most 5 %%\n");
  sandbox.printMessages();
  form->cmdButtonClick(kButtonCancel);
  device.stop();
  return ok ? 0 : 1;
}
