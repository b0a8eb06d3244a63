// The flagship MVS calibration values form: where point type 108 keeps the
// values, and the RTD bias and pressure offset by device type and version.
#include "forms/calibration/frm_mvs_calibration_960.h"

#include "dictionary/device_families.h"
#include "runtime/version_text.h"
#include "forms/window_ids.h"

namespace {

// The Kiv960 series keeps the pressure offset from "2.02" and the RTD bias from "3.20".
const QString kPressureOffsetFrom = QStringLiteral("2.02");
const QString kRtdBiasFrom = QStringLiteral("3.20");

}  // namespace

bool frmMVSCalibration_960::showsRtdBias(qint16 kivType, const QString& version) {
  return devfamily::isKiv960(kivType) && rt::versionAtLeast(version, kRtdBiasFrom);
}

bool frmMVSCalibration_960::showsPressureOffset(qint16 kivType, const QString& version) {
  if (devfamily::isKiv960(kivType)) return rt::versionAtLeast(version, kPressureOffsetFrom);
  return devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType);
}

frmMVSCalibration_960::frmMVSCalibration_960()
    : MvsCalibrationValuesForm({.windowId = win::frmMVSCalibration_960.toString(),
                                .pointType = 108,
                                .manualParameter = {18, 34, 49},
                                .firstCalParameter = {13, 29, 44},
                                .pressureOffset = Bind(64),
                                .rtdBiasParameter = 66,
                                .pressureOffsetParameter = 64,
                                .showsRtdBias = &frmMVSCalibration_960::showsRtdBias,
                                .showsPressureOffset = &frmMVSCalibration_960::showsPressureOffset}) {}
