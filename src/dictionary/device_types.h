// The device types by their numbers and the families they form: the one
// place a device type's number is written. Every test of a device type
// against a family goes through here, so that a new member of a family is
// added in one place. Plain constant expressions, so that the converter
// plug-ins, which link no library of the program, share them.
#pragma once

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
constexpr qint16 kMarlix524 = 5;
constexpr qint16 kLattorRegulator = 12;
constexpr qint16 kLattorLowPressure = 13;
constexpr qint16 kMarlix452Mc = 16;
constexpr qint16 kKiv610Mc = 18;
constexpr bool isMarlix452(qint16 kivType) { return kivType == kMarlix452; }
constexpr bool isKiv610Standard(qint16 kivType) { return kivType == kKiv610; }
constexpr bool isMarlix523(qint16 kivType) { return kivType == kMarlix523; }
constexpr bool isMarlix524(qint16 kivType) { return kivType == kMarlix524; }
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
// The type numbers the dictionary's table of device types does not list (1, 7, 9, 14 and 17), which
// older files and gates still name.
constexpr bool isUnlistedType(qint16 kivType) {
  return kivType == 1 || kivType == 7 || kivType == 9 || kivType == 14 || kivType == 17;
}
// A device type the program knows a device by: 2 to 18, the unlisted numbers left out.
constexpr bool isListedType(qint16 kivType) { return kivType >= 2 && kivType <= 18 && !isUnlistedType(kivType); }
// The types whose pulse inputs keep no parameter 20: the unlisted 1 and 17, and the Kiv610 with its
// Measurement Canada variant (3, 18).
constexpr bool lacksPulseParameter20(qint16 kivType) { return kivType == 1 || kivType == 17 || isKiv610(kivType); }
// The device type that a Marlix 233 configuration file of the program's first edition carries (9), read
// as the Marlix 233.
constexpr qint16 kMarlix233FirstEdition = 9;
constexpr bool isMarlix233FirstEdition(qint16 kivType) { return kivType == kMarlix233FirstEdition; }
// Every device type the program works with.
constexpr std::initializer_list<qint16> kEveryDeviceType{1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 15, 16, 18};
// The single-box series and the Kiv610, by their base types.
constexpr std::initializer_list<qint16> kSingleBoxAndKiv610Types{2, 3};
// The Marlix 523 and the Marlix 233, whose PID loops are points of their own layout.
constexpr std::initializer_list<qint16> kMarlix523And233Types{4, 8};

}  // namespace devfamily
