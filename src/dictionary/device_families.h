// The protocol-version gates the forms and requests choose by, beside the
// device families of device_types.h (included here, so that one include
// gives a form both).
#pragma once

#include "dictionary/device_types.h"
#include "runtime/version_text.h"

#include <QString>
#include <QtGlobal>

namespace devfamily {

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
