// The simulated radio network behind an access point (opcode 205).
#include "sim_rtunet_remotes.h"

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "device/device_opcodes.h"

#include <cstdio>
#include <utility>

namespace kivsim {

namespace {


// Simulates the devices behind an access point and routes requests to them in two ways. An opcode
// 205 request is unwrapped, noted, run through the injected faults and given to the inner device's
// own handler, whose answer is wrapped again. A frame addressed to a device's own address and
// group goes straight to that handler. The access point's handler shares ownership of the network,
// while the simulator's hooks hold it weakly and look it up on each call.
int byteAt(const QByteArray& b, int i) { return i < b.size() ? static_cast<std::uint8_t>(b[i]) : 0; }

}  // namespace

struct RtuNetRemotes::Remote {
  // Declared before the device, because the device is constructed with it; members are built in
  // this order and destroyed in reverse.
  Simulator sim;
  Device device;
  PointStore store;
  UserData userData;
  explicit Remote(std::uint8_t type) : device(sim, type) {}
};

Device* RtuNetRemotes::device(int number) const {
  const auto it = remotes_.find(number);
  return it == remotes_.end() ? nullptr : &it->second->device;
}

UserData* RtuNetRemotes::userData(int number) const {
  const auto it = remotes_.find(number);
  return it == remotes_.end() ? nullptr : &it->second->userData;
}

PointStore* RtuNetRemotes::store(int number) const {
  const auto it = remotes_.find(number);
  return it == remotes_.end() ? nullptr : &it->second->store;
}

QList<int> RtuNetRemotes::numbers() const {
  QList<int> all;
  for (const auto& [number, remote] : remotes_) all << number;
  return all;
}

void RtuNetRemotes::clearFaults() {
  silent.clear();
  errorCode = 0;
  fewerValues = 0;
  foreignEntry = false;
  failRequest = 0;
  refuseInitialize.clear();
  refuseWarmStart.clear();
  // Without this reset, a count begun for an earlier failRequest would make the next one fire too
  // soon. The recorded frames are kept.
  counted_ = 0;
}

NetworkFrame RtuNetRemotes::record(const QByteArray& request) {
  NetworkFrame f;
  f.networkId = byteAt(request, 0);
  f.device = byteAt(request, 1);
  f.opcode = byteAt(request, 2);
  f.data = request.mid(4, byteAt(request, 3));
  frames_ << f;
  return f;
}

bool RtuNetRemotes::answer(const QByteArray& request, QByteArray& reply) {
  const NetworkFrame f = record(request);
  // Counting runs only while a failure is set. With failRequest 2 the first request raises the
  // count to 1 and goes on, the second reaches 2 and throws; both numbers then return to 0, so it
  // fires once.
  if (failRequest > 0 && ++counted_ == failRequest) {
    failRequest = 0;
    counted_ = 0;
    throw ErrorAnswer{21};
  }
  const auto it = remotes_.find(f.device);
  if (it == remotes_.end() || silent.count(f.device)) return false;
  if (errorCode) throw ErrorAnswer{errorCode};
  Remote& remote = *it->second;
  // Checked before the handler runs, so a refused list changes none of the device's points, even
  // when the refused row is not the first.
  if (f.opcode == opcode::kWriteList && refuseInitialize.count(f.device))
    for (const WrittenValue& w : writtenValues(f.data, remote.store))
      if ((w.pointType == 139 || w.pointType == 20) && w.parameter == 22) throw ErrorAnswer{3};
  if (f.opcode == opcode::kWriteList && refuseWarmStart.count(f.device))
    for (const WrittenValue& w : writtenValues(f.data, remote.store))
      if ((w.pointType == 91 && w.parameter == 26) || (w.pointType == 13 && w.parameter == 16)) throw ErrorAnswer{3};
  const Device::Handler handler = remote.device.handler(static_cast<std::uint8_t>(f.opcode));
  QByteArray inner = handler ? handler(f.data) : QByteArray();
  // An error reply without its last byte, the code. An inner answer made of this prefix plus one
  // byte is an error, and its code becomes the access point's own error instead of being wrapped
  // as data.
  const QByteArray marker = errorReply(0).chopped(1);
  if (inner.size() == marker.size() + 1 && inner.startsWith(marker)) throw ErrorAnswer{byteAt(inner, marker.size())};
  // The exchange clears the fault as it is used, and only for these two opcodes; a write in
  // between leaves it waiting for the next read.
  const int fewer = (f.opcode == opcode::kReadPoint || f.opcode == opcode::kReadList) ? std::exchange(fewerValues, 0) : 0;
  if (fewer > 0 && f.opcode == opcode::kReadPoint && inner.size() >= 4) {
    const int pointType = byteAt(inner, 0);
    // The count is at byte 2 and the first parameter at byte 3, with the values following in
    // parameter order. A count of 5 with 2 fewer keeps 3, and the lengths of those three
    // parameters give the place to cut.
    int keep = std::max(0, byteAt(inner, 2) - fewer);
    int bytes = 0;
    for (int i = 0; i < keep; ++i) {
      const ParameterDef* def = remote.store.parameter(pointType, byteAt(inner, 3) + i);
      bytes += def ? def->length : 0;
    }
    inner = inner.left(4 + bytes);
    inner[2] = static_cast<char>(keep);
  }
  if (f.opcode == opcode::kReadList && inner.size() >= 1) {
    const int count = byteAt(inner, 0);
    const int keep = std::max(0, count - fewer);
    int p = 1;
    // Each row is point type, point and parameter, then a value whose length only the dictionary
    // tells, so the rows have to be walked to find where the kept ones end.
    for (int i = 0; i < keep && p + 3 <= inner.size(); ++i) {
      const ParameterDef* def = remote.store.parameter(byteAt(inner, p), byteAt(inner, p + 2));
      // The definition is fetched before the parameter is renamed, since the value still has the
      // real parameter's length.
      if (foreignEntry && i == 0) inner[p + 2] = static_cast<char>(250);
      p += 3 + (def ? def->length : 0);
    }
    inner = inner.left(p);
    inner[0] = static_cast<char>(keep);
  }
  reply = request.left(3);
  reply.append(static_cast<char>(inner.size()));
  reply.append(inner);
  // Four bytes precede the inner data, so at most 251 inner bytes fit; 252 would make 256 and
  // answer error 7.
  if (reply.size() > 255) throw ErrorAnswer{7};
  return true;
}

void installRtuNetRemotes(Device& ap, const std::vector<std::pair<int, QString>>& devices,
                          const QString& dictionaryPath, const PointStore* apStore) {
  auto net = std::make_shared<RtuNetRemotes>();
  for (const auto& [number, name] : devices) {
    const std::optional<Persona> persona = namedPersona(name);
    if (!persona) continue;
    auto remote = std::make_shared<RtuNetRemotes::Remote>(persona->reportedType);
    try {
      applyPersona(remote->device, remote->store, remote->userData, *persona, dictionaryPath);
    } catch (const std::exception& e) {
      // The device still joins the network after this message, unlike one with an unknown persona
      // name, which is skipped.
      std::fprintf(stderr, "kivsim: network device %d has no parameter dictionary (%s)\n", number, e.what());
    }
    net->remotes_[number] = std::move(remote);
  }
  ap.keep(net);
  Simulator& sim = ap.simulator();
  // Taken before the new chooser replaces it, so faults set up earlier still apply to requests
  // this one lets through.
  const Simulator::FaultChooser earlier = sim.faultChooser();
  std::weak_ptr<RtuNetRemotes> weak = net;
  sim.setFaultChooser([earlier, weak](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    if (opcode == opcode::kNetworkDevice)
      if (std::shared_ptr<RtuNetRemotes> n = weak.lock())
        if (n->silent.count(byteAt(data, 1)) || !n->device(byteAt(data, 1))) {
          n->record(data);  // passed on all the same, and not answered
          return Fault{FaultKind::NoReply};
        }
    return earlier ? earlier(opcode, data) : std::nullopt;
  });
  ap.setHandler(opcode::kNetworkDevice, [net](const QByteArray& data) {
    QByteArray reply;
    if (!net->answer(data, reply)) throw ErrorAnswer{5};
    return reply;
  });
  if (!apStore) return;
  // The device of a commissioned entry whose address and group are these; 0: none.
  const auto deviceAt = [apStore, weak](std::uint8_t address, int group) -> int {
    std::shared_ptr<RtuNetRemotes> n = weak.lock();
    if (!n || address == 0) return 0;
    for (int number : n->numbers()) {
      // Entries count from 0 and devices from 1: device 2 has entry 1. The access point's points
      // are read on every frame, so a changed address or commissioning takes effect at once.
      const int point = number - 1;
      if (byteAt(apStore->value(173, point, 14), 0) != 1) continue;
      if (byteAt(apStore->value(173, point, 4), 0) != address) continue;
      // A negative group matches any group.
      if (group >= 0 && byteAt(apStore->value(173, point, 3), 0) != group) continue;
      return number;
    }
    return 0;
  };
  Simulator::PassThrough pass;
  pass.passes = [deviceAt](std::uint8_t address, int group) { return deviceAt(address, group) != 0; };
  pass.answer = [deviceAt, weak](std::uint8_t address, std::uint8_t group, std::uint8_t opcode,
                                 const QByteArray& data) -> std::optional<QByteArray> {
    std::shared_ptr<RtuNetRemotes> n = weak.lock();
    const int number = deviceAt(address, group);
    // Of the injected faults, only silence applies on this path: the request is neither recorded
    // nor counted, and errorCode and fewerValues are not looked at.
    if (!n || number == 0 || n->silent.count(number)) return std::nullopt;
    Device* device = n->device(number);
    const Device::Handler handler = device ? device->handler(opcode) : Device::Handler();
    if (!handler) return QByteArray();
    const QByteArray reply = handler(data);
    const QByteArray marker = errorReply(0).chopped(1);
    if (reply.size() == marker.size() + 1 && reply.startsWith(marker)) throw ErrorAnswer{byteAt(reply, marker.size())};
    return reply;
  };
  sim.setPassThrough(std::move(pass));
}

RtuNetRemotes* rtunetRemotes(const Device& ap) {
  return ap.kept<RtuNetRemotes>().get();  // the access point keeps it
}

}  // namespace kivsim
