// The LCD user lists of the older device types (point type 43): a list of
// 16 entries shown on the device's local display, each a text and a device
// parameter (a TLP chosen in the TLP selector).
#pragma once

#include "formkit/point_form.h"

class frmUserList_520 : public PointForm {
 public:
  static constexpr int kEntries = 16;
  // The "..." button of entry k (from 1) is kFirstPicker + k - 1; its TLP box is TextBox(k + 15).
  static constexpr int kFirstPicker = 101;

  frmUserList_520();

 protected:
  void ownButtonClicked(int index) override;
};
