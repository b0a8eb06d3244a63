// The discrete input forms: frmDiscreteInput for the older series (point
// type 1), whose one mode parameter holds most settings and whose layout
// follows the device type, and frmDiscreteInput_960 for the 960 series
// (point type 101), with a parameter per setting and the module scan
// period's own key and range rules.
#pragma once

#include "formkit/point_form.h"

class frmDiscreteInput : public PointForm {
 public:
  frmDiscreteInput();

  static constexpr int kTdiTab = 2;
  static constexpr int kAlarmsTab = 3;

 protected:
  void beforeLoad() override;
  void afterLoad() override;
};

class frmDiscreteInput_960 : public PointForm {
 public:
  frmDiscreteInput_960();

  // The lowest and highest module scan period (seconds) a device with
  // expansion backplanes (point type 87) takes.
  static constexpr float kLowestScanPeriod = 0.05f;
  static constexpr float kHighestScanPeriod = 43200.0f;

  // The validation of a text box as its Validate event runs it: true
  // refuses the text (the user was told why, the text is selected).
  bool TextBox_Validate(int index);

  // True when the module scan period of a flagship I/O point of `view`'s
  // device or file follows the expansion backplanes' range (the other I/O
  // module forms hold their scan period to it too).
  static bool hasScanPeriodRange(ViewAccess* view);
  // The range rule of a module scan period box: true refuses its text (said, the text selected).
  static bool scanPeriodRefused(ui::TextBox& box);

 protected:
  bool filterKey(int index, int& keyAscii) override;
  bool validateTextBox(ui::TextBox& box) override { return TextBox_Validate(box.Index()); }
  bool acceptButton(int index) override;
};
