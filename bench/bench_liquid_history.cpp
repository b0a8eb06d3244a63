// Liquid history wizard benchmark: a simulated Kiv960L of the liquid history
// persona over a real pseudo-terminal at a serial line rate, its liquid
// meter 3 keeping its history in a segment of 240 history points. The
// wizard, driven through its buttons, creates the meter's history from a
// definition table of 40 rows (one request a row, as the wizard writes them)
// and then undefines the segment (four lists of 240 rows in the fewest
// requests the device object's size limit allows, and the segment's flow
// weighting). It prints each run's requests, time and wire time and the
// program's processor share; goal: each within 1.05 of the wire.
//
//   bench_liquid_history [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used; the copy's basic definition table
// is given 40 rows of the meter's own parameters).
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <functional>

#include "app/clock.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "db/connection.h"
#include "history/frm_liquid_history_wizard.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace {

using W = frmLiquidHistoryWizard;
constexpr int kBitsPerByte = 10;
constexpr int kRows = 40;
constexpr int kSegmentPoints = 240;
constexpr int kSegment = 3;            // meter 3's segment
constexpr int kSegmentPointType = 128; // its history points

void press(W& w, int button) {
  w.CommandButton(button).pushButton()->click();
  app::doEvents();
}

void choose(ui::OptionButton& o) {
  o.radioButton()->click();
  app::doEvents();
}

struct Run {
  qsizetype requests = 0;
  double seconds = 0, wire = 0, cpu = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_liquid_history");
  const int baud = bench::baudArgument(qapp.arguments(), 9600, "bench_liquid_history");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  {
    // 40 definitions, each logging one of the meter's own parameters.
    db::Connection kiv(QDir(sandbox.databases).filePath(QStringLiteral("kiv.mdb")));
    kiv.execute(QStringLiteral("DELETE FROM tHistoryDefLiquidBasic_960L"));
    for (int i = 0; i < kRows; ++i)
      kiv.execute(QStringLiteral("INSERT INTO tHistoryDefLiquidBasic_960L (HistoryDefID, PointType, Parameter, "
                                 "ShortDesc, ArchiveType, AvgRateType) VALUES (?, 204, ?, ?, 128, 3)"),
                  {i + 1, 30 + i, QStringLiteral("Value %1").arg(i + 1)});
  }
  bench::PersonaDevice device;
  const auto extras = [](kivsim::Device& d, kivsim::PointStore& store) {
    d.setNumPoints(kSegmentPointType, kSegmentPoints);
    QByteArray size;
    size.append(static_cast<char>(kSegmentPoints & 0xFF)).append(static_cast<char>(kSegmentPoints >> 8));
    store.setValue(124, kSegment, 1, size);
  };
  if (!device.start("bench_liquid_history", sandbox.databases, baud, QStringLiteral("960l-liquid-history-1.30"),
                    extras))
    return 1;

  Run create, undefine;
  bool created = false, undefined = false;
  auto* wizard = new W();
  ui::FormRef<W> alive(wizard);
  wizard->ParentView = device.online.view;
  std::function<void()> drive;
  drive = [&] {
    if (!alive) return;
    W& w = *alive;
    // Once the window shows with its meters read.
    if (!w.isVisible() || w.IsBusy) {
      app::singleShot(20, drive);
      return;
    }
    // Pages 0 to 3: meter 3, basic history, the first available point, the
    // station's own weighting.
    choose(w.OptionButton_MeterNum(kSegment - 1));
    press(w, W::kButtonNext);
    choose(w.OptionButton_HistoryType(0));
    press(w, W::kButtonNext);
    choose(w.OptionButton_StartingHistoryPoint(0));
    press(w, W::kButtonNext);

    device.clearRequests();
    bench::CpuClock t;
    t.start();
    press(w, W::kButtonNext);
    create = {device.requests().size(), t.wallSeconds(), device.wireSeconds(kBitsPerByte), t.cpuPercent()};
    created = sandbox.messages->texts().contains(
        QStringLiteral("The history points for this meter were successfully configured."));

    press(w, W::kButtonNext);  // Start Over
    choose(w.OptionButton_MeterNum(kSegment - 1));
    sandbox.messages->queueAnswer(ui::Answer::OK);
    device.clearRequests();
    t.start();
    press(w, W::kButtonUndefine);
    undefine = {device.requests().size(), t.wallSeconds(), device.wireSeconds(kBitsPerByte), t.cpuPercent()};
    undefined = sandbox.messages->texts().contains(
        QStringLiteral("The history points for meter 3 were successfully undefined."));
    press(w, W::kButtonCancel);
  };
  app::singleShot(20, drive);
  wizard->ShowTheForm();
  if (alive) alive->Unload();

  std::printf("device: Kiv960L 1.30, liquid meter 3 on segment %d of %d history points (%d baud)\n", kSegment,
              kSegmentPoints, baud);
  std::printf("create of %d rows: %s, requests %lld, taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %%\n", kRows,
              created ? "configured" : "NOT configured", static_cast<long long>(create.requests), create.seconds,
              create.wire, create.wire > 0 ? create.seconds / create.wire : 0.0, create.cpu);
  std::printf("undefine of %d points: %s, requests %lld, taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %%\n",
              kSegmentPoints, undefined ? "undefined" : "NOT undefined", static_cast<long long>(undefine.requests),
              undefine.seconds, undefine.wire, undefine.wire > 0 ? undefine.seconds / undefine.wire : 0.0,
              undefine.cpu);
  std::printf("goal: each within 1.05 of the wire\n");
  sandbox.printMessages();
  device.stop();
  return created && undefined ? 0 : 1;
}
