// The keypad display of the simulated flagship devices, and the devices on
// both sides of the keypad display's extended user list (32 users instead of
// 16): a Kiv960 on 3.20 and 3.30, a PV4400 on 2.11 and 2.20 and a Kiv960L on
// 1.00 and 1.10, each with its device users, their security groups and the
// groups' names.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "sim_personas.h"

namespace kivsim {

// The keypad display image a flagship device holds: menus, a screen of each
// kind, access lists and value formats, as the program's keypad display
// writer makes it of that display.
QByteArray keypadSiteImage();

// "keypad-960-3.20", "keypad-960-3.30", "keypad-pv4400-2.11",
// "keypad-pv4400-2.20", "keypad-960l-1.00" and "keypad-960l-1.10".
std::vector<std::pair<QString, Persona>> keypadPersonas();

}  // namespace kivsim
