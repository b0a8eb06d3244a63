// HexConversion: typed reads and writes on byte buffers. Readers give the value
// as text (parameter values are kept as text above the byte level); writers
// store a value into a buffer the caller has sized. Members without prefix use
// little-endian order (device frames); members beginning with mot_ use
// big-endian order (device files, images and byte codes).
//
// A position is the place of the value's first byte. A member fails when one
// of the value's positions lies outside the buffer (run-time error 9) or
// beyond 32767 (error 6, the limit of the device's position arithmetic). It
// then shows nothing: the reader gives its failure result and a writer
// stores nothing. Failures are never raised to the caller; a reader of a
// reply checks the reply's length itself and gives its failure as a value.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <span>

namespace HexConversion {

// A QByteArray seen as a byte buffer (the writable view detaches the array).
std::span<const std::uint8_t> byteSpan(const QByteArray& bytes);
std::span<std::uint8_t> byteSpan(QByteArray& bytes);

// Integer readers: decimal text; "" after a failure.
QString HexToUINT8(std::span<const std::uint8_t> buffer, int position);
QString HexToINT8(std::span<const std::uint8_t> buffer, int position);
QString HexToUINT16(std::span<const std::uint8_t> buffer, int position);
QString mot_HexToUINT16(std::span<const std::uint8_t> buffer, int position);
QString HexToINT16(std::span<const std::uint8_t> buffer, int position);
QString mot_HexToINT16(std::span<const std::uint8_t> buffer, int position);
QString HexToUINT32(std::span<const std::uint8_t> buffer, int position);
QString mot_HexToUINT32(std::span<const std::uint8_t> buffer, int position);
QString HexToINT32(std::span<const std::uint8_t> buffer, int position);
QString mot_HexToINT32(std::span<const std::uint8_t> buffer, int position);

// Floating-point readers: the general number text (7 significant digits for
// singles, 15 for doubles); "NaN" for the patterns with all exponent bits set
// (NaN and the infinities) and after a failure. HexToFLOAT fails silently for
// a position beyond 32767; the others report every failure.
QString HexToFLOAT(std::span<const std::uint8_t> buffer, int position);
QString mot_HexToFLOAT(std::span<const std::uint8_t> buffer, int position);
QString HexToDOUBLE(std::span<const std::uint8_t> buffer, int position);
QString mot_HexToDOUBLE(std::span<const std::uint8_t> buffer, int position);

// The eight bits of one byte: bits 7 to 4, a blank, bits 3 to 0 ("1010 0101"); "" after a failure.
QString HexToBINARY(std::span<const std::uint8_t> buffer, int position);

// A signed 32-bit value, low byte first, as a number; 0 after a failure.
qint32 HexToAddress(std::span<const std::uint8_t> buffer, int position);

// Writers. A writer that fails stores nothing: the whole range is checked first.
void put_I2(std::span<std::uint8_t> buffer, int position, qint16 value);
void mot_put_I2(std::span<std::uint8_t> buffer, int position, qint16 value);
// A 32-bit field held by callers as a double so that unsigned values above
// 2147483647 can be passed: such values are stored as their unsigned pattern,
// negative ones as two's complement. The value is rounded half to even; one
// that does not fit 32 bits fails with error 6.
void put_I4(std::span<std::uint8_t> buffer, int position, double value);
void mot_put_I4(std::span<std::uint8_t> buffer, int position, qint32 value);
void put_F4(std::span<std::uint8_t> buffer, int position, float value);
void put_F8(std::span<std::uint8_t> buffer, int position, double value);
void mot_put_F4(std::span<std::uint8_t> buffer, int position, float value);

// 0 to 32767 stay as they are, 32768 to 65535 become the value minus 65536,
// anything else gives 0.
qint16 UINT16ToINT16(qint32 value);

}  // namespace HexConversion
