// The value text of a parameter that could not be read: a row the device or
// the file did not answer holds it, and a bound box or label shows it, so
// that a person sees the read failed rather than a value.
#pragma once

#include <QString>

inline const QString kTlpReadFailed = QStringLiteral("#TLP#");
