// "LCD Display Configuration": one LCD display point of the older series
// (point type 9), its three display lines, each a fixed text and the TLP of
// the value the line shows, chosen with the line's "..." button.
#pragma once

#include "formkit/point_form.h"

class frmLcdDisplayConfiguration : public PointForm {
 public:
  static constexpr qint16 kPointType = 9;
  static constexpr int kLines = 3;
  // The "..." button of line k (from 0) is kFirstPicker + k; its TLP box is TextBox(k), its text TextBox(k + 3).
  static constexpr int kFirstPicker = 101;

  frmLcdDisplayConfiguration();

 protected:
  void ownButtonClicked(int index) override;
  // A TLP box changes only through its picker, which marks the change itself.
  bool marksChange(int index) const override { return index >= kLines; }
};
