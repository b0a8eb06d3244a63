// The Modbus configuration screen's registry entry.
#include "forms/modbus/modbus_forms_960.h"

#include "forms/modbus/frm_modbus_configuration_960.h"
#include "forms/points/point_forms.h"
#include "forms/window_ids.h"

void registerModbusForms(WindowRegistry& registry) {
  const ui::WindowId id = win::frmModbusConfiguration_960;
  // A fresh screen at each opening, once the view's link is free, held as a window of its view.
  registry.setForm(kSlotModbusConfiguration960,
                   std::make_shared<PointScreen>(id.toString(), [] { return new frmModbusConfiguration_960(); }));
  registry.addWindow(
      {id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, kSlotModbusConfiguration960});
}
