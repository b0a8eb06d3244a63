// The Modbus register map screen of the mid series (device types 4, 5 and
// 8): one "function" (a point of point type 54) at a time, its name and 15
// rows that each map a range of Modbus registers to the device parameters
// from a TLP on. Each row's TLP is kept in a hidden box in the numeric form,
// with the row's indexing choice ("Param" or "Point") in bit 7 of its
// logical number; the row shows the TLP without that bit in the user's TLP
// form, and the picker and the options change the hidden TLP.
#pragma once

#include "formkit/point_form.h"
#include "dictionary/tlp_text.h"

class frmModbusRegisters_520 : public PointForm {
 public:
  frmModbusRegisters_520();

  static constexpr int kRows = 15;
  // The controls of row r (1 to 15).
  static constexpr int startBox(int r) { return r; }
  static constexpr int endBox(int r) { return 15 + r; }
  static constexpr int displayBox(int r) { return 30 + r; }
  static constexpr int conversionBox(int r) { return 45 + r; }
  static constexpr int tlpBox(int r) { return 60 + r; }
  static constexpr int pickerButton(int r) { return 100 + r; }
  static constexpr int pointOption(int r) { return 2 * r - 2; }
  static constexpr int paramOption(int r) { return 2 * r - 1; }
  // The indexing choice "Param" in the logical number of a row's TLP.
  static constexpr int kParamIndexing = 128;

  // The TLP of a hidden box's numeric text.
  TLPRecord storedTlp(int row) const;

 protected:
  void updateDerivedControls() override;
  void optionClicked(int index) override;
  bool marksChange(int index) const override;
  void ownButtonClicked(int index) override;

 private:
  // The rows' display boxes and indexing options from the hidden TLPs.
  void ShowRegisterRows();
  // Writes a row's TLP into its hidden box in the numeric form.
  void storeTlp(int row, const TLPRecord& tlp);
  // The TLP picker for row r.
  void pickDeviceParameter(int row);

  // False while ShowRegisterRows writes the rows: their options are no choices then.
  bool mRowsReady = false;
};
