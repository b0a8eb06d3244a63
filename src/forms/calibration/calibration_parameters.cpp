// The calibration dialog's parameter tables.
#include "forms/calibration/calibration_parameters.h"

#include "runtime/version_text.h"

#include "dictionary/device_types.h"

namespace calparams {

namespace {

// Points 1 and 4 are two calibrations of one quantity, so each lookup that uses this test gives
// both the same numbers: on type 108 both have their values from 13 and their zero shift in 12.
bool differentialPressure(qint16 calPoint) { return calPoint == 1 || calPoint == 4; }

// Where a multivariable sensor's quantity keeps its five calibration values; 0 for none.
qint16 sensorValueBase(qint16 pointType, qint16 calPoint) {
  // The five values lie in a row from the number returned: static pressure on type 40 takes 18 to
  // 22. Point 5 is no quantity of a sensor and gives 0.
  if (pointType == 40) return differentialPressure(calPoint) ? 13 : calPoint == 2 ? 18 : calPoint == 3 ? 23 : 0;
  if (pointType == 108) return differentialPressure(calPoint) ? 13 : calPoint == 2 ? 29 : calPoint == 3 ? 44 : 0;
  return 0;
}

}  // namespace

// The zero here means "no such parameter", as it does in the two lookups below. HART channels and
// multivariable sensors fall into that default.
qint16 CalTypeParameter(qint16 pointType) {
  switch (pointType) {
    case 3: return 35;
    case 103: return 35;
    case 106: return 36;
    default: return 0;
  }
}

qint16 CalValueParameter(qint16 pointType) {
  switch (pointType) {
    case 3: return 31;
    case 103: return 19;
    case 106: return 20;
    default: return 0;
  }
}

qint16 CalModeParameter(qint16 pointType) {
  switch (pointType) {
    case 3: return 34;
    case 103: return 34;
    case 106: return 35;
    default: return 0;
  }
}

// Only analog and RTD inputs look at `calType`. A sensor's reading is chosen by calibration point
// alone, so it is the same in a calibrate and a verify run.
qint16 LiveValueParameter(qint16 pointType, qint16 calPoint, qint16 calType) {
  const bool calibrating = calType == 0;
  switch (pointType) {
    case 3: return calibrating ? 17 : 32;
    case 103: return calibrating ? 7 : 20;
    case 106: return calibrating ? 8 : 21;
    case 40: return differentialPressure(calPoint) ? 31 : calPoint == 2 ? 32 : calPoint == 3 ? 33 : 0;
    case 108: return differentialPressure(calPoint) ? 18 : calPoint == 2 ? 34 : calPoint == 3 ? 49 : 0;
    default: return 0;
  }
}

qint16 ZeroShiftParameter(qint16 pointType, qint16 calPoint, qint16 kivType, const QString& protocolVersion) {
  switch (pointType) {
    case 3: return 30;
    case 103: return 18;
    case 106: return 19;
    case 40: return differentialPressure(calPoint) ? 12 : calPoint == 2 ? 53 : calPoint == 3 ? 52 : 0;
    case 108:
      if (differentialPressure(calPoint)) return 12;
      if (calPoint == 2) {
        // Static pressure depends on the family: a 960 needs protocol 2.02 or later, a PV4400 or
        // 960L has the shift at any version, and other devices get kNone.
        if (devfamily::isKiv960(kivType)) return rt::versionAtLeast(protocolVersion, QStringLiteral("2.02")) ? 64 : kNone;
        return (devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType)) ? 64 : kNone;
      }
      if (calPoint == 3) {
        // An unrecognised device leaves the threshold empty, and the test below turns that into
        // kNone before any version is compared.
        const QString threshold = devfamily::isKiv960(kivType)    ? QStringLiteral("3.20")
                                  : devfamily::isPv4400(kivType) ? QStringLiteral("2.20")
                                  : devfamily::isKiv960L(kivType) ? QStringLiteral("1.10")
                                                  : QString();
        return !threshold.isEmpty() && rt::versionAtLeast(protocolVersion, threshold) ? 66 : kNone;
      }
      return 0;
    default: return kNone;
  }
}

// The device keeps zero, mid 1, mid 2, mid 3, span in a row, while the steps run zero, span, mids.
// The span therefore comes second as g + 4: type 103 gives 13, 17, 14, 15, 16.
std::array<qint16, 5> CalPointParameters(qint16 pointType, qint16 calPoint) {
  qint16 g = 0;
  if (pointType == 3) g = 25;
  else if (pointType == 103) g = 13;
  else if (pointType == 106) g = 14;
  else if (pointType == 108) g = sensorValueBase(108, calPoint);
  // Without this return, a point with no base would yield 0, 4, 1, 2, 3, which look like real
  // parameters.
  if (g == 0) return {};
  return {g, static_cast<qint16>(g + 4), static_cast<qint16>(g + 1), static_cast<qint16>(g + 2),
          static_cast<qint16>(g + 3)};
}

qint16 VerifyEventParameter(qint16 pointType, qint16 calPoint) {
  if (pointType != 108) return 0;
  // Each number is the one after the quantity's live value parameter: 18 and 19, 34 and 35, 49 and
  // 50.
  return calPoint == 2 ? 35 : calPoint == 3 ? 50 : 19;
}

std::vector<qint16> CurrentValueParameters(qint16 pointType, qint16 calPoint, qint16 kivType,
                                           const QString& protocolVersion) {
  std::vector<qint16> list;
  auto run = [&list](qint16 first, qint16 last) {
    for (qint16 p = first; p <= last; ++p) list.push_back(p);
  };
  switch (pointType) {
    // The order of the runs is the order of the list: six calibration values first, then five raw
    // counts, eleven in all.
    case 3: run(25, 30); run(20, 24); break;
    case 103: run(13, 18); run(8, 12); break;
    case 106: run(14, 19); run(9, 13); break;
    case 85: run(16, 17); break;
    case 40:
    case 108: {
      const qint16 base = sensorValueBase(pointType, calPoint);
      if (base == 0) break;
      run(base, static_cast<qint16>(base + 4));
      // A flagship sensor's temperature is read without its zero shift, and
      // its static pressure with it only where the device lists it so.
      if (pointType == 108 && calPoint == 3) break;
      // This test also keeps kNone out of the list: wherever it lets a static pressure through,
      // ZeroShiftParameter answers 64.
      if (pointType == 108 && calPoint == 2 &&
          !((devfamily::isKiv960(kivType) && rt::versionAtLeast(protocolVersion, QStringLiteral("2.02"))) || devfamily::isKiv960L(kivType)))
        break;
      list.push_back(ZeroShiftParameter(pointType, calPoint, kivType, protocolVersion));
      break;
    }
    default: break;
  }
  return list;
}

// Absence is -1 here, not the 0 or kNone of the other lookups, so a caller must test for a
// negative number.
qint16 ScanModeParameter(qint16 pointType) {
  switch (pointType) {
    case 3: return 15;
    case 85: return 5;
    case 103:
    case 106: return 2;
    default: return -1;
  }
}

}  // namespace calparams
