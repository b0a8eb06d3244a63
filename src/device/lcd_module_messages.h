// The messages of a Marlix 237's LCD/touchscreen module (slot 3), passed
// through by the controller (opcode 190). A command request carries byte 6
// 0, byte 7 the slot, byte 8 0, byte 9 1, byte 10 the command code and its
// parameters from byte 11 (two zero bytes unless the command has its own):
// Read-Boot-Mode (2), Enter-Boot-Mode (46), Exit-Boot-Mode (47),
// Erase-Flash (48: 0, 4, the flash guard value) and an image block (49: n +
// 6, the 32-bit flash address, n, the n bytes and a spare byte), each
// number low byte first. Every request is followed by status polls (byte 6
// 1, byte 7 the slot, byte 8 0; 9 bytes) every 250 ms for at most 5 s, until
// the module reports the command done (reply byte 6 3) or refused (2). A
// done Read-Boot-Mode has bit 7 of reply byte 11 set while the module is in
// boot mode.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

#include "device/device_exchange.h"

class ViewAccess;

namespace firmware {

enum class LcdCommand { ReadBootMode = 2, EnterBootMode = 46, ExitBootMode = 47, EraseFlash = 48, ImageBlock = 49 };

// The most image bytes one block carries.
constexpr int kLcdBlockBytes = 220;

// The data bytes of a command request.
QByteArray lcdCommandRequest(LcdCommand code);
// The data bytes of the image block of `bytes` (at most kLcdBlockBytes) at flash `address`.
QByteArray lcdBlockRequest(quint32 address, const QByteArray& bytes);

// Sends the request and polls until the module reports it done (true) or
// refused, or 5 s went by (false); the last poll's reply in `reply`.
bool exchangeLcdMessage(ViewAccess& view, const QByteArray& request, DeviceReply& reply);
// Whether a done Read-Boot-Mode's reply says the module is in boot mode.
bool lcdInBootMode(const DeviceReply& reply);

}  // namespace firmware
