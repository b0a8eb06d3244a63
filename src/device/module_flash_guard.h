// The guard value that the plug-in modules' boot loaders expect with the
// commands that change their flash (the erase of a module's flash above all).
// One value for every module and every device; it is a setting of the
// program (section "Firmware", key "ModuleFlashGuard", eight hexadecimal
// digits) whose default is the modules' own value, so that the simulator and
// the program read the same one.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace moduleflash {

inline constexpr const char* kSettingsSection = "Firmware";
inline constexpr const char* kGuardKey = "ModuleFlashGuard";

// The guard value; rt::Error 5 when the setting is not eight hexadecimal digits.
quint32 guardValue();
// The same as it travels: four bytes, low byte first.
QByteArray guardBytes();

}  // namespace moduleflash
