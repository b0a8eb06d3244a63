// CRC-16 of device frames and of the images and files sent to devices
// (the ARC variant: polynomial 0x8005 reflected, no final XOR).
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <span>

namespace KivReadWriteSupport {

// CRC-16/ARC of bytes[0 .. count-1] starting from `start`. With count 0 it
// returns start. A frame followed by its CRC (low byte first) gives 0.
// Throws rt::Error 5 when start is outside the 16-bit range or count is
// negative or larger than the buffer.
qint32 CalcCRC16(std::span<const std::uint8_t> bytes, qint64 count, qint64 start = 0);

// Convenience over a whole QByteArray.
quint16 crc16(const QByteArray& bytes, quint16 start = 0);

}  // namespace KivReadWriteSupport
