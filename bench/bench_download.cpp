// Configuration download benchmark: the save benchmark's flagship device
// (a simulated Kiv960 of realistic size, throttled to a serial line rate over
// a real pseudo-terminal) is saved into a configuration file, and the file is
// written back into it by the download window: every item it offers ticked,
// Download pressed. It prints, per kind of request, the requests sent against
// the fewest the writes need (each point's parameters in order, none split,
// at most 236 value bytes a whole-point write; the reconnect's identification
// as many as the first identification made), and the time of the run against
// the wire time of the frames exchanged (10 bits a byte) plus the fixed waits
// of the run (1 s after the data logger's segments are cleared). Goals:
// requests equal, time within 1.05 of wire time plus waits.
//
//   bench_download [--baud RATE] [--points N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/clock.h"
#include "app/settings.h"
#include "app/timer.h"
#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_sandbox.h"
#include "bench_flagship.h"
#include "bench_link_setup.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/kiv_header.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "link/frame.h"
#include "transfer/frm_download_config.h"
#include "transfer/frm_save_config.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
// Value bytes of one whole-point write: 240 data bytes less the point's four.
constexpr int kPointWriteValues = 236;
constexpr double kDataLoggerWaitSeconds = 1.0;

struct Section {
  int requests = 0;
  int minimum = 0;
};

class Bench {
 public:
  bool start(const QString& databases, int baud, int pointsPerType) {
    gAccessLevel() = 5;
    return s_.start(databases, baud, pointsPerType);
  }
  void stop() { s_.stop(); }
  bool save(const QString& file) { return s_.saveAll(file); }

  // The file written back with every offered item ticked; false when the run did not complete.
  bool download(const QString& file, double& seconds, double& cpuPercent) {
    s_.simThread.call([this] { s_.dev.sim->clearRequests(); });
    auto* form = new frmDownloadConfiguration();
    form->Load();
    ui::FormRef<frmDownloadConfiguration> ref(form);
    bool completed = false;
    app::singleShot(0, [&, ref] {
      if (!ref) return;
      ref->cmdButton_Click(2);
      for (ui::CheckBox* box : ref->controlArray<ui::CheckBox>(QStringLiteral("CheckBox_960")))
        if (box->Value() == 1 && box->Tag() == QLatin1String("156")) dataLogger_ = true;
      bench::CpuClock t;
      t.start();
      ref->cmdButton_Click(0);
      seconds = t.wallSeconds();
      cpuPercent = t.cpuPercent();
      completed = ref->statusColour() == QColor(0, 255, 0);
      ref->cmdButton_Click(1);
    });
    form->ShowTheForm(s_.view, file, false);
    return completed;
  }

  std::map<QString, Section> sections() {
    std::map<QString, Section> out;
    QList<QByteArray> requests;
    s_.simThread.call([&] { requests = s_.dev.sim->requests(); });
    std::set<std::pair<int, int>> points;
    std::vector<std::pair<int, int>> listRows;  // each list row's point type and bytes
    for (const QByteArray& r : requests) {
      const int opcode = static_cast<std::uint8_t>(r[frame::kPosOpcode]);
      switch (opcode) {
        case 166:
          ++out[QStringLiteral("points")].requests;
          points.insert({static_cast<std::uint8_t>(r[frame::kPosData]), static_cast<std::uint8_t>(r[frame::kPosData + 1])});
          break;
        case 181: {
          ++out[QStringLiteral("parameter lists")].requests;
          // Rows: point type, point, parameter, then the value of the parameter's length.
          const int k = static_cast<std::uint8_t>(r[frame::kPosData]);
          int at = frame::kPosData + 1;
          for (int i = 0; i < k && at + 3 <= r.size(); ++i) {
            const int pointType = static_cast<std::uint8_t>(r[at]);
            const kivsim::ParameterDef* def = s_.dev.store.parameter(pointType, static_cast<std::uint8_t>(r[at + 2]));
            const int length = def ? def->length : 0;
            listRows.push_back({pointType, 3 + length});
            at += 3 + length;
          }
          break;
        }
        case 20: ++out[QStringLiteral("event entries")].requests; break;
        default: ++out[QStringLiteral("reconnect")].requests; break;
      }
    }
    for (const auto& [pointType, point] : points)
      out[QStringLiteral("points")].minimum += bench::pointMinimum(s_.dev.store, pointType, kPointWriteValues);
    points_ = static_cast<int>(points.size());
    // The lists (the data logger's segment counts cleared, the internet
    // parameters after the master table), each of one point type, in as few
    // requests as their rows fill in order: a request's frame holds at most
    // 253 bytes before its CRC, 7 of them its head and row count.
    constexpr int kListRoom = 253 - 7;
    int lists = 0, room = 0, lastType = -1;
    for (const auto& [pointType, bytes] : listRows) {
      if (pointType != lastType || bytes > room) {
        ++lists;
        room = kListRoom;
      }
      room -= bytes;
      lastType = pointType;
    }
    out[QStringLiteral("parameter lists")].minimum = lists;
    out[QStringLiteral("event entries")].minimum = 2;
    out[QStringLiteral("reconnect")].minimum = s_.identificationRequests;
    return out;
  }

  double wireSeconds() { return s_.wireSeconds(kBitsPerByte); }
  double fixedWaits() const { return dataLogger_ ? kDataLoggerWaitSeconds : 0.0; }
  int points() const { return points_; }

 private:
  bench::FlagshipSession s_{"bench_download"};
  int points_ = 0;
  bool dataLogger_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_download");

  const std::optional<bench::FlagshipArgs> parsed = bench::readFlagshipArgs(qapp.arguments(), "bench_download");
  if (!parsed) return 2;
  const int baud = parsed->baud;
  const int pointsPerType = parsed->pointsPerType;

  const QString& databases = sandbox.databases;
  if (!sandbox.copyDeviceDatabases()) return 1;
  Bench bench;
  if (!bench.start(databases, baud, pointsPerType)) return 1;
  const QString file = sandbox.file(QStringLiteral("bench.960"));
  if (!bench.save(file)) {
    std::fprintf(stderr, "bench_download: the configuration was not saved\n");
    sandbox.printMessages(stderr);
    bench.stop();
    return 1;
  }
  sandbox.messages->clear();
  double seconds = 0, cpuPercent = 0;
  const bool done = bench.download(file, seconds, cpuPercent);
  std::printf("%-18s %9s %9s\n", "requests", "made", "minimum");
  int made = 0, minimum = 0;
  for (const auto& [name, s] : bench.sections()) {
    std::printf("%-18s %9d %9d\n", qPrintable(name), s.requests, s.minimum);
    made += s.requests;
    minimum += s.minimum;
  }
  std::printf("%-18s %9d %9d\n", "all", made, minimum);
  std::printf("device: Kiv960, %d points written\n", bench.points());
  const double wire = bench.wireSeconds();
  const double waits = bench.fixedWaits();
  std::printf("completed %s; taken %.3f s, wire %.3f s, fixed waits %.3f s, ratio %.3f, processor %.1f %% of the time "
              "taken (%d baud, 10 bits a byte)\n",
              done ? "yes" : "NO", seconds, wire, waits, wire + waits > 0 ? seconds / (wire + waits) : 0.0, cpuPercent,
              baud);
  std::printf("goals: requests made equal to the minimum, ratio within 1.05\n");
  sandbox.printMessages();
  bench.stop();
  return done ? 0 : 1;
}
