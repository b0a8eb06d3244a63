// FST benchmark. Transfer: a simulated device throttled to a serial line rate
// over a real pseudo-terminal takes an FST's code, size and texts in its
// family's order and gives them back, through the program's FST support:
// 4,000 code bytes on a Kiv960 (opcode 80: size, texts, code in chunks of
// 235; then size, texts, code in chunks of 240) and 2,000 on a Marlix 452
// (its FST memory: the move and its poll, the pointers, the size, code in
// chunks of 200, the new pointers, the texts; then size, texts, pointers,
// code in chunks of 240). For each it prints the requests against the
// minimum, the time taken against the wire time of the frames exchanged
// (10 bits a byte) plus the pauses the older controllers need (60 ms before
// each write, 1 s before each poll of the move, 50 ms before each code
// read), and the processor's share of the time taken. Goals: requests equal
// to the minimum, the ratio at most 1.05, the processor at most 10 %.
//
// Compile and decode: a full page (500 steps on the Kiv960; 300 on the
// Marlix 452 online, its parameters compiled to memory addresses through
// the device's memory map) of constants, point references, labels and
// jumps compiled and decoded back, as the editor does; for each the time a
// step and the dictionary queries a step. Goals: under 0.2 ms a step, no
// dictionary query a step.
//
// Monitor: the FST monitor polls FST 1 of a Kiv960 (running, its registers
// moving on each poll) for 60 ticks, a register edit queued before every
// tenth; it prints the requests against one read a tick plus one write for
// each tick with queued writes, and the processor's share of the time
// taken. Goals: requests equal to that, the processor at most 10 %.
//
//   bench_fst [--baud RATE]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "bench_persona.h"
#include "bench_sandbox.h"
#include "db/connection_p.h"
#include "device/kiv_fst_support.h"
#include "device/kiv_memory_map.h"
#include "dictionary/databases.h"
#include "fst/fst_arguments.h"
#include "fst/fst_code.h"
#include "fst/fst_commands.h"
#include "fst/fst_compiler.h"
#include "fst/fst_decoder.h"
#include "fst/fst_editor_model.h"
#include "fst/fst_legacy_names.h"
#include "fst/fst_listing.h"
#include "formkit/form_services.h"
#include "fst/frm_fst_monitor.h"
#include "shell/feature_context.h"
#include "sim_fst.h"
#include "sim_fst_registers.h"
#include "sim_memory.h"

#include <QEventLoop>
#include <QTimer>

#include <sqlite3.h>

namespace {

constexpr int kBitsPerByte = 10;

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

QByteArray pattern(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 13 + 7) & 0xFF);
  return b;
}

struct Run {
  const char* persona;
  const char* device;
  int codeBytes;
};

// The FST written in its family's order and read back as the configuration
// save reads it; true when everything came back as written.
bool writeAndReadBack(clsView& view, bool older, const QByteArray& code) {
  const QString version = QStringLiteral("V1.00"), description = QStringLiteral("Benchmark FST");
  const qint16 n = 1;
  const bool written = older ? KivFstSupport::WriteFstToKiv_(view, n, code).ok() &&
                                   KivFstSupport::WriteFstInfo_(view, n, version, description).ok()
                             : KivFstSupport::WriteFstSize_(view, n, static_cast<qint32>(code.size())).ok() &&
                                   KivFstSupport::WriteFstInfo_(view, n, version, description).ok() &&
                                   KivFstSupport::WriteFstToKiv_(view, n, code).ok();
  if (!written) return false;
  qint32 size = 0;
  QString readVersion, readDescription;
  if (KivFstSupport::ReadFstCodeSize(view, n, size) != 0 || size != code.size()) return false;
  if (KivFstSupport::ReadFstVersionInfo(view, n, readVersion, readDescription) != 0) return false;
  QByteArray read(size, '\0');
  if (KivFstSupport::ReadFstCode(view, n, size, read) != 0) return false;
  return read == code && readVersion == version && readDescription == description;
}

// Statements the dictionary runs while it is traced.
int traceStatement(unsigned, void* count, void*, void*) {
  ++*static_cast<int*>(count);
  return 0;
}

class DictionaryQueries {
 public:
  DictionaryQueries() { sqlite3_trace_v2(gcnKivDB().handle()->get(), SQLITE_TRACE_STMT, traceStatement, &count_); }
  ~DictionaryQueries() { sqlite3_trace_v2(gcnKivDB().handle()->get(), 0, nullptr, nullptr); }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// The first parameters of the view's points that an FST can refer to: a
// float of a point type that is no I/O point type and that the map places
// (every point type where there is no map).
QStringList references(clsView& view, clsKivMem* map) {
  QStringList found;
  fst::FstArgumentChecks checks(view);
  for (qint16 t = 1; t < 255 && found.size() < 4; ++t) {
    if (map && (t >= clsKivMem::kPointTypes || map->tableStart(t).PointCount == 0)) continue;
    if (!map && t < 60) continue;
    for (qint16 p = 0; p < 40 && found.size() < 4; ++p) {
      const QString text = QStringLiteral("%1, 0, %2").arg(t).arg(p);
      if (checks.IsValidDbPoint(text) && checks.GetFstDataType(t, p) == fst::kTypeFloat) found << text;
    }
  }
  return found;
}

// A page of `steps` steps: a label every tenth step and a jump back to it,
// constants of each size, point references loaded and stored.
void fillPage(fst::FstEditorModel& model, int steps, const QStringList& points) {
  for (int r = 1; r < steps; ++r) {
    const int k = r % 10;
    const QString point = points.isEmpty() ? QStringLiteral("1") : points[r % points.size()];
    auto set = [&](int col, const QString& text) { model.setCell(0, r, col, text); };
    if (k == 1) set(fst::kColLabel, QStringLiteral("L%1").arg(r));
    switch (k) {
      case 0: set(fst::kColCmd, QStringLiteral("GO")); set(fst::kColArg1, QStringLiteral("L%1").arg(r - 9)); break;
      case 2: set(fst::kColCmd, QStringLiteral("VAL")); set(fst::kColArg1, point); break;
      case 3: set(fst::kColCmd, QStringLiteral("+")); set(fst::kColArg1, QStringLiteral("2000")); break;
      case 4: set(fst::kColCmd, QStringLiteral("*")); set(fst::kColArg1, QStringLiteral("1.5")); break;
      case 5: set(fst::kColCmd, QStringLiteral(">")); set(fst::kColArg1, QStringLiteral("70000"));
              set(fst::kColArg2, QStringLiteral("L%1").arg(r - 4)); break;
      case 6: set(fst::kColCmd, QStringLiteral("ST")); set(fst::kColArg1, point); break;
      case 7: set(fst::kColCmd, QStringLiteral("-")); set(fst::kColArg1, QStringLiteral("-1")); break;
      case 8: set(fst::kColCmd, QStringLiteral("WDB")); set(fst::kColArg1, point); set(fst::kColArg2, QStringLiteral("-300")); break;
      default: set(fst::kColCmd, QStringLiteral("SQR")); break;
    }
  }
  model.setCell(0, steps, fst::kColCmd, QStringLiteral("END"));
}

struct PageRun {
  const char* persona;
  const char* device;
  int steps;
};

// Compiles and decodes a full page on the view; false when it did not compile or come back.
bool compileAndDecode(const PageRun& run, clsView& view, const fst::FstCommandTable& commands) {
  fst::FstEditorFacts facts;
  facts.kivType = view.KivType();
  facts.viewType = view.ViewType();
  facts.fstCount = 1;
  fst::FstEditorModel model(commands);
  model.Setup(facts);
  std::unique_ptr<clsKivMem> map;
  if (fst::IsOlderController(facts.kivType)) {
    map = std::make_unique<clsKivMem>();
    if (!map->ReadTableStartDef(&view)) return false;
  }
  fst::FstExtraParameters extra(view, map.get());
  if (map) extra.Setup();
  const fst::FstTarget target{view, map.get(), &extra};
  const QStringList points = references(view, map.get());
  fillPage(model, run.steps, points);

  fst::FstListingText listing;
  QByteArray code;
  bool compiled = false;
  int compileQueries = 0;
  bench::CpuClock t;
  t.start();
  {
    DictionaryQueries queries;
    compiled = fst::CompileFst(model, 0, target, listing, code);
    compileQueries = queries.count();
  }
  const double compileSeconds = t.wallSeconds();
  if (!compiled) std::fprintf(stderr, "%s\n", qPrintable(listing.text(fst::ListingColour::Red).left(400)));

  model.erase(0, false);
  bool decoded = false;
  int decodeQueries = 0;
  t.start();
  {
    DictionaryQueries queries;
    decoded = fst::DisplayFst(model, 0, target, listing, 1, code, static_cast<qint16>(code.size()));
    decodeQueries = queries.count();
  }
  const double decodeSeconds = t.wallSeconds();
  bool same = decoded;
  for (int r = 1; r <= run.steps && same; ++r) same = !model.cell(0, r, fst::kColCmd).isEmpty();
  std::printf("%s, %d steps (%lld code bytes, point references %s): compile %.3f ms a step, %.2f dictionary "
              "queries a step; decode %.3f ms a step, %.2f dictionary queries a step; %s\n",
              run.device, run.steps, static_cast<long long>(code.size()), qPrintable(points.join(QStringLiteral("; "))),
              1000.0 * compileSeconds / run.steps, double(compileQueries) / run.steps,
              1000.0 * decodeSeconds / run.steps, double(decodeQueries) / run.steps,
              compiled && same ? "decoded back" : "NOT COMPILED AND DECODED BACK");
  return compiled && same && points.size() > 0 && compileSeconds / run.steps < 0.0002 &&
         decodeSeconds / run.steps < 0.0002 && compileQueries == 0 && decodeQueries == 0;
}

// The monitor as the main window's active child, all the time.
class MonitorActive : public FormServices::ActiveChildForm {
 public:
  ui::Form* activeChildForm() override { return frmFstMonitor::loaded(); }
};

constexpr int kMonitorTicks = 60;
constexpr int kEditEvery = 10;
constexpr float kMonitorIntervalMs = 300.0f;

bool monitorPolls(int baud, const QString& databases) {
  bench::PersonaDevice bench;
  kivsim::FstStore fsts;
  kivsim::FstRegisters registers;
  const kivsim::Persona persona = *kivsim::namedPersona(QStringLiteral("fst-monitor-960-2.02"));
  if (!bench.start("bench_fst", databases, baud, QStringLiteral("fst-monitor-960-2.02"),
                   [&](kivsim::Device& device, kivsim::PointStore& store) {
                     for (const auto& [n, steps] : persona.fstSteps) registers.setStepOffsets(n, steps);
                     kivsim::installFstHandlers(device, store, fsts);
                     kivsim::applyPersonaFsts(fsts, store, persona);
                     kivsim::installFstRegisters(device, store, fsts, registers);
                   }))
    return false;
  FormServices::setActiveChildForm(std::make_shared<MonitorActive>());
  app::options().setAutoUpdateInterval(kMonitorIntervalMs);
  std::vector<fstmonitor::Step> steps(500);
  const std::vector<int>& offsets = persona.fstSteps.at(1);
  for (size_t i = 0; i < offsets.size(); ++i) steps[i].offset = offsets[i];
  openFstMonitor(bench.online.view, false, 1, QStringLiteral("Pump Ctrl"), steps);
  frmFstMonitor* monitor = frmFstMonitor::loaded();
  if (!monitor) {
    std::fprintf(stderr, "bench_fst: the monitor did not open\n");
    bench.stop();
    return false;
  }
  int r1 = 0;
  for (size_t i = 0; i < monitor->registers().size(); ++i)
    if (monitor->registers()[i].parameter == 2) r1 = static_cast<int>(i) + 1;
  bench.clearRequests();
  // Ticks are counted by the reads the device took; every tenth is preceded by an edit.
  int reads = 0, edits = 0;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    int now = 0;
    for (const QByteArray& r : bench.requests())
      if (r.size() > 4 && static_cast<std::uint8_t>(r[4]) == 167) ++now;
    reads = now;
    if (reads >= kMonitorTicks) {
      monitor->PauseMonitoring();
      loop.quit();
      return;
    }
    if (reads >= (edits + 1) * kEditEvery && monitor->pendingWrites().empty()) {
      ++edits;
      monitor->TextBox_Enter(r1, QString::number(100 + edits));
    }
  });
  bench::CpuClock t;
  t.start();
  check.start(20);
  loop.exec();
  const double seconds = t.wallSeconds();
  const double processor = t.cpuPercent();
  const int requests = static_cast<int>(bench.requests().size());
  const int minimum = reads + edits;
  std::printf("Kiv960 FST monitor, %d ticks, %d with a queued write: %d requests, minimum %d\n", reads, edits, requests,
              minimum);
  std::printf("  taken %.3f s, processor %.1f %% of the time taken (%d baud, ticks %.0f ms apart)\n", seconds, processor,
              baud, static_cast<double>(kMonitorIntervalMs));
  monitor->Unload();
  bench.stop();
  return requests == minimum && processor <= 10.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_fst");

  const int baud = bench::baudArgument(qapp.arguments(), 9600, "bench_fst");
  if (baud <= 0) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;

  bool allGood = true;
  for (const Run& run : {Run{"960", "Kiv960", 4000}, Run{"452", "Marlix 452", 2000}}) {
    const bool older = QByteArray(run.persona) == "452";
    bench::PersonaDevice bench;
    kivsim::FstStore fsts;
    if (!bench.start("bench_fst", sandbox.databases, baud, QString::fromLatin1(run.persona),
                     [&fsts](kivsim::Device& device, kivsim::PointStore& store) {
                       kivsim::installFstHandlers(device, store, fsts);
                     }))
      return 1;
    const QByteArray code = pattern(run.codeBytes);
    // The fewest requests: the size, the texts and the code each way; the
    // older controllers add the move with one poll and the pointers read
    // and written, and write their texts in two requests.
    int minimum = 0;
    double pauses = 0;
    if (older) {
      const int writeChunks = ceilDiv(run.codeBytes, 200), readChunks = ceilDiv(run.codeBytes, 240);
      minimum = (1 + 1 + 1 + 1 + writeChunks + 1 + 2) + (1 + 1 + 1 + readChunks);
      pauses = 0.060 * (1 + writeChunks + 1 + 2) + 1.0 + 0.050 * readChunks;
    } else {
      minimum = (1 + 1 + ceilDiv(run.codeBytes, 235)) + (1 + 1 + ceilDiv(run.codeBytes, 240));
    }
    bench.clearRequests();
    bench::CpuClock t;
    t.start();
    const bool ok = writeAndReadBack(*bench.online.view, older, code);
    const double seconds = t.wallSeconds();
    const double processor = t.cpuPercent();
    const int requests = static_cast<int>(bench.requests().size());
    const double wire = bench.wireSeconds(kBitsPerByte);
    std::printf("%s, %d code bytes written and read back: %s; %d requests, minimum %d\n", run.device, run.codeBytes,
                ok ? "unchanged" : "NOT AS WRITTEN", requests, minimum);
    std::printf("  taken %.3f s, wire %.3f s, pauses %.3f s, ratio %.3f, processor %.1f %% of the time taken "
                "(%d baud, 10 bits a byte)\n",
                seconds, wire, pauses, seconds / (wire + pauses), processor, baud);
    allGood = allGood && ok && requests == minimum;
    bench.stop();
  }
  std::printf("goals: requests equal to the minimum, ratio at most 1.05, processor at most 10 %%\n");

  for (const PageRun& run : {PageRun{"960", "Kiv960", 500}, PageRun{"452", "Marlix 452 online", 300}}) {
    bench::PersonaDevice bench;
    kivsim::MemoryImage memory;
    memory.setTableStart(0x00200000, 0x00300000, {{6, 2, 300, 0x6000}, {7, 2, 400, 0x7000}, {10, 2, 300, 0x8000}});
    if (!bench.start("bench_fst", sandbox.databases, baud, QString::fromLatin1(run.persona),
                     [&memory](kivsim::Device& device, kivsim::PointStore&) { kivsim::installMemoryHandlers(device, memory); }))
      return 1;
    const fst::FstCommandTable commands = fst::FstCommandTable::load(gcnKivDB());
    allGood = compileAndDecode(run, *bench.online.view, commands) && allGood;
    bench.stop();
  }
  std::printf("goals: compile and decode under 0.2 ms a step, no dictionary query a step\n");
  allGood = monitorPolls(baud, sandbox.databases) && allGood;
  std::printf("goals: one read a tick and one write a tick with queued writes, processor at most 10 %%\n");
  sandbox.printMessages();
  return allGood ? 0 : 1;
}
