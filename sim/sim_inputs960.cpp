// The simulated 960 family's I/O slot module codes, its thermocouple and
// system analog inputs, and the faults of its module queries.
#include "sim_inputs960.h"

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_discrete.h"
#include "sim_points.h"

#include "link/frame.h"
#include "device/device_opcodes.h"

#include <cstring>

namespace kivsim {

namespace {

constexpr int kThermocoupleType = 107;
constexpr int kSystemInputType = 109;

QByteArray text10(const char* t) { return QByteArray(t).leftJustified(10, ' ', true); }

// Sets a parameter when the store defines it with that size.
void put(PointStore& store, int pointType, int point, int parameter, const QByteArray& bytes) {
  store.setValue(pointType, point, parameter, bytes);
}

// The slot a parameter-list read asks the module code of, or 0.
int slotAsked(const QByteArray& data) {
  if (data.isEmpty()) return 0;
  const int k = static_cast<std::uint8_t>(data[0]);
  if (data.size() != 1 + 3 * k) return 0;
  for (int i = 0; i < k; ++i) {
    const int at = 1 + 3 * i;
    if (static_cast<std::uint8_t>(data[at]) == kModuleInfoPointType &&
        static_cast<std::uint8_t>(data[at + 2]) == kModuleCodeParameter)
      return static_cast<std::uint8_t>(data[at + 1]) + 1;
  }
  return 0;
}

}  // namespace

bool setSlotModule(PointStore& store, int slot, int moduleCode) {
  if (slot < 1) return false;
  return store.setValue(kModuleInfoPointType, slot - 1, kModuleCodeParameter,
                        QByteArray(1, static_cast<char>(moduleCode & 0xFF)));
}

int slotModule(const PointStore& store, int slot) {
  const QByteArray b = store.value(kModuleInfoPointType, slot - 1, kModuleCodeParameter);
  return b.isEmpty() ? -1 : static_cast<std::uint8_t>(b[0]);
}

void seatOnSlot(Device& device, int pointType, int slot, int count) {
  for (int i = 0; i < count; ++i) device.setIoPosition(slot * kChannelsPerSlot + i, static_cast<std::uint8_t>(pointType));
  device.setNumPoints(pointType, count);
}

void fillInputs960(Device& device, PointStore& store) {
  // Logical points follow the I/O places: the thermocouples of slots 2 and 3,
  // the system inputs on slot 4 (slots 0 and 1 hold a site's other inputs).
  seatOnSlot(device, kSystemInputType, 4, 5);
  device.setIoPosition(2 * kChannelsPerSlot, kThermocoupleType);
  device.setIoPosition(2 * kChannelsPerSlot + 1, kThermocoupleType);
  device.setIoPosition(2 * kChannelsPerSlot + 2, kThermocoupleType);
  device.setIoPosition(3 * kChannelsPerSlot, kThermocoupleType);
  device.setNumPoints(kThermocoupleType, 4);
  for (int slot = 1; slot <= 27; ++slot) setSlotModule(store, slot, 0);
  setSlotModule(store, 2, kThermocoupleModuleCode);
  setSlotModule(store, 3, kPulseModuleCode);

  // The store keeps an I/O point at its place.
  const std::vector<int> systemPoints = devicePointsOf(device, kSystemInputType);
  const std::vector<int> tcPoints = devicePointsOf(device, kThermocoupleType);
  const char* systemTags[] = {"Battery", "Charge In", "Module", "AI Default", "OnBoardTmp"};
  const char* systemUnits[] = {"Volts", "Volts", "Volts", "", "Degrees C"};
  const float systemValues[] = {12.6f, 13.4f, 12.5f, 0.0f, 24.5f};
  for (int i = 0; i < 5; ++i) {
    const int p = systemPoints[static_cast<size_t>(i)];
    put(store, kSystemInputType, p, 0, text10(systemTags[i]));
    put(store, kSystemInputType, p, 1, text10(systemUnits[i]));
    put(store, kSystemInputType, p, 2, QByteArray(1, '\x01'));
    put(store, kSystemInputType, p, 3, floatBytes(1.0f));
    put(store, kSystemInputType, p, 12, floatBytes(systemValues[i]));
    put(store, kSystemInputType, p, 24, QByteArray(1, i == 4 ? '\x01' : '\x00'));
  }
  const char* tcTags[] = {"Gas Temp", "Oil Temp", "Heater", "Ambient"};
  const float tcValues[] = {68.2f, 141.5f, 812.0f, 55.1f};
  const char tcTypes[] = {0, 1, 8, 1};  // J, K, "10", K
  const char tcUnits[] = {0, 0, 3, 1};  // Deg F, Deg F, %, Deg C
  for (int i = 0; i < 4; ++i) {
    const int p = tcPoints[static_cast<size_t>(i)];
    put(store, kThermocoupleType, p, 0, text10(tcTags[i]));
    put(store, kThermocoupleType, p, 1, text10(i == 2 ? "%" : "DegF"));
    put(store, kThermocoupleType, p, 2, QByteArray(1, '\x01'));
    put(store, kThermocoupleType, p, 3, QByteArray(1, tcUnits[i]));
    put(store, kThermocoupleType, p, 4, QByteArray(1, tcTypes[i]));
    put(store, kThermocoupleType, p, 5, floatBytes(1.0f));
    put(store, kThermocoupleType, p, 9, floatBytes(tcValues[i]));
  }
}

QList<int> moduleQuerySlots(const QList<QByteArray>& requests) {
  QList<int> asked;
  for (const QByteArray& request : requests) {
    if (request.size() <= frame::kPosData || static_cast<std::uint8_t>(request[frame::kPosOpcode]) != opcode::kReadList) continue;
    const int length = static_cast<std::uint8_t>(request[frame::kPosDataLength]);
    const int slot = slotAsked(request.mid(frame::kPosData, length));
    if (slot > 0) asked.append(slot);
  }
  return asked;
}

ModuleQueryFaults::ModuleQueryFaults(Simulator& sim) : sim_(sim) {
  // The device's own faults (a restart's silence) still apply to every other request.
  sim_.setFaultChooser([this, before = sim_.faultChooser()](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    if (opcode == opcode::kReadList && slotAsked(data) != 0) {
      if (lose_ > 0) {
        --lose_;
        return Fault{FaultKind::NoReply};
      }
      if (delayMs_ > 0) return Fault{FaultKind::LateReply, 0, delayMs_};
    }
    return before ? before(opcode, data) : std::nullopt;
  });
}

ModuleQueryFaults::~ModuleQueryFaults() { sim_.setFaultChooser({}); }

}  // namespace kivsim
