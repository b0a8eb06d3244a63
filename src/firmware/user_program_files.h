// The user program files of the flagship administrator and what the device
// shows of a program slot: the status texts of a slot, the display numbers
// a flagship program file (".elf", ".elf.gz", ".tar") carries, the header of
// a Marlix 237 program (".bin") as the administrator shows it. The transfer
// of a flagship file into a slot is a request of the device object
// (device/user_program_transfer.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "device/user_program_transfer.h"

namespace firmware {

// The status code of a slot as the device shows it (a text read as a
// number: its leading number, rounded to a 16-bit integer, halves to even;
// 0 when it has none) and the code's text.
int userProgramStatusCode(const QString& text);
QString UserProgramStatusCode(int code);

// "0x" and the upper-case hexadecimal digits of the 32 bits, without leading zeros.
QString hexText32(quint32 value);

// The blocks of 512 bytes of a flagship program file in which ".dsp"
// occurs (in any case) each announce a display file; byte 9 of the block
// after it is that display's number (from 0). The numbers in file order;
// a mark whose next block lies outside the file carries none.
std::vector<int> ListFileDisplays(const QByteArray& file);

// The fields of a Marlix 237 user program file read at its choice.
struct UserProgramHeader230 {
  quint32 productId = 0;
  quint32 imageType = 0;
  QByteArray revision;  // 10 bytes as stored
  qint16 slotIndex = 0;
  quint32 imageSize = 0;
  quint32 imageChecksum = 0;
  qint32 buildTime = 0;  // seconds since 1970
  QByteArray name;       // 20 bytes as stored
};
constexpr quint32 kUserProgramImage = 0xFFFF;
constexpr quint32 kUserProgramImageSlot7 = 0xFFF8;
// The header, or none when the file is too short to hold it.
std::optional<UserProgramHeader230> readUserProgramHeader230(const QByteArray& file);

}  // namespace firmware
