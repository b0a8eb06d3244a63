// frmMvsAlarmLimits: the four alarm settings of one measured value of an
// older-series multivariable sensor (differential pressure, static pressure
// or temperature), edited on a copy of the sensor form's boxes and copied
// back on OK, which marks the sensor form changed so that its own Apply
// writes them. The dialog itself never talks to the device. One object for
// the program's run, registered under its identity.
#pragma once

#include <QString>
#include <functional>

#include "shell/registry.h"
#include "ui/form.h"

class WindowRegistry;

class frmMvsAlarmLimits : public RegisteredWindow {
 public:
  // The sensor form's box of the first alarm setting (TextBox 14): its boxes
  // 14 to 25 hold differential pressure, static pressure and temperature,
  // four each: low alarm, high alarm, alarm deadband, fault value.
  static constexpr int kFirstSensorBox = 14;
  static constexpr int kBoxes = 4;
  static constexpr int kOk = 0;
  static constexpr int kCancel = 1;

  ~frmMvsAlarmLimits() override;

  // Set by the sensor form before it shows the dialog: 0 differential
  // pressure, 1 static pressure, 2 temperature.
  qint16 m_AlarmType = 0;

  // Shows the dialog modally on the sensor form `sensor` (its control array
  // "TextBox"); OK after an edit calls `setDataChanged`, then copies the
  // texts back as typed. Returns when the dialog has closed.
  void ShowTheForm(ui::Form& sensor, std::function<void()> setDataChanged);

  // The window while it is up, else null.
  ui::Form* form() const { return form_.get(); }
  // The sensor form's box that the dialog's box `i` (0 to 3) stands for.
  int sensorBox(int i) const { return kFirstSensorBox + kBoxes * m_AlarmType + i; }
  // A type the sensor form has boxes for.
  bool knownType() const { return m_AlarmType >= 0 && m_AlarmType <= 2; }

 private:
  void cmdButton_Click(int index);

  ui::FormRef<ui::Form> form_;
  ui::FormRef<ui::Form> sensor_;
  std::function<void()> setDataChanged_;
  bool mDataChanged = false;
};

void registerMvsAlarmLimits(WindowRegistry& registry);
frmMvsAlarmLimits* mvsAlarmLimitsOf(const WindowRegistry& registry);
