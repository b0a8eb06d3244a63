// The simulated device most device benchmarks run against: one of the
// simulator's personas on its own thread, on the pseudo-terminal link at
// the chosen line rate, identified by the program through an online view
// that is the active view; with the requests it received and the wire time
// of the frames exchanged.
#pragma once

#include <QDir>
#include <QString>
#include <functional>
#include <memory>

#include "bench_cpu.h"
#include "bench_link_setup.h"
#include "bench_online_view.h"
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "views/views.h"

namespace bench {

class PersonaDevice {
 public:
  // What a benchmark adds to the device (handlers of its own), run on the
  // simulator's thread once the persona is applied.
  using Install = std::function<void(kivsim::Device&, kivsim::PointStore&)>;

  // False, with the reason on stderr under the benchmark's name, when the
  // databases, the link or the identification fail.
  bool start(const char* benchName, const QString& databases, const QString& persona, int baud,
             const Install& install = {}) {
    baud_ = baud;
    if (!openDatabases(benchName, databases)) return false;
    simThread_.call([&] {
      sim_ = std::make_unique<kivsim::Simulator>();
      const kivsim::Persona p = *kivsim::namedPersona(persona);
      device_ = std::make_unique<kivsim::Device>(*sim_, p.reportedType);
      device_->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});
      kivsim::applyPersona(*device_, store_, userData_, p, QDir(databases).filePath(QStringLiteral("kiv.mdb")));
      if (install) install(*device_, store_);
    });
    if (!openSimulatorLink(simThread_, *sim_, baud, benchName)) return false;
    return identifyOnlineView(benchName, online_);
  }

  std::shared_ptr<clsView> view() const { return online_.view; }
  // Runs `f` on the simulator's thread.
  template <class F>
  void onSimulator(F&& f) {
    simThread_.call(std::forward<F>(f));
  }
  void clearRequests() {
    simThread_.call([this] { sim_->clearRequests(); });
  }
  int requests() {
    int n = 0;
    simThread_.call([&] { n = static_cast<int>(sim_->requests().size()); });
    return n;
  }
  // The wire time of every frame since the requests were cleared.
  double wireSeconds(int bitsPerByte) {
    qint64 bytes = 0;
    simThread_.call([&] {
      bytes = sim_->replyBytes();
      for (const QByteArray& r : sim_->requests()) bytes += r.size();
    });
    return static_cast<double>(bytes) * bitsPerByte / baud_;
  }

  // Lets go of the view, the link and the databases, then of the device;
  // `release` runs first on the simulator's thread (what `install` made).
  void stop(const std::function<void()>& release = {}) {
    releaseView(online_.view);
    online_ = {};
    unloadCommForm();
    closeProgramDatabases();
    simThread_.call([&] {
      if (release) release();
      device_.reset();
      sim_.reset();
    });
  }

 private:
  SimulatorThread simThread_;
  std::unique_ptr<kivsim::Simulator> sim_;
  std::unique_ptr<kivsim::Device> device_;
  kivsim::PointStore store_;
  kivsim::UserData userData_;
  OnlineView online_;
  int baud_ = 9600;
};

}  // namespace bench
