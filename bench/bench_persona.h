// A device benchmark's simulated device of a named persona, made on the
// simulator's thread, the serial link to it at the chosen line rate and the
// identified online view over it: what the benchmarks that start from a
// persona share. What a benchmark's device keeps besides (logs, history,
// calibration) it installs through `start`'s `extras` and drops through
// `stop`'s `release`, both run on the simulator's thread.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench_cpu.h"
#include "bench_link_setup.h"
#include "bench_online_view.h"
#include "link/frame.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "views/views.h"

namespace bench {

class PersonaDevice {
 public:
  using Extras = std::function<void(kivsim::Device&, kivsim::PointStore&)>;

  // False, with the reason on stderr under the benchmark's name, when the
  // databases, the link or the identification fail.
  // `adjust` changes the persona before the device is made of it.
  bool start(const char* benchName, const QString& databases, int baud, const QString& personaName,
             const Extras& extras = {}, const std::function<void(kivsim::Persona&)>& adjust = {}) {
    if (!openDatabases(benchName, databases)) return false;
    baud_ = baud;
    simThread.call([&] {
      sim = std::make_unique<kivsim::Simulator>();
      kivsim::Persona persona = *kivsim::namedPersona(personaName);
      if (adjust) adjust(persona);
      device = std::make_unique<kivsim::Device>(*sim, persona.reportedType);
      device->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});
      kivsim::applyPersona(*device, store, userData, persona, QDir(databases).filePath(QStringLiteral("kiv.mdb")));
      if (extras) extras(*device, store);
    });
    if (!openSimulatorLink(simThread, *sim, baud, benchName)) return false;
    return identifyOnlineView(benchName, online);
  }

  void stop(const std::function<void()>& release = {}) {
    releaseView(online.view);
    online = {};
    unloadCommForm();
    closeProgramDatabases();
    simThread.call([&] {
      if (release) release();
      device.reset();
      sim.reset();
    });
  }

  // Forgets the requests the device took so far.
  void clearRequests() {
    simThread.call([this] {
      sim->clearRequests();
      replyBytes0_ = sim->replyBytes();
    });
  }
  // The requests since the last clear.
  QList<QByteArray> requests() {
    QList<QByteArray> out;
    simThread.call([&] { out = sim->requests(); });
    return out;
  }
  // The wire time of the frames exchanged since the last clear.
  double wireSeconds(int bitsPerByte) {
    qint64 bytes = 0;
    simThread.call([&] {
      bytes = sim->replyBytes() - replyBytes0_;
      for (const QByteArray& r : sim->requests()) bytes += r.size();
    });
    return static_cast<double>(bytes) * bitsPerByte / baud_;
  }
  int baud() const { return baud_; }

  // The requests since the last clear that carry this opcode.
  int requestsWithOpcode(std::uint8_t opcode) {
    int n = 0;
    for (const QByteArray& r : requests())
      if (static_cast<std::uint8_t>(r[frame::kPosOpcode]) == opcode) ++n;
    return n;
  }

  // Runs work from a clear of the requests and prints one line of it: done or
  // FAILED, the requests of opcode against the fewest, the time taken against
  // the wire's and the processor's share; work's result.
  bool timedRun(const char* what, std::uint8_t opcode, int fewest, int bitsPerByte, const std::function<bool()>& work) {
    clearRequests();
    CpuClock t;
    t.start();
    const bool done = work();
    const double seconds = t.wallSeconds();
    const double wire = wireSeconds(bitsPerByte);
    std::printf("%s: %s; requests %d, minimum %d; taken %.3f s, wire %.3f s, ratio %.3f, processor %.1f %%\n", what,
                done ? "done" : "FAILED", requestsWithOpcode(opcode), fewest, seconds, wire,
                wire > 0 ? seconds / wire : 0.0, t.cpuPercent());
    return done;
  }

  SimulatorThread simThread;
  std::unique_ptr<kivsim::Simulator> sim;
  std::unique_ptr<kivsim::Device> device;
  kivsim::PointStore store;
  kivsim::UserData userData;
  OnlineView online;

 private:
  int baud_ = 9600;
  qint64 replyBytes0_ = 0;
};

// The line rate and the seconds an auto-scan benchmark runs for, from its
// "--baud RATE" and "--seconds N"; false, with the usage on stderr, when
// either is out of range.
inline bool readScanArguments(const QStringList& args, const char* benchName, int& baud, int& seconds) {
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
    else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size()) seconds = args[++i].toInt();
  }
  if (baud > 0 && seconds >= 1) return true;
  std::fprintf(stderr, "usage: %s [--baud RATE] [--seconds N]\n", benchName);
  return false;
}

}  // namespace bench
