// The access point's auto discovery and a device's initialisation of its imports and exports.
#include "sim_rtunet_discovery.h"

#include <memory>

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"

#include "app/clock.h"

namespace kivsim {

namespace {

// Simulates a radio module's discovery by working out, at parameter reads and writes, how far it
// should have got by the program clock. Writes to the state parameter start or stop it; advance()
// adds the radios due to the heard list and showState() puts 0 or 1 back into the state. An
// initialise request is handled apart from this and clears the export and import data IDs.
constexpr int kModule = 43;
constexpr int kHeard = 172;
constexpr int kMembers = 173;
constexpr int kExports = 174;
constexpr int kImports = 175;

class Discovery {
 public:
  Discovery(Device& device, PointStore& store, RtuNetDiscovery mode) : device_(device), store_(store), mode_(mode) {}

  // Any parameter read moves a running discovery on, so polling the heard list is enough. A state
  // read also records where the state is to be shown.
  void read(const ReadParameter& r) {
    if (isState(r.pointType, r.point, r.parameter)) {
      at_ = {r.pointType, r.point, r.parameter};
      // A 1 put there from outside is a discovery that runs from now.
      if (!running_ && numberOf(store_.value(r.pointType, r.point, r.parameter)) == 1) start();
    }
    advance();
  }

  void written(const WrittenValue& w) {
    if (isInitialise(w.pointType, w.point, w.parameter)) {
      if (numberOf(w.value) == 1) initialise(w.pointType, w.point, w.parameter);
      return;
    }
    if (!isState(w.pointType, w.point, w.parameter)) return;
    at_ = {w.pointType, w.point, w.parameter};
    // Radios due by now are heard before a stop takes effect: a stop 2500 ms after the start
    // leaves 121 and 122 heard.
    advance();
    const qint64 v = numberOf(w.value);
    // A 1 written during a run does not restart it.
    if (v == 1 && !running_) start();
    else if (v == 2 && mode_ != RtuNetDiscovery::IgnoresStop) running_ = false;
    // Replaces the value written, so a 2 reads back as 0, or as 1 when the stop is ignored.
    showState();
  }

 private:
  struct Key {
    // A point of -1 means that no state parameter has been read or written yet.
    int pointType = 0, point = -1, parameter = 0;
  };

  bool moduleAt(int pointType, int point) const {
    if (pointType == 139) return numberOf(store_.value(139, point, 0).left(1)) == kModule;
    if (pointType == 20) return numberOf(store_.value(20, point, 1).left(1)) == kModule;
    return false;
  }
  bool isState(int pointType, int point, int parameter) const {
    return ((pointType == 139 && parameter == 20) || (pointType == 20 && parameter == 31)) && moduleAt(pointType, point);
  }
  bool isInitialise(int pointType, int point, int parameter) const {
    return (pointType == 139 || pointType == 20) && parameter == 22 && moduleAt(pointType, point);
  }

  void start() {
    running_ = true;
    started_ = app::msecs();
    // A new run offers the radios from the first again; known() skips those still listed.
    heard_ = 0;
  }

  // Keeps the stored length, cutting or padding `bytes` to fit; an absent value is left alone.
  void put(int pointType, int point, int parameter, const QByteArray& bytes, char fill) {
    QByteArray v = store_.value(pointType, point, parameter);
    if (v.isEmpty()) return;
    v.fill(fill);
    v.replace(0, std::min(v.size(), bytes.size()), bytes.left(v.size()));
    store_.setValue(pointType, point, parameter, v);
  }

  // A commissioned radio counts as known too, so discovery does not list it a second time.
  bool known(int radioId) const {
    for (int e = 0; e < device_.numPoints(kHeard); ++e)
      if (numberOf(store_.value(kHeard, e, 3).left(1)) == 1 && numberOf(store_.value(kHeard, e, 1)) == radioId) return true;
    for (int e = 0; e < device_.numPoints(kMembers); ++e)
      if (numberOf(store_.value(kMembers, e, 14).left(1)) == 1 && numberOf(store_.value(kMembers, e, 1)) == radioId)
        return true;
    return false;
  }

  // With no free entry the radio is dropped for this run, as heard_ has already moved past it.
  void hear(const HeardRadio& radio) {
    if (known(radio.radioId)) return;
    for (int e = 0; e < device_.numPoints(kHeard); ++e) {
      if (numberOf(store_.value(kHeard, e, 3).left(1)) != 0) continue;
      put(kHeard, e, 0, QByteArray(radio.tag), ' ');
      put(kHeard, e, 1, numberBytes(static_cast<quint64>(radio.radioId), 8), '\0');
      put(kHeard, e, 3, numberBytes(1, 1), '\0');
      return;
    }
  }

  void advance() {
    if (!running_) return;
    // Whole steps since the start: 2500 ms gives 2. After a long pause between requests, several
    // radios are heard in one call.
    const qint64 steps = (app::msecs() - started_) / kRtuNetDiscoveryStepMs;
    constexpr int kRadios = static_cast<int>(std::size(kRtuNetHeardRadios));
    while (heard_ < kRadios && heard_ < steps) hear(kRtuNetHeardRadios[heard_++]);
    // With three radios, heard at 1000, 2000 and 3000 ms, the run ends at 4000.
    if (mode_ == RtuNetDiscovery::Ends && steps > kRadios) running_ = false;
    showState();
  }

  void showState() {
    if (at_.point < 0) return;
    put(at_.pointType, at_.point, at_.parameter, numberBytes(running_ ? 1 : 0, 8), '\0');
  }

  // Empty bytes with a zero fill blank each value at its full length, the request parameter
  // included.
  void initialise(int pointType, int point, int parameter) {
    for (int e = 0; e < device_.numPoints(kExports); ++e) put(kExports, e, 3, QByteArray(), '\0');
    for (int e = 0; e < device_.numPoints(kImports); ++e) put(kImports, e, 2, QByteArray(), '\0');
    put(pointType, point, parameter, QByteArray(), '\0');
  }

  Device& device_;
  PointStore& store_;
  RtuNetDiscovery mode_;
  Key at_;
  bool running_ = false;
  qint64 started_ = 0;
  int heard_ = 0;
};

}  // namespace

// The handlers share the Discovery object, but it refers to `device` and `store`, which must
// outlive it.
void installRtuNetDiscovery(Device& device, PointStore& store, RtuNetDiscovery mode) {
  watchParameterLists(device, store, std::make_shared<Discovery>(device, store, mode));
}

}  // namespace kivsim
