// frmMvsAlarmLimits: the four alarm settings of one measured value of a
// multivariable sensor (differential pressure, static pressure or
// temperature), and on the flagship series its two RBX check boxes, edited
// on a copy of the sensor form's controls and copied back on OK, which marks
// the sensor form changed so that its own Apply writes them. The dialog itself never talks to the device. One object for
// the program's run, registered under its identity.
#pragma once

#include <QString>
#include <functional>

#include "shell/registry.h"
#include "ui/form.h"

class WindowRegistry;

class frmMvsAlarmLimits : public RegisteredWindow {
 public:
  // The older series' sensor form's box of the first alarm setting (TextBox
  // 14): its boxes 14 to 25 hold differential pressure, static pressure and temperature,
  // four each: low alarm, high alarm, alarm deadband, fault value.
  static constexpr int kFirstSensorBox = 14;
  static constexpr int kBoxes = 4;
  static constexpr int kOk = 0;
  static constexpr int kCancel = 1;

  ~frmMvsAlarmLimits() override;

  // Set by the sensor form before it shows the dialog: 0 differential
  // pressure, 1 static pressure, 2 temperature.
  qint16 m_AlarmType = 0;
  // Set by the sensor form too: its box of the first alarm setting of the
  // first type, and its check box of the first type's "RBX On Alarm Set"
  // ("RBX On Alarm Clear" after it, two to a type); -1: no check boxes.
  int m_FirstBox = kFirstSensorBox;
  int m_FirstCheckBox = -1;

  // Shows the dialog modally on the sensor form `sensor` (its control array
  // "TextBox"); OK after an edit calls `setDataChanged`, then copies the
  // texts back as typed. Returns when the dialog has closed.
  void ShowTheForm(ui::Form& sensor, std::function<void()> setDataChanged);

  // The window while it is up, else null.
  ui::Form* form() const { return form_.get(); }
  // The sensor form's box that the dialog's box `i` (0 to 3) stands for.
  int sensorBox(int i) const { return m_FirstBox + kBoxes * m_AlarmType + i; }
  // The sensor form's check box that the dialog's check box `i` (0 Set, 1 Clear) stands for; -1 none.
  int sensorCheckBox(int i) const { return m_FirstCheckBox < 0 ? -1 : m_FirstCheckBox + 2 * m_AlarmType + i; }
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
