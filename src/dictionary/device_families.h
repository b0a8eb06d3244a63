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

// Single device types that some gates name.
constexpr qint16 kKiv960 = 6;
constexpr qint16 kPv4400 = 11;
constexpr qint16 kKiv960L = 15;
constexpr qint16 kMarlix233 = 8;
constexpr qint16 kMarlix237 = 10;
constexpr bool isKiv960(qint16 kivType) { return kivType == kKiv960; }
constexpr bool isPv4400(qint16 kivType) { return kivType == kPv4400; }
constexpr bool isKiv960L(qint16 kivType) { return kivType == kKiv960L; }
constexpr bool isMarlix233(qint16 kivType) { return kivType == kMarlix233; }
constexpr bool isMarlix237(qint16 kivType) { return kivType == kMarlix237; }
// The Marlix 452 (2), the Kiv610 (3), the Marlix 523 (4), the Lattor regulator (12) and low-pressure point (13)
// and the Measurement Canada variants of the Marlix 452 (16) and the Kiv610 (18).
constexpr qint16 kMarlix452 = 2;
constexpr qint16 kKiv610 = 3;
constexpr qint16 kMarlix523 = 4;
constexpr qint16 kLattorRegulator = 12;
constexpr qint16 kLattorLowPressure = 13;
constexpr qint16 kMarlix452Mc = 16;
constexpr qint16 kKiv610Mc = 18;
constexpr bool isMarlix452(qint16 kivType) { return kivType == kMarlix452; }
constexpr bool isKiv610Standard(qint16 kivType) { return kivType == kKiv610; }
constexpr bool isMarlix523(qint16 kivType) { return kivType == kMarlix523; }
constexpr bool isLattorRegulator(qint16 kivType) { return kivType == kLattorRegulator; }
constexpr bool isLattorLowPressure(qint16 kivType) { return kivType == kLattorLowPressure; }
constexpr bool isMarlix452Mc(qint16 kivType) { return kivType == kMarlix452Mc; }
constexpr bool isKiv610Mc(qint16 kivType) { return kivType == kKiv610Mc; }
// The Kiv610 (3) and its Measurement Canada variant (18).
constexpr bool isKiv610(qint16 kivType) { return kivType == 3 || kivType == 18; }
// The Measurement Canada variants of the Marlix 452 (16) and the Kiv610 (18).
constexpr bool isMeasurementCanadaVariant(qint16 kivType) { return kivType == 16 || kivType == 18; }
// The Kiv960 series and the Kiv960L: one line of devices, which a firmware change can move a device between.
constexpr bool isKiv960Line(qint16 kivType) { return isKiv960(kivType) || isKiv960L(kivType); }
// The flagship members that group their meter runs under stations: every one but the PV4400.
constexpr bool hasStations(qint16 kivType) { return isKiv960Line(kivType); }
// The flagship members with a weights and measures event log: the PV4400 and the Kiv960L.
constexpr bool hasWmEventLog(qint16 kivType) { return isPv4400(kivType) || isKiv960L(kivType); }
// The devices with a picture of their own: the flagship series and the Marlix 237.
constexpr bool hasDevicePicture(qint16 kivType) { return isFlagship(kivType) || isMarlix237(kivType); }
// The devices that keep their user programs as points (point type 94): the flagship series and the Marlix 237.
constexpr bool hasUserProgramPoints(qint16 kivType) { return isFlagship(kivType) || isMarlix237(kivType); }

// The mid and the small series together: the older devices that keep their PID loops and meter runs as
// points 48 and 46.
constexpr bool isMidOrSmallSeries(qint16 kivType) { return isMidSeries(kivType) || isSmallSeries(kivType); }
// The single-box series and the Kiv610, with their Measurement Canada variants (2, 3, 16, 18).
constexpr bool isSingleBoxOrKiv610(qint16 kivType) { return isSingleBox(kivType) || isKiv610(kivType); }
// The flagship series and the Marlix 237, which several gates treat alike.
constexpr bool isFlagshipOrMarlix237(qint16 kivType) { return isFlagship(kivType) || isMarlix237(kivType); }
// The devices that can run Measurement Canada firmware, as they first identify: the Marlix 452 (2), the Kiv610 (3)
// and the Marlix 237 (10).
constexpr bool mayRunMeasurementCanada(qint16 kivType) {
  return isMarlix452(kivType) || isKiv610Standard(kivType) || isMarlix237(kivType);
}
// The devices whose Measurement Canada firmware keeps an event log of its own: the Marlix 237 and the two variants.
constexpr bool hasMeasurementCanadaEvents(qint16 kivType) {
  return isMarlix237(kivType) || isMeasurementCanadaVariant(kivType);
}
// Device types 16 to 18, the Measurement Canada range, whose event records carry their index in bytes 21 and 22.
constexpr bool isMeasurementCanadaRange(qint16 kivType) { return kivType >= 16 && kivType <= 18; }
// The devices with I/O modules: every device type from 2 to 18 but 7, 9, 14 and 17.
constexpr bool hasIoModules(qint16 kivType) {
  return kivType >= 2 && kivType <= 18 && kivType != 7 && kivType != 9 && kivType != 14 && kivType != 17;
}

// The device types of each family, for whatever must run over all of them.
constexpr std::initializer_list<qint16> kFlagshipTypes{6, 11, 15};
constexpr std::initializer_list<qint16> kSmallSeriesTypes{8, 10};
constexpr std::initializer_list<qint16> kMidSeriesTypes{4, 5};
// The flagship members that group their meter runs under stations (hasStations).
constexpr std::initializer_list<qint16> kStationTypes{6, 15};
// The flagship series and the Marlix 237 (isFlagshipOrMarlix237).
constexpr std::initializer_list<qint16> kFlagshipAndMarlix237Types{6, 10, 11, 15};
// The older series a form shared by them serves, one device type of each line: the Marlix 452, the
// Kiv610, the Marlix 523 of the mid series and the small series (the variants open as their base type).
constexpr std::initializer_list<qint16> kOlderSeriesTypes{2, 3, 4, 8, 10};
// The same without the Marlix 237.
constexpr std::initializer_list<qint16> kOlderSeriesBut237Types{2, 3, 4, 8};
// The same with the flagship series.
constexpr std::initializer_list<qint16> kOlderSeriesAndFlagshipTypes{2, 3, 4, 8, 10, 6, 11, 15};
// Every device type of the older series, variants included.
constexpr std::initializer_list<qint16> kEveryOlderType{2, 3, 4, 5, 8, 10, 12, 13, 16, 18};
// Every device type the program works with.
constexpr std::initializer_list<qint16> kEveryDeviceType{1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 15, 16, 18};
// The single-box series and the Kiv610, by their base types.
constexpr std::initializer_list<qint16> kSingleBoxAndKiv610Types{2, 3};
// The Marlix 523 and the Marlix 233, whose PID loops are points of their own layout.
constexpr std::initializer_list<qint16> kMarlix523And233Types{4, 8};

// Protocol-version thresholds of the features that appeared in a later firmware.
namespace version {
// Marlix 233: history kept in a branch of set-up nodes of its own.
inline const QString kHistoryBranch233 = QStringLiteral("1.20");
// Kiv960 series: the dictionary's link rows of the later firmware.
inline const QString kLinkRows960 = QStringLiteral("3.00");
// Kiv960 series: the keypad display is saved with the configuration.
inline const QString kKeypadDisplay960 = QStringLiteral("1.50");
// HART modules identify themselves by their firmware: Kiv960 series and PV4400.
inline const QString kHartIdentifies960 = QStringLiteral("2.02");
inline const QString kHartIdentifiesPv4400 = QStringLiteral("1.10");
// The device information holds the long-logins flag (firmware versions).
inline const QString kLongLogins960 = QStringLiteral("3.90");
inline const QString kLongLogins960L = QStringLiteral("1.70");
inline const QString kLongLoginsPv4400 = QStringLiteral("2.60");
// PV4400: the weights and measures event log (protocol version).
inline const QString kWmEventsPv4400 = QStringLiteral("1.10");
// Kiv960 series: user programs kept as points (the tree's programs and their names).
inline const QString kUserPrograms960 = QStringLiteral("1.20");
// Kiv960 series: the user displays of the programs.
inline const QString kProgramDisplays960 = QStringLiteral("1.22");
// Marlix 233: the user displays of the programs (protocol version).
inline const QString kProgramDisplays233 = QStringLiteral("2.11");
// Marlix 233: the user programs and their user point definitions (protocol version).
inline const QString kUserPrograms233 = QStringLiteral("1.10");
// Marlix 237: 78 user displays instead of 40 (protocol version).
inline const QString kDisplays78_237 = QStringLiteral("1.20");
// Marlix 237: the programming suite's points (point type 122).
inline const QString kProgrammingSuite237 = QStringLiteral("1.10");
// Marlix 237: the dictionary leaves out point types 7, 10, 41 and 42, which only its user programs define
// (dictionary version).
inline const QString kUserProgramPointTypes237 = QStringLiteral("1.90");
// Marlix 237: the extra FST parameters of point types 7, 46 and 48 (protocol version).
inline const QString kExtraFst237 = QStringLiteral("1.30");
// Marlix 237: 50 history points instead of 25 (protocol version).
inline const QString kHistoryPoints237 = QStringLiteral("1.50");
// Marlix 237: 56 or 68 user point type templates instead of 20 (protocol version).
inline const QString kUserPointTypes237 = QStringLiteral("1.20");
// Marlix 237: the soft points are listed (protocol version).
inline const QString kSoftPoints237 = QStringLiteral("1.20");
// Marlix 237: the device information holds the long-logins flag (firmware version).
inline const QString kLongLogins237 = QStringLiteral("1.90");
// Marlix 233: three history definition points (point type 8) instead of one (protocol version).
inline const QString kHistoryPoints233 = QStringLiteral("1.20");
// Marlix 233: the user displays are read and saved with the configuration (protocol version).
inline const QString kSavedDisplays233 = QStringLiteral("2.12");
// Marlix 233: the K factor calculation bit of the meter's options (protocol version).
inline const QString kKFactor233 = QStringLiteral("2.00");
// Mid series: the K factor calculation bit of the meter's options (protocol version).
inline const QString kKFactorMid = QStringLiteral("2.40");
// Marlix 233 and mid series: the gas quality bit appears in versions later than these (protocol versions).
inline const QString kGasQualityAfter233 = QStringLiteral("1.10");
inline const QString kGasQualityAfterMid = QStringLiteral("2.30");
// Marlix 452: the later parameter texts and the scaled units (protocol version).
inline const QString kScaledUnits452 = QStringLiteral("1.10");
// Marlix 452: a user point type's template holds four parameters instead of three (protocol version).
inline const QString kFourTemplateParameters452 = QStringLiteral("1.13");
// Marlix 452, Measurement Canada: 240 events instead of 100 (firmware version).
inline const QString kEvents240Marlix452Mc = QStringLiteral("1.05");
// Device I/O module view: a network module's key is written with the module panel (protocol version).
inline const QString kNetworkModuleKey = QStringLiteral("1.80");
}  // namespace version

// True when `version` (a protocol-version text) is at least `threshold`.
inline bool atLeast(const QString& version, const QString& threshold) { return rt::versionAtLeast(version, threshold); }
// True when `version` is later than `threshold`, for the features that appeared just after it.
inline bool laterThan(const QString& version, const QString& threshold) {
  return rt::compareVersionText(version, threshold) > 0;
}

// A feature the flagship series gained with its firmware: the protocol
// version from which each of its device types has it, kFromFirst when every
// version has it, kNever when the type never has it.
struct FlagshipFeature {
  const char* kiv960;
  const char* pv4400;
  const char* kiv960L;
};
inline constexpr const char* kFromFirst = "";
inline constexpr const char* kNever = nullptr;

// True when a device of `kivType` at `protocolVersion` has `feature`; never
// for a type outside the flagship series.
inline bool hasFeature(const FlagshipFeature& feature, qint16 kivType, const QString& protocolVersion) {
  const char* from = isKiv960(kivType)    ? feature.kiv960
                     : isPv4400(kivType)  ? feature.pv4400
                     : isKiv960L(kivType) ? feature.kiv960L
                                          : kNever;
  return from && (*from == '\0' || atLeast(protocolVersion, QString::fromLatin1(from)));
}

// The flagship soft point's extended set (double values, long values 3 to 10
// and the event logging switch of parameter 61): a Kiv960 series device from
// "3.10", a PV4400 from "2.20", every Kiv960L.
inline bool hasExtendedSoftPoint(qint16 kivType, const QString& protocolVersion) {
  return hasFeature({"3.10", "2.20", kFromFirst}, kivType, protocolVersion);
}

// The weights and measures event log of a PV4400 from its protocol version, or of a Kiv960L.
inline bool keepsWmEventLog(qint16 kivType, const QString& protocolVersion) {
  return (isPv4400(kivType) && atLeast(protocolVersion, version::kWmEventsPv4400)) || isKiv960L(kivType);
}

}  // namespace devfamily
