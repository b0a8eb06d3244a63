// Configuration save benchmark: a simulated Kiv960 of realistic size (every
// point type it counts in its configuration reply with several points, some
// hundreds of points in all, with FSTs, user displays and a keypad display)
// throttled to a serial line rate over a real pseudo-terminal, saved into a
// configuration file by the save configuration window's run. It prints, per
// kind of request, the requests sent against the fewest that frames of 248
// data bytes allow (whole points packed parameter after parameter; every FST
// code size in one parameter list), and the time taken against the wire time
// of the frames exchanged (10 bits a byte); goals: requests equal, time
// within 1.05 of the wire time. Beside the ratio it prints the processor time
// of the program's thread as a share of the time taken (the simulator runs on
// a thread of its own, its share printed apart); goals: at most 5 % at 9600
// baud, 15 % at 115200.
//
//   bench_save [--baud RATE] [--points N] [--persona NAME]
//
// With a persona named, the device is that persona's, whole, as the
// simulator program serves it (`kivsim --persona NAME`), and the minimum is
// counted from what it holds.
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "app/clock.h"
#include "bench_databases.h"
#include "bench_sandbox.h"
#include "bench_cpu.h"
#include "bench_flagship.h"
#include "bench_link_setup.h"
#include "bench_online_view.h"
#include "app/settings.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/kiv_header.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "sim_device.h"
#include "sim_displays.h"
#include "sim_event_entries.h"
#include "sim_fst.h"
#include "sim_keypad_personas.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "transfer/frm_save_config.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kFstPointType = bench::kFlagshipFstPointType;
constexpr int kFstCodeBytes = bench::kFlagshipFstCodeBytes;
constexpr int kDisplayBytes = bench::kFlagshipDisplayBytes;
using bench::pointMinimum;
// Bytes of a reply's data around what it carries: the echo of a whole-point
// read, the head of a display piece, of a keypad piece and of a code chunk.
constexpr int kPointEcho = 4;
// The most value bytes one whole-point read asks for: the protocol's read
// stops its batch at 240, four bytes short of a full reply frame.
constexpr int kPointReadValues = 240;
constexpr int kKeypadPieceHead = 8;
constexpr int kCodeChunkHead = 3;
constexpr int kCodeChunk = 240;
constexpr int kReadTlpRoom = frame::kMaxDataLength - 1;

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

class Bench {
 public:
  bool start(const QString& databases, int baud, int pointsPerType, const QString& persona) {
    return s_.start(databases, baud, pointsPerType, persona);
  }
  void stop() { s_.stop(); }

  // One save of every point type into `file`; false when it did not complete.
  bool run(const QString& file, double& seconds, double& cpuPercent, double& simCpuPercent) {
    KivReadWriteSupport::KivHeaderRecord header;
    if (!KivReadWriteSupport::GetKivHeader(*s_.view, header).ok()) return false;
    KivReadWriteSupport::CreateDataFile(file);
    qint32 id = 0;
    if (!KivReadWriteSupport::SaveKivHeader(*s_.view, file, header, id).ok()) return false;
    std::vector<qint16> list;
    for (int pt = 0; pt < 256; ++pt)
      if (DbSupport::NumParameters(*s_.view, static_cast<qint16>(pt)) > 0) list.push_back(static_cast<qint16>(pt));
    savedTypes_ = list;

    s_.simThread.call([this] { s_.dev.sim->clearRequests(); });
    bench::CpuClock t;
    const double simCpu0 = s_.simThread.cpuSeconds();
    t.start();
    auto* form = new frmSaveConfig();
    form->ReportHeader(header);
    const bool done = form->GetConfiguration(s_.view, file, id, list);
    seconds = t.wallSeconds();
    cpuPercent = t.cpuPercent();
    simCpuPercent = seconds > 0 ? 100.0 * (s_.simThread.cpuSeconds() - simCpu0) / seconds : 0.0;
    return done;
  }

  // The whole-point reads the points would need if every reply frame were
  // filled (244 value bytes), for comparison with the protocol's batch.
  int pointReadsAtFullFrames() {
    int reads = 0;
    for (qint16 pt : savedTypes_)
      if (pt != 92)
        reads += s_.kiv->NumPoints(pt, true) * pointMinimum(s_.dev.store, pt, frame::kMaxDataLength - kPointEcho);
    return reads;
  }

  // Requests the device saw, by kind, against each kind's minimum.
  bench::RequestSections sections() {
    bench::RequestSections out;
    QList<QByteArray> requests;
    std::map<int, kivsim::FstStore::Fst> simFsts;
    int displayReads = 0;
    int netFileBytes = -1;  // the network file the device keeps; -1: none
    s_.simThread.call([&] {
      requests = s_.dev.sim->requests();
      simFsts = s_.dev.fstStore().fsts();
      // Each user display the device lists, read in the pieces it sends.
      for (int slot = 0; slot < 246; ++slot)
        if (s_.dev.userData.displayKind(slot) != 255)
          if (const QByteArray* head = s_.dev.userData.displayHead(slot))
            displayReads += ceilDiv(static_cast<int>(head->size()), s_.dev.userData.chunkSize());
      if (s_.dev.site && s_.dev.site->files.hasFile(QString(), QStringLiteral("net.cfg")))
        netFileBytes = static_cast<int>(s_.dev.site->files.contents(QString(), QStringLiteral("net.cfg")).size());
    });
    for (const QByteArray& r : requests) {
      const int opcode = static_cast<std::uint8_t>(r[frame::kPosOpcode]);
      switch (opcode) {
        case 167:
          ++out[QStringLiteral("points")].requests;
          break;
        case 180:
          ++out[QStringLiteral("FST sizes")].requests;
          break;
        case 80:
          ++out[QStringLiteral("FST texts, code")].requests;
          break;
        case 100:
          ++out[QStringLiteral("displays")].requests;
          break;
        case 201:
          ++out[QStringLiteral("keypad")].requests;
          break;
        case 203:
          ++out[QStringLiteral("device files")].requests;
          break;
        default:
          ++out[QStringLiteral("other %1").arg(opcode)].requests;
          break;
      }
    }
    // The points the program counts on the device are the ones saved.
    for (qint16 pt : savedTypes_)
      if (pt != 92)
        out[QStringLiteral("points")].minimum += s_.kiv->NumPoints(pt, true) * pointMinimum(s_.dev.store, pt, kPointReadValues);
    const int fsts = s_.kiv->NumPoints(kFstPointType, false);
    out[QStringLiteral("FST sizes")].minimum = ceilDiv(fsts * (3 + 2), kReadTlpRoom);
    for (const auto& [number, fst] : simFsts)
      if (number <= fsts && !fst.code.isEmpty())
        out[QStringLiteral("FST texts, code")].minimum +=
            1 + ceilDiv(static_cast<int>(fst.code.size()), frame::kMaxDataLength - kCodeChunkHead);
    out[QStringLiteral("displays")].minimum = displayReads;
    out[QStringLiteral("keypad")].minimum = ceilDiv(keypadBytes(), frame::kMaxDataLength - kKeypadPieceHead);
    // The network configuration file is looked for once the network points
    // are saved: one open, which the device without the file refuses; a
    // device with the file has it read in its blocks and closed.
    if (std::find(savedTypes_.begin(), savedTypes_.end(), qint16(173)) != savedTypes_.end())
      out[QStringLiteral("device files")].minimum =
          netFileBytes < 0 ? 1 : 2 + ceilDiv(netFileBytes, kivsim::DeviceFiles::kMaxBlock);
    return out;
  }

  double wireSeconds() { return s_.wireSeconds(kBitsPerByte); }
  bench::Turns turns() {
    kivsim::Simulator::LinkTiming timing;
    s_.simThread.call([&] { timing = s_.dev.sim->linkTiming(); });
    return bench::turnsOf(timing);
  }

  int points() const {
    int n = 0;
    for (qint16 pt : savedTypes_)
      if (pt != 92) n += s_.kiv->NumPoints(pt, true);
    return n;
  }
  int fstCount() const { return s_.kiv->NumPoints(kFstPointType, false); }
  int keypadBytes() const { return static_cast<int>(s_.dev.keypadDefinition().size()); }

 private:
  bench::FlagshipSession s_{"bench_save"};
  std::vector<qint16> savedTypes_;
};


}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_save");

  const std::optional<bench::FlagshipArgs> parsed = bench::readFlagshipArgs(qapp.arguments(), "bench_save");
  if (!parsed) return 2;
  const int baud = parsed->baud;
  const int pointsPerType = parsed->pointsPerType;

  const QString& databases = sandbox.databases;
  if (!sandbox.copyDeviceDatabases()) return 1;
  Bench bench;
  if (!bench.start(databases, baud, pointsPerType, parsed->persona)) return 1;

  double seconds = 0, cpuPercent = 0, simCpuPercent = 0;
  const bool done = bench.run(sandbox.file(QStringLiteral("bench.960")), seconds, cpuPercent, simCpuPercent);
  if (parsed->persona.isEmpty())
    std::printf("device: Kiv960, %d points, %d FSTs of %d bytes, 2 displays of %d bytes, keypad display of %d bytes\n",
                bench.points(), bench.fstCount(), kFstCodeBytes, kDisplayBytes, bench.keypadBytes());
  else
    std::printf("device: persona %s, %d points, %d FSTs, keypad display of %d bytes\n", qPrintable(parsed->persona),
                bench.points(), bench.fstCount(), bench.keypadBytes());
  bench::printRequestSections(bench.sections());
  std::printf("(point reads with every reply frame full: %d)\n", bench.pointReadsAtFullFrames());
  const double wire = bench.wireSeconds();
  std::printf("completed %s; taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken, the "
              "simulator's %.1f %% apart (%d baud, 10 bits a byte)\n",
              done ? "yes" : "NO", seconds, wire, wire > 0 ? seconds / wire : 0.0, cpuPercent, simCpuPercent, baud);
  const bench::Turns turns = bench.turns();
  bench::printTurns(turns);
  bench::printLineFloor(wire, turns.count);
  std::printf("goals: requests made equal to the minimum, ratio within 1.05, processor at most 5 %% at 9600 baud, "
              "15 %% at 115200\n");
  sandbox.printMessages();
  bench.stop();
  return done ? 0 : 1;
}
