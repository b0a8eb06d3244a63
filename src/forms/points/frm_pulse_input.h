// The pulse input form of the older series (point type 5): scanning and
// alarming, the EU options with the rollover value that is also the alarm
// deadband, and by device type and version the EU units, the frequency and
// the slow-pulse filter list that stands for a hidden count.
#pragma once

#include "formkit/point_form.h"

class frmPulseInput : public PointForm {
 public:
  frmPulseInput();

  // The filter times of the slow-pulse filter list, top to bottom.
  static const QStringList& filterTimes();
  // The count a filter time text stands for: the seconds divided by the
  // device's 22 ms tick, rounded to the nearest whole number (ties to even).
  static int filterCount(const QString& text);

  // Set while the form opens and reads its first point.
  bool mLoading = false;

 protected:
  void beforeLoad() override;
  void afterLoad() override;
  void updateDerivedControls() override;
  void optionClicked(int index) override;

 private:
  // The user picked a filter time: its count goes into the filter box.
  void filterListClicked();
  // Selects the first filter time whose count is not below the box's value,
  // or none when the value is above every count; the box is not changed.
  void selectFilterTime();
  // An edit of the rollover value or the alarm deadband shows in the other box.
  void mirrorParameter12(int from);

  bool filterCountsKnown_ = false;
  bool selectingFilter_ = false;
  bool mirroring_ = false;
};
