// The older series' MVS calibration values form: where point type 40 keeps
// the values, the RTD bias and pressure offset by device type and version,
// and the series' factory-default rules.
#include "forms/calibration/frm_mvs_calibration.h"

#include "dictionary/point_type_numbers.h"
#include "forms/calibration/multi_variable_sensor_gates.h"
#include "forms/window_ids.h"

#include "dictionary/device_types.h"

namespace {


}  // namespace

bool frmMVSCalibration::showsRtdBias(qint16 kivType, const QString& version) {
  return mvsgates::showsRtdBias(kivType, version);
}

bool frmMVSCalibration::showsPressureOffset(qint16 kivType, const QString& version) {
  return mvsgates::showsPressureOffset(kivType, version);
}

frmMVSCalibration::frmMVSCalibration()
    : MvsCalibrationValuesForm({.windowId = win::frmMVSCalibration.toString(),
                                .pointType = pointtype::kSensor,
                                .manualParameter = {31, 32, 33},
                                .firstCalParameter = {13, 18, 23},
                                // Bound at opening where the device keeps it.
                                .pressureOffset = Bind(),
                                .rtdBiasParameter = 52,
                                .pressureOffsetParameter = 53,
                                .showsRtdBias = &frmMVSCalibration::showsRtdBias,
                                .showsPressureOffset = &frmMVSCalibration::showsPressureOffset}) {}

MvsCalibrationValuesForm::ResetSetup frmMVSCalibration::resetSetup(qint16 point) {
  ui::FormRef<PointForm> self(this);
  MvsResetRules rules = MvsResetRules::olderSeries(devfamily::isMarlix237(kivType()));
  // A tag the sensor brought with its configuration shows in the view's tree.
  rules.tagRead = [this, self, point](const QString& tag) {
    if (self && tag != TextBox(0).Text().trimmed()) mvsgates::showTagInTree(mParentView, pointtype::kSensor, point, tag);
  };
  return {.parameters = {.pointType = pointtype::kSensor, .pollMode = 3, .sensorCode = 28, .command = 29,
                         .configuration = 55, .tag = 0},
          .rules = std::move(rules)};
}
