// Configuration download benchmark: the save benchmark's flagship device
// (a simulated Kiv960 of realistic size, throttled to a serial line rate over
// a real pseudo-terminal) is saved into a configuration file, and the file is
// written back into it by the download window: every item it offers ticked,
// Download pressed. It prints, per kind of request, the requests sent against
// the fewest the writes need (each point's parameters in order, none split,
// at most 236 value bytes a whole-point write; a comm port's and an analog
// input's lists each point's own, an analog input's lists in their order
// packed as their rows fill a request;
// an FST's size, texts and code in chunks of 235 bytes; the segment layout
// in one read; every identification as many requests as the first one
// made, a warm start one read of the device answering), and the time of the run against the wire time of the frames
// exchanged (10 bits a byte) plus the fixed waits of the run (1 s after the
// data logger's segments are cleared, 12 s about the warm start after the
// system variables, 10 s of the warm start at the end, 1 s after each user
// display). Goals: requests equal, time within 1.05 of wire time
// plus waits.
//
//   bench_download [--baud RATE] [--points N] [--persona NAME]
//
// With a persona named, the device saved and written back is that
// persona's, whole, as the simulator program serves it.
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
#include <tuple>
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
#include "transfer/download_items.h"
#include "transfer/frm_download_config.h"
#include "transfer/frm_save_config.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
// Value bytes of one whole-point write: 240 data bytes less the point's four.
constexpr int kPointWriteValues = 236;
constexpr double kDataLoggerWaitSeconds = 1.0;
// Each warm start's own 10 s; the one after the system variables waits 1 s
// before it and 1 s before the reconnect as well.
constexpr double kWarmStartWaitSeconds = 10.0;
constexpr double kSystemVariablesWarmStartExtraSeconds = 2.0;
// Each user display written: its text in chunks of at most 220 bytes
// (opcode 100, function 5), then the device's 1 s to take it.
constexpr int kDisplayWriteFunction = 5;
constexpr int kDisplayChunk = 220;
constexpr double kDisplayWaitSeconds = 1.0;
// Each device file written back: opened, its bytes in pieces of at most 230, closed (opcode 203).
constexpr int kFileOpcode = 203;
constexpr int kFileOpen = 1;
constexpr int kFileWrite = 3;
constexpr int kFileChunk = 230;
constexpr int kLinearMeterRun = 115;
constexpr int kVariableKFactors = 24;

class Bench {
 public:
  bool start(const QString& databases, int baud, int pointsPerType, const QString& persona) {
    app::session().setAccessLevel(5);
    return s_.start(databases, baud, pointsPerType, persona);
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

  bench::RequestSections sections() {
    bench::RequestSections out;
    QList<QByteArray> requests;
    s_.simThread.call([&] { requests = s_.dev.sim->requests(); });
    std::set<std::pair<int, int>> points;
    struct ListRow {
      int pointType, point, parameter, bytes;
      bool first = false;  // the first row of its request
    };
    std::vector<ListRow> listRows;
    std::map<int, int> fstCode;  // code bytes written per FST index
    std::map<int, int> displays;  // the whole length of each user display written, by number
    int identifications = 0;
    // The requests outside the written items, in order, and each list's rows, logged below: what the
    // run makes over its minimum shows there.
    QStringList others, listsSent;
    int files = 0;
    std::map<int, int> fileBytes;  // each file's length written, by the order opened
    const auto at = [](const QByteArray& r, int i) { return i < r.size() ? static_cast<int>(static_cast<std::uint8_t>(r[i])) : -1; };
    for (const QByteArray& r : requests) {
      const int opcode = at(r, frame::kPosOpcode);
      const int d = frame::kPosData;
      switch (opcode) {
        case 166:
          ++out[QStringLiteral("points")].requests;
          points.insert({at(r, d), at(r, d + 1)});
          break;
        case 181: {
          ++out[QStringLiteral("parameter lists")].requests;
          // Rows: point type, point, parameter, then the value of the parameter's length.
          const int k = at(r, d);
          QStringList rows;
          int pos = d + 1;
          for (int i = 0; i < k && pos + 3 <= r.size(); ++i) {
            const int pointType = at(r, pos);
            const int parameter = at(r, pos + 2);
            const kivsim::ParameterDef* def = s_.dev.store.parameter(pointType, parameter);
            const int length = def ? def->length : 0;
            listRows.push_back({pointType, at(r, pos + 1), parameter, 3 + length, i == 0});
            rows << QStringLiteral("%1.%2.%3").arg(pointType).arg(at(r, pos + 1)).arg(parameter);
            pos += 3 + length;
          }
          listsSent << rows.join(QLatin1Char(' '));
          break;
        }
        case 80:
          ++out[QStringLiteral("FST code")].requests;
          if (at(r, d) == 1 && at(r, d + 2) == 2) fstCode[at(r, d + 1)] += at(r, d + 5);
          if (at(r, d) == 1) fstCode.emplace(at(r, d + 1), 0);
          break;
        case 180:
          // A linear meter run written in lists asks the device once whether its K factors are
          // variable, which decides whether the static K factor is written.
          if (at(r, d) == 1 && at(r, d + 1) == kLinearMeterRun && at(r, d + 3) == kVariableKFactors) {
            ++out[QStringLiteral("K factor reads")].requests;
            break;
          }
          if (at(r, d + 1) == 124) {
            ++out[QStringLiteral("segment layout")].requests;
            break;
          }
          ++out[QStringLiteral("reconnect")].requests;
          others << QString::fromLatin1(r.mid(frame::kPosOpcode, 6).toHex(' '));
          break;
        case 20: ++out[QStringLiteral("event entries")].requests; break;
        case 100:
          if (at(r, d) == kDisplayWriteFunction) {
            ++out[QStringLiteral("user displays")].requests;
            displays[at(r, d + 1)] = at(r, d + 2) | (at(r, d + 3) << 8) | (at(r, d + 4) << 16) | (at(r, d + 5) << 24);
            break;
          }
          ++out[QStringLiteral("reconnect")].requests;
          others << QString::fromLatin1(r.mid(frame::kPosOpcode, 6).toHex(' '));
          break;
        case 6:
          ++identifications;
          ++out[QStringLiteral("reconnect")].requests;
          others << QString::fromLatin1(r.mid(frame::kPosOpcode, 6).toHex(' '));
          break;
        case kFileOpcode: {
          // A device file written back: its open, its bytes in pieces, its close.
          ++out[QStringLiteral("device files")].requests;
          const int function = at(r, d);
          if (function == kFileOpen) ++files;
          if (function == kFileWrite && r.size() > d + 13) fileBytes[files] = std::max(fileBytes[files], (at(r, d + 9) | (at(r, d + 10) << 8) | (at(r, d + 11) << 16) | (at(r, d + 12) << 24)) + at(r, d + 13));
          break;
        }
        default:
          ++out[QStringLiteral("reconnect")].requests;
          others << QString::fromLatin1(r.mid(frame::kPosOpcode, 6).toHex(' '));
          break;
      }
    }
    systemVariables_ = false;
    for (const auto& [pointType, point] : points) {
      out[QStringLiteral("points")].minimum += bench::pointMinimum(s_.dev.store, pointType, kPointWriteValues);
      if (pointType == 91) systemVariables_ = true;
    }
    points_ = static_cast<int>(points.size());
    // The lists in as few requests as their rows fill in order: a request's
    // frame holds at most 253 bytes before its CRC, 7 of them its head and
    // row count. A list is one point type's rows; a comm port's and an
    // analog input's are each point's own (an analog input's lists follow
    // one another in their order, packed as their rows fill the frame); a
    // list sent again (its parameters start over) is a list again.
    constexpr int kListRoom = 253 - 7;
    // A linear meter run's firmware takes its parameters in lists of their own too, each of them
    // twice (the second sending's answer is the one that counts), the static K factor alone.
    std::vector<std::vector<qint16>> meterLists = download::lists115BeforeKFactor();
    meterLists.push_back(download::list115AfterKFactor());
    meterLists.push_back({11});
    const auto meterList = [&](int parameter) {
      for (std::size_t i = 0; i < meterLists.size(); ++i)
        for (qint16 p : meterLists[i])
          if (p == parameter) return static_cast<int>(i);
      return -1;
    };
    std::set<int> meterRuns;
    for (const ListRow& row : listRows)
      if (row.pointType == kLinearMeterRun) meterRuns.insert(row.point);
    if (!meterRuns.empty()) out[QStringLiteral("K factor reads")].minimum = static_cast<int>(meterRuns.size());
    int lists = 0, room = 0;
    std::tuple<int, int, int> lastKey{-1, -1, -1};
    int lastParameter = -1;
    for (const ListRow& row : listRows) {
      const bool ownPoint = row.pointType == 95 || row.pointType == 103 || row.pointType == kLinearMeterRun;
      const int firmwareList = row.pointType == kLinearMeterRun ? meterList(row.parameter) : 0;
      const std::tuple<int, int, int> key{row.pointType, ownPoint ? row.point : -1, firmwareList};
      // An analog input's later lists start over at lower parameters within the same request.
      const bool again =
          key == lastKey && row.pointType != 156 && row.pointType != 103 && row.parameter <= lastParameter;
      if (key != lastKey || again || row.bytes > room) {
        ++lists;
        room = kListRoom;
      } else if (row.first) {
        // A request the count would have filled into the one before.
        std::printf("parameter list over the count: it starts at %d.%d.%d\n", row.pointType, row.point, row.parameter);
      }
      room -= row.bytes;
      lastKey = key;
      lastParameter = row.parameter;
    }
    out[QStringLiteral("parameter lists")].minimum = lists;
    // Each FST: its size, its texts and its code in chunks of at most 235 bytes.
    constexpr int kFstChunk = 235;
    for (const auto& [index, bytes] : fstCode) out[QStringLiteral("FST code")].minimum += 2 + (bytes + kFstChunk - 1) / kFstChunk;
    if (out.count(QStringLiteral("segment layout"))) out[QStringLiteral("segment layout")].minimum = 1;
    out[QStringLiteral("event entries")].minimum = 2;
    for (const auto& [number, bytes] : displays)
      out[QStringLiteral("user displays")].minimum += (bytes + kDisplayChunk - 1) / kDisplayChunk;
    displays_ = static_cast<int>(displays.size());
    warmStarts_ = 0;
    for (const ListRow& row : listRows)
      if (row.pointType == 91 && row.parameter == 26) ++warmStarts_;
    // Every identification as many requests as the first one made, and each
    // warm start one read that finds the device answering again.
    // A restarting device leaves the first requests after its warm start unanswered: the probe is
    // asked again, a second apart, until it answers.
    int silence = 0;
    s_.simThread.call([&] { silence = s_.dev.device->restartSilence(); });
    out[QStringLiteral("reconnect")].minimum = s_.identificationRequests * identifications + warmStarts_ * (1 + silence);
    if (files > 0) {
      int minimum = 0;
      for (int f = 1; f <= files; ++f) minimum += 2 + (fileBytes[f] + kFileChunk - 1) / kFileChunk;
      out[QStringLiteral("device files")].minimum = minimum;
    }
    std::printf("parameter lists sent (point type.point.parameter of each row):\n");
    for (const QString& l : listsSent) std::printf("  %s\n", qPrintable(l));
    std::printf("other requests (opcode and the first data bytes, in hex):\n");
    for (const QString& o : others) std::printf("  %s\n", qPrintable(o));
    return out;
  }

  double wireSeconds() { return s_.wireSeconds(kBitsPerByte); }
  bench::Turns turns() {
    kivsim::Simulator::LinkTiming timing;
    s_.simThread.call([&] { timing = s_.dev.sim->linkTiming(); });
    return bench::turnsOf(timing);
  }
  // The data logger's wait, each warm start's own 10 s (the system
  // variables' one with 1 s before it and 1 s before the reconnect) and the
  // wait after each user display.
  double fixedWaits() const {
    return (dataLogger_ ? kDataLoggerWaitSeconds : 0.0) + warmStarts_ * kWarmStartWaitSeconds +
           (systemVariables_ && warmStarts_ > 0 ? kSystemVariablesWarmStartExtraSeconds : 0.0) +
           displays_ * kDisplayWaitSeconds;
  }
  int points() const { return points_; }

 private:
  bench::FlagshipSession s_{"bench_download"};
  int points_ = 0;
  int warmStarts_ = 0;
  int displays_ = 0;
  bool dataLogger_ = false;
  bool systemVariables_ = false;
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
  if (!bench.start(databases, baud, pointsPerType, parsed->persona)) return 1;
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
  bench::printRequestSections(bench.sections());
  std::printf("device: %s, %d points written\n",
              parsed->persona.isEmpty() ? "Kiv960" : qPrintable(QStringLiteral("persona ") + parsed->persona),
              bench.points());
  const double wire = bench.wireSeconds();
  const double waits = bench.fixedWaits();
  std::printf("completed %s; taken %.3f s, wire %.3f s, fixed waits %.3f s, ratio %.3f, processor %.1f %% of the time "
              "taken (%d baud, 10 bits a byte)\n",
              done ? "yes" : "NO", seconds, wire, waits, wire + waits > 0 ? seconds / (wire + waits) : 0.0, cpuPercent,
              baud);
  const bench::Turns turns = bench.turns();
  bench::printTurns(turns);
  bench::printLineFloor(wire, turns.count, waits);
  std::printf("processor %.0f us a request\n", 1e4 * cpuPercent * seconds / std::max(1, turns.count + 1));
  std::printf("goals: requests made equal to the minimum, ratio within 1.05\n");
  sandbox.printMessages();
  bench.stop();
  return done ? 0 : 1;
}
