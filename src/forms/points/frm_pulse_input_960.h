// The pulse input form of the 960 series (point type 105): the rate, totals
// and alarms of one pulse input, the frequency and the editable totals by
// device type and version, the option buttons that lock the frequency and
// rollover boxes, and the contract hour list.
#pragma once

#include "formkit/point_form.h"

class frmPulseInput_960 : public PointForm {
 public:
  frmPulseInput_960();

  static constexpr int kScanPeriodBox = 2;
  static constexpr int kAccumulatedPulsesBox = 3;
  static constexpr int kTodaysTotalBox = 4;
  static constexpr int kRolloverBox = 11;
  static constexpr int kFrequencyBox = 20;
  static constexpr int kContractHourList = 1;

  // The gates by device type and protocol version text.
  // The frequency box with its two labels is shown.
  static bool showsFrequency(qint16 kivType, const QString& version);
  // The accumulated pulses box is display only.
  static bool locksAccumulatedPulses(qint16 kivType);
  // Today's total may be edited.
  static bool opensTodaysTotal(qint16 kivType, const QString& version);

 protected:
  void beforeLoad() override;
  void optionClicked(int index) override;
};
