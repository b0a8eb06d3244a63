// The guard code of the Kiv960L's weights-and-measures lock and unlock
// request (opcode 9): four bytes that prove the request to the device, mixed
// from two values of the device clock and the action under a key that the
// device holds as well. The key is a setting of the program (section
// "Security", key "ConfigurationLockKey", eight hexadecimal digits) that
// must equal the device's; its default is a test value that the simulator
// answers to, never a device's own. The simulator checks the code with the
// same functions, so program and simulator always mix alike.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace wmlock {

inline constexpr const char* kSettingsSection = "Security";
inline constexpr const char* kKeyName = "ConfigurationLockKey";

// The actions the code carries: the device learns the action only from it.
enum Action : int { kUnlock = 0, kLock = 1 };

// The key; rt::Error 5 when the setting is not eight hexadecimal digits.
quint32 key();

// The guard code for the clock's minutes (point type 136, parameter 1), its
// guard value (parameter 6) and the action, under key().
quint32 guardCode(quint8 minutes, quint8 clockValue, int action);
// The same as it travels: four bytes, low byte first.
QByteArray guardBytes(quint8 minutes, quint8 clockValue, int action);

}  // namespace wmlock
