// The point-59 state machines of the small and mid series' firmware update.
#include "sim_firmware_small.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"

#include <span>

#include "app/clock.h"
#include "app/timer.h"
#include "link/crc16.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

// Plays the device's side of a firmware update: a written request code changes a shared
// SmallFirmwareUpdate, reads of the state bring the request to its outcome, and memory writes in
// between collect the image. One machine serves both families; midFamily selects the request
// codes, the CRC byte order and the meaning of the state. Programming the flash ends in a period
// of silence, which the fault chooser set at installation enforces. Counters and injected faults
// live in the same struct.
constexpr int kUpdatePoint = 59;
constexpr int kErrInvalidRequest = 4;
constexpr int kLineDropAfterMs = 500;
// Type 10 sends the image's size and checksum in front of it.
constexpr int kSizeAndChecksumBytes = 8;
constexpr int kMidSectors = 4;

quint16 crcOf(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return static_cast<quint16>(KivReadWriteSupport::CalcCRC16(
      std::span<const std::uint8_t>(b, static_cast<std::size_t>(bytes.size())), bytes.size(), 0));
}
// The small family's CRC in 59.3 has its bytes exchanged: a computed 0x1234 must arrive as 0x3412.
// The mid family's sector CRC is compared unswapped.
quint16 swapped(quint16 crc) { return static_cast<quint16>(((crc & 0xFF) << 8) | (crc >> 8)); }

// Low byte first and unsigned: bytes 34 12 give 0x1234, a lone FF gives 255, an empty value gives
// 0.
qint64 numberOf(const QByteArray& bytes) {
  quint64 v = 0;
  for (int i = static_cast<int>(bytes.size()) - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(bytes[i]);
  return static_cast<qint64>(v);
}

class Machine {
 public:
  Machine(std::shared_ptr<SmallFirmwareUpdate> u, Device& device, PointStore& store)
      : u_(std::move(u)), device_(device), store_(store) {}

  void written(const WrittenValue& w) {
    if (w.pointType == 13 && w.parameter == 16 && numberOf(w.value) == 1) {
      ++u_->warmStarts;
      silence(u_->warmStartSilentMs, false);
      return;
    }
    if (w.pointType != kUpdatePoint || w.point != 0) return;
    const qint64 v = numberOf(w.value);
    switch (w.parameter) {
      case 3: u_->crcWritten = static_cast<quint32>(v); return;
      case 9: u_->sectorAddress = static_cast<quint32>(v); return;
      case 11: u_->crcHigh = static_cast<int>(v); return;
      case 12:
        u_->crcLow = static_cast<int>(v);
        // In the mid family's state 1 a sector may be open, and 90 can then be an ordinary low CRC
        // byte, so it is not counted.
        if (v == 90 && !(u_->midFamily && u_->state == 1)) ++u_->measurementCanadaFlags;
        return;
      case 2: request(static_cast<int>(v)); return;
      default: return;
    }
  }

  // Reads of parameter 0 are the clock of a pending request; reading the status alone does not
  // advance it. The countdown runs before the values are stored, so with readsUntilDone 3 two
  // reads show the waiting state and the third the outcome.
  void read(const ReadParameter& r) {
    if (r.pointType != kUpdatePoint || r.point != 0 || r.parameter != 0) return;
    if (u_->pending != 0 && --u_->readsLeft <= 0) finish();
    store_.setValue(kUpdatePoint, 0, 0, QByteArray(1, static_cast<char>(u_->state)));
    store_.setValue(kUpdatePoint, 0, 1, QByteArray(1, static_cast<char>(u_->status)));
  }

  QByteArray memoryWrite(const QByteArray& data, const Device::Handler& before) {
    if (u_->extension && u_->extension->takesMemoryWrites()) {
      if (data.size() < 4 || !u_->extension->memoryWrite(word32At(data, 0), data.mid(4))) throw ErrorAnswer{kErrInvalidRequest};
      ++u_->writes;
      return QByteArray();
    }
    if (!u_->active) return before ? before(data) : QByteArray();
    if (data.size() < 4) throw ErrorAnswer{kErrInvalidRequest};
    const quint32 address = word32At(data, 0);
    const QByteArray bytes = data.mid(4);
    // Counted ahead of the address checks, so a write refused for its address counts too.
    ++u_->writes;
    if (u_->midFamily) {
      // Within the announced sector, in order.
      if (address != u_->sectorAddress + static_cast<quint32>(u_->sector.size())) throw ErrorAnswer{kErrInvalidRequest};
      // With the sector at 0x1000 and 256 bytes held, the next write must name 0x1100; a repeated
      // block is refused.
      u_->sector.append(bytes);
    } else {
      if (address > static_cast<quint32>(u_->image.size())) throw ErrorAnswer{kErrInvalidRequest};
      // A write at an address already held cuts off what followed: 50 bytes at 100 into a 300-byte
      // image leave 150. An address past the end would leave a gap and is refused.
      u_->image = u_->image.left(address) + bytes;
    }
    return QByteArray();
  }

 private:
  void request(int code) {
    u_->requests.push_back(code);
    if (code == u_->stuckRequest) {
      // The state keeps its waiting value, 0 for the mid family's request 20 and 1 otherwise; with
      // nothing pending, reads cannot finish it.
      u_->state = u_->midFamily && code == 20 ? 0 : 1;
      u_->pending = 0;
      return;
    }
    if (u_->extension && u_->extension->takes(code)) {
      const UpdateRequestExtension::Restart restart = u_->extension->requested(code, *u_);
      if (restart != UpdateRequestExtension::kNone) {
        ++u_->restarts;
        silence(restart == UpdateRequestExtension::kDropLine ? u_->silentMs : u_->warmStartSilentMs,
                restart == UpdateRequestExtension::kDropLine);
      }
      u_->pending = code;
      u_->readsLeft = u_->readsUntilDone;
      u_->state = 1;
      return;
    }
    // Requests written without a wait for their outcome act at once.
    if ((!u_->midFamily && code == 4) || (u_->midFamily && code == 40)) {
      u_->aborted = true;
      u_->active = false;
      u_->state = 0;
      return;
    }
    // These restart at the write itself, without a read of the state, so failRequest has no effect
    // on them. Type 10 without a USB link goes through finish() instead.
    if (!u_->midFamily && (code == 5 || code == 6) && (u_->familyType == 8 || !u_->usbSerialNumber.isEmpty())) {
      programFlash();
      return;
    }
    u_->pending = code;
    u_->readsLeft = u_->readsUntilDone;
    // Request 20 reports the other way round: state 0 while waiting, 1 once the sector is open.
    if (!(u_->midFamily && code == 20)) u_->state = 1;
    else u_->state = 0;
  }

  // Turns the pending request into its state and status. The extension's status replaces the
  // built-in one, and failRequest overrides both, before any restart is decided.
  void finish() {
    const int code = u_->pending;
    u_->pending = 0;
    int status = 1;
    switch (code) {
      case 1:
      case 10:
        u_->active = true;
        u_->aborted = false;
        u_->image.clear();
        u_->sectorsLoaded = 0;
        u_->sectorAddresses.clear();
        break;
      case 3: {
        const QByteArray image = u_->familyType == 10 ? u_->image.mid(kSizeAndChecksumBytes) : u_->image;
        if (swapped(crcOf(image)) != static_cast<quint16>(u_->crcWritten)) status = -5;
        break;
      }
      case 20:
        u_->sectorAddresses.push_back(u_->sectorAddress);
        u_->sector.clear();
        break;
      case 30:
        if (crcOf(u_->sector) != static_cast<quint16>(u_->crcHigh * 256 + u_->crcLow)) status = -5;
        else ++u_->sectorsLoaded;
        break;
      default:
        break;
    }
    if (u_->extension && u_->extension->takes(code)) status = u_->extension->finished(code, *u_);
    if (code == u_->failRequest) status = u_->failStatus;
    if (u_->midFamily && code == 20) {
      u_->state = 1;
      // Success is status 0 for this request, where the others report 1.
      u_->status = status == 1 ? 0 : status;
      return;
    }
    u_->state = 0;
    u_->status = status;
    if (status != 1) return;
    if (code == 5 || code == 6) programFlash();
    // The mid family has no separate program request: the fourth sector with a matching CRC starts
    // the restart.
    if (code == 30 && u_->sectorsLoaded == kMidSectors) programFlash();
  }

  void programFlash() {
    ++u_->restarts;
    u_->active = false;
    silence(u_->silentMs, true);
    if (!u_->usbSerialNumber.isEmpty()) usbPortAway();
  }

  // The module's USB port leaves the PC and comes back renamed.
  void usbPortAway() {
    u_->usbPortPath.clear();
    if (u_->usbNeverBack) return;
    Simulator* sim = &device_.simulator();
    // The timer may fire after the update is gone; the weak pointer then makes it do nothing.
    std::weak_ptr<SmallFirmwareUpdate> weak = u_;
    usbTimer_ = std::make_shared<app::Timer>();
    usbTimer_->setSingleShot(true);
    usbTimer_->onTimeout = [sim, weak] {
      if (const std::shared_ptr<SmallFirmwareUpdate> u = weak.lock()) u->usbPortPath = sim->openPty();
    };
    usbTimer_->start(static_cast<int>(u_->usbGoneMs));
  }

  // The device restarts: silent for `ms` of program time; a flash restart
  // drops the line once the reply that led to it has gone.
  void silence(qint64 ms, bool dropLine) {
    u_->silentUntil = app::msecs() + ms;
    if (!dropLine) return;
    Simulator* sim = &device_.simulator();
    dropTimer_ = std::make_shared<app::Timer>();
    dropTimer_->setSingleShot(true);
    dropTimer_->onTimeout = [sim] { sim->disconnectTcpClients(); };
    // At the default silentMs of 8000 the line drops well inside the silence.
    dropTimer_->start(kLineDropAfterMs);
  }

  std::shared_ptr<SmallFirmwareUpdate> u_;
  Device& device_;
  PointStore& store_;
  std::shared_ptr<app::Timer> dropTimer_;
  std::shared_ptr<app::Timer> usbTimer_;
};

}  // namespace

// An unsupported type returns null before the device is touched. The earlier memory write handler
// is fetched before it is replaced, so writes outside an update still reach it.
std::shared_ptr<SmallFirmwareUpdate> installSmallFirmwareUpdate(Device& device, PointStore& store, int familyType) {
  if (familyType != 4 && familyType != 5 && familyType != 8 && familyType != 10) return nullptr;
  auto u = std::make_shared<SmallFirmwareUpdate>();
  u->familyType = familyType;
  u->midFamily = familyType == 4 || familyType == 5;
  device.keep(u);
  auto machine = std::make_shared<Machine>(u, device, store);
  watchParameterLists(device, store, machine);
  const Device::Handler before = device.handler(opcode::kWriteMemory);
  device.setHandler(
      opcode::kWriteMemory, [machine, before](const QByteArray& data) { return machine->memoryWrite(data, before); },
      Access::Write);
  // A restart at 1000 with 2000 ms of silence leaves requests unanswered until 3000; the first one
  // from then on resets silentUntil to -1 and is served.
  device.simulator().setFaultChooser([u](std::uint8_t, const QByteArray&) -> std::optional<Fault> {
    if (u->silentUntil < 0) return std::nullopt;
    if (app::msecs() < u->silentUntil) return Fault{FaultKind::NoReply};
    u->silentUntil = -1;
    return std::nullopt;
  });
  return u;
}

std::shared_ptr<SmallFirmwareUpdate> smallFirmwareUpdateOf(const Device& device) {
  return device.kept<SmallFirmwareUpdate>();
}

}  // namespace kivsim
