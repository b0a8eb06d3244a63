// The calibration values of a multivariable sensor of the older series
// (point type 40): for the differential pressure, the static pressure and
// the temperature the manual value and five calibration values, the
// pressure effect, the pressure offset and the RTD bias, all shown only;
// and the reset of the sensor to its factory defaults.
#pragma once

#include "forms/calibration/mvs_factory_defaults.h"
#include "forms/points/point_form.h"

#include <optional>

class frmMVSCalibration : public PointForm {
 public:
  frmMVSCalibration();

  static constexpr int kFactoryDefaults = 101;

  // What the device type and protocol version show, and so bind.
  static bool showsRtdBias(qint16 kivType, const QString& version);
  static bool showsPressureOffset(qint16 kivType, const QString& version);

  // How the last factory-default run ended (none before one ran).
  std::optional<MvsFactoryDefaults::Outcome> lastReset() const { return lastReset_; }

 protected:
  void beforeLoad() override;
  void updateDerivedControls() override;
  bool acceptButton(int index) override;
  void ownButtonClicked(int index) override;

 private:
  std::optional<MvsFactoryDefaults::Outcome> lastReset_;
};
