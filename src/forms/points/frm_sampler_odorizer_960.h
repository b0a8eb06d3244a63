// The sampler and odorizer points of the flagship series (point type 111):
// the mode, the input rate point and its value, the time basis, the unit
// accumulation, the output duration and the output point.
#pragma once

#include "formkit/point_form.h"

class frmSamplerOdorizer_960 : public PointForm {
 public:
  frmSamplerOdorizer_960();

  static constexpr int kTimeBasisList = 1;
  static constexpr int kDurationBox = 3;

  // The duration takes Backspace, the digits and the locale's decimal
  // separator once: the key to keep (0 drops it) after `text`.
  static int durationKey(const QString& text, int keyAscii, const QString& decimalSeparator);

 protected:
  bool filterKey(int index, int& keyAscii) override;
  void ownButtonClicked(int index) override;

 private:
  void pickPoint(int button);
};
