// The simulated device's user program machine and program file transfers.
#include "sim_user_programs_960.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// Runs the program slots of point type 94 and takes program files in pieces. Writes to a slot's
// parameters reach Slots through the parameter list watch, file requests through a handler put in
// front of the user data handler, and both change the same point store. A transfer opens with a
// name request, grows piece by piece in UserProgramTransfers and fills the slot with its last
// byte. That shared state also holds the faults to play and the record of requests that they are
// counted by.
constexpr std::uint8_t kTransferFunction = 4;
constexpr int kSlotPointType = 94;
constexpr int kDisplaySlots = 246;
constexpr int kErrInvalidRequest = 4;
constexpr int kLargestChunk = 219;
// The parameters of a slot.
constexpr int kName = 0, kRunFlag = 4, kClear = 5, kStatus = 6, kFlashUsed = 7, kDramUsed = 8, kRestarts = 9,
              kEntryPoint = 10, kHandle = 11, kProcessId = 12;
// Where a loaded program starts and the process the device gives it.
constexpr quint32 kEntry = 0xC0000000u;
constexpr quint32 kProcess = 0xFFFFFFFFu;

// Builds the value from the highest byte down; a request too short for the field is answered with
// an error.
quint32 le32(const QByteArray& d, int at) {
  if (d.size() < at + 4) throw ErrorAnswer{kErrInvalidRequest};
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<quint8>(d[at + i]);
  return v;
}

qint64 numberOf(const QByteArray& bytes) {
  quint64 v = 0;
  for (int i = static_cast<int>(bytes.size()) - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(bytes[i]);
  return static_cast<qint64>(v);
}

// A value cut or zero filled to the parameter's size.
void put(PointStore& store, int point, int parameter, const QByteArray& bytes) {
  // A parameter that the device's point table lacks is skipped, so the same code serves firmware
  // with and without the process ID.
  const ParameterDef* def = store.parameter(kSlotPointType, parameter);
  if (def) store.setValue(kSlotPointType, point, parameter, bytes.left(def->length).leftJustified(def->length, '\0'));
}

void putNumber(PointStore& store, int point, int parameter, quint64 v) {
  const ParameterDef* def = store.parameter(kSlotPointType, parameter);
  if (!def) return;
  put(store, point, parameter,
      def->dataType == QLatin1String("FL") ? floatBytes(static_cast<float>(v)) : numberBytes(v, def->length));
}

// Shares ownership of the transfer state but only refers to the store and the user data, which
// must outlive the handlers that hold this object.
class Slots {
 public:
  Slots(std::shared_ptr<UserProgramTransfers> t, PointStore& store, UserData& userData)
      : t_(std::move(t)), store_(store), userData_(userData) {}

  void written(const WrittenValue& w) {
    if (w.pointType != kSlotPointType) return;
    // The status decides whether the run flag has an effect: 1 (loaded) goes to 2 (running) and
    // back, while an empty slot at 0 stays at 0 whatever is written.
    const int status = static_cast<int>(numberOf(store_.value(kSlotPointType, w.point, kStatus)));
    if (w.parameter == kRunFlag) {
      const qint64 run = numberOf(w.value);
      if (run == 1 && status == 1) putNumber(store_, w.point, kStatus, 2);
      if (run == 0 && status == 2) putNumber(store_, w.point, kStatus, 1);
    } else if (w.parameter == kClear && numberOf(w.value) == 1) {
      clear(w.point);
    }
  }
  void read(const ReadParameter&) {}

  void clear(int point) {
    put(store_, point, kName, QByteArray("No Program").leftJustified(20, ' '));
    for (int p : {kRunFlag, kClear, kStatus, kFlashUsed, kDramUsed, kRestarts, kEntryPoint, kHandle, kProcessId})
      putNumber(store_, point, p, 0);
    // A display's kind is compared with the slot's index from 0, so only the displays of this slot
    // are released.
    for (int d = 0; d < kDisplaySlots; ++d)
      if (userData_.displayKind(d) == point) userData_.setDisplayKind(d, 255);
  }

  QByteArray transfer(const QByteArray& data) {
    // The fixed part is 15 bytes. A shorter request is refused before it is recorded, so it takes
    // no index and leaves an open transfer open.
    if (data.size() < 15) throw ErrorAnswer{kErrInvalidRequest};
    UserProgramTransfers::Request r;
    r.slot = static_cast<quint8>(data[1]);
    r.length = le32(data, 2);
    r.handle = le32(data, 6);
    r.offset = le32(data, 10);
    r.count = static_cast<quint8>(data[14]);
    r.bytes = data.mid(15, r.count);
    const int index = static_cast<int>(t_->requests.size());
    // Recorded before the checks, so that refused requests also count towards failAt and silentAt.
    t_->requests.push_back(r);
    // mid() returns fewer bytes when the request ends early, which shows here as a size other than
    // the count.
    if (index == t_->failAt || r.bytes.size() != r.count) refuse();
    if (r.handle == 0) {
      // A name request opens a transfer into the slot.
      if (r.offset != 0 || r.count == 0) refuse();
      // A name request during an open transfer drops the pieces gathered so far and starts again.
      t_->openSlot = r.slot;
      t_->pending.clear();
      t_->pendingName = r.bytes;
      t_->expectedHandle = t_->firstHandle;
    } else {
      // Each piece must continue the one before: after a first piece of 219 bytes only offset 219
      // with the new handle is taken, so a repeated piece is refused. The end is summed in 64 bits
      // so that it cannot wrap.
      if (r.slot != t_->openSlot || r.handle != t_->expectedHandle || r.count > kLargestChunk ||
          r.offset != static_cast<quint32>(t_->pending.size()) || quint64(r.offset) + r.count > r.length)
        refuse();
      t_->pending.append(r.bytes);
      // Advanced before load(), so the slot stores the same handle that the last reply gives: with
      // the default values a file in one piece ends at 0x81000011.
      t_->expectedHandle += t_->handleStep;
      if (static_cast<quint32>(t_->pending.size()) == r.length) load(r.slot);
    }
    QByteArray out(1, static_cast<char>(kTransferFunction));
    append32(out, t_->expectedHandle);
    return out;
  }

 private:
  // Slot -1 matches no request, whose slot is 0 to 255, so after a refusal each piece fails until
  // a new name request.
  [[noreturn]] void refuse() {
    t_->openSlot = -1;
    t_->pending.clear();
    throw ErrorAnswer{kErrInvalidRequest};
  }

  void load(int slot) {
    t_->files[slot] = t_->pending;
    t_->names[slot] = t_->pendingName;
    QByteArray name = t_->pendingName;
    // "PUMP.ABS" becomes "PUMP"; a name that begins with its only dot stays whole.
    if (const qsizetype dot = name.indexOf('.'); dot > 0) name = name.left(dot);
    put(store_, slot, kName, name.left(20).leftJustified(20, ' '));
    putNumber(store_, slot, kStatus, 1);
    putNumber(store_, slot, kFlashUsed, static_cast<quint64>(t_->pending.size()));
    putNumber(store_, slot, kEntryPoint, kEntry);
    putNumber(store_, slot, kHandle, t_->expectedHandle);
    putNumber(store_, slot, kProcessId, kProcess);
    // expectedHandle is left alone because transfer() still puts it in the reply.
    t_->openSlot = -1;
    t_->pending.clear();
  }

  std::shared_ptr<UserProgramTransfers> t_;
  PointStore& store_;
  UserData& userData_;
};

}  // namespace

std::shared_ptr<UserProgramTransfers> installUserPrograms960(Device& device, PointStore& store, UserData& userData) {
  auto t = std::make_shared<UserProgramTransfers>();
  device.keep(t);
  auto machine = std::make_shared<Slots>(t, store, userData);
  watchParameterLists(device, store, machine);
  // The handler installed so far is kept and gets the other user data functions, which is why it
  // must be installed first.
  const Device::Handler before = device.handler(opcode::kUserData);
  device.setHandler(
      opcode::kUserData,
      [machine, before](const QByteArray& data) {
        if (!data.isEmpty() && static_cast<quint8>(data[0]) == kTransferFunction) return machine->transfer(data);
        if (!before) throw ErrorAnswer{kErrInvalidRequest};
        return before(data);
      });
  // A transfer request chosen to go unanswered; the faults chosen before stay.
  Simulator& sim = device.simulator();
  sim.setFaultChooser([t, chosen = sim.faultChooser()](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    // The number of requests recorded so far is the index that this one would get.
    if (opcode == opcode::kUserData && !data.isEmpty() && static_cast<quint8>(data[0]) == kTransferFunction &&
        t->silentAt >= 0 && static_cast<int>(t->requests.size()) == t->silentAt) {
      // Cleared so that the fault plays once. The blank record stands in for the lost request and
      // keeps later indices right, and the open transfer is untouched, so the same request sent
      // again can succeed.
      t->silentAt = -1;
      t->requests.push_back({});
      return Fault{FaultKind::NoReply};
    }
    return chosen ? chosen(opcode, data) : std::nullopt;
  });
  return t;
}

std::shared_ptr<UserProgramTransfers> userProgramsOf(const Device& device) {
  return device.kept<UserProgramTransfers>();
}

}  // namespace kivsim
