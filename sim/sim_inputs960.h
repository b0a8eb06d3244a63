// The 960 family's input points as the simulated device holds them: the
// module codes of its I/O slots (point type 139, one logical point per
// slot), thermocouple and system analog inputs seated on their slots with
// the values of a small site, and module queries (reads of the slots'
// module codes) that the device answers late or not at all.
#pragma once

#include "kiv_sim.h"

#include <QByteArray>
#include <QList>

namespace kivsim {

class Device;
class PointStore;

// The point type whose logical points are the I/O slots, and its module code parameter.
constexpr int kModuleInfoPointType = 139;
constexpr int kModuleCodeParameter = 0;
// Module codes: the four-point thermocouple module, the four-point pulse input module.
constexpr int kThermocoupleModuleCode = 34;
constexpr int kPulseModuleCode = 2;
// Channels of a slot as the flagship family numbers its I/O places.
constexpr int kChannelsPerSlot = 16;

// The module code of an I/O slot (from 1); false when the store has no module points.
bool setSlotModule(PointStore& store, int slot, int moduleCode);
int slotModule(const PointStore& store, int slot);

// Seats `count` points of `pointType` on I/O slot `slot`, channels 1 on, and
// gives the device that many points of the type.
void seatOnSlot(Device& device, int pointType, int slot, int count);

// The input site of a flagship device: three thermocouples on a thermocouple
// module in slot 2 and one on a pulse module in slot 3, the five system
// analog inputs (the fifth the board temperature, in degrees) in slot 4,
// with tags and values.
void fillInputs960(Device& device, PointStore& store);

// The slots (from 1) whose module code each request frame of `requests`
// asks for, in order; a frame asks for at most one.
QList<int> moduleQuerySlots(const QList<QByteArray>& requests);

// Module queries the device answers late or drops, while the object lives
// (it chooses the simulator's faults for those requests).
class ModuleQueryFaults {
 public:
  explicit ModuleQueryFaults(Simulator& sim);
  ~ModuleQueryFaults();
  ModuleQueryFaults(const ModuleQueryFaults&) = delete;
  ModuleQueryFaults& operator=(const ModuleQueryFaults&) = delete;

  // The next `count` module queries get no reply.
  void loseNext(int count) { lose_ = count; }
  // Every module query is answered `ms` after it arrived (0: at once).
  void delayEach(int ms) { delayMs_ = ms; }

 private:
  Simulator& sim_;
  int lose_ = 0;
  int delayMs_ = 0;
};

}  // namespace kivsim
