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
//   bench_save [--baud RATE] [--points N]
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
#include "bench_cpu.h"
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
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "transfer/frm_save_config.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kFstPointType = 96;
constexpr int kFsts = 4;
constexpr int kFstCodeBytes = 1500;
constexpr int kDisplayBytes = 3000;
constexpr int kKeypadBytes = 2000;
// Bytes of a reply's data around what it carries: the echo of a whole-point
// read, the head of a display piece, of a keypad piece and of a code chunk.
constexpr int kPointEcho = 4;
// The most value bytes one whole-point read asks for: the protocol's read
// stops its batch at 240, four bytes short of a full reply frame.
constexpr int kPointReadValues = 240;
constexpr int kDisplayPieceHead = 11;
constexpr int kKeypadPieceHead = 8;
constexpr int kCodeChunkHead = 3;
constexpr int kCodeChunk = 240;
constexpr int kReadTlpRoom = frame::kMaxDataLength - 1;

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

QByteArray pattern(int size, int seed) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 13 + seed) & 0x7F);
  return b;
}

// A value that every data type converts: texts, and small numbers elsewhere.
QByteArray valueOf(const kivsim::ParameterDef& def, int seed) {
  if (def.dataType == QLatin1String("AC"))
    return QByteArray("Tag ").append(QByteArray::number(seed)).left(def.length).leftJustified(def.length, ' ');
  if (def.dataType == QLatin1String("TLP") || def.dataType == QLatin1String("TIME") ||
      def.dataType == QLatin1String("DT6") || def.dataType == QLatin1String("HOURMINUTE") ||
      def.dataType.startsWith(QLatin1String("FL")) || def.dataType == QLatin1String("DOUBLE"))
    return QByteArray(def.length, '\0');
  QByteArray b(def.length, '\0');
  b[0] = static_cast<char>(seed % 100);
  return b;
}

void setNumber(kivsim::PointStore& store, int pointType, int point, int parameter, int value) {
  const kivsim::ParameterDef* def = store.parameter(pointType, parameter);
  if (!def) return;
  QByteArray b(def->length, '\0');
  for (int i = 0; i < def->length && i < 4; ++i) b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  store.setValue(pointType, point, parameter, b);
}

// The fewest whole-point replies that carry every parameter of one point:
// parameters in order, none split between replies, at most `values` value
// bytes a reply.
int pointMinimum(const kivsim::PointStore& store, int pointType, int values) {
  int replies = 0, room = 0;
  for (int p = 0; p < store.parameterCount(pointType); ++p) {
    const int length = store.parameter(pointType, p)->length;
    if (replies == 0 || length > room) {
      ++replies;
      room = values;
    }
    room -= length;
  }
  return replies;
}

struct Section {
  int requests = 0;
  int minimum = 0;
};

class Bench {
 public:
  bool start(const QString& databases, int baud, int pointsPerType) {
    if (!bench::openDatabases("bench_save", databases)) return false;
    baud_ = baud;
    simThread_.call([&] { makeDevice(databases, pointsPerType); });
    if (!bench::openSimulatorLink(simThread_, *sim_, baud, "bench_save")) return false;
    if (!bench::identifyOnlineView("bench_save", online_)) return false;
    data_ = online_.data;
    kiv_ = online_.kiv;
    view_ = online_.view;
    return true;
  }

  // The simulated device, made on the simulator's thread.
  void makeDevice(const QString& databases, int pointsPerType) {
    sim_ = std::make_unique<kivsim::Simulator>();
    const kivsim::Persona persona = *kivsim::namedPersona(QStringLiteral("960"));
    device_ = std::make_unique<kivsim::Device>(*sim_, persona.reportedType);
    device_->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});
    const QString kivMdb = QDir(databases).filePath(QStringLiteral("kiv.mdb"));
    kivsim::applyPersona(*device_, store_, userData_, persona, kivMdb);
    for (int pt = 60; pt < 256; ++pt) {
      if (!store_.hasPointType(pt)) continue;
      const bool io = FormFuncs::IsIoPointType(static_cast<qint16>(pt), persona.reportedType) || pt == 84 || pt == 85;
      const int n = io ? 0 : (pt == kFstPointType ? kFsts : pointsPerType);
      if (device_->setNumPoints(pt, n)) counts_[pt] = n;
    }
    for (int i = 0; i < device_->ioPositionCount(); ++i) device_->setIoPosition(i, 0);
    for (const auto& [pt, n] : counts_)
      for (int point = 0; point < n; ++point)
        for (int p = 0; p < store_.parameterCount(pt); ++p)
          store_.setValue(pt, point, p, valueOf(*store_.parameter(pt, p), pt + point + p));
    const int clock[] = {30, 15, 10, 17, 12, 26};
    for (int p = 0; p < 6; ++p) setNumber(store_, 136, 0, p, clock[p]);
    kivsim::applyPersona(*device_, store_, userData_, persona, kivMdb);
    kivsim::installDisplayHandlers(*device_, keypad_);
    kivsim::installEventEntryHandlers(*device_, events_);
    kivsim::installFstHandlers(*device_, store_, fsts_);
    for (int f = 1; f <= kFsts; ++f) fsts_.setFst(f, {"V1.00", "Benchmark FST", pattern(kFstCodeBytes, f)});
    for (int slot : {0, 1}) {
      userData_.setDisplayKind(slot, 254);
      userData_.setDisplayHead(
          slot, QByteArray(10, '\0') + "Display" + QByteArray("\0\1\0\0\0", 5) + pattern(kDisplayBytes - 22, slot));
    }
    userData_.setChunkSize(frame::kMaxDataLength - kDisplayPieceHead);
    keypad_.setDefinition(pattern(kKeypadBytes, 9));
  }

  void stop() {
    // The view closes as its window's closing closes it.
    releaseView(view_);
    view_.reset();
    kiv_.reset();
    data_.reset();
    online_ = {};
    unloadCommForm();
    closeProgramDatabases();
    simThread_.call([this] {
      device_.reset();
      sim_.reset();
    });
  }

  // One save of every point type into `file`; false when it did not complete.
  bool run(const QString& file, double& seconds, double& cpuPercent, double& simCpuPercent) {
    KivReadWriteSupport::KivHeaderRecord header;
    if (!KivReadWriteSupport::GetKivHeader(*view_, header)) return false;
    KivReadWriteSupport::CreateDataFile(file);
    qint32 id = 0;
    if (!KivReadWriteSupport::SaveKivHeader(*view_, file, header, id)) return false;
    std::vector<qint16> list;
    for (int pt = 0; pt < 256; ++pt)
      if (DbSupport::NumParameters(*view_, static_cast<qint16>(pt)) > 0) list.push_back(static_cast<qint16>(pt));
    savedTypes_ = list;

    simThread_.call([this] { sim_->clearRequests(); });
    bench::CpuClock t;
    const double simCpu0 = simThread_.cpuSeconds();
    t.start();
    auto* form = new frmSaveConfig();
    form->ReportHeader(header);
    const bool done = form->GetConfiguration(view_, file, id, list);
    seconds = t.wallSeconds();
    cpuPercent = t.cpuPercent();
    simCpuPercent = seconds > 0 ? 100.0 * (simThread_.cpuSeconds() - simCpu0) / seconds : 0.0;
    return done;
  }

  // The whole-point reads the points would need if every reply frame were
  // filled (244 value bytes), for comparison with the protocol's batch.
  int pointReadsAtFullFrames() {
    int reads = 0;
    for (qint16 pt : savedTypes_)
      if (pt != 92)
        reads += kiv_->NumPoints(pt, true) * pointMinimum(store_, pt, frame::kMaxDataLength - kPointEcho);
    return reads;
  }

  // Requests the device saw, by kind, against each kind's minimum.
  std::map<QString, Section> sections() {
    std::map<QString, Section> out;
    QList<QByteArray> requests;
    std::map<int, kivsim::FstStore::Fst> simFsts;
    simThread_.call([&] {
      requests = sim_->requests();
      simFsts = fsts_.fsts();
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
        default:
          ++out[QStringLiteral("other %1").arg(opcode)].requests;
          break;
      }
    }
    // The points the program counts on the device are the ones saved.
    for (qint16 pt : savedTypes_)
      if (pt != 92)
        out[QStringLiteral("points")].minimum += kiv_->NumPoints(pt, true) * pointMinimum(store_, pt, kPointReadValues);
    const int fsts = kiv_->NumPoints(kFstPointType, false);
    out[QStringLiteral("FST sizes")].minimum = ceilDiv(fsts * (3 + 2), kReadTlpRoom);
    for (const auto& [number, fst] : simFsts)
      if (number <= fsts && !fst.code.isEmpty())
        out[QStringLiteral("FST texts, code")].minimum +=
            1 + ceilDiv(static_cast<int>(fst.code.size()), frame::kMaxDataLength - kCodeChunkHead);
    out[QStringLiteral("displays")].minimum = 2 * ceilDiv(kDisplayBytes, frame::kMaxDataLength - kDisplayPieceHead);
    out[QStringLiteral("keypad")].minimum = ceilDiv(kKeypadBytes, frame::kMaxDataLength - kKeypadPieceHead);
    return out;
  }

  double wireSeconds() {
    qint64 bytes = 0;
    simThread_.call([&] {
      bytes = sim_->replyBytes();
      for (const QByteArray& r : sim_->requests()) bytes += r.size();
    });
    return static_cast<double>(bytes) * kBitsPerByte / baud_;
  }

  int points() const {
    int n = 0;
    for (qint16 pt : savedTypes_)
      if (pt != 92) n += kiv_->NumPoints(pt, true);
    return n;
  }
  int fstCount() const { return kiv_->NumPoints(kFstPointType, false); }

 private:
  bench::SimulatorThread simThread_;
  std::unique_ptr<kivsim::Simulator> sim_;
  std::unique_ptr<kivsim::Device> device_;
  kivsim::PointStore store_;
  kivsim::UserData userData_;
  kivsim::KeypadDisplay keypad_;
  kivsim::EventEntries events_;
  kivsim::FstStore fsts_;
  std::map<int, int> counts_;
  std::vector<qint16> savedTypes_;
  bench::OnlineView online_;
  std::shared_ptr<clsKivData> data_;
  std::shared_ptr<clsKiv> kiv_;
  std::shared_ptr<clsView> view_;
  int baud_ = 19200;
};


}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QTemporaryDir dir;
  app::setSettingsFile(dir.filePath(QStringLiteral("bench.ini")));
  app::useRealClock();
  auto messages = ui::installScriptedInteraction();

  int baud = 19200;
  int pointsPerType = 12;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) {
      baud = args[++i].toInt();
    } else if (args[i] == QLatin1String("--points") && i + 1 < args.size()) {
      pointsPerType = args[++i].toInt();
    }
  }
  if (baud <= 0 || pointsPerType < 1 || pointsPerType > 50) {
    std::fprintf(stderr, "usage: bench_save [--baud RATE] [--points N (1 to 50 a point type)]\n");
    return 2;
  }

  const QString databases = dir.filePath(QStringLiteral("db"));
  if (!QDir().mkpath(databases) || !bench::copyDatabases("bench_save", databases, bench::kDeviceDatabases)) return 1;
  Bench bench;
  if (!bench.start(databases, baud, pointsPerType)) return 1;

  double seconds = 0, cpuPercent = 0, simCpuPercent = 0;
  const bool done = bench.run(dir.filePath(QStringLiteral("bench.960")), seconds, cpuPercent, simCpuPercent);
  std::printf("device: Kiv960, %d points, %d FSTs of %d bytes, 2 displays of %d bytes, keypad display of %d bytes\n",
              bench.points(), bench.fstCount(), kFstCodeBytes, kDisplayBytes, kKeypadBytes);
  std::printf("%-18s %9s %9s\n", "requests", "made", "minimum");
  int made = 0, minimum = 0;
  for (const auto& [name, s] : bench.sections()) {
    std::printf("%-18s %9d %9d\n", qPrintable(name), s.requests, s.minimum);
    made += s.requests;
    minimum += s.minimum;
  }
  std::printf("%-18s %9d %9d\n", "all", made, minimum);
  std::printf("(point reads with every reply frame full: %d)\n", bench.pointReadsAtFullFrames());
  const double wire = bench.wireSeconds();
  std::printf("completed %s; taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %% of the time taken, the "
              "simulator's %.1f %% apart (%d baud, 10 bits a byte)\n",
              done ? "yes" : "NO", seconds, wire, wire > 0 ? seconds / wire : 0.0, cpuPercent, simCpuPercent, baud);
  std::printf("goals: requests made equal to the minimum, ratio within 1.05, processor at most 5 %% at 9600 baud, "
              "15 %% at 115200\n");
  for (const QString& text : messages->texts()) std::printf("message: %s\n", qPrintable(text));
  bench.stop();
  return done ? 0 : 1;
}
