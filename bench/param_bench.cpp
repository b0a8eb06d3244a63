// Parameter-list benchmark: the device object reads and writes lists of 1, 40
// and 400 parameters of mixed types (the soft points' texts, floats, doubles
// and whole numbers) from a simulated Kiv960 throttled to a serial line rate,
// over a real pseudo-terminal. For each list it prints the requests sent
// against the fewest the 248-byte frame allows, and the time taken against the
// wire time of the frames exchanged (10 bits a byte); goals: requests equal,
// time within 1.05 of the wire time. Beside the ratio it prints the processor
// time of the program's thread as a share of the time taken (the simulator
// runs on a thread of its own, its share printed apart); goals: at most 5 % at
// 9600 baud, 15 % at 115200. It also times the pseudo-terminal's own turn
// with nothing else on it, at each list's wire time an exchange, and prints
// the least ratio that turn leaves possible: each exchange crosses the line
// twice between a reply's last byte and the next request's first, whatever
// the program does. Beside the frame's minimum it prints the fewest
// the program's own packing bounds allow (a read request is closed once 7
// plus 2 x length + 3 per row reaches 250; a write frame stays within 253
// bytes before its CRC), which is where reads of many parameters stand.
// Small lists are repeated so that each figure covers about a second of line
// time; one exchange before the runs is not counted.
//
//   bench_params [--baud RATE] [--sizes N,N,...]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"

#include "app/clock.h"
#include "bench_databases.h"
#include "bench_sandbox.h"
#include "bench_link_setup.h"
#include "bench_online_view.h"
#include "app/settings.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "ui/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr qint16 kKivType = 6;
const QString kVersion = QStringLiteral("3.30");
constexpr qint16 kSoftPoint = 98;
constexpr int kBitsPerByte = 10;

// What one 180 or 181 request may hold: the data of a request and of its
// reply (count byte, then each TLP with its value) within 248 bytes, and at
// most 82 TLPs in a read request.
constexpr int kTlpRoom = frame::kMaxDataLength - 1;
constexpr int kMaxReadTlps = (frame::kMaxDataLength - 1) / 3;

// The program's packing bounds: a read request's estimate, from 7, stays
// below 250 with every row counted 2 x length + 3; a write request's TLPs
// and values (3 + length each) stay within 253 - 7 bytes.
constexpr int kReadEstimateRoom = 250 - 1 - 7;
constexpr int kWriteRoom = 253 - 7;

struct Outcome {
  bool ok = true;
  int runs = 0;
  int requests = 0;  // per run
  int minimumRequests = 0;
  int boundsMinimum = 0;
  double seconds = 0;      // all runs
  double wireSeconds = 0;  // all runs
  double cpuPercent = 0;   // the program's thread, of the time taken
  double simCpuPercent = 0;  // the simulator's thread, of the time taken
  // Per exchange, in microseconds: a reply's last byte to the next request's
  // first byte as the simulator saw them (the median), the program's
  // processor time, and how late the simulator wrote a reply's last byte.
  double turnUs = 0;
  double cpuUs = 0;
  double lateUs = 0;
  double lineUs = 0;      // the line's bare turn at this list's wire time an exchange (the median)
  double floorRatio = 0;  // the wire time and that turn an exchange, of the wire time
};

// The soft point parameters of points 1, 2, ... in order, `count` rows.
TLP_List mixedList(const kivsim::PointStore& store, int count) {
  TLP_List rows;
  const int perPoint = store.parameterCount(kSoftPoint);
  for (int i = 0; i < count; ++i) {
    rows.push_back({kSoftPoint, static_cast<qint16>(1 + i / perPoint), static_cast<qint16>(i % perPoint), {}});
  }
  return rows;
}

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

// The fewest requests any split of the list into requests of one frame each could use.
int minimumRequests(const kivsim::PointStore& store, const TLP_List& rows, bool read) {
  int bytes = 0;
  for (const TLP_Row& r : rows) bytes += 3 + store.parameter(r.PointType, r.Parameter)->length;
  int minimum = ceilDiv(bytes, kTlpRoom);
  if (read) minimum = std::max(minimum, ceilDiv(static_cast<int>(rows.size()), kMaxReadTlps));
  return minimum;
}

// The fewest requests the program's packing bounds could allow.
int boundsMinimum(const kivsim::PointStore& store, const TLP_List& rows, bool read) {
  int units = 0;
  for (const TLP_Row& r : rows) {
    const int length = store.parameter(r.PointType, r.Parameter)->length;
    units += read ? 2 * length + 3 : length + 3;
  }
  return ceilDiv(units, read ? kReadEstimateRoom : kWriteRoom);
}

// Bytes on the wire of the exchanges the device saw: each request and its reply.
qint64 wireBytes(const kivsim::PointStore& store, const QList<QByteArray>& requests) {
  qint64 bytes = 0;
  for (const QByteArray& request : requests) {
    bytes += request.size();
    int replyData = 0;
    if (static_cast<std::uint8_t>(request[frame::kPosOpcode]) == 180) {
      const int k = static_cast<std::uint8_t>(request[frame::kPosData]);
      replyData = 1;
      for (int i = 0; i < k; ++i) {
        const int pointType = static_cast<std::uint8_t>(request[frame::kPosData + 1 + 3 * i]);
        const int parameter = static_cast<std::uint8_t>(request[frame::kPosData + 3 + 3 * i]);
        replyData += 3 + store.parameter(pointType, parameter)->length;
      }
    }
    bytes += frame::kOverhead + replyData;
  }
  return bytes;
}

class Bench {
 public:
  bool start(const QString& databases, int baud) {
    if (!bench::openDatabases("bench_params", databases)) return false;
    baud_ = baud;
    bool loaded = true;
    simThread_.call([&] {
      sim_ = std::make_unique<kivsim::Simulator>();
      device_ = std::make_unique<kivsim::Device>(*sim_, static_cast<std::uint8_t>(kKivType));
      device_->setProtocolVersion(kVersion);
      try {
        store_.loadDictionary(QDir(databases).filePath(QStringLiteral("kiv.mdb")), kKivType, kVersion);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_params: the simulator cannot load the dictionary: %s\n", e.what());
        loaded = false;
      }
      kivsim::installPointHandlers(*device_, store_);
    });
    if (!loaded) return false;
    data_ = std::make_shared<clsKivData>();
    data_->KivType = kKivType;
    data_->KivProtocolVersion = kVersion;
    data_->rsKivParameters = DbSupport::GetKivParameterDef(*data_);
    kiv_.ConfigData(data_);

    return bench::openSimulatorLink(simThread_, *sim_, baud, "bench_params");
  }

  void stop() {
    unloadCommForm();
    data_.reset();
    kiv_.ConfigData(nullptr);
    closeProgramDatabases();
    simThread_.call([this] {
      device_.reset();
      sim_.reset();
    });
  }

  Outcome run(int size, bool read) {
    const TLP_List rows = mixedList(store_, size);
    TLP_List list = rows;
    for (std::size_t i = 0; i < list.size(); ++i) list[i].Value = QString::number(i % 200);
    Outcome out;
    out.minimumRequests = minimumRequests(store_, rows, read);
    out.boundsMinimum = boundsMinimum(store_, rows, read);
    // About a second of line time in all.
    const double wirePerRun = static_cast<double>(size) * 8 * kBitsPerByte / baud_;
    out.runs = std::max(1, static_cast<int>(1.0 / wirePerRun));

    TLP_List warmUp{rows.front()};
    kiv_.GetParameterValues(warmUp);
    simThread_.call([this] { sim_->clearRequests(); });
    bench::CpuClock t;
    const double simCpu0 = simThread_.cpuSeconds();
    t.start();
    for (int i = 0; i < out.runs; ++i) {
      const qint16 result = read ? kiv_.GetParameterValues(list).code() : kiv_.SetParameterValues(list).code();
      if (result != 0) out.ok = false;
    }
    out.seconds = t.wallSeconds();
    out.cpuPercent = t.cpuPercent();
    out.simCpuPercent = out.seconds > 0 ? 100.0 * (simThread_.cpuSeconds() - simCpu0) / out.seconds : 0.0;
    QList<QByteArray> requests;
    kivsim::Simulator::LinkTiming timing;
    simThread_.call([&] {
      requests = sim_->requests();
      timing = sim_->linkTiming();
    });
    out.requests = static_cast<int>(requests.size()) / out.runs;
    const bench::Turns turns = bench::turnsOf(timing);
    out.turnUs = turns.medianUs;
    out.lateUs = turns.lateUs;
    if (!requests.isEmpty()) out.cpuUs = 1e4 * out.cpuPercent * out.seconds / static_cast<double>(requests.size());
    out.wireSeconds = static_cast<double>(wireBytes(store_, requests)) * kBitsPerByte / baud_;
    if (out.wireSeconds > 0 && !requests.isEmpty()) {
      // The bare line held as long as this list's exchanges are on the wire, for about a second.
      const double wirePerExchange = out.wireSeconds / static_cast<double>(requests.size());
      const int exchanges = std::clamp(static_cast<int>(1.0 / wirePerExchange), 100, 2000);
      out.lineUs = bench::lineTurnUs(static_cast<qint64>(wirePerExchange * 1e6), exchanges);
      out.floorRatio = 1.0 + 1e-6 * out.lineUs * static_cast<double>(requests.size()) / out.wireSeconds;
    }
    return out;
  }

 private:
  bench::SimulatorThread simThread_;
  std::unique_ptr<kivsim::Simulator> sim_;
  std::unique_ptr<kivsim::Device> device_;
  kivsim::PointStore store_;
  clsKiv kiv_;
  std::shared_ptr<clsKivData> data_;
  int baud_ = 9600;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_params");

  int baud = 9600;
  QList<int> sizes{1, 40, 400};
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) {
      baud = args[++i].toInt();
    } else if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
      sizes.clear();
      for (const QString& s : args[++i].split(QLatin1Char(','))) sizes << s.toInt();
    }
  }
  if (baud <= 0 || sizes.isEmpty()) {
    std::fprintf(stderr, "usage: bench_params [--baud RATE] [--sizes N,N,...]\n");
    return 2;
  }

  const QString& databases = sandbox.databases;
  if (!sandbox.copyDeviceDatabases()) return 1;
  Bench bench;
  if (!bench.start(databases, baud)) return 1;

  std::printf("%-6s %6s %5s %4s %9s %9s %9s %10s %10s %7s %7s %7s %7s %8s %8s %8s %8s\n", "list", "params", "runs",
              "ok", "requests", "frame min", "bound min", "taken s", "wire s", "ratio", "floor", "cpu %", "sim %",
              "turn us", "cpu us", "late us", "line us");
  for (int size : sizes) {
    if (size <= 0) continue;
    for (bool read : {true, false}) {
      const Outcome o = bench.run(size, read);
      std::printf("%-6s %6d %5d %4s %9d %9d %9d %10.3f %10.3f %7.3f %7.3f %7.1f %7.1f %8.0f %8.0f %8.0f %8.0f\n",
                  read ? "read" : "write", size, o.runs, o.ok ? "yes" : "NO", o.requests, o.minimumRequests,
                  o.boundsMinimum, o.seconds, o.wireSeconds, o.wireSeconds > 0 ? o.seconds / o.wireSeconds : 0.0,
                  o.floorRatio, o.cpuPercent, o.simCpuPercent, o.turnUs, o.cpuUs, o.lateUs, o.lineUs);
      std::fflush(stdout);
    }
  }
  std::printf("turn us: a reply's last byte to the next request's first byte, as the simulator saw them (the median); cpu us: the "
              "program's processor time; late us: a reply's last byte after its wire time; each an exchange\n");
  std::printf("line us: the pseudo-terminal's bare turn (the median; a byte each way between two threads that do nothing "
              "else, the answer held for the list's wire time an exchange); floor: the wire time and that turn an exchange, "
              "of the wire time, which no program gets under on this line\n");
  std::printf("requests per run; goals: requests equal to the frame minimum, ratio within 1.05, the program's "
              "processor time at most 5 %% of the time taken at 9600 baud, 15 %% at 115200 (%d baud, no key delays)\n",
              baud);
  sandbox.printMessages();
  bench.stop();
  return 0;
}
