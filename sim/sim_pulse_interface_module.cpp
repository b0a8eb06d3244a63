// The simulated pulse interface module: its request, its polls and its data.
#include "sim_pulse_interface_module.h"

#include <map>

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// Answers module messages as a two-step exchange: a read request is acknowledged with one zero
// byte, then short polls report working until the module's set number of polls is used up, and
// after that a failure status or the ready status with the data. The handler and the caller share
// one module object, so a change made to it shows in the next reply. Messages of another shape go
// to the handler installed earlier.
constexpr int kMessage = 0;
constexpr int kPoll = 1;
constexpr int kModule = 0;
constexpr int kReadData = 1;
constexpr int kRequestLength = 67;
constexpr int kWorking = 1;
constexpr int kReady = 3;
constexpr int kErrInvalidRequest = 4;

// What a module of a working 234 reports: revision 2.05 built 14 March 2019
// 10:30:15, a rotation of 12.34 s, 3 % deviation, both inputs installed and
// well, position 7.
QByteArray standardData() {
  QByteArray d(pimdata::kSize, '\0');
  const int bytes[] = {0, 2, 5, 14, 3, 19, 10, 30, 15};
  for (int i = 0; i < 9; ++i) d[i] = static_cast<char>(bytes[i]);
  // Hundredths of a second, low byte first: 1234 is 0x04D2, kept as D2 then 04.
  d[pimdata::kRotationTime] = static_cast<char>(1234 & 0xFF);
  d[pimdata::kRotationTime + 1] = static_cast<char>(1234 >> 8);
  d[pimdata::kDeviation] = 3;
  for (int i = 0; i < 40; ++i) d[pimdata::kSwitchTable + i] = static_cast<char>((i * 7) % 100);
  d[pimdata::kUnexpectedCounts] = 2;
  d[pimdata::kPosition] = 7;
  return d;
}

// Counts polls from the latest request, while the module's own counters run on across requests.
struct Session {
  std::shared_ptr<PulseInterfaceModule> m;
  int pollsSinceRequest = 0;
};

}  // namespace

PulseInterfaceModule::PulseInterfaceModule() : data(standardData()) {}

// An offset outside the data is ignored, and only the low eight bits are kept, so 300 is stored as
// 44.
void PulseInterfaceModule::setByte(int offset, int value) {
  if (offset >= 0 && offset < data.size()) data[offset] = static_cast<char>(value & 0xFF);
}

std::shared_ptr<PulseInterfaceModule> installPulseInterfaceModule(Device& device) {
  auto session = std::make_shared<Session>();
  session->m = std::make_shared<PulseInterfaceModule>();
  device.keep(session->m);
  // Fetched before the replacement below, or the fallback would call this handler itself.
  const Device::Handler before = device.handler(opcode::kModuleMessage);
  device.setHandler(opcode::kModuleMessage, [session, before](const QByteArray& data) -> QByteArray {
    PulseInterfaceModule& m = *session->m;
    const bool request = data.size() == kRequestLength && byteAt(data, 0) == kMessage && byteAt(data, 1) == kModule &&
                         byteAt(data, 2) == kReadData;
    const bool poll = data.size() == 3 && byteAt(data, 0) == kPoll && byteAt(data, 1) == kModule && byteAt(data, 2) == 0;
    if (request) {
      ++m.requests;
      session->pollsSinceRequest = 0;
      return QByteArray(1, '\0');
    }
    if (poll) {
      ++m.polls;
      ++session->pollsSinceRequest;
      QByteArray reply(3, '\0');
      // With workingPolls at 2, polls 1 and 2 answer working and the third gets the result.
      if (m.behaviour == PulseInterfaceModule::Behaviour::WorksForEver ||
          session->pollsSinceRequest <= m.workingPolls) {
        reply[0] = static_cast<char>(kWorking);
        return reply;
      }
      if (m.behaviour == PulseInterfaceModule::Behaviour::Fails) {
        reply[0] = static_cast<char>(m.failureStatus);
        return reply;
      }
      reply[0] = static_cast<char>(kReady);
      reply += m.data;
      // The length includes the three status bytes: 10 leaves seven data bytes, and a negative one
      // keeps the reply whole.
      if (m.replyLength >= 0) reply.truncate(m.replyLength);
      return reply;
    }
    if (before) return before(data);
    throw ErrorAnswer{kErrInvalidRequest};
  });
  return session->m;
}

std::shared_ptr<PulseInterfaceModule> pulseInterfaceModuleOf(const Device& device) {
  return device.kept<PulseInterfaceModule>();
}

}  // namespace kivsim
