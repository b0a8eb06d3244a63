// The calibration values forms: the stored calibration data of one input
// shown in locked boxes (five raw values and five engineering-unit values,
// the offset or RTD bias, the set and manual EU values, and the calibration
// timer, mode and type), with Update, OK and Cancel; they never write.
//
//   frmCalibrationValues_960     an analog input of the flagship series
//                                (point type 103), or of the VU237 (point
//                                type 3, parameters 20 to 35)
//   frmCalibrationValuesRTD_960  an RTD input (point type 106)
//   frmCalibrationValues         an analog input of the other series: its
//                                calibration point of type 56, numbered by
//                                the input's analog input number; the list
//                                holds the inputs that can be calibrated
#pragma once

#include <vector>

#include "formkit/bound_form.h"
#include "shell/registry.h"
#include "formkit/control_arrays.h"

class CalibrationValuesForm : public BoundForm {
 public:
  enum class Kind { Analog960, Rtd960, Analog };

  explicit CalibrationValuesForm(Kind kind);

  Kind kind() const { return kind_; }
  // Opens the form on input `iPointNumber` (from 1; the older series: the
  // analog input's logical number), modal when Mode is 1.
  void ShowTheForm(qint16 iPointNumber, qint16 Mode);

  ui::TextBox& valueBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  // The logical numbers of the inputs the older form's list holds, in its order.
  const std::vector<qint16>& listedInputs() const { return listed_; }

  // The point type and parameters box i (0: the tag, 1 to 16: the values) shows for the kind on
  // a device type: the flagship analog input form shows the VU237's own points on device type 10.
  static qint16 pointTypeFor(Kind kind, qint16 kivType);
  static qint16 parameterFor(Kind kind, qint16 kivType, int box);

 protected:
  void beforeLoad() override;
  void afterLoad() override;

 private:
  // The older form's list holds the analog inputs, not the points in order:
  // it sets the point of each pass from the chosen input's number.
  bool takesPointFromList();
  void bind(qint16 kivType);
  void fillInputList();

  Kind kind_;
  // The older form: the logical number it was opened on, and those of the listed inputs.
  qint16 opened_ = 0;
  std::vector<qint16> listed_;
};

// Puts the three forms into their screen slots (3, 59 and 68).
void registerCalibrationValuesForms(WindowRegistry& registry);
