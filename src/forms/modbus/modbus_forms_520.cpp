// The registration of the mid series' Modbus screens.
#include "forms/modbus/modbus_forms_520.h"

#include "forms/modbus/frm_modbus_configuration_520.h"
#include "forms/modbus/frm_modbus_registers_520.h"
#include "dictionary/device_families.h"
#include "forms/window_ids.h"

namespace {

constexpr int kSlotModbusConfiguration520 = 76;
constexpr int kSlotModbusRegisters520 = 77;

}  // namespace

// Each entry names a device type of each family the screen serves (the 523
// for the 523 and 524, and the 233).
const std::vector<PointFormEntry>& modbusFormEntries520() {
  static const std::vector<PointFormEntry> entries{
      entryOf<frmModbusConfiguration_520>(kSlotModbusConfiguration520, win::frmModbusConfiguration_520,
                                          devfamily::kMarlix523And233Types),
      entryOf<frmModbusRegisters_520>(kSlotModbusRegisters520, win::frmModbusRegisters_520, devfamily::kMarlix523And233Types),
  };
  return entries;
}

void registerModbusForms520(WindowRegistry& registry) {
  for (const PointFormEntry& e : modbusFormEntries520()) {
    registry.setForm(e.slot, std::make_shared<PointScreen>(e.name, e.make));
    registry.addWindow({e.id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, e.slot});
  }
}
