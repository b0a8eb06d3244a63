// What every device security screen knows of a device's operators: the
// point type and parameters by device type, the security mode and version
// of the view, the long-logon user ID field and the long password value
// (the SHA-256 digest of the password enciphered under a fresh session key
// of the form's own view, then 8 blanks), and the one write of a list of
// operator values through the view.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "dictionary/device_families.h"
#include "dictionary/parameter_value.h"

class ViewAccess;

namespace devsecurity {

// The operator points: 92 on the flagship series (device types 6, 11, 15), 57 on every other.
inline constexpr qint16 kFlagshipOperators = 92;
inline constexpr qint16 kOperators = 57;
// The long logons' user ID field and the enciphered digest field.
inline constexpr int kLongIdLength = 30;
inline constexpr int kLongPasswordLength = 40;
inline constexpr int kDigestLength = 32;

using devfamily::isFlagship;
qint16 operatorPointType(qint16 kivType);

// The view's device as the security screens gate on it.
struct DeviceFacts {
  qint16 kivType = -1;
  QString protocolVersion;
  bool longLogons = false;  // a file view has no long-logon state: false
  bool measurementCanada = false;
};
DeviceFacts factsOf(const ViewAccess& view);

// Versions compare as texts, character by character.
bool atLeast(const QString& version, const QString& threshold);
bool above(const QString& version, const QString& threshold);

// Why a user ID about to be written is refused, or none when it may be
// written. A device compares IDs as they stand, blanks included, so an ID
// of blanks, one of fewer than three characters that are not blanks, or one
// with blanks before or after it could never be typed back at a logon.
std::optional<QString> userIdProblem(const QString& id);

// The user ID as the long logons' field holds it: filled with blanks to 30 characters.
QString longUserId(const QString& id);
// The 32 bytes of the SHA-256 digest of the password's ANSI bytes, and the
// same digest as 64 lower-case hexadecimal characters.
QString passwordDigestHex(const QString& password);
QByteArray passwordDigest(const QString& password);

// The 40-byte long password value of `digest` under a fresh session key the
// view's own device hands out. None when the view has no device session or
// the device gave no key: the person has been told why, and nothing may be
// written with it.
std::optional<QByteArray> longPasswordValue(ViewAccess& view, const QByteArray& digest);
// The typed value of a long password (parameter 27 of 92, 8 of 57) for a write.
ParameterValue longPasswordParameter(const QByteArray& value);

}  // namespace devsecurity
