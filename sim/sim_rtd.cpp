// Values of the RTD inputs of a simulated flagship site.
#include "sim_rtd.h"

#include "sim_device.h"
#include "sim_discrete.h"
#include "sim_points.h"

namespace kivsim {

namespace {

// Parameters of point type 106.
enum RtdParameter : int {
  kUnitsTag = 1,
  kScanning = 2,
  kScanPeriod = 3,
  kActualScan = 4,
  kFilter = 5,
  kAverage = 6,
  kAlpha = 7,
  kRawAd = 8,
  kAdjustedZero = 9,
  kAdjustedSpan = 13,
  kLowReading = 14,
  kHighReading = 18,
  kZeroShift = 19,
  kValue = 22,
  kClipping = 23,
  kLoLo = 24,
  kLow = 25,
  kHigh = 26,
  kHiHi = 27,
  kRate = 28,
  kDeadband = 29,
  kAlarming = 30,
  kActiveAlarms = 33,
  kUnits = 37,
};

// Bit 2 of the alarm code: a high alarm.
constexpr int kHighAlarmBit = 4;

}  // namespace

// True says that the store defines the parameter; neither `point` nor `mode` is checked here.
bool setRtdScanMode(PointStore& store, int point, int mode) {
  if (!store.parameter(kRtdPointType, kScanning)) return false;
  setNumber(store, kRtdPointType, point, kScanning, mode);
  return true;
}

// Writes a fixed pattern that depends on a point's place in the device's list, and leaves the
// store untouched unless the device is a flagship whose store has the RTD type.
void fillRtdSite(const Device& device, PointStore& store) {
  if (!device.isFlagship() || !store.hasPointType(kRtdPointType)) return;
  int n = 0;
  // `n` counts the points met, not their numbers: with points 0, 3 and 5 the Celsius one would be
  // 5.
  for (int point : devicePointsOf(device, kRtdPointType)) {
    // A device with fewer than three RTD points has no Celsius point.
    const bool celsius = n == 2;
    // Degrees F (units 0) read 60 to 75; the Celsius point about 20.
    const double value = celsius ? 20.5 : 60.25 + 5.0 * n;
    // The unit's text and its number in kUnits come from the same flag and must change together.
    setText(store, kRtdPointType, point, kUnitsTag, celsius ? QStringLiteral("DEG C") : QStringLiteral("DEG F"));
    setNumber(store, kRtdPointType, point, kUnits, celsius ? 1 : 0);
    // Places 0 and 2 are on scan, place 1 is off.
    setRtdScanMode(store, point, n % 2 == 0 ? 1 : 0);
    setNumber(store, kRtdPointType, point, kScanPeriod, 1.0);
    setNumber(store, kRtdPointType, point, kActualScan, 1.0);
    setNumber(store, kRtdPointType, point, kFilter, 0.5);
    setNumber(store, kRtdPointType, point, kAverage, 1);
    setNumber(store, kRtdPointType, point, kAlpha, 0);
    setNumber(store, kRtdPointType, point, kClipping, 0);
    setNumber(store, kRtdPointType, point, kLowReading, -40.0);
    setNumber(store, kRtdPointType, point, kHighReading, celsius ? 200.0 : 400.0);
    setNumber(store, kRtdPointType, point, kAdjustedZero, 11500.0);
    setNumber(store, kRtdPointType, point, kAdjustedSpan, 57500.0);
    // Gives 22000, 22150, 22300 and so on, above the adjusted zero of 11500 and below the span of
    // 57500. The count is not computed from `value`.
    setNumber(store, kRtdPointType, point, kRawAd, 22000 + 150 * n);
    setNumber(store, kRtdPointType, point, kZeroShift, 0.0);
    setNumber(store, kRtdPointType, point, kValue, value);
    setNumber(store, kRtdPointType, point, kAlarming, n == 0 ? 1 : 0);
    setNumber(store, kRtdPointType, point, kLoLo, celsius ? -10.0 : 20.0);
    setNumber(store, kRtdPointType, point, kLow, celsius ? 0.0 : 32.0);
    // The first point's 60.25 lies above 55 but below the 150 of kHiHi, which is why its alarm
    // code holds the high bit alone. Raising this limit past 60.25 would make the code contradict
    // the reading. The Celsius point's 20.5 stays inside 0 to 60.
    setNumber(store, kRtdPointType, point, kHigh, celsius ? 60.0 : 55.0);
    setNumber(store, kRtdPointType, point, kHiHi, celsius ? 80.0 : 150.0);
    setNumber(store, kRtdPointType, point, kRate, 10.0);
    setNumber(store, kRtdPointType, point, kDeadband, 1.0);
    // The first point reads above its high alarm limit.
    setNumber(store, kRtdPointType, point, kActiveAlarms, n == 0 ? kHighAlarmBit : 0);
    ++n;
  }
}

}  // namespace kivsim
