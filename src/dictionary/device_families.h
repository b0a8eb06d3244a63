// Device families and the protocol-version gates the forms and requests
// choose by. Every test of a device type against a family goes through
// here, so that a new member of a family is added in one place.
#pragma once

#include "runtime/version_text.h"

#include <QString>
#include <QtGlobal>
#include <initializer_list>

namespace devfamily {

// The flagship series: the Kiv960 series (6), the PV4400 (11) and the Kiv960L (15).
constexpr bool isFlagship(qint16 kivType) { return kivType == 6 || kivType == 11 || kivType == 15; }
// The small series: the Marlix 233 and 234 (8) and the Marlix 237 (10).
constexpr bool isSmallSeries(qint16 kivType) { return kivType == 8 || kivType == 10; }
// The mid series: the Marlix 523 (4) and 524 (5).
constexpr bool isMidSeries(qint16 kivType) { return kivType == 4 || kivType == 5; }
// The single-box series: the Marlix 452 (2) and its Measurement Canada variant (16).
constexpr bool isSingleBox(qint16 kivType) { return kivType == 2 || kivType == 16; }
// The Lattor district regulator (12) and low-pressure point (13).
constexpr bool isDistrictRegulator(qint16 kivType) { return kivType == 12 || kivType == 13; }

// The device types of each family, for whatever must run over all of them.
constexpr std::initializer_list<qint16> kFlagshipTypes{6, 11, 15};
constexpr std::initializer_list<qint16> kSmallSeriesTypes{8, 10};
constexpr std::initializer_list<qint16> kMidSeriesTypes{4, 5};

// Protocol-version thresholds of the features that appeared in a later firmware.
namespace version {
// Flagship: the analog input's adjusted A/D 0 % and 100 % are writable.
inline const QString kAdjustableAnalogInput = QStringLiteral("2.02");
// Kiv960 series: the analog input shows its loop current.
inline const QString kMilliAmps960 = QStringLiteral("3.10");
// PV4400: the analog input shows its loop current.
inline const QString kMilliAmpsPv4400 = QStringLiteral("2.20");
// Marlix 237: the analog output's three-way scanning mode.
inline const QString kScanningMode237 = QStringLiteral("1.30");
}  // namespace version

// The version from which an older-series analog input offers its action on
// failure, by device type; empty where it never does.
inline QString analogInputFailureActionFrom(qint16 kivType) {
  switch (kivType) {
    case 2: return QStringLiteral("1.10");
    case 4:
    case 5: return QStringLiteral("2.43");
    case 8: return QStringLiteral("1.20");
    case 10: return QStringLiteral("1.00");
    default: return {};
  }
}

// True when `version` (a protocol-version text) is at least `threshold`.
inline bool atLeast(const QString& version, const QString& threshold) { return rt::versionAtLeast(version, threshold); }

}  // namespace devfamily
