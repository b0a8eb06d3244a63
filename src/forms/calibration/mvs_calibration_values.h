// The calibration values of a multivariable sensor, as both series show
// them: for the differential pressure, the static pressure and the
// temperature the manual value and five calibration values, the pressure
// effect, the pressure offset and the RTD bias, all shown only; and the
// reset of the sensor to its factory defaults. A series' form says where
// its point type keeps these and which device types show the last two.
#pragma once

#include "forms/calibration/mvs_factory_defaults.h"
#include "formkit/point_form.h"

#include <optional>

class MvsCalibrationValuesForm : public PointForm {
 public:
  static constexpr int kFactoryDefaults = 101;

  // How the last factory-default run ended (none before one ran).
  std::optional<MvsFactoryDefaults::Outcome> lastReset() const { return lastReset_; }

 protected:
  // Where a series' point type keeps the values.
  struct Layout {
    QString windowId;
    qint16 pointType;
    // The manual value and the first of the five calibration values of the
    // differential pressure, the static pressure and the temperature.
    int manualParameter[3];
    int firstCalParameter[3];
    // The pressure offset's binding from the start (none: bound at opening).
    Bind pressureOffset;
    // The parameters of the RTD bias and the pressure offset where shown.
    int rtdBiasParameter;
    int pressureOffsetParameter;
    // What the device type and protocol version show, and so bind.
    bool (*showsRtdBias)(qint16 kivType, const QString& version);
    bool (*showsPressureOffset)(qint16 kivType, const QString& version);
  };
  explicit MvsCalibrationValuesForm(const Layout& layout);

  // The sensor's parameters and the series' rules for a factory-default run
  // on sensor point `point` (from 1).
  struct ResetSetup {
    MvsSensorParameters parameters;
    MvsResetRules rules;
  };
  virtual ResetSetup resetSetup(qint16 point);

  void beforeLoad() override;
  void updateDerivedControls() override;
  bool acceptButton(int index) override;
  void ownButtonClicked(int index) override;

 private:
  Layout layout_;
  std::optional<MvsFactoryDefaults::Outcome> lastReset_;
};
