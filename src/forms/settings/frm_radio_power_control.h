// The radio power control points of the device types outside the flagship
// series (point type 44). The device keeps the times raw: tenths of a
// second while the control mode is "seconds" (or disabled), minutes in
// "minutes" mode. Hidden holder boxes are bound to the raw values; the
// boxes the user sees show them in the chosen unit and write every edit
// back into the holder. The mode parameter holds both the switch and the
// unit; the discrete output is coded by device type (the Marlix 452: the
// output's logical number less one in bits 0 to 6, 99 none, the polarity in
// bit 7; the Marlix 237: the output's device point number, 0 none).
#pragma once

#include "formkit/point_form.h"

#include <optional>

class frmRadioPowerControl : public PointForm {
 public:
  frmRadioPowerControl();

  // A shown time box and its holder.
  struct TimeBox {
    int shown;
    int holder;
  };
  static constexpr TimeBox kTimes[] = {{4, 21}, {5, 24}, {7, 22}, {8, 25}, {10, 23},
                                       {11, 26}, {12, 30}, {14, 27}, {15, 28}, {16, 29}};

  // The unit of a control mode: minutes for mode 2, seconds otherwise.
  static bool minutesMode(int mode) { return mode == 2; }
  // The shown value of a raw value in a unit, and the raw value of a shown text.
  static QString shownOf(const QString& raw, bool minutes);
  static qint64 rawOf(const QString& shown, bool minutes);
  static QString statusText(const QString& holder);
  // The discrete output a Marlix 452 stores for a chosen output's logical
  // number (from 1; 0 none), with the polarity bit kept; none when the
  // number does not fit bits 0 to 6 or would read as "no output" (99).
  static std::optional<int> output452(int logical, int inverted);

  void cmdButtonClick(int index) override;

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool validateTextBox(ui::TextBox& box) override;

 private:
  void SetTimeUnitLabels();
  void shownTimeChanged(int shown);
  void pickOutput();
  bool minutesSelected() const;
  int holderValue(int holder) const;

  bool mEventsOn = false;
};
