// What a device does beyond storing values when its comm ports and its
// keypad display are configured: it refuses to give a port to a user
// program while a user program runs (error 51), and its keypad display
// answers the firmware version request (opcode 202).
#pragma once

#include <QString>

namespace kivsim {

class Device;
class PointStore;

// The error a device answers an owner write of a user program's port with
// while a user program runs.
constexpr int kErrorUserProgramRunning = 51;

// Wraps the device's parameter write (opcode 181, installed before) so that
// a write of a comm port's owner (point type 95, parameter 43) to a user
// program (5 to 12) is refused with error 51 while the run flag (point type
// 94, parameter 4) of any user program is set.
void installCommPortHandlers(Device& device, PointStore& store);

// The keypad display's firmware version, as opcode 202 reads it (its first
// 20 characters, blank-padded, at reply data bytes 49 to 68).
void installKeypadDisplayHandler(Device& device, const QString& firmwareVersion = QStringLiteral("2.10"));

}  // namespace kivsim
