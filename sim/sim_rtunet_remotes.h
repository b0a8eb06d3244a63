// The devices of a simulated radio network behind an access point: the
// access point answers opcode 205 by passing its inner request (opcode 6,
// 50, 167, 180 or 181) to the simulated device of that number, each a whole
// device of its own type, dictionary and point numbering, and returns the
// device's answer inside its own reply (network ID, device number, inner
// opcode and inner length, then the inner reply's data). It records the
// inner frames and injects the network's faults on demand.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace kivsim {

class Device;
class PointStore;
class UserData;

// One inner request as the access point passed it on.
struct NetworkFrame {
  int networkId = 0;
  int device = 0;
  int opcode = 0;
  QByteArray data;  // the inner request's data
};

class RtuNetRemotes {
 public:
  // The devices behind the access point, by number (2 and on).
  Device* device(int number) const;
  // What device `number` holds of its user programs (null: no such device).
  UserData* userData(int number) const;
  // The points device `number` keeps (null: no such device).
  PointStore* store(int number) const;
  QList<int> numbers() const;

  // Every inner request passed on, in order.
  QList<NetworkFrame> frames() const { return frames_; }
  void clearFrames() { frames_.clear(); }

  // --- faults (each holds until cleared, unless it says otherwise) ------
  // The device does not answer: the access point answers nothing either.
  std::set<int> silent;
  // The device refuses every request with this error code (0: none).
  int errorCode = 0;
  // The next reply of inner opcode 167 or 180 carries this many values
  // fewer (the last ones), the inner length saying so.
  int fewerValues = 0;
  // The first entry of a 180 reply names parameter 250, in no dictionary.
  bool foreignEntry = false;
  // The n-th opcode 205 request from now (1: the next) answers error 21.
  int failRequest = 0;
  // These devices refuse (error 3) the request to initialize their
  // network module's imports and exports (139.22 or 20.22).
  std::set<int> refuseInitialize;
  // These devices refuse (error 3) the request to warm-start (91.26 or 13.16).
  std::set<int> refuseWarmStart;
  void clearFaults();

  // Internal: an inner request noted as passed on; the answer of one opcode 205 request; false: no reply.
  NetworkFrame record(const QByteArray& request);
  bool answer(const QByteArray& request, QByteArray& reply);
  struct Remote;
  std::map<int, std::shared_ptr<Remote>> remotes_;

 private:
  QList<NetworkFrame> frames_;
  int counted_ = 0;
};

// Puts the devices (number, persona name) behind the access point `ap`,
// their points typed by the kiv.mdb at `dictionaryPath`, and answers
// opcode 205 on it. With the access point's points `apStore`, the access
// point also passes on frames addressed to a device's own address and group
// (parameters 4 and 3 of its entry in the commissioned list, point type 173,
// while the entry is commissioned): the device answers them as itself.
void installRtuNetRemotes(Device& ap, const std::vector<std::pair<int, QString>>& devices,
                          const QString& dictionaryPath, const PointStore* apStore = nullptr);
// The network behind the access point `ap` (null when it has none).
RtuNetRemotes* rtunetRemotes(const Device& ap);

}  // namespace kivsim
